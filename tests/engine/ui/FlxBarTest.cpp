/*
 * Checks a progress bar from its value to its pixels: a set value is clamped to the range, turned
 * into a share, snapped to divisions and shown as a filled rectangle. Many tests run in both
 * render modes, because tile mode shows clipped frames of cached graphics while blit mode composes
 * one bitmap. The mode is global state and has to be chosen before the bar is made. Bars that
 * follow a parent's field refresh on update, so those tests change the parent, call update and
 * then read the bar.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/graphics/FlxSprite.h"
#include "engine/render/FlxCamera.h"
#include "engine/ui/FlxBar.h"
#include "engine/util/FlxException.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"
#include "tests/support/AllocCounter.h"

namespace {

using flx::FlxBar;
using flx::FlxBarFillDirection;
using flx::FlxG;
using flx::FlxGraphic;
using flx::FlxSprite;
using flx::make;
using flx::Ref;
using Dir = flx::FlxBarFillDirection;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The colours of a bar made without any styling call, empty part and filled part. The cache keys
// below contain the same digits.
constexpr std::uint32_t kEmpty = 0xFF005100;
constexpr std::uint32_t kFill = 0xFF00F400;

// A non-sprite parent with one followed field, like the play screen's song
// position.
struct SongClock : flx::RefCounted {
    double songPositionBar = 0;
    // The followed field is found by name through this table, so the bar needs no knowledge of the
    // type.
    static const flx::PropertyTable& propertyTable() {
        static const flx::PropertyTable t("SongClock", nullptr,
                                          {flx::field<&SongClock::songPositionBar>("songPositionBar")});
        return t;
    }
};

class FlxBarTest : public gfxtest::GraphicsTest {
protected:
    // Bars are destroyed before the base class tears down, so they give up their graphics while
    // the graphics set-up still exists.
    void TearDown() override {
        for (auto& b : _bars) b->destroy();
        _bars.clear();
        GraphicsTest::TearDown();
    }
    // The two flags are kept opposite, so exactly one mode is on. Call it before making a bar.
    void setBlit(bool blit) {
        FlxG::renderBlit = blit;
        FlxG::renderTile = !blit;
    }
    // Makes a bar without a parent and registers it for TearDown. The bar's own position is 0,0,
    // so rectangle checks don't depend on it.
    Ref<FlxBar> bar(Dir d = Dir::LEFT_TO_RIGHT, int w = 100, int h = 10, double min = 0, double max = 100) {
        auto b = make<FlxBar>(0, 0, d, w, h, nullptr, "", min, max);
        _bars.push_back(b);
        return b;
    }
    // Registers a bar that a test built itself, for instance one with a parent, so that TearDown
    // destroys it too.
    Ref<FlxBar> keep(Ref<FlxBar> b) {
        _bars.push_back(b);
        return b;
    }

private:
    std::vector<Ref<FlxBar>> _bars;
};

// Fill geometry of every direction, with division snapping, in both render
// modes; in blit mode the composed pixels must agree with the rectangle.
TEST_F(FlxBarTest, FilledRectangleByDirectionAndDivisions) {
    struct Case {
        const char* what;
        Dir dir;
        int w, h;
        int divisions;
        double value;
        double rx, ry, rw, rh;
    };
    // Divisions round down: 0.49 · 4 = 1.96 becomes 1 of 4, which is 25 pixels, and from the right
    // that starts at 100 - 25 = 75. The outside-in directions shrink as the value grows: 25 leaves
    // 100 - 25 = 75 pixels, starting at 12.5 cut to 12.
    const Case cases[] = {
        {"default bar at 0", Dir::LEFT_TO_RIGHT, 100, 10, 100, 0, 0, 0, 0, 10},
        {"left to right half", Dir::LEFT_TO_RIGHT, 100, 10, 100, 50, 0, 0, 50, 10},
        {"right to left half", Dir::RIGHT_TO_LEFT, 100, 10, 100, 50, 50, 0, 50, 10},
        {"inside out half", Dir::HORIZONTAL_INSIDE_OUT, 100, 10, 100, 50, 25, 0, 50, 10},
        {"outside in quarter", Dir::HORIZONTAL_OUTSIDE_IN, 100, 10, 100, 25, 12, 0, 75, 10},
        {"top to bottom", Dir::TOP_TO_BOTTOM, 10, 100, 100, 30, 0, 0, 10, 30},
        {"bottom to top", Dir::BOTTOM_TO_TOP, 10, 100, 100, 30, 0, 70, 10, 30},
        {"vertical inside out", Dir::VERTICAL_INSIDE_OUT, 10, 100, 100, 50, 0, 25, 10, 50},
        {"vertical outside in", Dir::VERTICAL_OUTSIDE_IN, 10, 100, 100, 25, 0, 12, 10, 75},
        {"4 divisions at 0.30", Dir::LEFT_TO_RIGHT, 100, 10, 4, 30, 0, 0, 25, 10},
        {"4 divisions at 0.49", Dir::LEFT_TO_RIGHT, 100, 10, 4, 49, 0, 0, 25, 10},
        {"4 divisions right to left at 0.49", Dir::RIGHT_TO_LEFT, 100, 10, 4, 49, 75, 0, 25, 10},
        {"full", Dir::LEFT_TO_RIGHT, 100, 10, 100, 100, 0, 0, 100, 10},
    };
    for (bool blit : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (blit ? " (blit)" : " (tile)"));
            setBlit(blit);
            auto b = bar(c.dir, c.w, c.h);
            // The divisions are set before the value, so the value is applied with the snapping of
            // this case.
            b->set_numDivisions(c.divisions);
            b->set_value(c.value);
            const auto& r = b->filledBarRect();
            EXPECT_EQ(r.x, c.rx);
            EXPECT_EQ(r.y, c.ry);
            EXPECT_EQ(r.width, c.rw);
            EXPECT_EQ(r.height, c.rh);
            if (!blit) {
                // At 0 there is no fill to clip, so the front frame is checked only for values
                // above 0.
                if (c.value > 0) {
                    ASSERT_NE(b->frontFrame(), nullptr);
                    EXPECT_EQ(b->filledFlxRect()->x, c.rx);
                    EXPECT_EQ(b->filledFlxRect()->width, c.rw);
                    EXPECT_EQ(b->frontFrame()->frame->width, c.rw);
                    EXPECT_EQ(b->frontFrame()->frame->height, c.rh);
                }
                continue;
            }
            auto* px = b->get_pixels();
            ASSERT_NE(px, nullptr);
            // Probe each pixel row/column along the fill axis.
            const bool horizontal = b->fillHorizontal();
            const int len = horizontal ? c.w : c.h;
            for (int i = 0; i < len; ++i) {
                const int x = horizontal ? i : c.w / 2;
                const int y = horizontal ? c.h / 2 : i;
                // The probe line runs through the middle of the bar, so a single pass along the
                // fill axis finds a fill that is shifted, too long or too short by one pixel.
                const bool inside = x >= c.rx && x < c.rx + c.rw && y >= c.ry && y < c.ry + c.rh && c.value > 0;
                ASSERT_EQ(px->getPixel32(x, y), inside ? kFill : kEmpty) << "at " << x << "," << y;
            }
        }
    }
}

TEST_F(FlxBarTest, PercentFloorsAndSetterIgnoresOutOfRange) {
    struct Case {
        double min, max, value, percent;
    };
    // The percent is the share of the range, rounded down: 1.999 of 2 is 99.95 and gives 99, and
    // 0.0199 of 2 is 0.995 and gives 0. In -50 to 50, the value 0 is half-way.
    const Case cases[] = {
        {0, 100, 0.99, 0}, {0, 100, 1, 1},      {0, 100, 50.7, 50}, {0, 100, 100, 100},
        {0, 2, 1.999, 99}, {-50, 50, 0, 50},    {0, 2, 0.0199, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto b = bar(Dir::LEFT_TO_RIGHT, 100, 10, c.min, c.max);
        b->set_value(c.value);
        EXPECT_EQ(b->get_percent(), c.percent);
    }
    auto b = bar();
    b->set_percent(25);
    EXPECT_EQ(b->value, 25);
    // Percents outside 0 to 100 are ignored rather than clamped, unlike set_value. NaN counts as
    // outside, and the value stays at the 25 set before.
    for (double p : {-1.0, 100.5, kNaN}) {
        b->set_percent(p);
        EXPECT_EQ(b->value, 25);
    }
}

TEST_F(FlxBarTest, ClampingCallbacksAndKillOnEmpty) {
    struct Case {
        const char* what;
        std::vector<double> values;
        bool killOnEmpty;
        double finalValue;
        int empties, fills;
        bool alive;
    };
    // An end is judged after clamping, so -5 counts as empty and 250 as full. In the fourth case
    // the repeated 100 and 0 each fire again, giving 2 fills and 2 empties.
    const Case cases[] = {
        {"below min is clamped and empties", {-5}, false, 0, 1, 0, true},
        {"above max is clamped and fills", {250}, false, 100, 0, 1, true},
        {"middle fires nothing", {50}, false, 50, 0, 0, true},
        {"every set at an end fires, not only changes", {100, 100, 0, 0}, false, 0, 2, 2, true},
        {"kill on empty", {50, 0}, true, 0, 1, 0, false},
        {"no kill while not empty", {100}, true, 100, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = bar();
        int empties = 0, fills = 0;
        // Registering callbacks fires nothing by itself, although a new bar stands at 0; the
        // middle case would count an empty otherwise.
        b->setCallbacks([&] { ++empties; }, [&] { ++fills; }, c.killOnEmpty);
        for (double v : c.values) b->set_value(v);
        EXPECT_EQ(b->value, c.finalValue);
        EXPECT_EQ(empties, c.empties);
        EXPECT_EQ(fills, c.fills);
        EXPECT_EQ(b->alive, c.alive);
        EXPECT_EQ(b->exists, c.alive);
    }
    // A null callback keeps the one set before.
    auto b = bar();
    int empties = 0;
    b->setCallbacks([&] { ++empties; }, nullptr);
    // With nulls passed for both, the first empty callback is still in place and fires once for
    // the 0 below.
    b->setCallbacks(nullptr, nullptr);
    b->set_value(0);
    EXPECT_EQ(empties, 1);
}

TEST_F(FlxBarTest, InvalidRangesThrowTheExactMessageAndChangeNothing) {
    // Equal ends are refused as well, since the range is a divisor. The NaN pairs are listed
    // because every ordered comparison with NaN is false, so a plain "max <= min" test would let
    // them through.
    const std::pair<double, double> bad[] = {{5, 5}, {6, 5}, {kNaN, 1}, {0, kNaN}, {kNaN, kNaN}};
    for (auto [lo, hi] : bad) {
        SCOPED_TRACE(std::to_string(lo) + ".." + std::to_string(hi));
        auto b = bar();
        b->set_value(40);
        try {
            b->setRange(lo, hi);
            ADD_FAILURE() << "no throw";
        } catch (const flx::FlxException& e) {
            EXPECT_STREQ(e.what(), "FlxBar: max cannot be less than or equal to min");
        }
        // The old limits and value must survive, so the check has to come before the first
        // assignment in setRange.
        EXPECT_EQ(b->min, 0);
        EXPECT_EQ(b->max, 100);
        EXPECT_EQ(b->value, 40);
        EXPECT_THROW(make<FlxBar>(0, 0, Dir::LEFT_TO_RIGHT, 100, 10, nullptr, "", lo, hi), flx::FlxException);
    }
    auto b = bar();
    b->set_value(80);
    b->setRange(0, 50);  // the value is re-applied through the setter
    // 80 no longer fits and is clamped to the new maximum. One percent is then worth 50 / 100 =
    // 0.5 in value and 100 / 100 = 1 pixel in width.
    EXPECT_EQ(b->value, 50);
    EXPECT_EQ(b->range, 50);
    EXPECT_EQ(b->pct, 0.5);
    EXPECT_EQ(b->pxPerPercent, 1);
}

TEST_F(FlxBarTest, NumDivisionsBelowOneStoresHundred) {
    const std::pair<int, int> cases[] = {{0, 100}, {-3, 100}, {1, 1}, {1000, 1000}};
    for (auto [set, stored] : cases) {
        auto b = bar();
        // The setter returns the number it was given, even when it stores another: 0 comes back as
        // 0 while the field holds 100.
        EXPECT_EQ(b->set_numDivisions(set), set);
        EXPECT_EQ(b->numDivisions, stored);
    }
}

// A NaN value must never reach an integer: it shows an empty fill in every
// direction and mode, and a later range reset brings the value back to min.
TEST_F(FlxBarTest, NaNValueGivesAnEmptyFill) {
    const Dir dirs[] = {Dir::LEFT_TO_RIGHT,         Dir::RIGHT_TO_LEFT,         Dir::TOP_TO_BOTTOM,
                        Dir::BOTTOM_TO_TOP,         Dir::HORIZONTAL_INSIDE_OUT, Dir::HORIZONTAL_OUTSIDE_IN,
                        Dir::VERTICAL_INSIDE_OUT,   Dir::VERTICAL_OUTSIDE_IN};
    for (bool blit : {false, true}) {
        for (Dir d : dirs) {
            SCOPED_TRACE(static_cast<int>(d) + (blit ? 100 : 0));
            setBlit(blit);
            auto b = bar(d);
            // A half-full bar comes first, so that the NaN has a visible fill to remove; an update
            // that is merely skipped would leave the old rectangle and fail.
            b->set_value(50);
            b->set_value(kNaN);
            EXPECT_TRUE(std::isnan(b->value));
            EXPECT_EQ(b->get_percent(), 0);
            const auto& r = b->filledBarRect();
            // Only the size along the fill axis has to be 0; the other side may keep the bar's
            // full thickness.
            EXPECT_EQ(b->fillHorizontal() ? r.width : r.height, 0);
            EXPECT_FALSE(std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.width) || std::isnan(r.height));
            // Re-applying a NaN value through the clamp must end at the minimum. If NaN passed the
            // clamp here, the bar could not recover by a new range.
            b->setRange(0, 10);
            EXPECT_EQ(b->value, 0);
        }
    }
    // A bar of no length divides 0 by 0.
    auto flat = bar(Dir::LEFT_TO_RIGHT, 0, 10);
    flat->set_value(50);
    EXPECT_EQ(flat->filledBarRect().width, 0);
}

TEST_F(FlxBarTest, ColouredCacheKeysAndSharing) {
    auto a = bar();
    auto b = bar();
    // Keys are built from the part, the size and the colour in upper-case hex. Two bars with the
    // same look therefore find the same graphic and share it.
    FlxGraphic* empty = FlxG::bitmap->get("empty: 100x10:0xFF005100");
    FlxGraphic* filled = FlxG::bitmap->get("filled: 100x10:0xFF00F400");
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(a->graphic.get(), empty);
    EXPECT_EQ(b->graphic.get(), empty);
    EXPECT_EQ(a->get_frontFrames()->parent.get(), filled);
    EXPECT_EQ(b->get_frontFrames()->parent.get(), filled);
    EXPECT_EQ(a->get_backFrames(), a->frames.get());

    a->createFilledBar(0xff005100, 0xff00f400, true, 0xffffffff);
    // Differs from the first call in the border colour only. That colour is part of the key, so
    // the two bars must stop sharing.
    b->createFilledBar(0xff005100, 0xff00f400, true, 0xffff0000);
    FlxGraphic* white = FlxG::bitmap->get("empty: 100x10:0xFF005100,border: 0xFFFFFFFF");
    FlxGraphic* red = FlxG::bitmap->get("empty: 100x10:0xFF005100,border: 0xFFFF0000");
    ASSERT_NE(white, nullptr);
    ASSERT_NE(red, nullptr);
    EXPECT_NE(white, red);
    EXPECT_EQ(a->graphic.get(), white);
    EXPECT_NE(FlxG::bitmap->get("filled: 100x10:0xFF00F400,border: 0xFFFF0000"), nullptr);

    // One-pixel border on all four sides, the colour inside only.
    auto* px = white->bitmap.get();
    // The four corners and a point on each side; the inner probes below include (1,1) and (98,8),
    // the first and last pixels within the border.
    const std::pair<int, int> edge[] = {{0, 0}, {99, 0}, {0, 9}, {99, 9}, {50, 0}, {50, 9}, {0, 5}, {99, 5}};
    for (auto [x, y] : edge) EXPECT_EQ(px->getPixel32(x, y), 0xFFFFFFFFu) << x << "," << y;
    for (auto [x, y] : {std::pair{1, 1}, std::pair{98, 8}, std::pair{50, 5}}) EXPECT_EQ(px->getPixel32(x, y), kEmpty);

    // In the cache the front graphic counts a use per bar that shows it.
    FlxGraphic* dropped = FlxG::bitmap->get("filled: 100x10:0xFF00F400");
    // Both bars have moved on to bordered graphics, so the plain one may be gone from the cache or
    // still there, but with no use counted.
    EXPECT_TRUE(!dropped || dropped->get_useCount() == 0);
    EXPECT_EQ(FlxG::bitmap->get("filled: 100x10:0xFF00F400,border: 0xFFFFFFFF")->get_useCount(), 1);
}

TEST_F(FlxBarTest, GradientKeysListEveryColourAndShareEmptyWithFilled) {
    auto b = bar();
    b->createGradientBar({0xff000000, 0xffffffff}, {0xff000000, 0xffffffff}, 1, 180);
    // Each colour in the key is followed by a comma, the last one too. The key doesn't say which
    // part it is for, so equal gradients for the empty and filled sides give one graphic.
    const std::string key = "Gradient:100x10,colors:[0xFF000000,0xFFFFFFFF,],chunkSize: 1,rotation: 180";
    FlxGraphic* g = FlxG::bitmap->get(key);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(b->graphic.get(), g);
    EXPECT_EQ(b->get_frontFrames()->parent.get(), g);
    // 180 degrees runs from the right edge (first colour) to the left.
    // Pixels are sampled at their centres, so the edges sit near, not on,
    // the end colours.
    EXPECT_LT(g->bitmap->getPixel32(99, 5) & 0xFFu, 0x08u);
    // Only the lowest byte, blue, is compared; in a grey gradient that is enough to tell dark from
    // light.
    EXPECT_GT(g->bitmap->getPixel32(0, 5) & 0xFFu, 0xF7u);
    EXPECT_LT(g->bitmap->getPixel32(70, 5) & 0xFFu, g->bitmap->getPixel32(30, 5) & 0xFFu);

    // A list with a single colour is accepted as well, and the border is added at the end of the
    // key.
    b->createGradientEmptyBar({0xff112233}, 4, 90, true, 0xff00ff00);
    EXPECT_NE(FlxG::bitmap->get("Gradient:100x10,colors:[0xFF112233,],chunkSize: 4,rotation: 90,border: 0xFF00FF00"),
              nullptr);
}

TEST_F(FlxBarTest, ImageBars) {
    // No images: opaque black behind, opaque green in front, bar-sized.
    for (bool blit : {false, true}) {
        SCOPED_TRACE(blit);
        setBlit(blit);
        auto b = bar();
        b->createImageBar();
        if (!blit) {
            FlxGraphic* e = b->graphic.get();
            FlxGraphic* f = b->get_frontFrames()->parent.get();
            EXPECT_EQ(e->bitmap->getPixel32(3, 3), 0xFF000000u);
            EXPECT_EQ(f->bitmap->getPixel32(3, 3), 0xFF00FF00u);
            EXPECT_EQ(e->width, 100);
            EXPECT_EQ(f->height, 10);
        } else {
            // Blit mode has no front or back frames. The two parts are kept as bitmaps, and the
            // bar's own pixels are composed from them.
            EXPECT_EQ(b->emptyBarBitmap()->getPixel32(3, 3), 0xFF000000u);
            EXPECT_EQ(b->filledBarBitmap()->getPixel32(3, 3), 0xFF00FF00u);
            EXPECT_EQ(b->get_frontFrames(), nullptr);
            EXPECT_EQ(b->get_backFrames(), nullptr);
        }
    }
    // Blit mode: an empty image resizes the bar, a fill image never does.
    setBlit(true);
    auto b = bar();
    b->createImageEmptyBar(bitmap(200, 20, 0xFF0000FF));
    EXPECT_EQ(b->barWidth, 200);
    EXPECT_EQ(b->barHeight, 20);
    EXPECT_EQ(b->get_pixels()->width(), 200);
    auto c = bar();
    c->createImageFilledBar(bitmap(200, 20, 0xFF0000FF));
    EXPECT_EQ(c->barWidth, 100);
    EXPECT_EQ(c->barHeight, 10);
    c->set_value(50);
    // At 50 the fill covers x from 0 to 49, so pixel 10 shows the image and pixel 60 the untouched
    // default background.
    EXPECT_EQ(c->get_pixels()->getPixel32(10, 5), 0xFF0000FFu);
    EXPECT_EQ(c->get_pixels()->getPixel32(60, 5), kEmpty);
    // An asset that cannot be loaded falls back to the background colour.
    setBlit(false);
    auto d = bar();
    // The two colours are used only because neither image can be loaded; each part gets its own
    // one.
    d->createImageBar("gfxtest:missing.png", "gfxtest:missing.png", 0xff123456, 0xff654321);
    EXPECT_EQ(d->graphic->bitmap->getPixel32(0, 0), 0xFF123456u);
    EXPECT_EQ(d->get_frontFrames()->parent->bitmap->getPixel32(0, 0), 0xFF654321u);
}

TEST_F(FlxBarTest, TracksParentFieldAndPosition) {
    auto player = make<FlxSprite>(100, 200);
    player->health = 1;
    player->scrollFactor->set(0, 0.5);
    // Health 1 in the range 0 to 2 is half, and filling from the right puts the rectangle at x =
    // 50 with a width of 50.
    auto b = keep(make<FlxBar>(0, 0, Dir::RIGHT_TO_LEFT, 100, 10, flx::ObjectRef(player.get()), "health", 0, 2));
    EXPECT_EQ(b->value, 0);  // read at the first update, not at construction
    b->update(0.016);
    EXPECT_EQ(b->value, 1);
    EXPECT_EQ(b->filledBarRect().x, 50);
    EXPECT_EQ(b->filledBarRect().width, 50);
    EXPECT_EQ(b->x, 0);  // value tracking alone leaves the position

    struct Step {
        double health;
        double value, rx;
    };
    // Health is clamped to 0 to 2, so 3 shows as 2 and -1 as 0. 0.5 is a quarter: 25 pixels
    // starting at 75. The rx of the last step is not checked, since its bar is empty.
    const Step steps[] = {{2, 2, 0}, {0.5, 0.5, 75}, {3, 2, 0}, {-1, 0, 75}};
    for (const Step& s : steps) {
        player->health = s.health;
        b->update(0.016);
        EXPECT_EQ(b->value, s.value);
        if (s.value > 0) {
            EXPECT_EQ(b->filledBarRect().x, s.rx);
        }
    }

    // The scroll factor is copied at once, but the position follows on the next update: parent
    // (100,200) plus offset (10,20) gives (110,220).
    b->trackParent(10, 20);
    EXPECT_EQ(b->scrollFactor->x, 0);
    EXPECT_EQ(b->scrollFactor->y, 0.5);
    b->update(0.016);
    EXPECT_EQ(b->x, 110);
    EXPECT_EQ(b->y, 220);
    player->set_x(300);
    b->update(0.016);
    EXPECT_EQ(b->x, 310);

    // Stops following the position only and moves the bar to the given point. The field is still
    // followed, as the 1.5 below shows.
    b->stopTrackingParent(0, 0);
    EXPECT_EQ(b->x, 0);
    EXPECT_EQ(b->y, 0);
    player->health = 1.5;
    b->update(0.016);
    EXPECT_EQ(b->x, 0);
    EXPECT_EQ(b->value, 1.5);

    // setParent with track places and reads at once.
    auto clock = make<SongClock>();
    clock->songPositionBar = 250;
    auto song = bar(Dir::LEFT_TO_RIGHT, 100, 10, 0, 1000);
    // With the default 100 divisions, 617 of 1000 would snap to 61 percent. 1000 divisions keep
    // 61.7 pixels, and the checked width of 62 shows that the pixel size is rounded, not cut.
    song->set_numDivisions(1000);
    song->setParent(flx::ObjectRef(&SongClock::propertyTable(), clock.get(), clock.get()), "songPositionBar");
    EXPECT_EQ(song->value, 250);
    clock->songPositionBar = 617;
    song->update(0.016);
    EXPECT_EQ(song->value, 617);
    EXPECT_EQ(song->filledBarRect().width, 62);
}

// An unknown field and a NaN field both count as changed every frame; the
// unknown one drives the value to 0 (firing the empty callback each time).
TEST_F(FlxBarTest, MissingAndNaNParentFields) {
    auto player = make<FlxSprite>();
    auto b = bar(Dir::LEFT_TO_RIGHT, 100, 10, 0, 2);
    int empties = 0;
    b->setCallbacks([&] { ++empties; }, nullptr);
    b->setParent(flx::ObjectRef(player.get()), "noSuchField");
    for (int i = 0; i < 3; ++i) b->update(0.016);
    EXPECT_EQ(b->value, 0);
    // One call comes from setParent, which reads the field at once, and three from the updates.
    EXPECT_EQ(empties, 4);

    b->setParent(flx::ObjectRef(player.get()), "health");
    player->health = kNaN;
    b->update(0.016);
    EXPECT_TRUE(std::isnan(b->value));
    EXPECT_EQ(b->filledBarRect().width, 0);
    // The bar must come back from NaN by itself: health 1 of 2 fills half of the 100 pixels.
    player->health = 1;
    b->update(0.016);
    EXPECT_EQ(b->value, 1);
    EXPECT_EQ(b->filledBarRect().width, 50);
}

TEST_F(FlxBarTest, TrackingBarAllocatesNothingPerUpdate) {
    for (bool blit : {false, true}) {
        SCOPED_TRACE(blit);
        setBlit(blit);
        auto player = make<FlxSprite>(10, 10);
        auto b = keep(make<FlxBar>(0, 0, Dir::RIGHT_TO_LEFT, 100, 10, flx::ObjectRef(player.get()), "health", 0, 2));
        b->trackParent(4, 4);
        // Warm the pools the clipped frame draws from.
        for (int i = 0; i < 10; ++i) {
            // Ten different values from 0 to 1.8 make the bar redo its fill, so the first-use
            // allocations happen before counting starts.
            player->health = i * 0.2;
            b->update(0.016);
        }
        // Counts from here on, so building the player and the bar is left out.
        testsupport::AllocCounter counter;
        for (int i = 0; i < 1000; ++i) {
            // The value changes on every update, sweeping from 0 to 1.99 five times, so the bar
            // can't pass by skipping unchanged values. The last step is i = 999, which gives 199 ·
            // 0.01 = 1.99.
            player->health = (i % 200) * 0.01;
            b->update(0.016);
        }
        EXPECT_EQ(counter.allocations(), 0u);
        EXPECT_EQ(b->value, 1.99);
    }
}

TEST_F(FlxBarTest, DrawsBothPartsWithoutTrouble) {
    auto b = bar();
    auto cam = make<flx::FlxCamera>(0, 0, 100, 100, 1);
    auto list = make<flx::FlxCameraList>();
    list->items.push_back(cam);
    b->set_cameras(list.get());
    // Draws after each value, through an empty, a nearly empty, a half, a NaN and a full bar. No
    // pixels are compared; the calls only have to finish.
    for (double v : {0.0, 0.5, 50.0, kNaN, 100.0}) b->set_value(v), b->draw();
    auto other = bitmap(5, 5);
    // set_pixels returns its argument like other setters, even though the bar goes on showing its
    // cached graphic.
    EXPECT_EQ(b->set_pixels(other), other.get());
    EXPECT_EQ(b->graphic.get(), FlxG::bitmap->get("empty: 100x10:0xFF005100"));  // ignored in tile mode
}

}  // namespace
