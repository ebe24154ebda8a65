// The transition record, the effect base, the fade effect and the
// transition sub-state, driven by hand: a tween manager and a timer
// manager stand in for the plugins and are stepped by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/addons/transition/Transition.h"
#include "engine/addons/transition/TransitionData.h"
#include "engine/addons/transition/TransitionEffect.h"
#include "engine/addons/transition/TransitionFade.h"
#include "engine/addons/transition/TransitionTiles.h"
#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/tweens/FlxTween.h"
#include "engine/tweens/FlxTweenManager.h"
#include "engine/util/FlxTimer.h"
#include "engine/util/FlxTimerManager.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"
#include "tests/support/AllocCounter.h"

namespace {

using namespace flx;

// Packed as ARGB with alpha in the top byte, which is why the pixel tests below shift right by 24
// to read opacity.
constexpr std::uint32_t kBlack = 0xFF000000u;

// Gives each test a 1280 x 720 game and its own tween and timer managers, installed as the
// globals. Nothing advances by itself: time passes only when a test calls step() or updates an
// object directly.
class TransitionTest : public gfxtest::GraphicsTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so everything made here lives
        // inside its lifetime.
        GraphicsTest::SetUp();
        _savedW = FlxG::width;
        _savedH = FlxG::height;
        // The size must be in place before a record is built, because a record without a region
        // takes its width and height from here.
        FlxG::width = 1280;
        FlxG::height = 720;
        tweens = make<FlxTweenManager>();
        timers = make<FlxTimerManager>();
        // The globals are raw pointers, so the previous ones are kept and put back. Otherwise they
        // would point at managers that die with this fixture.
        _savedTweens = FlxTween::globalManager;
        _savedTimers = FlxTimer::globalManager;
        FlxTween::globalManager = tweens.get();
        FlxTimer::globalManager = timers.get();
    }
    void TearDown() override {
        // Both managers are emptied while they are still the global ones, and only then are the
        // old pointers restored.
        tweens->clear();
        timers->clear();
        FlxTween::globalManager = _savedTweens;
        FlxTimer::globalManager = _savedTimers;
        FlxG::width = _savedW;
        FlxG::height = _savedH;
        GraphicsTest::TearDown();
    }
    // One frame of the plugins: timers first, then tweens.
    void step(double elapsed, int frames = 1) {
        // The order decides when a finish is seen. A timer started by a tween that ends in this
        // frame has missed the timer update, so it fires in the next frame at the earliest.
        for (int i = 0; i < frames; ++i) {
            timers->update(elapsed);
            tweens->update(elapsed);
        }
    }
    // Builds a black fade record. The direction is a local whose address is passed on, which works
    // because the record makes its own copy. A null region means the whole game area.
    static Ref<TransitionData> record(double dx, double dy, double duration = 1.0,
                                      const FlxRect* region = nullptr) {
        FlxPoint dir(dx, dy);
        return make<TransitionData>("fade", kBlack, duration, &dir, std::nullopt, region);
    }

    Ref<FlxTweenManager> tweens;
    Ref<FlxTimerManager> timers;

private:
    FlxTweenManager* _savedTweens = nullptr;
    FlxTimerManager* _savedTimers = nullptr;
    int _savedW = 0, _savedH = 0;
};

TEST_F(TransitionTest, RecordDefaultsAndOwnedParts) {
    struct Case {
        const char* name;
        Ref<TransitionData> data;
        std::string type;
    };
    // The records are built inside the test body, after SetUp has fixed the game size, so the
    // default region can be compared with 1280 x 720.
    const Case cases[] = {
        {"no arguments", make<TransitionData>(), "fade"},
        {"null type", make<TransitionData>(std::nullopt), "fade"},
        {"none", make<TransitionData>("none"), "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.data->type, c.type);
        EXPECT_EQ(c.data->color, 0xFFFFFFFFu);
        EXPECT_EQ(c.data->duration, 1.0);
        ASSERT_TRUE(c.data->direction);
        EXPECT_EQ(c.data->direction->x, 0);
        EXPECT_EQ(c.data->direction->y, 0);
        // Tile data stays unset by default, unlike direction, tweenOptions and region, which are
        // filled in even when no argument is given.
        EXPECT_FALSE(c.data->tileData);
        ASSERT_TRUE(c.data->tweenOptions);
        EXPECT_FALSE(c.data->tweenOptions->onComplete);
        EXPECT_FALSE(c.data->tweenOptions->ease);
        ASSERT_TRUE(c.data->region);
        EXPECT_EQ(c.data->region->x, 0);
        EXPECT_EQ(c.data->region->y, 0);
        EXPECT_EQ(c.data->region->width, 1280);
        EXPECT_EQ(c.data->region->height, 720);
    }
    // Never shared: neither with the caller nor between records.
    FlxPoint dir(0, -1);
    FlxRect region(-200, -200, 1792, 1008);
    // The same point and rectangle go into both records, so equal addresses would show that a part
    // is shared with the caller or between the records. An empty TileData still counts as given,
    // hence the check that tileData is set.
    auto a = make<TransitionData>("fade", kBlack, 0.7, &dir, TileData{}, &region);
    auto b = make<TransitionData>("fade", kBlack, 0.7, &dir, TileData{}, &region);
    EXPECT_NE(a->direction.get(), &dir);
    EXPECT_NE(a->direction.get(), b->direction.get());
    EXPECT_NE(a->region.get(), b->region.get());
    EXPECT_EQ(a->direction->y, -1);
    EXPECT_EQ(a->region->height, 1008);
    EXPECT_TRUE(a->tileData);
    EXPECT_EQ(a->duration, 0.7);
}

TEST_F(TransitionTest, RecordDestroyDropsEverythingAndIsSafeTwice) {
    auto data = record(0, 1);
    // Both callbacks are filled in first, so that destroy() has options with content to drop.
    data->tweenOptions->ease = [](double t) { return t; };
    data->tweenOptions->onComplete = [](FlxTween*) {};
    data->destroy();
    data->destroy();
    EXPECT_FALSE(data->direction);
    EXPECT_FALSE(data->region);
    EXPECT_FALSE(data->tweenOptions);
    EXPECT_FALSE(data->tileData);
    // The type is a plain string held by value and is still readable after destroy(), while the
    // owned parts become null.
    EXPECT_EQ(data->type, "fade");
}

TEST_F(TransitionTest, EffectEndStatusAndOneShotFinish) {
    // Only IN ends in FULL. Each other status listed, FULL included, ends in EMPTY.
    const std::pair<TransitionStatus, TransitionStatus> cases[] = {
        {TransitionStatus::IN, TransitionStatus::FULL},
        {TransitionStatus::OUT, TransitionStatus::EMPTY},
        {TransitionStatus::EMPTY, TransitionStatus::EMPTY},
        {TransitionStatus::FULL, TransitionStatus::EMPTY},
    };
    for (auto [status, end] : cases) {
        auto effect = make<TransitionEffect>(record(0, 0));
        effect->start(status);
        EXPECT_TRUE(effect->started());
        EXPECT_EQ(effect->endStatus(), end) << static_cast<int>(status);
        effect->destroy();
    }

    auto effect = make<TransitionEffect>(record(0, 0));
    int calls = 0;
    effect->finishCallback = [&] { ++calls; };
    // Called directly with no tween. The first call spends the callback and clears it, so the
    // second has nothing to run and the count stays at 1.
    effect->onFinish(nullptr);
    effect->onFinish(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(effect->finished);
    EXPECT_FALSE(effect->finishCallback);

    // The timed path: the timer of 0 s fires at the timer manager's next
    // update, not inside the call.
    effect->finishCallback = [&] { ++calls; };
    effect->delayThenFinish();
    EXPECT_EQ(calls, 1);
    step(1.0 / 144);
    EXPECT_EQ(calls, 2);
    // Three more frames show that the timer ran once and does not repeat.
    step(1.0 / 144, 3);
    EXPECT_EQ(calls, 2);
    effect->destroy();
    effect->destroy();  // a second destroy is harmless
}

// The wipe table: which property moves, its start and end values and the
// size of the covering sprite, per direction and status.
TEST_F(TransitionTest, WipesStartAndEndWhereTheTableSays) {
    const double w = 1280, h = 720;
    struct Case {
        double dx, dy;
        TransitionStatus status;
        double backW, backH;
        const char* prop;
        double start, end;
        const char* prop2;
        double start2, end2;
    };
    // The sprite is twice the region along a straight wipe and three times in both directions for
    // a diagonal. For (0, 1) IN it is 1440 high and moves from y = -1440, just above the screen,
    // to 0, where its solid upper 720 rows cover the screen. For (0, -1) the solid half is the
    // lower one, so covering the screen means y = -720.
    const Case cases[] = {
        {0, 0, TransitionStatus::OUT, w, h, "alpha", 1, 0, "", 0, 0},
        {0, 0, TransitionStatus::IN, w, h, "alpha", 0, 1, "", 0, 0},
        {0, 1, TransitionStatus::IN, w, 2 * h, "y", -2 * h, 0, "", 0, 0},
        {0, 1, TransitionStatus::OUT, w, 2 * h, "y", 0, -2 * h, "", 0, 0},
        {0, -1, TransitionStatus::OUT, w, 2 * h, "y", -h, h, "", 0, 0},
        {0, -1, TransitionStatus::IN, w, 2 * h, "y", h, -h, "", 0, 0},
        {1, 0, TransitionStatus::IN, 2 * w, h, "x", -2 * w, 0, "", 0, 0},
        {-1, 0, TransitionStatus::IN, 2 * w, h, "x", w, -w, "", 0, 0},
        {-1, 0, TransitionStatus::OUT, 2 * w, h, "x", -w, w, "", 0, 0},
        {1, 1, TransitionStatus::IN, 3 * w, 3 * h, "x", -3 * w, 0, "y", -3 * h, 0},
        {1, 1, TransitionStatus::OUT, 3 * w, 3 * h, "x", 0, -3 * w, "y", 0, -3 * h},
        {-1, -1, TransitionStatus::IN, 3 * w, 3 * h, "x", w, -2 * w, "y", h, -2 * h},
        {-1, 1, TransitionStatus::OUT, 3 * w, 3 * h, "x", -2 * w, w, "y", 0, -3 * h},
    };
    // Reads a property by the name used in the table. A name other than alpha or x is read as y.
    auto read = [](FlxSprite* s, const std::string& p) {
        if (p == "alpha") return s->alpha;
        if (p == "x") return s->x;
        return s->y;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.dx << "," << c.dy << ") status " << static_cast<int>(c.status));
        auto fade = make<TransitionFade>(record(c.dx, c.dy));
        FlxSprite* back = fade->back.get();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->width, c.backW);
        EXPECT_EQ(back->height, c.backH);
        fade->start(c.status);
        EXPECT_EQ(fade->tweenStr, c.prop);
        EXPECT_EQ(fade->tweenStr2, c.prop2);
        EXPECT_DOUBLE_EQ(fade->tweenValStart, c.start);
        EXPECT_DOUBLE_EQ(fade->tweenValEnd, c.end);
        EXPECT_DOUBLE_EQ(read(back, c.prop), c.start);
        // An empty second name marks a wipe on one property. The flips are checked only for
        // diagonals, where a negative direction mirrors the image on that axis.
        if (*c.prop2) {
            EXPECT_DOUBLE_EQ(fade->tweenValStart2, c.start2);
            EXPECT_DOUBLE_EQ(fade->tweenValEnd2, c.end2);
            EXPECT_DOUBLE_EQ(read(back, c.prop2), c.start2);
            EXPECT_EQ(back->flipX, c.dx < 0);
            EXPECT_EQ(back->flipY, c.dy < 0);
        }
        // Four quarters add up to exactly 1.0 in binary floating point, the duration of the
        // record, so the tween has ended here and the end values can be compared closely.
        step(0.25, 4);
        EXPECT_DOUBLE_EQ(read(back, c.prop), c.end);
        if (*c.prop2) {
            EXPECT_DOUBLE_EQ(read(back, c.prop2), c.end2);
        }
        fade->destroy();
    }
}

// The region is offset by -200 on both axes. Its size feeds the start value, but its y does not:
// the wipe starts at -2 * 1008 = -2016 rather than -2216 and ends at 0 rather than -200. The x
// axis is not tweened and keeps -200.
TEST_F(TransitionTest, WipeStartsIgnoreTheRegionPositionOnTheTweenedAxis) {
    FlxRect region(-200, -200, 1792, 1008);
    auto fade = make<TransitionFade>(record(0, 1, 0.7, &region));
    FlxSprite* back = fade->back.get();
    EXPECT_EQ(back->width, 1792);
    EXPECT_EQ(back->height, 2016);
    EXPECT_EQ(back->y, -200);
    fade->start(TransitionStatus::IN);
    EXPECT_EQ(back->x, -200);
    EXPECT_EQ(back->y, -2016);
    EXPECT_EQ(fade->tweenValEnd, 0);
    fade->destroy();
}

TEST_F(TransitionTest, VerticalWipeIsSolidOnOneHalfAndPaintsOnlyItsOwnGraphic) {
    // A sprite elsewhere uses the cached solid graphic of the size and
    // colour the wipe starts from; the wipe must not paint into it.
    auto other = make<FlxSprite>();
    other->makeGraphic(1, 1440, kBlack);
    // A raw pointer, usable as long as `other` is alive. It is therefore destroyed only after the
    // last pixel check.
    FlxGraphic* shared = other->graphic.get();

    struct Case {
        double dy;
        int solidRow, fadedRow;
    };
    // Downwards the solid half is rows 0 to 719 and the clear end is row 1439. Upwards this is
    // reversed, with the clear end at row 0.
    const Case cases[] = {{1, 10, 1439}, {-1, 1430, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        auto fade = make<TransitionFade>(record(0, c.dy));
        FlxGraphic* own = fade->back->graphic.get();
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, shared);
        const platform::BitmapData& px = *own->bitmap;
        // The bitmap is one pixel wide although the sprite is 1280 wide: the picture does not vary
        // along x, so one column is stretched.
        EXPECT_EQ(px.width(), 1);
        EXPECT_EQ(px.height(), 1440);
        EXPECT_EQ(px.getPixel32(0, c.solidRow), kBlack);
        EXPECT_LT(px.getPixel32(0, c.fadedRow) >> 24, 8u);
        // The fading half runs from solid next to the solid half to clear.
        const int mid = 720 + (c.dy > 0 ? 360 : -360);
        // The row is the middle of the fading half, 720 + 360 = 1080 downwards or 720 - 360 = 360
        // upwards. Alpha should be near half of 255 there, and the wide bounds leave room for
        // rounding in the gradient.
        EXPECT_GT(px.getPixel32(0, mid) >> 24, 64u);
        EXPECT_LT(px.getPixel32(0, mid) >> 24, 192u);
        fade->destroy();
    }
    // The rows are taken from both halves, so a gradient painted into the shared graphic in either
    // direction would change at least one of them.
    for (int y : {0, 720, 1100, 1439}) EXPECT_EQ(shared->bitmap->getPixel32(0, y), kBlack) << y;
    other->destroy();
}

// The two directions differ only in x and use the same graphic, since mirroring is done by the
// sprite's flip flags and not in the pixels.
TEST_F(TransitionTest, DiagonalImageIsCachedPerColourAndGameSizeAndPersists) {
    auto a = make<TransitionFade>(record(1, 1));
    auto b = make<TransitionFade>(record(-1, 1));
    FlxGraphic* g = a->back->graphic.get();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(b->back->graphic.get(), g);
    EXPECT_TRUE(g->persist);
    EXPECT_EQ(FlxG::bitmap->get(TransitionFade::diagonalKey(kBlack)), g);
    // Solid over the left and top bands, clear at the far corner.
    EXPECT_EQ(g->bitmap->getPixel32(10, 1500) >> 24, 255u);
    EXPECT_EQ(g->bitmap->getPixel32(2000, 10) >> 24, 255u);
    EXPECT_LT(g->bitmap->getPixel32(3839, 2159) >> 24, 4u);
    EXPECT_GT(g->bitmap->getPixel32(1300, 740) >> 24, g->bitmap->getPixel32(3000, 1800) >> 24);
    a->destroy();
    b->destroy();
    // Both users are gone by now, so only the persist flag keeps the graphic in the cache through
    // the clearing.
    FlxG::bitmap->clearCache();
    EXPECT_EQ(FlxG::bitmap->get(TransitionFade::diagonalKey(kBlack)), g);

    FlxPoint dir(1, 1);
    auto white = make<TransitionFade>(make<TransitionData>("fade", 0xFFFFFFFFu, 1.0, &dir));
    // The colour is part of the key, so a white wipe of the same size gets a graphic of its own.
    EXPECT_NE(white->back->graphic.get(), g);
    white->destroy();
}

TEST_F(TransitionTest, DestroyCancelsTheRunningFade) {
    auto fade = make<TransitionFade>(record(0, 1));
    int finishes = 0;
    fade->finishCallback = [&] { ++finishes; };
    // The test holds its own references to the sprite and, below, to the tween, so both can still
    // be read after the fade has been destroyed.
    Ref<FlxSprite> back = fade->back;
    fade->start(TransitionStatus::IN);
    step(0.25);
    Ref<VarTween> tween(fade->tween());
    ASSERT_TRUE(tween);
    const double y = back->y;
    fade->destroy();
    EXPECT_FALSE(tween->active);
    EXPECT_EQ(tweens->tweens().size(), 0u);
    // Two seconds are twice the duration. A tween left running would have moved the sprite to its
    // end and called the finish callback within that time.
    step(0.25, 8);
    EXPECT_EQ(back->y, y);
    EXPECT_EQ(finishes, 0);
    EXPECT_FALSE(fade->finished);
}

TEST_F(TransitionTest, FadeFinishesOnceThroughTheTimer) {
    auto fade = make<TransitionFade>(record(0, 0, 0.5));
    int finishes = 0;
    fade->finishCallback = [&] { ++finishes; };
    fade->start(TransitionStatus::OUT);
    step(0.25, 2);  // the tween ends; the timer waits for the next frame
    EXPECT_EQ(fade->back->alpha, 0);
    EXPECT_EQ(finishes, 0);
    // Timers are updated first in a step, so the timer started at the end of the previous one
    // fires here.
    step(0.25);
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(fade->finished);
    step(0.25, 4);
    EXPECT_EQ(finishes, 1);
    fade->destroy();
}

TEST_F(TransitionTest, SharedRecordCarriesTheLatestFinish) {
    auto data = record(0, 0, 0.5);
    auto first = make<TransitionFade>(data);
    auto second = make<TransitionFade>(data);
    first->start(TransitionStatus::OUT);
    second->start(TransitionStatus::OUT);
    // Each start wrote its own finish into the record before its tween
    // copied it, so both finish.
    step(0.25, 3);
    // Two steps use up the 0.5 s of both tweens and the third fires both finish timers.
    EXPECT_TRUE(first->finished);
    EXPECT_TRUE(second->finished);
    first->destroy();
    second->destroy();
}

TEST_F(TransitionTest, SubStateForwardsTheCallbackAndCutsItOnDestroy) {
    auto trans = make<Transition>(record(0, 0));
    TransitionEffect* effect = trans->effect();
    ASSERT_NE(effect, nullptr);
    // Fixed on the screen: the group passes its scroll factor to `back`.
    EXPECT_EQ(static_cast<TransitionFade*>(effect)->back->scrollFactor->x, 0);
    EXPECT_EQ(static_cast<TransitionFade*>(effect)->back->scrollFactor->y, 0);
    // The sub-state is itself a group, and the effect is its single member.
    EXPECT_EQ(trans->length, 1);
    int calls = 0;
    trans->set_finishCallback([&] { ++calls; });
    ASSERT_TRUE(effect->finishCallback);
    // Calling the function by hand bypasses onFinish(), so it is not spent and has to be cleared
    // explicitly below.
    trans->get_finishCallback()();
    EXPECT_EQ(calls, 1);
    trans->set_finishCallback(nullptr);
    EXPECT_FALSE(effect->finishCallback);

    // The effect is updated twice per update: a moving member moves twice.
    auto* fade = static_cast<TransitionFade*>(effect);
    fade->back->velocity->x = 100;
    const double x0 = fade->back->x;
    trans->update(0.1);
    EXPECT_NEAR(fade->back->x - x0, 20, 1e-9);

    // Keeps the effect alive past the sub-state's destroy(), so its cleared callback can be
    // inspected.
    Ref<TransitionEffect> keep(effect);
    trans->set_finishCallback([&] { ++calls; });
    trans->start(TransitionStatus::OUT);
    trans->destroy();
    EXPECT_EQ(trans->effect(), nullptr);
    EXPECT_FALSE(keep->finishCallback);
    EXPECT_FALSE(trans->get_finishCallback());
    // Two seconds exceed the fade's duration of 1 s. The count of 1 comes from the direct call
    // above, so the destroyed transition added none.
    step(0.5, 4);
    EXPECT_EQ(calls, 1);

    // No effect for other types.
    auto none = make<Transition>(make<TransitionData>("none"));
    EXPECT_EQ(none->effect(), nullptr);
    // With no effect there is nowhere to keep the callback, and the setter returns an empty one.
    EXPECT_FALSE(none->set_finishCallback([] {}));
    none->destroy();
}

// The built-in tile strip as a test asset: 17 frames of 32 x 32, frame k
// with k rows of white pixels (0 empty, 16 full).
class TileTransitionTest : public TransitionTest {
protected:
    void SetUp() override {
        // The base goes first, since the file below is written into the fixture's folder.
        TransitionTest::SetUp();
        // The built-in strip is read from the default library.
        // In the fixture's own folder: tests run side by side in other processes.
        const std::string file = (dir() / "tiles-diamond.png").string();
        const std::vector<std::uint32_t> px = strip(17);
        std::vector<std::uint8_t> rgba;
        // Turns each packed ARGB pixel into the byte order R, G, B, A that the PNG writer is
        // given. For example 0xFF336699 becomes 33, 66, 99, FF.
        for (std::uint32_t p : px)
            for (int shift : {16, 8, 0, 24}) rgba.push_back(static_cast<std::uint8_t>(p >> shift));
        ASSERT_TRUE(platform::FrameCapture::writePng(file, 32 * 17, 32, rgba.data()));
        platform::AssetManifest m;
        platform::AssetRecord r;
        // The record answers to the built-in tile's name while resolvedPath points to the file
        // just written, so the code under test loads the strip by its usual name.
        r.id = r.path = FlxTransitionSprite::kDefaultTile;
        r.type = platform::AssetType::IMAGE;
        r.resolvedPath = file;
        m.assets.push_back(r);
        platform::Assets::registerLibrary("default", make<platform::AssetLibrary>(m));
    }
    void TearDown() override {
        // The library table is global, so this test's entry is replaced before the base cleans up
        // and does not carry over to the next test.
        platform::Assets::registerLibrary("default", nullptr);
        TransitionTest::TearDown();
    }
    // Frame f has its top 2 * f rows white, limited to 32: frame 5 has 10 rows and frame 16 all
    // 32. The frames lie side by side, so a row of the bitmap is 32 * frames pixels long. With 17
    // frames, pixel (5, 3) of frame 2 is at 3 * 544 + 64 + 5 = 1701.
    static std::vector<std::uint32_t> strip(int frames) {
        std::vector<std::uint32_t> px(static_cast<std::size_t>(32 * frames * 32), 0);
        for (int f = 0; f < frames; ++f)
            for (int y = 0; y < std::min(32, f * 2); ++y)
                for (int x = 0; x < 32; ++x) px[static_cast<std::size_t>(y * 32 * frames + f * 32 + x)] = 0xFFFFFFFFu;
        return px;
    }
    static Ref<TransitionData> tiles(double dx, double dy, double duration = 1.0, const FlxRect* region = nullptr,
                                     std::optional<TileData> tile = std::nullopt) {
        FlxPoint dir(dx, dy);
        return make<TransitionData>("tiles", 0xFF336699u, duration, &dir, std::move(tile), region);
    }
    // Tiles are stored row by row, so the index is row * columns + column.
    static FlxTransitionSprite* tile(TransitionTiles& t, int i) { return t.tiles()->member(i); }
};

TEST_F(TileTransitionTest, GridCoversTheRegionWithDelaysAlongTheDirection) {
    auto down = make<TransitionTiles>(tiles(0, 1));
    // 1280 / 32 gives 40 columns. 720 / 32 is 22.5 and is rounded up to 23 rows, so the last row
    // hangs over the bottom edge.
    ASSERT_EQ(down->tiles()->get_length(), 40 * 23);
    for (int r : {0, 1, 11, 22}) {
        for (int c : {0, 39}) {
            FlxTransitionSprite* t = tile(*down, r * 40 + c);
            // The delay is a fraction of the 1 s duration and is divided by 40 here too, although
            // there are only 23 rows. The last row therefore waits 22 / 40 = 0.55 s.
            EXPECT_NEAR(t->delay(), r / 40.0, 1e-12) << r << "," << c;
            EXPECT_EQ(t->x, c * 32);
            EXPECT_EQ(t->y, r * 32);
        }
    }
    EXPECT_EQ(tile(*down, 0)->color.value & 0xFFFFFFu, 0x336699u);

    struct Case {
        double dx, dy;
        int r, c;
        double delay;
    };
    // The delay is (column * dx + row * dy) / 40. A direction of length 2 doubles it, a diagonal
    // adds both parts, (3 + 2) / 40, and a zero direction starts all tiles together.
    for (const Case k : {Case{1, 0, 5, 7, 7 / 40.0}, Case{2, 0, 5, 7, 14 / 40.0}, Case{1, 1, 2, 3, 5 / 40.0},
                         Case{0, 0, 9, 9, 0}}) {
        auto e = make<TransitionTiles>(tiles(k.dx, k.dy));
        EXPECT_NEAR(tile(*e, k.r * 40 + k.c)->delay(), k.delay, 1e-12) << k.dx << "," << k.dy;
    }

    // 100 / 32 is rounded up to 4 columns. Going left, the first tile is flush with the right edge
    // at 100 - 32 = 68, each next one is 32 further left, and the last overhangs at -28. The
    // delays follow the index, 1 / 4 s apart.
    FlxRect narrow(0, 0, 100, 32);
    auto left = make<TransitionTiles>(tiles(-1, 0, 1, &narrow));
    ASSERT_EQ(left->tiles()->get_length(), 4);
    const double xs[] = {68, 36, 4, -28};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(tile(*left, c)->x, xs[c]);
        EXPECT_NEAR(tile(*left, c)->delay(), c * 0.25, 1e-12);
    }
}

TEST_F(TileTransitionTest, TileDataDefaultsAndShortStrips) {
    Ref<TransitionData> bare = tiles(0, 1);
    ASSERT_FALSE(bare->tileData);
    auto e = make<TransitionTiles>(bare);
    ASSERT_TRUE(bare->tileData) << "the shared record keeps the tile data it gained";
    EXPECT_EQ(bare->tileData->width, 32);
    // The built-in strip is used without being written back: the asset in the record stays NONE.
    EXPECT_EQ(bare->tileData->asset.kind(), FlxGraphicAsset::Kind::NONE);

    FlxTransitionSprite* t = tile(*e, 0);
    ASSERT_NE(t->animation->getByName("in"), nullptr);
    EXPECT_EQ(t->animation->getByName("in")->frameRate, 40) << "no frame rate: 40 fps";
    // Frames 0 and 16 are left out, because the empty and full states have animations of their
    // own.
    EXPECT_EQ(*t->animation->getByName("out")->frames, (std::vector<int>{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4,
                                                                          3, 2, 1}));
    // The whole grid shares one graphic and (after the first tile, which
    // measures the strip) one set of frame lists.
    EXPECT_EQ(tile(*e, 0)->graphic.get(), tile(*e, 919)->graphic.get());
    // This compares the list pointers and not their contents, so it proves that the tiles share
    // one list.
    EXPECT_EQ(tile(*e, 1)->animation->getByName("in")->frames, tile(*e, 919)->animation->getByName("in")->frames);
    // These two flags let the strip outlive its last tile, which the second grid at the end of
    // this test relies on.
    EXPECT_TRUE(t->graphic->persist);
    EXPECT_FALSE(t->graphic->get_destroyOnNoUse());

    TileData two;
    // In a strip of two, frame 0 is empty and frame 1 is full, whatever its pixels show. No frames
    // remain for the moving animations, so neither "in" nor "out" is created.
    two.asset = FlxGraphicAsset(addImage("two.png", 64, 32, strip(2)));
    two.frameRate = 12;
    FlxRect one(0, 0, 32, 32);
    auto shortStrip = make<TransitionTiles>(tiles(0, 1, 1, &one, two));
    FlxTransitionSprite* s = tile(*shortStrip, 0);
    EXPECT_EQ(s->animation->getByName("in"), nullptr) << "no frames between empty and full";
    EXPECT_EQ(s->animation->getByName("out"), nullptr);
    ASSERT_NE(s->animation->getByName("full"), nullptr);
    EXPECT_EQ(*s->animation->getByName("full")->frames, std::vector<int>{1});

    // A second grid reuses the cached strip.
    FlxGraphic* first = t->graphic.get();
    e->destroy();
    auto again = make<TransitionTiles>(tiles(1, 0));
    EXPECT_EQ(tile(*again, 0)->graphic.get(), first);
}

TEST_F(TileTransitionTest, TileStatusesChangeOncePerStart) {
    FlxRect one(0, 0, 32, 32);
    auto e = make<TransitionTiles>(tiles(0, 1, 1, &one));
    FlxTransitionSprite* t = tile(*e, 0);
    EXPECT_EQ(t->status, TransitionStatus::FULL);
    // NONE is kept as a status of its own but shows the same picture as EMPTY.
    t->setStatus(TransitionStatus::NONE);
    EXPECT_EQ(t->status, TransitionStatus::NONE);
    EXPECT_EQ(*t->animation->get_name(), "empty");

    std::vector<TransitionStatus> seen;
    t->setStatus(TransitionStatus::EMPTY);
    // start() alone does not change the status. Even with a delay of 0 the tile turns to IN in its
    // first update, which is why IN is recorded in `seen`.
    t->start(TransitionStatus::IN);
    TransitionStatus last = t->status;
    // The 15 moving frames at 40 fps take 0.375 s, while the loop runs for about 1.67 s. The
    // remaining updates would reveal a second status change.
    for (int i = 0; i < 100; ++i) {
        t->update(1.0 / 60);
        if (t->status != last) seen.push_back(last = t->status);
    }
    EXPECT_EQ(seen, (std::vector<TransitionStatus>{TransitionStatus::IN, TransitionStatus::FULL}));
    EXPECT_EQ(t->animation->frameIndex, 16);

    // A tile showing NONE counts as arrived.
    e->start(TransitionStatus::OUT);  // end status EMPTY
    t->setStatus(TransitionStatus::NONE);
    int calls = 0;
    e->finishCallback = [&] { ++calls; };
    t->start(TransitionStatus::NONE);
    // An update of zero length still checks whether the tiles have arrived. It only starts the
    // finish timer, so the step after it is needed before the callback counts.
    e->update(0);
    step(0.01);
    EXPECT_EQ(calls, 1);

    // A grid without tiles finishes at its first update.
    FlxRect nothing(0, 0, 0, 0);
    auto empty = make<TransitionTiles>(tiles(0, 1, 1, &nothing));
    EXPECT_EQ(empty->tiles()->get_length(), 0);
    int emptyCalls = 0;
    empty->finishCallback = [&] { ++emptyCalls; };
    empty->start(TransitionStatus::IN);
    empty->update(0.01);
    step(0.01);
    EXPECT_EQ(emptyCalls, 1);
}

TEST_F(TileTransitionTest, SubStateRunsTheWaveAtTwiceItsRateAndFinishesWhenAllAreFull) {
    auto trans = make<Transition>(tiles(0, 1));
    auto* effect = dynamic_cast<TransitionTiles*>(trans->effect());
    ASSERT_NE(effect, nullptr);
    int calls = 0;
    trans->set_finishCallback([&] { ++calls; });
    // Tiles are created FULL, so they are emptied first. Otherwise the rows would have no visible
    // start to measure.
    trans->setStatus(TransitionStatus::EMPTY);
    trans->start(TransitionStatus::IN);

    const double dt = 1.0 / 144;
    // One entry per row, with -1 for a moment not yet seen.
    std::vector<double> startedAt(23, -1), fullAt(23, -1);
    double time = 0;
    // Two seconds are an upper limit that turns a wave which never finishes into a failed count
    // instead of an endless loop. The expected length is 22 / 80 + 15 / 80, about 0.46 s.
    for (int f = 0; f < 144 * 2 && calls == 0; ++f) {
        trans->update(dt);
        step(dt);
        time += dt;
        for (int r = 0; r < 23; ++r) {
            // The first column stands for its row. The check against column 39 below confirms that
            // a row moves as one.
            const TransitionStatus s = tile(*effect, r * 40)->status;
            if (startedAt[static_cast<std::size_t>(r)] < 0 && s != TransitionStatus::EMPTY) startedAt[static_cast<std::size_t>(r)] = time;
            if (fullAt[static_cast<std::size_t>(r)] < 0 && s == TransitionStatus::FULL) fullAt[static_cast<std::size_t>(r)] = time;
        }
        if (calls == 0) {
            for (int r = 0; r < 23; ++r) ASSERT_EQ(tile(*effect, r * 40 + 39)->status, tile(*effect, r * 40)->status);
        }
    }
    EXPECT_EQ(calls, 1);
    for (int r = 0; r < 23; ++r) {
        // Delay r/40 counted at twice the frame time; 15 frames at twice 40 fps.
        EXPECT_NEAR(startedAt[static_cast<std::size_t>(r)], r / 80.0, dt + 1e-9) << r;
        EXPECT_NEAR(fullAt[static_cast<std::size_t>(r)] - startedAt[static_cast<std::size_t>(r)], 15 / 80.0, dt + 1e-9)
            << r;
    }
    trans->destroy();
}

TEST_F(TileTransitionTest, AWarmWaveAllocatesNothingInItsUpdatesOrItsDraws) {
    // The sub-state as a screen runs it: two effect updates and a draw into
    // the camera's batch per frame, over a whole wave in each direction
    // after a first pass of both has sized the batch.
    auto camera = make<FlxCamera>(0, 0, 1280, 720, 1);
    auto cameras = make<FlxCameraList>();
    cameras->items.push_back(camera);
    auto trans = make<Transition>(tiles(0, 1));
    auto* effect = dynamic_cast<TransitionTiles*>(trans->effect());
    ASSERT_NE(effect, nullptr);
    // Sends the draws into the test's own camera, whose batch is emptied at the start of each
    // frame so that draws do not pile up.
    effect->set_cameras(cameras.get());
    int finished = 0;
    std::uint64_t allocations = 0;
    int frames = 0;
    // Runs one wave to its finish. With `counted` false it only warms up buffers that grow on
    // first use, and its allocations are ignored.
    auto wave = [&](TransitionStatus from, TransitionStatus to, bool counted) {
        const TransitionStatus end = to == TransitionStatus::IN ? TransitionStatus::FULL : TransitionStatus::EMPTY;
        // The callback is spent once called.
        trans->set_finishCallback([&] { ++finished; });
        trans->setStatus(from);
        trans->start(to);
        const int before = finished;
        for (int f = 0; f < 144 * 3 && finished == before; ++f) {
            // The counter covers clearing, updating and drawing only. It is read before the
            // arrival check and before step(), so the work of the managers does not enter the
            // count.
            testsupport::AllocCounter counter;
            camera->clearDrawStack();
            trans->update(1.0 / 144);
            trans->draw();
            const std::uint64_t made = counter.allocations();
            // The frame on which the last tile arrives starts the finish
            // timer: the end of the wave, not a frame of it.
            bool arrived = true;
            for (int i = 0; i < effect->tiles()->get_length(); ++i) arrived = arrived && tile(*effect, i)->status == end;
            step(1.0 / 144);
            if (counted && !arrived) {
                allocations += made;
                ++frames;
            }
        }
        // Fails if the loop reached its limit of three seconds without a finish.
        EXPECT_EQ(finished, before + 1);
    };
    wave(TransitionStatus::EMPTY, TransitionStatus::IN, false);
    wave(TransitionStatus::FULL, TransitionStatus::OUT, false);
    wave(TransitionStatus::EMPTY, TransitionStatus::IN, true);
    wave(TransitionStatus::FULL, TransitionStatus::OUT, true);
    // Guards the zero below: without enough counted frames it would hold without proving anything.
    // One wave lasts about 66 frames, so two comfortably exceed 40.
    EXPECT_GT(frames, 40);
    EXPECT_EQ(allocations, 0u) << "over " << frames << " frames";
    camera->clearDrawStack();
    trans->destroy();
}

}  // namespace
