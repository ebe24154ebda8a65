#pragma once
// How one character sits in a story-menu slot: its draw offset, its width
// as a multiple of the slot's, and whether its art faces the other way.

namespace game {

struct CharacterSetting {
    constexpr CharacterSetting(int x_, int y_, double scale_ = 1.0, bool flipped_ = false)
        : x(x_), y(y_), scale(scale_), flipped(flipped_) {}

    int x;
    int y;
    double scale;
    bool flipped;
};

}  // namespace game
