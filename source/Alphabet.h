#pragma once
// Big menu text built from letter sprites of the "alphabet" atlas instead of
// a font. Laid out at once, or typed letter by letter at random intervals
// with a random voice blip. In menu-row mode the whole text glides every
// frame towards the slot its targetY names; list screens set targetY to
// (row index - selected index) on each selection change.
//
// Every letter comes from the same frame collection (the atlas is parsed
// once per graphic), so a screen full of rows draws from one texture.
//
// The typing timer runs on the global timer manager but is owned here:
// destroy cancels it, so no tick can reach a text that is gone.
#include <string>
#include <vector>

#include "engine/core/FlxTypedSpriteGroup.h"
#include "engine/util/FlxTimer.h"
#include "engine/util/Ref.h"
#include "source/AlphaCharacter.h"

namespace game {

class Alphabet : public flx::FlxTypedSpriteGroup<AlphaCharacter> {
public:
    // Immediate layout: one gap per run of blanks or hyphens.
    static constexpr double SPACE_GAP = 40;
    // Typed layout: a blank's gap, the spacing between letters and the
    // indent of plain typed letters.
    static constexpr double TYPED_SPACE_GAP = 20;
    static constexpr double TYPED_LETTER_GAP = 3;
    static constexpr double TYPED_PLAIN_INDENT = 90;
    static constexpr double TYPED_LINE_HEIGHT = 55;
    static constexpr double FIRST_TICK = 0.05;
    static constexpr double MIN_TICK = 0.04;
    static constexpr double MAX_TICK = 0.09;
    // A typed letter plays a blip when a draw in [0, 100) falls below this.
    static constexpr double BLIP_CHANCE = 40;

    Alphabet(double x, double y, const std::string& text = "", bool bold = false, bool typed = false);
    ~Alphabet() override;

    // The row's slot relative to the selected one (menu-row mode only).
    double targetY = 0;
    bool isMenuItem = false;
    std::string text;
    std::string _finalText;
    // Typed layout's current line, counted from 1.
    double yMulti = 1;
    // The letter added last; a second reference to a member.
    flx::Ref<AlphaCharacter> lastSprite;
    bool xPosResetted = false;
    bool lastWasSpace = false;
    std::vector<std::string> splitWords;
    bool isBold = false;

    // Where a typed letter's voice blip goes (the sound id); the default
    // plays it as a one-shot at full volume. Tests replace it.
    static void (*playBlip)(const std::string& soundId);

    void addText();
    void startTypedText();
    void doSplitWords();
    void update(double elapsed) override;
    void destroy() override;

    // The running typing timer, or null (none started, or finished/cancelled).
    flx::FlxTimer* typingTimer() const { return _typingTimer.get(); }

private:
    void typeTick();
    void stopTyping();

    flx::Ref<flx::FlxTimer> _typingTimer;
    // The typing counters: next index, pen x and current row.
    int _typeIndex = 0;
    double _typePenX = 0;
    int _typeRow = 0;
};

}  // namespace game
