#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Fonts.h"
#include "platform/display/BitmapData.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"
#include "tests/support/AllocCounter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

using namespace platform;
namespace fs = std::filesystem;

namespace {

const std::string kMono = "VCR OSD Mono";                // a monospaced face
const std::string kPixel = "Nokia Cellphone FC Small";   // the pixel font
const std::string kFonts = std::string(TORV_DATA_ROOT) + "/assets/fonts/";

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        FontRegistry& r = FontRegistry::instance();
        r.clear();
        r.registerFont(kMono, kFonts + "vcr.ttf");
        r.registerFont(kPixel, kFonts + "nokiafc22.ttf");
        mono = r.face(kMono);
        ASSERT_NE(mono, nullptr);
    }
    void TearDown() override { FontRegistry::instance().clear(); }

    // A field in the monospaced face at 16 px, sized to its text.
    static Ref<TextField> monoField(const std::string& text) {
        auto f = make<TextField>();
        f->setFont(kMono);
        f->setSize(16);
        f->setText(text);
        return f;
    }
    double advance() { return mono->advance('A', 16); }
    double lineHeight() {
        FontMetrics m = mono->metrics(16);
        return m.ascent + m.descent;
    }

    FontFace* mono = nullptr;
};

// Bounding box of the pixels of one colour (alpha above zero).
struct Ink {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int count = 0;
    int height() const { return count ? y1 - y0 + 1 : 0; }
};
Ink inkOf(const BitmapData& b, std::uint32_t rgb) {
    Ink ink;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            std::uint32_t p = b.getPixel32(x, y);
            if ((p >> 24) == 0 || (p & 0xFFFFFF) != rgb) continue;
            ink.x0 = std::min(ink.x0, x);
            ink.y0 = std::min(ink.y0, y);
            ink.x1 = std::max(ink.x1, x);
            ink.y1 = std::max(ink.y1, y);
            ++ink.count;
        }
    return ink;
}

}  // namespace

// Sizes of auto-sized and fixed fields: the width follows the text without
// word wrap, the height follows the lines, and empty text measures 0.
TEST_F(TextFieldTest, LayoutSizes) {
    struct Row {
        const char* text;
        TextFieldAutoSize autoSize;
        double leading;
        double textWidthInAdvances;
        double lines;  // textHeight in line heights
        int numLines;
    };
    const Row rows[] = {
        {"", TextFieldAutoSize::LEFT, 0, 0, 0, 1},
        {"A", TextFieldAutoSize::LEFT, 0, 1, 1, 1},
        {"AAAA", TextFieldAutoSize::LEFT, 0, 4, 1, 1},
        {" ", TextFieldAutoSize::LEFT, 0, 1, 1, 1},
        {"AA\nAAAAA", TextFieldAutoSize::LEFT, 0, 5, 2, 2},
        {"A\r\nA", TextFieldAutoSize::LEFT, 0, 1, 2, 2},
        {"A\n\nA", TextFieldAutoSize::LEFT, 0, 1, 3, 3},
        {"A\n", TextFieldAutoSize::LEFT, 0, 1, 2, 2},
        {"AAA", TextFieldAutoSize::NONE, 0, 3, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        auto f = monoField(r.text);
        f->setAutoSize(r.autoSize);
        const double tw = r.textWidthInAdvances * advance();
        EXPECT_DOUBLE_EQ(f->textWidth(), tw);
        EXPECT_DOUBLE_EQ(f->textHeight(), r.lines * lineHeight());
        EXPECT_EQ(f->numLines(), r.numLines);
        if (r.autoSize == TextFieldAutoSize::LEFT) {
            EXPECT_DOUBLE_EQ(f->width(), tw + 2 * TextField::GUTTER);
            EXPECT_DOUBLE_EQ(f->height(), r.lines * lineHeight() + 2 * TextField::GUTTER);
        } else {
            EXPECT_DOUBLE_EQ(f->width(), 100);
            EXPECT_DOUBLE_EQ(f->height(), 100);
        }
    }

    // Leading goes between lines, not below the last one.
    auto f = monoField("A\nA\nA");
    TextFormat lead;
    lead.leading = 3;
    f->setTextFormat(lead);
    EXPECT_DOUBLE_EQ(f->textHeight(), 3 * lineHeight() + 2 * 3);
    EXPECT_DOUBLE_EQ(f->getLineMetrics(0).height, lineHeight() + 3);

    // Letter spacing follows every character.
    f = monoField("AAA");
    TextFormat spaced;
    spaced.letterSpacing = 2;
    f->setTextFormat(spaced);
    EXPECT_DOUBLE_EQ(f->textWidth(), 3 * advance() + 3 * 2);

    // The width follows a changed text; clearing it leaves no height.
    f = monoField("AA");
    f->setAutoSize(TextFieldAutoSize::LEFT);
    EXPECT_DOUBLE_EQ(f->width(), 2 * advance() + 4);
    f->setText("AAAAAAA");
    EXPECT_DOUBLE_EQ(f->width(), 7 * advance() + 4);
    f->setText("");
    EXPECT_DOUBLE_EQ(f->textHeight(), 0);
    EXPECT_THROW(f->getLineMetrics(1), std::out_of_range);
}

// Word wrap at the field width: words move to the next line whole, trailing
// blanks hang, a word wider than the line breaks inside, and without wrap a
// line runs past the box.
TEST_F(TextFieldTest, WrapsAtTheFieldWidth) {
    struct Row {
        const char* text;
        double columns;  // inner width in advances
        bool wrap;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"AAA AAA AAA", 7, true, {"AAA AAA ", "AAA"}},
        {"AAA AAA AAA", 6.5, true, {"AAA ", "AAA ", "AAA"}},
        {"AAA AAA AAA", 11, true, {"AAA AAA AAA"}},
        {"AAAAAAAAAAAA", 5, true, {"AAAAA", "AAAAA", "AA"}},
        {"AA AAAAAAAA", 5, true, {"AA ", "AAAAA", "AAA"}},
        {"AAA    AAA", 3, true, {"AAA    ", "AAA"}},
        {"AA\nAAA AAA", 4, true, {"AA", "AAA ", "AAA"}},
        {"AAA AAA AAA", 3, false, {"AAA AAA AAA"}},
        {"A", 0.5, true, {"A"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        auto f = monoField(r.text);
        f->setWordWrap(r.wrap);
        f->setWidth(r.columns * advance() + 2 * TextField::GUTTER);
        const TextLayout& layout = f->layout();
        std::vector<std::string> got;
        for (const TextLine& line : layout.lines)
            got.push_back(std::string(r.text).substr(line.begin, line.end - line.begin));
        EXPECT_EQ(got, r.lines);
    }

    // With auto size and wrap the width stays and the height follows.
    auto f = monoField("AAA AAA AAA");
    f->setWordWrap(true);
    f->setAutoSize(TextFieldAutoSize::LEFT);
    f->setWidth(4 * advance() + 4);
    EXPECT_DOUBLE_EQ(f->width(), 4 * advance() + 4);
    EXPECT_DOUBLE_EQ(f->height(), 3 * lineHeight() + 4);
}

// Horizontal placement of lines per alignment, inside a fixed 200 px box and
// inside an auto-sized box whose width is that of the longest line.
TEST_F(TextFieldTest, AlignmentOffsets) {
    struct Row {
        TextFormatAlign align;
        bool autoSize;
        double firstLineX;  // in advances from the gutter: -1 = flush right, -2 = centred
    };
    const Row rows[] = {
        {TextFormatAlign::LEFT, false, 0},   {TextFormatAlign::START, false, 0},
        {TextFormatAlign::RIGHT, false, -1}, {TextFormatAlign::END, false, -1},
        {TextFormatAlign::CENTER, false, -2}, {TextFormatAlign::JUSTIFY, false, 0},
        {TextFormatAlign::LEFT, true, 0},    {TextFormatAlign::RIGHT, true, 3},
        {TextFormatAlign::CENTER, true, 1.5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.align));
        auto f = monoField("AA\nAAAAA");
        TextFormat a;
        a.align = r.align;
        f->setTextFormat(a);
        if (r.autoSize) f->setAutoSize(TextFieldAutoSize::LEFT);
        else f->setWidth(200);
        const double inner = f->width() - 4;
        double expect = r.firstLineX * advance();
        if (r.firstLineX == -1) expect = inner - 2 * advance();
        if (r.firstLineX == -2) expect = (inner - 2 * advance()) / 2;
        EXPECT_DOUBLE_EQ(f->getLineMetrics(0).x, TextField::GUTTER + expect);
        EXPECT_DOUBLE_EQ(f->layout().glyphs[0].x, TextField::GUTTER + expect);
    }

    // Justified: a wrapped line fills the width through its blanks; the
    // last line of the paragraph stays left.
    auto f = monoField("A A AAAAAA");
    TextFormat j;
    j.align = TextFormatAlign::JUSTIFY;
    f->setTextFormat(j);
    f->setWordWrap(true);
    f->setWidth(8 * advance() + 4);
    const TextLayout& layout = f->layout();
    ASSERT_EQ(layout.lines.size(), 2u);
    const PositionedGlyph& secondA = layout.glyphs[2];
    EXPECT_DOUBLE_EQ(secondA.x + secondA.advance, f->width() - TextField::GUTTER);
    EXPECT_DOUBLE_EQ(layout.glyphs[4].x, TextField::GUTTER);
}

// The index rules of setTextFormat on "hello": which characters change and
// which ranges raise.
TEST_F(TextFieldTest, RangeRules) {
    struct Row {
        int begin, end;
        const char* changed;  // per character, "x" changed; nullptr = throws
    };
    const Row rows[] = {
        {-1, -1, "xxxxx"}, {-1, 3, "xxx.."}, {1, -1, ".x..."}, {0, 5, "xxxxx"}, {4, 5, "....x"},
        {4, -1, "....x"},  {2, 2, "....."},  {0, 0, "....."},  {-1, 0, "....."}, {7, 7, "....."},
        {-2, 3, nullptr},  {-1, -5, nullptr}, {3, 2, nullptr}, {5, -1, nullptr}, {5, 6, nullptr},
        {4, 6, nullptr},   {-3, -1, nullptr}, {2, -2, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.begin) + ", " + std::to_string(r.end));
        auto f = monoField("hello");
        TextFormat red;
        red.color = 0xFF0000;
        if (!r.changed) {
            EXPECT_THROW(f->setTextFormat(red, r.begin, r.end), std::out_of_range);
            EXPECT_EQ(f->getTextFormat().color, 0x000000u);  // nothing half-applied
            continue;
        }
        EXPECT_NO_THROW(f->setTextFormat(red, r.begin, r.end));
        std::string got;
        for (int i = 0; i < 5; ++i) got += f->getTextFormat(i, i + 1).color == 0xFF0000u ? 'x' : '.';
        EXPECT_EQ(got, r.changed);
    }

    // Empty text: the whole-text form is a no-op, one character raises.
    auto f = monoField("");
    TextFormat bold;
    bold.bold = true;
    EXPECT_NO_THROW(f->setTextFormat(bold));
    EXPECT_THROW(f->setTextFormat(bold, 0), std::out_of_range);
    EXPECT_THROW(f->setTextFormat(bold, 0, 1), std::out_of_range);
}

// A format sets only its own attributes; reading a range gives the common
// ones; a new text takes the default format and drops the ranges.
TEST_F(TextFieldTest, FormatsMergeAndReadBack) {
    auto f = monoField("abcd");
    TextFormat big;
    big.size = 30;
    f->setTextFormat(big, 2, 4);
    TextFormat red;
    red.color = 0xFF0000;
    f->setTextFormat(red, 1, 3);

    TextFormat c2 = f->getTextFormat(2, 3);
    EXPECT_EQ(c2.size, 30.0);
    EXPECT_EQ(c2.color, 0xFF0000u);
    EXPECT_EQ(c2.font, kMono);
    TextFormat all = f->getTextFormat();
    EXPECT_FALSE(all.size.has_value());
    EXPECT_FALSE(all.color.has_value());
    EXPECT_EQ(all.font, kMono);
    EXPECT_EQ(all.bold, false);

    // The line is as tall as its tallest run.
    EXPECT_GT(f->textHeight(), lineHeight() * 1.5);

    TextFormat blue;
    blue.color = 0x0000FF;
    f->setDefaultTextFormat(blue);
    EXPECT_EQ(f->getTextFormat(0, 1).color, 0x000000u);  // existing text keeps its colour
    f->setText("xy");
    TextFormat now = f->getTextFormat();
    EXPECT_EQ(now.color, 0x0000FFu);
    EXPECT_EQ(now.size, 16.0);
    EXPECT_DOUBLE_EQ(f->textHeight(), lineHeight());
}

// Per-range formats reach the raster: the larger red run draws taller glyphs
// in red, the rest stays white, and nothing else is painted.
TEST_F(TextFieldTest, RangeFormatsChangeGlyphSizeAndColour) {
    auto f = monoField("HHHH");
    f->setTextColor(0xFFFFFF);
    f->setAutoSize(TextFieldAutoSize::LEFT);
    TextFormat bigRed;
    bigRed.size = 32;
    bigRed.color = 0xFF0000;
    f->setTextFormat(bigRed, 2, 4);

    auto bmp = make<BitmapData>(200, 60, true, 0);
    bmp->draw(*f);
    Ink white = inkOf(*bmp, 0xFFFFFF), red = inkOf(*bmp, 0xFF0000);
    ASSERT_GT(white.count, 0);
    ASSERT_GT(red.count, 0);
    EXPECT_GE(red.height(), white.height() * 3 / 2);
    EXPECT_GT(red.x0, white.x1);
    // Shared baseline: both runs end on the same row.
    EXPECT_NEAR(red.y1, white.y1, 1);
    int other = 0;
    for (int y = 0; y < bmp->height(); ++y)
        for (int x = 0; x < bmp->width(); ++x) {
            std::uint32_t p = bmp->getPixel32(x, y);
            if ((p >> 24) && (p & 0xFFFFFF) != 0xFFFFFF && (p & 0xFFFFFF) != 0xFF0000) ++other;
        }
    EXPECT_EQ(other, 0);

    // Synthetic bold widens the run it covers (the pixel font has no bold
    // face; the monospaced one is bold already and stays as it is).
    TextFormat bold;
    bold.bold = true;
    for (const std::string& font : {kPixel, kMono}) {
        f->setFont(font);
        const double plain = f->textWidth();
        f->setTextFormat(bold, 0, 2);
        if (font == kPixel)
            EXPECT_GT(f->textWidth(), plain);
        else
            EXPECT_EQ(f->textWidth(), plain);
    }
}

// draw(textField, matrix): a translation moves the glyphs by whole pixels,
// the clip rectangle and the box bound what changes, an opaque target stays
// opaque, and a scaling matrix draws through the raster.
TEST_F(TextFieldTest, DrawIntoBitmap) {
    auto f = monoField("Hi");
    f->setTextColor(0xFFFFFF);
    f->setAutoSize(TextFieldAutoSize::LEFT);
    auto base = make<BitmapData>(120, 60, true, 0);
    base->draw(*f);
    Ink at0 = inkOf(*base, 0xFFFFFF);
    ASSERT_GT(at0.count, 0);

    struct Row {
        double tx, ty;
        int dx, dy;
    };
    const Row rows[] = {{7, 4, 7, 4}, {0.4, 0, 0, 0}, {0.5, 0.5, 0, 0}, {0.6, 1.5, 1, 1}, {-1, 0, -1, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.tx) + ", " + std::to_string(r.ty));
        auto b = make<BitmapData>(120, 60, true, 0);
        Matrix m(1, 0, 0, 1, r.tx, r.ty);
        b->draw(*f, &m);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x)
                ASSERT_EQ(b->getPixel32(x, y), base->getPixel32(x - r.dx, y - r.dy)) << x << "," << y;
    }

    // Clip: pixels outside the rectangle keep their fill.
    auto clipped = make<BitmapData>(120, 60, true, 0x11223344);
    Rectangle clip(0, 0, at0.x0 + 2, 60);
    clipped->draw(*f, nullptr, nullptr, BlendMode::NORMAL, &clip);
    for (int y = 0; y < 60; ++y)
        for (int x = at0.x0 + 2; x < 120; ++x) ASSERT_EQ(clipped->getPixel32(x, y), 0x11223344u);
    EXPECT_NE(clipped->getPixel32(at0.x0, at0.y0 + at0.height() / 2), 0x11223344u);

    // Glyphs past the box are cut off.
    f->setAutoSize(TextFieldAutoSize::NONE);
    f->setWidth(at0.x0 + 1);
    auto cut = make<BitmapData>(120, 60, true, 0);
    cut->draw(*f);
    EXPECT_LE(inkOf(*cut, 0xFFFFFF).x1, at0.x0);
    f->setAutoSize(TextFieldAutoSize::LEFT);

    // Opaque target: glyph edges blend into the fill, alpha stays 255.
    auto opaque = make<BitmapData>(120, 60, false, 0xFF000000);
    opaque->draw(*f);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) ASSERT_EQ(opaque->getPixel32(x, y) >> 24, 0xFFu);

    // Scaled by two: the ink box doubles.
    auto scaled = make<BitmapData>(240, 120, true, 0);
    Matrix twice(2, 0, 0, 2, 0, 0);
    scaled->draw(*f, &twice);
    Ink big = inkOf(*scaled, 0xFFFFFF);
    EXPECT_EQ(big.x0, at0.x0 * 2);
    EXPECT_EQ(big.y1, at0.y1 * 2 + 1);

    // An underline adds ink below the glyphs, across their advance.
    TextFormat under;
    under.underline = true;
    f->setTextFormat(under);
    auto underlined = make<BitmapData>(120, 60, true, 0);
    underlined->draw(*f);
    Ink u = inkOf(*underlined, 0xFFFFFF);
    EXPECT_GT(u.y1, at0.y1);
    EXPECT_LE(u.x0, at0.x0);
    under.underline = false;
    f->setTextFormat(under);

    // A colour transform applies to the glyphs as drawn.
    auto tinted = make<BitmapData>(120, 60, true, 0);
    ColorTransform toRed(1, 0, 0, 1);
    tinted->draw(*f, nullptr, &toRed);
    EXPECT_EQ(inkOf(*tinted, 0xFF0000).count, at0.count);
}

// Unchanged text and formats cost no layout work and no allocation: the
// reads and border-style repeated draws of a text sprite's render.
TEST_F(TextFieldTest, UnchangedLayoutAllocatesNothing) {
    auto f = monoField("Score: 12345");
    f->setAutoSize(TextFieldAutoSize::LEFT);
    auto target = make<BitmapData>(200, 40, true, 0);
    Matrix m;
    target->draw(*f, &m);
    f->pixels();
    f->setText("Score: 54321");
    f->pixels();

    testsupport::AllocCounter allocs;
    for (int i = 0; i < 100; ++i) {
        (void)f->width();
        (void)f->textHeight();
        (void)f->pixels();
        m.translate(i % 2 ? 1 : -1, 0);
        target->draw(*f, &m);
    }
    f->setText("Score: 12345");
    (void)f->pixels();
    EXPECT_EQ(allocs.allocations(), 0u);
}

// Font choice: registered variants win, missing styles are synthesised,
// and an unknown family still draws in some face.
TEST_F(TextFieldTest, FaceSelection) {
    FontRegistry& r = FontRegistry::instance();
    struct Row {
        const char* family;
        bool bold, italic;
        unsigned synthesis;
    };
    const Row rows[] = {
        {"Nokia Cellphone FC Small", false, false, SYNTH_NONE},
        {"Nokia Cellphone FC Small", true, false, SYNTH_BOLD},
        {"Nokia Cellphone FC Small", true, true, SYNTH_BOLD | SYNTH_ITALIC},
        {"VCR OSD Mono", true, false, SYNTH_NONE},  // the face itself is bold
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.family);
        FaceChoice c = r.select(row.family, row.bold, row.italic);
        ASSERT_NE(c.face, nullptr);
        EXPECT_EQ(c.face, r.face(row.family));
        EXPECT_EQ(c.synthesis, row.synthesis);
    }
    // A registered bold variant is used as it is.
    r.registerFont(kPixel, kFonts + "vcr.ttf", true, false);
    FaceChoice boldVariant = r.select(kPixel, true, false);
    EXPECT_EQ(boldVariant.face, r.face(kMono));
    EXPECT_EQ(boldVariant.synthesis, SYNTH_NONE);

    EXPECT_NE(r.select("No Such Family Anywhere", false, false).face, nullptr);
    auto f = make<TextField>();
    f->setFont("No Such Family Anywhere");
    f->setText("A");
    EXPECT_GT(f->textWidth(), 0);

    // Synthesised bold and italic glyphs differ from the plain one.
    FontFace* pixel = r.face(kPixel);
    const GlyphImage& plain = pixel->glyph('A', 16);
    EXPECT_GT(pixel->glyph('A', 16, SYNTH_BOLD).advance, plain.advance);
    EXPECT_NE(pixel->glyph('A', 16, SYNTH_ITALIC).coverage, plain.coverage);
}

// A short text in the pixel font, drawn into a bitmap at an offset, covers
// the same pixels as the stored image: at most 1 % of the pixels may differ
// in coverage by more than 24 of 255 (hinting differences between FreeType
// builds), and the total ink may differ by at most 3 %.
//
// The stored image is made by this code: run the test with
// TORV_UPDATE_GOLDEN=1 to write tests/platform/data/text_pixel_font.png
// (coverage as grey on opaque black) and check it by eye.
TEST_F(TextFieldTest, PixelFontMatchesStoredImage) {
    auto f = make<TextField>();
    f->setFont(kPixel);
    f->setSize(16);
    f->setTextColor(0xFFFFFF);
    f->setAutoSize(TextFieldAutoSize::LEFT);
    f->setText("Torv 144 ms");
    auto bmp = make<BitmapData>(128, 32, true, 0);
    Matrix m(1, 0, 0, 1, 5, 3);
    bmp->draw(*f, &m);

    const fs::path golden = fs::path(TORV_TESTS_DIR) / "platform" / "data" / "text_pixel_font.png";
    if (std::getenv("TORV_UPDATE_GOLDEN")) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(bmp->width()) * bmp->height() * 4);
        for (int y = 0; y < bmp->height(); ++y)
            for (int x = 0; x < bmp->width(); ++x) {
                std::uint8_t a = static_cast<std::uint8_t>(bmp->getPixel32(x, y) >> 24);
                std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * bmp->width() + x) * 4];
                p[0] = p[1] = p[2] = a;
                p[3] = 255;
            }
        fs::create_directories(golden.parent_path());
        ASSERT_NE(stbi_write_png(golden.string().c_str(), bmp->width(), bmp->height(), 4, rgba.data(),
                                 bmp->width() * 4),
                  0);
    }
    ASSERT_TRUE(fs::exists(golden)) << golden;
    Ref<BitmapData> want = BitmapData::fromPngFile(golden.string());
    ASSERT_EQ(want->width(), bmp->width());
    ASSERT_EQ(want->height(), bmp->height());
    int off = 0;
    long inkGot = 0, inkWant = 0;
    for (int y = 0; y < bmp->height(); ++y)
        for (int x = 0; x < bmp->width(); ++x) {
            int got = static_cast<int>(bmp->getPixel32(x, y) >> 24);
            int exp = static_cast<int>((want->getPixel32(x, y) >> 16) & 0xFF);
            inkGot += got;
            inkWant += exp;
            if (std::abs(got - exp) > 24) ++off;
        }
    ASSERT_GT(inkWant, 0);
    EXPECT_LE(off, bmp->width() * bmp->height() / 100);
    EXPECT_NEAR(static_cast<double>(inkGot), static_cast<double>(inkWant), inkWant * 0.03);
    // Nothing is drawn left of or above the box at its offset.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_EQ(bmp->getPixel32(x, y), 0u);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 128; ++x) ASSERT_EQ(bmp->getPixel32(x, y), 0u);
}

// Random texts (invalid UTF-8 and line breaks included), ranges, widths and
// offsets: every range either applies or raises, every character that is not
// a line break is placed exactly once inside the line that holds it, and
// drawing stays inside the target.
TEST_F(TextFieldTest, RandomEditsKeepTheLayoutConsistent) {
    std::uint32_t seed = 12345;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    const char* pieces[] = {"A", " ", "\n", "\r", "\r\n", "\xE3\x81\x82", "\xC3", "\xFF", "word", "\t", "ab cd"};
    auto f = make<TextField>();
    f->setFont(kPixel);
    auto target = make<BitmapData>(64, 32, true, 0);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int k = next(12); k > 0; --k) text += pieces[next(11)];
        f->setText(text);
        f->setWordWrap(next(2) == 1);
        f->setAutoSize(next(3) == 0 ? TextFieldAutoSize::NONE : TextFieldAutoSize::LEFT);
        f->setWidth(next(80));
        for (int e = next(4); e > 0; --e) {
            TextFormat fmt;
            fmt.size = 4 + next(30);
            fmt.color = static_cast<std::uint32_t>(next(0x1000000));
            fmt.bold = next(2) == 1;
            fmt.align = static_cast<TextFormatAlign>(next(6));
            const int b = next(f->length() + 3) - 2, en = next(f->length() + 3) - 2;
            try {
                f->setTextFormat(fmt, b, en);
            } catch (const std::out_of_range&) {
            }
        }
        const TextLayout& layout = f->layout();
        for (int i = 0; i < f->length(); ++i) ASSERT_NO_THROW(f->getTextFormat(i, i + 1));
        int placed = 0;
        for (const TextLine& line : layout.lines) {
            ASSERT_LE(line.begin, line.end);
            placed += line.end - line.begin;
        }
        ASSERT_EQ(static_cast<int>(layout.glyphs.size()), placed);
        std::size_t g = 0;
        for (const TextLine& line : layout.lines)
            for (int i = line.begin; i < line.end; ++i, ++g) {
                ASSERT_EQ(layout.glyphs[g].charIndex, i);
                ASSERT_NE(layout.glyphs[g].codepoint, static_cast<std::uint32_t>('\n'));
                ASSERT_NE(layout.glyphs[g].codepoint, static_cast<std::uint32_t>('\r'));
            }
        ASSERT_GE(f->textHeight(), 0);
        Matrix m(1, 0, 0, 1, next(80) - 40, next(40) - 20);
        target->draw(*f, &m);
        if (next(5) == 0) {
            Matrix turned(0, 1, -1, 0, 30, 0);
            target->draw(*f, &turned);
        }
    }
}

// The field counts characters as the engine's string helpers do: one U+FFFD
// per maximal invalid subpart, so format ranges and markup positions agree.
TEST(TextFieldUtf8, MalformedSequencesCountAsOneReplacementPerInvalidSubpart) {
    const struct {
        const char* text;
        int length;
    } rows[] = {
        {"abc", 3},
        {"a\xC3\xA9z", 3},           // é
        {"\xF0\x9F\x98\x80", 1},     // one 4-byte character
        {"a\x80z", 3},               // stray continuation byte
        {"a\xC0\xAFz", 4},           // overlong: two invalid bytes
        {"a\xE0\x80z", 4},           // E0 needs A0..BF next
        {"a\xED\xA0\x80z", 5},       // encoded surrogate: three invalid bytes
        {"a\xE2\x82", 2},            // truncated tail: one replacement
        {"\xF4\x90\x80\x80", 4},     // above U+10FFFF
    };
    for (const auto& r : rows) {
        platform::TextField field;
        field.setText(r.text);
        EXPECT_EQ(field.length(), r.length) << testing::PrintToString(std::string(r.text));
    }
}
