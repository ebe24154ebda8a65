#pragma once
// One note of a chart, or one piece of a held note: a sprite with its time
// on the song clock, its lane, its owner and its hit state. It picks its skin
// from the stage, places itself roughly in its lane, shapes the pieces of a
// hold, and each frame decides whether it can be hit or is too late (or, for
// the opponent, has been reached).
#include <string>

#include "engine/graphics/FlxSprite.h"

namespace game {

class Note : public flx::FlxSprite {
public:
    static constexpr double swagWidth = 112;
    static constexpr int PURP_NOTE = 0;
    static constexpr int BLUE_NOTE = 1;
    static constexpr int GREEN_NOTE = 2;
    static constexpr int RED_NOTE = 3;

    // A negative strumTime is moved to 0. Without prevNote the note is its
    // own previous note. The creator sets mustPress, sustainLength and the
    // scroll factor afterwards.
    Note(double strumTime, int noteData, Note* prevNote = nullptr, bool sustainNote = false);

    double strumTime = 0;
    bool mustPress = false;
    int noteData = 0;
    bool canBeHit = false;
    bool tooLate = false;
    bool wasGoodHit = false;
    // Borrowed, never owned: the note list that made the chain keeps every
    // note alive, and a chain of owning links would free recursively. Only
    // the construction of the next sustain piece goes through it.
    Note* prevNote = nullptr;
    bool modifiedByLua = false;
    double sustainLength = 0;
    bool isSustainNote = false;
    std::string rating = "shit";

    void update(double elapsed) override;

private:
    void loadSkin();
};

}  // namespace game
