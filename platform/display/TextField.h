#pragma once
// A single-format text field drawn with FreeType. Layout (where each glyph
// goes) and rasterisation (glyphs into an RGBA buffer) are separate steps,
// so a fuller text engine can replace either.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

class FontFace;

enum class TextFieldAutoSize { NONE, LEFT, CENTER, RIGHT };

// Placement of one glyph, relative to the field's top-left corner.
struct PositionedGlyph {
    std::uint32_t codepoint = 0;
    double x = 0;         // pen position
    double baseline = 0;  // y of the baseline
};

struct TextLayout {
    std::vector<PositionedGlyph> glyphs;
    double textWidth = 0;
    double textHeight = 0;
    int lines = 0;
};

class TextField : public DisplayObject {
public:
    // Margin between the box and the text, as in the classic text field.
    static constexpr double GUTTER = 2;

    TextField();
    ~TextField() override;

    const std::string& text() const { return _text; }
    void setText(const std::string& text);
    std::uint32_t textColor() const { return _textColor; }
    void setTextColor(std::uint32_t rgb);
    // Family name (resolved through the font registry) or file path.
    const std::string& font() const { return _font; }
    void setFont(const std::string& font);
    double size() const { return _size; }
    void setSize(double size);
    bool bold() const { return _bold; }
    void setBold(bool bold);
    TextFieldAutoSize autoSize() const { return _autoSize; }
    void setAutoSize(TextFieldAutoSize mode);
    bool selectable() const { return _selectable; }
    void setSelectable(bool selectable) { _selectable = selectable; }

    // The box. With autoSize other than NONE it follows the text.
    double width();
    void setWidth(double w);
    double height();
    void setHeight(double h);
    double textWidth();
    double textHeight();

    // The laid-out text and its RGBA raster (straight alpha, width() x
    // height() rounded up), brought up to date on demand.
    const TextLayout& layout();
    const std::vector<std::uint8_t>& pixels();
    int pixelWidth();
    int pixelHeight();
    // Changes whenever the raster changes, so the GPU copy can be refreshed.
    std::uint64_t rasterVersion();

    void renderSelf(gl::Renderer& renderer, const Matrix& world, double worldAlpha) override;

    // Lays out `text` with a face at a pixel size into `out` (its storage
    // is reused); no face gives no glyphs.
    static void layoutText(FontFace* face, const std::string& text, int pixelSize, TextLayout& out);
    // Draws a layout into an RGBA buffer of w x h (cleared first), offset by
    // (originX, originY), in a 0xRRGGBB colour.
    static void rasterize(FontFace* face, const TextLayout& layout, int pixelSize, std::uint32_t rgb, double originX,
                          double originY, int w, int h, bool fakeBold, std::vector<std::uint8_t>& out);

private:
    std::string _text;
    std::uint32_t _textColor = 0x000000;
    std::string _font;
    double _size = 12;
    bool _bold = false;
    TextFieldAutoSize _autoSize = TextFieldAutoSize::NONE;
    bool _selectable = true;
    double _width = 100;
    double _height = 100;

    TextLayout _layout;
    std::vector<std::uint8_t> _pixels;
    int _pixelWidth = 0;
    int _pixelHeight = 0;
    std::uint64_t _rasterVersion = 0;
    bool _layoutDirty = true;
    bool _rasterDirty = true;
    FontFace* _face = nullptr;
    std::uint64_t _faceGeneration = 0;

    void invalidateLayout();
    void updateLayout();
    void updateRaster();
    FontFace* resolveFace();
};

}  // namespace platform
