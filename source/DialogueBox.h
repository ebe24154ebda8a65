#pragma once
// The conversation box of the school songs: a colour wash, the box, two
// portraits and the typed text. Every other song makes one that is never
// added or updated: its construction stops once the wash and the empty box
// exist.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FlxTypedSpriteGroup.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/util/Ref.h"

namespace game {

class DialogueBox : public flx::FlxTypedSpriteGroup<flx::FlxSprite> {
public:
    // `talkingRight` is not used; the play screen passes false.
    DialogueBox(bool talkingRight, std::vector<std::string> dialogueList);

    flx::Ref<flx::FlxSprite> box;
    flx::Ref<flx::FlxSprite> bgFade;
    std::string curCharacter;
    std::vector<std::string> dialogueList;
    // Set by the owner; called once when the box has faded out.
    std::function<void()> finishThing;
    bool dialogueOpened = false;
    bool dialogueStarted = false;
    bool isEnding = false;
};

}  // namespace game
