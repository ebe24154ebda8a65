// Pixel checks on a captured frame for the start-up tests.
//   torv_png_check notblack <png>
//   torv_png_check light <png> x y w h     some light pixel inside the box
//   torv_png_check dark <png> x y w h      no light pixel inside the box
//   torv_png_check notlight <png> x y w h  some pixel inside the box is not light
//   torv_png_check black <png> x y w h     every pixel inside the box is black
//   torv_png_check uniform <png> RRGGBB    every pixel is that colour
//   torv_png_check grey <png> x y w h lo hi
//                                          every pixel inside the box has
//                                          every channel within lo..hi
//   torv_png_check color <png> x y w h RRGGBB <tolerance>
//                                          every pixel inside the box is that
//                                          colour, each channel within the tolerance
//   torv_png_check hue <png> x y w h RRGGBB
//                                          some saturated pixel inside the box has
//                                          that colour's hue (for fading colours)
//   torv_png_check xwd <xwd> <png>         the screen an X server keeps as
//                                          an XWD file (Xvfb -fbdir) as PNG
//   torv_png_check over <shot> x y <png> px py w h RRGGBB <tolerance>
//                                          the shot's w x h box at (x, y) shows the
//                                          png's box at (px, py) drawn over the
//                                          colour, pixel for pixel: opaque pixels
//                                          exactly, partly transparent ones within
//                                          the tolerance (blending rounds)
//   torv_png_check similar <a> <b> <block> <tolerance>
//                                          the two frames, each averaged over
//                                          block x block squares, differ by at
//                                          most the tolerance in every channel
//                                          (the largest difference is printed)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

bool isLight(const unsigned char* p) { return p[0] > 160 && p[1] > 160 && p[2] > 160; }
bool isBlack(const unsigned char* p) { return p[0] <= 16 && p[1] <= 16 && p[2] <= 16; }

struct Hsv {
    double h, s, v;  // degrees, 0..1, 0..1
};
Hsv hsv(double r, double g, double b) {
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    double h = 0;
    if (d > 0) {
        if (mx == r) h = 60 * std::fmod((g - b) / d + 6, 6);
        else if (mx == g) h = 60 * ((b - r) / d + 2);
        else h = 60 * ((r - g) / d + 4);
    }
    return {h, mx > 0 ? d / mx : 0, mx};
}
bool sameHue(const unsigned char* p, unsigned long rgb) {
    const Hsv want = hsv((rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    const Hsv got = hsv(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0);
    double dh = std::fabs(got.h - want.h);
    dh = std::min(dh, 360 - dh);
    return dh <= 12 && got.s >= want.s * 0.6 && got.v >= 0.08;
}

// A channel of a pixel under its mask, scaled to 8 bits.
unsigned char channel(std::uint32_t pixel, std::uint32_t mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const std::uint32_t max = mask >> shift;
    return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / max);
}

// Z-pixmap XWD files of 32 bits per pixel (what Xvfb keeps for depth 24).
int xwdToPng(const char* in, const char* out) {
    std::ifstream f(in, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto field = [&](int i) -> std::uint32_t {  // the header's CARD32s are big-endian
        const unsigned char* p = b.data() + 4 * i;
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    };
    if (b.size() < 100) {
        std::fprintf(stderr, "%s is not an XWD file\n", in);
        return 1;
    }
    const std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5);
    const std::uint32_t byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
    const std::uint32_t red = field(14), green = field(15), blue = field(16), colours = field(19);
    const std::size_t start = std::size_t{headerSize} + std::size_t{colours} * 12;
    if (format != 2 || bitsPerPixel != 32 || b.size() < start + std::size_t{bytesPerLine} * height) {
        std::fprintf(stderr, "%s: only 32-bit Z-pixmap XWD files are read\n", in);
        return 1;
    }
    std::vector<unsigned char> rgba(std::size_t{width} * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = b.data() + start + std::size_t{y} * bytesPerLine + 4 * x;
            const std::uint32_t v =
                byteOrder ? (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3]
                          : (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
            unsigned char* o = rgba.data() + (std::size_t{y} * width + x) * 4;
            o[0] = channel(v, red);
            o[1] = channel(v, green);
            o[2] = channel(v, blue);
            o[3] = 255;
        }
    if (!stbi_write_png(out, static_cast<int>(width), static_cast<int>(height), 4, rgba.data(),
                        static_cast<int>(width) * 4)) {
        std::fprintf(stderr, "cannot write %s\n", out);
        return 1;
    }
    return 0;
}

// Frames of the same size, scaled down by box averages, compared channel by
// channel.
int similar(const char* a, const char* b, int block, int tolerance) {
    int wa = 0, ha = 0, wb = 0, hb = 0, n = 0;
    unsigned char* pa = stbi_load(a, &wa, &ha, &n, 4);
    unsigned char* pb = stbi_load(b, &wb, &hb, &n, 4);
    int result = 1;
    if (!pa || !pb) {
        std::fprintf(stderr, "cannot read %s\n", pa ? b : a);
    } else if (wa != wb || ha != hb || block < 1) {
        std::fprintf(stderr, "%s is %dx%d, %s is %dx%d\n", a, wa, ha, b, wb, hb);
    } else {
        int worst = 0, worstX = 0, worstY = 0;
        for (int by = 0; by + block <= ha; by += block)
            for (int bx = 0; bx + block <= wa; bx += block)
                for (int c = 0; c < 3; ++c) {
                    long sa = 0, sb = 0;
                    for (int y = by; y < by + block; ++y)
                        for (int x = bx; x < bx + block; ++x) {
                            sa += pa[(std::size_t(y) * wa + x) * 4 + c];
                            sb += pb[(std::size_t(y) * wa + x) * 4 + c];
                        }
                    const int d = static_cast<int>(std::labs(sa - sb) / (long(block) * block));
                    if (d > worst) worst = d, worstX = bx, worstY = by;
                }
        std::printf("largest difference %d at block (%d, %d)\n", worst, worstX, worstY);
        result = worst <= tolerance ? 0 : 1;
    }
    stbi_image_free(pa);
    stbi_image_free(pb);
    return result;
}

int over(char** argv) {
    int ws = 0, hs = 0, wp = 0, hp = 0, n = 0;
    unsigned char* shot = stbi_load(argv[2], &ws, &hs, &n, 4);
    unsigned char* png = stbi_load(argv[5], &wp, &hp, &n, 4);
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    const int px = std::atoi(argv[6]), py = std::atoi(argv[7]);
    const int w = std::atoi(argv[8]), h = std::atoi(argv[9]);
    const unsigned long bg = std::strtoul(argv[10], nullptr, 16);
    const int tolerance = std::atoi(argv[11]);
    int result = 1;
    if (!shot || !png) {
        std::fprintf(stderr, "cannot read %s\n", shot ? argv[5] : argv[2]);
    } else if (x < 0 || y < 0 || px < 0 || py < 0 || x + w > ws || y + h > hs || px + w > wp || py + h > hp) {
        std::fprintf(stderr, "the boxes do not fit the pictures\n");
    } else {
        const int back[3] = {int((bg >> 16) & 0xFF), int((bg >> 8) & 0xFF), int(bg & 0xFF)};
        result = 0;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const unsigned char* s = shot + (std::size_t(y + j) * ws + (x + i)) * 4;
                const unsigned char* p = png + (std::size_t(py + j) * wp + (px + i)) * 4;
                const double a = p[3] / 255.0;
                for (int c = 0; c < 3; ++c) {
                    const int want = static_cast<int>(std::lround(p[c] * a + back[c] * (1 - a)));
                    const int allowed = p[3] == 255 ? 0 : tolerance;
                    if (std::abs(s[c] - want) > allowed) {
                        if (result == 0)
                            std::fprintf(stderr, "(%d, %d) is %02x%02x%02x, the picture gives %02x%02x%02x\n", x + i,
                                         y + j, s[0], s[1], s[2], p[0], p[1], p[2]);
                        result = 1;
                    }
                }
            }
    }
    stbi_image_free(shot);
    stbi_image_free(png);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: torv_png_check notblack|light|dark|notlight|black|grey|uniform|hue <png> [x y w h] [RRGGBB] | xwd <xwd> <png>\n");
        return 2;
    }
    if (std::strcmp(argv[1], "xwd") == 0) return argc == 4 ? xwdToPng(argv[2], argv[3]) : 2;
    if (std::strcmp(argv[1], "over") == 0) return argc == 12 ? over(argv) : 2;
    if (std::strcmp(argv[1], "similar") == 0)
        return argc == 6 ? similar(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5])) : 2;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(argv[2], &w, &h, &n, 4);
    if (!px) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[2], stbi_failure_reason());
        return 1;
    }
    int result = 1;
    if (std::strcmp(argv[1], "notblack") == 0) {
        for (long i = 0; i < static_cast<long>(w) * h; ++i) {
            const unsigned char* p = px + i * 4;
            if (p[0] || p[1] || p[2]) {
                result = 0;
                break;
            }
        }
        if (result) std::fprintf(stderr, "%s (%dx%d) is uniformly black\n", argv[2], w, h);
    } else if (std::strcmp(argv[1], "uniform") == 0 && argc == 4) {
        const unsigned long rgb = std::strtoul(argv[3], nullptr, 16);
        long off = 0;
        for (long i = 0; i < static_cast<long>(w) * h; ++i) {
            const unsigned char* p = px + i * 4;
            const int want[3] = {int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)};
            for (int c = 0; c < 3; ++c)
                if (std::abs(p[c] - want[c]) > 1) {
                    ++off;
                    break;
                }
        }
        result = off == 0 ? 0 : 1;
        std::fprintf(stderr, "%ld pixels of %s differ from %06lx\n", off, argv[2], rgb);
    } else if ((std::strcmp(argv[1], "black") == 0 && argc == 7) || (std::strcmp(argv[1], "hue") == 0 && argc == 8)) {
        const int bx = std::atoi(argv[3]), by = std::atoi(argv[4]), bw = std::atoi(argv[5]), bh = std::atoi(argv[6]);
        const bool black = std::strcmp(argv[1], "black") == 0;
        const unsigned long rgb = black ? 0 : std::strtoul(argv[7], nullptr, 16);
        int matching = 0, inside = 0;
        for (int y = std::max(by, 0); y < by + bh && y < h; ++y)
            for (int x = std::max(bx, 0); x < bx + bw && x < w; ++x) {
                const unsigned char* p = px + (static_cast<long>(y) * w + x) * 4;
                ++inside;
                if (black ? isBlack(p) : sameHue(p, rgb)) ++matching;
            }
        result = inside > 0 && (black ? matching == inside : matching > 0) ? 0 : 1;
        std::fprintf(stderr, "%d of %d pixels in (%d,%d %dx%d) of %s are %s\n", matching, inside, bx, by, bw, bh,
                     argv[2], black ? "black" : argv[7]);
    } else if (std::strcmp(argv[1], "color") == 0 && argc == 9) {
        const int bx = std::atoi(argv[3]), by = std::atoi(argv[4]), bw = std::atoi(argv[5]), bh = std::atoi(argv[6]);
        const unsigned long rgb = std::strtoul(argv[7], nullptr, 16);
        const int tolerance = std::atoi(argv[8]);
        const int want[3] = {static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                             static_cast<int>(rgb & 0xFF)};
        int matching = 0, inside = 0;
        for (int y = std::max(by, 0); y < by + bh && y < h; ++y)
            for (int x = std::max(bx, 0); x < bx + bw && x < w; ++x) {
                const unsigned char* p = px + (static_cast<long>(y) * w + x) * 4;
                ++inside;
                bool same = true;
                for (int c = 0; c < 3; ++c) same = same && std::abs(p[c] - want[c]) <= tolerance;
                if (same) ++matching;
            }
        result = inside > 0 && matching == inside ? 0 : 1;
        std::fprintf(stderr, "%d of %d pixels in (%d,%d %dx%d) of %s are %s\n", matching, inside, bx, by, bw, bh,
                     argv[2], argv[7]);
    } else if (std::strcmp(argv[1], "grey") == 0 && argc == 9) {
        const int bx = std::atoi(argv[3]), by = std::atoi(argv[4]), bw = std::atoi(argv[5]), bh = std::atoi(argv[6]);
        const int lo = std::atoi(argv[7]), hi = std::atoi(argv[8]);
        int matching = 0, inside = 0;
        for (int y = std::max(by, 0); y < by + bh && y < h; ++y)
            for (int x = std::max(bx, 0); x < bx + bw && x < w; ++x) {
                const unsigned char* p = px + (static_cast<long>(y) * w + x) * 4;
                ++inside;
                if (std::min({p[0], p[1], p[2]}) >= lo && std::max({p[0], p[1], p[2]}) <= hi) ++matching;
            }
        result = inside > 0 && matching == inside ? 0 : 1;
        std::fprintf(stderr, "%d of %d pixels in (%d,%d %dx%d) of %s are within %d..%d\n", matching, inside, bx, by,
                     bw, bh, argv[2], lo, hi);
    } else if ((std::strcmp(argv[1], "light") == 0 || std::strcmp(argv[1], "dark") == 0 ||
                std::strcmp(argv[1], "notlight") == 0) &&
               argc == 7) {
        int bx = std::atoi(argv[3]), by = std::atoi(argv[4]), bw = std::atoi(argv[5]), bh = std::atoi(argv[6]);
        int light = 0, inside = 0;
        for (int y = by; y < by + bh && y < h; ++y)
            for (int x = bx; x < bx + bw && x < w; ++x)
                if (x >= 0 && y >= 0) {
                    ++inside;
                    if (isLight(px + (static_cast<long>(y) * w + x) * 4)) ++light;
                }
        if (std::strcmp(argv[1], "light") == 0) result = light > 0 ? 0 : 1;
        else if (std::strcmp(argv[1], "dark") == 0) result = light == 0 ? 0 : 1;
        else result = light < inside ? 0 : 1;
        std::fprintf(stderr, "%d light pixels in (%d,%d %dx%d) of %s\n", light, bx, by, bw, bh, argv[2]);
    } else {
        std::fprintf(stderr, "bad arguments\n");
        result = 2;
    }
    stbi_image_free(px);
    return result;
}
