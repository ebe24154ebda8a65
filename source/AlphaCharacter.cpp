/*
 * Gives one sprite the glyph of one character. Each builder turns the character into an atlas name
 * prefix, lets addAndPlay register and start it, and then refreshes the hitbox for the new frame.
 * createLetter also reads row, so row must be set before it is called.
 */
#include "source/AlphaCharacter.h"

#include <cctype>

#include "platform/Assets.h"
#include "source/Paths.h"

namespace game {

namespace {

// An empty string would be found in any set, so it is ruled out first.
bool inSet(const std::string& set, std::string_view c) { return !c.empty() && set.find(c) != std::string::npos; }

std::string lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

std::string upper(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

}  // namespace

AlphaCharacter::AlphaCharacter(double x, double y) : flx::FlxSprite(x, y) {
    // Every letter asks for the same atlas; the reader hands back the frame
    // collection already made for the cached graphic.
    setFrames(Paths::getSparrowAtlas(ATLAS_KEY));
    antialiasing = true;
}

bool AlphaCharacter::isLetter(std::string_view c) { return inSet(alphabet, lower(std::string(c))); }
bool AlphaCharacter::isNumber(std::string_view c) { return inSet(numbers, c); }
bool AlphaCharacter::isSymbol(std::string_view c) { return inSet(symbols, c); }

void AlphaCharacter::addAndPlay(const std::string& name, const std::string& prefix) {
    if (!animation) return;
    animation->addByPrefix(name, prefix, FRAME_RATE, true);
    animation->play(name);
}

void AlphaCharacter::createBold(const std::string& letter) {
    addAndPlay(letter, upper(letter) + " bold");
    updateHitbox();
}

void AlphaCharacter::createLetter(const std::string& letter) {
    // Only a letter changed by lower-casing is a capital: "A" asks for "A capital", "b" for "b
    // lowercase".
    const std::string suffix = lower(letter) != letter ? "capital" : "lowercase";
    addAndPlay(letter, letter + " " + suffix);
    updateHitbox();
    // Needs the height updateHitbox has just set, so letters of different heights share a bottom
    // line. A 70 high letter gets y 40, and in row 2 y 160; the y it was built with is replaced.
    set_y(BASELINE - height);
    set_y(y + row * ROW_HEIGHT);
}

void AlphaCharacter::createNumber(const std::string& letter) {
    addAndPlay(letter, letter);
    updateHitbox();
}

void AlphaCharacter::createSymbol(const std::string& letter) {
    if (letter == "!") {
        addAndPlay(letter, "exclamation point");
    } else if (letter == "'") {
        addAndPlay(letter, "apostraphie");
    } else if (letter == ".") {
        addAndPlay(letter, "period");
        set_y(y + 50);
    } else if (letter == "?") {
        addAndPlay(letter, "question mark");
    }
    updateHitbox();
}

}  // namespace game
