/*
 * Registers each known character as an animation over one shared icon grid and plays the one asked
 * for. The update step then keeps the icon beside the sprite it tracks, if there is one.
 */
#include "source/HealthIcon.h"

#include <string_view>
#include <vector>

#include "engine/debug/EngineWarning.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "source/Paths.h"

namespace game {

namespace {

struct IconTiles {
    const char* name;
    std::vector<int> tiles;
};

// Built on first use and shared by all icons. A repeated tile such as {21, 21} gives a character
// with a single face a valid second frame; the {16} entries have just frame 0.
const std::vector<IconTiles>& iconTable() {
    static const std::vector<IconTiles> table = {
        {"bf", {0, 1}},
        {"bf-car", {0, 1}},
        {"bf-christmas", {0, 1}},
        {"bf-pixel", {21, 21}},
        {"spooky", {2, 3}},
        {"pico", {4, 5}},
        {"vantordead", {28, 29}},
        {"vantorghosty", {28, 29}},
        {"mom", {6, 7}},
        {"mom-car", {6, 7}},
        {"tankman", {8, 9}},
        {"face", {10, 11}},
        {"dad", {12, 13}},
        {"senpai", {22, 22}},
        {"senpai-angry", {22, 22}},
        {"spirit", {23, 23}},
        {"bf-old", {14, 15}},
        {"gf", {16}},
        {"gf-christmas", {16}},
        {"gf-pixel", {16}},
        {"parents-christmas", {17, 18}},
        {"monster", {19, 20}},
        {"monster-christmas", {19, 20}},
    };
    return table;
}

// Pixel-art heads stay sharp when scaled.
bool keepsNearestSampling(std::string_view name) {
    return name == "bf-pixel" || name == "gf-pixel" || name == "senpai" || name == "senpai-angry" ||
           name == "spirit";
}

}  // namespace

HealthIcon::HealthIcon(const std::string& character, bool isPlayer) : flx::FlxSprite(0, 0) {
    loadGraphic(Paths::image("iconGrid"), true, TILE_SIZE, TILE_SIZE);
    // All names are registered, not just the one wanted, so an owner can play another character's
    // icon later without loading the grid again.
    for (const IconTiles& icon : iconTable()) animation->add(icon.name, icon.tiles, 0, false, isPlayer);
    // Names come from charts and the free-play list.
    if (!animation->getByName(character))
        flx::fileWarning("character \"" + character + "\"", "has no health icon; the first icon of the grid is shown");
    animation->play(std::string_view(character));
    if (!keepsNearestSampling(character)) antialiasing = true;
    scrollFactor->set(0, 0);
}

void HealthIcon::update(double elapsed) {
    flx::FlxSprite::update(elapsed);
    // Measured from the tracked sprite's current place: at x = 100 and a width of 200 the icon
    // goes to x = 310, 30 pixels higher than the sprite's top.
    if (sprTracker) setPosition(sprTracker->x + sprTracker->get_width() + 10, sprTracker->y - 30);
}

}  // namespace game
