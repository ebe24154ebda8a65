// The camera's view geometry, follow, scroll bounds, display-object
// placement, effects and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/FlxSprite.h"
#include "engine/render/tile/FlxDrawQuadsItem.h"
#include "engine/system/CameraFrontEnd.h"
#include "tests/engine/render/CameraTestSupport.h"

namespace {

using flx::FlxCamera;
using flx::FlxCameraFollowStyle;
using flx::FlxG;
using flx::FlxObject;
using flx::FlxSprite;
using flx::make;
using flx::Ref;

// Non-finite inputs for the lerp and geometry tests. NaN compares unequal to itself, so results
// are checked with isfinite or against a definite number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class FlxCameraTest : public camtest::CameraTest {};

// The hidden margin on each side is size x (zoom - initialZoom) / (2 x zoom). Created at 1 and
// zoomed to 2, this is 1280 x 1 / 4 = 320, leaving 640 visible; at zoom 0.5 it is -640 and the
// view grows to 2560. A camera still at the zoom it was created with has no margin, whatever that
// zoom is.
TEST_F(FlxCameraTest, ViewOffsetsFollowZoomAgainstInitialZoom) {
    struct Case {
        double createdZoom, zoom;
        double offX, offY, viewW, viewH;
    } cases[] = {
        {1, 1, 0, 0, 1280, 720},
        {1, 2, 320, 180, 640, 360},
        {1, 0.5, -640, -360, 2560, 1440},
        {2, 2, 0, 0, 1280, 720},
        {2, 1, -640, -360, 2560, 1440},
        {2, 4, 320, 180, 640, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.createdZoom) + " -> " + std::to_string(c.zoom));
        auto cam = make<FlxCamera>(0, 0, 1280, 720, c.createdZoom);
        EXPECT_EQ(cam->set_zoom(c.zoom), c.zoom);
        EXPECT_DOUBLE_EQ(cam->viewOffsetX, c.offX);
        EXPECT_DOUBLE_EQ(cam->viewOffsetY, c.offY);
        EXPECT_DOUBLE_EQ(cam->viewWidth, c.viewW);
        EXPECT_DOUBLE_EQ(cam->viewHeight, c.viewH);
        // Despite the name this is the far edge of the view, not a width: with a margin of 320 the
        // view runs from 320 to 960.
        EXPECT_DOUBLE_EQ(cam->viewOffsetWidth, 1280 - c.offX);
        EXPECT_DOUBLE_EQ(cam->viewOffsetHeight, 720 - c.offY);
        // The reference zoom must survive set_zoom, since the margins are measured against it.
        EXPECT_DOUBLE_EQ(cam->initialZoom, c.createdZoom);
    }
}

TEST_F(FlxCameraTest, SizesBelowOneAndZoomZero) {
    // A static default, set before the camera is built because the constructor reads it when given
    // zoom 0. The sizes 0 and -5 likewise fall back, to 1280 x 720.
    FlxCamera::defaultZoom = 1.5;
    auto cam = make<FlxCamera>(3, 4, 0, -5, 0);
    EXPECT_EQ(cam->width, 1280);
    EXPECT_EQ(cam->height, 720);
    EXPECT_EQ(cam->zoom, 1.5);
    EXPECT_EQ(cam->initialZoom, 1.5);
    EXPECT_EQ(cam->viewOffsetX, 0);  // created at its initial zoom

    // Moving to 3 first makes the next check meaningful: a result of 1.5 then shows that zoom 0
    // selects the default and does not keep the current zoom.
    cam->set_zoom(3);
    EXPECT_EQ(cam->set_zoom(0), 1.5);
    EXPECT_EQ(cam->zoom, 1.5);
    EXPECT_EQ(cam->scaleX, 1.5);

    // The setters ignore the current size and sizes below 1, and say nothing.
    int resized = 0;
    // The handler counts signals for this camera alone. It captures locals by reference, so it has
    // to be removed before the test returns.
    auto h = FlxG::cameras->cameraResized.add([&](FlxCamera* c) { resized += c == cam.get(); });
    // The rows run in order on one camera, each starting from the size the row before left. The
    // third changes just the width and the fourth just the height, and each gives one signal.
    struct Case {
        int w, h;
        int width, height, signals;
    } cases[] = {{1280, 720, 1280, 720, 0}, {0, -1, 1280, 720, 0}, {640, 720, 640, 720, 1}, {640, 100, 640, 100, 1}};
    for (const Case& c : cases) {
        resized = 0;
        cam->setSize(c.w, c.h);
        EXPECT_EQ(cam->width, c.width);
        EXPECT_EQ(cam->height, c.height);
        EXPECT_EQ(resized, c.signals) << c.w << "x" << c.h;
    }
    FlxG::cameras->cameraResized.remove(h);
}

// LOCKON takes the target's size, centred and raised by a quarter of its height: (240 - 32) / 2 -
// 8 = 96. PLATFORMER uses an eighth of the width and a third of the height, raised by a quarter of
// that: 240 - 60 = 180. The TOPDOWN styles use a centred square of a quarter or an eighth of the
// longer side, so 1280 gives 320 or 160.
TEST_F(FlxCameraTest, DeadZonePerFollowStyle) {
    struct Case {
        FlxCameraFollowStyle style;
        int w, h;
        bool none;
        double x, y, dw, dh;
    } cases[] = {
        {FlxCameraFollowStyle::LOCKON, 320, 240, false, 152, 96, 16, 32},
        {FlxCameraFollowStyle::PLATFORMER, 1280, 720, false, 560, 180, 160, 240},
        {FlxCameraFollowStyle::TOPDOWN, 1280, 720, false, 480, 200, 320, 320},
        {FlxCameraFollowStyle::TOPDOWN_TIGHT, 1280, 720, false, 560, 280, 160, 160},
        {FlxCameraFollowStyle::SCREEN_BY_SCREEN, 1280, 720, false, 0, 0, 1280, 720},
        {FlxCameraFollowStyle::NO_DEAD_ZONE, 1280, 720, true, 0, 0, 0, 0},
    };
    // The size matters only to LOCKON in this table, whose dead zone is 16 x 32 like the target.
    auto target = make<FlxObject>(0, 0, 16, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        auto cam = make<FlxCamera>(0, 0, c.w, c.h, 1);
        cam->follow(target.get(), c.style);
        EXPECT_EQ(cam->style, c.style);
        EXPECT_EQ(cam->target.get(), target.get());
        // This style is expressed by a null dead zone, so there is no rectangle to compare.
        if (c.none) {
            EXPECT_EQ(cam->deadzone, nullptr);
            continue;
        }
        ASSERT_NE(cam->deadzone, nullptr);
        EXPECT_DOUBLE_EQ(cam->deadzone->x, c.x);
        EXPECT_DOUBLE_EQ(cam->deadzone->y, c.y);
        EXPECT_DOUBLE_EQ(cam->deadzone->width, c.dw);
        EXPECT_DOUBLE_EQ(cam->deadzone->height, c.dh);
    }
    // A null style is LOCKON; following again replaces the dead zone.
    auto cam = make<FlxCamera>(0, 0, 320, 240, 1);
    cam->follow(target.get(), std::nullopt);
    EXPECT_EQ(cam->style, FlxCameraFollowStyle::LOCKON);
    cam->follow(target.get(), FlxCameraFollowStyle::SCREEN_BY_SCREEN);
    // The full view width replaces the 16 pixels that LOCKON had set one call earlier.
    EXPECT_EQ(cam->deadzone->width, 320);
}

// The stored lerp is limited to the range 0 to 60 / 144, and an update covers lerp x 144 / 60 of
// the distance. The upper limit therefore means the whole way in one step, and 0.04 means 0.04 x
// 2.4 = 0.096 of it. Negative and NaN values become 0, which leaves the scroll where it is.
TEST_F(FlxCameraTest, FollowLerpAt144Hz) {
    struct Case {
        std::optional<double> lerp;
        double stored;
        double fraction;  // of the distance covered in one update
    } cases[] = {
        {std::nullopt, 60.0 / 144, 1}, {5, 60.0 / 144, 1}, {0.04, 0.04, 0.096},
        {-1, 0, 0},                    {kNaN, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lerp ? std::to_string(*c.lerp) : "none");
        auto cam = make<FlxCamera>(0, 0, 320, 240, 1);
        auto target = make<FlxObject>(1000, 500, 16, 32);
        cam->follow(target.get(), FlxCameraFollowStyle::LOCKON, c.lerp);
        EXPECT_DOUBLE_EQ(cam->followLerp, c.stored);
        // A single update from scroll 0, so the resulting scroll is directly the fraction covered:
        // 848 x 0.096 = 81.408 for the 0.04 row.
        cam->update(1.0 / 144);
        // The dead zone (152, 96, 16, 32) puts the scroll target at (848, 404).
        EXPECT_NEAR(cam->scroll.x, 848 * c.fraction, 1e-9);
        EXPECT_NEAR(cam->scroll.y, 404 * c.fraction, 1e-9);
    }
}

TEST_F(FlxCameraTest, NoDeadZoneCentresTheMidpointAtOnce) {
    auto cam = make<FlxCamera>(0, 0, 320, 240, 1);
    auto target = make<FlxObject>(100, 100, 20, 40);
    // A lerp of 0 would hold the scroll still with a dead zone. Here the camera moves all the
    // same, which shows that this style does not use the lerp.
    cam->follow(target.get(), FlxCameraFollowStyle::NO_DEAD_ZONE, 0.0);
    cam->targetOffset.set(5, -5);
    cam->update(1.0 / 144);
    // Midpoint plus target offset less half the view: -45 in x, and -5 in y below. Negative scroll
    // is allowed as no bounds are set.
    EXPECT_DOUBLE_EQ(cam->scroll.x, 110 + 5 - 160);
    EXPECT_DOUBLE_EQ(cam->scroll.y, 120 - 5 - 120);
}

TEST_F(FlxCameraTest, ScreenByScreenMovesOneViewPerUpdate) {
    auto cam = make<FlxCamera>(0, 0, 320, 240, 1);
    auto target = make<FlxObject>(100, 100, 10, 10);
    cam->follow(target.get(), FlxCameraFollowStyle::SCREEN_BY_SCREEN);
    // The target lies within the first screen, so nothing moves.
    cam->update(0.01);
    EXPECT_EQ(cam->scroll.x, 0);
    target->x = 320;  // exactly on the right edge counts as outside
    cam->update(0.01);
    EXPECT_EQ(cam->scroll.x, 320);
    target->x = 1000;  // two screens on
    target->y = -10;
    // The step is one view per axis and update, however far the target is. x goes from 320 to 640
    // although the target is at 1000, and y goes up by one view height to -240.
    cam->update(0.01);
    EXPECT_EQ(cam->scroll.x, 640);
    EXPECT_EQ(cam->scroll.y, -240);
    cam->update(0.01);
    EXPECT_EQ(cam->scroll.x, 960);
    // At scroll 960 the view covers 960 to 1280 and holds the target, so a further update must not
    // step on.
    cam->update(0.01);
    EXPECT_EQ(cam->scroll.x, 960);
}

TEST_F(FlxCameraTest, LeadAimsAheadOfAMovingSprite) {
    struct Case {
        double leadX;
        double expectedExtra;
    } cases[] = {{0, 0}, {1, 5}, {2, 10}};
    for (const Case& c : cases) {
        auto cam = make<FlxCamera>(0, 0, 320, 240, 1);
        auto sprite = make<FlxSprite>(400, 300);
        // No graphic is loaded, so the size is set by hand. It has to be in place before follow,
        // which derives the LOCKON dead zone (152, 96, 16, 32) from it.
        sprite->width = 16;
        sprite->height = 32;
        cam->follow(sprite.get(), FlxCameraFollowStyle::LOCKON);
        cam->followLead.set(c.leadX, 0);
        cam->update(0.01);
        EXPECT_DOUBLE_EQ(cam->scroll.x, 400 - 152);  // first step: no movement known yet
        // The lead adds the distance moved since the last update times the lead factor: 5 pixels
        // with factor 2 aim 10 further on, at 405 - 152 + 10 = 263. The elapsed 0.01 s does not
        // enter, so this is movement per update and not per second.
        sprite->x += 5;
        cam->update(0.01);
        EXPECT_DOUBLE_EQ(cam->scroll.x, 405 - 152 + c.expectedExtra) << c.leadX;
        // The sprite did not move vertically and the y lead is 0, so the height stays at the plain
        // dead-zone position.
        EXPECT_DOUBLE_EQ(cam->scroll.y, 300 - 96);
        sprite->destroy();
    }
}

// The scroll is limited to min - margin and max - size + margin, the margin being what zoom hides
// on a side. At zoom 1 the upper limit is 2000 - 1280 = 720. At zoom 2 the margin is 320, so the
// limits are -320 and 1040.
TEST_F(FlxCameraTest, ScrollBoundsWidenWithZoom) {
    struct Case {
        double zoom;
        double min, max;
        double from, expected;
    } cases[] = {
        {1, 0, 2000, 5000, 720}, {1, 0, 2000, -100, 0}, {1, 0, 2000, 300, 300},
        // A span narrower than the view: the upper limit wins.
        {1, 0, 1000, 0, -280},
        // Zoom 2 hides a quarter of the width on each side.
        {2, 0, 2000, -1000, -320}, {2, 0, 2000, 5000, 1040},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.zoom) + " from " + std::to_string(c.from));
        auto cam = make<FlxCamera>(0, 0, 1280, 720, 1);
        // Zoom and scroll are set before the bounds because setScrollBounds clamps at once; no
        // update is needed for the new scroll to show. In the narrow case the limits are 0 and
        // 1000 - 1280 = -280, and the upper one is applied last.
        cam->set_zoom(c.zoom);
        cam->scroll.set(c.from, 0);
        cam->setScrollBounds(c.min, c.max, std::nullopt, std::nullopt);
        EXPECT_DOUBLE_EQ(cam->scroll.x, c.expected);
        EXPECT_EQ(cam->scroll.y, 0);  // no y bounds: unlimited
    }
    auto cam = make<FlxCamera>(0, 0, 1280, 720, 1);
    // Takes a position and a size, not two corners. The last argument also writes the rectangle to
    // the global world bounds.
    cam->setScrollBoundsRect(0, 0, 2000, 1000, true);
    EXPECT_EQ(FlxG::worldBounds->width, 2000);
    EXPECT_EQ(FlxG::worldBounds->height, 1000);
    EXPECT_EQ(cam->maxScrollY, 1000);
}

TEST_F(FlxCameraTest, CopyFromTakesBoundsAndTargetOnly) {
    auto target = make<FlxObject>(0, 0, 16, 32);
    auto src = make<FlxCamera>(0, 0, 320, 240, 1);
    src->follow(target.get(), FlxCameraFollowStyle::TOPDOWN);
    src->setScrollBounds(1, 2, 3, 4);
    auto dst = make<FlxCamera>(0, 0, 320, 240, 1);
    dst->copyFrom(src.get());
    EXPECT_EQ(dst->target.get(), target.get());
    ASSERT_NE(dst->deadzone, nullptr);
    // The rectangle must be a copy with equal values. If both cameras shared one, a change to
    // either dead zone would move the other.
    EXPECT_NE(dst->deadzone, src->deadzone);
    EXPECT_EQ(dst->deadzone->width, src->deadzone->width);
    EXPECT_EQ(dst->minScrollX, 1);
    // The style is left behind, so dst has a target and a dead zone but no record of how that zone
    // was chosen.
    EXPECT_FALSE(dst->style.has_value());

    // A source without a target leaves the dead zone as it was.
    auto keeper = make<FlxCamera>(0, 0, 320, 240, 1);
    keeper->follow(target.get(), FlxCameraFollowStyle::LOCKON);
    auto none = make<FlxCamera>(0, 0, 320, 240, 1);
    // Copying from a camera that follows nothing must not wipe the rectangle: 152 is still the
    // LOCKON position for a 16-pixel target in a 320-pixel view.
    keeper->copyFrom(none.get());
    ASSERT_NE(keeper->deadzone, nullptr);
    EXPECT_EQ(keeper->deadzone->x, 152);
}

// At window scale 1.5: flashSprite at the view's centre in window pixels,
// the clip sprite shifted back by half the window rectangle, the canvas
// placed and scaled by the zoom.
TEST_F(FlxCameraTest, DisplayObjectsPlacedAtWindowScale) {
    // Set before the cameras are built, so their first placement already uses it. The 640 x 360
    // view then covers 960 x 540 window pixels, with half sizes of 480 and 270.
    FlxG::scaleMode->scale->set(1.5, 1.5);
    // The canvas is shifted by half the window size times (1 - zoom), which keeps the centre
    // fixed: 480 x (1 - 2) = -480 at zoom 2, and 480 x 0.5 = 240 at zoom 0.5. Its scale is the
    // zoom times 1.5.
    struct Case {
        double zoom;
        double canvasX, canvasY, canvasScale;
    } cases[] = {{1, 0, 0, 1.5}, {2, -480, -270, 3}, {0.5, 240, 135, 0.75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        auto cam = make<FlxCamera>(10, 20, 640, 360, 1);
        cam->set_zoom(c.zoom);
        // The angle must reach flashSprite alone and leave the canvas figures unchanged. As
        // flashSprite sits at the view's centre, the camera turns about that point.
        cam->set_angle(10);
        EXPECT_DOUBLE_EQ(cam->_flashOffset.x, 480);
        EXPECT_DOUBLE_EQ(cam->_flashOffset.y, 270);
        EXPECT_DOUBLE_EQ(cam->flashSprite->x, 10 * 1.5 + 480);
        EXPECT_DOUBLE_EQ(cam->flashSprite->y, 20 * 1.5 + 270);
        EXPECT_EQ(cam->flashSprite->rotation, 10);
        ASSERT_TRUE(cam->_scrollRect->scrollRect.has_value());
        EXPECT_EQ(cam->_scrollRect->scrollRect->width, 960);
        EXPECT_EQ(cam->_scrollRect->scrollRect->height, 540);
        EXPECT_EQ(cam->_scrollRect->x, -480);
        EXPECT_EQ(cam->_scrollRect->y, -270);
        EXPECT_DOUBLE_EQ(cam->canvas->x, c.canvasX);
        EXPECT_DOUBLE_EQ(cam->canvas->y, c.canvasY);
        EXPECT_DOUBLE_EQ(cam->canvas->scaleX, c.canvasScale);
        EXPECT_DOUBLE_EQ(cam->canvas->scaleY, c.canvasScale);
        EXPECT_DOUBLE_EQ(cam->totalScaleX, c.zoom * 1.5);
        // The tree nests as the placement assumes.
        EXPECT_EQ(cam->_scrollRect->parent(), cam->flashSprite.get());
        EXPECT_EQ(cam->canvas->parent(), cam->_scrollRect.get());

        // A window resize rescales at once; the display moves to its new
        // place in the next update.
        FlxG::scaleMode->scale->set(1, 1);
        cam->onResize();
        EXPECT_DOUBLE_EQ(cam->_flashOffset.x, 320);
        // No time passes, yet the update still places the display: 10 x 1 + 320 = 330.
        cam->update(0);
        EXPECT_DOUBLE_EQ(cam->flashSprite->x, 10 + 320);
        EXPECT_EQ(cam->_scrollRect->scrollRect->width, 640);
        EXPECT_DOUBLE_EQ(cam->canvas->scaleX, c.zoom);
        // The scale is global, so it is put back for the next row, whose camera expects 1.5 when
        // it is built.
        FlxG::scaleMode->scale->set(1.5, 1.5);
    }
}

TEST_F(FlxCameraTest, ColourAlphaVisibilityAndAntialiasing) {
    auto cam = make<FlxCamera>(0, 0, 100, 100, 1);
    // Colour channels become multipliers between 0 and 1: full red with no green or blue gives 1,
    // 0, 0.
    EXPECT_EQ(cam->set_color(0x80FF0000u), 0x80FF0000u);
    EXPECT_EQ(cam->canvas->colorTransform.redMultiplier, 1);
    EXPECT_EQ(cam->canvas->colorTransform.greenMultiplier, 0);
    EXPECT_EQ(cam->canvas->colorTransform.blueMultiplier, 0);
    EXPECT_EQ(cam->canvas->colorTransform.alphaMultiplier, 1);  // the alpha byte is ignored

    // The alpha field is held between 0 and 1, while the return value and the canvas carry the
    // number as given. Code that needs the limited value has to read the field.
    EXPECT_EQ(cam->set_alpha(1.5), 1.5);
    EXPECT_EQ(cam->alpha, 1);
    EXPECT_EQ(cam->canvas->alpha, 1.5);
    cam->set_alpha(-1);
    EXPECT_EQ(cam->alpha, 0);

    cam->set_visible(false);
    EXPECT_FALSE(cam->visible);
    // Hiding the root sprite hides the whole display tree, so the children need no flag of their
    // own.
    EXPECT_FALSE(cam->flashSprite->visible);
    EXPECT_TRUE(cam->set_antialiasing(true));
    EXPECT_TRUE(cam->antialiasing);
}

// ---- effects ----

TEST_F(FlxCameraTest, FlashStepsAndCallsBackOnce) {
    auto cam = make<FlxCamera>(0, 0, 100, 100, 1);
    int calls = 0;
    // The overlay starts at alpha 1 and loses elapsed / duration per update, so with 0.25 s steps
    // a one-second flash reaches 0 in the fourth.
    cam->flash(0xFFFFFFFFu, 1, [&] { ++calls; });
    const double expected[] = {0.75, 0.5, 0.25, 0, 0};
    // The callback runs within the update that reaches 0, not in the one after. The fifth step
    // shows that it is not called again.
    const int callsAfter[] = {0, 0, 0, 1, 1};
    for (int i = 0; i < 5; ++i) {
        cam->update(0.25);
        EXPECT_DOUBLE_EQ(cam->_fxFlashAlpha, expected[i]) << i;
        EXPECT_EQ(calls, callsAfter[i]) << i;
    }
    // Force decides whether a running flash is replaced.
    cam->flash(0xFF00FF00u, 1);
    // Leaves the flash half done, so the next call meets a running effect.
    cam->update(0.5);
    cam->flash(0xFF0000FFu, 1, nullptr, false);
    EXPECT_EQ(cam->_fxFlashColor, 0xFF00FF00u);
    cam->flash(0xFF0000FFu, 1, nullptr, true);
    EXPECT_EQ(cam->_fxFlashColor, 0xFF0000FFu);
    // A forced flash starts over from full alpha and does not carry on from 0.5.
    EXPECT_EQ(cam->_fxFlashAlpha, 1);
}

TEST_F(FlxCameraTest, FadeStepsHoldAndCallBackOnce) {
    // The alpha starts a millionth away from its end value and moves by elapsed / duration, giving
    // 0.250001 after the first step of a one-second fade out. The fourth step would reach 1.000001
    // and is cut to 1; a fade in would reach -0.000001 and is cut to 0. Later updates hold that
    // value.
    struct Case {
        bool fadeIn;
        double duration;
        std::vector<double> alphas;  // after each 0.25 s update
        // Counted from 0, so 3 is the fourth update. Durations of 0 and -2 finish in the first.
        int completedAt;             // update index that completes
    } cases[] = {
        {false, 1, {0.250001, 0.500001, 0.750001, 1, 1, 1}, 3},
        {true, 1, {0.749999, 0.499999, 0.249999, 0, 0, 0}, 3},
        {false, 0, {1, 1}, 0},
        {true, -2, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fadeIn ? "in " : "out ") + std::to_string(c.duration));
        auto cam = make<FlxCamera>(0, 0, 100, 100, 1);
        int calls = 0;
        // With fadeIn the overlay goes from covered to clear; without it, from clear to covered.
        cam->fade(0xFF000000u, c.duration, c.fadeIn, [&] { ++calls; });
        EXPECT_DOUBLE_EQ(cam->_fxFadeAlpha, c.fadeIn ? 0.999999 : 0.000001);
        for (std::size_t i = 0; i < c.alphas.size(); ++i) {
            cam->update(0.25);
            EXPECT_NEAR(cam->_fxFadeAlpha, c.alphas[i], 1e-12) << i;
            // Comparing after every step catches both an early callback and a second one during
            // the hold.
            EXPECT_EQ(calls, static_cast<int>(i) >= c.completedAt ? 1 : 0) << i;
        }
        EXPECT_TRUE(cam->_fxFadeCompleted);
    }

    // A running fade ignores a second one without Force; stopFX zeroes the
    // overlay and the fade runs on from 0.
    auto cam = make<FlxCamera>(0, 0, 100, 100, 1);
    cam->fade(0xFF000000u, 1);
    // Half a second in, the alpha is 0.500001, clearly between the ends, so the second fade meets
    // a running one.
    cam->update(0.5);
    cam->fade(0xFFFFFFFFu, 1);
    EXPECT_EQ(cam->_fxFadeColor, 0xFF000000u);
    cam->stopFX();
    EXPECT_EQ(cam->_fxFadeAlpha, 0);
    // stopFX does not finish the fade. Its colour and speed stay, and 0.25 below, rather than
    // 0.750001, shows that the progress before the stop is gone.
    EXPECT_FALSE(cam->_fxFadeCompleted);
    cam->update(0.25);
    EXPECT_DOUBLE_EQ(cam->_fxFadeAlpha, 0.25);
}

TEST_F(FlxCameraTest, CallbackMayStartTheNextEffect) {
    auto cam = make<FlxCamera>(0, 0, 100, 100, 1);
    int first = 0, second = 0;
    // The inner fade is started without Force, so it is accepted only if the camera counts the
    // first as complete before calling back. The new callback must also survive the return from
    // the old one; clearing it afterwards would leave `second` at 0.
    cam->fade(0xFF000000u, 0.25, false, [&] {
        ++first;
        cam->fade(0xFF000000u, 0.25, true, [&] { ++second; });
    });
    // The first update completes the outer fade and the second the inner one. The other two check
    // that neither callback is repeated.
    for (int i = 0; i < 4; ++i) cam->update(0.25);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// The offset is random within intensity x camera size, times zoom and window scale: 0.05 x 1280 =
// 64 and 0.05 x 720 = 36. A second generator with the same seed predicts each offset exactly, so
// the order and number of draws are tested along with the range.
TEST_F(FlxCameraTest, ShakeStepsWithTheSeededGenerator) {
    struct Case {
        std::optional<flx::FlxAxes> axes;
        double zoom, windowScale;
    } cases[] = {{std::nullopt, 1, 1}, {flx::FlxAxes::X, 1, 1}, {flx::FlxAxes::Y, 2, 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        FlxG::scaleMode->scale->set(c.windowScale, c.windowScale);
        auto cam = make<FlxCamera>(0, 0, 1280, 720, 1);
        cam->set_zoom(c.zoom);
        FlxG::random->set_initialSeed(4242);
        flx::FlxRandom mirror;
        mirror.set_initialSeed(4242);
        int calls = 0;
        cam->shake(0.05, 0.5, [&] { ++calls; }, true, c.axes);
        // Read after shake has been called: starting it does not move the display, the first
        // update does. Offsets are measured from this place and do not add up from step to step.
        const double restX = cam->flashSprite->x, restY = cam->flashSprite->y;
        for (int i = 0; i < 6; ++i) {
            cam->update(0.125);  // 0.375, 0.25, 0.125, then done
            double dx = 0, dy = 0;
            // While the shake runs, x is drawn before y, and an axis that is switched off uses no
            // random number. An empty `axes` differs from both constants, so both are drawn. The
            // fourth update ends the shake without drawing, and the display is back at rest.
            if (i < 3) {
                if (c.axes != flx::FlxAxes::Y) dx = mirror.float_(-64, 64) * c.zoom * c.windowScale;
                if (c.axes != flx::FlxAxes::X) dy = mirror.float_(-36, 36) * c.zoom * c.windowScale;
            }
            EXPECT_DOUBLE_EQ(cam->flashSprite->x, restX + dx) << i;
            EXPECT_DOUBLE_EQ(cam->flashSprite->y, restY + dy) << i;
            // The bound is half the test: it would still catch an offset outside the range if
            // mirror and camera erred together.
            EXPECT_LE(std::abs(cam->flashSprite->x - restX), 64 * c.zoom * c.windowScale);
            EXPECT_EQ(calls, i >= 3 ? 1 : 0) << i;
        }
        // The generator was drawn exactly as often as the mirror.
        EXPECT_EQ(FlxG::random->get_currentSeed(), mirror.get_currentSeed());
    }

    // Force false keeps a running shake; stopFX puts the display back.
    auto cam = make<FlxCamera>(0, 0, 1280, 720, 1);
    const double restX = cam->flashSprite->x;
    cam->shake(0.05, 1);
    cam->shake(0.5, 2, nullptr, false);
    EXPECT_EQ(cam->_fxShakeIntensity, 0.05);
    // Moves the display off its rest position, so the check after stopFX has something to undo.
    cam->update(0.1);
    cam->stopFX();
    EXPECT_EQ(cam->flashSprite->x, restX);
    EXPECT_EQ(cam->_fxShakeDuration, 0);
}

// The background is the first shape: (viewOffset - 1, viewSize + 2), colour
// without alpha, alpha / 255; flash over it, then the fade.
TEST_F(FlxCameraTest, FillAndOverlays) {
    auto cam = make<FlxCamera>(0, 0, 1280, 720, 1);
    // At zoom 2 the visible area starts at (320, 180) and measures 640 x 360. The background is
    // one unit larger on each side, hence 319 and 179 with 642 x 362.
    cam->set_zoom(2);
    platform::Graphics& g = cam->canvas->graphics();

    cam->fill(0x336699, true, 0x80 / 255.0);
    cam->fill(0x112233, true, 0);  // FxAlpha 0 draws nothing
    auto f = fills(g);
    // One shape from two calls: the fill with alpha 0 must leave nothing in the graphics, not even
    // an invisible rectangle.
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].color, 0x336699u);
    EXPECT_DOUBLE_EQ(f[0].alpha, 0x80 / 255.0);
    EXPECT_EQ(f[0].rect.x, 319);
    EXPECT_EQ(f[0].rect.y, 179);
    EXPECT_EQ(f[0].rect.width, 642);
    EXPECT_EQ(f[0].rect.height, 362);

    // The flash's strength is its running alpha times the colour's alpha byte, where a byte of 0
    // counts as fully opaque. So 0x00FF0000 gives 1 and 0x80FF0000 gives 128 / 255.
    struct Case {
        std::uint32_t flashColor;
        double alpha;
    } cases[] = {{0x00FF0000u, 1.0}, {0x80FF0000u, 128 / 255.0}, {0xFF00FF00u, 1.0}};
    for (const Case& c : cases) {
        g.clear();
        // Force replaces the flash left by the row before. No update follows, so the flash is
        // still at 1 and the fade in at its starting value of 0.999999 when drawFX runs.
        cam->flash(c.flashColor, 1, nullptr, true);
        cam->fade(0xFF0000FFu, 1, true, nullptr, true);
        cam->drawFX();
        f = fills(g);
        ASSERT_EQ(f.size(), 2u);
        EXPECT_EQ(f[0].color, c.flashColor & 0xFFFFFFu);
        EXPECT_DOUBLE_EQ(f[0].alpha, c.alpha);
        EXPECT_EQ(f[1].color, 0x0000FFu);
        EXPECT_DOUBLE_EQ(f[1].alpha, 0.999999);
    }
}

// A zoom, angle or position that is not a finite number never reaches the
// display tree; such a camera draws its background only.
TEST_F(FlxCameraTest, NonFiniteGeometryDrawsOnlyTheBackground) {
    auto g = graphicOf(8, 8);
    // Each row spoils one value after the objects are set up. A shake of NaN is the one broken
    // input that still draws the quad: its offset is dropped, while the camera's own geometry
    // stays usable.
    struct Case {
        const char* what;
        // Plain function pointers, which the lambdas convert to because they capture nothing.
        void (*apply)(FlxCamera&, FlxSprite&);
        bool quadDrawn;
    } cases[] = {
        {"finite", [](FlxCamera&, FlxSprite&) {}, true},
        {"zoom NaN", [](FlxCamera& c, FlxSprite&) { c.set_zoom(kNaN); }, false},
        {"zoom inf", [](FlxCamera& c, FlxSprite&) { c.set_zoom(kInf); }, false},
        {"zoom -inf", [](FlxCamera& c, FlxSprite&) { c.set_zoom(-kInf); }, false},
        {"scale NaN", [](FlxCamera& c, FlxSprite&) { c.setScale(kNaN, 1); }, false},
        {"angle NaN", [](FlxCamera& c, FlxSprite&) { c.set_angle(kNaN); }, false},
        {"angle inf", [](FlxCamera& c, FlxSprite&) { c.set_angle(kInf); }, false},
        {"x NaN", [](FlxCamera& c, FlxSprite&) { c.set_x(kNaN); }, false},
        {"scroll NaN", [](FlxCamera& c, FlxSprite&) { c.scroll.set(kNaN, 0); }, false},
        {"shake NaN", [](FlxCamera& c, FlxSprite&) { c.shake(kNaN, 1); }, true},
        {"sprite angle NaN", [](FlxCamera&, FlxSprite& s) { s.angle = kNaN; }, false},
        {"sprite angle inf", [](FlxCamera&, FlxSprite& s) { s.angle = kInf; }, false},
        {"sprite scale NaN", [](FlxCamera&, FlxSprite& s) { s.scale->set(kNaN, 1); }, false},
        {"sprite x inf", [](FlxCamera&, FlxSprite& s) { s.x = kInf; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto cam = make<FlxCamera>(0, 0, 100, 100, 1);
        auto list = make<flx::FlxCameraList>();
        list->items.push_back(cam);
        auto s = make<FlxSprite>(10, 10);
        s->loadGraphic(g);
        s->set_cameras(list.get());
        c.apply(*cam, *s);
        // Runs the camera's placement with the bad value set. Without it, a value that reaches the
        // display tree only in an update would go unnoticed.
        cam->update(0.01);

        cam->clearDrawStack();
        platform::Graphics& gr = cam->canvas->graphics();
        gr.clear();
        cam->fill(0x123456, false, 1);
        s->draw();
        cam->render();
        cam->drawFX();

        // Checked after the full frame and separately for the two outputs: the placement of the
        // display objects, and the vertex data recorded in the canvas.
        EXPECT_TRUE(treeFinite(*cam));
        EXPECT_TRUE(vertexDataFinite(gr));
        EXPECT_EQ(gpuCount(gr, platform::Graphics::GpuKind::QUADS), c.quadDrawn ? 1 : 0);
        auto f = fills(gr);
        // No flash or fade is running, so the background is the single shape expected. Its
        // rectangle must be finite even when the zoom it is derived from is not.
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(f[0].color, 0x123456u);
        EXPECT_TRUE(std::isfinite(f[0].rect.x) && std::isfinite(f[0].rect.width) &&
                    std::isfinite(f[0].rect.y) && std::isfinite(f[0].rect.height));
        // Each comparison with NaN is false: the view holds no point.
        flx::FlxPoint p(kNaN, 0);
        EXPECT_FALSE(cam->containsPoint(&p, 10, 10));
        s->destroy();
    }
}

TEST_F(FlxCameraTest, DestroyTakesTheTreeApart) {
    auto cam = make<FlxCamera>(0, 0, 100, 100, 1);
    auto target = make<FlxObject>(0, 0, 4, 4);
    // Gives the camera a target and a dead zone, so the null checks after destroy show that they
    // were released.
    cam->follow(target.get());
    // A reference of our own keeps the root alive after the camera drops its pointer, so its
    // children can still be counted.
    Ref<platform::Sprite> root = cam->flashSprite;
    cam->destroy();
    EXPECT_FALSE(cam->exists);
    EXPECT_EQ(root->numChildren(), 0);
    EXPECT_EQ(cam->canvas, nullptr);
    EXPECT_EQ(cam->flashSprite, nullptr);
    EXPECT_EQ(cam->deadzone, nullptr);
    EXPECT_EQ(cam->target, nullptr);
    // Setters of a destroyed camera have nothing to place and do not fail.
    cam->set_x(5);
    // The canvas and flashSprite are null by now, so these setters have to test for them before
    // placing, colouring or hiding. The same holds for fill and render.
    cam->set_zoom(2);
    cam->set_color(0xFF00FF00u);
    cam->set_visible(false);
    cam->fill(0xFFFFFF);
    cam->render();
}

}  // namespace
