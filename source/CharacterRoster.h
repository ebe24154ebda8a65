#pragma once
// The per-name content of the characters: for each of the 22 names the
// atlas, the animations cut from it (in order), their drawing offsets and
// the finishing steps (first animation, pixel-art scaling and hitbox, no
// smoothing, facing). Character's constructor applies the entry of its
// name; a name without an entry gets nothing.
//
// Main thread only (applying loads graphics through the bitmap cache).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

class Character;

class CharacterRoster {
public:
    CharacterRoster() = delete;

    struct Anim {
        std::string name;
        std::string prefix;
        // Prefix used instead when the character is built as the player's.
        std::optional<std::string> playerPrefix;
        // Empty: every frame of the prefix; else these frame numbers in turn.
        std::vector<int> indices;
        int frameRate = 24;
        bool looped = false;
        // None: no offset is stored for the animation.
        std::optional<std::pair<double, double>> offset;
    };

    enum class StepKind {
        Play,             // playAnim(anim)
        PlayDirect,       // the controller plays anim, before the offsets exist
        ScaleWidthBy6,    // setGraphicSize(int(width * 6))
        ScaleByPixelZoom, // setGraphicSize(int(width * PlayState::daPixelZoom))
        UpdateHitbox,
        ShrinkHitbox,     // width and height each 100 smaller
        NoSmoothing,      // antialiasing = false
        FaceLeft,         // flipX = true
    };
    struct Step {
        StepKind kind;
        std::string anim;
    };

    struct Entry {
        std::string name;
        std::string atlas;
        std::optional<std::string> library;
        bool packer = false;  // sprite-sheet-packer description instead of Sparrow
        std::vector<Anim> anims;
        std::vector<Step> steps;
    };

    // The entries, in the order the names are tested.
    static const std::vector<Entry>& entries();
    static const Entry* find(std::string_view name);

    // Applies the entry of character.curCharacter (nothing without one).
    // Returns whether an entry was found.
    static bool apply(Character& character);
};

}  // namespace game
