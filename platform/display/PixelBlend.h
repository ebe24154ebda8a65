#pragma once
// Per-pixel arithmetic shared by the CPU bitmap operations and the vector
// rasteriser. Pixels are straight (non-premultiplied) 0xAARRGGBB.
//
// Source-over is done in integers so that the two ends are exact: an opaque
// source replaces the pixel, a fully transparent one leaves it alone, and a
// partly transparent one over a transparent pixel keeps its own colour.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"

namespace platform::pixel {

inline constexpr std::uint32_t alphaOf(std::uint32_t p) { return p >> 24; }
inline constexpr std::uint32_t redOf(std::uint32_t p) { return (p >> 16) & 0xFF; }
inline constexpr std::uint32_t greenOf(std::uint32_t p) { return (p >> 8) & 0xFF; }
inline constexpr std::uint32_t blueOf(std::uint32_t p) { return p & 0xFF; }
inline constexpr std::uint32_t pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Source-over onto an opaque pixel (a camera buffer after its background):
// the result is opaque, each channel (cs·sa + cd·(255 - sa)) / 255 rounded
// to nearest, the same values sourceOver gives there. Small enough to
// inline into the per-pixel loops.
inline std::uint32_t overOpaque(std::uint32_t dst, std::uint32_t src) {
    const std::uint32_t sa = alphaOf(src);
    const std::uint32_t ka = 255 - sa;
    return pack(255, (redOf(src) * sa + redOf(dst) * ka + 127) / 255,
                (greenOf(src) * sa + greenOf(dst) * ka + 127) / 255, (blueOf(src) * sa + blueOf(dst) * ka + 127) / 255);
}

// Straight-alpha source-over: outA = sa + da(1 - sa), outC = (cs·sa + cd·da(1 - sa)) / outA,
// rounded to nearest. Weights are kept in 255² units so no precision is lost
// before the one division per channel; over an opaque pixel those weights
// sum to 255², which overOpaque divides out at once.
inline std::uint32_t sourceOver(std::uint32_t dst, std::uint32_t src) {
    const std::uint32_t sa = alphaOf(src);
    if (sa == 255) return src;
    if (sa == 0) return dst;
    const std::uint32_t da = alphaOf(dst);
    if (da == 255) return overOpaque(dst, src);
    const std::uint32_t ws = sa * 255;
    const std::uint32_t wd = da * (255 - sa);
    const std::uint32_t w = ws + wd;
    const std::uint32_t half = w / 2;
    const std::uint32_t a = (w + 127) / 255;
    const std::uint32_t r = (redOf(src) * ws + redOf(dst) * wd + half) / w;
    const std::uint32_t g = (greenOf(src) * ws + greenOf(dst) * wd + half) / w;
    const std::uint32_t b = (blueOf(src) * ws + blueOf(dst) * wd + half) / w;
    return pack(a, r, g, b);
}

// sourceOver with its common cases inline: a clear or opaque source, or an
// opaque destination.
inline std::uint32_t sourceOverFast(std::uint32_t dst, std::uint32_t src) {
    const std::uint32_t sa = alphaOf(src);
    if (sa == 255) return src;
    if (sa == 0) return dst;
    if (alphaOf(dst) == 255) return overOpaque(dst, src);
    return sourceOver(dst, src);
}

// value × multiplier + offset per channel, clamped to 0..255 and truncated.
inline std::uint32_t transformChannel(std::uint32_t v, double mul, double off) {
    double r = static_cast<double>(v) * mul + off;
    if (!(r > 0)) return 0;  // also NaN
    if (r >= 255) return 255;
    return static_cast<std::uint32_t>(r);
}

inline std::uint32_t applyColorTransform(std::uint32_t p, const ColorTransform& ct) {
    return pack(transformChannel(alphaOf(p), ct.alphaMultiplier, ct.alphaOffset),
                transformChannel(redOf(p), ct.redMultiplier, ct.redOffset),
                transformChannel(greenOf(p), ct.greenMultiplier, ct.greenOffset),
                transformChannel(blueOf(p), ct.blueMultiplier, ct.blueOffset));
}

namespace detail {

inline double separable(BlendMode mode, double cb, double cs) {
    switch (mode) {
        case BlendMode::ADD: return std::min(1.0, cb + cs);
        case BlendMode::SUBTRACT: return std::max(0.0, cb - cs);
        case BlendMode::MULTIPLY: return cb * cs;
        case BlendMode::SCREEN: return cb + cs - cb * cs;
        case BlendMode::DARKEN: return std::min(cb, cs);
        case BlendMode::LIGHTEN: return std::max(cb, cs);
        case BlendMode::DIFFERENCE: return std::abs(cb - cs);
        case BlendMode::INVERT: return 1.0 - cb;
        case BlendMode::HARDLIGHT:
            return cs <= 0.5 ? cb * 2 * cs : separable(BlendMode::SCREEN, cb, 2 * cs - 1);
        case BlendMode::OVERLAY:
            return cb <= 0.5 ? cs * 2 * cb : separable(BlendMode::SCREEN, cs, 2 * cb - 1);
        default: return cs;
    }
}

inline std::uint32_t toByte(double v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<std::uint32_t>(std::floor(v * 255 + 0.5));
}

}  // namespace detail

// Composites one straight source pixel onto one straight destination pixel.
// normal and layer are source-over. The separable modes use the usual
// compositing form: the blend function B(cb, cs) applies where both are
// opaque, each side shows through where the other is transparent:
//   outA = as + ab(1 - as),  outC·outA = (1 - as)·ab·cb + (1 - ab)·as·cs + as·ab·B(cb, cs).
// erase and alpha touch only the destination's alpha.
inline std::uint32_t blend(std::uint32_t dst, std::uint32_t src, BlendMode mode) {
    if (mode == BlendMode::NORMAL || mode == BlendMode::LAYER) return sourceOver(dst, src);
    const double as = alphaOf(src) / 255.0;
    const double ab = alphaOf(dst) / 255.0;
    if (mode == BlendMode::ERASE)
        return (dst & 0x00FFFFFF) | (detail::toByte(ab * (1 - as)) << 24);
    if (mode == BlendMode::ALPHA) return (dst & 0x00FFFFFF) | (detail::toByte(ab * as) << 24);
    if (alphaOf(src) == 0) return dst;
    const double outA = as + ab * (1 - as);
    auto channel = [&](std::uint32_t cbi, std::uint32_t csi) {
        const double cb = cbi / 255.0, cs = csi / 255.0;
        const double c = (1 - as) * ab * cb + (1 - ab) * as * cs + as * ab * detail::separable(mode, cb, cs);
        return detail::toByte(c / outA);
    };
    return pack(detail::toByte(outA), channel(redOf(dst), redOf(src)), channel(greenOf(dst), greenOf(src)),
                channel(blueOf(dst), blueOf(src)));
}

}  // namespace platform::pixel
