#include "platform/display/TextField.h"

#include <algorithm>
#include <cmath>

#include "platform/Fonts.h"
#include "platform/gl/Renderer.h"

namespace platform {

namespace {

// Decodes one UTF-8 sequence at s[i], advancing i; malformed bytes give
// U+FFFD and skip one byte.
std::uint32_t nextCodepoint(const std::string& s, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 0;
    if (extra == 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    std::uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

std::uint64_t gRasterVersion = 0;

}  // namespace

TextField::TextField() = default;

TextField::~TextField() {
    if (gl::Renderer* r = gl::Renderer::current()) r->forget(this);
}

void TextField::invalidateLayout() {
    _layoutDirty = true;
    _rasterDirty = true;
}

void TextField::setText(const std::string& text) {
    if (text == _text) return;
    _text = text;
    invalidateLayout();
}

void TextField::setTextColor(std::uint32_t rgb) {
    rgb &= 0xFFFFFF;
    if (rgb == _textColor) return;
    _textColor = rgb;
    _rasterDirty = true;
}

void TextField::setFont(const std::string& font) {
    if (font == _font) return;
    _font = font;
    _faceGeneration = 0;
    invalidateLayout();
}

void TextField::setSize(double size) {
    if (size == _size) return;
    _size = size;
    invalidateLayout();
}

void TextField::setBold(bool bold) {
    if (bold == _bold) return;
    _bold = bold;
    invalidateLayout();
}

void TextField::setAutoSize(TextFieldAutoSize mode) {
    if (mode == _autoSize) return;
    _autoSize = mode;
    invalidateLayout();
}

double TextField::width() {
    updateLayout();
    return _width;
}

void TextField::setWidth(double w) {
    _width = std::max(0.0, w);
    invalidateLayout();
}

double TextField::height() {
    updateLayout();
    return _height;
}

void TextField::setHeight(double h) {
    _height = std::max(0.0, h);
    invalidateLayout();
}

double TextField::textWidth() {
    updateLayout();
    return _layout.textWidth;
}

double TextField::textHeight() {
    updateLayout();
    return _layout.textHeight;
}

const TextLayout& TextField::layout() {
    updateLayout();
    return _layout;
}

const std::vector<std::uint8_t>& TextField::pixels() {
    updateRaster();
    return _pixels;
}

int TextField::pixelWidth() {
    updateRaster();
    return _pixelWidth;
}

int TextField::pixelHeight() {
    updateRaster();
    return _pixelHeight;
}

std::uint64_t TextField::rasterVersion() {
    updateRaster();
    return _rasterVersion;
}

FontFace* TextField::resolveFace() {
    FontRegistry& fonts = FontRegistry::instance();
    if (_faceGeneration == fonts.generation()) return _face;
    _faceGeneration = fonts.generation();
    _face = fonts.face(_font);
    // An unknown font falls back to a registered one, as a device font
    // would stand in, rather than showing nothing.
    if (!_face) {
        for (const std::string& family : fonts.families())
            if ((_face = fonts.face(family))) break;
    }
    return _face;
}

void TextField::layoutText(FontFace* face, const std::string& text, int pixelSize, TextLayout& out) {
    out.glyphs.clear();
    out.textWidth = 0;
    out.textHeight = 0;
    out.lines = 1;
    if (!face) return;
    FontMetrics m = face->metrics(pixelSize);
    double lineHeight = std::ceil(m.lineHeight);
    double ascent = std::round(m.ascent);
    double pen = 0;
    double lineY = 0;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = nextCodepoint(text, i);
        if (cp == '\r') continue;
        if (cp == '\n') {
            out.textWidth = std::max(out.textWidth, pen);
            pen = 0;
            lineY += lineHeight;
            ++out.lines;
            previous = 0;
            continue;
        }
        if (previous) pen += face->kerning(previous, cp, pixelSize);
        out.glyphs.push_back(PositionedGlyph{cp, pen, lineY + ascent});
        pen += face->advance(cp, pixelSize);
        previous = cp;
    }
    out.textWidth = std::max(out.textWidth, pen);
    out.textHeight = text.empty() ? 0 : lineHeight * out.lines;
}

void TextField::rasterize(FontFace* face, const TextLayout& layout, int pixelSize, std::uint32_t rgb, double originX,
                          double originY, int w, int h, bool fakeBold, std::vector<std::uint8_t>& out) {
    std::size_t bytes = static_cast<std::size_t>(std::max(0, w)) * static_cast<std::size_t>(std::max(0, h)) * 4;
    out.assign(bytes, 0);
    if (!face || w <= 0 || h <= 0) return;
    const std::uint8_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    for (std::size_t i = 0; i < bytes; i += 4) {
        out[i] = r;
        out[i + 1] = g;
        out[i + 2] = b;
    }
    for (const PositionedGlyph& pg : layout.glyphs) {
        const GlyphImage& img = face->glyph(pg.codepoint, pixelSize);
        int gx = static_cast<int>(std::lround(originX + pg.x)) + img.left;
        int gy = static_cast<int>(std::lround(originY + pg.baseline)) - img.top;
        for (int pass = 0; pass < (fakeBold ? 2 : 1); ++pass) {
            for (int row = 0; row < img.height; ++row) {
                int py = gy + row;
                if (py < 0 || py >= h) continue;
                for (int col = 0; col < img.width; ++col) {
                    int px = gx + col + pass;
                    if (px < 0 || px >= w) continue;
                    std::uint8_t cov = img.coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(img.width) +
                                                    static_cast<std::size_t>(col)];
                    std::uint8_t& a = out[(static_cast<std::size_t>(py) * static_cast<std::size_t>(w) +
                                           static_cast<std::size_t>(px)) * 4 + 3];
                    a = std::max(a, cov);
                }
            }
        }
    }
}

void TextField::updateLayout() {
    if (!_layoutDirty) return;
    _layoutDirty = false;
    int px = std::max(1, static_cast<int>(std::lround(_size)));
    layoutText(resolveFace(), _text, px, _layout);
    if (_bold && !_layout.glyphs.empty()) _layout.textWidth += 1;
    if (_autoSize != TextFieldAutoSize::NONE) {
        double newWidth = std::ceil(_layout.textWidth) + 2 * GUTTER;
        // The box grows away from the anchored edge.
        if (_autoSize == TextFieldAutoSize::RIGHT) x += _width - newWidth;
        if (_autoSize == TextFieldAutoSize::CENTER) x += (_width - newWidth) / 2;
        _width = newWidth;
        _height = std::ceil(_layout.textHeight) + 2 * GUTTER;
    }
}

void TextField::updateRaster() {
    updateLayout();
    if (!_rasterDirty) return;
    _rasterDirty = false;
    _pixelWidth = static_cast<int>(std::ceil(_width));
    _pixelHeight = static_cast<int>(std::ceil(_height));
    int px = std::max(1, static_cast<int>(std::lround(_size)));
    rasterize(resolveFace(), _layout, px, _textColor, GUTTER, GUTTER, _pixelWidth, _pixelHeight, _bold, _pixels);
    _rasterVersion = ++gRasterVersion;
}

void TextField::renderSelf(gl::Renderer& renderer, const Matrix& world, double worldAlpha) {
    if (_text.empty()) return;
    updateRaster();
    if (_pixelWidth <= 0 || _pixelHeight <= 0) return;
    renderer.drawImage(this, _rasterVersion, _pixels.data(), _pixelWidth, _pixelHeight, world, worldAlpha);
}

}  // namespace platform
