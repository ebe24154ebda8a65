#pragma once
// A character's head: one or two 150 x 150 tiles of the shared icon grid
// ("iconGrid"), chosen by character name; the first tile is the normal
// face, the second the losing one. Frame rate 0: the owner picks the tile.
// With `sprTracker` set the icon keeps to the right of that sprite.
//
// Main thread only.
#include <string>

#include "engine/graphics/FlxSprite.h"
#include "engine/util/Ref.h"

namespace game {

class HealthIcon : public flx::FlxSprite {
public:
    static constexpr int TILE_SIZE = 150;

    explicit HealthIcon(const std::string& character = "bf", bool isPlayer = false);

    // The sprite followed, or null.
    flx::Ref<flx::FlxSprite> sprTracker;

    void update(double elapsed) override;
};

}  // namespace game
