/*
 * Drives one sprite class through loading, hitbox, tint, clip, drawing and pixel access, mostly
 * with tables of cases that build a sprite, act on it and compare its public fields with worked
 * numbers. The fixture keeps the sprites it makes and destroys them after the test, so that their
 * uses of cached graphics are given back. Process-wide state is borrowed for the length of a test:
 * the two warning hooks and the "default" asset library are saved in SetUp and put back in
 * TearDown. Render mode is a pair of global flags, which the tests that need blitting set
 * themselves, one flag the opposite of the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/FlxImageFrame.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/FlxTileFrames.h"
#include "engine/render/FlxCamera.h"
#include "platform/Assets.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"
#include "tests/support/AllocCounter.h"

namespace {

using flx::FlxCamera;
using flx::FlxCameraList;
using flx::FlxG;
using flx::FlxGraphic;
using flx::FlxPoint;
using flx::FlxRect;
using flx::FlxSprite;
using flx::FlxTileFrames;
using flx::make;
using flx::Ref;

// The warning hooks are plain function pointers and cannot carry a fixture pointer, so the running
// test's list is reached through this global. It is null while no test runs.
std::vector<std::string>* gWarnings = nullptr;
// Shared by the sprite and the animation controller hooks, so the two kinds of message end in one
// list, in order of arrival. Without a list the message is dropped. The text is copied, as a
// string_view does not keep its characters alive.
void recordWarning(std::string_view message) {
    if (gWarnings) gWarnings->emplace_back(message);
}

// A PNG image registered as the bare id "flx/images/logo/default.png", the
// way the shipped default library holds it, or an empty default library.
class FlxSpriteTest : public gfxtest::GraphicsTest {
protected:
    // The old library and hooks are read before the hooks are replaced; otherwise TearDown would
    // put the test's own hook back. The sink is set last, when the fixture is complete.
    void SetUp() override {
        GraphicsTest::SetUp();
        _savedDefault = platform::Assets::getLibrary("default");
        _savedSpriteWarn = FlxSprite::logWarning;
        _savedAnimWarn = flx::FlxAnimationController::logWarning;
        FlxSprite::logWarning = &recordWarning;
        flx::FlxAnimationController::logWarning = &recordWarning;
        gWarnings = &warnings;
    }
    // Undoes SetUp from the inside out. The sink is cleared first, so a late warning cannot reach
    // a list that is about to die. The sprites are destroyed before the base class tears down,
    // while the graphics they use can still be released normally.
    void TearDown() override {
        gWarnings = nullptr;
        FlxSprite::logWarning = _savedSpriteWarn;
        flx::FlxAnimationController::logWarning = _savedAnimWarn;
        for (auto& s : _sprites) s->destroy();
        _sprites.clear();
        platform::Assets::registerLibrary("default", _savedDefault);
        GraphicsTest::TearDown();
    }

    // The sprite is registered as soon as it exists, so a test left early by a failed ASSERT still
    // has it destroyed. A test may also destroy it itself; TearDown then calls destroy a second
    // time, which destroy has to tolerate.
    Ref<FlxSprite> sprite(double x = 0, double y = 0) {
        auto s = make<FlxSprite>(x, y);
        _sprites.push_back(s);
        return s;
    }

    // Registers the default library with the logo image, or with nothing.
    void defaultLibrary(bool withLogo, int w = 24, int h = 12) {
        // With withLogo false the manifest stays empty, and the library registered below knows no
        // logo. That is a different case from having no default library at all.
        platform::AssetManifest manifest;
        if (withLogo) {
            // addImage writes the picture under a test id; the record below then offers the same
            // file under the logo's id. The opaque fill 0xFF2A6AFF is the value the logo test
            // looks for in the frame pixels.
            const std::string file = gfxtest::GraphicsTest::addImage("logo-source.png", w, h,
                                                                     std::vector<std::uint32_t>(w * h, 0xFF2A6AFF));
            platform::AssetRecord r;
            r.id = r.path = FlxSprite::DEFAULT_LOGO;
            r.type = platform::AssetType::IMAGE;
            // The path is taken from the id just added, so the lookup has a result to dereference.
            r.resolvedPath = *platform::Assets::getPath(file);
            manifest.assets.push_back(r);
        }
        platform::Assets::registerLibrary("default", make<platform::AssetLibrary>(manifest));
    }

    // A camera of the given size, the sprite's only camera.
    Ref<FlxCamera> cameraFor(FlxSprite* s, int w = 100, int h = 100) {
        auto cam = make<FlxCamera>(0, 0, w, h, 1);
        // The view size is set by hand to the full camera size, so the on-screen tests can reckon
        // with a view from 0 to w and 0 to h.
        cam->viewOffsetWidth = w;
        cam->viewOffsetHeight = h;
        auto list = make<FlxCameraList>();
        list->items.push_back(cam);
        s->set_cameras(list.get());
        return cam;
    }

    // Grows over the whole test; a table that counts warnings per case has to clear it first.
    std::vector<std::string> warnings;

private:
    // Strong references: the sprites outlive the local variables of the test body and are still
    // there for TearDown.
    std::vector<Ref<FlxSprite>> _sprites;
    Ref<platform::AssetLibrary> _savedDefault;
    void (*_savedSpriteWarn)(std::string_view) = nullptr;
    void (*_savedAnimWarn)(std::string_view) = nullptr;
};

// How the tile size is chosen. Animated with both sizes 0, the tile is a square of the shorter
// side: 64 x 16 gives 16 x 16 and four frames. Width 20 with height 0 gives 20 x 16, and 64 / 20
// leaves three whole tiles, the last 4 columns unused. A tile larger than the image cuts no frame
// and warns once.
TEST_F(FlxSpriteTest, LoadGraphicTable) {
    // width and height are the arguments passed to loadGraphic, where 0 leaves the choice to it;
    // frameW and frameH are what must come out.
    struct Case {
        const char* what;
        int imageW, imageH;
        bool animated;
        int width, height;
        int numFrames, frameW, frameH;
        std::size_t warnings;
    };
    const Case cases[] = {
        {"strip animated, no sizes", 64, 16, true, 0, 0, 4, 16, 16, 0},
        {"strip not animated, sizes ignored", 64, 16, false, 20, 5, 1, 64, 16, 0},
        {"animated, width 20", 64, 16, true, 20, 0, 3, 20, 16, 0},
        {"tall strip animated", 16, 64, true, 0, 0, 4, 16, 16, 0},
        {"animated, both sizes", 64, 32, true, 32, 16, 4, 32, 16, 0},
        {"tile wider than the image", 64, 16, true, 80, 0, 0, 0, 0, 1},
        {"tile taller than the image", 64, 16, true, 16, 40, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One list serves the whole test, so without this the warning of the "wider" case would be
        // counted again in the "taller" one.
        warnings.clear();
        auto s = sprite();
        FlxSprite* result = s->loadGraphic(bitmap(c.imageW, c.imageH), c.animated, c.width, c.height);
        EXPECT_EQ(result, s.get());
        // The collection exists even when the grid cuts nothing: an impossible tile size leaves an
        // empty collection, not a null one.
        ASSERT_TRUE(s->frames);
        EXPECT_EQ(s->numFrames, c.numFrames);
        EXPECT_EQ(s->frameWidth, c.frameW);
        EXPECT_EQ(s->frameHeight, c.frameH);
        // The hitbox follows the frame; the origin is its centre.
        EXPECT_EQ(s->width, c.frameW);
        EXPECT_EQ(s->height, c.frameH);
        // Exact comparison is fine here, as half of a small integer has an exact double.
        EXPECT_EQ(s->origin->x, c.frameW * 0.5);
        EXPECT_EQ(s->origin->y, c.frameH * 0.5);
        // This covers the empty grids too: index 0 is then out of range, and both sides are null.
        EXPECT_EQ(s->frame.get(), s->frames->getByIndex(0));
        // ASSERT and not EXPECT, because the lines below read warnings[0].
        ASSERT_EQ(warnings.size(), c.warnings);
        if (c.warnings) {
            // The warning names the image and the tile size.
            EXPECT_NE(warnings[0].find("pixels"), std::string::npos) << warnings[0];
            // For the first failing case the text must hold "80x", for the second "16x": the size
            // asked for, not the frame size, which is 0.
            EXPECT_NE(warnings[0].find(std::to_string(c.width) + "x"), std::string::npos) << warnings[0];
        }
    }
}

// Goes from a good sheet to a missing asset and then to an impossible grid on one sprite, since
// what matters is the state left over from the load before.
TEST_F(FlxSpriteTest, LoadGraphicByIdAndMissingAssets) {
    const std::string id = addImage("images/strip.png", 64, 16, std::vector<std::uint32_t>(64 * 16, 0xFF00FF00));
    auto s = sprite();
    s->loadGraphic(id, true);
    EXPECT_EQ(s->numFrames, 4);
    ASSERT_TRUE(s->graphic);
    // An image loaded by id is cached under that id, so a later load of the same id can find it.
    EXPECT_EQ(*s->graphic->key, id);
    EXPECT_EQ(s->get_pixels()->getPixel32(3, 3), 0xFF00FF00u);

    // A missing asset leaves the sprite exactly as it was.
    flx::FlxFrame* before = s->frame.get();
    s->loadGraphic("gfxtest:images/nothing.png", true, 8, 8);
    EXPECT_EQ(s->frame.get(), before);
    EXPECT_EQ(s->numFrames, 4);
    // Still one use: the failed load neither gave back the old graphic nor counted it twice.
    EXPECT_EQ(s->graphic->get_useCount(), 1);

    // From four frames to a grid that cuts none: no frame to fall back on.
    s->loadGraphic(bitmap(10, 10), true, 16, 16);
    EXPECT_EQ(s->numFrames, 0);
    EXPECT_EQ(s->frame, nullptr);
    // Neither drawing nor choosing an index may rely on a frame being there. Index 2 was valid for
    // the four old frames and lies outside the empty collection.
    s->draw();
    s->animation->set_frameIndex(2);
}

// updateHitbox sets the size to |scale| times the frame and the offset to minus half the growth.
// At scale 2 the 50 x 25 frame gives 100 x 50 and the offset -(100 - 50) / 2 = -25 and -(50 - 25)
// / 2 = -12.5. The origin stays at the centre of the unscaled frame.
TEST_F(FlxSpriteTest, HitboxOffsetOriginAndGraphicSize) {
    struct Case {
        const char* what;
        double scaleX, scaleY;
        int sizeW, sizeH;  // setGraphicSize arguments; both 0: not called
        bool hitbox;       // updateHitbox afterwards
        double expScaleX, expScaleY, width, height, offsetX, offsetY, originX, originY;
    };
    // Every case starts from a 50 × 25 frame.
    const Case cases[] = {
        {"updateHitbox at scale 2", 2, 2, 0, 0, true, 2, 2, 100, 50, -25, -12.5, 25, 12.5},
        {"mirrored scale counts by size", -2, 1, 0, 0, true, -2, 1, 100, 25, -25, 0, 25, 12.5},
        {"size by width keeps the ratio", 1, 1, 100, 0, false, 2, 2, 50, 25, 0, 0, 25, 12.5},
        {"size by height keeps the ratio", 1, 1, 0, 50, false, 2, 2, 50, 25, 0, 0, 25, 12.5},
        {"size both ways", 1, 1, 25, 100, false, 0.5, 4, 50, 25, 0, 0, 25, 12.5},
        {"size then hitbox", 1, 1, 100, 0, true, 2, 2, 100, 50, -25, -12.5, 25, 12.5},
        {"no size changes nothing", 3, 3, -1, 0, false, 3, 3, 50, 25, 0, 0, 25, 12.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = sprite();
        s->makeGraphic(50, 25);
        s->scale->set(c.scaleX, c.scaleY);
        // setGraphicSize alters just the scale, never the hitbox. Width 100 gives 100 / 50 = 2,
        // and the height of 0 takes over the same factor; 25 by 100 gives 0.5 and 4. The pair -1
        // and 0 names no size, so the scale of 3 must survive.
        if (c.sizeW != 0 || c.sizeH != 0) s->setGraphicSize(c.sizeW, c.sizeH);
        if (c.hitbox) s->updateHitbox();
        EXPECT_EQ(s->scale->x, c.expScaleX);
        EXPECT_EQ(s->scale->y, c.expScaleY);
        EXPECT_EQ(s->width, c.width);
        EXPECT_EQ(s->height, c.height);
        EXPECT_EQ(s->offset->x, c.offsetX);
        EXPECT_EQ(s->offset->y, c.offsetY);
        EXPECT_EQ(s->origin->x, c.originX);
        EXPECT_EQ(s->origin->y, c.originY);
    }
}

TEST_F(FlxSpriteTest, CenterOffsetsAndMidpoint) {
    auto s = sprite(10, 20);
    s->makeGraphic(50, 25);
    // A hitbox smaller than the frame makes the offset visible: (50 - 10) / 2 = 20 and (25 - 5) /
    // 2 = 10.
    s->setSize(10, 5);
    s->centerOffsets();
    EXPECT_EQ(s->offset->x, 20);
    EXPECT_EQ(s->offset->y, 10);
    EXPECT_EQ(s->x, 10);
    // With true the position moves by the offset as well, from (10, 20) to (30, 30), so the
    // picture stays where it was while the hitbox goes to its middle.
    s->centerOffsets(true);
    EXPECT_EQ(s->x, 30);
    EXPECT_EQ(s->y, 30);

    // Measured from the position with half the frame, not half the hitbox: 30 + 25 = 55 and 30 +
    // 12.5 = 42.5. The hitbox of 10 x 5 would give 35 and 32.5.
    FlxPoint* mid = s->getGraphicMidpoint();
    EXPECT_EQ(mid->x, 55);
    EXPECT_EQ(mid->y, 42.5);
    // The point comes from the pool and belongs to the caller, who has to give it back.
    mid->put();
}

TEST_F(FlxSpriteTest, UseCountRisesBeforeItFalls) {
    auto a = FlxGraphic::fromBitmapData(bitmap(16, 16));
    auto b = FlxGraphic::fromBitmapData(bitmap(32, 16));
    // The precondition of the whole test: this graphic dies when its count reaches 0, so a dip
    // during a swap would show as a destroyed graphic.
    ASSERT_TRUE(a->get_destroyOnNoUse());
    auto s = sprite();

    s->loadGraphic(a);
    EXPECT_EQ(a->get_useCount(), 1);
    // Shown again, through the same or another collection of it: a graphic
    // whose count dipped to 0 in between would leave the cache and die.
    s->loadGraphic(a);
    s->loadGraphic(a, true, 8, 8);
    s->setFrames(a->get_imageFrame());
    EXPECT_EQ(a->get_useCount(), 1);
    EXPECT_FALSE(a->destroyed());
    EXPECT_EQ(FlxG::bitmap->get(*a->key), a.get());

    // To another graphic: the old one loses its only use and goes.
    const std::string aKey = *a->key;
    // The local reference `a` keeps the object itself in memory, so its count and its destroyed
    // state can still be read after the cache has dropped it.
    s->loadGraphic(b);
    EXPECT_EQ(b->get_useCount(), 1);
    EXPECT_EQ(a->get_useCount(), 0);
    EXPECT_TRUE(a->destroyed());
    EXPECT_EQ(FlxG::bitmap->get(aKey), nullptr);

    // A second sprite shares the use; destroy gives each use back.
    auto t = sprite();
    t->loadGraphic(b);
    EXPECT_EQ(b->get_useCount(), 2);
    // Only t's use is returned; s still shows b, so the count stops at 1 and b lives on.
    t->destroy();
    EXPECT_EQ(b->get_useCount(), 1);
    EXPECT_FALSE(b->destroyed());
}

// Both sheets hold eight tiles (128 / 16 and 256 / 32), so an index valid in the old collection is
// valid in the new one, and just the frame size tells them apart.
TEST_F(FlxSpriteTest, SetFramesKeepsTheRunningAnimation) {
    struct Case {
        const char* what;
        bool keep;
        bool reversed;
    };
    const Case cases[] = {{"kept, forward", true, false}, {"kept, backward", true, true}, {"dropped", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto first = FlxGraphic::fromBitmapData(bitmap(128, 16));
        auto second = FlxGraphic::fromBitmapData(bitmap(256, 32));
        auto s = sprite();
        s->loadGraphic(first, true, 16, 16);
        // The list maps position n to frame n, which lets the checks below use one number for
        // both.
        s->animation->add("run", std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}, 10);
        s->animation->play(std::string_view("run"), false, c.reversed);
        // At 10 frames a second 0.35 s makes three whole steps with 0.05 s over. Clear of a step
        // boundary, the count does not depend on rounding. Forward that is 0 to 3, backward 7 to
        // 4.
        s->update(0.35);  // three steps on
        ASSERT_TRUE(s->animation->get_curAnim());
        // Backward play starts from the last frame.
        const int position = s->animation->get_curAnim()->curFrame;
        const int index = s->animation->frameIndex;
        EXPECT_EQ(position, c.reversed ? 4 : 3);
        EXPECT_EQ(index, position);

        auto other = FlxTileFrames::fromGraphic(second, FlxPoint::get(32, 32));
        s->setFrames(other, c.keep);
        EXPECT_EQ(s->frames.get(), other.get());
        EXPECT_EQ(s->frameWidth, 32);
        // Without keep the animations themselves are removed, not just stopped, and the sprite
        // shows frame 0 of the new collection. The checks after this block need a running
        // animation, hence the continue.
        if (!c.keep) {
            EXPECT_EQ(s->animation->get_curAnim(), nullptr);
            EXPECT_EQ(s->animation->getByName("run"), nullptr);
            EXPECT_EQ(s->frame.get(), other->getByIndex(0));
            continue;
        }
        // Fetched after the swap, so the checks do not lean on a pointer taken before it.
        flx::FlxAnimation* run = s->animation->get_curAnim();
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(*run->name, "run");
        EXPECT_EQ(run->curFrame, position);
        EXPECT_EQ(run->reversed, c.reversed);
        EXPECT_FALSE(run->paused);
        // The frame object must come from the new collection; the same index in the old one would
        // still show 16-pixel tiles.
        EXPECT_EQ(s->frame.get(), other->getByIndex(index));
        // It goes on from there on the new frames.
        s->update(0.1);
        const int next = c.reversed ? position - 1 : position + 1;
        EXPECT_EQ(run->curFrame, next);
        EXPECT_EQ(s->frame.get(), other->getByIndex(next));
    }
}

// When the sprite needs its colour transform. A colour other than 0xffffff counts, compared with
// its top byte, so 0xffffffff switches it on though the multipliers stay 1. An alpha below 1
// counts, and so does a red offset given to setColorTransform, but not an alpha offset.
TEST_F(FlxSpriteTest, UseColorTransformRules) {
    enum Op { COLOR, ALPHA, TRANSFORM };
    // COLOR and ALPHA read just `a`; TRANSFORM reads the four multipliers a to d and the four
    // offsets. The defaults of b, c and d leave their channels unchanged.
    struct Step {
        Op op;
        double a = 0, b = 1, c = 1, d = 1;
        int ro = 0, go = 0, bo = 0, ao = 0;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool use;
        double rm, gm, bm, am;
        std::uint32_t color;
        double alpha;
    };
    // The multiplier row shows the way back to a colour: 0.5 x 255 = 127.5 becomes 0x80, 0.25 x
    // 255 = 63.75 becomes 0x40 and 1 becomes 0xff, so the channels are rounded, not cut off.
    const Case cases[] = {
        {"defaults", {}, false, 1, 1, 1, 1, 0xffffff, 1},
        {"red tint", {{COLOR, 0xff0000}}, true, 1, 0, 0, 1, 0xff0000, 1},
        {"white with an alpha byte", {{COLOR, 0xffffffff}}, true, 1, 1, 1, 1, 0xffffffff, 1},
        {"half alpha", {{ALPHA, 0.5}}, true, 1, 1, 1, 0.5, 0xffffff, 0.5},
        {"alpha clamped to 1", {{ALPHA, 1.5}}, false, 1, 1, 1, 1, 0xffffff, 1},
        {"alpha clamped to 0", {{ALPHA, -2}}, true, 1, 1, 1, 0, 0xffffff, 0},
        {"tint back to white", {{COLOR, 0x808080}, {COLOR, 0xffffff}}, false, 1, 1, 1, 1, 0xffffff, 1},
        {"multipliers become colour and alpha", {{TRANSFORM, 0.5, 0.25, 1, 0.8}}, true, 0.5, 0.25, 1, 0.8, 0x8040ff,
         0.8},
        {"a colour offset alone", {{TRANSFORM, 1, 1, 1, 1, 10}}, true, 1, 1, 1, 1, 0xffffff, 1},
        {"an alpha offset alone does not count", {{TRANSFORM, 1, 1, 1, 1, 0, 0, 0, 20}}, false, 1, 1, 1, 1, 0xffffff,
         1},
        {"a later alpha ignores offsets",
         {{TRANSFORM, 1, 1, 1, 1, 10}, {ALPHA, 0.5}, {ALPHA, 1}},
         false,
         1,
         1,
         1,
         1,
         0xffffff,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = sprite();
        for (const Step& st : c.steps) {
            // Steps hold doubles, which carry a 32-bit colour exactly, so the cast back loses
            // nothing.
            if (st.op == COLOR) s->set_color(static_cast<std::uint32_t>(st.a));
            if (st.op == ALPHA) s->set_alpha(st.a);
            if (st.op == TRANSFORM) s->setColorTransform(st.a, st.b, st.c, st.d, st.ro, st.go, st.bo, st.ao);
        }
        // The flag and the multipliers are checked apart, since the flag can be off while an
        // offset is still stored, as in the last row.
        EXPECT_EQ(s->useColorTransform, c.use);
        ASSERT_TRUE(s->colorTransform);
        EXPECT_DOUBLE_EQ(s->colorTransform->redMultiplier, c.rm);
        EXPECT_DOUBLE_EQ(s->colorTransform->greenMultiplier, c.gm);
        EXPECT_DOUBLE_EQ(s->colorTransform->blueMultiplier, c.bm);
        EXPECT_DOUBLE_EQ(s->colorTransform->alphaMultiplier, c.am);
        EXPECT_EQ(s->color.value, c.color);
        EXPECT_EQ(s->alpha, c.alpha);
    }

    // Offsets survive a later tint; an unchanged alpha marks nothing dirty.
    auto s = sprite();
    s->setColorTransform(1, 1, 1, 1, 10, 0, 0, 0);
    s->set_color(0x00ff00);
    EXPECT_EQ(s->colorTransform->redOffset, 10);
    // Cleared by hand, as the tint above marked the sprite; otherwise the check on the unchanged
    // alpha would prove nothing.
    s->dirty = false;
    EXPECT_EQ(s->set_alpha(1), 1);
    EXPECT_FALSE(s->dirty);
    s->set_alpha(0.25);
    EXPECT_TRUE(s->dirty);
}

// A sprite without a frame fetches the logo when it is drawn, not when it is made. With no logo to
// be found it has to stay empty and survive the same calls.
TEST_F(FlxSpriteTest, EmptyFrameLoadsTheDefaultLogo) {
    struct Case {
        const char* what;
        bool withLogo;
        bool blit;
    };
    const Case cases[] = {
        {"logo shipped, tiles", true, false},
        {"logo shipped, blitting", true, true},
        {"logo missing, tiles", false, false},
        {"logo missing, blitting", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the cache, so a logo cached by an earlier case cannot stand in for the library
        // of this one.
        FlxG::bitmap->reset();
        FlxG::renderBlit = c.blit;
        FlxG::renderTile = !c.blit;
        defaultLibrary(c.withLogo, 24, 12);
        auto s = sprite(5, 5);
        auto cam = cameraFor(s.get());
        // Nothing is loaded yet: the constructor and the camera leave the sprite without a frame.
        EXPECT_EQ(s->drawnFrame(), nullptr);

        // Drawing, calcFrame and the pixel paths must not trip over a sprite
        // that has no frame.
        s->draw();
        // These are called one by one and not just through draw, so each must cope with a missing
        // frame by itself. The second draw at the end meets whatever state they left.
        s->calcFrame(true);
        s->drawFrame(true);
        s->updateFramePixels();
        s->drawComplex(cam.get());
        s->draw();

        if (!c.withLogo) {
            EXPECT_EQ(s->drawnFrame(), nullptr);
            EXPECT_EQ(s->graphic, nullptr);
            EXPECT_EQ(s->framePixels, nullptr);
            EXPECT_EQ(s->numFrames, 0);
        } else if (s->graphic && s->drawnFrame() && s->framePixels) {
            EXPECT_EQ(*s->graphic->key, FlxSprite::DEFAULT_LOGO);
            EXPECT_EQ(s->numFrames, 1);
            EXPECT_EQ(s->frameWidth, 24);
            EXPECT_EQ(s->frameHeight, 12);
            EXPECT_EQ(s->width, 24);
            // Several calls above could have loaded the logo; one use shows that it was taken
            // once.
            EXPECT_EQ(s->graphic->get_useCount(), 1);
            // Prepared on the processor in both modes once asked to.
            EXPECT_EQ(s->framePixels->getPixel32(1, 1), 0xFF2A6AFFu);
        } else {
            ADD_FAILURE() << "no logo graphic, frame or pixels";
        }
        // Given back before the next case empties the cache.
        s->destroy();
    }
}

// Assigning a bitmap wraps it in a cached graphic. Two sprites given the same bitmap share that
// graphic, and the use counts follow as a sprite moves from one to another.
TEST_F(FlxSpriteTest, PixelsGetAndSet) {
    auto s = sprite();
    // A sprite without a graphic answers null here; asking for its pixels does not load the logo.
    EXPECT_EQ(s->get_pixels(), nullptr);

    // An uncached bitmap is cached under a new "pixels" key.
    auto own = bitmap(20, 10, 0xFF112233);
    EXPECT_EQ(s->set_pixels(own), own.get());
    EXPECT_EQ(s->get_pixels(), own.get());
    ASSERT_TRUE(s->graphic);
    EXPECT_EQ(*s->graphic->key, "pixels");
    EXPECT_EQ(s->numFrames, 1);
    EXPECT_EQ(s->frameWidth, 20);
    EXPECT_EQ(s->frameHeight, 10);

    // A bitmap the cache holds already brings its graphic; a second
    // uncached one takes the next key.
    auto t = sprite();
    t->set_pixels(own);
    // Recognised by the bitmap itself, not by a key, as the caller passed none.
    EXPECT_EQ(t->graphic, s->graphic);
    EXPECT_EQ(s->graphic->get_useCount(), 2);
    // t leaves the shared graphic, whose count drops from 2 to 1. The key "pixels" is still taken,
    // so the new one gets a number.
    t->set_pixels(bitmap(4, 4));
    EXPECT_EQ(*t->graphic->key, "pixels1");
    EXPECT_EQ(s->graphic->get_useCount(), 1);

    // No bitmap: no graphic and no frames left behind, the old use given back.
    Ref<FlxGraphic> old = t->graphic;
    EXPECT_EQ(t->set_pixels(nullptr), nullptr);
    EXPECT_EQ(t->graphic, nullptr);
    EXPECT_EQ(t->frames, nullptr);
    EXPECT_EQ(old->get_useCount(), 0);
    t->draw();  // frameless again: nothing breaks
}

// NaN fits no baked frame. The controller has to keep the last good angle and frame, and warn once
// instead of on each update.
TEST_F(FlxSpriteTest, NaNAngleOnAPrerotatedSprite) {
    auto s = sprite();
    // 36 turned copies of a 16 × 16 image, one per 10 degrees.
    s->loadGraphic(bitmap(16 * 36, 16), true, 16, 16);
    // The step has to be set before createPrerotated, which builds its animation from it. At 10
    // degrees a step, angle 20 is frame 20 / 10 = 2.
    s->bakedRotationAngle = 10;
    s->animation->createPrerotated();
    s->set_angle(20);
    ASSERT_TRUE(s->animation->_prerotated);
    EXPECT_EQ(s->frame.get(), s->frames->getByIndex(2));

    struct Case {
        const char* what;
        // The lambdas below capture nothing, so they convert to plain function pointers and take
        // the sprite as an argument.
        void (*act)(FlxSprite&);
    };
    const Case cases[] = {
        {"set_angle", [](FlxSprite& sp) { sp.set_angle(std::numeric_limits<double>::quiet_NaN()); }},
        {"set_angle again", [](FlxSprite& sp) { sp.set_angle(std::numeric_limits<double>::quiet_NaN()); }},
        {"update", [](FlxSprite& sp) { sp.update(1.0 / 144); }},
        {"angular motion", [](FlxSprite& sp) {
             // NaN plus any change is still NaN, so turning cannot bring the sprite back to a
             // valid angle.
             sp.angularVelocity = 90;
             sp.update(0.5);
         }},
    };
    // The cases share one sprite and run in order: after the first its angle is NaN, and the later
    // ones begin from there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NO_THROW(c.act(*s));
        EXPECT_EQ(s->frame.get(), s->frames->getByIndex(2));
        EXPECT_EQ(s->animation->_prerotated->angle, 20);
        EXPECT_EQ(s->animation->frameIndex, 2);
    }
    // One warning for the sprite, however often it meets the NaN.
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(FlxSpriteTest, FacingFlipsAndClipRect) {
    auto s = sprite();
    s->makeGraphic(40, 20);
    // makeGraphic may have marked the sprite; cleared so the mark can be tied to the calls that
    // follow.
    s->dirty = false;
    s->set_facing(flx::FlxObject::LEFT);  // no entry: only facing changes
    EXPECT_EQ(s->facing, flx::FlxObject::LEFT);
    EXPECT_FALSE(s->flipX);
    EXPECT_FALSE(s->dirty);

    s->setFacingFlip(flx::FlxObject::LEFT, true, false);
    s->setFacingFlip(flx::FlxObject::LEFT, true, true);  // replaces the first entry
    // The facing is already LEFT, yet it must be set again: an entry made by setFacingFlip takes
    // effect when the facing is set.
    s->set_facing(flx::FlxObject::LEFT);
    EXPECT_TRUE(s->flipX);
    EXPECT_TRUE(s->flipY);
    EXPECT_TRUE(s->dirty);
    // flipX is set, so the horizontal factor is -1 instead of 1.
    EXPECT_EQ(s->facingHorizontalMult(), -1);
    EXPECT_TRUE(s->checkFlipX());

    // The caller's rectangle is rounded in place and kept; the drawn frame
    // is cut to it, the shared frame is not.
    FlxRect* clip = FlxRect::get(2.5, 1.4, 10.5, 5.49);
    EXPECT_EQ(s->set_clipRect(clip), clip);
    EXPECT_EQ(s->clipRect, clip);
    EXPECT_EQ(clip->x, 3);
    EXPECT_EQ(clip->y, 1);
    EXPECT_EQ(clip->width, 11);
    EXPECT_EQ(clip->height, 5);
    ASSERT_NE(s->drawnFrame(), nullptr);
    EXPECT_EQ(s->drawnFrame()->frame->width, 11);
    EXPECT_EQ(s->frame->frame->width, 40);
    // Taking the clip away restores the full 40 pixels, which works because the shared frame was
    // not cut.
    s->set_clipRect(nullptr);
    EXPECT_EQ(s->drawnFrame()->frame->width, 40);
    // The sprite kept the caller's rectangle without taking it over, so the caller returns it, and
    // not before the sprite has let go of it.
    clip->put();
}

// An unclipped sprite draws the collection's frame itself; only a clip
// gives it a frame of its own. Neither clipping, moving on to other frames
// nor destroying the sprite may write into the collection's frames.
TEST_F(FlxSpriteTest, DrawnFrameIsTheCurrentOneUnlessClipped) {
    auto s = sprite();
    s->loadGraphic(bitmap(64, 16), true);  // four 16 × 16 frames
    ASSERT_EQ(s->numFrames, 4);
    const Ref<FlxGraphic> sheetGraphic = s->graphic;
    sheetGraphic->set_destroyOnNoUse(false);  // the sheet outlives the sprite
    // A second strong reference: destroy clears the sprite's own, and the frames are inspected
    // after that.
    const Ref<flx::FlxFramesCollection> sheet = s->frames;
    auto sheetFrame = [&](int i) { return sheet->getByIndex(i); };
    EXPECT_EQ(s->drawnFrame(), sheetFrame(0));

    FlxRect* clip = FlxRect::get(0, 0, 5, 6);
    s->set_clipRect(clip);
    // The address is remembered to show that one private frame serves each later clip and is
    // refilled, not made anew.
    flx::FlxFrame* own = s->drawnFrame();
    EXPECT_NE(own, sheetFrame(0));
    EXPECT_EQ(own->frame->width, 5);
    s->animation->set_frameIndex(1);  // the frame of its own is reused
    EXPECT_EQ(s->drawnFrame(), own);
    // The second 16-pixel tile begins at 16, so the reused frame was cut again for the new index
    // and not left at 0.
    EXPECT_EQ(own->frame->x, 16);

    s->set_clipRect(nullptr);
    EXPECT_EQ(s->drawnFrame(), sheetFrame(1));
    s->animation->set_frameIndex(2);
    EXPECT_EQ(s->drawnFrame(), sheetFrame(2));
    s->set_clipRect(clip);  // clipped again: its own frame once more
    EXPECT_EQ(s->drawnFrame(), own);
    EXPECT_EQ(own->frame->x, 32);
    s->set_clipRect(nullptr);
    // Moving on right after the clip is removed is the risky moment: writing to the private
    // frame's place must not hit the collection's frame 3.
    s->animation->set_frameIndex(3);
    s->destroy();
    // All four are checked, as a stray write would damage the frame that was current at the time.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(sheetFrame(i)->frame, nullptr);
        EXPECT_EQ(sheetFrame(i)->frame->x, 16 * i);
        EXPECT_EQ(sheetFrame(i)->frame->width, 16);
        EXPECT_EQ(sheetFrame(i)->frame->height, 16);
        EXPECT_EQ(sheetFrame(i)->parent, sheetGraphic);
    }
    clip->put();
}

TEST_F(FlxSpriteTest, OnScreenBox) {
    struct Case {
        const char* what;
        double x, y, angle, scale;
        bool onScreen;
    };
    // A 50 × 25 frame against a 100 × 100 view. Turned, it is tested as the
    // square of half side r = 1.41421356237 × 25 about its centre.
    const double r = 1.41421356237 * 25;
    const Case cases[] = {
        {"inside", 10, 10, 0, 1, true},
        {"touching the right edge", 100, 0, 0, 1, false},
        {"just left of the view", -50, 0, 0, 1, false},
        {"one pixel in from the left", -49, 0, 0, 1, true},
        {"turned: square reaches in", -25 - r + 0.5, 0, 45, 1, true},
        {"turned: square ends short of the view", -25 - r - 0.5, 0, 45, 1, false},
        {"scaled 2: box doubles", -25 - 2 * r + 0.5, 0, 0, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = sprite(c.x, c.y);
        s->makeGraphic(50, 25);
        auto cam = cameraFor(s.get());
        // The box is worked out from the current angle and scale when asked, so setting them after
        // the camera is fine.
        s->set_angle(c.angle);
        s->scale->set(c.scale, c.scale);
        EXPECT_EQ(s->isOnScreen(cam.get()), c.onScreen);
    }
}

// A simple render is a plain pixel copy. It takes blit mode, pixel-perfect drawing, no turn left
// to make and no blend; the test switches these one at a time on the same sprite.
TEST_F(FlxSpriteTest, RenderChoiceByMode) {
    auto s = sprite();
    s->makeGraphic(8, 8);
    auto cam = cameraFor(s.get());
    cam->pixelPerfectRender = true;
    EXPECT_FALSE(s->isSimpleRender(cam.get()));  // tiles: always the matrix draw
    FlxG::renderBlit = true;
    FlxG::renderTile = false;
    EXPECT_TRUE(s->isSimpleRender(cam.get()));
    EXPECT_FALSE(s->isSimpleRender());  // no camera: needs the sprite's own flag
    s->set_angle(10);
    EXPECT_FALSE(s->isSimpleRender(cam.get()));
    // With a baked step the frame itself shows the turn, so an angle of 10 no longer rules out the
    // copy.
    s->bakedRotationAngle = 22.5;
    EXPECT_TRUE(s->isSimpleRender(cam.get()));
    s->set_blend(platform::BlendMode::ADD);
    EXPECT_FALSE(s->isSimpleRender(cam.get()));
    // Blitting always prepares pixels on the processor.
    EXPECT_TRUE(s->set_useFramePixels(false));
    EXPECT_TRUE(s->useFramePixels);
}

// A clone shares the frames and the clip rectangle but has its own animations and its own use of
// the graphic. The position is not copied.
TEST_F(FlxSpriteTest, CloneSharesFramesAnimationsAndClip) {
    auto source = sprite();
    source->loadGraphic(bitmap(64, 16), true);
    source->animation->add("a", std::vector<int>{0, 1});
    source->animation->add("b", std::vector<int>{2, 3});
    source->animation->play(std::string_view("b"));
    source->set_antialiasing(true);
    FlxRect* clip = FlxRect::get(0, 0, 8, 8);
    source->set_clipRect(clip);

    Ref<FlxSprite> copy = source->clone();
    EXPECT_EQ(copy->x, 0);
    EXPECT_EQ(copy->frames, source->frames);
    EXPECT_EQ(copy->graphic->get_useCount(), 2);
    EXPECT_TRUE(copy->antialiasing);
    EXPECT_EQ(copy->clipRect, clip);
    ASSERT_NE(copy->animation->getByName("a"), nullptr);
    ASSERT_NE(copy->animation->get_curAnim(), nullptr);
    EXPECT_EQ(*copy->animation->get_curAnim()->name, "b");
    // Animation "b" starts with frame 2, so the copy took over the playing animation and not just
    // the list.
    EXPECT_EQ(copy->frame.get(), copy->frames->getByIndex(2));
    EXPECT_EQ(copy->drawnFrame()->frame->width, 8);
    copy->destroy();
    EXPECT_EQ(source->graphic->get_useCount(), 1);

    // Baked rotation brings the source's hitbox along, centred.
    source->bakedRotationAngle = 30;
    // Smaller than the 16 x 16 frame, so centring is visible: (16 - 10) / 2 = 3 and (16 - 4) / 2 =
    // 6.
    source->setSize(10, 4);
    auto turned = sprite();
    turned->loadGraphicFromSprite(source.get());
    EXPECT_EQ(turned->bakedRotationAngle, 30);
    EXPECT_EQ(turned->width, 10);
    EXPECT_EQ(turned->height, 4);
    EXPECT_EQ(turned->offset->x, 3);
    EXPECT_EQ(turned->offset->y, 6);
    // Both sprites drop the shared rectangle before it goes back to the pool, where it could be
    // handed out again.
    source->set_clipRect(nullptr);
    turned->set_clipRect(nullptr);
    clip->put();
}

TEST_F(FlxSpriteTest, FramePixelsOnTheTilePath) {
    auto s = sprite();
    s->makeGraphic(8, 8, 0xFFFFFFFF);
    s->set_color(0x00ff00);
    EXPECT_EQ(s->framePixels, nullptr);  // nothing painted unless asked

    // Switching it on paints at once and clears the dirty mark; no draw is needed first. White
    // tinted with 0x00ff00 gives opaque green.
    s->set_useFramePixels(true);
    ASSERT_TRUE(s->framePixels);
    EXPECT_FALSE(s->dirty);
    EXPECT_EQ(s->framePixels->getPixel32(3, 3), 0xFF00FF00u);
    // The drawn frame now reads the prepared pixels, not the graphic.
    ASSERT_NE(s->drawnFrame(), nullptr);
    EXPECT_NE(s->drawnFrame()->parent, s->graphic);
    EXPECT_EQ(s->drawnFrame()->parent->bitmap, s->framePixels);
    EXPECT_EQ(s->graphic->bitmap->getPixel32(3, 3), 0xFFFFFFFFu);  // the graphic is untouched

    // Back to the graphic's own frame, though useFramePixels is still on at this point.
    s->resetFrame();
    EXPECT_EQ(s->drawnFrame()->parent, s->graphic);
    s->set_useFramePixels(false);
    EXPECT_FALSE(s->useFramePixels);
}

// Access by name has to run the setters, reach inherited fields, refuse read-only ones and lead on
// to nested objects.
TEST_F(FlxSpriteTest, NamedProperties) {
    auto s = sprite();
    s->makeGraphic(30, 10);
    const flx::PropertyTable& t = FlxSprite::propertyTable();
    t.set(s.get(), "alpha", 0.5);
    EXPECT_EQ(s->alpha, 0.5);
    EXPECT_TRUE(s->useColorTransform);  // through the setter
    // The number is above the largest signed 32-bit value, so it has to be converted as unsigned
    // to keep its top byte.
    t.set(s.get(), "color", 4294901760.0);  // 0xFFFF0000 as a script number
    EXPECT_EQ(s->color.value, 0xFFFF0000u);
    t.set(s.get(), "flipX", true);
    EXPECT_TRUE(s->dirty);
    t.set(s.get(), "x", 12.0);  // inherited
    EXPECT_EQ(s->x, 12);
    EXPECT_EQ(std::get<double>(t.get(s.get(), "frameWidth")), 30);
    EXPECT_THROW(t.set(s.get(), "frameWidth", 3.0), flx::FlxException);

    // The result pairs the nested object with its own table, and both are needed for the next
    // access. Writing through it changes the sprite's scale itself, not a copy.
    flx::ObjectRef scale = t.getObject(s.get(), "scale");
    ASSERT_TRUE(scale);
    scale.table->set(scale.self, "x", 3.0);
    EXPECT_EQ(s->scale->x, 3);
}

// Buffers may grow on first use, so a warm-up comes first and the count starts after it. From then
// on update, the setters and draw must get by with what they already hold.
TEST_F(FlxSpriteTest, PerFramePathsAllocateNothing) {
    auto s = sprite();
    s->loadGraphic(bitmap(128, 16), true, 16, 16);
    auto cam = cameraFor(s.get());
    s->animation->add("run", std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}, 24);
    s->animation->play(std::string_view("run"));
    s->set_angle(10);
    s->scale->set(2, 2);
    // Warm-up: every frame shown once.
    // Each frame starts with an empty draw stack, as the game's draw does.
    for (int i = 0; i < 16; ++i) {
        s->update(1.0 / 24);
        cam->clearDrawStack();
        s->draw();
    }

    // Created after the warm-up, so that what was allocated there is not counted.
    testsupport::AllocCounter counter;
    for (int i = 0; i < 1000; ++i) {
        cam->clearDrawStack();
        s->update(1.0 / 144);
        // Angle and alpha change from one round to the next, so the setters do their work and do
        // not return early on an unchanged value. At 1/144 s a round, the animation moves on about
        // every sixth one.
        s->set_angle(10 + i % 7);
        s->updateHitbox();
        s->centerOffsets();
        s->set_alpha(i % 2 ? 0.5 : 1.0);
        s->draw();
    }
    EXPECT_EQ(counter.allocations(), 0u);
}

TEST_F(FlxSpriteTest, PixelsOverlapPointReadsTheFramePixelUnderThePoint) {
    // Both render modes: the blit mode has its frame pixels from the start,
    // the tile mode prepares them on demand.
    for (bool blit : {false, true}) {
        SCOPED_TRACE(blit ? "blit mode" : "tile mode");
        FlxG::renderBlit = blit;
        FlxG::renderTile = !blit;
        // The frame covers 10 to 14 across and 20 to 24 down, edges included. The point (13.5, 21)
        // falls on pixel (3, 1); x = 14 gives column 4, which lies outside the bitmap and reads 0,
        // so it passes with mask 0 alone. At half alpha 127 x 0.5 = 63.5, below 0x7F = 127 but not
        // below 0x3F = 63.
        struct Case {
            const char* name;
            double px, py;
            int mask;
            double alpha;
            bool expected;
        } cases[] = {
            {"inside, opaque", 13.5, 21, 0xFF, 1, true},
            {"right edge reads past the bitmap", 14, 21, 0xFF, 1, false},
            {"right edge with mask 0", 14, 21, 0, 1, true},
            {"bottom edge with mask 0", 12, 24, 0, 1, true},
            {"just outside", 14.01, 21, 0, 1, false},
            {"left of the frame", 9.99, 21, 0, 1, false},
            {"transparent pixel", 10.5, 20.5, 1, 1, false},
            {"half alpha against the full mask", 13.5, 21, 0xFF, 0.5, false},
            // The alpha is baked into the frame pixels (127) and multiplied again.
            {"half alpha against a half mask", 13.5, 21, 0x7F, 0.5, false},
            {"half alpha against a quarter mask", 13.5, 21, 0x3F, 0.5, true},
        };
        auto s = sprite(10, 20);
        s->makeGraphic(4, 4, 0xFFFF0000u, true);
        s->get_pixels()->setPixel32(0, 0, 0);
        // Writing to the bitmap bypasses the sprite, so it must be told by hand to prepare its
        // frame pixels again.
        s->dirty = true;
        auto cam = cameraFor(s.get());
        for (const Case& c : cases) {
            s->set_alpha(c.alpha);
            // A weak point is given back to the pool by the function that receives it, so the test
            // does not put it back itself.
            FlxPoint* p = FlxPoint::weak(c.px, c.py);
            EXPECT_EQ(s->pixelsOverlapPoint(p, c.mask, cam.get()), c.expected) << c.name;
            EXPECT_TRUE(p->_inPool) << c.name << ": the weak point goes back";
        }
        // A world point against a sprite that does not scroll: the camera's
        // scroll moves the point, not the frame.
        s->set_alpha(1);
        s->scrollFactor->set(0, 0);
        // With scroll 5 the world point 18.5 is at 13.5 on screen, inside the frame that stays at
        // 10. The world point 13.5 is at 8.5, left of it.
        cam->scroll.set(5, 0);
        FlxPoint p(18.5, 21);
        EXPECT_TRUE(s->pixelsOverlapPoint(&p, 0xFF, cam.get()));
        p.set(13.5, 21);
        EXPECT_FALSE(s->pixelsOverlapPoint(&p, 0xFF, cam.get()));
    }
}

TEST_F(FlxSpriteTest, ReplaceColorChangesTheSharedGraphicAndDirtiesOnlyOnAResult) {
    // Both render modes: the blit mode has its frame pixels from the start,
    // the tile mode prepares them on demand.
    for (bool blit : {false, true}) {
        SCOPED_TRACE(blit ? "blit mode" : "tile mode");
        FlxG::renderBlit = blit;
        FlxG::renderTile = !blit;
        struct Case {
            const char* name;
            std::uint32_t from;
            bool fetch;
            // Null means nothing was replaced and no list was asked for. A list that was asked for
            // comes back even when empty, and a match without the request also yields an empty
            // list.
            std::optional<std::size_t> positions;  // empty: null result
        } cases[] = {
            {"no match", 0xFF00FF00u, false, std::nullopt},
            {"a match, no positions asked", 0xFF0000FFu, false, 0u},
            {"positions asked, no match", 0xFF00FF00u, true, 0u},
            {"positions asked", 0xFFFF0000u, true, 3u},
        };
        for (const Case& c : cases) {
            auto s = sprite();
            s->makeGraphic(2, 2, 0xFFFF0000u, true);
            // One blue pixel among four leaves three red ones, the count expected in the last row.
            s->get_pixels()->setPixel32(1, 1, 0xFF0000FFu);
            auto sharing = sprite();
            sharing->loadGraphic(s->graphic);
            s->dirty = false;
            auto result = s->replaceColor(c.from, 0xFFFFFFFFu, c.fetch);
            ASSERT_EQ(result.has_value(), c.positions.has_value()) << c.name;
            // The mark follows the result, not the match: asking for positions without a match
            // still marks the sprite.
            EXPECT_EQ(s->dirty, result.has_value()) << c.name;
            if (result) {
                EXPECT_EQ(result->size(), *c.positions) << c.name;
                // The positions are pooled points owned by the caller. Each is looked up through
                // the other sprite, which proves the change reached the shared bitmap, and is then
                // put back.
                for (FlxPoint* p : *result) {
                    EXPECT_EQ(sharing->get_pixels()->getPixel32(int(p->x), int(p->y)), 0xFFFFFFFFu) << c.name;
                    p->put();
                }
            }
        }
        auto s = sprite();
        s->makeGraphic(1, 1, 0xFF0000FFu, true);
        auto sharing = sprite();
        sharing->loadGraphic(s->graphic);
        s->replaceColor(0xFF0000FFu, 0xFF123456u);
        EXPECT_EQ(sharing->get_pixels()->getPixel32(0, 0), 0xFF123456u) << "in place: the sharing sprite sees it";
        // With no graphic there is nothing to search, so the answer is null and not an error.
        EXPECT_FALSE(sprite()->replaceColor(0, 1).has_value()) << "no graphic";
    }
}

}  // namespace
