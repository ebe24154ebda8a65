#pragma once
// The toolkit images the tab menu and the drop-down build from, as small
// images of known colours (the button skins as ButtonSkinTestSupport makes
// them; the engine button's own default is left to the fixture):
// the flat chrome panel, the tab and tab-back skins, the drop-down's box
// (a one-pixel border around a white inside), arrow mark, thin button and
// its item skins (transparent, highlight).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/layout/FlxUIAssets.h"
#include "tests/engine/ui/widgets/ButtonSkinTestSupport.h"

namespace toolkitskin {

inline constexpr std::uint32_t kChrome = 0xFFD0D4DC;
inline constexpr std::uint32_t kTab = 0xFFF0F4FF;
inline constexpr std::uint32_t kTabBack = 0xFFA8B0C0;
inline constexpr std::uint32_t kBoxBorder = 0xFF404858;
inline constexpr std::uint32_t kBoxInside = 0xFFFFFFFF;
inline constexpr std::uint32_t kMark = 0xFF303848;
inline constexpr std::uint32_t kHilight = 0xFF99BFFF;

inline std::vector<std::uint32_t> fill(int w, int h, std::uint32_t argb) {
    return std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), argb);
}

// `image` registers one image (id, width, height, pixels).
inline void registerSkins(
    const std::function<void(const std::string&, int, int, const std::vector<std::uint32_t>&)>& image) {
    using flx::FlxUIAssets;
    image(flx::FlxUITypedButton::DEFAULT_SKIN, 18, 54, buttonskin::strip(3));
    image(flx::FlxUITypedButton::DEFAULT_TOGGLE_SKIN, 18, 108, buttonskin::strip(6));
    image(FlxUIAssets::IMG_CHROME_FLAT, 11, 11, fill(11, 11, kChrome));
    image(FlxUIAssets::IMG_TAB, 18, 18, fill(18, 18, kTab));
    image(FlxUIAssets::IMG_TAB_BACK, 18, 18, fill(18, 18, kTabBack));
    std::vector<std::uint32_t> box(15 * 15, kBoxBorder);
    for (int y = 1; y < 14; ++y)
        for (int x = 1; x < 14; ++x) box[static_cast<std::size_t>(y * 15 + x)] = kBoxInside;
    image(FlxUIAssets::IMG_BOX, 15, 15, box);
    image(FlxUIAssets::IMG_DROPDOWN, 10, 7, fill(10, 7, kMark));
    image(FlxUIAssets::IMG_BUTTON_THIN, 18, 54, buttonskin::strip(3));
    image(FlxUIAssets::IMG_INVIS, 4, 4, fill(4, 4, 0x00000000));
    image(FlxUIAssets::IMG_HILIGHT, 4, 4, fill(4, 4, kHilight));
}

}  // namespace toolkitskin
