/*
 * Checks text sprites off screen: measured size, reuse of the cached graphic, borders, colour,
 * format ranges and markup. Setters leave a render pending, which regen() reports; reading the
 * width or calling regenGraphic carries it out, so the tests look at the flag before and after
 * such a read. The border tests render the same string without a border, take its alpha as a mask,
 * and work out from that mask what each border pixel should be. Format and markup tests look
 * instead at the stored ranges and at the per-character formats of the underlying text field.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/graphics/text/FlxText.h"
#include "engine/system/BitmapFrontEnd.h"
#include "platform/Fonts.h"
#include "platform/display/BitmapData.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

using namespace flx;

namespace {

// Also the default font: the constructor test expects this name from a sprite that was given none.
const std::string kPixel = "Nokia Cellphone FC Small";
const std::string kMono = "VCR OSD Mono";
const std::string kFonts = std::string(TORV_DATA_ROOT) + "/assets/fonts/";

constexpr std::uint32_t kRed = 0xFFFF0000;

class FlxTextTest : public gfxtest::GraphicsTest {
protected:
    // The registry is shared by the whole process, so it is emptied before the two faces are
    // added.
    void SetUp() override {
        gfxtest::GraphicsTest::SetUp();
        platform::FontRegistry& r = platform::FontRegistry::instance();
        r.clear();
        r.registerFont(kPixel, kFonts + "nokiafc22.ttf");
        r.registerFont(kMono, kFonts + "vcr.ttf");
    }
    void TearDown() override {
        platform::FontRegistry::instance().clear();
        gfxtest::GraphicsTest::TearDown();
    }

    // The third argument is the field width. Zero leaves auto-sizing on, so the bitmap takes its
    // width from the text.
    static Ref<FlxText> textSprite(const std::string& s, int size = 8) {
        return make<FlxText>(0, 0, 0, s, size);
    }
    // Renders any pending change first, so the pixels match the latest setters. The reference
    // points into the sprite's current graphic: keep the sprite alive, and don't hold the
    // reference across a change of size, which replaces the graphic.
    static platform::BitmapData& pixelsOf(FlxText& t) {
        t.regenGraphic();
        return *t.graphic->bitmap;
    }
    // Coverage (alpha 0..255) of the text alone, with no border.
    static std::vector<int> textMask(const platform::BitmapData& b) {
        // Row by row: pixel (x, y) sits at y * width + x, the same index the tests use to read the
        // mask.
        std::vector<int> m(static_cast<std::size_t>(b.width() * b.height()));
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) m[static_cast<std::size_t>(y * b.width() + x)] = b.getPixel32(x, y) >> 24;
        return m;
    }
};

TEST_F(FlxTextTest, ConstructorDefaultsAndEmptyTextKeepsOneLine) {
    Ref<FlxText> empty = make<FlxText>();
    EXPECT_EQ(empty->text, "");
    // The field holds a single space while the sprite's own text stays empty, which gives an empty
    // sprite the height of one line.
    EXPECT_EQ(empty->textField->text(), " ");
    EXPECT_EQ(empty->get_size(), 8);
    EXPECT_EQ(empty->get_font(), kPixel);
    EXPECT_TRUE(empty->get_autoSize());
    EXPECT_FALSE(empty->get_wordWrap());
    EXPECT_EQ(empty->get_alignment(), "left");
    EXPECT_EQ(empty->allowCollisions, FlxObject::NONE);
    EXPECT_FALSE(empty->moves);
    EXPECT_FALSE(empty->regen());
    const double lineHeight = empty->get_height();
    // More than the gutter alone shows that a line was really measured.
    EXPECT_GT(lineHeight, FlxText::VERTICAL_GUTTER);

    Ref<FlxText> t = textSprite("Hello");
    const double h = t->get_height();
    t->set_text("");
    EXPECT_EQ(t->get_height(), h);  // the laid-out height is 0: the old one stays
    // The bitmap keeps its old height, but no ink of "Hello" may remain in it.
    const platform::BitmapData& b = pixelsOf(*t);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) ASSERT_EQ(b.getPixel32(x, y) >> 24, 0u);

    // A positive field width switches to a fixed box: wrapping goes on and auto-sizing off.
    Ref<FlxText> fixed = make<FlxText>(0, 0, 120, std::string("a b c"));
    EXPECT_EQ(fixed->get_width(), 120);
    EXPECT_TRUE(fixed->get_wordWrap());
    EXPECT_FALSE(fixed->get_autoSize());
}

TEST_F(FlxTextTest, WidthReadAfterSetTextIsTheNewWidth) {
    Ref<FlxText> t = textSprite("a");
    const double narrow = t->get_width();
    t->set_text("aaaaaaaa");
    // set_text only marks the sprite; the width read below does the layout and clears the mark.
    EXPECT_TRUE(t->regen());
    const double wide = t->get_width();
    EXPECT_FALSE(t->regen());
    EXPECT_GT(wide, narrow);
    EXPECT_EQ(t->frameWidth, static_cast<int>(wide));
    // Setting the same text again changes nothing.
    t->set_text("aaaaaaaa");
    EXPECT_FALSE(t->regen());
}

TEST_F(FlxTextTest, GraphicIsReusedAtTheSameSizeAndRekeyedWhenTheSizeChanges) {
    Ref<FlxText> t = make<FlxText>(0, 0, 0, std::string("AAAA"), 16);
    // Equal advances make "AAAA" and "BBBB" the same width, the condition for keeping the graphic.
    t->set_font(kMono);
    t->get_width();
    FlxGraphic* first = t->graphic.get();
    ASSERT_NE(first, nullptr);
    // Copied, because the key is still needed after the first graphic has been dropped from the
    // cache.
    const std::string firstKey = *first->key;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(firstKey.rfind("text", 0), 0u);

    t->set_text("BBBB");  // same advance in the monospaced face
    t->get_width();
    EXPECT_EQ(t->graphic.get(), first);
    EXPECT_TRUE(FlxG::bitmap->checkCache(firstKey));

    t->set_text("BBBBBBBB");
    t->get_width();
    ASSERT_NE(t->graphic.get(), first);
    const std::string secondKey = *t->graphic->key;
    EXPECT_NE(secondKey, firstKey);
    EXPECT_EQ(secondKey.rfind("text", 0), 0u);
    // The old entry has to go when the size changes, or each resize would leave another bitmap in
    // the cache.
    EXPECT_FALSE(FlxG::bitmap->checkCache(firstKey));
    EXPECT_TRUE(FlxG::bitmap->checkCache(secondKey));
    EXPECT_EQ(t->graphic->get_useCount(), 1);
}

struct BorderCase {
    const char* name;
    FlxTextBorderStyle style;
    double size;
    std::vector<std::pair<int, int>> offsets;  // where whole copies land
};

// Predicts each border pixel from the plain text's mask and the listed offsets, then compares it
// with the real render. Pixels under the text itself are left out, since their colour is a mix of
// text and border.
TEST_F(FlxTextTest, BorderCopiesLandAtTheirOffsets) {
    Ref<FlxText> plain = textSprite("Hi 8", 8);
    // A fixed width gives the plain and bordered bitmaps the same grid, so one mask index fits
    // both.
    plain->set_fieldWidth(40);
    const platform::BitmapData& pb = pixelsOf(*plain);
    const std::vector<int> mask = textMask(pb);
    const int w = pb.width();
    const int h = pb.height();
    // A size of 2 is built from copies at step 1 and again at step 2, not at the outer distance
    // alone. The fast outline uses just the four diagonal directions.
    const std::vector<BorderCase> cases = {
        {"shadow 2", FlxTextBorderStyle::SHADOW, 2, {{1, 1}, {2, 2}}},
        {"outline 1", FlxTextBorderStyle::OUTLINE, 1,
         {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}},
        {"outline 2",
         FlxTextBorderStyle::OUTLINE,
         2,
         {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0},
          {-2, -2}, {0, -2}, {2, -2}, {2, 0}, {2, 2}, {0, 2}, {-2, 2}, {-2, 0}}},
        {"outline fast 1", FlxTextBorderStyle::OUTLINE_FAST, 1, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}},
    };
    // Outside the bitmap the coverage is zero, so a shifted copy brings nothing in from beyond the
    // edge.
    auto cov = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h ? mask[static_cast<std::size_t>(y * w + x)] / 255.0 : 0.0;
    };
    for (const BorderCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<FlxText> t = textSprite("Hi 8", 8);
        t->set_fieldWidth(40);
        t->setBorderStyle(c.style, kRed, c.size);
        const platform::BitmapData& b = pixelsOf(*t);
        ASSERT_EQ(b.width(), w);
        ASSERT_EQ(b.height(), h);
        int mismatches = 0;
        int borderPixels = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (cov(x, y) > 0) continue;  // the text itself lies on top
                // Copies of one colour composite source-over.
                double clear = 1;
                // A copy moved by (dx, dy) shows at (x, y) what the text had at (x - dx, y - dy).
                // Each copy lets 1 - coverage through: two copies of 0.5 leave 0.25 clear, so the
                // expected alpha is 0.75 * 255, rounded to 191.
                for (auto [dx, dy] : c.offsets) clear *= 1 - cov(x - dx, y - dy);
                const int expected = static_cast<int>(std::lround((1 - clear) * 255));
                const std::uint32_t got = b.getPixel32(x, y);
                if (expected > 0) ++borderPixels;
                // The slack of 3 absorbs 8-bit rounding over many blended copies. Where nothing is
                // expected the colour bits carry no meaning and are ignored.
                const bool same = std::abs(static_cast<int>(got >> 24) - expected) <= 3 &&
                                  (expected == 0 || (got & 0xFFFFFF) == 0xFF0000);
                // The count goes up only for a wrong pixel, and just the first four are printed;
                // the total is checked after the loop.
                if (!same && ++mismatches < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " = " << std::hex << got << " want alpha " << std::dec
                                  << expected;
            }
        // Guards against a pass in which no border pixel was ever compared.
        EXPECT_GT(borderPixels, 0);
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(FlxTextTest, FractionalShadowIsResampledNotRounded) {
    Ref<FlxText> plain = textSprite("Hi", 8);
    const platform::BitmapData& pb = pixelsOf(*plain);
    const std::vector<int> mask = textMask(pb);
    const int w = pb.width();
    const int h = pb.height();
    auto cov = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h ? mask[static_cast<std::size_t>(y * w + x)] / 255.0 : 0.0;
    };

    Ref<FlxText> t = textSprite("Hi", 8);
    t->setBorderStyle(FlxTextBorderStyle::SHADOW, kRed, 1.5);
    const platform::BitmapData& b = pixelsOf(*t);
    int partial = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (cov(x, y) > 0) continue;
            // One copy at (1.5, 1.5): each pixel is the mean of four texels.
            const double expected = (cov(x - 1, y - 1) + cov(x - 2, y - 1) + cov(x - 1, y - 2) + cov(x - 2, y - 2)) / 4;
            const std::uint32_t got = b.getPixel32(x, y);
            // With one of the four texels fully covered the expected value is 0.25, an alpha near
            // 64. The tolerance is two alpha steps.
            EXPECT_NEAR((got >> 24) / 255.0, expected, 2.0 / 255) << x << "," << y;
            // Counts blended pixels, so the test can't pass on fully clear and fully covered ones
            // alone.
            if (expected > 0 && expected < 1) {
                ++partial;
                EXPECT_EQ(got & 0xFFFFFF, 0xFF0000u);
            }
        }
    EXPECT_GT(partial, 0);
}

TEST_F(FlxTextTest, TranslucentBorderIsLaidOverWithItsAlpha) {
    Ref<FlxText> t = textSprite("Hi", 8);
    t->setBorderStyle(FlxTextBorderStyle::SHADOW, 0x80FF0000, 1);
    Ref<FlxText> plain = textSprite("Hi", 8);
    const std::vector<int> mask = textMask(pixelsOf(*plain));
    const platform::BitmapData& b = pixelsOf(*t);
    const int w = b.width();
    int border = 0;
    // Starts at 1 because the shadow's source pixel lies one up and one left; from 0 the mask
    // index would leave the row or the array.
    for (int y = 1; y < b.height(); ++y)
        for (int x = 1; x < w; ++x) {
            if (mask[static_cast<std::size_t>(y * w + x)] != 0) continue;
            const int under = mask[static_cast<std::size_t>((y - 1) * w + x - 1)];
            if (under == 0) continue;
            ++border;
            const std::uint32_t p = b.getPixel32(x, y);
            EXPECT_EQ(p & 0xFFFFFF, 0xFF0000u);
            // The border's alpha scales the coverage: a full 255 gives 128, and 100 gives about
            // 50.
            EXPECT_NEAR(static_cast<int>(p >> 24), under * 0x80 / 255.0, 3);
        }
    EXPECT_GT(border, 0);
}

TEST_F(FlxTextTest, BorderSettersAndSetFormat) {
    Ref<FlxText> t = textSprite("score");
    t->set_borderColor(kRed);
    t->set_borderSize(3);
    t->set_borderQuality(0.5);
    EXPECT_FALSE(t->regen()) << "border changes under NONE render nothing";

    // Quality is clamped to the range 0 to 1 at both ends.
    t->set_borderQuality(-1);
    EXPECT_EQ(t->borderQuality, 0);
    t->set_borderQuality(7);
    EXPECT_EQ(t->borderQuality, 1);

    // Size 3 and quality 0.5 are set here so that the reset to 1 by setFormat below can be seen.
    t->setBorderStyle(FlxTextBorderStyle::OUTLINE, kRed, 3, 0.5);
    t->setFormat(kMono, 16, 0xFFFFFFFF, std::string("center"), FlxTextBorderStyle::OUTLINE, 0xFF000000);
    EXPECT_EQ(t->borderSize, 1);
    EXPECT_EQ(t->borderQuality, 1);
    EXPECT_EQ(t->borderStyle, FlxTextBorderStyle::OUTLINE);
    EXPECT_EQ(static_cast<std::uint32_t>(t->borderColor), 0xFF000000u);
    EXPECT_EQ(t->get_size(), 16);
    EXPECT_EQ(t->get_font(), kMono);
    EXPECT_EQ(t->get_alignment(), "center");

    // Embedded off without a font name keeps the font.
    t->setFormat(std::nullopt, 8, 0xFFFFFFFF, std::nullopt, std::nullopt, 0, false);
    EXPECT_EQ(t->get_font(), kMono);
    // Leaving out the border style does not keep the earlier OUTLINE; it ends as NONE.
    EXPECT_EQ(t->borderStyle, FlxTextBorderStyle::NONE);
}

TEST_F(FlxTextTest, SetColorWithOnlyAnotherAlphaChangesNothing) {
    Ref<FlxText> t = textSprite("x");
    // Clears the pending first render, so the next regen() speaks for set_color alone.
    t->get_width();
    t->set_color(0x80FFFFFF);
    EXPECT_FALSE(t->regen());
    // The stored value keeps its old alpha bits too: the call returns without taking over 0x80.
    EXPECT_EQ(static_cast<std::uint32_t>(t->color), 0xFFFFFFu);

    t->set_color(0xFF00FF00);
    EXPECT_TRUE(t->regen());
    EXPECT_EQ(static_cast<std::uint32_t>(t->color), 0xFF00FF00u);
    // The format holds only the RGB part, while the sprite's colour keeps the alpha it was given.
    EXPECT_EQ(t->defaultFormat().color, 0x00FF00u);
    EXPECT_FALSE(t->useColorTransform);  // the colour goes through the format
}

TEST_F(FlxTextTest, AlignmentNames) {
    using platform::TextFormatAlign;
    // Matching is case-sensitive: "Center" is unknown and falls back to left, as a missing name
    // does.
    const std::vector<std::pair<std::optional<std::string>, TextFormatAlign>> to = {
        {"left", TextFormatAlign::LEFT},       {"center", TextFormatAlign::CENTER},
        {"right", TextFormatAlign::RIGHT},     {"justify", TextFormatAlign::JUSTIFY},
        {"Center", TextFormatAlign::LEFT},     {std::nullopt, TextFormatAlign::LEFT},
    };
    for (const auto& [name, align] : to) EXPECT_EQ(FlxTextAlign::toDisplayList(name), align) << name.value_or("null");
    // START and END have no name of their own and come back as "left", so a round trip does not
    // preserve them.
    EXPECT_EQ(FlxTextAlign::fromDisplayList(TextFormatAlign::START), "left");
    EXPECT_EQ(FlxTextAlign::fromDisplayList(TextFormatAlign::END), "left");
    EXPECT_EQ(FlxTextAlign::fromDisplayList(std::nullopt), "left");
    EXPECT_EQ(FlxTextAlign::fromDisplayList(TextFormatAlign::JUSTIFY), "justify");
}

struct RangeCase {
    const char* name;
    int start;
    int end;
    const char* green;  // 1 where the character takes the range's colour
};

TEST_F(FlxTextTest, FormatRangesAreSkippedCutOrDroppedAsTheFieldAllows) {
    // Ends are exclusive: 2 to 4 colours c and d. An end of -1 means the whole text only when the
    // start is -1 too; after a real start it covers one character, so 5, -1 colours f alone.
    const std::vector<RangeCase> cases = {
        {"whole text", -1, -1, "111111"},
        {"middle", 2, 4, "001100"},
        {"up to an end", -1, 3, "111000"},
        {"end past the text is cut", 4, 100, "000011"},
        {"start past the text is skipped", 10, 12, "000000"},
        {"open end is one character", 5, -1, "000001"},
        {"start below -1 is rejected", -3, 2, "000000"},
        {"end before start is rejected", 3, 1, "000000"},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<FlxText> t = textSprite("abcdef");
        t->addFormat(make<FlxTextFormat>(0x00FF00u), c.start, c.end);
        ASSERT_NO_THROW(t->regenGraphic());
        for (int i = 0; i < 6; ++i) {
            // Asks for one character at a time, so a range that is off by one shows up at its
            // exact index.
            const platform::TextFormat f = t->textField->getTextFormat(i, i + 1);
            const std::uint32_t want = c.green[i] == '1' ? 0x00FF00u : 0xFFFFFFu;
            EXPECT_EQ(f.color.value_or(0), want) << "character " << i;
        }
        // The text itself is drawn either way.
        const platform::BitmapData& b = *t->graphic->bitmap;
        bool ink = false;
        for (int y = 0; y < b.height() && !ink; ++y)
            for (int x = 0; x < b.width() && !ink; ++x) ink = (b.getPixel32(x, y) >> 24) != 0;
        EXPECT_TRUE(ink);
    }
}

TEST_F(FlxTextTest, RangesWithEqualStartsApplyInOrderAdded) {
    // Sorted by start the order is blue 0-2, red 1-3, green 1-2. Character 1 gets all three and
    // ends green, the last added of the equal starts; an unstable sort could leave it red.
    Ref<FlxText> t = textSprite("abcd");
    t->addFormat(make<FlxTextFormat>(0xFF0000u), 1, 3);
    t->addFormat(make<FlxTextFormat>(0x0000FFu), 0, 2);
    t->addFormat(make<FlxTextFormat>(0x00FF00u), 1, 2);
    t->regenGraphic();
    ASSERT_EQ(t->formatRanges().size(), 3u);
    EXPECT_EQ(t->formatRanges()[0].range.start, 0);
    EXPECT_EQ(t->textField->getTextFormat(0, 1).color, 0x0000FFu);
    EXPECT_EQ(t->textField->getTextFormat(1, 2).color, 0x00FF00u);
    EXPECT_EQ(t->textField->getTextFormat(2, 3).color, 0xFF0000u);
}

TEST_F(FlxTextTest, RemoveFormatCutsSpansOutOfItsOwnRanges) {
    struct Case {
        std::optional<int> start, end;
        std::vector<std::pair<int, int>> left;
    };
    // Cutting 2 to 4 out of 0 to 10 leaves a piece on each side. A span starting at 10 touches
    // nothing, since the end is exclusive, and no bounds at all removes the whole range.
    const std::vector<Case> cases = {
        {2, 4, {{0, 2}, {4, 10}}},
        {0, 4, {{4, 10}}},
        {6, 10, {{0, 6}}},
        {0, 10, {}},
        {10, 12, {{0, 10}}},
        {std::nullopt, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        Ref<FlxText> t = textSprite("abcdefghij");
        Ref<FlxTextFormat> mine = make<FlxTextFormat>(0xFF0000u);
        Ref<FlxTextFormat> twin = make<FlxTextFormat>(0xFF0000u);  // equal values, another object
        t->addFormat(mine, 0, 10);
        t->addFormat(twin, 0, 10);
        t->removeFormat(mine, c.start, c.end);
        std::vector<std::pair<int, int>> got;
        int twins = 0;
        for (const FlxTextFormatRange& r : t->formatRanges()) {
            // Formats are told apart by object, not by value, so the twin's range must survive
            // each cut.
            if (r.format == twin) {
                ++twins;
                continue;
            }
            got.emplace_back(r.range.start, r.range.end);
        }
        EXPECT_EQ(got, c.left) << c.start.value_or(-99) << ".." << c.end.value_or(-99);
        EXPECT_EQ(twins, 1);
    }
}

struct MarkupCase {
    const char* name;
    std::string input;
    bool secondRuleFirst;
    std::string text;
    std::vector<std::pair<int, int>> ranges;
};

TEST_F(FlxTextTest, MarkupBecomesRangesOrLeavesTheTextUnformatted) {
    const Ref<FlxTextFormat> bold = make<FlxTextFormat>(std::nullopt, true);
    const Ref<FlxTextFormat> red = make<FlxTextFormat>(0xFF0000u);
    // Ranges count code points of the text after its markers are gone: in the accented case the
    // range is 1 to 2 although the first letter takes two bytes. An odd count of markers gives no
    // range at all, even for the complete pair in "#a#b#", yet the markers are still removed.
    const std::vector<MarkupCase> cases = {
        {"one pair", "a#b#c", false, "abc", {{1, 2}}},
        {"two rules", "#a# %b%", false, "a b", {{0, 1}, {2, 3}}},
        {"two rules, other order", "#a# %b%", true, "a b", {{0, 1}, {2, 3}}},
        {"code points", "\xC3\xA9#\xC3\xBC#x", false, "\xC3\xA9\xC3\xBCx", {{1, 2}}},
        {"two pairs of one rule", "#a#b#c#", false, "abc", {{0, 1}, {2, 3}}},
        {"no marker in the input", "plain", false, "plain", {}},
        {"unpaired marker", "a#bc", false, "abc", {}},
        {"odd count", "#a#b#", false, "ab", {}},
        {"doubled marker overlaps itself", "a###b", false, "a#b", {}},
    };
    for (const MarkupCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<FlxText> t = textSprite("old");
        // A leftover range, so the cases that expect none also prove that applyMarkup drops the
        // earlier ones.
        t->addFormat(red, 0, 1);
        std::vector<FlxTextFormatMarkerPair> rules = {{bold, "#"}, {red, "%"}};
        // One side must be a std::string; comparing two char pointers would compare addresses.
        if (c.name == std::string("doubled marker overlaps itself")) rules = {{bold, "##"}};
        if (c.secondRuleFirst) std::swap(rules[0], rules[1]);
        ASSERT_NO_THROW(t->applyMarkup(c.input, rules));
        EXPECT_EQ(t->text, c.text);
        std::vector<std::pair<int, int>> got;
        for (const FlxTextFormatRange& r : t->formatRanges()) got.emplace_back(r.range.start, r.range.end);
        // Rule order may change the order in which ranges are stored, so they are sorted before
        // comparing.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.ranges);
        ASSERT_NO_THROW(t->regenGraphic());
    }
}

TEST_F(FlxTextTest, MarkupWithoutRulesOrWithoutFormat) {
    Ref<FlxText> t = textSprite("keep");
    const Ref<FlxTextFormat> red = make<FlxTextFormat>(0xFF0000u);
    t->addFormat(red, 0, 2);
    // With no rules the call does nothing at all: even the new text is ignored.
    t->applyMarkup("new*x*", {});
    EXPECT_EQ(t->text, "keep");
    EXPECT_EQ(t->formatRanges().size(), 1u);

    // A rule without a format still strips its markers and clears the old ranges, but adds none.
    t->applyMarkup("a*b*c", {{nullptr, "*"}});
    EXPECT_EQ(t->text, "abc");
    EXPECT_TRUE(t->formatRanges().empty());

    t->regenGraphic();
    EXPECT_EQ(t->textField->getTextFormat(0, 1).color, 0xFFFFFFu);
}

TEST_F(FlxTextTest, MalformedTextCountsLikeTheHelpers) {
    Ref<FlxText> t = textSprite("x");
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // last escape.
    t->set_text("a\xF0\x9F\x98" "b");  // truncated sequence in the middle: a, U+FFFD, b
    EXPECT_EQ(t->textField->length(), 3);
    // Range 2 to 3 hits b only if the broken sequence counts as one character here as well as in
    // the field.
    t->addFormat(make<FlxTextFormat>(0x00FF00u), 2, 3);
    t->regenGraphic();
    EXPECT_EQ(t->textField->getTextFormat(2, 3).color, 0x00FF00u);
    EXPECT_EQ(t->textField->getTextFormat(1, 2).color, 0xFFFFFFu);
}

}  // namespace
