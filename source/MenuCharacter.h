#pragma once
// One of the story menu's three character slots: every menu character's
// idle animation from one atlas, switched by name, each with its own offset,
// size and facing from the settings table. Sizes are always taken from the
// width the constructor set, so switching back and forth does not compound.
#include <map>
#include <string>

#include "engine/graphics/FlxSprite.h"
#include "source/CharacterSetting.h"

namespace game {

class MenuCharacter : public flx::FlxSprite {
public:
    MenuCharacter(int x, int y, double scale, bool flipped);

    // The slot's own facing.
    bool flipped = false;

    static const std::map<std::string, CharacterSetting>& settings();

    // "" hides the slot and keeps everything else; a name without a setting
    // plays its animation (if any) and keeps offset, size and facing.
    void setCharacter(const std::string& character);
};

}  // namespace game
