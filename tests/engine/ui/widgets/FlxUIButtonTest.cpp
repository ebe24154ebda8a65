/*
 * Checks the toolkit button, the font records and the label styles it uses. A button takes a skin
 * image, cuts it into state frames, nine-slices each to the button's size and stacks them into one
 * strip cached under a descriptive key; the tests read pixels of that strip or search the cache
 * for keys. Handlers are triggered by name with forceStateHandler(), which flips the toggle on a
 * click and then sets the label's visibility, colour and style. No mouse or running game is
 * involved. The static nine-slice caches are cleared before each button test, because some of them
 * count the bitmaps that were cut.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/math/FlxPoint.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/ui/layout/ButtonLabelStyle.h"
#include "engine/ui/layout/FontDef.h"
#include "engine/ui/widgets/FlxUI9SliceSprite.h"
#include "engine/ui/widgets/FlxUIButton.h"
#include "engine/util/FlxException.h"
#include "tests/engine/ui/WidgetBaseTestSupport.h"
#include "tests/engine/ui/widgets/ButtonSkinTestSupport.h"

using namespace flx;
using buttonskin::inside;
using buttonskin::rim;

namespace {

class FlxUIButtonTest : public uitest::WidgetBaseTest {
protected:
    // The base fixture comes first, since the skins are registered through its image() helper. The
    // nine-slice statics outlive a test and are reset so that counts and cache hits depend on this
    // test alone.
    void SetUp() override {
        uitest::WidgetBaseTest::SetUp();
        FlxUI9SliceSprite::sectionCache.reset();
        FlxUI9SliceSprite::cacheCounter.reset();
        FlxUI9SliceSprite::bitmapsCreated = 0;
        buttonskin::registerSkins(
            [this](const std::string& id, int w, int h, const std::vector<std::uint32_t>& px) { image(id, w, h, px); });
    }
    static std::uint32_t at(FlxSprite& s, int x, int y) { return s.get_pixels()->getPixel32(x, y); }
    // Whether a frame cut from a strip under `key` (frames w x h) is cached.
    static bool anyCutFrameCached(const std::string& key, int w, int h, int frames = 3) {
        // Frames are stacked downwards, so frame i starts at y i * h: for 18 x 18 frames the third
        // is looked up as "{x:0y:36w:18h:18}".
        for (int i = 0; i < frames; ++i)
            if (FlxG::bitmap->checkCache(key + "{x:0y:" + std::to_string(i * h) + "w:" + std::to_string(w) + "h:" +
                                         std::to_string(h) + "}"))
                return true;
        return false;
    }

};

TEST_F(FlxUIButtonTest, ADefaultTextButtonIsAnEightyByTwentySkinWithACentredLabel) {
    auto b = make<FlxUIButton>(10, 20, std::string("OK"));
    EXPECT_EQ(b->x, 10);
    EXPECT_EQ(b->get_width(), 80);
    EXPECT_EQ(b->get_height(), 20);
    ASSERT_TRUE(b->graphic);
    EXPECT_EQ(b->graphic->width, 80);
    // Three 20-pixel frames for normal, hovered and pressed, stacked in one strip.
    EXPECT_EQ(b->graphic->height, 60);
    EXPECT_EQ(b->numFrames, 3);
    // Each frame is its source frame nine-sliced: rim at the corners, the
    // inside stretched over the middle.
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(at(*b, 0, 20 * f), rim(f)) << f;
        EXPECT_EQ(at(*b, 79, 20 * f + 19), rim(f)) << f;
        EXPECT_EQ(at(*b, 40, 20 * f + 10), inside(f)) << f;
    }
    // The key names everything the strip depends on: skin, slice, source frame size, final size
    // and frame indices. Leaving one out would let two different strips share an entry.
    EXPECT_EQ(b->graphic->key.value_or(""),
              "[" + FlxUITypedButton::DEFAULT_SKIN + "]_slice9=[[6,6,11,11]]_src=18x18_final=80x20_fi=[0,1,2]"
                                                    "_all_multiframe");
    FlxUIText* label = b->getLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "OK");
    // The mask drops the alpha byte, so only the text colour itself is compared.
    EXPECT_EQ(label->color & 0xFFFFFFu, 0x333333u);
    EXPECT_EQ(label->get_alignment(), "center");
    EXPECT_EQ(label->get_fieldWidth(), 80);
    const std::string base =
        "[" + FlxUITypedButton::DEFAULT_SKIN + "]_slice9=[[6,6,11,11]]_src=18x18_all_multiframe";
    ASSERT_FALSE(anyCutFrameCached(base, 18, 18)) << "the frames cut on the way stay cached";
    // (The key really is the one the frames were cut under: cutting one again caches it.)
    b->grabButtonFrame(*b->getBmp(FlxUITypedButton::DEFAULT_SKIN), 0, false, 18, 18, base);
    EXPECT_TRUE(anyCutFrameCached(base, 18, 18));
    // Drops the frame that the check above put into the cache, so the second button starts from
    // the same state as the first left behind.
    b->cleanup();

    // A second identical button finds the strip and builds nothing.
    const int cut = FlxUI9SliceSprite::bitmapsCreated;
    auto c = make<FlxUIButton>(0, 0, std::string("Other"));
    // The label is not drawn into the strip, so buttons with different texts can share it.
    EXPECT_EQ(c->graphic.get(), b->graphic.get());
    EXPECT_EQ(FlxUI9SliceSprite::bitmapsCreated, cut);
    b->destroy();
    c->destroy();
}

TEST_F(FlxUIButtonTest, BlankAndEngineSkinsWithoutTheDefaultGraphics) {
    auto blank = make<FlxUIButton>(0, 0, std::nullopt, nullptr, false, true);
    EXPECT_TRUE(blank->_no_graphic);
    // Even a blank button has a full strip of three 80 x 20 frames, so the state frames exist
    // although they show nothing.
    EXPECT_EQ(blank->graphic->width, 80);
    EXPECT_EQ(blank->graphic->height, 60);
    EXPECT_EQ(at(*blank, 40, 10), 0u);
    auto engine = make<FlxUIButton>(0, 0, std::nullopt, nullptr, false, false);
    // Without the blank flag the button falls back to the engine's own default graphic.
    EXPECT_EQ(engine->graphic->key.value_or(""), FlxTypedButtonBase::DEFAULT_GRAPHIC);
    blank->destroy();
    engine->destroy();
}

TEST_F(FlxUIButtonTest, FrameIndicesArePaddedAndHeld) {
    // Indices are held to 0..5, so 7 becomes 5 and -3 becomes 0. Missing places are filled up to
    // 3, or 6 for a toggle: place i gets i - 1, but at least 0. For {1} with a toggle, places 1 to
    // 5 become 0, 1, 2, 3, 4. Surplus entries are kept.
    const struct {
        std::vector<int> given;
        bool toggle;
        std::vector<int> want;
    } rows[] = {
        {{7, -3}, false, {5, 0, 1}},
        {{2}, false, {2, 0, 1}},
        {{}, false, {0, 0, 1}},
        {{1}, true, {1, 0, 1, 2, 3, 4}},
        {{0, 1, 2, 9}, false, {0, 1, 2, 5}},
    };
    for (const auto& r : rows) {
        auto b = make<FlxUIButton>();
        std::vector<int> indices = r.given;
        b->loadGraphicSlice9(nullptr, 80, 20, nullptr, 0, -1, r.toggle, 0, 0, &indices);
        // The caller's list is corrected in place, so it matches what the button stored.
        EXPECT_EQ(indices, r.want);
        EXPECT_EQ(b->_frame_indeces, r.want);
        b->destroy();
    }
}

TEST_F(FlxUIButtonTest, ToggleSkinsSurviveAResizeAndFourImagesMakeSixIndices) {
    auto b = make<FlxUIButton>(0, 0, std::string("T"));
    b->loadGraphicSlice9(nullptr, 80, 20, nullptr, 0, -1, true);
    EXPECT_TRUE(b->has_toggle);
    // Six frames of 20 pixels: three plain ones and three toggled ones.
    EXPECT_EQ(b->graphic->height, 120);
    b->resize(100, 30);
    EXPECT_TRUE(b->has_toggle) << "a toggle button on the default skin stopped toggling";
    EXPECT_EQ(b->numFrames, 6);
    // Frame 3, the toggled normal one, starts at 3 * 30 = 90 after the resize, so y 105 is its
    // middle.
    EXPECT_EQ(at(*b, 50, 3 * 30 + 15), inside(3));

    image("assets/gfx/a.png", 10, 10, std::vector<std::uint32_t>(100, 0xFF0000AA));
    image("assets/gfx/b.png", 10, 10, std::vector<std::uint32_t>(100, 0xFF0000BB));
    auto four = make<FlxUIButton>();
    std::vector<FlxGraphicAsset> assets = {std::string("assets/gfx/a.png"), std::string("assets/gfx/b.png"),
                                           std::string("assets/gfx/a.png"), std::string("assets/gfx/b.png")};
    // No toggle flag is passed here. The fourth image alone turns the button into a toggle.
    four->loadGraphicSlice9(&assets, 10, 10);
    EXPECT_TRUE(four->has_toggle);
    // Four images still give six indices, because the toggled hovered and pressed states need a
    // frame too.
    EXPECT_EQ(four->_frame_indeces, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The toggled normal frame shows the fourth image, not the first.
    EXPECT_EQ(at(*four, 5, 35), 0xFF0000BBu);
    b->destroy();
    four->destroy();
}

TEST_F(FlxUIButtonTest, OneAssetWithoutAFrameSizeIsAmbiguous) {
    // On the engine's graphic: no frame size known yet.
    auto b = make<FlxUIButton>(0, 0, std::nullopt, nullptr, false);
    std::vector<FlxGraphicAsset> assets = {std::string(FlxUITypedButton::DEFAULT_SKIN)};
    // Caught by hand and not with EXPECT_THROW, because the message is part of what is checked.
    try {
        // The source width of 18 is given but the height is 0, which counts as not given; one of
        // the two is not enough.
        b->loadGraphicSlice9(&assets, 80, 20, nullptr, 0, -1, false, 18, 0);
        FAIL() << "no error";
    } catch (const FlxException& e) {
        EXPECT_STREQ(e.what(),
                     "Ambiguous situation! If you only provide one asset, you MUST provide src_w and src_h. "
                     "Otherwise I can't tell if it's a stacked set of frames or a single frame.");
    }
    b->destroy();
}

TEST_F(FlxUIButtonTest, GrabButtonFrameReadsFourFrameToggleImages) {
    auto b = make<FlxUIButton>();
    for (const int frames : {4, 6}) {
        auto all = make<platform::BitmapData>(8, 20 * frames, true, 0);
        // Frame f is filled with the colour 0xFF000000 + f, so any pixel tells which frame was
        // cut.
        for (int f = 0; f < frames; ++f) all->fillRect(platform::Rectangle(0, 20 * f, 8, 20), 0xFF000000u + f);
        // In a four-frame image the frames 4 and 5 do not exist. Frame 4 uses the toggled frame 3,
        // and frame 5 the pressed frame 2. With six frames each index reads its own.
        const int wantFour = frames == 4 ? 3 : 4;
        const int wantFive = frames == 4 ? 2 : 5;
        EXPECT_EQ(b->grabButtonFrame(*all, 4, true, 0, 20)->getPixel32(0, 0), 0xFF000000u + wantFour) << frames;
        EXPECT_EQ(b->grabButtonFrame(*all, 5, true, 0, 20)->getPixel32(0, 0), 0xFF000000u + wantFive) << frames;
    }
    // With a key the frame is cached under the frame key and marked for cleanup.
    auto all = make<platform::BitmapData>(80, 60, true, 0xFF123456);
    // With both sizes 0 the cut is 80 x 20, so frame 1 begins at y 20.
    b->grabButtonFrame(*all, 1, false, 0, 0, std::string("K"));
    EXPECT_TRUE(FlxG::bitmap->checkCache("K{x:0y:20w:80h:20}"));
    b->cleanup();
    EXPECT_FALSE(FlxG::bitmap->checkCache("K{x:0y:20w:80h:20}"));

    auto up = make<platform::BitmapData>(4, 4, true, 0xFF010101);
    auto down = make<platform::BitmapData>(4, 4, true, 0xFF020202);
    // With no hovered frame given the result is only one frame high; the pressed frame is not
    // stacked below the first.
    EXPECT_EQ(FlxUITypedButton::assembleButtonFrames(up.get(), nullptr, down.get())->height(), 4);
    b->destroy();
}

TEST_F(FlxUIButtonTest, MultipleImagesRepeatTheOneBefore) {
    image("assets/gfx/a.png", 10, 10, std::vector<std::uint32_t>(100, 0xFF0000AA));
    image("assets/gfx/c.png", 10, 10, std::vector<std::uint32_t>(100, 0xFF0000CC));
    auto b = make<FlxUIButton>();
    // The empty entry takes the name before it, so the list is loaded as a, a, c, and the key
    // spells out the filled list.
    std::vector<std::optional<std::string>> list = {"assets/gfx/a.png", std::nullopt, "assets/gfx/c.png"};
    b->loadGraphicsMultiple(list);
    EXPECT_EQ(b->graphic->key.value_or(""), "assets/gfx/a.png,assets/gfx/a.png,assets/gfx/c.png");
    EXPECT_EQ(b->numFrames, 3);
    // With 10-pixel frames, y 15 lies in the second frame and y 25 in the third.
    EXPECT_EQ(at(*b, 5, 15), 0xFF0000AAu);
    EXPECT_EQ(at(*b, 5, 25), 0xFF0000CCu);
    // The single frames cut while building the strip must not stay behind in the cache.
    EXPECT_FALSE(anyCutFrameCached("assets/gfx/a.png,assets/gfx/a.png,assets/gfx/c.png", 10, 10));
    b->destroy();
}

TEST_F(FlxUIButtonTest, IconsAreStampedOnEveryFrameWithTheLabelOffset) {
    auto b = make<FlxUIButton>(0, 0, std::nullopt);
    auto icon = make<FlxSprite>();
    icon->makeGraphic(10, 10, 0xFFABCDEF);
    // Remembered before stamping, to prove later that changing the icon restores the skin under
    // it.
    const std::uint32_t before = at(*b, 35, 5);
    b->addIcon(icon.get());
    // A 10 x 10 icon is centred at x (80 - 10) / 2 = 35 and y (20 - 10) / 2 = 5. The frames start
    // at 0, 20 and 40, which gives y 5 and 25, and 46 for the third because of its label offset of
    // one.
    for (const auto& [x, y] : {std::pair{35, 5}, std::pair{35, 25}, std::pair{35, 46}}) {
        EXPECT_EQ(at(*b, x, y), 0xFFABCDEFu) << x << "," << y;
        EXPECT_EQ(at(*b, x + 9, y + 9), 0xFFABCDEFu) << x << "," << y;
    }
    EXPECT_NE(at(*b, 35, 45), 0xFFABCDEFu) << "the pressed frame's icon is one pixel lower";
    // Replaced, not stacked; removed, the skin is as before.
    auto small = make<FlxSprite>();
    small->makeGraphic(2, 2, 0xFF00FF00);
    b->changeIcon(small.get());
    EXPECT_EQ(at(*b, 35, 5), before);
    // The 2 x 2 icon is centred at x (80 - 2) / 2 = 39 and y (20 - 2) / 2 = 9.
    EXPECT_EQ(at(*b, 39, 9), 0xFF00FF00u);
    b->removeIcon();
    // The neighbouring pixel was not covered by the small icon, so equal colours show that the
    // stamp is gone.
    EXPECT_EQ(at(*b, 39, 9), at(*b, 38, 8));
    b->destroy();
}

TEST_F(FlxUIButtonTest, ToggleHandlersFlipFirstAndStyleTheLabel) {
    std::vector<bool> seenByCallback;
    // Declared before it is assigned, because the callback captures it by reference and reads the
    // toggle state through it on each click.
    Ref<FlxUIButton> b;
    b = make<FlxUIButton>(0, 0, std::string("T"), [&] { seenByCallback.push_back(b->toggled); });
    b->loadGraphicSlice9(nullptr, 80, 20, nullptr, 0, -1, true);
    b->up_toggle_color = 0xFF00FF00;
    b->up_color = 0xFFFF0000;
    b->up_toggle_visible = true;
    // The click flips the toggle before anything else, so both the callback and the choice of
    // label colour see the new state.
    b->forceStateHandler("click_button");
    EXPECT_TRUE(b->toggled);
    EXPECT_EQ(b->getLabel()->color, FlxColor(0xFF00FF00));
    b->forceStateHandler("click_button");
    EXPECT_FALSE(b->toggled);
    EXPECT_EQ(b->getLabel()->color, FlxColor(0xFFFF0000));
    EXPECT_EQ(seenByCallback, (std::vector<bool>{true, false}));
    // An unset colour leaves the label as it is; other names do nothing.
    b->getLabel()->set_color(0xFF123456);
    b->forceStateHandler("down_button");
    EXPECT_EQ(b->getLabel()->color, FlxColor(0xFF123456));
    b->forceStateHandler("no_such_event");
    // Still pressed from the handler before: an unknown name leaves the status alone as well.
    EXPECT_EQ(b->get_status(), FlxTypedButtonBase::PRESSED);

    // Label styles: colour only changes only the colour; toggled uses its own.
    b->up_style = make<ButtonLabelStyle>(nullptr, std::nullopt, FlxColor(0xFF0000FF));
    // A border is set beforehand so that the last check can tell whether a style holding only a
    // colour leaves it alone.
    b->getLabel()->set_borderStyle(FlxTextBorderStyle::SHADOW);
    b->forceStateHandler("click_button");  // toggled now, no toggled style
    EXPECT_EQ(b->getLabel()->color, FlxColor(0xFF00FF00));
    // Back to untoggled, where up_style applies. Its blue replaces the red of up_color, so the
    // style is applied after the colour.
    b->forceStateHandler("click_button");
    EXPECT_EQ(b->getLabel()->color, FlxColor(0xFF0000FF));
    EXPECT_EQ(b->getLabel()->borderStyle, FlxTextBorderStyle::SHADOW);
    b->destroy();
}

// Each handler gives the label its row's visibility and colour, from the
// toggled column while the button is toggled after the handler, and then
// its row's label style, which replaces the colour.
TEST_F(FlxUIButtonTest, EveryHandlerAppliesItsRowOfVisibilityColourAndStyle) {
    auto b = make<FlxUIButton>(0, 0, std::string("L"));
    b->loadGraphicSlice9(nullptr, 80, 20, nullptr, 0, -1, true);
    // All six colours differ, so the label's colour alone tells which row and column the handler
    // used.
    b->up_color = 0xFF000001;
    b->over_color = 0xFF000002;
    b->down_color = 0xFF000003;
    b->up_toggle_color = 0xFF000004;
    b->over_toggle_color = 0xFF000005;
    b->down_toggle_color = 0xFF000006;
    // For each state the toggled value is the opposite of the plain one, so reading the wrong
    // column shows up in the visibility too.
    b->up_visible = true;
    b->over_visible = false;
    b->down_visible = true;
    b->up_toggle_visible = false;
    b->over_toggle_visible = true;
    b->down_toggle_visible = false;
    auto style = [](std::uint32_t c) { return make<ButtonLabelStyle>(nullptr, std::nullopt, FlxColor(c)); };
    // Click and out both use the "up" row. A click flips first, so from untoggled it lands in the
    // toggled column: colour 4, hidden. From toggled it lands in the plain one: colour 1, visible.
    const struct {
        bool toggledBefore;
        const char* event;
        bool toggledAfter, visible;
        std::uint32_t color, styleColor;
    } rows[] = {
        {false, "click_button", true, false, 0xFF000004, 0xFF0000A4},
        {false, "down_button", false, true, 0xFF000003, 0xFF0000A3},
        {false, "over_button", false, false, 0xFF000002, 0xFF0000A2},
        {false, "out_button", false, true, 0xFF000001, 0xFF0000A1},
        {true, "click_button", false, true, 0xFF000001, 0xFF0000A1},
        {true, "down_button", true, false, 0xFF000006, 0xFF0000A6},
        {true, "over_button", true, true, 0xFF000005, 0xFF0000A5},
        {true, "out_button", true, false, 0xFF000004, 0xFF0000A4},
    };
    // The second pass adds the styles and leaves the plain colours set, so a style has to win over
    // a colour that is also there.
    for (const bool styled : {false, true}) {
        if (styled) {
            b->up_style = style(0xFF0000A1);
            b->over_style = style(0xFF0000A2);
            b->down_style = style(0xFF0000A3);
            b->up_toggle_style = style(0xFF0000A4);
            b->over_toggle_style = style(0xFF0000A5);
            b->down_toggle_style = style(0xFF0000A6);
        }
        for (const auto& r : rows) {
            SCOPED_TRACE(std::string(r.event) + (r.toggledBefore ? " toggled" : "") + (styled ? " styled" : ""));
            b->set_toggled(r.toggledBefore);
            FlxUIText* label = b->getLabel();
            // Set after set_toggled() and to the opposite of what is expected, with a colour no
            // row uses, so a handler that does nothing fails both checks.
            label->set_visible(!r.visible);
            label->set_color(0xFF777777);
            b->forceStateHandler(r.event);
            EXPECT_EQ(b->toggled, r.toggledAfter);
            EXPECT_EQ(label->visible, r.visible);
            EXPECT_EQ(label->color, FlxColor(styled ? r.styleColor : r.color));
        }
    }
    b->destroy();
}

TEST_F(FlxUIButtonTest, ToggleLabelShowsOnlyWhileToggled) {
    auto b = make<FlxUIButton>(0, 0, std::string("off"));
    b->loadGraphicSlice9(nullptr, 80, 20, nullptr, 0, -1, true);
    auto second = make<FlxUIText>(0, 0, 80, std::string("on"));
    // From here on the first label stands for the untoggled state and the second for the toggled
    // one; each click swaps which of them is visible.
    EXPECT_EQ(b->set_toggle_label(second.get()), second.get());
    b->forceStateHandler("click_button");
    EXPECT_FALSE(b->getLabel()->visible);
    EXPECT_TRUE(second->visible);
    b->forceStateHandler("click_button");
    EXPECT_TRUE(b->getLabel()->visible);
    EXPECT_FALSE(second->visible);
    auto bare = make<FlxUIButton>();
    // A button made without a text does not take a toggle label: the setter returns null and
    // nothing is stored.
    EXPECT_EQ(bare->set_toggle_label(second.get()), nullptr);
    EXPECT_EQ(bare->get_toggle_label(), nullptr);
    b->destroy();
    bare->destroy();
}

TEST_F(FlxUIButtonTest, ResizeDefaultsRoundingAndCopies) {
    auto b = make<FlxUIButton>(0, 0, std::string("R"));
    // Sizes of zero or below fall back to the default 80 x 20.
    b->doResize(0, -5);
    EXPECT_EQ(b->get_width(), 80);
    EXPECT_EQ(b->get_height(), 20);
    b->setAllLabelOffsets(0, 0);
    // The other offsets are zeroed first and the button is then put at 0,0, so the label's
    // position is the centre offset alone. It is rounded up: 10.5 becomes 11 and -1.7 becomes -1.
    b->setCenterLabelOffset(10.5, -1.7);
    b->set_x(0);
    b->set_y(0);
    EXPECT_EQ(b->getLabel()->x, 11);
    EXPECT_EQ(b->getLabel()->y, -1);

    // Six different colours copy as six equal pairs; the styles are shared.
    b->up_color = 1;
    b->over_color = 2;
    b->down_color = 3;
    b->up_toggle_color = 4;
    b->over_toggle_color = 5;
    b->down_toggle_color = 6;
    // Only one style is set; comparing its reference later shows that it is shared and not copied.
    b->over_style = make<ButtonLabelStyle>();
    auto c = make<FlxUIButton>(0, 0, std::string("C"));
    c->copyStyle(b.get());
    EXPECT_EQ(c->up_color, b->up_color);
    EXPECT_EQ(c->over_color, b->over_color);
    EXPECT_EQ(c->down_color, b->down_color);
    EXPECT_EQ(c->up_toggle_color, b->up_toggle_color);
    EXPECT_EQ(c->over_toggle_color, b->over_toggle_color);
    EXPECT_EQ(c->down_toggle_color, b->down_toggle_color);
    EXPECT_EQ(c->over_style.get(), b->over_style.get());

    // A label in another font is copied through a font record of it.
    b->getLabel()->setFormat(std::string("VCR OSD Mono"), 12, 0xFF00AA00, std::string("right"));
    c->copyStyle(b.get());
    // Size, colour and alignment came across although the target already had a style copied onto
    // it, so a later copy replaces an earlier one.
    EXPECT_EQ(c->getLabel()->get_size(), 12);
    EXPECT_EQ(c->getLabel()->color & 0xFFFFFFu, 0x00AA00u);
    EXPECT_EQ(c->getLabel()->get_alignment(), "right");

    // A clone has the text, the skin and the styles.
    Ref<FlxSprite> copy = b->clone();
    // This is a plain pointer into the object held by copy, so it is valid only as long as copy
    // is.
    auto* cloned = dynamic_cast<FlxUIButton*>(copy.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->getLabel()->text, "R");
    // The clone has the same skin and size, so it shows the same cached strip and not one of its
    // own.
    EXPECT_EQ(cloned->graphic.get(), b->graphic.get());
    EXPECT_EQ(cloned->over_style.get(), b->over_style.get());
    for (auto* x : {b.get(), c.get(), cloned}) x->destroy();
}

TEST(FontDefStyles, StyleWordsFileNamesAndText) {
    // Upper and lower case count the same. "z" stands for bold and italic together, as "BI" does,
    // and an unknown word such as "x" sets neither.
    const struct {
        const char* style;
        bool bold, italic;
    } words[] = {{"Bold", true, false}, {"x", false, false}, {"BI", true, true}, {"italic", false, true},
                 {"z", true, true},    {"", false, false}};
    for (const auto& w : words) {
        FontDef def("vera");
        def.setFontStyle(w.style);
        EXPECT_EQ(def.format.bold, w.bold) << w.style;
        EXPECT_EQ(def.format.italic, w.italic) << w.style;
    }
    FontDef both("vera", ".ttf", "assets/fonts/vera.ttf");
    both.format.bold = true;
    both.format.italic = true;
    both.fixFontName();
    // The style letter goes between name and extension: z for bold and italic.
    EXPECT_EQ(both.file, "assets/fonts/veraz.ttf");
    FontDef italic("vera", ".ttf", "assets/fonts/verab.ttf");
    italic.format.italic = true;
    italic.format.bold = false;
    italic.fixFontName();
    // The file name already carried a b. It is replaced by the i and not extended to "verabi".
    EXPECT_EQ(italic.file, "assets/fonts/verai.ttf");

    // Extensions are stripped repeatedly, so both endings go and "a" is left.
    EXPECT_EQ(FontDef::stripFontExtensions(std::string("a.ttf.otf")), "a");
    EXPECT_EQ(FontDef::stripFontExtensions(std::nullopt), std::nullopt);
    EXPECT_EQ(FontDef::getFontExtension(std::string("plain")), "");
    EXPECT_EQ(FontDef::getFontExtension(std::string("x.otf")), ".otf");
    // The style is read from the last letter before the extension. The a of "vera" is no style
    // letter, so that name gives an empty style.
    EXPECT_EQ(FontDef::getFontStyle(std::string("verab.ttf")), "b");
    EXPECT_EQ(FontDef::getFontStyle(std::string("vera.ttf")), "");

    FontDef fresh("vera");
    const std::string text = fresh.toString();
    // rfind() with position 0 can match only at the start, so this is a prefix test; the text
    // after the extension is left open. The prefix also shows the defaults: size 0, no file and
    // ".ttf".
    EXPECT_EQ(text.rfind("{name:vera,size:0,file:,extension:.ttf,", 0), 0u) << text;
}

TEST(ButtonLabelStyles, OnlyTheSetFieldsApply) {
    // This test has no fixture, so it starts the engine itself before making a text.
    FlxG::boot();
    auto text = make<FlxText>(0, 0, 100, std::string("x"), 9);
    // Every attribute gets a value of its own first, so the checks below can see whether the style
    // touched more than the colour.
    text->setFormat(std::nullopt, 9, 0xFF111111, std::string("left"), FlxTextBorderStyle::OUTLINE, 0xFF222222);
    // The font and the alignment are left unset, and unset fields have to be skipped, not applied
    // as empty values.
    ButtonLabelStyle colourOnly(nullptr, std::nullopt, FlxColor(0xFF00FF00));
    colourOnly.apply(text.get());
    EXPECT_EQ(text->color, FlxColor(0xFF00FF00));
    EXPECT_EQ(text->get_size(), 9);
    EXPECT_EQ(text->get_alignment(), "left");
    EXPECT_EQ(text->borderStyle, FlxTextBorderStyle::OUTLINE);
    EXPECT_EQ(text->borderColor, FlxColor(0xFF222222));
    text->destroy();
}

}  // namespace
