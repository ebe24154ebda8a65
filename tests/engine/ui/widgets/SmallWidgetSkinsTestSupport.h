#pragma once
// The toolkit images the small widgets load by default, as plain images of
// the real sizes and known colours: the thin button strip (18 x 54), the
// plus and minus marks (8 x 8), the check box and mark and the radio images
// (16 x 16) and the four arrow button strips (14 x 42),
// each arrow in a colour of its own.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/layout/FlxUIAssets.h"

namespace smallskins {

inline constexpr std::uint32_t kBox = 0xFFE0E0E0;
inline constexpr std::uint32_t kMark = 0xFF208030;
inline constexpr std::uint32_t kRadio = 0xFFD0D0F0;
inline constexpr std::uint32_t kDot = 0xFF303848;
inline constexpr std::uint32_t kThin = 0xFF8890A0;
inline constexpr std::uint32_t kSign = 0xFF101010;
// Left, right, up and down.
inline constexpr std::uint32_t kArrows[4] = {0xFF506001, 0xFF506002, 0xFF506003, 0xFF506004};

inline void registerSkins(
    const std::function<void(const std::string&, int, int, const std::vector<std::uint32_t>&)>& image) {
    using flx::FlxUIAssets;
    auto solid = [&](const std::string& id, int w, int h, std::uint32_t c) {
        image(id, w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), c));
    };
    solid(FlxUIAssets::IMG_BUTTON_THIN, 18, 54, kThin);
    solid(FlxUIAssets::IMG_PLUS, 8, 8, kSign);
    solid(FlxUIAssets::IMG_MINUS, 8, 8, kSign);
    solid(FlxUIAssets::IMG_CHECK_BOX, 16, 16, kBox);
    solid(FlxUIAssets::IMG_CHECK_MARK, 16, 16, kMark);
    solid(FlxUIAssets::IMG_RADIO, 16, 16, kRadio);
    solid(FlxUIAssets::IMG_RADIO_DOT, 16, 16, kDot);
    solid(FlxUIAssets::IMG_BUTTON_ARROW_LEFT, 14, 42, kArrows[0]);
    solid(FlxUIAssets::IMG_BUTTON_ARROW_RIGHT, 14, 42, kArrows[1]);
    solid(FlxUIAssets::IMG_BUTTON_ARROW_UP, 14, 42, kArrows[2]);
    solid(FlxUIAssets::IMG_BUTTON_ARROW_DOWN, 14, 42, kArrows[3]);
}

}  // namespace smallskins
