/*
 * Builds a character from its name and keeps it moving. The constructor works out the name flags,
 * has CharacterRoster::apply() load the art, starts the first dance and, for the player, mirrors
 * the result. Later, dance() and update() both go through playAnim(), so the drawing offset
 * changes together with the animation. The danced flag is shared: dance() flips it, and for "gf"
 * the sing poses in playAnim() set it too.
 */
#include "source/Character.h"

#include <utility>

#include "engine/graphics/animation/FlxAnimationController.h"
#include "source/CharacterRoster.h"
#include "source/Conductor.h"

namespace game {

Character::Character(double x, double y, const std::string& character, bool player) : flx::FlxSprite(x, y) {
    animOffsets.clear();
    curCharacter = character;
    isPlayer = player;
    antialiasing = true;
    // Must come before the roster is applied, because its steps call playAnim(), which reads
    // _isGf. The entry also reads curCharacter and isPlayer and may turn antialiasing off again.
    setNameFlags();

    CharacterRoster::apply(*this);
    dance();

    if (isPlayer) {
        // Toggles instead of setting, since the roster may already have flipped the sprite.
        set_flipX(!flipX);
        // The roster draws the other singers facing right; mirrored as the
        // player, their left and right poses must trade frames to point the
        // way the arrows do.
        if (!_startsWithBf) {
            swapFrames("singRIGHT", "singLEFT");
            if (animation->getByName("singRIGHTmiss")) swapFrames("singRIGHTmiss", "singLEFTmiss");
        }
    }
}

void Character::setNameFlags() {
    _startsWithBf = std::string_view(curCharacter).starts_with("bf");
    _isDad = curCharacter == "dad";
    _isGf = curCharacter == "gf";
    _isGfDancer = _isGf || curCharacter == "gf-christmas" || curCharacter == "gf-car" || curCharacter == "gf-pixel";
    _isSpooky = curCharacter == "spooky";
}

// Trades only the frame lists; names and animOffsets stay with their direction.
void Character::swapFrames(std::string_view a, std::string_view b) {
    flx::FlxAnimation* first = animation->getByName(a);
    flx::FlxAnimation* second = animation->getByName(b);
    if (!first || !second) return;
    std::swap(first->frames, second->frames);
}

std::uint8_t Character::flagsOf(std::string_view name) {
    std::uint8_t f = 0;
    if (name.starts_with("sing")) f |= kSing;
    if (name.starts_with("hair")) f |= kHair;
    if (name.ends_with("miss")) f |= kMiss;
    if (name == "firstDeath") f |= kFirstDeath;
    if (name == "hairFall") f |= kHairFall;
    return f;
}

void Character::addOffset(const std::string& name, double x, double y) { animOffsets[name] = {x, y}; }

void Character::playAnim(std::string_view name, bool force, bool reversed, int frame) {
    animation->play(name, force, reversed, frame);

    auto it = animOffsets.find(name);
    if (it != animOffsets.end())
        offset->set(it->second[0], it->second[1]);
    else
        offset->set(0, 0);

    // The pose decides which dance half follows: singLEFT sets danced to true, so the next dance()
    // flips it to false and plays danceLeft.
    if (_isGf) {
        if (name == "singLEFT")
            danced = true;
        else if (name == "singRIGHT")
            danced = false;
        if (name == "singUP" || name == "singDOWN") danced = !danced;
    }
}

void Character::dance() {
    if (debugMode) return;
    if (_isGfDancer) {
        // A hair animation started by the stage plays out.
        if (currentAnimFlags() & kHair) return;
        danced = !danced;
        playAnim(danced ? "danceRight" : "danceLeft");
    } else if (_isSpooky) {
        danced = !danced;
        playAnim(danced ? "danceRight" : "danceLeft");
    } else {
        playAnim("idle");
    }
}

std::uint8_t Character::currentAnimFlags() {
    flx::FlxAnimation* cur = animation ? animation->get_curAnim() : nullptr;
    if (cur != _flagsAnim.get()) {
        _flagsAnim = cur;
        _flags = cur ? flagsOf(cur->nameView()) : 0;
    }
    return _flags;
}

bool Character::currentAnimFinished() const {
    const flx::FlxAnimation* cur = animation ? animation->get_curAnim() : nullptr;
    return cur && cur->finished;
}

void Character::update(double elapsed) {
    if (!_startsWithBf) {
        if (currentAnimFlags() & kSing) holdTimer += elapsed;
        const double multiplier = _isDad ? 6.1 : 4;
        // holdTimer is in seconds and stepCrochet in milliseconds, hence the 0.001. With a
        // stepCrochet of 125 the limit is 0.5 s, or 0.7625 s for "dad".
        if (holdTimer >= Conductor::stepCrochet * multiplier * 0.001) {
            dance();
            holdTimer = 0;
        }
    }
    // dance() cannot do this, as it returns while a "hair" animation is current.
    if (_isGf && (currentAnimFlags() & kHairFall) && currentAnimFinished()) playAnim("danceRight");
    flx::FlxSprite::update(elapsed);
}

}  // namespace game
