/*
 * Checks the arithmetic a layout uses to turn XML attributes into sizes, positions, colours,
 * alignment, size limits and failure measurements. The tests call the layout's methods directly on
 * short parsed elements, mostly from tables of input and expected value. The fixture gives them an
 * empty root layout on a 1280 x 720 screen with one widget, "a", and most expected numbers follow
 * from those two sizes. Tests that change the widget or the point size do so on the shared layout,
 * so they set the starting state again before each row.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "engine/math/FlxPoint.h"
#include "engine/util/FlxException.h"
#include "tests/engine/ui/layout/LayoutTestSupport.h"

using namespace flx;
using layouttest::LayoutTest;

namespace {

XmlElement el(const std::string& text) { return xmlsupport::parseDocument(text, ""); }

// A toolkit sprite whose resize takes the size it is given.
class Box : public FlxUISprite {
public:
    Box(double x, double y, int w, int h) : FlxUISprite(x, y) { makeGraphic(w, h, 0xFFFFFFFF); }
    // Passes the size straight to the setters, so the width and height read afterwards are exactly
    // what the layout asked for.
    void resize(double w, double h) override {
        set_width(w);
        set_height(h);
    }
};

// Widget "a" stands at 10, 20 and measures 100 x 50. Its right edge is therefore 110, its bottom
// 70 and its centre 60, 45, the numbers that come back in the tables below.
class SizesTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        ui = loadText("sizes", "<data/>");
        a = add("a", 10, 20, 100, 50);
    }
    Ref<Box> add(const std::string& name, double x, double y, int w, int h) {
        auto b = make<Box>(x, y, w, h);
        ui->addAsset(b.get(), name);
        return b;
    }
    Ref<layouttest::TestUI> ui;
    Ref<Box> a;
};

TEST_F(SizesTest, SizeExpressionsReadNumbersPercentagesPointsReferencesAndStretches) {
    struct Row {
        const char* target;
        const char* text;
        double pointX, pointY;
        double default_;
        double expected;
    };
    // A stretch is the distance between two edges: "stretch:a.bottom,screen.bottom" is 720 - 70 =
    // 650. An operand may be a number, a point size or a reference, so "a.right-4pt" with 2 pixels
    // per point is 110 - 8 = 102. "a.center" takes its axis from the target, 45 for "h" and 60 for
    // "w". Text that cannot be read gives the default, but a reference to a missing widget gives
    // -1, and an unknown property of an existing one gives 0.
    const Row rows[] = {
        {"w", "12", 1, 1, 0, 12},
        {"h", "-4.5", 1, 1, 0, -4.5},
        {"w", "50%", 1, 1, 0, 640},
        {"h", "50%", 1, 1, 0, 360},
        {"scale", "25%", 1, 1, 0, 0.25},
        {"x", "25%", 1, 1, 9, 9},  // a percentage means nothing for other targets
        {"h", "a.bottom", 1, 1, 0, 70},
        {"h", "asset:a", 1, 1, 0, 20},
        {"h", "a", 1, 1, 7, 7},  // a bare name is no reference
        {"h", "stretch:a.bottom,screen.bottom", 1, 1, 0, 650},
        {"h", "stretch:a,screen.bottom", 1, 1, 0, 650},
        {"w", "stretch:a,screen.right", 1, 1, 0, 1170},
        {"w", "a.right+10", 1, 1, 0, 120},
        {"w", "a.right-4pt", 2, 1, 0, 102},
        {"w", "a.width*2", 1, 1, 0, 200},
        {"w", "screen.width/2", 1, 1, 0, 640},
        {"w", "a.x^2", 1, 1, 0, 100},
        {"w", "a.right-a.width", 1, 1, 0, 10},  // the operand may be a reference
        {"h", "3pt", 1, 2, 0, 6},
        {"w", "3pt", 4, 2, 0, 12},
        {"x", "3pt", 4, 2, 5, 5},
        {"h", "a.center", 1, 1, 0, 45},
        {"w", "a.center", 1, 1, 0, 60},
        {"x", "a.centerx", 1, 1, 0, 60},
        {"x", "a.centery", 1, 1, 0, 45},
        {"w", "a.halfheight", 1, 1, 0, 25},
        {"w", "a.nothing", 1, 1, 0, 0},
        {"h", "b.bottom", 1, 1, 0, -1},  // no widget b
        {"h", "stretch:b.bottom,a.top", 1, 1, 5, 5},
        {"h", "stretch:a.bottom", 1, 1, 5, 5},
        {"w", "bogus", 1, 1, 3, 3},
        {"w", "", 1, 1, 3, 3},
        {"w", "xpt", 1, 1, 3, 3},
    };
    for (const Row& r : rows) {
        ui->_pointX = r.pointX;
        ui->_pointY = r.pointY;
        EXPECT_DOUBLE_EQ(ui->_getDataSize(r.target, r.text, r.default_), r.expected) << r.target << " " << r.text;
    }
    // The last row left its own point sizes in the layout, so they go back to 1 before the next
    // calls.
    ui->_pointX = ui->_pointY = 1;
    // Read through the height target, a percentage is of the screen height.
    EXPECT_DOUBLE_EQ(ui->_loadScale(el("<sprite scale='25%'/>")), 180);
    EXPECT_DOUBLE_EQ(ui->_loadScale(el("<sprite/>")), 1);
}

TEST_F(SizesTest, PropertiesWithoutAWidgetNameTheScreenEdges) {
    struct Row {
        int index;
        const char* dimension;
        const char* key;
        double expected;
    };
    // For a bare widget name the index picks the edge: 0 gives the far one, 20 + 50 = 70 for "h",
    // and 1 the near one, 20. This is why a stretch starting at plain "a" measures from its bottom
    // or right. A property after a dot decides by itself: "a.bottom" is 70 even when asked for
    // "w".
    const Row rows[] = {
        {1, "h", "bottom", 720}, {1, "w", "right", 1280}, {1, "w", "left", 0}, {0, "h", "up", 0},
        {1, "w", "42", 42},      {1, "w", "ghost", -1},   {0, "h", "a", 70},   {1, "h", "a", 20},
        {2, "h", "a", 0},        {0, "w", "a", 110},      {0, "x", "a", 0},    {1, "w", "a.bottom", 70},
    };
    for (const Row& r : rows)
        EXPECT_DOUBLE_EQ(ui->getAssetProperty(r.index, r.dimension, r.key), r.expected) << r.key << " " << r.index;
    // A "screen" override changes what percentages and edges mean.
    Ref<layouttest::TestUI> small = loadText("small", "<data><screen_override width='200' height='100'/></data>");
    EXPECT_EQ(small->screenWidth(), 200);
    EXPECT_DOUBLE_EQ(small->_getDataSize("h", "50%"), 50);
}

TEST_F(SizesTest, RoundingFollowsTheRoundAttributeAndSaturates) {
    struct Row {
        const char* round;
        const char* value;
        double expected;
    };
    // Halves round upwards, so 33.5 becomes 34 and -2.5 becomes -2. A rounded value is held within
    // the range of an int, while "none", an empty word or an unknown one leaves the fraction
    // alone.
    const Row rows[] = {
        {"floor", "33.7", 33}, {"-1", "33.7", 33},   {"down", "-0.5", -1}, {"round", "33.5", 34},
        {"true", "-2.5", -2},  {"0", "1.49", 1},     {"ceil", "-0.5", 0},  {"up", "1.1", 2},
        {"ceiling", "1", 1},   {"none", "3.3", 3.3}, {"", "3.3", 3.3},     {"bogus", "3.3", 3.3},
        {"floor", "99999999999", INT_MAX}, {"ceil", "-99999999999", INT_MIN},
    };
    for (const Row& r : rows) {
        const XmlElement e = el(std::string("<text width='") + r.value + "' round='" + r.round + "'/>");
        EXPECT_DOUBLE_EQ(ui->_loadWidth(e), r.expected) << r.round << " " << r.value;
    }
    // The default is rounded too; a missing attribute gives it.
    EXPECT_DOUBLE_EQ(ui->_loadHeight(el("<text round='floor'/>"), 7.9), 7);
    EXPECT_DOUBLE_EQ(ui->_loadWidth(el("<text/>"), 7.9, "width", "ceil"), 8);
}

TEST_F(SizesTest, PositionsTakeAnchorsFlushSidesCentringAndOffsets) {
    struct Row {
        const char* element;
        double x, y;
    };
    // The anchor gives a point, the flush side says which part of the 100 x 50 widget lies on it,
    // and the element's own x and y are added last. For the second row that is 360 - 25 + 5 = 340.
    // Without a flush side the widget's left or top edge goes on the point. Centring on a widget
    // that does not exist leaves x and y as written.
    const Row rows[] = {
        {"<p><anchor x='right' x-flush='right'/></p>", 1180, 0},
        {"<p y='5'><anchor y='center' y-flush='center'/></p>", 0, 340},
        {"<p x='-5'><anchor x='right' x-flush='right'/></p>", 1175, 0},
        {"<p><anchor x='center' x-flush='center' y='bottom' y-flush='bottom'/></p>", 590, 670},
        {"<p><anchor x='50%' y='a.bottom' y-flush='top'/></p>", 640, 70},
        {"<p><anchor x='a.right' round='floor'/></p>", 110, 0},
        {"<p center_x='true' center_y='true'/>", 590, 335},
        {"<p center_on='a'/>", 10, 20},
        {"<p center_on_x='a' x='1'/>", 11, 0},
        {"<p center_on='ghost' x='3' y='4'/>", 3, 4},
    };
    for (const Row& r : rows) {
        // A new widget for each row, so no row starts from the position the one before it left.
        auto w = make<Box>(0, 0, 100, 50);
        ui->_loadPosition(el(r.element), w.get());
        EXPECT_DOUBLE_EQ(w->x, r.x) << r.element;
        EXPECT_DOUBLE_EQ(w->y, r.y) << r.element;
    }
}

TEST_F(SizesTest, ColoursCompassPointsAndResizeRatios) {
    EXPECT_EQ(ui->_loadColor(el("<t/>")), FlxColor(0xFFFFFFFF));
    EXPECT_EQ(ui->_loadColor(el("<t color='0xff00ff00'/>")), FlxColor(0xFF00FF00));
    EXPECT_EQ(ui->_loadColor(el("<color value='red'/>")), FlxColor(0xFFFF0000));  // a "color" child
    EXPECT_EQ(ui->_loadColor(el("<t/>"), "color", 0x12345678), FlxColor(0x12345678));
    try {
        ui->_loadColor(el("<t color='nonsense'/>"));
        FAIL() << "no error";
    } catch (const FlxException& e) {
        EXPECT_STREQ(e.what(), "U.parseHex() unable to parse hex String nonsense");
    }

    struct Compass {
        const char* text;
        double x, y;
    };
    const Compass points[] = {{"c", 0.5, 0.5}, {"MID", 0.5, 0.5}, {"ul", 0, 0}, {"n", 0.5, 0},  {"ur", 1, 0},
                              {"e", 1, 0.5},   {"lr", 1, 1},      {"s", 0.5, 1}, {"ll", 0, 1}, {"w", 0, 0.5},
                              {"zz", 0, 0}};
    for (const Compass& c : points) {
        // The point is handed to the caller, who gives it back with put() once it has been read.
        FlxPoint* p = FlxUI::_loadCompass(el(std::string("<t resize_point='") + c.text + "'/>"));
        EXPECT_EQ(p->x, c.x) << c.text;
        EXPECT_EQ(p->y, c.y) << c.text;
        p->put();
    }
    FlxPoint* nw = FlxUI::_loadCompass(el("<t/>"));
    EXPECT_EQ(nw->x + nw->y, 0);
    nw->put();

    // The ratio for one axis wins over the general one, so this gives 2 and not 5. The axis is 0
    // for x, 1 for y and -1 when no ratio is given.
    const auto x = FlxUI::getResizeRatio(el("<t resize_ratio_x='2' resize_ratio='5'/>"));
    EXPECT_EQ(x.ratio, 2);
    EXPECT_EQ(x.axis, 0);
    const auto y = FlxUI::getResizeRatio(el("<t resize_ratio_y='3'/>"));
    EXPECT_EQ(y.ratio, 3);
    EXPECT_EQ(y.axis, 1);
    const auto plain = FlxUI::getResizeRatio(el("<t/>"), -1);
    EXPECT_EQ(plain.ratio, -1);
    EXPECT_EQ(plain.axis, -1);
}

TEST_F(SizesTest, AlignSpreadsOrResizesAListBetweenItsBounds) {
    struct Row {
        const char* align;
        std::vector<double> xs, widths;
    };
    const char* objects = "<objects value='a,b,c'/>";
    // Without resize the free space is shared out: 500 - 300 leaves 200 for two gaps, so widgets
    // start at 0, 200 and 400. With resize and a spacing of 20 the common width is (500 - 40) / 3,
    // cut to 153, and the step is 153 + 20 = 173. Equal bounds or a missing one leave the widgets
    // at their starting 1, 2 and 3.
    const Row rows[] = {
        {"axis='horizontal'><bounds left='0' right='500'/>", {0, 200, 400}, {100, 100, 100}},
        {"axis='horizontal' resize='true' spacing='20'><bounds left='0' right='500'/>", {0, 173, 346}, {153, 153, 153}},
        // Shrinking not allowed: the 200-wide widget keeps its width but the
        // position still advances by the common size.
        {"axis='horizontal' resize='true' spacing='20' shrink='false'><bounds left='0' right='500'/>",
         {0, 173, 346}, {153, 153, 200}},
        {"axis='horizontal' resize='true' spacing='20' grow='false'><bounds left='0' right='500'/>",
         {0, 173, 346}, {100, 100, 153}},
        {"axis='horizontal'><bounds left='100' right='100'/>", {1, 2, 3}, {100, 100, 100}},
        {"axis='horizontal'><bounds left='0'/>", {1, 2, 3}, {100, 100, 100}},
        {"axis='horizontal'><bounds left='50%' right='screen.right'/>", {640, 910, 1180}, {100, 100, 100}},
        {"axis='horizontal' x='5'><bounds left='0' right='500'/>", {5, 205, 405}, {100, 100, 100}},
    };
    for (const Row& r : rows) {
        // Starts the row with untouched widgets under the same names. From here on "a" in the
        // layout is the new one, no longer the fixture's member of that name.
        ui->removeAsset("a");
        ui->removeAsset("b");
        ui->removeAsset("c");
        auto wa = add("a", 1, 0, 100, 10);
        auto wb = add("b", 2, 0, 100, 10);
        // The shrink and grow rows need one widget on the other side of 153, so "c" is 200 wide
        // there.
        const bool wide = std::string(r.align).find("shrink") != std::string::npos ||
                          std::string(r.align).find("grow") != std::string::npos;
        auto wc = add("c", 3, 0, wide ? 200 : 100, 10);
        ui->_alignThing(el(std::string("<align ") + r.align + objects + "</align>"));
        const std::vector<double> xs = {wa->x, wb->x, wc->x};
        const std::vector<double> widths = {wa->width, wb->width, wc->width};
        EXPECT_EQ(xs, r.xs) << r.align;
        EXPECT_EQ(widths, r.widths) << r.align;
    }

    // A single name without resize stands at the first bound.
    ui->_alignThing(el("<align axis='vertical'><objects value='a'/><bounds top='30' bottom='90'/></align>"));
    EXPECT_EQ(ui->getAsset("a")->widgetSprite()->y, 30);
    // Names that match nothing are skipped.
    ui->_alignThing(el("<align axis='horizontal'><objects value='ghost,a'/><bounds left='0' right='100'/></align>"));
    EXPECT_EQ(ui->getAsset("a")->widgetSprite()->x, 0);
}

TEST_F(SizesTest, AlignErrorsStopTheLoadWithTheirMessages) {
    struct Row {
        const char* element;
        const char* message;
    };
    const Row rows[] = {
        {"<align axis='horizontal'/>", "FlxUI._alignThing(): <objects> node not found!"},
        {"<align axis='diagonal'><objects value='a'/></align>",
         "FlxUI._alignThing(): axis must be \"horizontal\" or \"vertical\"!"},
    };
    for (const Row& r : rows) {
        try {
            ui->_alignThing(el(r.element));
            // ADD_FAILURE lets the loop go on to the next row, where FAIL would return from the
            // test.
            ADD_FAILURE() << "no error for " << r.element;
        } catch (const FlxException& e) {
            EXPECT_STREQ(e.what(), r.message);
        }
    }
}

TEST_F(SizesTest, SizeLimitsClampResizableWidgets) {
    struct Row {
        const char* element;
        double width, height;
    };
    // Of several minimums the largest counts, and of several maximums the smallest. A width of the
    // element's own is clamped to the limits: 300 under a maximum of 120 gives 120, and an exact
    // size of 80 overrides 60. Without limits the width attribute is not applied at this stage and
    // 150 stays.
    const Row rows[] = {
        {"<w name='a'><min_size width='200'/></w>", 200, 50},
        {"<w name='a' width='60'><exact_size width='80' height='40'/></w>", 80, 40},
        {"<w name='a'><max_size width='70'/></w>", 70, 50},
        {"<w name='a'><min_size width='120'/><min_size width='170' height='60'/></w>", 170, 60},
        {"<w name='a'><max_size width='90'/><max_size width='80'/></w>", 80, 50},
        // A width of its own inside the limits is taken.
        {"<w name='a' width='130'><min_size width='120'/></w>", 130, 50},
        {"<w name='a' width='300'><max_size width='120'/></w>", 120, 50},
        {"<w name='a' width='130'/>", 150, 50},  // no limits: nothing resizes
    };
    for (const Row& r : rows) {
        a->resize(150, 50);
        ui->_postLoadThing("w", el(r.element));
        EXPECT_EQ(a->width, r.width) << r.element;
        EXPECT_EQ(a->height, r.height) << r.element;
    }
    EXPECT_FALSE(ui->calcMaxMinSize(el("<w/>")).has_value());
    const auto limits = ui->calcMaxMinSize(el("<w><max_size width='0' height='-5'/></w>"), 30.0, 40.0);
    ASSERT_TRUE(limits);
    // The given size raises the minimum; a maximum of 0 or less means none.
    EXPECT_EQ(*limits->min_width, 30);
    EXPECT_EQ(*limits->min_height, 40);
    EXPECT_EQ(*limits->max_width, std::numeric_limits<double>::infinity());
    EXPECT_EQ(*limits->max_height, std::numeric_limits<double>::infinity());
}

TEST_F(SizesTest, SendToRestacksWithoutMovingAndFailureChecksMeasure) {
    auto b = add("b", 5, 6, 10, 10);
    auto c = add("c", 7, 8, 10, 10);
    // "c" was added last, so going to the back is a real move to index 0, and "top" then has to
    // bring it all the way up again.
    ui->_postLoadThing("w", el("<w name='c' x='7' y='8' send_to='back'/>"));
    EXPECT_EQ(ui->member(0), c.get());
    EXPECT_EQ(c->x, 7);
    ui->_postLoadThing("w", el("<w name='c' x='7' y='8' send_to='top'/>"));
    EXPECT_EQ(ui->member(ui->get_length() - 1), c.get());

    struct Check {
        const char* element;
        bool fails;
        double by;
    };
    a->resize(600, 50);
    // A check fails when its comparison holds, and failed_by is the distance to the limit: 50% of
    // 1280 is 640, so a width of 600 gives 40, and 10% of 720 is 72, so a height of 50 gives 22.
    // An unreadable value, a missing target or an unknown comparison counts as no failure.
    const Check checks[] = {
        {"<failure target='a' property='width' compare='&lt;' value='50%'/>", true, 40},
        {"<failure target='a' property='w' compare='&gt;' value='500'/>", true, 100},
        {"<failure target='a' property='w' compare='&gt;=' value='600'/>", true, 0},
        {"<failure target='a' property='h' compare='==' value='50'/>", true, 0},
        {"<failure target='a' property='h' compare='&lt;=' value='10%'/>", true, 22},
        {"<failure target='a' property='w' compare='&lt;' value='10'/>", false, 0},
        {"<failure target='a' property='w' compare='&lt;' value='lots'/>", false, 0},
        {"<failure target='ghost' property='w' compare='&lt;' value='1000'/>", false, 0},
        {"<failure target='a' property='w' compare='~' value='1000'/>", false, 0},
    };
    for (const Check& ch : checks) {
        // failed_by belongs to the layout and outlives a call, so it is cleared for the rows that
        // expect 0.
        ui->failed_by = 0;
        EXPECT_EQ(ui->_checkFailure(el(ch.element)), ch.fails) << ch.element;
        EXPECT_DOUBLE_EQ(ui->failed_by, ch.by) << ch.element;
    }
}

}  // namespace
