// The character's own rules over the generated sheets: the hold timer that
// sends a singer back to dancing, the two-sided dance of the girlfriends and
// "spooky", the hair animations, and the drawing offset of playAnim.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/util/Ref.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/Conductor.h"
#include "tests/source/CharacterTestSupport.h"
#include "tests/support/AllocCounter.h"

namespace game {
namespace {

class CharacterTest : public testing::CharacterContentTest {};

std::string_view current(const Character& c) {
    const flx::FlxAnimation* a = c.animation->get_curAnim();
    return a ? a->nameView() : std::string_view("<none>");
}

// Frames of 7 ms keep clear of the limits: 0.6 s is reached on frame 86,
// 0.915 s on frame 131.
constexpr double kFrame = 0.007;

TEST_F(CharacterTest, HoldTimerReturnsToDancingAtTheTempoLimit) {
    struct Row {
        const char* name;
        bool boyfriend;  // built as Boyfriend (always the player's)
        bool player;
        int bpm;
        const char* sing;
        int returnFrame;  // 0: never returns within 400 frames
        const char* after;
    };
    const Row rows[] = {
        {"dad", false, false, 100, "singUP", 131, "idle"},        // 0.915 s
        {"dad", false, false, 200, "singLEFT", 66, "idle"},       // 0.4575 s: the step length is read each frame
        {"spooky", false, false, 100, "singLEFT", 86, "danceLeft"},  // 0.6 s, the next side
        {"pico", false, false, 100, "singUP", 86, "idle"},        // the pose ends early; the timer goes on
        {"mom", false, false, 100, "singDOWN", 86, "idle"},
        {"gf", false, false, 100, "singDOWN", 86, "danceRight"},  // singDOWN turned her side back
        {"pico", false, true, 100, "singUP", 86, "idle"},         // a player Character: one count per frame
        {"pico", true, true, 100, "singUP", 43, "idle"},          // a non-"bf" Boyfriend counts twice per frame
        {"spooky", true, true, 100, "singRIGHT", 43, "danceLeft"},
        {"bf", false, false, 100, "singUP", 0, nullptr},          // "bf" names never return by themselves
        {"bf", true, true, 100, "singUP", 0, nullptr},
        {"bf-pixel", true, true, 100, "singLEFT", 0, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + (r.boyfriend ? " Boyfriend" : r.player ? " player" : "") + " at " +
                     std::to_string(r.bpm));
        Conductor::changeBPM(r.bpm);
        flx::Ref<Character> c = r.boyfriend ? flx::Ref<Character>(flx::make<Boyfriend>(0, 0, r.name))
                                            : flx::make<Character>(0, 0, r.name, r.player);
        c->playAnim(r.sing);
        ASSERT_EQ(current(*c), r.sing);
        int returned = 0;
        for (int frame = 1; frame <= 400 && !returned; ++frame) {
            c->update(kFrame);
            if (!current(*c).starts_with("sing")) returned = frame;
        }
        EXPECT_EQ(returned, r.returnFrame);
        if (r.returnFrame) {
            EXPECT_EQ(current(*c), r.after);
            EXPECT_EQ(c->holdTimer, 0);
        } else {
            EXPECT_EQ(current(*c), r.sing);
        }
        c->destroy();
    }
}

// The timer is not cleared when a pose is left early: it carries over.
TEST_F(CharacterTest, HoldTimerCarriesOverToTheNextSing) {
    auto dad = flx::make<Character>(0, 0, "dad");
    dad->playAnim("singUP");
    for (int i = 0; i < 100; ++i) dad->update(kFrame);  // 0.7 s
    dad->playAnim("idle");
    for (int i = 0; i < 50; ++i) dad->update(kFrame);  // not singing: no growth, no return
    EXPECT_NEAR(dad->holdTimer, 0.7, 1e-9);
    dad->playAnim("singDOWN");
    int frames = 0;
    while (current(*dad) == "singDOWN" && frames < 400) {
        dad->update(kFrame);
        ++frames;
    }
    EXPECT_EQ(frames, 31);  // 0.7 + 31 * 0.007 = 0.917
    dad->destroy();
}

TEST_F(CharacterTest, TwoSidedDanceFollowsTheLastSide) {
    enum Op { Dance, Play, RunOut, DebugOn };
    struct Step {
        Op op;
        const char* anim = nullptr;
    };
    struct Row {
        const char* label;
        const char* name;
        std::vector<Step> steps;
        const char* expectAnim;
        bool expectDanced;
    };
    const std::vector<Row> rows = {
        {"fresh gf starts right, first beat goes left", "gf", {{Dance}}, "danceLeft", false},
        {"fresh gf without a beat", "gf", {}, "danceRight", true},
        {"second beat goes right again", "gf", {{Dance}, {Dance}}, "danceRight", true},
        {"singLEFT leans left: next step left", "gf", {{Play, "singLEFT"}, {Dance}}, "danceLeft", false},
        {"singRIGHT leans right: next step right", "gf", {{Play, "singRIGHT"}, {Dance}}, "danceRight", true},
        {"singUP after a right step repeats right", "gf", {{Play, "singUP"}, {Dance}}, "danceRight", true},
        {"singDOWN after a left step repeats left", "gf", {{Dance}, {Play, "singDOWN"}, {Dance}}, "danceLeft",
         false},
        {"gf-christmas: sing poses leave the side", "gf-christmas", {{Play, "singRIGHT"}, {Dance}}, "danceLeft",
         false},
        {"gf-car: sing poses leave the side", "gf-car", {{Play, "singUP"}, {Dance}}, "danceLeft", false},
        {"gf-pixel alternates", "gf-pixel", {{Dance}, {Dance}, {Dance}}, "danceLeft", false},
        {"hairBlow plays out", "gf", {{Play, "hairBlow"}, {Dance}, {Dance}}, "hairBlow", true},
        {"gf-christmas hairBlow plays out", "gf-christmas", {{Play, "hairBlow"}, {Dance}}, "hairBlow", true},
        {"hairFall finished: back to the right", "gf", {{Play, "hairFall"}, {RunOut}}, "danceRight", true},
        {"gf-christmas stays on a finished hairFall", "gf-christmas", {{Play, "hairFall"}, {RunOut}}, "hairFall",
         true},
        {"spooky alternates", "spooky", {{Dance}}, "danceLeft", false},
        {"spooky: sing poses leave the side", "spooky", {{Play, "singUP"}, {Dance}, {Dance}}, "danceRight", true},
        {"debug mode: no step, no side change", "gf", {{DebugOn}, {Dance}, {Dance}, {Dance}}, "danceRight", true},
        {"other names go to idle", "mom", {{Play, "singUP"}, {Dance}}, "idle", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        auto c = flx::make<Character>(0, 0, r.name);
        for (const Step& s : r.steps) {
            switch (s.op) {
                case Dance:
                    c->dance();
                    break;
                case Play:
                    c->playAnim(s.anim);
                    break;
                case RunOut:
                    // Long enough for any of her animations; the hold limit
                    // is not reached by a non-sing animation.
                    for (int i = 0; i < 60; ++i) c->update(1.0 / 24);
                    break;
                case DebugOn:
                    c->debugMode = true;
                    break;
            }
        }
        EXPECT_EQ(current(*c), r.expectAnim);
        EXPECT_EQ(c->danced, r.expectDanced);
        c->destroy();
    }
}

TEST_F(CharacterTest, PlayAnimSetsTheOffsetOfTheAnimationPlayed) {
    auto v = flx::make<Character>(0, 0, "vantordead");
    struct Row {
        const char* anim;
        double x, y;
        const char* nowPlaying;
    };
    const Row rows[] = {
        {"singUP", -6, 50, "singUP"},
        {"coolguy", 0, 0, "coolguy"},      // no offset stored: back to (0, 0)
        {"singRIGHT", 0, 27, "singRIGHT"},
        {"no such", 0, 0, "singRIGHT"},    // nothing to play: the offset still resets
        {"singDOWN", 0, -30, "singDOWN"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.anim);
        v->playAnim(r.anim);
        EXPECT_EQ(current(*v), r.nowPlaying);
        EXPECT_EQ(v->offset->x, r.x);
        EXPECT_EQ(v->offset->y, r.y);
    }
    v->addOffset("coolguy");
    v->addOffset("coolguy", 3, 4);  // replaces
    EXPECT_EQ(v->animOffsets.at("coolguy"), (std::array<double, 2>{3, 4}));
    v->addOffset("x");
    EXPECT_EQ(v->animOffsets.at("x"), (std::array<double, 2>{0, 0}));
    v->playAnim("coolguy");
    EXPECT_EQ(v->offset->x, 3);
    EXPECT_EQ(v->offset->y, 4);
    v->destroy();
}

// The song's frame: beats, sing poses, returns to dancing and the player's
// miss recovery, with every name test already worked out.
TEST_F(CharacterTest, FramesOfASongAllocateNothing) {
    auto gf = flx::make<Character>(0, 0, "gf");
    auto dad = flx::make<Character>(0, 0, "dad");
    auto bf = flx::make<Boyfriend>(0, 0, "bf");
    auto pico = flx::make<Boyfriend>(0, 0, "pico");
    Character* const all[] = {gf.get(), dad.get(), bf.get(), pico.get()};
    const char* sings[] = {"singLEFT", "singDOWN", "singUP", "singRIGHT"};
    auto frameOfSong = [&](int i) {
        if (i % 40 == 0) {
            gf->dance();
            dad->dance();
        }
        if (i % 25 == 0) {
            dad->playAnim(sings[i % 4]);
            gf->playAnim(sings[(i / 25) % 4]);
            pico->playAnim(sings[(i / 25) % 4], true);
        }
        if (i % 60 == 0) bf->playAnim("singLEFTmiss", true);
        for (Character* c : all) c->update(1.0 / 60);
    };
    for (int i = 0; i < 240; ++i) frameOfSong(i);  // every animation met once
    testsupport::AllocCounter counter;
    for (int i = 0; i < 600; ++i) frameOfSong(i);
    EXPECT_EQ(counter.allocations(), 0u);
    for (Character* c : all) c->destroy();
}

}  // namespace
}  // namespace game
