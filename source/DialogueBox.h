#pragma once
// The conversation box of the school songs: a colour wash that brightens
// while the box opens, the two speakers' portraits, the box, a pointing
// hand, and the line typed letter by letter over its shadow. Any key moves
// on to the next line; after the last one the box fades out, calls
// `finishThing` and kills itself.
//
// Lines are ":" speaker ":" text. The speakers "dad" (left portrait) and
// "bf" (right) show their portrait; any other speaker leaves them alone.
//
// Every other song makes one that is never added or updated: its
// construction stops once the wash and the empty box exist (an update of
// such a box does nothing harmful, it just never opens).
//
// The box owns its timers and cancels them in destroy, so a screen switch
// during the opening or the ending fires nothing on a freed box. An empty
// list ends the box as soon as it has opened, and a missing `finishThing`
// is logged instead of called.
//
// Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/addons/text/FlxTypeText.h"
#include "engine/core/FlxTypedSpriteGroup.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/text/FlxText.h"
#include "engine/util/FlxTimer.h"
#include "engine/util/Ref.h"

namespace game {

class DialogueBox : public flx::FlxTypedSpriteGroup<flx::FlxSprite> {
public:
    // `talkingRight` is not used; the play screen passes false.
    explicit DialogueBox(bool talkingRight = true, std::vector<std::string> dialogueList = {});
    ~DialogueBox() override;

    flx::Ref<flx::FlxSprite> box;
    std::string curCharacter;
    // The remaining lines; the first is the current one.
    std::vector<std::string> dialogueList;
    flx::Ref<flx::FlxTypeText> swagDialogue;
    // The typed text's shadow, 2 pixels right and down, drawn first.
    flx::Ref<flx::FlxText> dropText;
    // Set by the owner; called once when the box has faded out.
    std::function<void()> finishThing;
    flx::Ref<flx::FlxSprite> portraitLeft;
    flx::Ref<flx::FlxSprite> portraitRight;
    flx::Ref<flx::FlxSprite> handSelect;
    flx::Ref<flx::FlxSprite> bgFade;
    bool dialogueOpened = false;
    bool dialogueStarted = false;
    bool isEnding = false;

    void update(double elapsed) override;
    void destroy() override;
    // Splits the current line into `curCharacter` and its text, which
    // replaces the line.
    void cleanDialog();
    // Types the current line and shows its speaker's portrait.
    void startDialogue();

    // The "thorns" face, or null.
    flx::FlxSprite* face() const { return _face.get(); }

private:
    void startEnding();
    void finish();
    void cancelTimers();

    // The lower-cased song the box was made for.
    std::string _song;
    bool _roses = false;
    bool _thorns = false;
    flx::Ref<flx::FlxSprite> _face;
    flx::Ref<flx::FlxTimer> _washTimer;
    flx::Ref<flx::FlxTimer> _fadeTimer;
    flx::Ref<flx::FlxTimer> _finishTimer;
};

}  // namespace game
