// [SECTION] construction, clone, dispose
// [SECTION] single pixels
// [SECTION] fillRect, colorTransform
// [SECTION] copyPixels, copyChannel
// [SECTION] draw of a bitmap (affine resample)
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/display/PixelBlend.h"

namespace platform {

namespace {

// Keeps far-off or non-finite coordinates from overflowing int arithmetic
// while leaving them far outside any bitmap.
constexpr double kCoordLimit = 1 << 30;

int roundEdge(double v) {
    if (std::isnan(v)) return 0;
    v = std::clamp(v, -kCoordLimit, kCoordLimit);
    return static_cast<int>(std::floor(v + 0.5));
}

// First pixel whose centre is at or right of v.
int centreEdge(double v) {
    if (std::isnan(v)) return 0;
    v = std::clamp(v, -kCoordLimit, kCoordLimit);
    return static_cast<int>(std::ceil(v - 0.5));
}

// A rectangle copy between two bitmaps after clipping to both.
struct CopySpan {
    int sx = 0, sy = 0, dx = 0, dy = 0, w = 0, h = 0;
    int offsetX = 0, offsetY = 0;  // source pixel minus the unclipped source corner
};

CopySpan clipCopy(const Rectangle& sr, const Point& dp, int srcW, int srcH, int dstW, int dstH) {
    CopySpan s;
    int sx0 = roundEdge(sr.x), sy0 = roundEdge(sr.y);
    int sx1 = roundEdge(sr.x + sr.width), sy1 = roundEdge(sr.y + sr.height);
    int dx = roundEdge(dp.x), dy = roundEdge(dp.y);
    const int ox = sx0, oy = sy0;
    if (sx0 < 0) {
        dx -= sx0;
        sx0 = 0;
    }
    if (sy0 < 0) {
        dy -= sy0;
        sy0 = 0;
    }
    sx1 = std::min(sx1, srcW);
    sy1 = std::min(sy1, srcH);
    if (dx < 0) {
        sx0 -= dx;
        dx = 0;
    }
    if (dy < 0) {
        sy0 -= dy;
        dy = 0;
    }
    s.w = std::min(sx1 - sx0, dstW - dx);
    s.h = std::min(sy1 - sy0, dstH - dy);
    if (s.w <= 0 || s.h <= 0) {
        s.w = s.h = 0;
        return s;
    }
    s.sx = sx0;
    s.sy = sy0;
    s.dx = dx;
    s.dy = dy;
    s.offsetX = sx0 - ox;
    s.offsetY = sy0 - oy;
    return s;
}

int channelShift(std::uint32_t channel) {
    switch (channel) {
        case CHANNEL_RED: return 16;
        case CHANNEL_GREEN: return 8;
        case CHANNEL_BLUE: return 0;
        case CHANNEL_ALPHA: return 24;
        default: return -1;
    }
}

}  // namespace

// [SECTION] construction, clone, dispose

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fillColor)
    : _width(width), _height(height), _transparent(transparent) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
        throw std::invalid_argument("BitmapData size " + std::to_string(width) + "x" + std::to_string(height) +
                                    " is out of range (0.." + std::to_string(kMaxSide) + " per side)");
    _pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), storeValue(fillColor));
}

BitmapData::BitmapData(const BitmapData& other)
    : RefCounted(other),
      _width(other._width),
      _height(other._height),
      _transparent(other._transparent),
      _disposed(other._disposed),
      _version(other._version) {
    other.takePixelsBack();
    _pixels = other._pixels;
}

BitmapData& BitmapData::operator=(const BitmapData& other) {
    if (this == &other) return *this;
    other.takePixelsBack();
    _width = other._width;
    _height = other._height;
    _transparent = other._transparent;
    _disposed = other._disposed;
    _pixels = other._pixels;
    _keeper = nullptr;
    _gotBack = false;
    ++_version;
    return *this;
}

Ref<BitmapData> BitmapData::clone() const {
    takePixelsBack();
    Ref<BitmapData> copy = make<BitmapData>(0, 0, _transparent, 0);
    copy->_width = _width;
    copy->_height = _height;
    copy->_pixels = _pixels;
    copy->_disposed = _disposed;
    return copy;
}

void BitmapData::dispose() {
    // The keeper's copy goes with its texture; nothing needs it back.
    _keeper = nullptr;
    std::vector<std::uint32_t>().swap(_pixels);
    _width = 0;
    _height = 0;
    _disposed = true;
    ++_version;
}

bool BitmapData::releasePixelsTo(PixelKeeper& keeper) {
    if (_keeper || _gotBack || _disposed || _pixels.empty()) return false;
    std::vector<std::uint32_t>().swap(_pixels);
    _keeper = &keeper;
    return true;
}

void BitmapData::fetchFromKeeper() const {
    PixelKeeper* keeper = _keeper;
    _keeper = nullptr;
    _gotBack = true;
    _pixels.resize(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height));
    keeper->restorePixels(*this, _pixels.data());
}

BitmapData::PixelBox BitmapData::clipToBounds(const Rectangle& r) const {
    PixelBox b;
    b.x0 = std::max(0, roundEdge(r.x));
    b.y0 = std::max(0, roundEdge(r.y));
    b.x1 = std::min(_width, roundEdge(r.x + r.width));
    b.y1 = std::min(_height, roundEdge(r.y + r.height));
    return b;
}

// [SECTION] single pixels

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    return row(y)[x];
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    row(y)[x] = storeValue(argb);
    ++_version;
}

void BitmapData::setPixel(int x, int y, std::uint32_t rgb) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    std::uint32_t& p = row(y)[x];
    p = (p & 0xFF000000u) | (rgb & 0x00FFFFFFu);
    ++_version;
}

// [SECTION] fillRect, colorTransform

void BitmapData::fillRect(const Rectangle& rect, std::uint32_t argb) {
    PixelBox b = clipToBounds(rect);
    if (b.empty()) return;
    const std::uint32_t v = storeValue(argb);
    if (_keeper && b.x0 == 0 && b.y0 == 0 && b.x1 == _width && b.y1 == _height) {
        // Every pixel is replaced: the keeper's copy is not needed back.
        _keeper = nullptr;
        _gotBack = true;
        _pixels.assign(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), v);
        ++_version;
        return;
    }
    for (int y = b.y0; y < b.y1; ++y) std::fill(row(y) + b.x0, row(y) + b.x1, v);
    ++_version;
}

void BitmapData::colorTransform(const Rectangle& rect, const ColorTransform& transform) {
    PixelBox b = clipToBounds(rect);
    if (b.empty()) return;
    for (int y = b.y0; y < b.y1; ++y) {
        std::uint32_t* p = row(y);
        for (int x = b.x0; x < b.x1; ++x) p[x] = storeValue(pixel::applyColorTransform(p[x], transform));
    }
    ++_version;
}

// [SECTION] copyPixels, copyChannel

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                            const BitmapData* alphaBitmap, const Point* alphaPoint, bool mergeAlpha) {
    const CopySpan s = clipCopy(sourceRect, destPoint, source._width, source._height, _width, _height);
    if (s.w == 0) return;

    // Within one bitmap the rectangles may overlap: read from a snapshot of
    // the source rectangle so every pixel is copied from its old value.
    std::vector<std::uint32_t> snapshot;
    const std::uint32_t* srcBase = source.row(s.sy) + s.sx;
    std::size_t srcStride = static_cast<std::size_t>(source._width);
    if (&source == this) {
        snapshot.resize(static_cast<std::size_t>(s.w) * s.h);
        for (int j = 0; j < s.h; ++j)
            std::memcpy(snapshot.data() + static_cast<std::size_t>(j) * s.w, source.row(s.sy + j) + s.sx,
                        sizeof(std::uint32_t) * s.w);
        srcBase = snapshot.data();
        srcStride = static_cast<std::size_t>(s.w);
    }

    if (alphaBitmap) {
        // Alpha values are taken before any write, for the same reason.
        const int ax = (alphaPoint ? roundEdge(alphaPoint->x) : 0) + s.offsetX;
        const int ay = (alphaPoint ? roundEdge(alphaPoint->y) : 0) + s.offsetY;
        std::vector<std::uint8_t> alpha(static_cast<std::size_t>(s.w) * s.h);
        for (int j = 0; j < s.h; ++j)
            for (int i = 0; i < s.w; ++i)
                alpha[static_cast<std::size_t>(j) * s.w + i] =
                    static_cast<std::uint8_t>(alphaBitmap->getPixel32(ax + i, ay + j) >> 24);
        for (int j = 0; j < s.h; ++j) {
            const std::uint32_t* sp = srcBase + j * srcStride;
            std::uint32_t* dp = row(s.dy + j) + s.dx;
            for (int i = 0; i < s.w; ++i) {
                const std::uint32_t a = alpha[static_cast<std::size_t>(j) * s.w + i];
                const std::uint32_t sa = ((sp[i] >> 24) * a + 127) / 255;
                const std::uint32_t src = (sp[i] & 0x00FFFFFFu) | (sa << 24);
                dp[i] = storeValue(mergeAlpha ? pixel::sourceOver(dp[i], src) : src);
            }
        }
    } else if (mergeAlpha) {
        // The inner loop of every sprite drawn in the blit mode: transparent
        // source pixels leave the destination as it is, and runs of opaque
        // ones replace it, so only the partly transparent pixels blend.
        const std::uint32_t opaqueBits = _transparent ? 0 : 0xFF000000u;  // read once, as in draw
        for (int j = 0; j < s.h; ++j) {
            const std::uint32_t* sp = srcBase + j * srcStride;
            std::uint32_t* dp = row(s.dy + j) + s.dx;
            int i = 0;
            while (i < s.w) {
                const std::uint32_t a = sp[i] >> 24;
                if (a == 0) {
                    ++i;
                } else if (a == 255) {
                    const int start = i;
                    while (i < s.w && (sp[i] >> 24) == 255) ++i;
                    std::memcpy(dp + start, sp + start, sizeof(std::uint32_t) * (i - start));
                } else {
                    dp[i] = pixel::sourceOverFast(dp[i], sp[i]) | opaqueBits;
                    ++i;
                }
            }
        }
    } else if (_transparent) {
        for (int j = 0; j < s.h; ++j)
            std::memcpy(row(s.dy + j) + s.dx, srcBase + j * srcStride, sizeof(std::uint32_t) * s.w);
    } else {
        for (int j = 0; j < s.h; ++j) {
            const std::uint32_t* sp = srcBase + j * srcStride;
            std::uint32_t* dp = row(s.dy + j) + s.dx;
            for (int i = 0; i < s.w; ++i) dp[i] = sp[i] | 0xFF000000u;
        }
    }
    ++_version;
}

void BitmapData::copyChannel(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                             std::uint32_t sourceChannel, std::uint32_t destChannel) {
    const int from = channelShift(sourceChannel);
    const int to = channelShift(destChannel);
    if (from < 0 || to < 0) return;
    if (to == 24 && !_transparent) return;  // an opaque bitmap has no alpha to write
    const CopySpan s = clipCopy(sourceRect, destPoint, source._width, source._height, _width, _height);
    if (s.w == 0) return;

    std::vector<std::uint8_t> values(static_cast<std::size_t>(s.w) * s.h);
    for (int j = 0; j < s.h; ++j) {
        const std::uint32_t* sp = source.row(s.sy + j) + s.sx;
        for (int i = 0; i < s.w; ++i)
            values[static_cast<std::size_t>(j) * s.w + i] = static_cast<std::uint8_t>((sp[i] >> from) & 0xFF);
    }
    const std::uint32_t keep = ~(0xFFu << to);
    for (int j = 0; j < s.h; ++j) {
        std::uint32_t* dp = row(s.dy + j) + s.dx;
        for (int i = 0; i < s.w; ++i)
            dp[i] = (dp[i] & keep) | (static_cast<std::uint32_t>(values[static_cast<std::size_t>(j) * s.w + i]) << to);
    }
    ++_version;
}

// [SECTION] draw of a bitmap (affine resample)

namespace {

// Sample positions of the bilinear path in 32.32 fixed point: a row's
// positions step by a constant, so no pixel needs a floor of its own.
constexpr double kFixedOne = 4294967296.0;  // 2^32
// Positions beyond this many texels (or steps beyond kMaxSide texels a
// pixel) fall back to doubles, so no fixed-point sum can overflow.
constexpr double kFixedLimit = 1 << 30;

std::int64_t toFixed(double v) { return static_cast<std::int64_t>(std::floor(v * kFixedOne + 0.5)); }

// Bilinear samples at fixed-point positions in texel-centre space (texel
// k's centre is k), edges clamped. The weights are whole 256ths, as a GPU's
// texture filter takes them, so a sample is integer work; premultiplied
// values are interpolated so that transparent texels do not bleed their
// (invisible) colour into the result. A sample within 1/512 of a texel
// centre reads that texel alone.
//
// This is the horizontal half: rows a and b are the two source rows around
// the position, fy (in 256ths) the weight of row b.
std::uint32_t sampleBetweenRows(const std::uint32_t* rowA, const std::uint32_t* rowB, int w, std::int64_t u,
                                int fy) {
    u += std::int64_t{1} << 23;  // to the nearest 256th
    const int x0 = static_cast<int>(u >> 32);
    const int fx = static_cast<int>((u >> 24) & 0xFF);
    const int xa = std::clamp(x0, 0, w - 1), xb = std::clamp(x0 + 1, 0, w - 1);
    const std::uint32_t p00 = rowA[xa];
    if (fx == 0 && fy == 0) return p00;
    const std::uint32_t p10 = rowA[xb], p01 = rowB[xa], p11 = rowB[xb];
    if (p00 == p10 && p00 == p01 && p00 == p11) return p00;
    // Weights in 65536ths.
    const std::uint32_t gx = 256 - fx, gy = 256 - fy;
    const std::uint32_t w00 = gx * gy, w10 = fx * gy, w01 = gx * fy, w11 = fx * fy;
    const std::uint32_t a00 = p00 >> 24, a10 = p10 >> 24, a01 = p01 >> 24, a11 = p11 >> 24;
    if ((a00 & a10 & a01 & a11) == 255) {
        auto channel = [&](int shift) {
            return (w00 * ((p00 >> shift) & 0xFF) + w10 * ((p10 >> shift) & 0xFF) + w01 * ((p01 >> shift) & 0xFF) +
                    w11 * ((p11 >> shift) & 0xFF) + 32768) >>
                   16;
        };
        return pixel::pack(255, channel(16), channel(8), channel(0));
    }
    const std::uint32_t b00 = w00 * a00, b10 = w10 * a10, b01 = w01 * a01, b11 = w11 * a11;
    const std::uint64_t a = static_cast<std::uint64_t>(b00) + b10 + b01 + b11;
    if (a == 0) return 0;
    auto channel = [&](int shift) {
        const std::uint64_t c = static_cast<std::uint64_t>(b00) * ((p00 >> shift) & 0xFF) +
                                static_cast<std::uint64_t>(b10) * ((p10 >> shift) & 0xFF) +
                                static_cast<std::uint64_t>(b01) * ((p01 >> shift) & 0xFF) +
                                static_cast<std::uint64_t>(b11) * ((p11 >> shift) & 0xFF);
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(255, (c + a / 2) / a));
    };
    const auto ai = static_cast<std::uint32_t>(std::min<std::uint64_t>(255, (a + 32768) >> 16));
    return pixel::pack(ai, channel(16), channel(8), channel(0));
}

// The two source rows around a fixed-point vertical position, and the
// weight of the second.
struct RowPair {
    const std::uint32_t* a;
    const std::uint32_t* b;
    int fy;
};
RowPair rowsAt(const std::uint32_t* px, int w, int h, std::int64_t v) {
    v += std::int64_t{1} << 23;
    const int y0 = static_cast<int>(v >> 32);
    const int ya = std::clamp(y0, 0, h - 1), yb = std::clamp(y0 + 1, 0, h - 1);
    return {px + static_cast<std::size_t>(ya) * w, px + static_cast<std::size_t>(yb) * w,
            static_cast<int>((v >> 24) & 0xFF)};
}

std::uint32_t sampleBilinear(const std::uint32_t* px, int w, int h, std::int64_t u, std::int64_t v) {
    const RowPair rows = rowsAt(px, w, h, v);
    return sampleBetweenRows(rows.a, rows.b, w, u, rows.fy);
}

// Narrows [lo, hi) to the pixels px whose value s = k * (px + 0.5) + base
// may lie in [0, size), with a pixel to spare on each side: the caller still
// tests each pixel, this only skips the ones that cannot pass. False when
// none can. A slope or base that is not finite narrows nothing.
bool narrowSpan(double k, double base, double size, int& lo, int& hi) {
    if (k == 0) {
        if (!(base >= 0 && base < size)) return std::isfinite(base) ? false : lo < hi;
        return lo < hi;
    }
    const double t0 = (0 - base) / k, t1 = (size - base) / k;
    if (!std::isfinite(t0) || !std::isfinite(t1)) return lo < hi;
    const double from = std::clamp(std::min(t0, t1) - 0.5, -kCoordLimit, kCoordLimit);
    const double to = std::clamp(std::max(t0, t1) - 0.5, -kCoordLimit, kCoordLimit);
    lo = std::max(lo, static_cast<int>(std::floor(from)) - 1);
    hi = std::min(hi, static_cast<int>(std::ceil(to)) + 2);
    return lo < hi;
}

}  // namespace

void BitmapData::draw(const BitmapData& source, const Matrix* matrix, const ColorTransform* colorTransform,
                      BlendMode blendMode, const Rectangle* clipRect, bool smoothing) {
    if (_width == 0 || _height == 0 || source._width == 0 || source._height == 0) return;
    takePixelsBack();
    source.takePixelsBack();
    const Matrix m = matrix ? *matrix : Matrix();
    const double det = m.a * m.d - m.b * m.c;
    if (!std::isfinite(det) || det == 0 || !std::isfinite(m.tx) || !std::isfinite(m.ty)) return;
    Matrix inv = m;
    inv.invert();

    // Destination pixels whose centres can map into the source.
    const double sw = source._width, sh = source._height;
    const GeomPoint corners[4] = {m.transformPoint(0, 0), m.transformPoint(sw, 0), m.transformPoint(0, sh),
                                  m.transformPoint(sw, sh)};
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const GeomPoint& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    int x0 = std::max(0, centreEdge(minX)), x1 = std::min(_width, centreEdge(maxX) + 1);
    int y0 = std::max(0, centreEdge(minY)), y1 = std::min(_height, centreEdge(maxY) + 1);
    if (clipRect) {
        x0 = std::max(x0, centreEdge(clipRect->x));
        y0 = std::max(y0, centreEdge(clipRect->y));
        x1 = std::min(x1, centreEdge(clipRect->x + clipRect->width));
        y1 = std::min(y1, centreEdge(clipRect->y + clipRect->height));
    }
    if (x1 <= x0 || y1 <= y0) return;

    // Drawing a bitmap into itself reads the pixels as they were before.
    std::vector<std::uint32_t> snapshot;
    const std::uint32_t* src = source._pixels.data();
    if (&source == this) {
        snapshot = _pixels;
        src = snapshot.data();
    }
    const int w = source._width, h = source._height;
    const bool transform = colorTransform && !colorTransform->isIdentity();
    bool changed = false;

    const bool normal = blendMode == BlendMode::NORMAL || blendMode == BlendMode::LAYER;
    // storeValue, read once: the pixel writes below could alias the flag.
    const std::uint32_t opaqueBits = _transparent ? 0 : 0xFF000000u;
    // Centres that land within rounding noise below a pixel edge count as on
    // it, so quarter turns and mirrors through the inverted matrix are exact.
    constexpr double kEdgeNoise = 1e-7;
    for (int py = y0; py < y1; ++py) {
        std::uint32_t* dp = row(py);
        const double cy = py + 0.5;
        // A turned or scaled-down source covers only part of each row of the
        // box around it.
        int from = x0, to = x1;
        if (!narrowSpan(inv.a, inv.c * cy + inv.tx + kEdgeNoise, sw, from, to) ||
            !narrowSpan(inv.b, inv.d * cy + inv.ty + kEdgeNoise, sh, from, to))
            continue;
        auto sourceX = [&](double cx) { return inv.a * cx + inv.c * cy + inv.tx + kEdgeNoise; };
        auto sourceY = [&](double cx) { return inv.b * cx + inv.d * cy + inv.ty + kEdgeNoise; };
        auto inside = [&](int px) {
            const double sx = sourceX(px + 0.5), sy = sourceY(px + 0.5);
            return sx >= 0 && sx < sw && sy >= 0 && sy < sh;
        };
        // Each source coordinate is a monotonic function of px (every step of
        // its sum rounds monotonically), so the pixels whose centres map
        // inside form one run: find its ends, then paint it without tests.
        while (from < to && !inside(from)) ++from;
        while (to > from && !inside(to - 1)) --to;
        if (from == to) continue;
        changed = true;
        // The bilinear positions of the run's first pixel and their step.
        const double cx0 = from + 0.5;
        const double u0 = inv.a * cx0 + inv.c * cy + inv.tx - 0.5, v0 = inv.b * cx0 + inv.d * cy + inv.ty - 0.5;
        const bool stepped = smoothing && std::abs(u0) < kFixedLimit && std::abs(v0) < kFixedLimit &&
                             std::abs(inv.a) < kMaxSide && std::abs(inv.b) < kMaxSide;
        const std::int64_t u = stepped ? toFixed(u0) : 0, v = stepped ? toFixed(v0) : 0;
        const std::int64_t du = stepped ? toFixed(inv.a) : 0, dv = stepped ? toFixed(inv.b) : 0;
        const RowPair level = rowsAt(src, w, h, v);
        for (int px = from; px < to; ++px) {
            std::uint32_t s;
            if (stepped && dv == 0) {
                // Not turned: the whole run reads the same two rows.
                s = sampleBetweenRows(level.a, level.b, w, u + du * (px - from), level.fy);
            } else if (stepped) {
                s = sampleBilinear(src, w, h, u + du * (px - from), v + dv * (px - from));
            } else {
                const double sx = sourceX(px + 0.5), sy = sourceY(px + 0.5);
                if (smoothing) {
                    s = sampleBilinear(src, w, h, toFixed(sx - kEdgeNoise - 0.5), toFixed(sy - kEdgeNoise - 0.5));
                } else {
                    const int ix = std::min(w - 1, static_cast<int>(sx));
                    const int iy = std::min(h - 1, static_cast<int>(sy));
                    s = src[static_cast<std::size_t>(iy) * w + ix];
                }
            }
            if (transform) s = pixel::applyColorTransform(s, *colorTransform);
            if (normal) {
                // Clear samples (most of a sprite's box) leave the pixel as it is.
                if ((s >> 24) == 0) continue;
                dp[px] = pixel::sourceOverFast(dp[px], s) | opaqueBits;
            } else {
                dp[px] = pixel::blend(dp[px], s, blendMode) | opaqueBits;
            }
        }
    }
    if (changed) ++_version;
}

}  // namespace platform
