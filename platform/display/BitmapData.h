#pragma once
// A CPU bitmap of straight (non-premultiplied) 32-bit ARGB pixels.
//
// Pixels stay exactly as written: colour matching, bitmap comparison and
// alpha tests read back the values that went in, so nothing here ever
// premultiplies; premultiplying is the GL renderer's job. A renderer re-uploads
// a bitmap when `version()` has moved since its last upload: every operation that
// changes a pixel bumps it.
//
// Coordinates of rectangles and points are doubles; each edge is rounded to
// the nearest whole pixel (halves up) before use. Every operation is clipped
// to the bitmaps involved; nothing ever reads or writes outside a buffer.
//
// Ownership: reference-counted (hold it in a Ref<BitmapData>). `dispose()`
// frees the pixels at once while holders keep a valid 0 × 0 bitmap whose
// reads give 0 and whose writes do nothing.
//
// One copy of a sheet: once a renderer holds an exact copy of the pixels (its
// texture), it may take the CPU pixels over (`releasePixelsTo`). Nothing else
// changes: the first CPU use of any pixel afterwards, read or write, through
// any operation here, `data()` or `clone()`, gets them back from the keeper
// first, and from then on the bitmap keeps its own pixels (a bitmap used on
// the CPU once is likely used again).
//
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RefCounted.h"
#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class Graphics;
class Shape;
class Sprite;
class TextField;

// Channel bits of copyChannel (the display list's BitmapDataChannel values).
enum BitmapDataChannel : std::uint32_t {
    CHANNEL_RED = 1,
    CHANNEL_GREEN = 2,
    CHANNEL_BLUE = 4,
    CHANNEL_ALPHA = 8,
};

class BitmapData : public RefCounted {
public:
    // Largest side accepted for a bitmap, decoded or made (a 16384² bitmap is 1 GiB).
    static constexpr int kMaxSide = 16384;

    // Throws std::invalid_argument for a negative side or one above kMaxSide.
    // An opaque bitmap (transparent false) keeps alpha 255 in every pixel.
    BitmapData(int width, int height, bool transparent = true, std::uint32_t fillColor = 0xFFFFFFFF);

    // Decodes a PNG to straight ARGB. Throws std::runtime_error naming
    // `sourceName` (or the path) for unreadable data, a zero size or a side
    // above kMaxSide.
    static Ref<BitmapData> fromPngMemory(const void* bytes, std::size_t size, std::string_view sourceName);
    static Ref<BitmapData> fromPngMemory(const std::vector<std::uint8_t>& bytes, std::string_view sourceName) {
        return fromPngMemory(bytes.data(), bytes.size(), sourceName);
    }
    static Ref<BitmapData> fromPngFile(const std::string& path);
    // The decoder keeps its working buffers per thread from one decode to the
    // next (a burst of loads then maps them once); this gives the calling
    // thread's back. The next decode maps them afresh.
    static void releaseDecodeScratch();

    int width() const { return _width; }
    int height() const { return _height; }
    bool transparent() const { return _transparent; }
    Rectangle rect() const { return Rectangle(0, 0, _width, _height); }
    bool disposed() const { return _disposed; }

    // Bumped by every CPU write and by dispose (not by handing the pixels to
    // a keeper or getting them back: they stay the same).
    std::uint64_t version() const { return _version; }

    // Row-major pixels, width() per row; empty after dispose.
    const std::uint32_t* data() const {
        takePixelsBack();
        return _pixels.data();
    }
    // For bulk writers (glyph rasterising, decoders): bumps the version, so
    // take it right before writing.
    std::uint32_t* mutableData() {
        takePixelsBack();
        ++_version;
        return _pixels.data();
    }

    Ref<BitmapData> clone() const;
    void dispose();

    // Holds an exact copy of a bitmap's pixels away from the CPU (a
    // renderer's texture of it) on the bitmap's behalf.
    class PixelKeeper {
    public:
        // Writes the pixels as they were handed over to `out`: width() ×
        // height() straight 0xAARRGGBB words, row-major.
        virtual void restorePixels(const BitmapData& bitmap, std::uint32_t* out) = 0;

    protected:
        ~PixelKeeper() = default;
    };

    // Frees the CPU pixels, `keeper` holding the same pixels from now on; it
    // must give them back (takePixelsBack) before it loses them. False, and
    // nothing changes, for an empty or disposed bitmap, one already away and
    // one that was got back before.
    bool releasePixelsTo(PixelKeeper& keeper);
    // The pixels back on the CPU now, if a keeper has them.
    void takePixelsBack() const {
        if (_keeper) [[unlikely]]
            fetchFromKeeper();
    }
    // Whether a keeper holds the pixels instead of the CPU.
    bool pixelsAway() const { return _keeper != nullptr; }

    // 0xAARRGGBB; 0 outside the bitmap.
    std::uint32_t getPixel32(int x, int y) const;
    // 0xRRGGBB; 0 outside the bitmap.
    std::uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0x00FFFFFF; }
    // Ignored outside the bitmap.
    void setPixel32(int x, int y, std::uint32_t argb);
    // Sets the colour and keeps the pixel's alpha.
    void setPixel(int x, int y, std::uint32_t rgb);

    // Replaces every pixel of the rectangle (clipped to the bitmap).
    void fillRect(const Rectangle& rect, std::uint32_t argb);

    // Copies a rectangle of `source` to `destPoint`. mergeAlpha false replaces
    // all four channels; true composites source-over in straight alpha. With
    // an alpha bitmap, each source alpha is first multiplied by the alpha of
    // the alpha bitmap pixel that lines up with it (alphaPoint matching the
    // source rectangle's top-left; 0 beyond that bitmap). The source may be
    // this bitmap, with overlapping rectangles.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                    const BitmapData* alphaBitmap = nullptr, const Point* alphaPoint = nullptr,
                    bool mergeAlpha = false);

    // value × multiplier + offset per channel, clamped to 0..255 (truncated).
    void colorTransform(const Rectangle& rect, const ColorTransform& transform);

    // Copies one channel of `source` into one channel of this bitmap. Only
    // single channel bits are accepted; anything else changes nothing.
    void copyChannel(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                     std::uint32_t sourceChannel, std::uint32_t destChannel);

    // Draws `source` through `matrix` (source pixel space → this bitmap's pixel
    // space). A destination pixel is painted when its centre maps inside the
    // source; smoothing picks bilinear sampling (edges clamped), else nearest.
    // The colour transform applies to each sampled pixel, the blend mode to
    // its compositing, and only pixels whose centre lies in `clipRect` change.
    // Null arguments mean identity / none. A singular matrix draws nothing.
    void draw(const BitmapData& source, const Matrix* matrix = nullptr, const ColorTransform* colorTransform = nullptr,
              BlendMode blendMode = BlendMode::NORMAL, const Rectangle* clipRect = nullptr, bool smoothing = false);

    // Rasterises vector drawing (Shape or Sprite graphics) into this bitmap
    // with the same matrix, colour transform, blend and clip rules; vector
    // edges are always anti-aliased.
    void draw(const Graphics& source, const Matrix* matrix = nullptr, const ColorTransform* colorTransform = nullptr,
              BlendMode blendMode = BlendMode::NORMAL, const Rectangle* clipRect = nullptr, bool smoothing = false);
    void draw(const Shape& source, const Matrix* matrix = nullptr, const ColorTransform* colorTransform = nullptr,
              BlendMode blendMode = BlendMode::NORMAL, const Rectangle* clipRect = nullptr, bool smoothing = false);
    // The sprite's own graphics; its children are not drawn.
    void draw(const Sprite& source, const Matrix* matrix = nullptr, const ColorTransform* colorTransform = nullptr,
              BlendMode blendMode = BlendMode::NORMAL, const Rectangle* clipRect = nullptr, bool smoothing = false);

    // Draws a text field's glyphs. A pure translation (rounded to whole
    // pixels) composites the cached glyphs straight into this bitmap, source
    // over; any other matrix or blend draws the field's raster as a bitmap.
    // Either way the text is clipped to the field's box.
    void draw(TextField& source, const Matrix* matrix = nullptr, const ColorTransform* colorTransform = nullptr,
              BlendMode blendMode = BlendMode::NORMAL, const Rectangle* clipRect = nullptr, bool smoothing = false);

    // Pixel bounds [x0, x1) × [y0, y1) of a rectangle after rounding, clipped to this bitmap.
    struct PixelBox {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    PixelBox clipToBounds(const Rectangle& r) const;

    // A copy owns its pixels (taken back from any keeper first).
    BitmapData(const BitmapData& other);
    BitmapData& operator=(const BitmapData& other);

private:
    void fetchFromKeeper() const;
    std::uint32_t storeValue(std::uint32_t argb) const { return _transparent ? argb : (argb | 0xFF000000u); }
    std::uint32_t* row(int y) {
        takePixelsBack();
        return _pixels.data() + static_cast<std::size_t>(y) * _width;
    }
    const std::uint32_t* row(int y) const {
        takePixelsBack();
        return _pixels.data() + static_cast<std::size_t>(y) * _width;
    }

    int _width = 0;
    int _height = 0;
    bool _transparent = true;
    bool _disposed = false;
    std::uint64_t _version = 0;
    // Empty while a keeper has the pixels; taking them back is not a change
    // of the bitmap, so const reads may do it.
    mutable std::vector<std::uint32_t> _pixels;
    mutable PixelKeeper* _keeper = nullptr;
    mutable bool _gotBack = false;
};

}  // namespace platform
