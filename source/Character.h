#pragma once
// A singer and dancer on the stage: a sprite whose atlas, animations and
// per-animation drawing offsets come from the roster entry of its name
// (CharacterRoster). The play screen drives it with dance() on beats and
// playAnim("singLEFT" ...) on notes; update() sends a non-player back to
// dancing once a sing pose has been held long enough for the song clock.
//
// The name tests of the per-frame path ("bf", "dad", "gf" and the
// animation-name prefixes) are worked out once: the character's at
// construction, the current animation's whenever the controller's current
// animation changes, so a frame compares no strings.
//
// Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/util/Ref.h"

namespace game {

class Character : public flx::FlxSprite {
public:
    using OffsetMap = std::map<std::string, std::array<double, 2>, std::less<>>;

    Character(double x, double y, const std::string& character = "bf", bool isPlayer = false);

    OffsetMap animOffsets;
    bool debugMode = false;
    bool isPlayer = false;
    std::string curCharacter = "bf";
    double holdTimer = 0;
    bool danced = false;

    // Stores [x, y] under the name, replacing an earlier entry.
    void addOffset(const std::string& name, double x = 0, double y = 0);
    // Plays the animation (a name without one leaves the current one) and
    // sets the drawing offset from animOffsets, (0, 0) without an entry.
    void playAnim(std::string_view name, bool force = false, bool reversed = false, int frame = 0);
    void dance();
    void update(double elapsed) override;

protected:
    // What the per-frame rules ask of the current animation's name.
    enum AnimFlag : std::uint8_t {
        kSing = 1 << 0,        // starts with "sing"
        kHair = 1 << 1,        // starts with "hair"
        kMiss = 1 << 2,        // ends with "miss"
        kFirstDeath = 1 << 3,  // is "firstDeath"
        kHairFall = 1 << 4,    // is "hairFall"
    };
    // Flags of the current animation (0 without one); recomputed only when
    // the controller's current animation is another object than last time.
    std::uint8_t currentAnimFlags();
    bool currentAnimFinished() const;

    // Flags of the character's name, set once in the constructor.
    bool _startsWithBf = true;
    bool _isDad = false;
    bool _isGf = false;        // exactly "gf"
    bool _isGfDancer = false;  // "gf", "gf-christmas", "gf-car", "gf-pixel"
    bool _isSpooky = false;

private:
    static std::uint8_t flagsOf(std::string_view name);
    void setNameFlags();
    void swapFrames(std::string_view a, std::string_view b);

    flx::Ref<flx::FlxAnimation> _flagsAnim;  // held so its address is not reused
    std::uint8_t _flags = 0;
};

}  // namespace game
