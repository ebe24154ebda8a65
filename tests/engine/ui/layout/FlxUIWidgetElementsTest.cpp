/*
 * Checks how single markup elements become widgets, calling the loader method for each kind
 * directly on small snippets. The fixture loads an almost empty document for the layout that does
 * the building, and tests that need named definitions load their own. Loaders hand back
 * references, which the fixture keeps so that the tests can work with plain typed pointers. The
 * bar binding test goes through a complete document instead, because a bar finds the widget it
 * follows by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FlxSpriteGroup.h"
#include "engine/ui/widgets/FlxUIBar.h"
#include "engine/ui/widgets/FlxUIButton.h"
#include "engine/ui/widgets/FlxUICheckBox.h"
#include "engine/ui/widgets/FlxUIDropDownMenu.h"
#include "engine/ui/widgets/FlxUILine.h"
#include "engine/ui/widgets/FlxUINumericStepper.h"
#include "engine/ui/widgets/FlxUIRadioGroup.h"
#include "engine/ui/widgets/FlxUIRegion.h"
#include "engine/ui/widgets/FlxUISpriteButton.h"
#include "engine/ui/widgets/FlxUITabMenu.h"
#include "engine/ui/widgets/FlxUIText.h"
#include "engine/ui/widgets/FlxUITileTest.h"
#include "engine/util/FlxException.h"
#include "tests/engine/ui/layout/LayoutTestSupport.h"

using namespace flx;
using layouttest::LayoutTest;

namespace {

// Parses one snippet with a single root element. Attributes use single quotes, so the C++ strings
// need no escaping.
XmlElement el(const std::string& text) { return xmlsupport::parseDocument(text, ""); }

// Gives each test a loaded layout without definitions, so what a widget shows comes from its own
// element or from the loader's defaults.
class WidgetElementsTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        ui = loadText("widgets", "<data/>");
    }
    // Stores the reference for the rest of the test and returns the widget as the expected type.
    // The result is null if the loader made nothing or made another type, so tests check it before
    // relying on it.
    template <class T>
    T* hold(Ref<FlxSprite> made) {
        _held.push_back(made);
        return dynamic_cast<T*>(made.get());
    }
    Ref<layouttest::TestUI> ui;

private:
    // Declared after the layout and therefore destroyed before it, so these references are
    // released first.
    std::vector<Ref<FlxSprite>> _held;
};

TEST_F(WidgetElementsTest, CheckBoxesAlignTheirLabelLeftAndTakeTheirState) {
    auto* cb = hold<FlxUICheckBox>(ui->_loadCheckBox(
        el("<checkbox label='Sound' checked='true' text_x='3' text_y='-2'><text align='right' size='10'/>"
           "<param type='int' value='4'/></checkbox>")));
    ASSERT_NE(cb, nullptr);
    EXPECT_TRUE(cb->checked);
    EXPECT_EQ(cb->get_text(), "Sound");
    EXPECT_EQ(cb->textX, 3);
    EXPECT_EQ(cb->textY, -2);
    EXPECT_EQ(cb->getLabel()->get_alignment(), "left");  // whatever the text child says
    EXPECT_EQ(cb->getLabel()->get_size(), 10);
    // The declared type decides the conversion, so the text '4' arrives as an integer parameter.
    EXPECT_EQ(cb->params.at(0).asInt(), 4);
    auto* plain = hold<FlxUICheckBox>(ui->_loadCheckBox(el("<checkbox/>")));
    EXPECT_FALSE(plain->checked);
}

TEST_F(WidgetElementsTest, RadioGroupsListTheirRadiosInReverseAndStyleEachOne) {
    // The first name is upper case and the last radio uses id in place of name, so the ids below
    // also show lower-casing and the fallback attribute.
    auto* g = hold<FlxUIRadioGroup>(ui->_loadRadioGroup(
        el("<radio_group width='300'><radio name='A' label='First'/><radio name='b' label='Second'/>"
           "<radio id='c' label='Third'/><text size='12'/></radio_group>")));
    ASSERT_NE(g, nullptr);
    // Written as A, b, c, the ids come out as c, b, a. The labels are reversed in the same way, so
    // index i still pairs an id with its label, and they keep their case.
    EXPECT_EQ(g->_ids, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(g->_labels, (std::vector<std::string>{"Third", "Second", "First"}));
    EXPECT_EQ(g->get_numRadios(), 3);
    // The single text child styles the label of every radio, not just one.
    for (const Ref<FlxUICheckBox>& r : g->getRadios()) EXPECT_EQ(r->getLabel()->get_size(), 12);
    ASSERT_TRUE(g->activeStyle);
    EXPECT_EQ(g->activeStyle->checkColor, std::optional<FlxColor>(0xFFFFFF));
    // A width on the element makes the size fixed, while the group below, without any size, stays
    // loose.
    EXPECT_TRUE(g->fixedSize);
    auto* loose = hold<FlxUIRadioGroup>(ui->_loadRadioGroup(el("<radio_group><radio name='x'/></radio_group>")));
    EXPECT_FALSE(loose->fixedSize);
}

TEST_F(WidgetElementsTest, SteppersTakeTheirDefaultsStackingAndParts) {
    struct Row {
        const char* element;
        int stack;
    };
    // The "stack" attribute is read first, and "stacking" counts only when "stack" is missing or
    // empty. So 'sideways' blocks the 'v' next to it and, being no vertical word, gives
    // horizontal. Case does not matter, and short forms such as 'v' and 'VERT' are enough.
    const Row rows[] = {
        {"<num_stepper/>", FlxUINumericStepper::STACK_HORIZONTAL},
        {"<num_stepper stack='VERT'/>", FlxUINumericStepper::STACK_VERTICAL},
        {"<num_stepper stack='' stacking='v'/>", FlxUINumericStepper::STACK_VERTICAL},
        {"<num_stepper stack='sideways' stacking='v'/>", FlxUINumericStepper::STACK_HORIZONTAL},
        {"<num_stepper stacking='Vertical'/>", FlxUINumericStepper::STACK_VERTICAL},
    };
    for (const Row& r : rows) {
        auto* s = hold<FlxUINumericStepper>(ui->_loadNumericStepper(el(r.element)));
        ASSERT_NE(s, nullptr) << r.element;
        EXPECT_EQ(s->stack, r.stack) << r.element;
    }
    // A bare element shows the defaults: steps of 1 from 0 to 10, starting at 0, without decimals
    // or percent.
    auto* plain = hold<FlxUINumericStepper>(ui->_loadNumericStepper(el("<num_stepper/>")));
    EXPECT_EQ(plain->stepSize, 1);
    EXPECT_EQ(plain->value, 0);
    EXPECT_EQ(plain->min, 0);
    EXPECT_EQ(plain->max, 10);
    EXPECT_EQ(plain->decimals, 0);
    EXPECT_FALSE(plain->isPercent);
    // Each default is overridden here, and the child elements replace the stepper's own parts: the
    // field takes its width from the text child and the plus button its label from the plus child.
    auto* own = hold<FlxUINumericStepper>(ui->_loadNumericStepper(
        el("<num_stepper step='0.5' value='3' min='-2' max='4' decimals='1' percent='true'>"
           "<text text='0' width='40'/><plus label='up'/><minus label='down'/></num_stepper>")));
    EXPECT_EQ(own->stepSize, 0.5);
    EXPECT_EQ(own->value, 3);
    EXPECT_EQ(own->min, -2);
    ASSERT_TRUE(own->button_plus);
    // The stepper holds its buttons under a more general type, so a cast is needed to reach the
    // text label.
    EXPECT_EQ(dynamic_cast<FlxUIButton*>(own->button_plus.get())->getLabel()->text, "up");
    ASSERT_TRUE(own->text_field);
    EXPECT_EQ(own->text_field->get_fieldWidth(), 40);
    // An unreadable number is no number: the default stands.
    auto* bad = hold<FlxUINumericStepper>(ui->_loadNumericStepper(el("<num_stepper max='lots' step=''/>")));
    EXPECT_EQ(bad->max, 10);
    EXPECT_EQ(bad->stepSize, 1);
}

TEST_F(WidgetElementsTest, DropDownsTakeDataBeforeAssetsAndTheirPartsFromDefinitions) {
    // These definitions serve as parts: "lbl" is a header text, "btn" an entry button, and
    // "deprecated" an input text, which is not accepted as a header.
    Ref<layouttest::TestUI> d = loadText(
        "drops", "<data><definition name='lbl' text='Label' width='90'/>"
                 "<definition name='btn' label='Pick'/><definition name='deprecated' input='true'/></data>");
    // Two data entries and one asset are given, and the list ends up with 2 entries, so the asset
    // is ignored as soon as there is data.
    auto* both = hold<FlxUIDropDownMenu>(d->_loadDropDownMenu(
        el("<dropdown label='Pick one' label_def='lbl'><data name='A' label='Apple'/><data name='b' label='Bean'/>"
           "<asset def='btn' name='x'/></dropdown>")));
    ASSERT_NE(both, nullptr);
    ASSERT_EQ(both->list.size(), 2u);
    // The first entry starts out selected, under its lower-cased name.
    EXPECT_EQ(both->get_selectedId(), std::optional<std::string>("a"));
    ASSERT_TRUE(both->header->text);
    // The width of 90 appears only in the definition, which shows that label_def supplied the
    // header text.
    EXPECT_EQ(both->header->text->get_fieldWidth(), 90);
    // A label reaches the header only through a header text.
    auto* assets = hold<FlxUIDropDownMenu>(
        d->_loadDropDownMenu(el("<dropdown label='Pick one'><asset def='btn' name='x'/><asset def='btn' id='Y'/>"
                                "</dropdown>")));
    // Without data the assets make up the list. An asset may give its name as id, which is
    // lower-cased in the same way.
    ASSERT_EQ(assets->list.size(), 2u);
    EXPECT_EQ(assets->list[1]->name, "y");
    EXPECT_NE(assets->header->text->text, "Pick one");
    // Definitions that are missing, or a header text that is deprecated,
    // leave the builder's own parts; the menu is still made.
    auto* missing = hold<FlxUIDropDownMenu>(d->_loadDropDownMenu(
        el("<dropdown back_def='nothing' panel_def='nothing' button_def='nothing' label_def='deprecated'>"
           "<data name='a' label='A'/></dropdown>")));
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->header);
}

TEST_F(WidgetElementsTest, TabMenusStretchTheirTabsAndPutContentBelowThem) {
    // The third tab has neither name nor id and is skipped, so only two tabs are counted. The
    // group is matched to its tab by name.
    auto* menu = hold<FlxUITabMenu>(ui->_loadTabMenu(
        el("<tab_menu width='200' height='100'><tab name='b' label='Bee'/><tab name='a' label='Ay'/>"
           "<tab label='no id'/><group name='a'><box name='inside'/></group></tab_menu>")));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->get_numTabs(), 2);
    // No tab definition and no width: the tabs stretch over the back.
    double total = 0;
    for (const Ref<FlxUITypedButton>& t : menu->tabs()) total += t->get_width();
    // The tolerance leaves room for tab widths that do not add up to the exact width of the back.
    EXPECT_NEAR(total, 200, 2);
    // White labels with a one-pixel outline.
    for (const Ref<FlxUITypedButton>& t : menu->tabs()) {
        auto* label = dynamic_cast<FlxUIText*>(t->get_label());
        ASSERT_NE(label, nullptr);
        // The mask removes the alpha byte, so only red, green and blue are compared.
        EXPECT_EQ(label->color.value & 0xFFFFFFu, 0xFFFFFFu);
        EXPECT_EQ(label->borderStyle, FlxTextBorderStyle::OUTLINE);
        EXPECT_EQ(label->borderSize, 1);
    }
    ASSERT_EQ(menu->tabGroups().size(), 1u);
    // The content of a tab is a nested layout with an index of its own. The lookups below pass
    // false so that they search only there and not in the parents.
    auto* content = dynamic_cast<FlxUI*>(menu->tabGroups()[0].get());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->name, "a");
    EXPECT_TRUE(content->hasAsset("inside", false));
    // The content starts where the back does, under the tabs it overlaps by 2.
    EXPECT_GE(content->getAsset("inside", false)->widgetSprite()->y, menu->tabs()[0]->get_height() - 2);

    // A tab definition with a width keeps "stretch_tabs" as written and
    // its own text style.
    Ref<layouttest::TestUI> d = loadText(
        "tabs", "<data><definition name='tabdef' width='40' height='20'><text color='0xff00ff00'/></definition></data>");
    // Only the first tab names the definition, yet both tabs get its width and its green text, so
    // it applies to the whole row. Together they cover 80 of the 200 units, which shows that
    // nothing was stretched.
    auto* fixed = hold<FlxUITabMenu>(d->_loadTabMenu(
        el("<tab_menu width='200' height='100'><tab name='a' label='A' use_def='tabdef'/>"
           "<tab name='b' label='B'/></tab_menu>")));
    for (const Ref<FlxUITypedButton>& t : fixed->tabs()) {
        EXPECT_EQ(t->get_width(), 40);
        EXPECT_EQ(dynamic_cast<FlxUIText*>(t->get_label())->color.value & 0xFFFFFFu, 0x00FF00u);
    }
}

TEST_F(WidgetElementsTest, RegionsLinesAndTileTestsKeepTheirSizeRules) {
    // The minimum gives only a height: 5 is raised to 12, and the width of 30 stays as written.
    auto* region = hold<FlxUIRegion>(ui->_loadRegion(el("<region width='30' height='5' visible='false'>"
                                                        "<min_size height='12'/></region>")));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->get_width(), 30);
    EXPECT_EQ(region->get_height(), 12);
    EXPECT_FALSE(region->visible);

    struct LineRow {
        const char* element;
        LineAxis axis;
        double length, thickness;
    };
    // The axis chooses which side is the length, and an explicit thickness overrides the other
    // side, so the height of 40 in the first row is ignored. Without a usable axis the longer side
    // becomes the length: 50x4 lies flat, while 50x60 stands upright with its width of 50 as
    // thickness.
    const LineRow lines[] = {
        {"<line axis='horz' thickness='3' width='200' height='40'/>", LineAxis::HORIZONTAL, 200, 3},
        {"<line axis='vertical' thickness='2' height='90'/>", LineAxis::VERTICAL, 90, 2},
        {"<line width='50' height='4'/>", LineAxis::HORIZONTAL, 50, 4},  // no thickness: the height
        {"<line axis='diagonal' width='50' height='60'/>", LineAxis::VERTICAL, 60, 50},
    };
    for (const LineRow& r : lines) {
        auto* line = hold<FlxUILine>(ui->_loadLine(el(r.element)));
        ASSERT_NE(line, nullptr) << r.element;
        EXPECT_EQ(line->axis, r.axis) << r.element;
        EXPECT_EQ(line->length, r.length) << r.element;
        EXPECT_EQ(line->thickness, r.thickness) << r.element;
    }

    struct TileRow {
        const char* element;
        int tileW, tileH, across, down;
    };
    // Tiles are square, sized by the smaller quotient of the two directions, and the count is 2
    // unless given. For 100x60 that is min(50, 30) = 30. Counts below 1 become 1, giving min(100,
    // 60) = 60. Limits apply before the division: a maximum width of 40 over 4 tiles gives 10, and
    // a minimum of 80 over 2 tiles gives 40.
    const TileRow tiles[] = {
        {"<tile_test width='100' height='60'/>", 30, 30, 2, 2},
        {"<tile_test width='100' height='60' tiles_w='0' tiles_h='-3'/>", 60, 60, 1, 1},
        {"<tile_test width='2' height='2'/>", 2, 2, 2, 2},  // at least 2
        {"<tile_test width='100' height='100' tiles_w='4'><max_size width='40'/></tile_test>", 10, 10, 4, 2},
        {"<tile_test width='10' height='10'><min_size width='80' height='80'/></tile_test>", 40, 40, 2, 2},
    };
    for (const TileRow& r : tiles) {
        auto* t = hold<FlxUITileTest>(ui->_loadTileTest(el(r.element)));
        ASSERT_NE(t, nullptr) << r.element;
        EXPECT_EQ(t->tileWidth, r.tileW) << r.element;
        EXPECT_EQ(t->tileHeight, r.tileH) << r.element;
        EXPECT_EQ(t->get_widthInTiles(), r.across) << r.element;
        EXPECT_EQ(t->get_heightInTiles(), r.down) << r.element;
    }
    auto* based = hold<FlxUITileTest>(ui->_loadTileTest(el("<tile_test base_tile_size='8'/>")));
    EXPECT_EQ(based->baseTileSize, 8);
}

TEST_F(WidgetElementsTest, BarsTakeTheirDefaultsStyleAndParent) {
    // The bare element shows the defaults: 100x10, filled with opaque red and without a border.
    auto* plain = hold<FlxUIBar>(ui->_loadBar(el("<bar/>")));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->barWidth, 100);
    EXPECT_EQ(plain->barHeight, 10);
    EXPECT_EQ(plain->value, 100);  // no value: full
    EXPECT_EQ(plain->style->filledColor, std::optional<FlxColor>(0xFFFF0000));
    EXPECT_FALSE(plain->style->borderColor);
    auto* coloured = hold<FlxUIBar>(ui->_loadBar(el("<bar width='50' color='0xff00ff00' value='20' max='40' "
                                                    "border_color='0xff0000ff' fill_direction='TOP_TO_BOTTOM'/>")));
    EXPECT_EQ(coloured->barWidth, 50);
    // Giving only a width leaves the height at its default.
    EXPECT_EQ(coloured->barHeight, 10);
    EXPECT_EQ(coloured->value, 20);
    EXPECT_EQ(coloured->style->filledColor, std::optional<FlxColor>(0xFF00FF00));
    EXPECT_EQ(coloured->style->borderColor, std::optional<FlxColor>(0xFF0000FF));
    EXPECT_EQ(coloured->fillDirection, FlxBarFillDirection::TOP_TO_BOTTOM);
    // A colour list takes the place of the single fill colour, which is then left unset, and the
    // gradient rotation defaults to 90.
    auto* gradient = hold<FlxUIBar>(ui->_loadBar(el("<bar colors='0xff000000,0xffffffff'/>")));
    EXPECT_FALSE(gradient->style->filledColor);
    ASSERT_TRUE(gradient->style->filledColors);
    EXPECT_EQ(gradient->style->filledColors->size(), 2u);
    EXPECT_EQ(gradient->style->gradRotation, std::optional<int>(90));
}

// Uses the base fixture, since it loads a complete document of its own and looks the widgets up by
// name.
TEST_F(LayoutTest, ABarFollowsAWidgetPropertyByNameAndIgnoresUnknownOnes) {
    // Capturing has to start before the load, because the unknown property is reported while the
    // document is being built.
    testing::internal::CaptureStderr();
    Ref<layouttest::TestUI> ui = loadText(
        "bars", "<data><num_stepper name='vol' value='3' max='10'/>"
                "<bar name='follow' parent_ref='vol' variable='value' max='10'/>"
                "<bar name='stray' parent_ref='vol' variable='secret' value='7' max='10'/>"
                "<bar name='orphan' parent_ref='ghost' variable='value' value='5' max='10'/></data>");
    // This ends the capture, so the text holds only what the load wrote and nothing from the
    // updates below.
    const std::string err = testing::internal::GetCapturedStderr();
    auto* stepper = dynamic_cast<FlxUINumericStepper*>(ui->getAsset("vol"));
    auto* follow = dynamic_cast<FlxUIBar*>(ui->getAsset("follow"));
    auto* stray = dynamic_cast<FlxUIBar*>(ui->getAsset("stray"));
    auto* orphan = dynamic_cast<FlxUIBar*>(ui->getAsset("orphan"));
    // All four pointers are dereferenced below, so the test stops here if a name is missing or has
    // another type.
    ASSERT_TRUE(stepper && follow && stray && orphan);
    // With the delay on, the layout could hold back its members in the first frame, and the bar
    // would not yet have read its parent.
    ui->do_safe_input_delay = false;
    ui->update(0.016);
    EXPECT_EQ(follow->value, 3);
    // The bar is not touched here; it has to pick up the new value by itself during the next
    // update.
    stepper->set_value(8);
    ui->update(0.016);
    EXPECT_EQ(follow->value, 8);  // nothing but the binding set it
    EXPECT_EQ(stray->value, 7);   // no such property: its own value stays
    // A property that does not exist leaves the bar without a parent, so later updates have
    // nothing to overwrite its 7 with.
    EXPECT_FALSE(stray->parent);
    EXPECT_EQ(orphan->value, 5);
    const std::string line = "\"vol\" has no property \"secret\"";
    EXPECT_NE(err.find(line), std::string::npos) << err;
    // The second search starts one character after the first match, so finding nothing means the
    // message was written exactly once.
    EXPECT_EQ(err.find(line, err.find(line) + 1), std::string::npos) << err;
    // A parent name that matches no widget is passed over without a message, and the bar keeps its
    // own value.
    EXPECT_EQ(err.find("ghost"), std::string::npos) << err;
}

TEST_F(WidgetElementsTest, SpriteButtonsShowTheirPictureAndAnOptionalCentredText) {
    // 16 x 16 gives the 256 pixels of the vector. The snippets refer to this file by its bare
    // name, 'icon'.
    image("assets/gfx/icon.png", 16, 16, std::vector<std::uint32_t>(256, 0xFF00FF00));
    auto* picture = hold<FlxUISpriteButton>(ui->_loadButton(el("<button><sprite src='icon'/></button>")));
    ASSERT_NE(picture, nullptr);
    // Without text the picture itself is the button's label, not wrapped in a group.
    EXPECT_NE(dynamic_cast<FlxUISprite*>(picture->get_label()), nullptr);
    auto* labelled = hold<FlxUISpriteButton>(
        ui->_loadButton(el("<button label='Go' text_x='4'><sprite src='icon'/></button>")));
    ASSERT_NE(labelled, nullptr);
    // With text the label becomes a group holding the picture at index 0 and the text at index 1.
    // Their order decides which is drawn on top.
    auto* group = dynamic_cast<FlxSpriteGroup*>(labelled->get_label());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->get_length(), 2);
    auto* text = dynamic_cast<FlxUIText*>(group->member(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Go");
    EXPECT_EQ(text->get_fieldWidth(), 80);
    EXPECT_EQ(text->get_alignment(), "center");
    EXPECT_EQ(text->color.value & 0xFFFFFFu, 0x333333u);
    EXPECT_EQ(text->get_size(), 8);
    // An offset is subtracted from the position when drawing, so text_x='4' is stored as -4 and
    // moves the text 4 to the right.
    EXPECT_EQ(text->offset->x, -4);  // only the text moves
    EXPECT_EQ(group->member(0)->offset->x, 0);
    // A toggle picture becomes the toggled label.
    auto* toggled = hold<FlxUISpriteButton>(ui->_loadButton(
        el("<button_toggle><sprite src='icon'/><sprite src='icon' toggle='true'/></button_toggle>"), true, true));
    ASSERT_NE(toggled, nullptr);
    // The sprite marked with toggle is kept apart from the normal picture and is used for the
    // toggled state.
    EXPECT_NE(toggled->get_toggle_label(), nullptr);
}

}  // namespace
