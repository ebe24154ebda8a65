#pragma once
// A binding target: the keyboard, or one gamepad by the id the gamepad
// manager gives it.

namespace game {

struct Device {
    enum class Kind { Keys = 0, Gamepad = 1 };

    Kind kind = Kind::Keys;
    // Gamepad's id; 0 for Keys.
    int id = 0;

    static constexpr Device Keys() { return {Kind::Keys, 0}; }
    static constexpr Device Gamepad(int id) { return {Kind::Gamepad, id}; }

    friend constexpr bool operator==(const Device&, const Device&) = default;
};

}  // namespace game
