#pragma once
// One letter of an Alphabet: a sprite cut from the shared "alphabet" atlas.
// It has no animation until one of the four builders gives it one; a symbol
// without a glyph of its own keeps the frame it was built with.
#include <string>
#include <string_view>

#include "engine/graphics/FlxSprite.h"

namespace game {

class AlphaCharacter : public flx::FlxSprite {
public:
    // The glyph sets: a one-character string belongs to a set when it occurs
    // in the set's string (letters are tested in their lower-case form).
    static inline const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    static inline const std::string numbers = "1234567890";
    static inline const std::string symbols = "|~#$%()*+-:;<=>@[]^_.,'!?";

    // Atlas key under "images/".
    static constexpr const char* ATLAS_KEY = "alphabet";
    static constexpr int FRAME_RATE = 24;
    // Plain letters sit on this line below the text's top, one row lower by
    // ROW_HEIGHT per typed line.
    static constexpr double BASELINE = 110;
    static constexpr double ROW_HEIGHT = 60;

    AlphaCharacter(double x = 0, double y = 0);

    // The text line the letter belongs to (typed layout only).
    int row = 0;

    void createBold(const std::string& letter);
    void createLetter(const std::string& letter);
    void createNumber(const std::string& letter);
    void createSymbol(const std::string& letter);

    static bool isLetter(std::string_view c);
    static bool isNumber(std::string_view c);
    static bool isSymbol(std::string_view c);

private:
    // Adds and plays the animation named by the letter; a prefix the atlas
    // lacks adds nothing and the play is then a no-op.
    void addAndPlay(const std::string& name, const std::string& prefix);
};

}  // namespace game
