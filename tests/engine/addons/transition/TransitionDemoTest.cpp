// Headless demo of a screen switch with the title screen's default
// transitions, drawn by the GL renderer into an offscreen window and read
// back frame by frame: the out-wipe covers the first screen, the switch
// follows two frames after it, and the in-wipe uncovers the second screen.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/addons/transition/FlxTransitionableState.h"
#include "engine/addons/transition/Transition.h"
#include "engine/addons/transition/TransitionFade.h"
#include "engine/addons/transition/TransitionTiles.h"
#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/system/FlxSplash.h"
#include "engine/system/PluginFrontEnd.h"
#include "engine/tweens/FlxTween.h"
#include "engine/tweens/FlxTweenManager.h"
#include "engine/ui/FlxUIState.h"
#include "engine/util/FlxTimer.h"
#include "engine/util/FlxTimerManager.h"
#include "engine/render/FlxCamera.h"
#include "engine/render/tile/FlxDrawBaseItem.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/display/Stage.h"

namespace {

using namespace flx;

constexpr int kW = 1280;
constexpr int kH = 720;
constexpr std::uint32_t kFirstBg = 0xFFFF0000u;   // red
constexpr std::uint32_t kSecondBg = 0xFF0000FFu;  // blue
constexpr double kStep = 1.0 / 144;

// A screen with a full-size background of its own colour under its layout.
class DemoScreen : public FlxUIState {
public:
    explicit DemoScreen(std::uint32_t bg) : _bg(bg) {}
    void create() override {
        auto back = make<FlxSprite>();
        back->makeGraphic(kW, kH, _bg);
        add(back);
        FlxUIState::create();
    }
    Transition* transition() const { return dynamic_cast<Transition*>(subState.get()); }

private:
    std::uint32_t _bg;
};
class FirstScreen : public DemoScreen {
public:
    FirstScreen() : DemoScreen(kFirstBg) {}
};
class SecondScreen : public DemoScreen {
public:
    SecondScreen() : DemoScreen(kSecondBg) {}
};

struct Pixel {
    int r, g, b;
};

class TransitionDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        FlxG::boot();
        app = std::make_unique<platform::Application>();
        platform::WindowAttributes a;
        a.width = kW;
        a.height = kH;
        a.resizable = false;
        try {
            app->createWindow(a);
        } catch (const std::exception& e) {
            app.reset();
            GTEST_SKIP() << "no GL context on this machine: " << e.what();
        }
        int w = 0, h = 0;
        app->drawableSize(w, h);
        if (w != kW || h != kH) GTEST_SKIP() << "drawable is " << w << "x" << h;
        _savedTimers = FlxTimer::globalManager;
        _savedTweens = FlxTween::globalManager;
        _savedIn = FlxTransitionableState::defaultTransIn;
        _savedOut = FlxTransitionableState::defaultTransOut;
        FlxSplash::nextState = {};
    }
    void TearDown() override {
        if (game && app && app->stage()) app->stage()->removeChild(game.get());
        game = nullptr;
        app.reset();
        FlxTimer::globalManager = _savedTimers;
        FlxTween::globalManager = _savedTweens;
        FlxTransitionableState::defaultTransIn = _savedIn;
        FlxTransitionableState::defaultTransOut = _savedOut;
    }

    void startGame() {
        game = make<FlxGame>(kW, kH, FlxStateClass::of<FirstScreen>(), 1, 144, 144, true);
        FlxG::plugins->makeManagersGlobal();
        app->stage()->addChild(game);
    }
    // One update step and one draw, rendered; the column at x read back.
    void frame(bool read = true) {
        game->step();
        game->draw();
        if (!read) return;
        app->render();
        ASSERT_TRUE(app->readPixels(kColumn, 0, 1, kH, column));
        ASSERT_TRUE(app->readPixels(0, kRow, kW, 1, row));
    }
    Pixel at(int y) const {
        const std::size_t i = static_cast<std::size_t>(y) * 4;
        return {column[i], column[i + 1], column[i + 2]};
    }
    Pixel rowAt(int x) const {
        const std::size_t i = static_cast<std::size_t>(x) * 4;
        return {row[i], row[i + 1], row[i + 2]};
    }
    static TransitionFade* fadeOf(FlxState* s) {
        auto* d = dynamic_cast<DemoScreen*>(s);
        Transition* t = d ? d->transition() : nullptr;
        return t ? dynamic_cast<TransitionFade*>(t->effect()) : nullptr;
    }

    static constexpr int kColumn = 640;
    static constexpr int kRow = 360;
    std::unique_ptr<platform::Application> app;
    Ref<FlxGame> game;
    std::vector<std::uint8_t> column, row;

private:
    FlxTimerManager* _savedTimers = nullptr;
    FlxTweenManager* _savedTweens = nullptr;
    Ref<TransitionData> _savedIn, _savedOut;
};

// Rows of the window above `solidFrom` are `above`, rows from `solidTo` on
// are `below`, and the band between moves monotonically from one to the
// other; a row on either boundary may belong to either side.
void expectWipe(const std::vector<Pixel>& col, double solidFrom, double solidTo, bool solidBelow, Pixel clear,
                int frameNo) {
    SCOPED_TRACE(testing::Message() << "frame " << frameNo << " band " << solidFrom << ".." << solidTo);
    const Pixel black{0, 0, 0};
    auto same = [](Pixel a, Pixel b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    // The solid half, the fading half, and what lies beyond the sprite.
    double solidA, solidB, fadeA, fadeB;
    if (solidBelow) {
        solidA = solidTo;
        solidB = solidTo + 1008;
        fadeA = solidFrom;
        fadeB = solidTo;
    } else {
        solidA = solidFrom;
        solidB = solidTo;
        fadeA = solidTo;
        fadeB = solidTo + 1008;
    }
    int prevLevel = -1;
    for (int y = 0; y < kH; ++y) {
        const double c = y + 0.5;
        const Pixel p = col[static_cast<std::size_t>(y)];
        if (c > solidA + 1 && c < solidB - 1) {
            ASSERT_TRUE(same(p, black)) << "row " << y << " not covered: " << p.r << "," << p.g << "," << p.b;
        } else if (c < std::min(solidA, fadeA) - 1 || c > std::max(solidB, fadeB) + 1) {
            ASSERT_TRUE(same(p, clear)) << "row " << y << " not clear: " << p.r << "," << p.g << "," << p.b;
        } else if (c > fadeA + 1 && c < fadeB - 1) {
            // Over the background only the background channel shows.
            const int level = clear.r ? p.r : p.b;
            ASSERT_EQ(p.g, 0) << "row " << y;
            // Going down: towards the background when the fade is below the
            // solid half, towards black when it is above.
            if (prevLevel >= 0) {
                if (solidBelow) ASSERT_LE(level, prevLevel + 1) << "row " << y;
                else ASSERT_GE(level + 1, prevLevel) << "row " << y;
            }
            prevLevel = level;
        }
    }
}

TEST_F(TransitionDemoTest, TitleDefaultsWipeOutSwitchAndUncover) {
    // The title screen's two records, at the 1280 x 720 game size.
    FlxPoint up(0, -1), down(0, 1);
    FlxRect region(-200, -200, 1792, 1008);
    TileData tiles;
    tiles.width = 32;
    tiles.height = 32;
    FlxTransitionableState::defaultTransIn = make<TransitionData>("fade", 0xFF000000u, 1.0, &up, tiles, &region);
    FlxTransitionableState::defaultTransOut = make<TransitionData>("fade", 0xFF000000u, 0.7, &down, tiles, &region);

    startGame();
    FlxState* first = FlxG::state();
    ASSERT_NE(dynamic_cast<FirstScreen*>(first), nullptr);
    // Let the first screen's own in-transition play out.
    for (int i = 0; i < 160; ++i) frame(false);
    ASSERT_EQ(fadeOf(first), nullptr);
    frame();
    for (int y = 0; y < kH; y += 7) ASSERT_EQ(at(y).r, 255) << y;

    Ref<SecondScreen> second = make<SecondScreen>();
    FlxG::switchState(second);
    ASSERT_EQ(FlxG::state(), first);

    // The out-wipe: a black sprite 1792 x 2016 at x -200, upper half solid,
    // y from -2016 to 0 over 0.7 s (101 steps of 1/144 s).
    std::vector<Pixel> col(kH);
    int tweenEnd = 0;
    for (int k = 1; k <= 101; ++k) {
        frame();
        TransitionFade* out = fadeOf(first);
        ASSERT_NE(out, nullptr) << k;
        FlxSprite* back = out->back.get();
        ASSERT_EQ(back->x, -200);
        ASSERT_EQ(back->width, 1792);
        ASSERT_EQ(back->height, 2016);
        const double expected = std::min(0.0, -2016 + 2016 * (k * kStep) / 0.7);
        ASSERT_NEAR(back->y, expected, 1e-6) << k;
        if (back->y == 0) tweenEnd = k;
        for (int y = 0; y < kH; ++y) col[static_cast<std::size_t>(y)] = at(y);
        expectWipe(col, expected, expected + 1008, false, {255, 0, 0}, k);
        // The sprite spans the window's whole width.
        const Pixel left = rowAt(2), right = rowAt(kW - 3);
        const Pixel mid = rowAt(kColumn);
        ASSERT_TRUE(left.r == mid.r && right.r == mid.r && left.b == mid.b) << k;
    }
    ASSERT_EQ(tweenEnd, 101);

    // The finish timer fires in the next step; the switch happens in the one
    // after it.
    frame();
    EXPECT_EQ(FlxG::state(), first);
    EXPECT_EQ(at(700).r, 0);
    frame();
    ASSERT_EQ(FlxG::state(), second.get());

    // The second screen uncovers: lower half solid, y from -1008 to 720
    // over 1 s, starting in the step of the switch.
    for (int k = 1;; ++k) {
        TransitionFade* in = fadeOf(second.get());
        if (!in) {
            ASSERT_GE(k, 144);
            break;
        }
        FlxSprite* back = in->back.get();
        const double expected = std::min(720.0, -1008 + 1728 * (k * kStep));
        ASSERT_NEAR(back->y, expected, 1e-6) << k;
        for (int y = 0; y < kH; ++y) col[static_cast<std::size_t>(y)] = at(y);
        expectWipe(col, expected, expected + 1008, true, {0, 0, 255}, k);
        ASSERT_LT(k, 150);
        frame();
    }
    frame();
    for (int y = 0; y < kH; y += 7) ASSERT_EQ(at(y).b, 255) << y;
}

// The same two screens with "tiles" records: the out-transition grows the
// grid row by row (row r starts at r/80 s: its delay r/40 s counted at twice
// the frame time, and shows the full tile 15 frames of twice 40 fps later),
// the switch waits for the last full tile, and the in-transition uncovers
// row by row. The grid draws as one batch.
TEST_F(TransitionDemoTest, TileDefaultsGrowSwitchAndUncoverRowByRow) {
    platform::AssetManifest m;
    platform::AssetRecord r;
    r.id = FlxTransitionSprite::kDefaultTile;
    r.path = std::string("assets/") + FlxTransitionSprite::kDefaultTile;
    r.type = platform::AssetType::IMAGE;
    r.resolvedPath = std::string(TORV_DATA_ROOT) + "/" + r.path;
    m.assets.push_back(r);
    platform::Assets::registerLibrary("default", make<platform::AssetLibrary>(m));

    FlxPoint down(0, 1);
    FlxRect region(0, 0, kW, kH);
    FlxTransitionableState::defaultTransIn = make<TransitionData>("tiles", 0xFF000000u, 1.0, &down, std::nullopt, &region);
    FlxTransitionableState::defaultTransOut = make<TransitionData>("tiles", 0xFF000000u, 1.0, &down, std::nullopt, &region);
    startGame();
    FlxState* first = FlxG::state();
    auto tilesOf = [](FlxState* s) -> TransitionTiles* {
        auto* d = dynamic_cast<DemoScreen*>(s);
        Transition* t = d ? d->transition() : nullptr;
        return t ? dynamic_cast<TransitionTiles*>(t->effect()) : nullptr;
    };
    for (int i = 0; i < 300 && (i < 2 || tilesOf(first)); ++i) frame(false);
    ASSERT_EQ(tilesOf(first), nullptr);
    frame();
    // The screen's own draw calls, without a transition.
    const int screenCalls = FlxDrawBaseItem::drawCalls;
    ASSERT_GT(screenCalls, 0);

    // Tile centre column (x 656) and corner column (x 640) of grid column 20.
    std::vector<std::uint8_t> centre, corner;
    auto readColumns = [&] {
        ASSERT_TRUE(app->readPixels(656, 0, 1, kH, centre));
        ASSERT_TRUE(app->readPixels(640, 0, 1, kH, corner));
    };
    auto red = [](const std::vector<std::uint8_t>& c, int y) { return c[static_cast<std::size_t>(y) * 4]; };
    auto blue = [](const std::vector<std::uint8_t>& c, int y) { return c[static_cast<std::size_t>(y) * 4 + 2]; };

    Ref<SecondScreen> second = make<SecondScreen>();
    FlxG::switchState(second);
    const double tol = kStep + 1e-9;
    int k = 0;
    bool sawOneBatch = false;
    while (FlxG::state() == first) {
        ++k;
        ASSERT_LT(k, 300);
        frame();
        if (FlxG::state() != first) break;
        readColumns();
        TransitionTiles* out = tilesOf(first);
        ASSERT_NE(out, nullptr);
        // Every tile of the grid in one batch of the strip's graphic.
        FlxGraphic* strip = out->tiles()->member(0)->graphic.get();
        int stripBatches = 0;
        for (FlxDrawBaseItem* i = FlxG::camera->_headOfDrawStack; i; i = i->next)
            if (i->graphics.get() == strip) ++stripBatches;
        ASSERT_LE(stripBatches, 1) << "frame " << k;
        if (stripBatches == 1) {
            sawOneBatch = true;
            // The sub-state adds its (clear) backdrop and the whole grid one
            // more draw call to the screen's.
            ASSERT_EQ(FlxDrawBaseItem::drawCalls, screenCalls + 2) << "frame " << k;
        }
        const double t = k * kStep;
        for (int row = 0; row < 22; ++row) {
            const int yc = row * 32 + 16;
            const int y0 = row * 32;
            const double start = row / 80.0;
            if (t < start - tol) {
                ASSERT_EQ(red(centre, yc), 255) << "frame " << k << " row " << row;
            }
            if (t > start + 1 / 80.0 + tol) {
                ASSERT_EQ(red(centre, yc), 0) << "frame " << k << " row " << row;
            }
            if (t < start + 15 / 80.0 - tol) {
                ASSERT_EQ(red(corner, y0), 255) << "corner, frame " << k << " row " << row;
            }
            if (t > start + 15 / 80.0 + tol) {
                ASSERT_EQ(red(corner, y0), 0) << "corner, frame " << k << " row " << row;
            }
        }
        // Every tile full before the switch: the last row's corner at 37/80 s.
    }
    EXPECT_GE(k * kStep, 22 / 80.0 + 15 / 80.0 - tol);
    EXPECT_TRUE(sawOneBatch) << "the grid is one batch";
    ASSERT_EQ(FlxG::state(), second.get());

    // The in-transition: row r's corner clears at r/80 s, its centre at
    // 15/80 s after that.
    for (k = 1; k < 300 && tilesOf(second.get()); ++k) {
        frame();
        if (!tilesOf(second.get())) break;
        readColumns();
        const double t = k * kStep;
        for (int row = 0; row < 22; ++row) {
            const int yc = row * 32 + 16;
            const int y0 = row * 32;
            const double start = row / 80.0;
            if (t < start - tol) {
                ASSERT_EQ(blue(corner, y0), 0) << "frame " << k << " row " << row;
            }
            if (t > start + tol) {
                ASSERT_EQ(blue(corner, y0), 255) << "frame " << k << " row " << row;
            }
            if (t < start + 15 / 80.0 - tol) {
                ASSERT_EQ(blue(centre, yc), 0) << "centre, frame " << k << " row " << row;
            }
            if (t > start + 15 / 80.0 + tol) {
                ASSERT_EQ(blue(centre, yc), 255) << "centre, frame " << k << " row " << row;
            }
        }
    }
    ASSERT_EQ(tilesOf(second.get()), nullptr);
    platform::Assets::registerLibrary("default", nullptr);
}

}  // namespace
