#pragma once
// The conversation box of the school songs: a colour wash, the box, two
// portraits and the typed text. Every other song makes one that is never
// added or updated.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FlxTypedSpriteGroup.h"
#include "engine/graphics/FlxSprite.h"

namespace game {

class DialogueBox : public flx::FlxTypedSpriteGroup<flx::FlxSprite> {
public:
    DialogueBox(bool talkingRight, std::vector<std::string> dialogueList);

    std::vector<std::string> dialogueList;
    std::function<void()> finishThing;
};

}  // namespace game
