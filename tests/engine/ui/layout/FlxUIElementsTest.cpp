/*
 * Builds each kind of layout element from small pieces of XML and checks the widget or style
 * record that results. Most tests use a fixture that loads an empty layout and then call its
 * builder methods directly; a few load a whole document to check the path from tag to finished
 * widget. Images are registered first under the path that a short id resolves to, because the
 * builders look them up by that key. Widgets built directly belong to no layout group, so the
 * fixture or a local Ref has to keep them alive while a test reads them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/ui/TooltipData.h"
#include "engine/ui/layout/Anchor.h"
#include "engine/ui/layout/FlxUIAssets.h"
#include "engine/ui/widgets/FlxUI9SliceSprite.h"
#include "engine/ui/widgets/FlxUIButton.h"
#include "engine/ui/widgets/FlxUIInputText.h"
#include "engine/ui/widgets/FlxUIText.h"
#include "engine/util/FlxException.h"
#include "tests/engine/ui/layout/LayoutTestSupport.h"

using namespace flx;
using layouttest::LayoutTest;

namespace {

XmlElement el(const std::string& text) { return xmlsupport::parseDocument(text, ""); }

// Gives the message of an FlxException, or an empty string when nothing was thrown. Exceptions of
// other types are not caught here and fail the test by themselves.
std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const FlxException& e) {
        return e.what();
    }
    return "";
}

// Each test starts with a freshly loaded, empty layout. Its builders can then be called on single
// elements without other widgets or definitions in the way.
class ElementsTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        ui = loadText("elements", "<data/>");
    }
    // A solid image registered under the asset path of a short id.
    void solid(const std::string& id, int w, int h, std::uint32_t argb = 0xFF808080) {
        // The pixel vector needs exactly w * h entries. The key matches what an attribute such as
        // src='panel' resolves to, so tests can write the short id in their XML.
        image("assets/gfx/" + id + ".png", w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), argb));
    }
    // Keeps a built widget alive for the test; the widget as T.
    template <class T>
    T* hold(Ref<FlxSprite> made) {
        // Stored before the cast, so the raw pointer that is returned stays valid after the
        // parameter goes away. The cast gives null for another widget type or an empty Ref, which
        // is why several callers assert on it.
        _held.push_back(made);
        return dynamic_cast<T*>(made.get());
    }
    Ref<layouttest::TestUI> ui;

private:
    // Declared after the layout, so these references are released before the layout's own when the
    // fixture is destroyed.
    std::vector<Ref<FlxSprite>> _held;
};

TEST_F(ElementsTest, TextsTakeTheirDefaultsFormatAndResize) {
    Ref<FlxSprite> made = ui->_loadText(el("<text text='Hello'/>"));
    auto* t = dynamic_cast<FlxUIText*>(made.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->get_fieldWidth(), 100);
    EXPECT_EQ(t->get_size(), 8);
    // The mask drops the alpha byte, so this compares the red, green and blue parts alone.
    EXPECT_EQ(t->color.value & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(t->text, "Hello");
    EXPECT_EQ(t->borderStyle, FlxTextBorderStyle::NONE);
    // Kept as the yardstick for the height='0' case below, which uses the same text and default
    // size.
    const double natural = t->get_height();

    auto* tall = hold<FlxUIText>(ui->_loadText(el("<text text='Hi' height='40'/>")));
    ASSERT_NE(tall, nullptr);
    EXPECT_NEAR(tall->get_height(), 40, 8);  // the font grows to fill the height
    // A height of 0 counts as no height given, so the font is not fitted and the text keeps its
    // natural height.
    auto* zero = hold<FlxUIText>(ui->_loadText(el("<text text='Hello' height='0'/>")));
    EXPECT_EQ(zero->get_height(), natural);

    // Fractional sizes lose their fraction: 12.7 becomes 12 and a border of 2.9 becomes 2. The
    // param child ends up in the widget's params as an array.
    auto* styled = hold<FlxUIText>(
        ui->_loadText(el("<text text='x' color='0xff00ff00' align='right' size='12.7' border='outline' "
                         "border_color='0xff0000ff' border_size='2.9'><param type='int' value='3'/></text>"))
            );
    EXPECT_EQ(styled->get_size(), 12);
    EXPECT_EQ(styled->color.value & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(styled->get_alignment(), std::optional<std::string>("right"));
    EXPECT_EQ(styled->borderStyle, FlxTextBorderStyle::OUTLINE);
    EXPECT_EQ(styled->borderSize, 2);  // floored
    EXPECT_EQ(styled->params.at(0).asInt(), 3);

    EXPECT_EQ(errorOf([&] { ui->_loadText(el("<text input='true'/>")); }),
              "FlxUI._loadText(): <text> with input has been deprecated. Use <input_text> instead.");
}

// Each row gives the attributes and either the two resulting modes or the error text. Case and
// underscores do not matter, so 'num__eric' is read as numeric and gives filter 2. Unknown words
// fall back to 0 without an error, while the old one-letter forms, including 'a_n', are refused
// with an exception.
TEST_F(ElementsTest, InputTextsMapTheirCaseAndFilterWords) {
    struct Row {
        const char* attributes;
        int forceCase, filter;
        const char* error;
    };
    const Row rows[] = {
        {"", 0, 0, ""},
        {"filter='only_alpha_numeric'", 0, 3, ""},
        {"filter='ALPHA'", 0, 1, ""},
        {"filter='num__eric'", 0, 2, ""},
        {"filter='bogus'", 0, 0, ""},
        {"force_case='UPPER'", 1, 0, ""},
        {"force_case='lower_case'", 2, 0, ""},
        {"force_case='shouting'", 0, 0, ""},
        {"filter='a'", 0, 0, "FlxUI._loadInputText(): 1 letter values have been deprecated (filter attribute)."},
        {"filter='a_n'", 0, 0, "FlxUI._loadInputText(): 1 letter values have been deprecated (filter attribute)."},
        {"force_case='U'", 0, 0,
         "FlxUI._loadInputText(): 1 letter values have been deprecated (force_case attribute)."},
    };
    for (const Row& r : rows) {
        const std::string xml = std::string("<input_text ") + r.attributes + "/>";
        // A row with a non-empty message must throw, so there is no widget to check afterwards.
        if (*r.error) {
            EXPECT_EQ(errorOf([&] { ui->_loadInputText(el(xml)); }), r.error) << xml;
            continue;
        }
        auto* t = hold<FlxUIInputText>(ui->_loadInputText(el(xml)));
        ASSERT_NE(t, nullptr) << xml;
        EXPECT_EQ(t->forceCase, r.forceCase) << xml;
        EXPECT_EQ(t->filterMode, r.filter) << xml;
    }
    auto* black = hold<FlxUIInputText>(ui->_loadInputText(el("<input_text background='0xff000000'/>")));
    EXPECT_EQ(black->backgroundColor, FlxColor(0xFF000000));
    // A background that cannot be parsed quietly becomes 0, the same value as when the attribute
    // is absent. Boxes, sprites and buttons differ: a bad colour there throws.
    auto* none = hold<FlxUIInputText>(ui->_loadInputText(el("<input_text background='nope'/>")));
    EXPECT_EQ(none->backgroundColor, FlxColor(0));
    auto* plain = hold<FlxUIInputText>(ui->_loadInputText(el("<input_text password_mode='true'/>")));
    EXPECT_EQ(plain->backgroundColor, FlxColor(0));
    EXPECT_TRUE(plain->get_passwordMode());
}

TEST_F(ElementsTest, BoxesDrawAFrameOnceAndShareItThroughTheCache) {
    Ref<FlxSprite> a = ui->_loadBox(el("<box width='10' height='10' thickness='2' color='0xff000000'/>"));
    ASSERT_TRUE(a->graphic);
    // The cache key joins size, colour and thickness. The colour is written as a signed 32-bit
    // number, so 0xFF000000 appears as -16777216.
    EXPECT_EQ(a->graphic->key, "10x10:-16777216:2");
    const platform::BitmapData& bmp = *a->graphic->bitmap;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // With a side of 10 and a thickness of 2, columns and rows 0, 1, 8 and 9 belong to the
            // frame. The 6 x 6 pixels inside must stay fully transparent.
            const bool frame = x < 2 || y < 2 || x >= 8 || y >= 8;
            EXPECT_EQ(bmp.getPixel32(x, y), frame ? 0xFF000000u : 0u) << x << "," << y;
        }
    // The colour is left out here, but its default is the same opaque black. The key comes out
    // equal and both boxes share one graphic instead of drawing a second.
    Ref<FlxSprite> b = ui->_loadBox(el("<box width='10' height='10' thickness='2'/>"));
    EXPECT_EQ(b->graphic.get(), a->graphic.get());
    // Defaults: 10 x 10, thickness 1, opaque black; limits clamp the size.
    Ref<FlxSprite> c = ui->_loadBox(el("<box><min_size height='30'/></box>"));
    EXPECT_EQ(c->graphic->key, "10x30:-16777216:1");
    EXPECT_EQ(errorOf([&] { ui->_loadBox(el("<box color='nonsense'/>")); }),
              "U.parseHex() unable to parse hex String nonsense");
}

TEST_F(ElementsTest, NineSlicePanelsPickTheirSourceSizeAndTiling) {
    solid("panel", 20, 20);
    auto* plain = hold<FlxUI9SliceSprite>(ui->_load9SliceSprite(el("<chrome/>")));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->get_width(), 10);
    EXPECT_EQ(plain->get_height(), 10);
    EXPECT_EQ(plain->sourceKey(), FlxUI9SliceSprite::DEFAULT_IMAGE);
    // The second argument names the kind of owner the panel is built for; with "tab_menu" and no
    // src the flat chrome replaces the default image.
    auto* tab = hold<FlxUI9SliceSprite>(ui->_load9SliceSprite(el("<chrome/>"), "tab_menu"));
    EXPECT_EQ(tab->sourceKey(), FlxUIAssets::IMG_CHROME_FLAT);
    auto* own = hold<FlxUI9SliceSprite>(
        ui->_load9SliceSprite(el("<chrome src='panel' width='64' height='5' tile='HV' slice9='4,4,16,16'>"
                                 "<min_size height='30'/></chrome>"))
            );
    EXPECT_EQ(own->sourceKey(), "assets/gfx/panel.png");
    EXPECT_EQ(own->get_width(), 64);
    // The height asked for was 5; the min_size child raises it to 30 and leaves the width of 64
    // alone.
    EXPECT_EQ(own->get_height(), 30);
    EXPECT_EQ(own->_tile, FlxUI9SliceSprite::TILE_BOTH);
    EXPECT_EQ(own->_slice9, (std::optional<std::vector<int>>{{4, 4, 16, 16}}));
    // A panel without any width is not built: the result is an empty Ref, so callers have to check
    // before using it.
    EXPECT_FALSE(ui->_load9SliceSprite(el("<chrome width='0'/>")));

    struct Tile {
        const char* text;
        int mode;
    };
    // The mode is a pair of flags: 0x10 for horizontal, 0x01 for vertical, and 0x11 for both.
    // Letter case is ignored, and an unknown or empty word means no tiling.
    for (const Tile& t : {Tile{"h", 0x10}, Tile{"Horizontal", 0x10}, Tile{"v", 0x01}, Tile{"vertical", 0x01},
                          Tile{"all", 0x11}, Tile{"BOTH", 0x11}, Tile{"vh", 0x11}, Tile{"true", 0x11},
                          Tile{"x", 0x00}, Tile{"", 0x00}})
        EXPECT_EQ(FlxUI::_loadTileRule(el(std::string("<c tile='") + t.text + "'/>")), t.mode) << t.text;
    struct Smooth {
        const char* element;
        bool def, result;
    };
    // The antialias attribute counts just when smooth is present but empty. Without smooth the
    // default is returned even though antialias says false, and a filled smooth decides by itself.
    for (const Smooth& s : {Smooth{"<s/>", true, true}, Smooth{"<s/>", false, false},
                            Smooth{"<s smooth='' antialias='false'/>", true, false},
                            Smooth{"<s antialias='false'/>", true, true}, Smooth{"<s smooth='0'/>", true, false}})
        EXPECT_EQ(FlxUI::loadSmooth(el(s.element), s.def), s.result) << s.element;
}

TEST_F(ElementsTest, ScaledSourcesFollowTheScreenRatioAndRescaleSlices) {
    solid("tile", 100, 100);
    solid("small", 20, 20);
    // A screen ratio of 0 never matches; one without any always does.
    EXPECT_EQ(ui->loadScaledSrc(el("<s src='tile'><scale screen_ratio='0' scale='2'/></s>")), "assets/gfx/tile.png");
    // The source is 100 high, so a target height of 200 means a factor of 2. With no width given
    // the same factor applies to both sides, hence 200 x 200.
    const std::string doubled = ui->loadScaledSrc(el("<s src='tile'><scale to_height='200'/></s>"));
    ASSERT_NE(doubled, "assets/gfx/tile.png");
    ASSERT_TRUE(FlxG::bitmap->get(doubled));
    EXPECT_EQ(FlxG::bitmap->get(doubled)->bitmap->width(), 200);
    EXPECT_EQ(FlxG::bitmap->get(doubled)->bitmap->height(), 200);
    ASSERT_TRUE(ui->_scaledAssets);
    // The layout records the key of each scaled image it made, which is what this list is searched
    // for.
    EXPECT_NE(std::find(ui->_scaledAssets->begin(), ui->_scaledAssets->end(), doubled), ui->_scaledAssets->end());
    // The 1.0 entry does not fit a 1280 x 720 screen, so its factor of 3 is not used. The 1.77
    // entry matches although the exact ratio is 1.777..., so the comparison allows a small
    // difference. Its two factors then apply separately: 100 * 0.5 = 50 wide and 100 * 0.25 = 25
    // high.
    const std::string wide = ui->loadScaledSrc(
        el("<s src='tile'><scale screen_ratio='1.0' scale='3'/><scale screen_ratio='1.77' scale_x='0.5' "
           "scale_y='0.25'/></s>"));
    EXPECT_EQ(FlxG::bitmap->get(wide)->bitmap->width(), 50);
    EXPECT_EQ(FlxG::bitmap->get(wide)->bitmap->height(), 25);
    EXPECT_EQ(ui->loadScaledSrc(el("<s/>")), "");
    EXPECT_EQ(ui->loadScaledSrc(el("<s src=''><scale scale='2'/></s>")), "");

    // The 20 x 20 source becomes 40 x 40, so slice positions must double as well: 6 becomes 12 and
    // 14 becomes 28. Unscaled slices would cut the larger image in the wrong places.
    const std::string big = ui->loadScaledSrc(el("<s src='small'><scale scale='2'/></s>"));
    const XmlElement s = el("<s src='small'/>");
    EXPECT_EQ(FlxUI::load9SliceSprite_scaleSub(s, std::vector<int>{6, 6, 14, 14}, big),
              (std::optional<std::vector<int>>{{12, 12, 28, 28}}));
    // Two numbers are too few for a slice list; when scaling is needed the missing ones are filled
    // in as 0 after 4 and 4 have become 8 and 8.
    EXPECT_EQ(FlxUI::load9SliceSprite_scaleSub(s, std::vector<int>{4, 4}, big),
              (std::optional<std::vector<int>>{{8, 8, 0, 0}}));
    // The key is that of the unscaled source, so nothing is scaled and the short list comes back
    // as it was, without the zeros.
    EXPECT_EQ(FlxUI::load9SliceSprite_scaleSub(s, std::vector<int>{4, 4}, "assets/gfx/small.png"),
              (std::optional<std::vector<int>>{{4, 4}}));
}

TEST_F(ElementsTest, SpritesWithAndWithoutASource) {
    solid("pic", 40, 20);
    Ref<FlxSprite> coloured = ui->_loadSprite(el("<sprite width='30' height='12' color='0xff00ff00'/>"));
    EXPECT_EQ(coloured->get_width(), 30);
    EXPECT_EQ(coloured->get_height(), 12);
    EXPECT_EQ(coloured->graphic->bitmap->getPixel32(3, 3), 0xFF00FF00u);
    // With neither a source nor a size the sprite falls back to 10 pixels.
    Ref<FlxSprite> bare = ui->_loadSprite(el("<sprite/>"));
    EXPECT_EQ(bare->get_width(), 10);
    EXPECT_EQ(bare->graphic->bitmap->getPixel32(0, 0), 0u);  // no colour: transparent
    Ref<FlxSprite> image = ui->_loadSprite(el("<sprite src='pic'/>"));
    EXPECT_EQ(image->get_width(), 40);
    // One side and a ratio give the other.
    auto* ratio = hold<FlxUISprite>(ui->_loadSprite(el("<sprite src='pic' width='80' resize_ratio='2'/>")));
    EXPECT_EQ(ratio->get_width(), 80);
    // The ratio is width over height when the width is the given side: 80 / 2 = 40.
    EXPECT_EQ(ratio->get_height(), 40);
    EXPECT_EQ(ratio->resize_ratio_axis, 1);
    EXPECT_EQ(errorOf([&] { ui->_loadSprite(el("<sprite color='nonsense'/>")); }),
              "U.parseHex() unable to parse hex String nonsense");
}

TEST_F(ElementsTest, StyleRecordsReadFromElements) {
    struct Border {
        const char* element;
        FlxTextBorderStyle style;
        std::uint32_t color;
        double size, quality;
    };
    // A border can be written in two ways: border='shadow' with separate attributes, or the style
    // as the attribute name with the colour as its value. When border is present it decides alone,
    // so 'sparkles' gives no border even though outline is set too. In the short form 'none' and
    // 'false' are skipped and the next style is looked at. A value that is no colour still selects
    // the style, with colour 0.
    const Border borders[] = {
        {"<t/>", FlxTextBorderStyle::NONE, 0, 1, 0},
        {"<t outline='0xff0000ff'/>", FlxTextBorderStyle::OUTLINE, 0xFF0000FF, 1, 0},
        {"<t border='shadow' border_color='0xff000000'/>", FlxTextBorderStyle::SHADOW, 0xFF000000, 1, 0},
        {"<t border='outline_fast' border_size='3' border_quality='0.5'/>", FlxTextBorderStyle::OUTLINE_FAST, 0, 3,
         0.5},
        {"<t border='sparkles' outline='red'/>", FlxTextBorderStyle::NONE, 0, 1, 0},
        {"<t shadow='none' outline='false' outline_fast='0xff00ff00'/>", FlxTextBorderStyle::OUTLINE_FAST, 0xFF00FF00,
         1, 0},
        {"<t shadow='not a colour'/>", FlxTextBorderStyle::SHADOW, 0, 1, 0},
    };
    for (const Border& b : borders) {
        const Ref<BorderDef> d = BorderDef::fromXML(el(b.element));
        EXPECT_EQ(d->style, b.style) << b.element;
        EXPECT_EQ(d->color, b.color) << b.element;
        EXPECT_EQ(d->size, b.size) << b.element;
        EXPECT_EQ(d->quality, b.quality) << b.element;
    }

    // One style word can carry both flags: 'Bold-Italic' sets bold and italic. The alignment is
    // read without regard to case.
    const Ref<FontDef> f = FontDef::fromXML(el("<t font='vera' style='Bold-Italic' size='12' color='0xff112233' "
                                               "align='CENTER' outline='0xff0000ff'/>"));
    EXPECT_EQ(f->name, "vera");
    EXPECT_TRUE(f->format.bold.value_or(false));
    EXPECT_TRUE(f->format.italic.value_or(false));
    EXPECT_EQ(f->get_size(), 12);
    EXPECT_EQ(f->format.color, 0xFF112233u);
    EXPECT_EQ(f->format.align, platform::TextFormatAlign::CENTER);
    // The first 17 characters are exactly "assets/fonts/vera"; the rest of the file name is
    // deliberately left out of the comparison.
    EXPECT_EQ(f->file.substr(0, 17), "assets/fonts/vera");
    EXPECT_EQ(f->border->style, FlxTextBorderStyle::OUTLINE);
    // An element without attributes still gives a usable record: no font file, size 8, opaque
    // white and left aligned.
    const Ref<FontDef> plain = FontDef::fromXML(el("<t/>"));
    EXPECT_EQ(plain->file, "");
    EXPECT_EQ(plain->get_size(), 8);
    EXPECT_EQ(plain->format.color, 0xFFFFFFFFu);
    EXPECT_EQ(plain->format.align, platform::TextFormatAlign::LEFT);
    EXPECT_FALSE(plain->format.bold.value_or(false));

    // The layout's readers take sizes as size expressions.
    ui->_pointY = 2;
    // A 'pt' size is multiplied by the layout's point height, which is 2 here: 6pt gives 12, and a
    // border of 2pt gives 4. A plain number such as 2.9 is not multiplied and just loses its
    // fraction.
    EXPECT_EQ(ui->_loadFontDef(el("<t size='6pt'/>"))->get_size(), 12);
    EXPECT_EQ(ui->_loadBorder(el("<t border_size='2pt'/>"))->size, 4);
    EXPECT_EQ(ui->_loadBorder(el("<t border_size='2.9'/>"))->size, 2);
    // Back to 1, so that the label styles read below are not affected by the doubled point size.
    ui->_pointY = 1;
    const Ref<ButtonLabelStyle> label = ui->getLabelStyleFromData(el("<t align='Right' color='0xff00ff00'/>"));
    EXPECT_EQ(label->align, std::optional<std::string>("right"));
    EXPECT_EQ(label->color, std::optional<FlxColor>(0xFF00FF00));
    // An alignment that was not given stays unset rather than becoming "left", so a caller can
    // tell the two apart. An unknown definition name gives no style at all.
    EXPECT_FALSE(ui->getLabelStyleFromData(el("<t/>"))->align);
    EXPECT_FALSE(ui->getLabelStyleFromDefinition("missing"));
}

// The image names a button's skin ended with, one per state slot.
std::vector<std::string> skinNames(FlxSprite* button) {
    std::vector<std::string> names;
    auto* b = dynamic_cast<FlxUITypedButton*>(button);
    // Anything that is not a typed button, or has no slice assets, gives an empty list. A wrong
    // widget therefore shows up as a failed comparison and not as a crash.
    if (!b || !b->_slice9_assets) return names;
    for (const FlxGraphicAsset& a : *b->_slice9_assets) names.push_back(a.key());
    return names;
}

TEST_F(ElementsTest, ButtonsFillTheirSkinSlotsInChildOrder) {
    // The comparison goes through std::string because comparing two char pointers would compare
    // addresses. The strip is 60 high so that it divides evenly into three states of 20 or six
    // states of 10.
    for (const char* id : {"a", "b", "c", "strip"}) solid(id, 20, id == std::string("strip") ? 60 : 20);
    const std::string A = "assets/gfx/a.png", B = "assets/gfx/b.png", C = "assets/gfx/c.png";
    struct Row {
        const char* element;
        bool toggle;
        std::vector<std::string> names;
    };
    // Slots run up, over, down, followed by the same three toggled. The first graphic read also
    // ends up in every slot that no later child names. That is why up a, over b gives A, B, A,
    // while over b, up a gives A, B, B. 'highlight' fills the over slot and 'pushed' the down
    // slot; an unknown name changes nothing. A single 'all' image stays one entry, since its
    // states are cut from the strip.
    const Row rows[] = {
        {"<button><graphic name='up' image='a'/><graphic name='over' image='b'/></button>", false, {A, B, A}},
        {"<button><graphic name='over' image='b'/><graphic name='up' image='a'/></button>", false, {A, B, B}},
        {"<button><graphic name='up' image='a'/><graphic name='highlight' image='b'/><graphic name='pushed' "
         "image='c'/></button>",
         false, {A, B, C}},
        {"<button_toggle><graphic name='up' image='a'/><graphic name='up' image='b' toggle='true'/></button_toggle>",
         true, {A, A, A, B, A, A}},
        {"<button><graphic name='up' image='a'/><graphic name='sideways' image='b'/></button>", false, {A, A, A}},
        {"<button><graphic name='all' image='strip'/></button>", false, {"assets/gfx/strip.png"}},
        {"<button><graphic name='up' blank='true'/></button>", false, {"", "", ""}},
    };
    for (const Row& r : rows) {
        // The local Ref keeps the button alive while its names are read, so these buttons need not
        // go into the held list.
        Ref<FlxSprite> b = ui->_loadButton(el(r.element), true, r.toggle);
        EXPECT_EQ(skinNames(b.get()), r.names) << r.element;
    }
    // Six states in a toggle strip, unless the source height says three.
    auto* strip = hold<FlxUITypedButton>(
        ui->_loadButton(el("<button><graphic name='all' image='strip' src_h='20'/></button>"), true, true));
    // The given source height wins over the toggle flag: 60 / 20 leaves three states in the strip.
    EXPECT_EQ(strip->_src_h, 20);
    auto* six = hold<FlxUITypedButton>(
        ui->_loadButton(el("<button><graphic name='all' image='strip'/></button>"), true, true));
    // Without src_h a toggle button takes six states, so each is 60 / 6 = 10 high.
    EXPECT_EQ(six->_src_h, 10);
}

TEST_F(ElementsTest, ButtonsWithALabelOnlyGetTheDefaultSkinAndCentredLabel) {
    // No graphic child and no size are given, so the default skin's size of 80 x 20 is expected.
    auto* b = hold<FlxUIButton>(ui->_loadButton(el("<button label='Go'/>")));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->get_width(), 80);
    EXPECT_EQ(b->get_height(), 20);
    EXPECT_EQ(b->getLabel()->text, "Go");
    // Without param children params stays null instead of an empty array; the next button has one
    // and gets an array.
    EXPECT_EQ(b->params.kind(), Dynamic::Kind::Null);
    EXPECT_FALSE(b->_autoCleanup);
    auto* sized = hold<FlxUIButton>(
        ui->_loadButton(el("<button label='Go' width='120' height='30'><param type='string' value='x'/></button>"))
            );
    EXPECT_EQ(sized->get_width(), 120);
    EXPECT_EQ(sized->params.at(0).asString(), "x");
    // A tab's skin and white labels.
    auto* tab = hold<FlxUIButton>(ui->_loadButton(el("<button label='T'/>"), true, true, "tab_menu"));
    // The first three slots are the normal states and take the back image, the last three are the
    // toggled ones and take the front image.
    EXPECT_EQ(skinNames(tab), (std::vector<std::string>{FlxUIAssets::IMG_TAB_BACK, FlxUIAssets::IMG_TAB_BACK,
                                                        FlxUIAssets::IMG_TAB_BACK, FlxUIAssets::IMG_TAB,
                                                        FlxUIAssets::IMG_TAB, FlxUIAssets::IMG_TAB}));
    EXPECT_EQ(tab->up_toggle_color, std::optional<FlxColor>(0xFFFFFF));
    EXPECT_EQ(errorOf([&] { ui->_loadButton(el("<button color='nonsense'/>")); }),
              "U.parseHex() unable to parse hex String nonsense");
}

TEST_F(ElementsTest, ButtonLabelsShiftAndTakeTheirTextStyle) {
    struct Shift {
        const char* attributes;
        double dx, dy;
    };
    // text_x goes before label_x, and it does so by being present: an empty text_x gives a shift
    // of 0 even though label_x asks for 5. The y pair has its own attributes, so one row can mix
    // both spellings.
    const Shift shifts[] = {{"text_x='5'", 5, 0}, {"label_y='3'", 0, 3}, {"text_x='' label_x='5'", 0, 0},
                            {"text_x='2' text_y='4' label_x='9'", 2, 4}};
    auto* plain = hold<FlxUIButton>(ui->_loadButton(el("<button label='Go'/>")));
    // A button without shifts supplies the starting offset, which depends on how the label is
    // centred. The rows then compare differences only. Flixel subtracts the offset when drawing,
    // so moving a label 5 to the right lowers offset->x by 5.
    const double ox = plain->getLabel()->offset->x, oy = plain->getLabel()->offset->y;
    for (const Shift& s : shifts) {
        auto* b = hold<FlxUIButton>(ui->_loadButton(el(std::string("<button label='Go' ") + s.attributes + "/>")));
        EXPECT_EQ(b->getLabel()->offset->x, ox - s.dx) << s.attributes;
        EXPECT_EQ(b->getLabel()->offset->y, oy - s.dy) << s.attributes;
    }

    // The text element's own colour is the one for "up", and color children override single
    // states. Their colour may stand in either the color or the value attribute. "down" is not
    // named, so it takes the colour of "up".
    auto* styled = hold<FlxUIButton>(
        ui->_loadButton(el("<button label='Go'><text size='12' color='0xff112233'>"
                           "<color name='over' color='0xff00ff00'/><color name='highlight' color='0xffff0000'/>"
                           "<color name='up' value='0xff0000ff' toggle='true'/></text></button>"))
            );
    EXPECT_EQ(styled->getLabel()->get_alignment(), std::optional<std::string>("center"));
    EXPECT_EQ(styled->getLabel()->get_size(), 12);
    EXPECT_EQ(styled->up_color, std::optional<FlxColor>(0xFF112233));
    EXPECT_EQ(styled->over_color, std::optional<FlxColor>(0xFF00FF00));  // "highlight" changed nothing
    EXPECT_EQ(styled->down_color, std::optional<FlxColor>(0xFF112233));
    EXPECT_EQ(styled->up_toggle_color, std::optional<FlxColor>(0xFF0000FF));
    EXPECT_FALSE(styled->over_toggle_color);  // never set: the fallbacks leave it unset
    // A new button is in its normal state, so its label already shows the "up" colour.
    EXPECT_EQ(styled->getLabel()->color.value & 0xFFFFFFu, 0x112233u);

    // A colour of 0 takes the one before it.
    auto* zero = hold<FlxUIButton>(
        ui->_loadButton(el("<button label='Go'><text color='0xff112233'><color name='over' color='0x00000000'/>"
                           "<color name='down' color='0x00000000' toggle='true'/></text></button>"))
            );
    EXPECT_EQ(zero->over_color, std::optional<FlxColor>(0xFF112233));
    // The fallback also reaches the toggled states: no toggled colour was given, so "down" toggled
    // ends with the plain 0xFF112233.
    EXPECT_EQ(zero->down_toggle_color, std::optional<FlxColor>(0xFF112233));
    // Without a text child there is nothing to format, and the result is null rather than the
    // label of the button passed in.
    EXPECT_EQ(ui->formatButtonText(el("<button/>"), zero), nullptr);
}

// The builders are reached through their tags here, and each widget is looked up by name and
// checked for its class. A box comes out as a plain FlxUISprite with a drawn frame, and chrome and
// nine_slice lead to the same class.
TEST_F(LayoutTest, ElementsOfEveryBuiltKindLoadFromADocument) {
    Ref<layouttest::TestUI> ui = loadText(
        "kinds", "<data><text name='t' text='hi'/><input_text name='i'/><box name='x'/><chrome name='c'/>"
                 "<nine_slice name='n'/><sprite name='s'/><button name='b' label='B'/>"
                 "<button_toggle name='bt' label='T'/></data>");
    EXPECT_NE(dynamic_cast<FlxUIText*>(ui->getAsset("t")), nullptr);
    EXPECT_NE(dynamic_cast<FlxUIInputText*>(ui->getAsset("i")), nullptr);
    EXPECT_NE(dynamic_cast<FlxUISprite*>(ui->getAsset("x")), nullptr);
    EXPECT_NE(dynamic_cast<FlxUI9SliceSprite*>(ui->getAsset("c")), nullptr);
    EXPECT_NE(dynamic_cast<FlxUI9SliceSprite*>(ui->getAsset("n")), nullptr);
    EXPECT_NE(dynamic_cast<FlxUISprite*>(ui->getAsset("s")), nullptr);
    EXPECT_NE(dynamic_cast<FlxUIButton*>(ui->getAsset("b")), nullptr);
    auto* toggle = dynamic_cast<FlxUIButton*>(ui->getAsset("bt"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->has_toggle);
    // An exact list, so a second finish event or any other call to the owner during loading would
    // fail here.
    EXPECT_EQ(owner.names(), (std::vector<std::string>{"event finish_load"}));
}

TEST_F(LayoutTest, ThreeAlignedWidgetsAndAFailureCheckThroughADocument) {
    Ref<layouttest::TestUI> ui = loadText(
        "aligned", "<data><box name='a' width='100'/><box name='b' width='100'/><box name='c' width='600'/>"
                   "<align axis='horizontal'><objects value='a,b'/><bounds left='0' right='500'/></align>"
                   "<failure target='c' property='width' compare='&lt;' value='50%'/></data>");
    EXPECT_EQ(ui->getAsset("a")->widgetSprite()->x, 0);
    // The two boxes share the space from 0 to 500. They take 200 of it, the remaining 300 go
    // between them, and b starts at 100 + 300 = 400.
    EXPECT_EQ(ui->getAsset("b")->widgetSprite()->x, 400);
    EXPECT_TRUE(ui->failed);
    // The condition is "width less than 50%". Half of a 1280 wide screen is 640 and c is 600 wide,
    // so the check fails the layout by 640 - 600 = 40.
    EXPECT_DOUBLE_EQ(ui->failed_by, 40);
    // The owner hears of the end once the failure is known.
    EXPECT_EQ(owner.names(), (std::vector<std::string>{"event finish_load"}));
}

// Three layers feed a tooltip: the element itself, the definition it names, and the layout's
// default for tooltips. The first layout has the definitions; the fixture's empty one shows what
// is left without them.
TEST_F(ElementsTest, TooltipRecordsAnchorsAndCursorLists) {
    Ref<layouttest::TestUI> tips = loadText(
        "tips", "<data><default name='tooltip' background='0xff102030' pad_all='4'/>"
                "<definition name='loud' border_color='0xffff0000'/>"
                "<definition name='bodydef' width='90' size='10'/></data>");
    // The title child wins over the element's own text; the body takes its
    // definition; every field of the default definition is there.
    const Ref<TooltipData> tt = tips->_loadTooltipData(
        el("<tooltip text='Ignored' use_def='loud' x='3'><title text='Title' x='1' y='2' width='50' color='0xff00ff00'/>"
           "<body text='Body' use_def='bodydef'/><anchor x='left' y='bottom' x-flush='right'/></tooltip>"));
    EXPECT_EQ(tt->title, std::optional<std::string>("Title"));
    EXPECT_EQ(tt->body, std::optional<std::string>("Body"));
    const TooltipStyle& st = *tt->style;
    EXPECT_EQ(st.titleOffset->x, 1);
    EXPECT_EQ(st.titleOffset->y, 2);
    EXPECT_EQ(st.titleWidth, std::optional<int>(50));
    EXPECT_EQ(st.titleFormat->format.color, 0xFF00FF00u);
    // The body gives neither width nor size, so both come from 'bodydef'.
    EXPECT_EQ(st.bodyWidth, std::optional<int>(90));
    EXPECT_EQ(st.bodyFormat->get_size(), 10);
    EXPECT_EQ(st.bodyFormat->format.color, 0xFF000000u);  // black unless given
    // The background comes from the default definition and the border colour from 'loud', so using
    // a named definition does not switch the default off.
    EXPECT_EQ(st.background, std::optional<std::uint32_t>(0xFF102030));
    EXPECT_EQ(st.borderColor, std::optional<std::uint32_t>(0xFFFF0000));
    // No layer gives a border size, and -1 is the value that stands for this.
    EXPECT_EQ(st.borderSize, std::optional<int>(-1));
    // pad_all='4' in the default definition sets the paddings in one go; the two opposite sides
    // checked here both have it.
    EXPECT_EQ(st.leftPadding, std::optional<int>(4));
    EXPECT_EQ(st.bottomPadding, std::optional<int>(4));
    EXPECT_EQ(st.autoSizeHorizontal, std::optional<bool>(true));
    ASSERT_TRUE(tt->anchor);
    // The x of the tooltip element itself becomes the anchor's offset, while the anchor child
    // supplies the sides. Its y-flush was left out and falls back to "top".
    EXPECT_EQ(tt->anchor->x->offset, 3);
    EXPECT_EQ(tt->anchor->x->side, "left");
    EXPECT_EQ(tt->anchor->x->flush, "right");
    EXPECT_EQ(tt->anchor->y->side, "bottom");
    EXPECT_EQ(tt->anchor->y->flush, "top");

    // An empty title child still sets its offset; paddings one by one.
    const Ref<TooltipData> t2 =
        ui->_loadTooltipData(el("<tooltip text='T' pad_left='3'><title x='7'/></tooltip>"));
    // The title child has no text, so the element's own text is used; the child's x is still
    // taken.
    EXPECT_EQ(t2->title, std::optional<std::string>("T"));
    EXPECT_EQ(t2->style->titleOffset->x, 7);
    EXPECT_EQ(t2->style->leftPadding, std::optional<int>(3));
    // One padding was given and the record exists, so the others are filled with 0 instead of
    // staying unset.
    EXPECT_EQ(t2->style->rightPadding, std::optional<int>(0));
    // No anchor child means no anchor record, unlike an empty anchor element, which gets a full
    // set of defaults. The background is unset too, as this layout has no default definition.
    EXPECT_FALSE(t2->anchor);
    EXPECT_FALSE(t2->style->background);
    // The anchor's own defaults.
    const Ref<Anchor> a = ui->_loadAnchor(el("<t><anchor/></t>"));
    EXPECT_EQ(a->x->side, "right");
    EXPECT_EQ(a->x->flush, "left");
    EXPECT_EQ(a->y->side, "top");
    EXPECT_EQ(a->y->flush, "top");

    // Cursor lists keep id order, skip unknown ids and keep empty lists.
    auto w1 = make<FlxUISprite>(), w2 = make<FlxUISprite>();
    ui->addAsset(w1.get(), "a");
    ui->addAsset(w2.get(), "b");
    // 'b,ghost,a' must give b's widget and then a's: the unknown id leaves no gap, and the order
    // is that of the attribute and not of adding.
    ui->_loadCursor(el("<cursor><list ids='b,ghost,a'/><list ids=''/></cursor>"));
    ASSERT_TRUE(ui->cursorLists);
    ASSERT_EQ(ui->cursorLists->size(), 2u);
    ASSERT_EQ((*ui->cursorLists)[0].size(), 2u);
    EXPECT_EQ((*ui->cursorLists)[0][0].get(), w2.get());
    EXPECT_EQ((*ui->cursorLists)[0][1].get(), w1.get());
    EXPECT_TRUE((*ui->cursorLists)[1].empty());
    // A nested layout finds its parent's widgets.
    Ref<FlxUI> inner = ui->createUI(el("<data><cursor><list ids='a'/></cursor></data>"));
    ASSERT_TRUE(inner->cursorLists);
    EXPECT_EQ((*inner->cursorLists)[0].at(0).get(), w1.get());
    inner->destroy();
}

// A layout's position has to reach its children exactly once. Neither box has coordinates of its
// own, so each must stand where its layout stands; applying the position twice would give 20 or 60
// instead of 10 or 30.
TEST_F(LayoutTest, NestedLayoutsStandAtTheirPositionOnce) {
    Ref<layouttest::TestUI> ui = loadText(
        "nested_pos", "<data><layout name='named' x='10' y='20'><box name='in1'/></layout>"
                      "<layout x='30' y='40'><box name='in2'/></layout></data>");
    IFlxUIWidget* named = ui->getAsset("named");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->widgetSprite()->x, 10);
    EXPECT_EQ(named->widgetSprite()->y, 20);
    EXPECT_EQ(dynamic_cast<FlxUI*>(named)->getAsset("in1", false)->widgetSprite()->x, 10);
    // The unnamed one is placed by the loader alone.
    FlxUI* unnamed = nullptr;
    // The second layout has no name to look up, so the members are walked and the one that is a
    // layout but not the named one is taken.
    for (int i = 0; i < ui->get_length(); ++i)
        if (auto* l = dynamic_cast<FlxUI*>(ui->member(i)); l && l != named) unnamed = l;
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->x, 30);
    EXPECT_EQ(unnamed->y, 40);
    EXPECT_EQ(unnamed->getAsset("in2", false)->widgetSprite()->x, 30);
}

TEST_F(ElementsTest, ScaledNineSlicePanelsAndBitmapRectangles) {
    solid("panel", 20, 20);
    // A scaled source: the panel cuts the scaled image with its slices moved
    // to it, and the unscaled image is left for the clean-up.
    auto* scaled = hold<FlxUI9SliceSprite>(ui->_load9SliceSprite(
        el("<chrome src='panel' width='80' height='80' slice9='6,6,14,14'><scale_src scale='2'/></chrome>")));
    ASSERT_NE(scaled, nullptr);
    EXPECT_NE(scaled->sourceKey(), "assets/gfx/panel.png");
    // The source is doubled from 20 to 40 pixels, and the slices 6 and 14 move to 12 and 28. The
    // panel's own size of 80 plays no part in this.
    EXPECT_EQ(scaled->_slice9, (std::optional<std::vector<int>>{{12, 12, 28, 28}}));
    ASSERT_TRUE(ui->_assetsToCleanUp);
    EXPECT_NE(std::find(ui->_assetsToCleanUp->begin(), ui->_assetsToCleanUp->end(), "assets/gfx/panel.png"),
              ui->_assetsToCleanUp->end());

    std::vector<std::uint32_t> quad(16, 0xFF0000FF);
    // Pixels are stored row by row, so in a 4 x 4 image the indexes 8 to 15 are rows 2 and 3.
    for (int i = 8; i < 16; ++i) quad[static_cast<std::size_t>(i)] = 0xFF00FF00;  // lower half green
    image("assets/gfx/quad.png", 4, 4, quad);
    const Ref<platform::BitmapData> rect = FlxUI::_loadBitmapRect("quad", "1,1,2,3");
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->width(), 2);
    EXPECT_EQ(rect->height(), 3);
    // The cut starts at column 1, row 1, so its first pixel is still in the upper blue half. Its
    // pixel (1, 2) is (2, 3) in the source, which lies in the green half.
    EXPECT_EQ(rect->getPixel32(0, 0), 0xFF0000FFu);
    EXPECT_EQ(rect->getPixel32(1, 2), 0xFF00FF00u);
    // The rectangle needs exactly four numbers and a width above 0. Each of these gives an empty
    // Ref without an exception, and so does an unknown image.
    for (const char* bad : {"1,1,2", "1,1,2,3,4", "", "0,0,0,4"})
        EXPECT_FALSE(FlxUI::_loadBitmapRect("quad", bad)) << bad;
    EXPECT_FALSE(FlxUI::_loadBitmapRect("nothing", "0,0,1,1"));
}

}  // namespace
