/*
 * Builds a text from letter sprites, either in one pass or one character per timer tick. Both ways
 * split _finalText into splitWords and use lastSprite and lastWasSpace to place the next letter.
 * The timer's callback holds a plain pointer to this object, so both destroy and the destructor
 * stop it. In menu-row mode update moves the group towards its slot before the base class updates
 * the letters.
 */
#include "source/Alphabet.h"

#include "engine/core/FlxG.h"
#include "engine/math/FlxMath.h"
#include "engine/math/FlxRandom.h"
#include "engine/system/SoundFrontEnd.h"
#include "source/Paths.h"

namespace game {

namespace {

void playBlipSound(const std::string& soundId) { flx::FlxG::sound->play(soundId, 1.0); }

}  // namespace

void (*Alphabet::playBlip)(const std::string& soundId) = &playBlipSound;

Alphabet::Alphabet(double x, double y, const std::string& text_, bool bold, bool typed)
    : flx::FlxTypedSpriteGroup<AlphaCharacter>(x, y), text(text_), _finalText(text_), isBold(bold) {
    if (text.empty()) return;
    if (typed)
        startTypedText();
    else
        addText();
}

Alphabet::~Alphabet() { stopTyping(); }

void Alphabet::destroy() {
    stopTyping();
    lastSprite = nullptr;
    flx::FlxTypedSpriteGroup<AlphaCharacter>::destroy();
}

void Alphabet::stopTyping() {
    // Makes a second call harmless, as when the destructor runs after destroy.
    if (!_typingTimer) return;
    _typingTimer->cancel();
    _typingTimer->destroy();
    _typingTimer = nullptr;
}

void Alphabet::doSplitWords() {
    splitWords.clear();
    splitWords.reserve(_finalText.size());
    // One piece per byte keeps the indices of splitWords and _finalText equal, which typeTick
    // relies on.
    for (char c : _finalText) splitWords.emplace_back(1, c);
}

void Alphabet::addText() {
    doSplitWords();
    double penX = 0;
    for (const std::string& c : splitWords) {
        if (c == " " || c == "-") lastWasSpace = true;
        // Digits and symbols are skipped here and take no room; only the typed layout draws them.
        if (!AlphaCharacter::isLetter(c)) continue;
        if (lastSprite) penX = lastSprite->x + lastSprite->get_width();
        if (lastWasSpace) {
            penX += SPACE_GAP;
            lastWasSpace = false;
        }
        auto letter = flx::make<AlphaCharacter>(penX, 0);
        if (isBold)
            letter->createBold(c);
        else
            letter->createLetter(c);
        add(letter);
        lastSprite = letter;
    }
}

void Alphabet::startTypedText() {
    // Takes the text as it is now, so a change made after construction is what gets typed.
    _finalText = text;
    doSplitWords();
    _typeIndex = 0;
    _typePenX = 0;
    _typeRow = 0;
    stopTyping();
    if (splitWords.empty()) return;
    _typingTimer = flx::make<flx::FlxTimer>();
    _typingTimer->start(FIRST_TICK, [this](flx::FlxTimer* timer) {
        typeTick();
        // Sets the delay before the next tick, so each pause is drawn anew; the loop count gives
        // one tick per character.
        timer->time = flx::FlxG::random->float_(MIN_TICK, MAX_TICK);
    }, static_cast<int>(splitWords.size()));
}

void Alphabet::typeTick() {
    const std::size_t index = static_cast<std::size_t>(_typeIndex);
    if (index >= splitWords.size()) return;
    // The newline belongs to no glyph set, so this tick only moves the counters. The flag makes
    // the next letter start at pen 0 instead of after the previous line's last letter.
    if (index < _finalText.size() && _finalText[index] == '\n') {
        yMulti += 1;
        xPosResetted = true;
        _typePenX = 0;
        _typeRow += 1;
    }
    const std::string& c = splitWords[index];
    if (c == " ") lastWasSpace = true;

    const bool isNumber = AlphaCharacter::isNumber(c);
    const bool isSymbol = AlphaCharacter::isSymbol(c);
    if (AlphaCharacter::isLetter(c) || isNumber || isSymbol) {
        if (lastSprite && !xPosResetted) {
            lastSprite->updateHitbox();
            // With the pen at 0 and a last letter 40 wide, the next one starts at 43, or at 63
            // after a blank.
            _typePenX += lastSprite->get_width() + TYPED_LETTER_GAP;
        } else {
            xPosResetted = false;
        }
        if (lastWasSpace) {
            _typePenX += TYPED_SPACE_GAP;
            lastWasSpace = false;
        }
        auto letter = flx::make<AlphaCharacter>(_typePenX, TYPED_LINE_HEIGHT * yMulti);
        // Must come before the builders, because createLetter turns row into a height.
        letter->row = _typeRow;
        if (isBold) {
            letter->createBold(c);
        } else {
            if (isNumber)
                letter->createNumber(c);
            else if (isSymbol)
                letter->createSymbol(c);
            else
                letter->createLetter(c);
            // The indent goes on the sprite and not on the pen, so it does not add up from letter
            // to letter.
            letter->set_x(letter->x + TYPED_PLAIN_INDENT);
        }
        if (flx::FlxG::random->float_(0, 100) < BLIP_CHANCE && playBlip)
            playBlip(Paths::soundRandom("GF_", 1, 4));
        add(letter);
        lastSprite = letter;
    }
    // Skipped characters count as well, or the following ticks would stay on the same one.
    _typeIndex += 1;
}

void Alphabet::update(double elapsed) {
    if (isMenuItem) {
        const double scaledY = flx::FlxMath::remapToRange(targetY, 0, 1, 0, 1.3);
        // Each frame covers 30% of the distance left. With targetY 1 and a screen 720 high the
        // slot is 1.3 * 120 + 345.6 = 501.6, so a row at y 0 moves to 150.48 first.
        set_y(y + (scaledY * 120 + flx::FlxG::height * 0.48 - y) * 0.3);
        set_x(x + (targetY * 20 + 90 - x) * 0.3);
    }
    flx::FlxTypedSpriteGroup<AlphaCharacter>::update(elapsed);
}

}  // namespace game
