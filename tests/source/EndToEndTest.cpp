// The game as a player meets it, driven only by key reports put into the
// window's own event queue: from the title screen (booted as the first
// screen, with the offline version check) through the main menu and free
// play to a whole song played with presses timed from its chart, and back
// to the free-play list with the score stored. What is asserted is what a
// player would see: the current screen, the drawn pixels of the title logo,
// of note heads on the receptor row and of the health bar, the combo digits
// of the last hit, and the score line.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/debug/ConsoleWindow.h"
#include "engine/debug/DebuggerFrontEnd.h"
#include "engine/debug/FlxDebugger.h"
#include "engine/debug/interaction/Interaction.h"
#include "engine/debug/interaction/Pointer.h"
#include "engine/debug/interaction/Transform.h"
#include "engine/graphics/FlxFrame.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/system/SignalFrontEnd.h"
#include "engine/input/FlxKey.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/FlxSave.h"
#include "engine/util/FlxSignal.h"
#include "platform/FrameScript.h"
#include "platform/display/BitmapData.h"
#include "source/DiscordClient.h"
#include "source/FakeHttpClient.h"
#include "source/FreeplayState.h"
#include "source/HttpClient.h"
#include "source/MainMenuState.h"
#include "source/PauseSubState.h"
#include "source/TitleState.h"
#include "source/VantorState.h"
#include "tests/source/PlayTestSupport.h"

namespace {

using game::PlayState;
using game::testing::kKeyDown;
using game::testing::kKeyEnter;
using game::testing::kKeyEscape;
using game::testing::kKeyLeft;
using game::testing::kKeyRight;
using game::testing::kLaneKeys;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// One read-back of the whole window (top row first).
struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    Rgb at(double x, double y) const {
        const int ix = std::clamp(static_cast<int>(x), 0, w - 1);
        const int iy = std::clamp(static_cast<int>(y), 0, h - 1);
        const std::size_t i = (static_cast<std::size_t>(iy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(ix)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
};

std::string show(const Rgb& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

bool nearColour(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A receptor at rest is grey; a note head is its lane's colour.
bool laneColoured(int lane, const Rgb& c) {
    switch (lane) {
        case 0: return c.r > c.g + 40 && c.b > c.g + 40;  // purple
        case 1: return c.b > c.r + 40 && c.g > c.r + 40;  // cyan
        case 2: return c.g > c.r + 40 && c.g > c.b + 40;  // green
        case 3: return c.r > c.g + 40 && c.r > c.b + 40;  // red
        default: return false;
    }
}

std::string animName(const flx::FlxSprite& s) {
    if (!s.animation || !s.animation->get_curAnim()) return "";
    return s.animation->get_curAnim()->name.value_or("");
}

// The digit a sprite shows, read from the image it was loaded from; -1 for
// any other sprite.
int digitShown(const flx::FlxSprite& s) {
    if (!s.graphic) return -1;
    for (const flx::FlxGraphic::Key& key : {s.graphic->key, s.graphic->assetsKey}) {
        if (!key) continue;
        const std::string& k = *key;
        const std::size_t slash = k.rfind('/');
        const std::string file = slash == std::string::npos ? k : k.substr(slash + 1);
        if (file.size() == 8 && file.compare(0, 3, "num") == 0 && file.compare(4, 4, ".png") == 0 && file[3] >= '0' &&
            file[3] <= '9')
            return file[3] - '0';
    }
    return -1;
}

// The digits a combo popup shows for the combo before the hit: a two-digit
// combo gets a leading 0.
std::string expectedDigits(int combo) {
    std::string s = std::to_string(combo);
    if (s.size() == 2) s.insert(s.begin(), '0');
    return s;
}

double peakResidentMiB() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_maxrss) / 1024.0;  // KiB on Linux
}

class EndToEndTest : public game::testing::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        game::TitleState::initialized = false;
        http = std::make_shared<game::FakeHttpClient>();
        game::HttpClient::setCurrent(http);
    }

    void TearDown() override {
        if (createHook) flx::FlxG::signals->preStateCreate.remove(*createHook);
        if (seedHook) flx::FlxG::signals->postGameReset.remove(*seedHook);
        for (int lane = 0; lane < 4; ++lane)
            if (lanesDown[static_cast<std::size_t>(lane)]) pushKey(kLaneKeys[static_cast<std::size_t>(lane)], false);
        PlayTest::TearDown();
        game::DiscordClient::shutdown();
        game::HttpClient::setCurrent(nullptr);
        game::TitleState::initialized = false;
        game::Conductor::changeBPM(100);
    }

    // The program's start: the title is the first screen, the random
    // generator seeded at the game's reset (before the title is created).
    game::TitleState* bootAtTitle() {
        flx::FlxG::autoPause = false;  // a hidden window may report focus changes
        seedHook = flx::FlxG::signals->postGameReset.addOnce([] {
            const int used = flx::FlxG::random->set_initialSeed(game::testing::kSeed);
            std::printf("[   seed   ] FlxG.random seeded with %d\n", used);
        });
        bootGame(flx::FlxStateClass::of<game::TitleState>(), 10, flx::Ref<platform::Stage>(app->stage()));
        return current<game::TitleState>();
    }

    void pushKey(std::int32_t key, bool down) {
        const auto kind = down ? platform::WindowEvent::Kind::KeyDown : platform::WindowEvent::Kind::KeyUp;
        EXPECT_TRUE(platform::pushWindowKeyEvent(kind, key)) << "the window's event queue refused a key";
    }
    // A press a player makes: down for one frame, up for the next.
    void realTap(std::int32_t key) {
        pushKey(key, true);
        frame();
        pushKey(key, false);
        frame();
    }

    template <class Pred>
    bool runWhile(Pred stillWaiting, double maxSeconds) {
        for (int i = static_cast<int>(maxSeconds * 1000 / stepMs) + 1; i > 0 && stillWaiting(); --i) frame();
        return !stillWaiting();
    }

    bool shoot(Shot& s) {
        app->render();
        if (!app->drawableSize(s.w, s.h)) return false;
        return app->readPixels(0, 0, s.w, s.h, s.px);
    }

    // Title: waits for startIntro, skips the intro with ENTER, checks the
    // flash and then the logo's drawn pixels, and confirms with ENTER.
    void skipIntroAndConfirm() {
        game::TitleState* title = current<game::TitleState>();
        ASSERT_NE(title, nullptr) << "the first screen is not the title";
        ASSERT_TRUE(runWhile([&] { return !title->introBuilt(); }, 3)) << "startIntro never ran";
        ASSERT_FALSE(title->skippedIntro);

        realTap(kKeyEnter);
        ASSERT_EQ(current<game::TitleState>(), title);
        ASSERT_TRUE(title->skippedIntro) << "ENTER did not skip the intro";
        for (const auto& m : title->members) EXPECT_NE(m.get(), title->credGroup.get()) << "the intro overlay stayed";

        // The frame after the skip: the white flash covers everything.
        Shot shot;
        ASSERT_TRUE(shoot(shot));
        const Rgb corner = shot.at(1270, 10);
        EXPECT_GE(std::min({corner.r, corner.g, corner.b}), 230) << "no skip flash: " << show(corner);

        // Once it has faded: the logo's own colours where it stands, black
        // background elsewhere.
        bool faded = false;
        for (int i = 0; i < 120 && !faded; ++i) {
            frames(5);
            std::vector<std::uint8_t> px;
            app->render();
            ASSERT_TRUE(app->readPixels(1270, 10, 1, 1, px));
            faded = std::max({px[0], px[1], px[2]}) <= 6;
        }
        ASSERT_TRUE(faded) << "the flash never faded";
        ASSERT_TRUE(shoot(shot));
        const Rgb background = shot.at(1270, 10);
        checkLogoPixels(*title, shot, background);

        realTap(kKeyEnter);
        EXPECT_TRUE(title->transitioning) << "the second ENTER did not confirm";
    }

    void checkLogoPixels(const game::TitleState& title, const Shot& shot, const Rgb& background) {
        ASSERT_TRUE(title.logoBl);
        const flx::FlxSprite& logo = *title.logoBl;
        ASSERT_TRUE(logo.frame && logo.frame->frame && logo.frame->offset && logo.frame->parent &&
                    logo.frame->parent->bitmap);
        const flx::FlxFrame& f = *logo.frame;
        ASSERT_EQ(f.angle, 0);
        const platform::BitmapData& sheet = *f.parent->bitmap;
        // Where the frame's trimmed region lands on the screen.
        const double left = logo.x - logo.offset->x + f.offset->x;
        const double top = logo.y - logo.offset->y + f.offset->y;
        int checked = 0;
        for (double fy : {0.3, 0.5, 0.7})
            for (double fx : {0.2, 0.35, 0.5, 0.65, 0.8}) {
                const int u = static_cast<int>(f.frame->width * fx);
                const int v = static_cast<int>(f.frame->height * fy);
                const std::uint32_t argb =
                    sheet.getPixel32(static_cast<int>(f.frame->x) + u, static_cast<int>(f.frame->y) + v);
                if ((argb >> 24) != 0xFF) continue;
                const Rgb texel{static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                                static_cast<int>(argb & 0xFF)};
                if (nearColour(texel, background, 60)) continue;
                const double sx = left + u, sy = top + v;
                if (sx < 0 || sy < 0 || sx >= shot.w || sy >= shot.h) continue;
                const Rgb drawn = shot.at(sx, sy);
                EXPECT_TRUE(nearColour(drawn, texel, 16))
                    << "logo at (" << sx << ", " << sy << "): drawn " << show(drawn) << ", image " << show(texel);
                ++checked;
            }
        EXPECT_GE(checked, 5) << "too few opaque logo points to compare";
        EXPECT_TRUE(nearColour(background, Rgb{0, 0, 0}, 6)) << "the title's background is not black: " << show(background);
    }

    // Main menu: waits for its fade-in, moves to "freeplay" with DOWN and
    // confirms.
    void mainMenuToFreeplay() {
        game::MainMenuState* menu = runUntil<game::MainMenuState>(6);
        ASSERT_NE(menu, nullptr) << "the main menu never opened";
        ASSERT_TRUE(runUntilUncovered(3)) << "the main menu's fade-in never ended";
        const auto at = std::find(menu->optionShit.begin(), menu->optionShit.end(), "freeplay");
        ASSERT_NE(at, menu->optionShit.end());
        const int wanted = static_cast<int>(at - menu->optionShit.begin());
        for (int i = 0; i < 8 && menu->curSelected != wanted; ++i) {
            const int before = menu->curSelected;
            realTap(kKeyDown);
            ASSERT_EQ(menu->curSelected, (before + 1) % static_cast<int>(menu->optionShit.size())) << "DOWN";
        }
        ASSERT_EQ(menu->curSelected, wanted);
        realTap(kKeyEnter);
        EXPECT_TRUE(menu->selectedSomethin);
        ASSERT_NE(runUntil<game::FreeplayState>(5), nullptr) << "free play never opened";
    }

    // A point of the HUD (scroll factor 0) as a window pixel: the HUD camera
    // zooms about its centre.
    static double hudX(const PlayState& ps, double x) {
        const flx::FlxCamera& c = *ps.camHUD;
        return c.x + c.width / 2.0 + (x - c.width / 2.0) * c.zoom;
    }
    static double hudY(const PlayState& ps, double y) {
        const flx::FlxCamera& c = *ps.camHUD;
        return c.y + c.height / 2.0 + (y - c.height / 2.0) * c.zoom;
    }

    // Drawn just before the press that hits it: the head note overlaps its
    // receptor on the row at y 50 and shows its lane's colour there. Skipped
    // (false) when the receptor is not at rest, since a pressed receptor is
    // lane-coloured too.
    bool probeNoteOnReceptor(const PlayState& ps, const KeyAction& press) {
        const std::size_t lane = static_cast<std::size_t>(press.lane);
        const game::Note* note = nullptr;
        for (const auto& m : ps.notes->members) {
            auto* n = dynamic_cast<const game::Note*>(m.get());
            if (n && n->alive && n->exists && n->mustPress && !n->isSustainNote && n->noteData == press.lane &&
                n->strumTime == press.time)
                note = n;
        }
        if (!note) {
            ADD_FAILURE() << "the note at " << press.time << " is not in play when it is due";
            return false;
        }
        if (lane >= ps.playerStrums->members.size()) return false;
        auto* receptor = dynamic_cast<const flx::FlxSprite*>(ps.playerStrums->members[lane].get());
        if (!receptor || animName(*receptor) != "static") return false;

        const double rowY = ps.strumLine->y;
        EXPECT_EQ(rowY, 50);
        EXPECT_TRUE(note->visible) << "note at " << press.time;
        // Less than one frame of travel from the row.
        EXPECT_GE(note->y, rowY - 1) << "note at " << press.time;
        EXPECT_LE(note->y, rowY + 0.45 * PlayState::SONG->speed * stepMs + 1) << "note at " << press.time;
        const double cx = note->x + note->width / 2, cy = note->y + note->height / 2;
        EXPECT_TRUE(cx > receptor->x && cx < receptor->x + receptor->width && cy > receptor->y &&
                    cy < receptor->y + receptor->height)
            << "the head at " << press.time << " is not over its receptor";
        Shot shot;
        if (!shoot(shot)) {
            ADD_FAILURE() << "no read-back";
            return false;
        }
        const Rgb c = shot.at(hudX(ps, cx), hudY(ps, cy));
        EXPECT_TRUE(laneColoured(press.lane, c))
            << "lane " << press.lane << " at " << press.time << ": drawn " << show(c) << " at (" << hudX(ps, cx)
            << ", " << hudY(ps, cy) << ")";
        lastShotValid = true;
        lastShot = std::move(shot);
        return true;
    }

    // The health bar as drawn in the last read-back: filled from the right
    // (the player's side) in green up to health / 2 of its width, red to the
    // left of that. Points near the split, where the icons stand, are left out.
    bool checkHealthBar(const PlayState& ps) {
        if (!lastShotValid || !ps.healthBar) return false;
        const flx::FlxBar& bar = *ps.healthBar;
        EXPECT_NEAR(bar.value, std::min(ps.health, 2.0), 0.2) << "the bar does not follow the health";
        const double filled = std::clamp(bar.value / 2, 0.0, 1.0);
        const double split = bar.x + bar.width * (1 - filled);
        const double y = bar.y + bar.height / 2;
        int samples = 0;
        for (int i = 1; i < 20; ++i) {
            const double x = bar.x + bar.width * i / 20.0;
            if (std::abs(x - split) < 140) continue;
            const Rgb c = lastShot.at(hudX(ps, x), hudY(ps, y));
            if (x > split)
                EXPECT_TRUE(c.g > 200 && c.r < 160 && c.b < 120) << "not the fill colour at x " << x << ": " << show(c);
            else
                EXPECT_TRUE(c.r > 200 && c.g < 80 && c.b < 80) << "not the empty colour at x " << x << ": " << show(c);
            ++samples;
        }
        lastShotValid = false;
        return samples >= 4;
    }

    // The digits of the popup made in the last frame, left to right: the
    // digit sprites still standing where a hit places them (below the
    // judgement image, 43 pixels apart), alpha 1. Older digits have moved.
    std::string freshPopupDigits(const PlayState& ps) const {
        double judgementHeight = -1;
        for (const auto& m : ps.members) {
            auto* s = dynamic_cast<const flx::FlxSprite*>(m.get());
            if (!s || !s->graphic || !s->frame || !s->frame->sourceSize) continue;
            const flx::FlxGraphic::Key& key = s->graphic->key;
            if (key && key->size() >= 9 && key->compare(key->size() - 9, 9, "/sick.png") == 0)
                judgementHeight = s->frame->sourceSize->y;
        }
        if (judgementHeight < 0) return "?";
        const double judgementX = flx::FlxG::width * 0.55 - 125;
        const double judgementY = (flx::FlxG::height - judgementHeight) / 2 - 50;
        std::map<int, int> byPlace;
        for (const auto& m : ps.members) {
            auto* s = dynamic_cast<const flx::FlxSprite*>(m.get());
            if (!s || !s->exists || !s->visible || s->alpha != 1) continue;
            const int d = digitShown(*s);
            if (d < 0 || std::abs(s->y - (judgementY + 100)) > 1e-6) continue;
            for (int k = 0; k < 8; ++k)
                if (std::abs(s->x - (judgementX + 43 * k - 50)) < 1e-6) byPlace[k] = d;
        }
        std::string out;
        for (const auto& [k, d] : byPlace) out += static_cast<char>('0' + d);
        return out;
    }

    // Free play on "Bopeebo", hard, with the keys a player uses, up to the
    // play screen.
    PlayState* openBopeeboHard() {
        game::FreeplayState* list = current<game::FreeplayState>();
        if (!list || !runUntilUncovered(3)) return nullptr;
        std::size_t wanted = list->songs.size();
        for (std::size_t i = 0; i < list->songs.size(); ++i)
            if (list->songs[i].songName == "Bopeebo") wanted = i;
        if (wanted == list->songs.size()) return nullptr;
        for (std::size_t i = 0; i < list->songs.size() && list->curSelected != static_cast<int>(wanted); ++i)
            realTap(kKeyDown);
        realTap(kKeyLeft);
        realTap(kKeyRight);
        pushKey(kKeyEnter, true);
        frame();
        pushKey(kKeyEnter, false);
        return runUntil<PlayState>(10);
    }

    void pushMouse(platform::WindowEvent::Kind kind, int x, int y) {
        EXPECT_TRUE(platform::pushWindowMouseEvent(kind, x, y, 0)) << "the window's event queue refused a mouse report";
    }
    // A player's click: there, down for a frame, up for the next.
    void realClick(int x, int y) {
        pushMouse(platform::WindowEvent::Kind::MouseMove, x, y);
        pushMouse(platform::WindowEvent::Kind::MouseDown, x, y);
        frame();
        pushMouse(platform::WindowEvent::Kind::MouseUp, x, y);
        frame();
    }
    // Typed one key a frame: letters, digits, ".", "=" and the space are
    // their own window keys, and the console takes their character.
    void realType(const std::string& text) {
        for (char c : text) realTap(static_cast<unsigned char>(c));
    }

    Shot lastShot;
    bool lastShotValid = false;
    std::shared_ptr<game::FakeHttpClient> http;
    std::optional<flx::FlxSignalHandle> seedHook;
    std::optional<flx::FlxSignalHandle> createHook;
    std::array<bool, 4> lanesDown{};
};

TEST_F(EndToEndTest, TitleToFreePlaySongAndBackWithRealKeys) {
    if (!useRealKeys()) GTEST_SKIP() << "no window for real key events: " << noWindowReason;
    ASSERT_NE(bootAtTitle(), nullptr);
    ASSERT_NO_FATAL_FAILURE(skipIntroAndConfirm());
    ASSERT_NO_FATAL_FAILURE(mainMenuToFreeplay());
    EXPECT_EQ(http->requestedUrls().size(), 1u) << "one version check, which failed";

    // Free play: Bopeebo, hard, with the keys a player uses.
    game::FreeplayState* list = current<game::FreeplayState>();
    ASSERT_TRUE(runUntilUncovered(3));
    std::size_t wanted = list->songs.size();
    for (std::size_t i = 0; i < list->songs.size(); ++i)
        if (list->songs[i].songName == "Bopeebo") wanted = i;
    ASSERT_LT(wanted, list->songs.size()) << "Bopeebo is not on the list";
    for (std::size_t i = 0; i < list->songs.size() && list->curSelected != static_cast<int>(wanted); ++i)
        realTap(kKeyDown);
    ASSERT_EQ(list->curSelected, static_cast<int>(wanted));
    realTap(kKeyLeft);
    realTap(kKeyRight);
    EXPECT_EQ(list->curDifficulty, 2) << "the menu has one difficulty";
    run(0.5);
    ASSERT_TRUE(musicPlaying()) << "no preview of the selected song";

    // The preview as the play screen is about to be made, and after.
    bool previewPlayingAtSwitch = false;
    flx::Ref<flx::FlxSound> preview;
    createHook = flx::FlxG::signals->preStateCreate.add([&](flx::FlxState* next) {
        if (!dynamic_cast<PlayState*>(next)) return;
        preview = flx::FlxG::sound ? flx::FlxG::sound->music : nullptr;
        previewPlayingAtSwitch = preview && preview->get_playing();
    });
    pushKey(kKeyEnter, true);
    frame();
    pushKey(kKeyEnter, false);
    PlayState* ps = runUntil<PlayState>(10);
    ASSERT_NE(ps, nullptr) << "the play screen never opened";
    flx::FlxG::signals->preStateCreate.remove(*createHook);
    createHook.reset();
    EXPECT_TRUE(previewPlayingAtSwitch) << "the preview stopped before the play screen was made";
    ASSERT_TRUE(preview);
    EXPECT_FALSE(preview->get_playing()) << "the play screen's set-up left the preview playing";
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(PlayState::SONG->song, "Bopeebo");
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    EXPECT_FALSE(PlayState::isStoryMode);

    // The song, every head note pressed at its time and held to the end of
    // its hold.
    int heads = 0, pieces = 0;
    const std::vector<KeyAction> plan = keyPlan(*ps, &heads, &pieces);
    ASSERT_GT(heads, 0);
    double lastPress = 0;
    for (const KeyAction& a : plan)
        if (a.down) lastPress = std::max(lastPress, a.time);

    flx::Ref<PlayState> keep(ps);
    std::string scoreLine;
    int songScore = 0;
    int popupsChecked = 0, hiddenChecked = 0, noteProbes = 0, barChecks = 0;
    std::array<int, 4> probesByLane{};
    bool ended = false, finalBarChecked = false;
    std::size_t next = 0;
    for (int i = static_cast<int>(240 * 1000 / stepMs) + 1; i > 0; --i) {
        const double ahead = game::Conductor::songPosition + stepMs;
        if (ps->startedCountdown && next < plan.size() && plan[next].down && plan[next].time <= ahead) {
            // The frame before the press is drawn: the head is on the row.
            const std::size_t lane = static_cast<std::size_t>(plan[next].lane);
            if (probesByLane[lane] < 3 && probeNoteOnReceptor(*ps, plan[next])) {
                ++probesByLane[lane];
                ++noteProbes;
                if (checkHealthBar(*ps)) ++barChecks;
            }
        }
        if (ps->startedCountdown)
            while (next < plan.size() && plan[next].time <= ahead) {
                const std::size_t lane = static_cast<std::size_t>(plan[next].lane);
                pushKey(kLaneKeys[lane], plan[next].down);
                lanesDown[lane] = plan[next].down;
                ++next;
            }
        const int hitsBefore = PlayState::sicks + PlayState::goods + PlayState::bads + PlayState::shits;
        frame();
        if (playScreen() != ps) {
            ended = true;
            break;
        }
        const int hits = PlayState::sicks + PlayState::goods + PlayState::bads + PlayState::shits - hitsBefore;
        if (hits == 1) {
            const int before = ps->combo - 1;
            const std::string digits = freshPopupDigits(*ps);
            if (before == 0 || before >= 10) {
                EXPECT_EQ(digits, expectedDigits(before)) << "combo popup after a combo of " << before;
                ++popupsChecked;
            } else {
                EXPECT_EQ(digits, "") << "a combo of " << before << " shows no digits";
                ++hiddenChecked;
            }
        }
        if (!finalBarChecked && game::Conductor::songPosition > lastPress + 200 && ps->canPause) {
            EXPECT_NEAR(std::min(ps->health, 2.0), 2, 1e-9) << "every note hit fills the health";
            lastShotValid = shoot(lastShot);
            EXPECT_TRUE(checkHealthBar(*ps));
            EXPECT_EQ(ps->healthBar->get_percent(), 100);
            finalBarChecked = true;
        }
        songScore = ps->songScore;
        if (ps->scoreTxt) scoreLine = ps->scoreTxt->text;
    }
    for (std::size_t lane = 0; lane < 4; ++lane)
        if (lanesDown[lane]) {
            pushKey(kLaneKeys[lane], false);
            lanesDown[lane] = false;
        }
    std::printf("peak resident memory: %.0f MiB\n", peakResidentMiB());
    ASSERT_TRUE(ended) << "the song did not end; the clock stands at " << game::Conductor::songPosition;

    EXPECT_NE(runUntil<game::FreeplayState>(5), nullptr) << "free play ends on the free-play list";
    EXPECT_EQ(PlayState::sicks, heads);
    EXPECT_EQ(PlayState::goods + PlayState::bads + PlayState::shits + PlayState::misses, 0);
    EXPECT_EQ(songScore, 350 * heads);
    EXPECT_EQ(scoreLine, "Score:" + std::to_string(songScore) + " | Combo Breaks:0 | Accuracy:100% | (MFC) AAAAA");
    ASSERT_EQ(game::Highscore::songScores.count("Bopeebo-hard"), 1u);
    EXPECT_EQ(game::Highscore::songScores["Bopeebo-hard"], songScore);

    // Enough of each kind was seen to mean something.
    EXPECT_GE(popupsChecked, 5);
    EXPECT_GE(hiddenChecked, 5);
    EXPECT_GE(noteProbes, 6);
    EXPECT_GE(std::count_if(probesByLane.begin(), probesByLane.end(), [](int n) { return n > 0; }), 3);
    EXPECT_GE(barChecks, 3);
    EXPECT_TRUE(finalBarChecked);
}

// The debugger over the play screen, as a developer uses it: F2, the
// pointer tool, the console, the transform tool, F2 again and the song on to
// its end; every input a report in the window's own queue.
TEST_F(EndToEndTest, TheDebuggerOverThePlayScreen) {
    if (!useRealKeys()) GTEST_SKIP() << "no window for real key events: " << noWindowReason;
    ASSERT_NE(bootAtTitle(), nullptr);
    ASSERT_NO_FATAL_FAILURE(skipIntroAndConfirm());
    ASSERT_NO_FATAL_FAILURE(mainMenuToFreeplay());
    PlayState* ps = openBopeeboHard();
    ASSERT_NE(ps, nullptr) << "the play screen never opened";
    ASSERT_EQ(PlayState::SONG->song, "Bopeebo");
    flx::Ref<PlayState> keep(ps);
    // Into the song, its notes hit, so that the music plays.
    ASSERT_TRUE(runWhile([&] { return !ps->startedCountdown; }, 5));
    std::vector<KeyAction> plan = keyPlan(*ps);
    std::size_t nextKey = 0;
    while (playScreen() == ps && game::Conductor::songPosition < 600) {
        const double ahead = game::Conductor::songPosition + stepMs;
        for (; nextKey < plan.size() && plan[nextKey].time <= ahead; ++nextKey)
            plan[nextKey].down ? press(plan[nextKey].lane) : release(plan[nextKey].lane);
        frame();
    }
    for (int lane = 0; lane < 4; ++lane)
        if (held(lane)) release(lane);
    frame();
    ASSERT_EQ(playScreen(), ps);

    flx::FlxDebugger* overlay = flx::FlxDebugger::instance();
    ASSERT_NE(overlay, nullptr);
    ASSERT_FALSE(overlay->visible);
    flx::FlxMouse& mouse = *flx::FlxG::mouse;
    const bool mouseVisible = mouse.get_visible(), systemCursor = mouse.get_useSystemCursor(),
               mouseEnabled = mouse.enabled;
    const std::int32_t f2 = platform::FrameScript::keyCode("F2");
    ASSERT_NE(f2, 0);

    // F2: the bar and both windows over the game's own pixels, which stand
    // still while the console has the keyboard (the game pauses).
    Shot under;
    ASSERT_TRUE(shoot(under));
    realTap(f2);
    ASSERT_TRUE(overlay->visible);
    ASSERT_TRUE(overlay->built());
    flx::Interaction* tools = overlay->interaction();
    flx::ConsoleWindow* console = overlay->console();
    ASSERT_TRUE(tools && console);
    EXPECT_TRUE(tools->visible);
    EXPECT_TRUE(console->visible);
    EXPECT_TRUE(console->focused());
    EXPECT_TRUE(mouse.get_useSystemCursor()) << "no system pointer over the debugger";
    const flx::Dynamic settings = data().get("windowSettings");
    ASSERT_TRUE(settings.isArray());
    ASSERT_EQ(settings.elements().size(), 10u);
    for (const flx::Dynamic& v : settings.elements()) EXPECT_EQ(v, flx::Dynamic(true));
    Shot shown;
    ASSERT_TRUE(shoot(shown));
    auto over = [](const Rgb& under, std::uint32_t argb) {
        const int a = static_cast<int>(argb >> 24);
        auto mix = [&](int src, int dst) { return (src * a + dst * (255 - a) + 127) / 255; };
        return Rgb{mix(static_cast<int>(argb >> 16 & 0xFF), under.r), mix(static_cast<int>(argb >> 8 & 0xFF), under.g),
                   mix(static_cast<int>(argb & 0xFF), under.b)};
    };
    struct Probe {
        const char* what;
        double x, y;
        std::uint32_t argb;
    };
    const double consoleY = console->y;
    const Probe probes[] = {
        {"the tools window's header", tools->x + 56, tools->y + 7, flx::Window::HEADER_COLOR},
        {"the tools window's body", tools->x + 38, tools->y + 50, flx::Window::BG_COLOR},
        {"the console's header", console->x + 380, consoleY + 7, flx::Window::HEADER_COLOR},
        {"the console's body", console->x + 300, consoleY + 138, flx::Window::BG_COLOR},
        {"the bar", 640, 7, flx::Window::HEADER_COLOR},
    };
    for (const Probe& p : probes) {
        const Rgb want = over(under.at(p.x, p.y), p.argb);
        EXPECT_TRUE(nearColour(shown.at(p.x, p.y), want, 3))
            << p.what << " at (" << p.x << ", " << p.y << "): " << show(shown.at(p.x, p.y)) << ", want " << show(want)
            << " over " << show(under.at(p.x, p.y));
    }
    const double clockAtShow = game::Conductor::songPosition;
    ASSERT_TRUE(flx::FlxG::sound->music);
    const double musicAtShow = flx::FlxG::sound->music->get_time();
    run(0.3);
    EXPECT_EQ(game::Conductor::songPosition, clockAtShow) << "the song's clock ran while the console had the keys";
    EXPECT_EQ(flx::FlxG::sound->music->get_time(), musicAtShow) << "the music played on under the console";

    // The pointer tool, then a click on the player: he is selected and
    // outlined in red on the overlay's surface.
    realClick(17, 125);
    auto* pointer = tools->getTool<flx::Pointer>();
    ASSERT_EQ(tools->activeTool, pointer);
    EXPECT_FALSE(console->focused()) << "a press on the overlay keeps the console's focus";
    flx::FlxSprite& bf = *ps->boyfriend;
    const flx::FlxCamera& cam = *flx::FlxG::camera;
    auto stageOf = [&](double wx, double wy) {
        return tools->viewToStage().transformPoint(wx - cam.scroll.x, wy - cam.scroll.y);
    };
    // A point of his where he is the topmost sprite, clear of the windows.
    double aimX = 0, aimY = 0;
    bool aimed = false;
    for (double fy : {0.5, 0.4, 0.6, 0.3, 0.7})
        for (double fx : {0.5, 0.4, 0.6, 0.3, 0.7}) {
            if (aimed) break;
            const double wx = bf.x + bf.width * fx, wy = bf.y + bf.height * fy;
            const platform::GeomPoint at = stageOf(wx - 5.5, wy - 5.5);
            if (at.x < 80 || at.x > 1270 || at.y < 20 || at.y > consoleY - 10) continue;
            std::vector<flx::Ref<flx::FlxBasic>> found;
            flx::FlxRect* point = flx::FlxRect::get(wx, wy, 0, 0);
            tools->findItemsWithinState(found, flx::FlxG::state(), *point);
            point->put();
            if (found.empty() || found[0].get() != &bf) continue;
            aimX = at.x;
            aimY = at.y;
            aimed = true;
        }
    ASSERT_TRUE(aimed) << "no point of the player is clear to click";
    realClick(static_cast<int>(aimX), static_cast<int>(aimY));
    ASSERT_FALSE(tools->selectedItems->members.empty()) << "the click selected nothing";
    EXPECT_EQ(tools->selectedItems->members[0].get(), &bf) << "the player is not the first selected";
    frame();
    const flx::DebugSurface* surface = tools->surface();
    ASSERT_TRUE(surface && surface->bitmapData());
    auto redNear = [&](const platform::GeomPoint& p) {
        int best = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const std::uint32_t px = surface->pixel(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
                if ((px & 0xFFFFFF) == 0xFF0000) best = std::max(best, static_cast<int>(px >> 24));
            }
        return best;
    };
    EXPECT_GT(redNear(stageOf(bf.x, bf.y + bf.height / 2)), 40) << "no outline on his left edge";
    EXPECT_GT(redNear(stageOf(bf.x + bf.width / 4, bf.y)), 40) << "no outline on his top edge";

    // The console again, "sel" offers "selected" first, and a command moves
    // him after the one step a command allows.
    realClick(static_cast<int>(console->x + 200), static_cast<int>(consoleY + 60));
    ASSERT_TRUE(console->focused());
    realType("sel");
    ASSERT_TRUE(console->completion()->visible);
    ASSERT_FALSE(console->completion()->items.empty());
    EXPECT_EQ(console->completion()->items[0], "selected");
    realTap(kKeyEnter);
    EXPECT_EQ(console->inputText(), "selected");
    realType(".x = 100");
    EXPECT_FALSE(console->completion()->visible);
    Shot beforeMove;
    ASSERT_TRUE(shoot(beforeMove));
    const double oldX = bf.x;
    const platform::GeomPoint oldLeft = stageOf(bf.x, bf.y), oldRight = stageOf(bf.x + bf.width, bf.y + bf.height);
    const double clockBefore = game::Conductor::songPosition;
    realTap(kKeyEnter);
    EXPECT_EQ(console->lineFromEnd(1), "> selected.x = 100");
    EXPECT_EQ(console->lineFromEnd(0), "100");
    EXPECT_EQ(bf.x, 100);
    EXPECT_GT(game::Conductor::songPosition, clockBefore) << "no game step after the command";
    Shot afterMove;
    ASSERT_TRUE(shoot(afterMove));
    // His box is mostly the stage behind him: some of it changes.
    int changed = 0, sampled = 0;
    for (double fy = 0.025; fy < 1; fy += 0.05)
        for (double fx = 0.0125; fx < 1; fx += 0.025) {
            const double x = oldLeft.x + (oldRight.x - oldLeft.x) * fx, y = oldLeft.y + (oldRight.y - oldLeft.y) * fy;
            if (x < 0 || y < 0 || x >= beforeMove.w || y >= beforeMove.h) continue;
            ++sampled;
            if (!nearColour(beforeMove.at(x, y), afterMove.at(x, y), 30)) ++changed;
        }
    EXPECT_GT(changed, sampled / 20) << "his pixels stayed where he was (x " << oldX << ")";

    // Bad input changes nothing in the game, which steps on after each.
    struct Bad {
        const char* line;
        std::string wantStart;
    };
    const Bad bad[] = {{"selected.x =", "Unexpected end of line at 13"},
                       {"selected.frameWidth = 1", "Property \"frameWidth\" of "},
                       {"nosuch", "Unknown variable nosuch"}};
    for (const Bad& b : bad) {
        realType(b.line);
        if (console->completion()->visible) realTap(kKeyEscape);
        const double clock = game::Conductor::songPosition;
        realTap(kKeyEnter);
        EXPECT_EQ(console->lineFromEnd(1), std::string("> ") + b.line);
        EXPECT_EQ(console->lineFromEnd(0).rfind(b.wantStart, 0), 0u) << console->lineFromEnd(0);
        EXPECT_EQ(bf.x, 100) << b.line;
        EXPECT_GT(game::Conductor::songPosition, clock) << b.line;
    }
    EXPECT_NE(console->lineFromEnd(2).find("is read-only"), std::string::npos) << console->lineFromEnd(2);

    // The game's keys stay off while the console has the keyboard: no lane,
    // no pause.
    for (std::int32_t k : {std::int32_t{'w'}, std::int32_t{'a'}, std::int32_t{'s'}, std::int32_t{'d'}, std::int32_t{' '}}) {
        pushKey(k, true);
        frame();
        const int lanes[] = {flx::FlxKey::W, flx::FlxKey::A, flx::FlxKey::S, flx::FlxKey::D, flx::FlxKey::SPACE};
        EXPECT_FALSE(flx::FlxG::keys->anyPressed(lanes)) << "the game saw key " << k;
        pushKey(k, false);
        frame();
    }
    realTap(kKeyEnter);
    EXPECT_EQ(console->lineFromEnd(0), "Unknown variable wasd");
    run(0.2);
    EXPECT_FALSE(ps->paused) << "ENTER reached the game";
    EXPECT_EQ(subStateOf<game::PauseSubState>(), nullptr) << "ENTER paused the song";
    for (const auto& m : ps->playerStrums->members) {
        if (auto* r = dynamic_cast<flx::FlxSprite*>(m.get())) {
            EXPECT_EQ(animName(*r), "static");
        }
    }

    // The transform tool on him: the bottom right marker dragged 20 and 10
    // pixels of the view adds 2.0 and 1.0 to his scale.
    realClick(17, 145);
    auto* transform = tools->getTool<flx::Transform>();
    ASSERT_EQ(tools->activeTool, transform);
    ASSERT_EQ(transform->target(), &bf) << "the transform tool has no target";
    frame();
    const double zoom = tools->viewToStage().a;
    const flx::Transform::Vec m2 = transform->markers()[2];
    const platform::GeomPoint grab = tools->viewToStage().transformPoint(m2.x - 5.5, m2.y - 5.5);
    const int gx = static_cast<int>(std::lround(grab.x)), gy = static_cast<int>(std::lround(grab.y));
    const double startX = bf.scale->x, startY = bf.scale->y;
    pushMouse(platform::WindowEvent::Kind::MouseMove, gx, gy);
    frame();
    EXPECT_EQ(transform->cursorInUse, flx::Transform::CURSOR_SCALE_XY);
    pushMouse(platform::WindowEvent::Kind::MouseDown, gx, gy);
    frame();
    ASSERT_TRUE(transform->actionHappening()) << "the press missed the marker";
    const int dx = static_cast<int>(std::lround(20 * zoom)), dy = static_cast<int>(std::lround(10 * zoom));
    pushMouse(platform::WindowEvent::Kind::MouseMove, gx + dx / 2, gy + dy / 2);
    frame();
    pushMouse(platform::WindowEvent::Kind::MouseMove, gx + dx, gy + dy);
    frame();
    ASSERT_TRUE(transform->tooltip()->visible);
    EXPECT_EQ(transform->tooltip()->textField->text(), "w: " + flx::Transform::formatFloat(bf.width) +
                                                           "\nh: " + flx::Transform::formatFloat(bf.height));
    pushMouse(platform::WindowEvent::Kind::MouseUp, gx + dx, gy + dy);
    frame();
    // A pixel of pointer movement is a tenth of the scale; the camera's
    // following scroll may shift the working point by one.
    EXPECT_NEAR(bf.scale->x - startX, 2.0, 0.15);
    EXPECT_NEAR(bf.scale->y - startY, 1.0, 0.15);
    EXPECT_FALSE(transform->tooltip()->visible);

    // F2 hides it all: the game mouse as it was, the music and the clock go
    // on together, and the song plays to its end.
    const int resyncs = ps->resyncCount;
    realTap(f2);
    EXPECT_FALSE(overlay->visible);
    EXPECT_EQ(mouse.get_visible(), mouseVisible);
    EXPECT_EQ(mouse.get_useSystemCursor(), systemCursor);
    EXPECT_EQ(mouse.enabled, mouseEnabled);
    const double clockAtHide = game::Conductor::songPosition;
    const double musicAtHide = flx::FlxG::sound->music->get_time();
    run(0.5);
    EXPECT_GT(game::Conductor::songPosition, clockAtHide + 300);
    EXPECT_GT(flx::FlxG::sound->music->get_time(), musicAtHide + 300);
    EXPECT_LE(ps->resyncCount - resyncs, 1);
    const double from = game::Conductor::songPosition + 2 * stepMs;
    std::erase_if(plan, [&](const KeyAction& a) { return a.time < from; });
    const game::testing::SongRun r = playPlan(plan);
    EXPECT_TRUE(r.ended) << "the song did not end; the clock stands at " << game::Conductor::songPosition;
    EXPECT_NE(runUntil<game::FreeplayState>(5), nullptr);
}

TEST_F(EndToEndTest, AnsweredVersionCheckGoesThroughTheNoticeToTheMainMenu) {
    if (!useRealKeys()) GTEST_SKIP() << "no window for real key events: " << noWindowReason;
    http->answerWith("0.2.8");
    game::TitleState* title = bootAtTitle();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(runWhile([&] { return !title->introBuilt(); }, 3)) << "startIntro never ran";
    realTap(kKeyEnter);
    ASSERT_TRUE(title->skippedIntro);
    realTap(kKeyEnter);
    ASSERT_TRUE(title->transitioning);

    ASSERT_NE(runUntil<game::VantorState>(6), nullptr) << "the notice never opened";
    ASSERT_TRUE(runUntilUncovered(3));
    realTap(kKeyEnter);
    ASSERT_NE(runUntil<game::MainMenuState>(3), nullptr) << "ENTER on the notice did not lead to the main menu";
    EXPECT_EQ(http->requestedUrls().size(), 1u);
}

}  // namespace
