/*
 * Checks U's colour arithmetic, its box, circle and grid geometry, its size limits, and the rules
 * that turn sound and font names into asset paths. Expected failures go through messageOf, which
 * turns a thrown FlxException into its text. The font tests share the static table
 * FontFixer::name2File, so their fixture clears it after each test, and the order of calls inside
 * the last test matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/FlxObject.h"
#include "engine/math/FlxPoint.h"
#include "engine/ui/layout/FontFixer.h"
#include "engine/ui/layout/MaxMinSize.h"
#include "engine/ui/layout/U.h"
#include "engine/util/FlxException.h"
#include "platform/Fonts.h"
#include "tests/engine/ui/UiScreenTestSupport.h"

using namespace flx;

namespace {

// The text "no error" makes a missing throw show up as an ordinary mismatch; exceptions of other
// types pass through and fail the test.
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const FlxException& e) {
        return e.what();
    }
    return "no error";
}

TEST(UColors, ParsingHexAndBlending) {
    EXPECT_EQ(U::parseHex("#00FF00"), FlxColor(0xFF00FF00u));
    EXPECT_EQ(U::parseHex("blue"), FlxColor::BLUE);
    // With these arguments an unreadable text gives the last one, 0x12, instead of throwing.
    EXPECT_EQ(U::parseHex("nope", false, true, 0x12), FlxColor(0x12u));
    EXPECT_EQ(messageOf([] { U::parseHex("nope"); }), "U.parseHex() unable to parse hex String nope");

    // ff is 15 * 16 + 15 = 255. Eight f digits fill all 32 bits, which a signed int reads as -1.
    EXPECT_EQ(U::hex2dec("ff"), 255);
    EXPECT_EQ(U::hex2dec("FFFFFFFF"), -1);  // 32-bit arithmetic
    EXPECT_EQ(U::hex2dec("1FFFFFFFF"), -1);  // more than 8 digits wrap
    EXPECT_EQ(U::hex2dec(""), 0);
    // Digits are converted one at a time, so a 0x prefix is not accepted and its x is the
    // character reported.
    EXPECT_EQ(messageOf([] { U::hex2dec("0x1F"); }), "U.hexChar2dec() illegal char(x)");
    EXPECT_EQ(messageOf([] { U::hexChar2dec("g"); }), "U.hexChar2dec() illegal char(g)");
    // The text 10 stays ten and is not read as hex sixteen.
    EXPECT_EQ(U::hexChar2dec("10"), 10);
    EXPECT_EQ(U::hexChar2dec("e"), 14);

    EXPECT_EQ(U::hex2rgb(0xAA112233u), (std::vector<int>{0x11, 0x22, 0x33}));
    EXPECT_EQ(U::rgb2hex(255, 0, 300), 255 * 65536 + 300);  // blue is not masked

    // In the last row red falls a quarter of the way from 255 to 0, 191.25, cut to 191 or 0xBF,
    // while green rises to 63.75, cut to 63 or 0x3F.
    const struct {
        std::uint32_t a, b;
        double amount;
        std::uint32_t want;
    } blends[] = {
        {0xFF102030u, 0xFF405060u, 2, 0x405060u},   // clamped to 1; alpha 0
        {0xFF102030u, 0xFF405060u, -1, 0x102030u},  // clamped to 0
        {0x000000u, 0x0000FFu, 0.5, 0x00007Fu},     // 127.5 cut toward zero
        {0xFF0000u, 0x00FF00u, 0.25, 0xBF3F00u},
    };
    for (const auto& b : blends) EXPECT_EQ(U::interpolate(b.a, b.b, b.amount), b.want) << b.amount;
}

FlxObject box(double x, double y, double w, double h) { return FlxObject(x, y, w, h); }

TEST(UGeometry, BoxCircleAndCentreTests) {
    const FlxObject a = box(0, 0, 10, 10);
    EXPECT_TRUE(U::aabb_test(a, box(10, 0, 10, 10)));  // touching counts
    EXPECT_FALSE(U::aabb_test(a, box(11, 0, 10, 10)));
    EXPECT_FALSE(U::aabb_test(a, box(0, 10.5, 10, 10)));
    // Grown about their centres: 10-wide boxes 14 apart meet at factor 1.4.
    EXPECT_FALSE(U::aabb_test_mult(a, box(14, 0, 10, 10), 1, 1));
    // At 1.4 the first box spans -2 to 12 and the second 12 to 26, so they touch.
    EXPECT_TRUE(U::aabb_test_mult(a, box(14, 0, 10, 10), 1.4, 1.4));
    // Each factor belongs to one box: here the second alone grows to 18 wide, from 10 to 28, and
    // touches the first at 10.
    EXPECT_TRUE(U::aabb_test_mult(a, box(14, 0, 10, 10), 1, 1.8));

    EXPECT_TRUE(U::circle_test(0, 0, 3, 5, 0, 4));   // 9 + 16 >= 25
    EXPECT_FALSE(U::circle_test(0, 0, 3, 5.1, 0, 4));
    // The distance is exactly 5, and the rim counts as inside.
    EXPECT_TRUE(U::point_circle_test(3, 4, 0, 0, 5));
    EXPECT_FALSE(U::point_circle_test(3, 4.1, 0, 0, 5));

    FlxObject b = box(0, 0, 20, 10);
    // The second object is moved in place: x = 100 + (40 - 20) / 2 = 110 and y = 50 + (30 - 10) /
    // 2 = 60.
    U::center(box(100, 50, 40, 30), b);
    EXPECT_EQ(b.x, 110);
    EXPECT_EQ(b.y, 60);
    FlxObject c = box(1, 2, 20, 10);
    // The flags choose the axes; with the first one off, x keeps its 1.
    U::center(box(100, 50, 40, 30), c, false, true);
    EXPECT_EQ(c.x, 1);
    EXPECT_EQ(c.y, 60);

    // Each component is the sign of the first position minus the second: 5 against 1 gives 1, 5
    // against 9 gives -1.
    const struct {
        double ax, ay, bx, by;
        double wx, wy;
    } dirs[] = {{5, 5, 1, 9, 1, -1}, {5, 5, 5, 9, 0, -1}, {5, 5, 9, 5, -1, 0}, {5, 5, 5, 5, 0, 0}};
    for (const auto& d : dirs) {
        FlxPoint* p = U::obj_direction(box(d.ax, d.ay, 1, 1), box(d.bx, d.by, 1, 1));
        EXPECT_EQ(p->x, d.wx) << d.bx << "," << d.by;
        EXPECT_EQ(p->y, d.wy) << d.bx << "," << d.by;
        p->put();
    }

    // Both limits are included and x runs fastest, so the four points come row by row.
    std::vector<FlxPoint*> grid = U::getLocList(0, 0, 1, 1);
    ASSERT_EQ(grid.size(), 4u);
    const double want[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(grid[static_cast<std::size_t>(i)]->x, want[i][0]);
        EXPECT_EQ(grid[static_cast<std::size_t>(i)]->y, want[i][1]);
        grid[static_cast<std::size_t>(i)]->put();
    }
    // A start beyond its end on x, 2 against 1, gives an empty list and not a reversed one.
    EXPECT_TRUE(U::getLocList(2, 0, 1, 5).empty());
}

TEST(UGeometry, ConformToBoundsAppliesMinimumsThenMaximums) {
    MaxMinSize minWmaxH;
    minWmaxH.min_width = 10;
    minWmaxH.max_height = 40;
    MaxMinSize crossed;
    crossed.min_width = 10;
    crossed.max_width = 8;
    // In the crossed row a width of 5 is first raised to 10 and then cut to 8. A limit that is not
    // set leaves its side alone.
    const struct {
        const MaxMinSize* bounds;
        double x, y, wx, wy;
    } rows[] = {
        {&minWmaxH, 5, 50, 10, 40},
        {&crossed, 5, 50, 8, 50},  // a maximum below its minimum wins
        {nullptr, 5, 50, 5, 50},
    };
    for (const auto& r : rows) {
        platform::Point p(r.x, r.y);
        // The point is changed in place and returned by reference, so the addresses must match.
        EXPECT_EQ(&U::conformToBounds(p, r.bounds), &p);
        EXPECT_EQ(p.x, r.wx);
        EXPECT_EQ(p.y, r.wy);
    }
}

class UFontsTest : public uiscreen::UiScreenTest {
protected:
    void TearDown() override {
        // The table is static, so names registered in one test would otherwise still be found in
        // the next.
        FontFixer::name2File.reset();
        uiscreen::UiScreenTest::TearDown();
    }
};

TEST_F(UFontsTest, SoundAndFontPathRules) {
    // A style becomes a one-letter suffix: b, i, z for both together, and none for Regular or an
    // empty style. A name already in the font folder does not get the folder twice.
    const struct {
        std::string got;
        const char* want;
    } rows[] = {
        {U::sfx("beep"), "assets/sfx/beep.ogg"},
        {U::sfx("raw:beep"), "assets/sfx/raw:beep.ogg"},  // only the upper-case prefix counts here
        {U::sfx("RAW:beep"), "beep.ogg"},
        {U::fontStr("verdana", "Bold"), "assets/fonts/verdanab"},
        {U::fontStr("assets/fonts/x", "italic"), "assets/fonts/xi"},
        {U::fontStr("x", "Regular"), "assets/fonts/x"},
        {U::fontStr("x", "italic-bold"), "assets/fonts/xz"},
        {U::fontStr("x", "z"), "assets/fonts/xz"},
        {U::fontStr("x", ""), "assets/fonts/x"},
        {U::_font("x", "b"), "assets/fonts/xb"},
        // No font asset under either extension: the ".ttf" path.
        {U::font("missing"), "assets/fonts/missing.ttf"},
        {U::font("missing.ttf"), "assets/fonts/missing.ttf"},
    };
    for (const auto& r : rows) EXPECT_EQ(r.got, r.want);
}

TEST_F(UFontsTest, FontFallsBackOnOtfAndRegistersTheFontsOwnName) {
    font("assets/fonts/pixel.otf", uiscreen::kFontDir + "pixel.otf");
    platform::FontFace* face = platform::FontRegistry::instance().face(uiscreen::kFontDir + "pixel.otf");
    ASSERT_NE(face, nullptr);
    const std::string ownName = face->familyName();
    ASSERT_FALSE(ownName.empty());

    EXPECT_EQ(FontFixer::fix(ownName), ownName);  // nothing registered yet
    // This lookup has a side effect the next check needs: on finding the asset it enters the
    // font's family name in name2File.
    EXPECT_EQ(U::font("pixel"), "assets/fonts/pixel.otf");
    // The file's own name now finds the file.
    EXPECT_EQ(FontFixer::fix(ownName), "assets/fonts/pixel.otf");
    // A registered name is answered at once; a file that is no font asset
    // is returned unchanged and registers nothing.
    EXPECT_EQ(FontFixer::add("anything", ownName), "assets/fonts/pixel.otf");
    EXPECT_EQ(FontFixer::add("assets/fonts/none.ttf"), "assets/fonts/none.ttf");
    // A name with ".ttf" in it is never looked up.
    (*FontFixer::name2File)["Arial.ttf"] = "assets/fonts/elsewhere.ttf";
    EXPECT_EQ(FontFixer::fix("Arial.ttf"), "Arial.ttf");
}

}  // namespace
