/*
 * Pins down how tooltip styles are completed, copied and applied to text. Border and font records
 * are tested first, on their own, because a style is made of them. The styleFix tests then follow
 * a value through its three sources: the style itself, the default style passed beside it, and the
 * built-in values. The last tests cover copying: cloneStyle must share no nested object with its
 * source, and fillFormatNulls must leave set attributes alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/graphics/text/FlxText.h"
#include "engine/ui/layout/BorderDef.h"
#include "engine/ui/widgets/FlxUITooltip.h"
#include "engine/ui/layout/FontDef.h"
#include "engine/ui/TooltipStyle.h"
#include "tests/engine/ui/UiScreenTestSupport.h"

using namespace flx;

namespace {

using RecordTest = uiscreen::UiScreenTest;

TEST_F(RecordTest, BorderDefAppliesAllFourAndClonesIndependently) {
    auto b = make<BorderDef>(FlxTextBorderStyle::OUTLINE, 0xFF0000FFu, 2, 0.5);
    auto text = make<FlxText>(0, 0, 0, std::string("x"));
    // apply returns the text it was given, and null for null, as checked further down.
    EXPECT_EQ(b->apply(text.get()), text.get());
    EXPECT_EQ(text->borderStyle, FlxTextBorderStyle::OUTLINE);
    EXPECT_EQ(static_cast<std::uint32_t>(text->borderColor), 0xFF0000FFu);
    EXPECT_DOUBLE_EQ(text->borderSize, 2);
    EXPECT_DOUBLE_EQ(text->borderQuality, 0.5);

    Ref<BorderDef> c = b->clone();
    // Changing the copy must leave the source's size at 2, which shows that the two records hold
    // separate values.
    c->size = 7;
    EXPECT_DOUBLE_EQ(b->size, 2);
    EXPECT_EQ(c->style, FlxTextBorderStyle::OUTLINE);
    EXPECT_EQ(b->apply(nullptr), nullptr);
    text->destroy();
}

// The size has no storage of its own: get_size and set_size read and write format.size, so a
// change on either side shows on the other. A clone must own its format and its border.
TEST_F(RecordTest, FontDefSizeIsAViewOfTheFormatAndCloneCopiesDeeply) {
    auto f = make<FontDef>("vera");
    EXPECT_EQ(f->extension, ".ttf");
    EXPECT_EQ(f->file, "");
    ASSERT_TRUE(f->border);
    EXPECT_EQ(f->border->style, FlxTextBorderStyle::NONE);
    EXPECT_EQ(f->get_size(), 0);  // an unset format size reads as 0

    f->format.size = 12.7;
    // The fraction is dropped, not rounded: 12.7 reads as 12, not 13.
    EXPECT_EQ(f->get_size(), 12);
    f->set_size(20);
    EXPECT_DOUBLE_EQ(*f->format.size, 20);
    f->format.color = 0x112233u;
    f->format.url = std::string("https://example.invalid/");

    Ref<FontDef> c = f->clone();
    EXPECT_EQ(c->name, "vera");
    EXPECT_EQ(c->get_size(), 20);
    EXPECT_EQ(c->format.color, std::optional<std::uint32_t>(0x112233u));
    EXPECT_EQ(c->format.url, f->format.url);  // kept as plain data
    EXPECT_NE(c->border.get(), f->border.get());
    c->format.size = 5;
    c->border->size = 9;
    EXPECT_EQ(f->get_size(), 20);
    // 1 is the border size a FontDef starts with; the 9 written to the clone's border must not
    // reach it.
    EXPECT_DOUBLE_EQ(f->border->size, 1);

    f->border = nullptr;
    EXPECT_FALSE(f->clone()->border);  // no border stays no border
}

TEST_F(RecordTest, FontDefAppliesSizeColourAlignmentAndBorder) {
    platform::TextFormat format;
    format.size = 16;
    format.color = 0xFF00FF00u;
    format.align = platform::TextFormatAlign::RIGHT;
    auto f = make<FontDef>("", ".ttf", "", format, make<BorderDef>(FlxTextBorderStyle::SHADOW, 0xFF123456u));
    auto text = make<FlxText>(0, 0, 100, std::string("abc"));
    // A null first argument is accepted, and the text in the second still receives the whole
    // style.
    f->apply(nullptr, text.get());
    EXPECT_EQ(text->get_size(), 16);
    // The mask keeps the low 24 bits, so only red, green and blue are compared: 0xFF00FF00 becomes
    // 0x00FF00.
    EXPECT_EQ(static_cast<std::uint32_t>(text->color) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(text->get_alignment(), "right");
    EXPECT_EQ(text->borderStyle, FlxTextBorderStyle::SHADOW);
    EXPECT_EQ(static_cast<std::uint32_t>(text->borderColor), 0xFF123456u);
    text->destroy();
}

TEST_F(RecordTest, StyleFixOfNothingGivesTheBuiltInStyle) {
    // With no style passed in, styleFix makes one and returns it, so the result must be kept.
    Ref<TooltipStyle> s = FlxUITooltip::styleFix(nullptr, nullptr);
    ASSERT_TRUE(s);
    for (FontDef* f : {s->titleFormat.get(), s->bodyFormat.get()}) {
        ASSERT_TRUE(f);
        EXPECT_EQ(f->get_size(), 8);
        EXPECT_EQ(f->format.color, std::optional<std::uint32_t>(0xff000000u));
    }
    // Title and body get separate font objects even though their values are equal, so changing one
    // leaves the other alone.
    EXPECT_NE(s->titleFormat.get(), s->bodyFormat.get());
    for (BorderDef* b : {s->titleBorder.get(), s->bodyBorder.get()}) {
        ASSERT_TRUE(b);
        EXPECT_EQ(b->style, FlxTextBorderStyle::NONE);
        EXPECT_DOUBLE_EQ(b->size, 0);
        EXPECT_DOUBLE_EQ(b->quality, 1);
    }
    EXPECT_DOUBLE_EQ(s->titleOffset->x, 0);
    EXPECT_DOUBLE_EQ(s->bodyOffset->y, 0);
    EXPECT_EQ(*s->background, 0xffffcau);
    EXPECT_EQ(*s->borderColor, 0xff000000u);
    EXPECT_EQ(s->arrow->key(), "flx/flx-ui/img/tooltip_arrow.png");
    EXPECT_EQ(*s->borderSize, 1);
    EXPECT_EQ(*s->titleWidth, 100);
    EXPECT_EQ(*s->bodyWidth, 100);
    EXPECT_TRUE(*s->autoSizeHorizontal);
    EXPECT_TRUE(*s->autoSizeVertical);
    EXPECT_EQ(*s->leftPadding, 0);
    EXPECT_EQ(*s->bottomPadding, 0);
}

struct GapCase {
    const char* name;
    std::optional<int> own;      // the style's value
    std::optional<int> fallback;  // the default style's value (nullopt: no default style)
    // Decides whether a default style is passed at all. When false, styleFix gets a null default
    // and fallback is not read.
    bool withDefault;
    int expected;
};

TEST_F(RecordTest, StyleFixFillsMissingNumbersFromTheDefaultThenTheBuiltIns) {
    // titleWidth (built-in 100) and borderSize (built-in 1) follow the same rule:
    // missing means absent or negative; 0 is a value.
    const GapCase widths[] = {
        {"-1 takes the default's", -1, 160, true, 160},
        {"-1 without default takes the built-in", -1, std::nullopt, false, 100},
        {"absent takes the default's", std::nullopt, 40, true, 40},
        {"a default that is missing too gives the built-in", -1, -1, true, 100},
        {"0 is kept", 0, 160, true, 0},
        {"an own value wins", 30, 160, true, 30},
    };
    for (const GapCase& c : widths) {
        SCOPED_TRACE(c.name);
        auto s = make<TooltipStyle>();
        // Both fields get the same input, so one row tests the rule for two different built-in
        // values.
        s->titleWidth = c.own;
        s->borderSize = c.own;
        Ref<TooltipStyle> d;
        if (c.withDefault) {
            d = make<TooltipStyle>();
            d->titleWidth = c.fallback;
            d->borderSize = c.fallback;
        }
        // The style is completed in place, so the checks read s and the returned reference can be
        // dropped.
        FlxUITooltip::styleFix(s, d.get());
        EXPECT_EQ(*s->titleWidth, c.expected);
        // An expected 100 marks a row that falls through to the built-in, which for the border is
        // 1; other numbers are the same for both fields, such as 160 or 0. A row using 100 as an
        // own or default value would therefore be misread here.
        const int builtInBorder = c.expected == 100 ? 1 : c.expected;
        EXPECT_EQ(*s->borderSize, builtInBorder);
    }
}

TEST_F(RecordTest, StyleFixSharesTheDefaultsObjectsAndFillsFontGaps) {
    Ref<TooltipStyle> def = FlxUITooltip::styleFix(nullptr, nullptr);
    // These values differ from the built-ins, for example 14 against 8 for the body size, so the
    // checks can tell which source filled a gap.
    def->bottomPadding = 6;
    def->bodyFormat->name = "vcr";
    def->bodyFormat->file = "assets/fonts/vcr.ttf";
    def->bodyFormat->format.bold = true;
    def->bodyFormat->set_size(14);

    auto s = make<TooltipStyle>();
    s->leftPadding = 3;
    s->bodyFormat = make<FontDef>();  // size 0, no name, no file
    s->bodyFormat->format.color = 0x00FF00u;
    s->bodyFormat->border = nullptr;
    FlxUITooltip::styleFix(s, def.get());

    // Taken objects are the default's own.
    EXPECT_EQ(s->titleFormat.get(), def->titleFormat.get());
    EXPECT_EQ(s->titleOffset.get(), def->titleOffset.get());
    // Because the title font is shared, a later change to the default style shows through in every
    // style that took it. Use cloneStyle where that is not wanted.
    def->titleFormat->set_size(30);
    EXPECT_EQ(s->titleFormat->get_size(), 30);
    // Paddings each on their own.
    EXPECT_EQ(*s->leftPadding, 3);
    EXPECT_EQ(*s->bottomPadding, 6);
    // The own font keeps its identity and takes the gaps.
    EXPECT_NE(s->bodyFormat.get(), def->bodyFormat.get());
    // The own size reads as 0, which counts as missing for a font, so the default's 14 is taken.
    // This differs from titleWidth and borderSize, where 0 is kept.
    EXPECT_EQ(s->bodyFormat->get_size(), 14);
    EXPECT_EQ(s->bodyFormat->name, "vcr");
    EXPECT_EQ(s->bodyFormat->file, "assets/fonts/vcr.ttf");
    // Format attributes are filled one by one: the own colour stays while the unset bold comes
    // from the default.
    EXPECT_EQ(s->bodyFormat->format.color, std::optional<std::uint32_t>(0x00FF00u));
    EXPECT_EQ(s->bodyFormat->format.bold, std::optional<bool>(true));
    ASSERT_TRUE(s->bodyFormat->border);
    // The missing border is filled with an object distinct from the default's, unlike the title
    // font, which is shared.
    EXPECT_NE(s->bodyFormat->border.get(), def->bodyFormat->border.get());
}

TEST_F(RecordTest, CloneStyleSharesNoneOfTheNestedObjects) {
    Ref<TooltipStyle> s = FlxUITooltip::styleFix(nullptr, nullptr);
    s->titleOffset->set(4, 5);
    Ref<TooltipStyle> c = FlxUITooltip::cloneStyle(s.get());
    EXPECT_NE(c->titleFormat.get(), s->titleFormat.get());
    EXPECT_NE(c->bodyFormat.get(), s->bodyFormat.get());
    EXPECT_NE(c->titleBorder.get(), s->titleBorder.get());
    EXPECT_NE(c->bodyBorder.get(), s->bodyBorder.get());
    EXPECT_NE(c->titleOffset.get(), s->titleOffset.get());
    EXPECT_NE(c->bodyOffset.get(), s->bodyOffset.get());
    EXPECT_DOUBLE_EQ(c->titleOffset->y, 5);
    EXPECT_EQ(c->titleFormat->get_size(), 8);
    EXPECT_EQ(*c->background, *s->background);
    EXPECT_EQ(*c->titleWidth, 100);

    // Absent members stay absent in the copy: cloneStyle does not fill in defaults as styleFix
    // does.
    auto sparse = make<TooltipStyle>();
    Ref<TooltipStyle> cs = FlxUITooltip::cloneStyle(sparse.get());
    EXPECT_FALSE(cs->titleFormat);
    EXPECT_FALSE(cs->titleOffset);
    EXPECT_FALSE(cs->borderSize);
}

TEST_F(RecordTest, FillFormatNullsTouchesOnlyUnsetAttributes) {
    platform::TextFormat target;
    // Size and font are set on both sides with different values, so overwriting either would show
    // as 20 or "theirs".
    target.size = 10;
    target.font = std::string("own");
    platform::TextFormat source(std::string("theirs"), 20, 0xABCDEFu, true, false, true, std::string("u"),
                                std::string("t"), platform::TextFormatAlign::CENTER, 1, 2, 3, 4);
    source.letterSpacing = 1.5;
    FlxUITooltip::fillFormatNulls(target, source);
    EXPECT_EQ(*target.size, 10);
    EXPECT_EQ(*target.font, "own");
    EXPECT_EQ(*target.color, 0xABCDEFu);
    EXPECT_EQ(*target.bold, true);
    EXPECT_EQ(*target.align, platform::TextFormatAlign::CENTER);
    EXPECT_DOUBLE_EQ(*target.letterSpacing, 1.5);
    EXPECT_EQ(*target.url, "u");
    EXPECT_EQ(*target.target, "t");
}

}  // namespace
