// The play screen on the generated tree, headless: every stage's song opened
// through the loading road as free play opens it, its countdown and first
// seconds run, and for a normal and a pixel stage the player left to miss
// until the game-over screen has fallen and started its loop. No load may
// write an "asset not found" line, and every visible sprite must show a
// picture the tree provided. Then each stage with moving props plays its
// song for 64 beats with every note hit by keys through the window's event
// queue, and its props are watched beat by beat.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/addons/effects/FlxTrail.h"
#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/core/FlxState.h"
#include "engine/core/IFlxSpriteGroup.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "source/BackgroundDancer.h"
#include "source/BackgroundGirls.h"
#include "source/Character.h"
#include "source/DiscordClient.h"
#include "source/FakeHttpClient.h"
#include "source/GameOverSubstate.h"
#include "source/HttpClient.h"
#include "source/NullPresence.h"
#include "source/PlayState.h"
#include "source/PlayStateStage.h"
#include "tests/source/PlayTestSupport.h"
#include "tests/tools/ContentWalkSupport.h"

namespace game {
namespace {

using contenttest::faultsOn;
using contenttest::joined;

struct StageVisit {
    const char* song;   // as the free-play list names it
    int week;           // the list's week, which picks the level library
    const char* stage;  // where the song is played
    bool die;           // also lose the song into the game-over screen
};

void PrintTo(const StageVisit& v, std::ostream* os) { *os << v.song << " on \"" << v.stage << "\""; }

// One song per stage; a normal and a pixel stage for the game-over screen.
const StageVisit kVisits[] = {
    {"Bopeebo", 1, "stage", true},
    {"Zuvirod", 1, "vanstage", false},
    {"Spookeez", 2, "spooky", false},
    {"Pico", 3, "philly", false},
    {"Milf", 4, "limo", false},
    {"Cocoa", 5, "mall", false},
    {"Winter-Horrorland", 5, "mallEvil", false},
    {"Senpai", 6, "school", true},
    {"Thorns", 6, "schoolEvil", false},
};

// A play test with the walk's stand-ins and captured stderr.
class StageWalk : public testing::PlayTest {
protected:
    void SetUp() override {
        testing::PlayTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        services.begin();
    }
    void TearDown() override {
        services.end();
        testing::PlayTest::TearDown();
    }
    contenttest::WalkServices services;
};

class ContentStageWalkTest : public StageWalk, public ::testing::WithParamInterface<StageVisit> {
protected:

    void stop(const std::string& where, bool needMusic) {
        SCOPED_TRACE(where);
        ASSERT_NE(flx::FlxG::state(), nullptr);
        int seen = 0;
        const auto faults = faultsOn(flx::FlxG::state(), &seen);
        EXPECT_TRUE(faults.empty()) << where << ":" << joined(faults);
        EXPECT_GE(seen, 5) << where << ": the screen shows nearly nothing";
        if (!needMusic) return;
        ASSERT_TRUE(flx::FlxG::sound && flx::FlxG::sound->music) << where << ": no music";
        EXPECT_GT(flx::FlxG::sound->music->get_length(), 0) << where << ": the music did not load";
    }

    std::vector<std::string> notFoundLines() { return services.notFoundLines(); }
};

// The rows must keep visiting every stage the game knows, each once.
TEST(ContentStageWalkTable, VisitsEveryStageOnce) {
    const std::set<std::string> known = {"stage", "vanstage", "spooky", "philly", "limo",
                                         "mall",  "mallEvil", "school", "schoolEvil"};
    std::set<std::string> visited;
    for (const StageVisit& v : kVisits) {
        EXPECT_EQ(stageForSong(v.song).curStage, v.stage) << v.song;
        EXPECT_TRUE(visited.insert(v.stage).second) << v.stage << " twice";
    }
    EXPECT_EQ(visited, known);
}

TEST_P(ContentStageWalkTest, FirstSecondsFindEveryAsset) {
    const StageVisit& v = GetParam();
    freeplay(v.song, 1, v.week);
    PlayState* ps = startPlay();
    ASSERT_NE(ps, nullptr) << "the play screen did not open";
    EXPECT_EQ(PlayState::curStage, v.stage);
    // Countdown, then the first beats with the instrumental playing.
    ASSERT_TRUE(runToSongTime(2000)) << "the song did not reach 2 s";
    stop(std::string("\"") + v.song + "\" at 2 s", true);

    if (v.die) {
        // No key at all: the misses drain the health bar.
        auto* over = runUntilSubState<GameOverSubstate>(120);
        ASSERT_NE(over, nullptr) << "the player never died";
        run(3.0);  // the fall, then the loop and its tune
        stop(std::string("game over after \"") + v.song + "\"", true);
    }

    const auto lines = notFoundLines();
    EXPECT_TRUE(lines.empty()) << joined(lines);
}

// ---- 64 beats of each stage with props --------------------------------------

struct PropsVisit {
    const char* song;
    int week;
    const char* stage;
    // The members drawn before the girlfriend, in order: a picture's key
    // under images/, or "lights", "dancers", "trail".
    std::vector<std::string> before;
};

void PrintTo(const PropsVisit& v, std::ostream* os) { *os << v.song << " on \"" << v.stage << "\""; }

const std::vector<PropsVisit>& propsVisits() {
    static const std::vector<PropsVisit> visits = {
        {"Cocoa", 5, "mall",
         {"christmas/bgWalls", "christmas/upperBop", "christmas/bgEscalator", "christmas/christmasTree",
          "christmas/bottomBop", "christmas/fgSnow", "christmas/santa"}},
        {"Winter-Horrorland", 5, "mallEvil", {"christmas/evilBG", "christmas/evilTree", "christmas/evilSnow"}},
        {"Spookeez", 2, "spooky", {"halloween_bg"}},
        {"Pico", 3, "philly",
         {"philly/sky", "philly/city", "lights", "philly/behindTrain", "philly/train", "philly/street"}},
        {"Milf", 4, "limo", {"limo/limoSunset", "limo/bgLimo", "dancers", "limo/fastCarLol"}},
        {"Senpai", 6, "school",
         {"weeb/weebSky", "weeb/weebSchool", "weeb/weebStreet", "weeb/weebTreesBack", "weeb/weebTrees",
          "weeb/petals", "weeb/bgFreaks"}},
        {"Thorns", 6, "schoolEvil", {"weeb/animatedEvilSchool", "trail"}},
    };
    return visits;
}

std::string animOf(const flx::FlxSprite* sprite) {
    if (!sprite || !sprite->animation) return {};
    std::optional<std::string_view> name = sprite->animation->get_name();
    return name ? std::string(*name) : std::string();
}

// What a member before the girlfriend is, in the words of PropsVisit.
std::string propName(const PlayState& ps, flx::FlxBasic* m) {
    if (m == ps.phillyCityLights.get()) return "lights";
    if (m == ps.grpLimoDancers.get()) return "dancers";
    if (m == ps.evilTrail.get()) return "trail";
    auto* sprite = dynamic_cast<flx::FlxSprite*>(m);
    if (!sprite || !sprite->graphic || !sprite->graphic->key) return "?";
    const std::string& key = *sprite->graphic->key;
    const std::size_t at = key.find("/images/");
    if (at == std::string::npos) return key;
    std::string name = key.substr(at + 8);
    if (name.size() > 4) name.resize(name.size() - 4);
    return name;
}

class ContentStagePropsWalkTest : public StageWalk, public ::testing::WithParamInterface<PropsVisit> {
protected:
    // Copy `index` of the trail drawn alone over black under the window's
    // driver (the game camera moved to look at it), once as it is and once
    // fully opaque: the drawn alpha is the ratio of the two frames' light,
    // and every lit pixel lies in the box the copy's position, origin and
    // scale give on the game camera. A frame without the copy tells what
    // else is lit (the frame counter) and is left out.
    void expectCopyDrawnAt(PlayState& ps, int index, double alpha) {
        flx::FlxTrail& trail = *ps.evilTrail;
        flx::FlxSprite& copy = *trail.member(index);
        flx::FlxCamera& cam = *ps.camGame;
        std::vector<bool> shown;
        for (const flx::Ref<flx::FlxBasic>& m : ps.members) {
            shown.push_back(m && m->visible);
            if (m && m.get() != &trail) m->set_visible(false);
        }
        std::vector<bool> copiesShown;
        for (int c = 0; c < trail.get_length(); ++c) {
            copiesShown.push_back(trail.member(c)->visible);
            trail.member(c)->set_visible(false);
        }
        const std::uint32_t bg = cam.bgColor;
        const double scrollX = cam.scroll.x, scrollY = cam.scroll.y;
        cam.bgColor = 0xFF000000u;
        cam.scroll.x = copy.x + copy.width / 2 - cam.width / 2.0;
        cam.scroll.y = copy.y + copy.height / 2 - cam.height / 2.0;

        int w = 0, h = 0;
        auto shoot = [&](std::vector<std::uint8_t>& px) {
            flx::FlxG::game->draw();
            app->render();
            return app->drawableSize(w, h) && app->readPixels(0, 0, w, h, px);
        };
        std::vector<std::uint8_t> without, asIs, opaque;
        bool drawn = shoot(without);
        copy.set_visible(true);
        drawn = drawn && shoot(asIs);
        const double own = copy.alpha;
        copy.set_alpha(1);
        drawn = drawn && shoot(opaque);
        copy.set_alpha(own);

        // The box, in window pixels (the camera zooms about its centre).
        const double sx = copy.x - cam.scroll.x * copy.scrollFactor->x - copy.offset->x +
                          copy.origin->x * (1 - copy.scale->x);
        const double sy = copy.y - cam.scroll.y * copy.scrollFactor->y - copy.offset->y +
                          copy.origin->y * (1 - copy.scale->y);
        auto toX = [&](double x) { return cam.x + cam.width / 2.0 + (x - cam.width / 2.0) * cam.zoom; };
        auto toY = [&](double y) { return cam.y + cam.height / 2.0 + (y - cam.height / 2.0) * cam.zoom; };
        const double left = toX(sx), right = toX(sx + copy.frameWidth * std::abs(copy.scale->x));
        const double top = toY(sy), bottom = toY(sy + copy.frameHeight * std::abs(copy.scale->y));

        cam.bgColor = bg;
        cam.scroll.x = scrollX;
        cam.scroll.y = scrollY;
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (ps.members[i]) ps.members[i]->set_visible(shown[i]);
        for (int c = 0; c < trail.get_length(); ++c) trail.member(c)->set_visible(copiesShown[static_cast<std::size_t>(c)]);
        ASSERT_TRUE(drawn) << "no frame read back";

        double lightAsIs = 0, lightOpaque = 0;
        int lit = 0, outside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i =
                    (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
                const int o = opaque[i] + opaque[i + 1] + opaque[i + 2];
                if (o < 60 || without[i] + without[i + 1] + without[i + 2] > 30) continue;
                ++lit;
                lightOpaque += o;
                lightAsIs += asIs[i] + asIs[i + 1] + asIs[i + 2];
                if (x < left - 2 || x > right + 2 || y < top - 2 || y > bottom + 2) ++outside;
            }
        ASSERT_GT(lit, 1000) << "the copy is hardly on screen";
        EXPECT_NEAR(lightAsIs / lightOpaque, alpha, 0.01) << "drawn alpha";
        EXPECT_EQ(outside, 0) << "lit pixels outside the box (" << left << ", " << top << ") - (" << right << ", "
                              << bottom << ")";
    }
};

TEST_P(ContentStagePropsWalkTest, SixtyFourBeatsMoveTheProps) {
    const PropsVisit& v = GetParam();
    if (!useRealKeys()) GTEST_SKIP() << "no window for real key events: " << noWindowReason;
    freeplay(v.song, 1, v.week);
    PlayState* ps = startPlay();
    ASSERT_NE(ps, nullptr) << "the play screen did not open";
    ASSERT_EQ(PlayState::curStage, v.stage);

    // Draw order: the props, the girlfriend, the limousine (limo only), the
    // opponent, the player.
    std::vector<std::string> before;
    std::vector<flx::FlxBasic*> cast;
    bool pastGf = false;
    for (const flx::Ref<flx::FlxBasic>& m : ps->members) {
        if (m.get() == ps->gf.get()) pastGf = true;
        if (!pastGf) before.push_back(propName(*ps, m.get()));
        if (m.get() == ps->gf.get() || m.get() == ps->dad.get() || m.get() == ps->boyfriend.get() ||
            (ps->limo && m.get() == ps->limo.get()))
            cast.push_back(m.get());
    }
    EXPECT_EQ(before, v.before);
    std::vector<flx::FlxBasic*> order{ps->gf.get(), ps->dad.get(), ps->boyfriend.get()};
    if (std::string(v.stage) == "limo") {
        ASSERT_TRUE(ps->limo);
        order.insert(order.begin() + 1, ps->limo.get());
    }
    EXPECT_EQ(cast, order);

    std::vector<KeyAction> plan = keyPlan(*ps);
    std::size_t next = 0;
    int lastBeat = ps->curBeat;
    int beats = 0;
    std::string lastHalf;
    // Bopper frames just before each beat, to see the restart.
    int bopBefore = -1;
    // The trail: the opponent's drawn corner before and after every frame
    // in which the trail took a sample.
    struct Corner {
        double x, y;
    };
    std::vector<std::vector<Corner>> samples;
    // Philly: the train, started by the seed's chance or by the test.
    bool trainSeen = false, blew = false, fell = false, movedEarly = false;
    double trainX = 0;
    const std::string stage = v.stage;

    for (int i = static_cast<int>(200000 / stepMs); i > 0 && ps->curBeat < 64; --i) {
        next = sendDueKeys(*ps, plan, next);
        Corner pre{ps->dad->x - ps->dad->offset->x, ps->dad->y - ps->dad->offset->y};
        if (stage == "mall") bopBefore = ps->upperBoppers->animation->get_curAnim()
                                             ? ps->upperBoppers->animation->get_curAnim()->curFrame
                                             : -1;
        if (stage == "philly") trainX = ps->phillyTrain->x;
        frame();
        ASSERT_EQ(playScreen(), ps) << "the play screen left at beat " << ps->curBeat;

        if (stage == "schoolEvil" && ps->evilTrail->counter() == 0)
            samples.push_back({pre, {ps->dad->x - ps->dad->offset->x, ps->dad->y - ps->dad->offset->y}});
        if (stage == "philly" && ps->trainMoving) {
            trainSeen = true;
            if (!ps->startedMoving && ps->phillyTrain->x != trainX) movedEarly = true;
            if (animOf(ps->gf.get()) == "hairBlow") blew = true;
        }
        if (stage == "philly" && blew && !ps->trainMoving && animOf(ps->gf.get()) == "hairFall") fell = true;

        if (ps->curBeat == lastBeat) continue;
        const bool consecutive = ps->curBeat == lastBeat + 1 && lastBeat >= 1;
        lastBeat = ps->curBeat;
        if (ps->curBeat < 1) continue;
        ++beats;
        SCOPED_TRACE("beat " + std::to_string(ps->curBeat));
        if (stage == "philly") {
            int lit = 0;
            for (int l = 0; l < ps->phillyCityLights->length; ++l) lit += ps->phillyCityLights->member(l)->visible;
            if (ps->curBeat % 4 == 0) {
                EXPECT_EQ(lit, 1);
            }
            // No train by now: one is started on its beat, so one passes
            // in the run.
            if (!trainSeen && ps->curBeat >= 36 && ps->curBeat % 8 == 4) ps->trainStart();
        }
        if (stage == "limo" || stage == "school") {
            const std::string half =
                stage == "limo" ? animOf(ps->grpLimoDancers->member(0)) : animOf(ps->bgGirls.get());
            EXPECT_TRUE(half == "danceLeft" || half == "danceRight") << half;
            if (consecutive) {
                EXPECT_NE(half, lastHalf) << "the same half twice";
            }
            if (stage == "limo") {
                for (int d = 1; d < ps->grpLimoDancers->length; ++d)
                    EXPECT_EQ(animOf(ps->grpLimoDancers->member(d)), half) << d;
            }
            lastHalf = half;
        }
        if (stage == "mall") {
            for (flx::FlxSprite* s : {ps->upperBoppers.get(), ps->bottomBoppers.get()}) {
                EXPECT_EQ(animOf(s), "bop");
                EXPECT_EQ(s->animation->get_curAnim()->curFrame, 0);
            }
            if (consecutive) {
                EXPECT_GT(bopBefore, 0) << "the crowd had not moved since the last beat";
            }
            EXPECT_EQ(animOf(ps->santa.get()), "idle");
        }
    }
    EXPECT_GE(ps->curBeat, 64) << "the song did not reach beat 64";
    EXPECT_GE(beats, 60);

    if (stage == "schoolEvil") {
        flx::FlxTrail& trail = *ps->evilTrail;
        ASSERT_EQ(trail.get_length(), 4);
        ASSERT_GE(samples.size(), 4u);
        const double alphas[] = {0.3, 0.231, 0.162, 0.093};
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE("copy " + std::to_string(c));
            flx::FlxSprite* copy = trail.member(c);
            EXPECT_TRUE(copy->exists);
            EXPECT_NEAR(copy->alpha, alphas[c], 1e-9);
            // The newest copy holds the latest sample, and so on back.
            const std::vector<Corner>& at = samples[samples.size() - 1 - static_cast<std::size_t>(c)];
            bool matched = false;
            for (const Corner& k : at) matched = matched || (copy->x == k.x && copy->y == k.y);
            EXPECT_TRUE(matched) << "copy at (" << copy->x << ", " << copy->y << ")";
            EXPECT_NE(copy->graphic, nullptr);
            expectCopyDrawnAt(*ps, c, alphas[c]);
        }
    }
    if (stage == "philly") {
        EXPECT_TRUE(trainSeen) << "no train came";
        EXPECT_FALSE(movedEarly) << "the train moved before its sound reached 4.7 s";
        EXPECT_TRUE(blew) << "girlfriend's hair never blew";
        EXPECT_TRUE(fell) << "the train never reset (or girlfriend's hair did not fall)";
    }

    const auto lines = services.notFoundLines();
    EXPECT_TRUE(lines.empty()) << joined(lines);
}

INSTANTIATE_TEST_SUITE_P(Stages, ContentStagePropsWalkTest, ::testing::ValuesIn(propsVisits()),
                         [](const ::testing::TestParamInfo<PropsVisit>& info) { return std::string(info.param.stage); });

INSTANTIATE_TEST_SUITE_P(Stages, ContentStageWalkTest, ::testing::ValuesIn(kVisits),
                         [](const ::testing::TestParamInfo<StageVisit>& info) {
                             std::string name = info.param.stage;
                             return name + (info.param.die ? "_andGameOver" : "");
                         });

}  // namespace
}  // namespace game
