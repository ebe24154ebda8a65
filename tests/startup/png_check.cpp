// Pixel checks on a captured frame for the start-up tests.
//   torv_png_check notblack <png>
//   torv_png_check light <png> x y w h     some light pixel inside the box
//   torv_png_check dark <png> x y w h      no light pixel inside the box
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

bool isLight(const unsigned char* p) { return p[0] > 160 && p[1] > 160 && p[2] > 160; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: torv_png_check notblack|light|dark <png> [x y w h]\n");
        return 2;
    }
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
    } else if ((std::strcmp(argv[1], "light") == 0 || std::strcmp(argv[1], "dark") == 0) && argc == 7) {
        int bx = std::atoi(argv[3]), by = std::atoi(argv[4]), bw = std::atoi(argv[5]), bh = std::atoi(argv[6]);
        int light = 0;
        for (int y = by; y < by + bh && y < h; ++y)
            for (int x = bx; x < bx + bw && x < w; ++x)
                if (x >= 0 && y >= 0 && isLight(px + (static_cast<long>(y) * w + x) * 4)) ++light;
        bool wantLight = std::strcmp(argv[1], "light") == 0;
        result = (wantLight ? light > 0 : light == 0) ? 0 : 1;
        std::fprintf(stderr, "%d light pixels in (%d,%d %dx%d) of %s\n", light, bx, by, bw, bh, argv[2]);
    } else {
        std::fprintf(stderr, "bad arguments\n");
        result = 2;
    }
    stbi_image_free(px);
    return result;
}
