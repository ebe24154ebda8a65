#pragma once
// A text field drawn with FreeType: per-character formats, word wrap,
// auto size, four alignments.
//
// Characters are counted in code points of the UTF-8 text. Every character
// carries an index into a small table of complete formats, so a range format
// is a pass over the range and a re-layout reads formats by index. Layout
// and raster are redone only after something they depend on changed, into
// storage kept from the last time: with the text and formats unchanged
// nothing is recomputed, and a new text of the same shape allocates nothing.
//
// Glyphs come from the font registry (platform/Fonts.h) with bold and italic
// synthesised where the face has no such variant. No shaping engine is used:
// Latin and kana set at their fixed advances need none.
//
// The field's box is its width × height; text sits GUTTER pixels inside it
// and is clipped to it when drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Fonts.h"
#include "platform/display/BlendMode.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/TextFormat.h"
#include "platform/geom/ColorTransform.h"

namespace platform {

class BitmapData;

enum class TextFieldAutoSize { NONE, LEFT, CENTER, RIGHT };

// Placement of one character in the field's space (gutter included).
struct PositionedGlyph {
    std::uint32_t codepoint = 0;
    double x = 0;         // pen position
    double baseline = 0;  // y of the baseline
    double advance = 0;   // letter spacing and justification included
    int charIndex = 0;
    int format = 0;       // index into the field's format table
};

struct TextLine {
    int begin = 0;  // first character
    int end = 0;    // one past the last character, line break excluded
    double x = 0;   // left edge of the first glyph
    double y = 0;   // top of the line
    double width = 0;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
};

struct TextLineMetrics {
    double x = 0;
    double width = 0;
    double height = 0;  // ascent + descent + leading
    double ascent = 0;
    double descent = 0;
    double leading = 0;
};

struct TextLayout {
    std::vector<PositionedGlyph> glyphs;
    std::vector<TextLine> lines;
    double textWidth = 0;
    double textHeight = 0;
};

class TextField : public DisplayObject {
public:
    // Margin between the box and the text on every side.
    static constexpr double GUTTER = 2;

    TextField();
    ~TextField() override;

    const std::string& text() const { return _text; }
    // Every character of the new text takes the default format.
    void setText(const std::string& text);
    // Characters (code points) of the text.
    int length() const { return static_cast<int>(_chars.size()); }

    // The format of text set from now on. Setting it overlays the attributes
    // the given format sets; the text already there keeps its formats.
    const TextFormat& defaultTextFormat() const { return _default; }
    void setDefaultTextFormat(const TextFormat& format);

    // Sets the attributes that `format` sets on the characters [begin, end).
    // begin -1 starts at the first character, and end -1 then runs to the
    // end; end -1 after a begin of 0 or more is the one character at begin;
    // begin == end changes nothing. Otherwise a begin below 0, an end below
    // 1, an end before begin, a begin at or past the length or an end past it
    // throws std::out_of_range. Paragraph attributes (align, margins, indent,
    // leading) are read from a paragraph's first character.
    void setTextFormat(const TextFormat& format, int beginIndex = -1, int endIndex = -1);
    // The attributes common to the range (same index rules); an empty range
    // gives the default format.
    TextFormat getTextFormat(int beginIndex = -1, int endIndex = -1) const;

    // Whole-text shorthands: each sets the default format and the text.
    std::uint32_t textColor() const { return *_default.color; }
    void setTextColor(std::uint32_t rgb);
    // Family name (resolved through the font registry) or file path.
    const std::string& font() const { return *_default.font; }
    void setFont(const std::string& font);
    double size() const { return *_default.size; }
    void setSize(double size);
    bool bold() const { return *_default.bold; }
    void setBold(bool bold);

    TextFieldAutoSize autoSize() const { return _autoSize; }
    void setAutoSize(TextFieldAutoSize mode);
    bool wordWrap() const { return _wordWrap; }
    void setWordWrap(bool on);
    // Stored for callers; line breaks in the text always break lines.
    bool multiline() const { return _multiline; }
    void setMultiline(bool on) { _multiline = on; }
    // Stored for callers; a font is found the same way either way.
    bool embedFonts() const { return _embedFonts; }
    void setEmbedFonts(bool on) { _embedFonts = on; }
    double sharpness() const { return _sharpness; }
    void setSharpness(double value) { _sharpness = value; }
    bool selectable() const { return _selectable; }
    void setSelectable(bool selectable) { _selectable = selectable; }

    // The box. With autoSize other than NONE it follows the text: the width
    // too without word wrap, only the height with it.
    double width();
    void setWidth(double w);
    double height();
    void setHeight(double h);
    // Extent of the laid-out text, gutters excluded; 0 for no text.
    double textWidth();
    double textHeight();
    int numLines();
    // Throws std::out_of_range for a line that does not exist.
    TextLineMetrics getLineMetrics(int lineIndex);

    // Horizontal scroll in whole pixels: the text shows moved left by it.
    // Held to 0..maxScrollH() when set and again when read (a shorter text
    // scrolls back).
    int scrollH();
    void setScrollH(int value);
    // How far the laid-out text reaches past the box's inner width (0 when it fits).
    int maxScrollH();
    // Shows one mask character ("*") per code point in place of the text
    // (line breaks stay); text() keeps the real text.
    bool displayAsPassword() const { return _password; }
    void setDisplayAsPassword(bool on);

    // For each character i, the text width the characters 0..i would lay
    // out to on their own, read from the one layout of the whole text. Only
    // for a field without word wrap: a wrapped prefix may break elsewhere.
    void prefixTextWidths(std::vector<double>& out);
    // Ascent plus descent of a character's format (0 without a face).
    double charLineHeight(int index);

    const TextLayout& layout();
    // The format table that PositionedGlyph::format indexes.
    const TextFormat& formatAt(int formatIndex) const { return _formats[static_cast<std::size_t>(formatIndex)]; }

    // The RGBA raster of the box (straight alpha, width() x height() rounded
    // up, each side at most BitmapData::kMaxSide), brought up to date on demand.
    const std::vector<std::uint8_t>& pixels();
    int pixelWidth();
    int pixelHeight();
    // Changes whenever the raster changes, so the GPU copy can be refreshed.
    std::uint64_t rasterVersion();

    bool ownBounds(Rectangle& out) override;
    void renderSelf(gl::Renderer& renderer, const Matrix& world, double worldAlpha) override;

    // Composites the glyphs into `dst` (straight ARGB, dstWidth per row) with
    // the box's top-left at (originX, originY), touching only pixels inside
    // [clipX0, clipX1) × [clipY0, clipY1) and inside the box. Returns whether
    // a pixel changed. BitmapData::draw of a text field uses it.
    bool paintGlyphs(std::uint32_t* dst, int dstWidth, int originX, int originY, int clipX0, int clipY0,
                     int clipX1, int clipY1, const ColorTransform* transform, bool opaqueTarget);
    // The raster as a bitmap, for drawing through a general matrix.
    const BitmapData& rasterBitmap();

private:
    struct FormatInfo {
        FaceChoice choice;
        int pixelSize = 1;
        FontMetrics metrics;
        bool resolved = false;
    };
    struct FaceCacheEntry {
        std::string font;
        bool bold = false;
        bool italic = false;
        FaceChoice choice;
    };

    std::string _text;
    std::vector<std::uint32_t> _chars;
    std::vector<std::uint32_t> _charFormat;  // per character, index into _formats
    std::vector<TextFormat> _formats;
    std::vector<FormatInfo> _formatInfo;
    std::vector<FaceCacheEntry> _faceCache;
    std::uint64_t _faceGeneration = 0;
    std::vector<int> _remap;  // scratch of setTextFormat

    TextFormat _default;
    TextFieldAutoSize _autoSize = TextFieldAutoSize::NONE;
    bool _wordWrap = false;
    bool _multiline = false;
    bool _embedFonts = false;
    bool _selectable = true;
    double _sharpness = 0;
    double _width = 100;
    double _height = 100;
    int _scrollH = 0;
    bool _password = false;
    std::vector<std::uint32_t> _masked;  // the shown characters in password display

    TextLayout _layout;
    std::vector<double> _advance;  // per character
    std::vector<double> _kern;     // per character, against the one before
    std::vector<std::uint32_t> _argb;
    std::vector<std::uint8_t> _pixels;
    Ref<BitmapData> _rasterBitmap;
    std::uint64_t _rasterBitmapVersion = 0;
    int _pixelWidth = 0;
    int _pixelHeight = 0;
    std::uint64_t _rasterVersion = 0;
    bool _layoutDirty = true;
    bool _rasterDirty = true;

    void invalidateLayout();
    // The characters as laid out: the text, or its mask.
    const std::vector<std::uint32_t>& shownChars();
    void resetFormats();
    int internFormat(const TextFormat& format);
    void compactFormats();
    const FormatInfo& info(int formatIndex);
    void updateLayout();
    void breakLines();
    void placeGlyphs();
    void updateRaster();
};

}  // namespace platform
