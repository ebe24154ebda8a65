/*
 * Exercises a packed 32-bit ARGB colour: parsing, construction from several colour models, channel
 * access, blending, gradients, harmonies and text output. The larger tests are tables of inputs
 * and expected packed values, and a loop sends both sides through hex() so that a failure prints
 * readable digits. Because those comparisons lean on toHexString, the last test pins that format
 * with literal strings. Expected values also fix where results round, truncate or clamp, so
 * changing the arithmetic shows up as an off-by-one digit.
 */
#include "engine/util/FlxColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace flx {
namespace {

// Relies on the default arguments of toHexString, which give alpha and prefix, as in 0x80FF8000.
// An FlxColor argument converts implicitly to uint32_t.
std::string hex(uint32_t v) { return FlxColor(v).toHexString(); }

TEST(FlxColor, FromString) {
    struct Row {
        const char* text;
        std::optional<uint32_t> expected;
    };
    // Six digits get an opaque alpha, while eight carry their own: #80ff0000 gives 0x80FF0000.
    // Surrounding whitespace and letter case are ignored. Three, five or seven digits, digits
    // without a prefix and text after an inner newline give no colour.
    const Row rows[] = {
        {"0xFF0000", 0xFFFF0000},      {"#80ff0000", 0x80FF0000}, {"  cyan \t", 0xFF00FFFF},
        {"Brown", 0xFF8B4513},         {"#FFF", std::nullopt},    {"0x12345", std::nullopt},
        {"0XabCdEf", 0xFFABCDEF},      {"#00FF0000", 0x00FF0000}, {"transparent", 0x00000000},
        {"#FF00001", std::nullopt},    {"", std::nullopt},        {"ff0000", std::nullopt},
        {"#FF0000\nx", std::nullopt},  {"\n#00ff00\n", 0xFF00FF00},
    };
    for (const Row& row : rows) {
        std::optional<FlxColor> got = FlxColor::fromString(row.text);
        // Must be an ASSERT: if a colour came back where none was expected, going on would
        // dereference an empty expected value.
        ASSERT_EQ(got.has_value(), row.expected.has_value()) << '"' << row.text << '"';
        if (got) {
            EXPECT_EQ(hex(*got), hex(*row.expected)) << row.text;
        }
    }
    EXPECT_EQ(FlxColor::colorLookup().size(), 15u);
}

TEST(FlxColor, Constructors) {
    struct Row {
        const char* what;
        FlxColor got;
        uint32_t expected;
    };
    // Integer channels clamp (300 becomes FF, -5 becomes 00) and fractions round, so 0.5 * 255 =
    // 127.5 becomes 80. A NaN channel counts as 0 and an infinite alpha as full. Hue 780 wraps to
    // 60, but a negative or NaN hue yields transparent black.
    const Row rows[] = {
        {"fromRGB(300,-5,128)", FlxColor::fromRGB(300, -5, 128), 0xFFFF0080},
        {"fromRGBFloat(.5,.5,.5)", FlxColor::fromRGBFloat(0.5, 0.5, 0.5), 0xFF808080},
        {"fromRGBFloat(NaN,2,-1,inf)", FlxColor::fromRGBFloat(NAN, 2, -1, INFINITY), 0xFF00FF00},
        {"fromHSB(0,1,1)", FlxColor::fromHSB(0, 1, 1), 0xFFFF0000},
        {"fromHSB(120,1,1)", FlxColor::fromHSB(120, 1, 1), 0xFF00FF00},
        {"fromHSB(240,1,0.5)", FlxColor::fromHSB(240, 1, 0.5), 0xFF000080},
        {"fromHSB(330,1,1)", FlxColor::fromHSB(330, 1, 1), 0xFFFF0080},
        {"fromHSB(-90,1,1)", FlxColor::fromHSB(-90, 1, 1), 0},
        {"fromHSB(NaN,1,1)", FlxColor::fromHSB(NAN, 1, 1), 0},
        {"fromHSB(720+60,1,1)", FlxColor::fromHSB(780, 1, 1), 0xFFFFFF00},
        {"fromHSL(0,1,0.5)", FlxColor::fromHSL(0, 1, 0.5), 0xFFFF0000},
        {"fromHSL(120,1,0.25)", FlxColor::fromHSL(120, 1, 0.25), 0xFF008000},
        {"fromCMYK(0,1,1,0)", FlxColor::fromCMYK(0, 1, 1, 0), 0xFFFF0000},
        {"fromCMYK(0,0,0,1,0.5)", FlxColor::fromCMYK(0, 0, 0, 1, 0.5), 0x80000000},
    };
    for (const Row& row : rows) EXPECT_EQ(hex(row.got), hex(row.expected)) << row.what;
}

TEST(FlxColor, ChannelsAndSetters) {
    FlxColor c(0x80FF8000);
    EXPECT_EQ(c.get_alpha(), 0x80);
    EXPECT_EQ(c.get_red(), 0xFF);
    EXPECT_EQ(c.get_green(), 0x80);
    EXPECT_EQ(c.get_blue(), 0);
    EXPECT_EQ(c.set_green(400), 400);  // returns the value it was given
    // The stored channel is clamped to FF even though the setter returned 400.
    EXPECT_EQ(hex(c), "0x80FFFF00");
    EXPECT_EQ(c.set_alphaFloat(0.25), 0.25);
    // 0.25 * 255 = 63.75, which rounds to 64.
    EXPECT_EQ(c.get_alpha(), 64);
    c.set_blue(-3);
    EXPECT_EQ(c.get_blue(), 0);
    EXPECT_EQ(FlxColor::WHITE.get_alpha(), 255);  // unsigned shift: white is not negative

    FlxColor h = FlxColor::RED;
    // Changing the hue keeps saturation and brightness, so pure red turns into pure green, and the
    // later brightness change keeps the new hue.
    h.set_hue(120);
    EXPECT_EQ(hex(h), "0xFF00FF00");
    h.set_brightness(0.5);
    EXPECT_EQ(hex(h), "0xFF008000");
    FlxColor k = FlxColor::RED;
    k.set_black(0.5);
    EXPECT_EQ(hex(k), "0xFF800000");
    // Alpha is the last argument but the top byte of the packed value.
    EXPECT_EQ(hex(FlxColor(0xFF123456).setRGB(1, 2, 3, 4)), "0x04010203");
}

TEST(FlxColor, DerivedComponents) {
    struct Row {
        FlxColor color;
        double hue;
    };
    // The comparison is exact, so the value for LIME records the floating-point error of the hue
    // formula; reordering that calculation can break this row. Gray has no hue and reports 0.
    const Row rows[] = {{FlxColor::CYAN, 180}, {0xFF0000FF, 240}, {FlxColor::GRAY, 0}, {FlxColor::RED, 0},
                        {FlxColor::LIME, 120.00000000000001}};
    for (const Row& row : rows) EXPECT_EQ(row.color.get_hue(), row.hue) << hex(row.color);

    // With zero brightness these ratios are undefined and come back as NaN. NaN is unequal even to
    // itself, hence isnan.
    EXPECT_TRUE(std::isnan(FlxColor::BLACK.get_saturation()));
    EXPECT_TRUE(std::isnan(FlxColor::BLACK.get_cyan()));
    EXPECT_EQ(FlxColor::BLACK.get_black(), 1);
    EXPECT_EQ(FlxColor::RED.get_lightness(), 0.5);
    EXPECT_EQ(FlxColor::RED.get_magenta(), 1);
    EXPECT_EQ(FlxColor::RED.get_cyan(), 0);
}

TEST(FlxColor, Blending) {
    struct Row {
        const char* what;
        FlxColor got;
        uint32_t expected;
    };
    // Interpolation truncates where the constructors round: 127.5 becomes 7F, not 80. Multiply
    // gives 128 * 128 / 255 = 64.25, so 40. Add clamps alpha too (80 + 80 becomes FF), while
    // subtract floors colour channels at 0 and leaves the result opaque. Default darkening takes a
    // fifth off white: 255 * 0.8 = 204, or CC.
    const Row rows[] = {
        {"interpolate", FlxColor::interpolate(FlxColor::BLACK, FlxColor::WHITE, 0.5), 0xFF7F7F7F},
        {"interpolate alpha", FlxColor::interpolate(0x00000000, 0xFF000000, 0.5), 0x7F000000},
        {"multiply", FlxColor::multiply(0xFF808080, 0xFF808080), 0xFF404040},
        {"add", FlxColor::add(0x80FF0000, 0x80010203), 0xFFFF0203},
        {"subtract", FlxColor::subtract(0xFF102030, 0xFF203020), 0xFF000010},
        {"inverted", FlxColor(0x80FF8000).getInverted(), 0x80007FFF},
        {"to24Bit", FlxColor(0x80FF8000).to24Bit(), 0x00FF8000},
        {"darkened white", FlxColor::WHITE.getDarkened(), 0xFFCCCCCC},
        {"lightened black", FlxColor::BLACK.getLightened(), 0xFF000000},
        {"darkened by 5 (bounded)", FlxColor::RED.getDarkened(5), 0xFF000000},
    };
    for (const Row& row : rows) EXPECT_EQ(hex(row.got), hex(row.expected)) << row.what;
}

TEST(FlxColor, Gradient) {
    // Both end colours are included, so three steps sit at 0, 0.5 and 1.
    auto three = FlxColor::gradient(FlxColor::BLACK, FlxColor::WHITE, 3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(hex(three[0]), "0xFF000000");
    EXPECT_EQ(hex(three[1]), "0xFF7F7F7F");
    EXPECT_EQ(hex(three[2]), "0xFFFFFFFF");

    // One step divides 0 by 0: the single entry is transparent black.
    auto one = FlxColor::gradient(FlxColor::BLACK, FlxColor::WHITE, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(hex(one[0]), "0x00000000");
    EXPECT_TRUE(FlxColor::gradient(FlxColor::BLACK, FlxColor::WHITE, 0).empty());
    EXPECT_TRUE(FlxColor::gradient(FlxColor::BLACK, FlxColor::WHITE, -4).empty());

    // The easing function reshapes the position before blending: 0.5 becomes 0.25, and 63.75
    // truncates to 3F.
    auto eased = FlxColor::gradient(FlxColor::BLACK, FlxColor::WHITE, 3, [](double t) { return t * t; });
    EXPECT_EQ(hex(eased[1]), "0xFF3F3F3F");
}

TEST(FlxColor, Harmonies) {
    EXPECT_EQ(hex(FlxColor::RED.getComplementHarmony()), hex(FlxColor::CYAN));
    auto tri = FlxColor::RED.getTriadicHarmony();
    EXPECT_EQ(hex(tri.color1), hex(FlxColor::RED));
    EXPECT_EQ(hex(tri.color2), "0xFF00FF00");
    EXPECT_EQ(hex(tri.color3), "0xFF0000FF");
    // Warmer is 30 degrees below the original hue, wrapping from 0 to 330, and colder is 30 above
    // it.
    auto ana = FlxColor::RED.getAnalogousHarmony();
    EXPECT_EQ(hex(ana.original), hex(FlxColor::RED));
    EXPECT_EQ(hex(ana.warmer), "0xFFFF0080");
    EXPECT_EQ(hex(ana.colder), "0xFFFF8000");
    // The two hues lie 30 degrees either side of the complement at 180.
    auto split = FlxColor::RED.getSplitComplementHarmony();
    EXPECT_EQ(hex(split.warmer), hex(FlxColor::fromHSB(150, 1, 1)));
    EXPECT_EQ(hex(split.colder), hex(FlxColor::fromHSB(210, 1, 1)));
    // Alpha carries over as a fraction.
    EXPECT_EQ(FlxColor(0x80FF0000).getComplementHarmony().get_alpha(), 0x80);

    // The wheel has one entry per whole degree, so the index is the hue. Its alpha argument
    // clamps, so 999 ends as 255.
    auto wheel = FlxColor::getHSBColorWheel(128);
    ASSERT_EQ(wheel.size(), 360u);
    EXPECT_EQ(hex(wheel[0]), "0x80FF0000");
    EXPECT_EQ(hex(wheel[120]), "0x8000FF00");
    EXPECT_EQ(FlxColor::getHSBColorWheel(999)[5].get_alpha(), 255);
}

TEST(FlxColor, TextForms) {
    FlxColor c(0x80FF8000);
    EXPECT_EQ(c.toHexString(), "0x80FF8000");
    // The first flag controls the alpha digits, the second the 0x prefix.
    EXPECT_EQ(c.toHexString(false, false), "FF8000");
    EXPECT_EQ(c.toHexString(true, false), "80FF8000");
    EXPECT_EQ(c.toHexString(false, true), "0xFF8000");
    EXPECT_EQ(c.toWebString(), "#FF8000");
    EXPECT_EQ(FlxColor::RED.getColorInfo(),
              "0xFFFF0000\nAlpha: 255 Red: 255 Green: 0 Blue: 0\nHue: 0 Saturation: 1 Brightness: 1 Lightness: 0.5");
    // Maximum 30 and minimum 10 give saturation 20 / 30 = 0.67, brightness 30 / 255 = 0.12 and
    // lightness 40 / 510 = 0.08, which shows rounding to two decimals.
    std::string info = FlxColor::fromRGB(10, 20, 30).getColorInfo();
    EXPECT_EQ(info.substr(info.rfind('\n') + 1), "Hue: 210 Saturation: 0.67 Brightness: 0.12 Lightness: 0.08");
}

}  // namespace
}  // namespace flx
