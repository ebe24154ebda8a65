/*
 * Paints a two-colour grid into a bitmap, which becomes a new sprite or is copied over an existing
 * sprite's pixels. Both entry points first have fits settle the size, returning null if it
 * refuses, and then leave the painting to createGrid. createGrid doesn't translate -1 itself, so
 * that shorthand works only through the other two.
 */
#include "engine/addons/display/FlxGridOverlay.h"

#include "engine/core/FlxG.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace flx {

namespace {
// The sizes are references, so a -1 is replaced in the caller's own variables, which must be read
// only after this call.
bool fits(int cellWidth, int cellHeight, int& width, int& height) {
    if (width == -1) width = FlxG::width;
    if (height == -1) height = FlxG::height;
    // Non-positive cells would never end the painting loops.
    if (cellWidth <= 0 || cellHeight <= 0) return false;
    // One whole cell has to fit: 10 x 10 cells are refused in a 9 x 50 area.
    return width >= cellWidth && height >= cellHeight;
}
}  // namespace

Ref<FlxSprite> FlxGridOverlay::create(int cellWidth, int cellHeight, int width, int height, bool alternate,
                                      std::uint32_t color1, std::uint32_t color2) {
    if (!fits(cellWidth, cellHeight, width, height)) return nullptr;
    Ref<platform::BitmapData> grid = createGrid(cellWidth, cellHeight, width, height, alternate, color1, color2);
    Ref<FlxSprite> sprite = make<FlxSprite>(0, 0);
    sprite->set_pixels(grid);
    sprite->dirty = true;
    return sprite;
}

FlxSprite* FlxGridOverlay::overlay(FlxSprite* sprite, int cellWidth, int cellHeight, int width, int height,
                                   bool alternate, std::uint32_t color1, std::uint32_t color2) {
    if (!sprite || !fits(cellWidth, cellHeight, width, height)) return nullptr;
    platform::BitmapData* pixels = sprite->get_pixels();
    if (!pixels) return nullptr;
    Ref<platform::BitmapData> grid = createGrid(cellWidth, cellHeight, width, height, alternate, color1, color2);
    pixels->copyPixels(*grid, platform::Rectangle(0, 0, width, height), platform::Point(0, 0), nullptr, nullptr,
                       true);
    return sprite;
}

Ref<platform::BitmapData> FlxGridOverlay::createGrid(int cellWidth, int cellHeight, int width, int height,
                                                     bool alternate, std::uint32_t color1, std::uint32_t color2) {
    auto bitmap = make<platform::BitmapData>(width, height, true);
    if (cellWidth <= 0 || cellHeight <= 0) return bitmap;
    bool rowFirst = true;  // this row starts with color1
    for (int y = 0; y <= height; y += cellHeight) {
        bool first = rowFirst;
        for (int x = 0; x <= width; x += cellWidth) {
            // Cells aren't trimmed here: width 100 with 40-pixel cells gives x = 0, 40 and 80, the
            // last reaching to 120.
            bitmap->fillRect(platform::Rectangle(x, y, cellWidth, cellHeight), first ? color1 : color2);
            first = !first;
        }
        // Without alternate, each row starts with color1 and the cells line up as vertical
        // stripes.
        if (alternate) rowFirst = !rowFirst;
    }
    return bitmap;
}

}  // namespace flx
