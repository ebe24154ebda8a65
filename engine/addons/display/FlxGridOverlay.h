#pragma once
// Paints grids of alternately coloured cells: as a new sprite (`create`),
// over a sprite's pixels (`overlay`), or into a new bitmap (`createGrid`).
// A cell size of 0 or less, or an area smaller than one cell, makes and
// changes nothing (null result; createGrid returns its bitmap unpainted).
#include "engine/graphics/FlxSprite.h"
#include "engine/util/Ref.h"
#include "platform/display/BitmapData.h"

namespace flx {

class FlxGridOverlay {
public:
    static constexpr std::uint32_t kColor1 = 0xFFE7E6E6u;
    static constexpr std::uint32_t kColor2 = 0xFFD9D5D5u;
    static constexpr std::uint32_t kOverlayColor1 = 0x88E7E6E6u;
    static constexpr std::uint32_t kOverlayColor2 = 0x88D9D5D5u;

    // A width or height of -1 is the game's.
    static Ref<FlxSprite> create(int cellWidth, int cellHeight, int width = -1, int height = -1,
                                 bool alternate = true, std::uint32_t color1 = kColor1,
                                 std::uint32_t color2 = kColor2);
    static FlxSprite* overlay(FlxSprite* sprite, int cellWidth, int cellHeight, int width = -1, int height = -1,
                              bool alternate = true, std::uint32_t color1 = kOverlayColor1,
                              std::uint32_t color2 = kOverlayColor2);
    static Ref<platform::BitmapData> createGrid(int cellWidth, int cellHeight, int width, int height,
                                                bool alternate, std::uint32_t color1, std::uint32_t color2);
};

}  // namespace flx
