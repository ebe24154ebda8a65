#pragma once
// The toolkit's default skins as small images of known colours: button.png
// (18 x 54, three 18 x 18 frames) and button_toggle.png (18 x 108, six),
// each frame's rim (outside the slice rectangle 6,6,11,11) in one colour
// and its inside in another, so a test can tell frames and pieces apart.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/widgets/FlxUITypedButton.h"

namespace buttonskin {

inline std::uint32_t rim(int frame) { return 0xFF100000u + static_cast<std::uint32_t>(frame) * 0x00200000u; }
inline std::uint32_t inside(int frame) { return 0xFF001000u + static_cast<std::uint32_t>(frame) * 0x00002000u; }

inline std::vector<std::uint32_t> strip(int frames, int w = 18, int h = 18) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w * h * frames));
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool in = x >= 6 && x < 11 && y >= 6 && y < 11;
                px[static_cast<std::size_t>((f * h + y) * w + x)] = in ? inside(f) : rim(f);
            }
    return px;
}

// `image` registers one image (id, width, height, pixels).
inline void registerSkins(
    const std::function<void(const std::string&, int, int, const std::vector<std::uint32_t>&)>& image) {
    image(flx::FlxUITypedButton::DEFAULT_SKIN, 18, 54, strip(3));
    image(flx::FlxUITypedButton::DEFAULT_TOGGLE_SKIN, 18, 108, strip(6));
    // The engine button's own default: three 80 x 20 frames.
    std::vector<std::uint32_t> engine(80 * 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) engine[static_cast<std::size_t>(y * 80 + x)] = 0xFF404040u + (y / 20);
    image(flx::FlxTypedButtonBase::DEFAULT_GRAPHIC, 80, 60, engine);
}

}  // namespace buttonskin
