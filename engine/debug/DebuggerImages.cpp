#include "engine/debug/DebuggerImages.h"

#include <cstdint>

namespace flx::debugger_images {

namespace {
constexpr std::uint32_t kInk = 0xFFFFFFFF;
constexpr std::uint32_t kSoft = 0xFFBBBBBB;

Ref<platform::BitmapData> blank(int w, int h) { return make<platform::BitmapData>(w, h, true, 0x00000000); }
}  // namespace

Ref<platform::BitmapData> windowHandle() {
    Ref<platform::BitmapData> b = blank(10, 10);
    // Every third anti-diagonal inside the triangle x + y >= 9.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (x + y >= 9 && (x + y - 9) % 3 == 0) b->setPixel32(x, y, kSoft);
    return b;
}

Ref<platform::BitmapData> closeButton() {
    Ref<platform::BitmapData> b = blank(8, 8);
    for (int i = 0; i < 8; ++i) {
        b->setPixel32(i, i, kInk);
        b->setPixel32(7 - i, i, kInk);
    }
    return b;
}

Ref<platform::BitmapData> console() {
    Ref<platform::BitmapData> b = blank(11, 11);
    for (int i = 0; i < 4; ++i) {
        b->setPixel32(1 + i, 1 + i, kInk);
        b->setPixel32(1 + i, 7 - i, kInk);
    }
    for (int x = 5; x < 10; ++x) b->setPixel32(x, 9, kInk);
    return b;
}

}  // namespace flx::debugger_images
