#pragma once
// The key layouts. Duo carries one flag: true is the W/A/S/D layout with the
// arrows, false the arrows alone. Custom is what merging a scheme into a set
// that already has one gives; it binds nothing by itself.

namespace game {

struct KeyboardScheme {
    enum class Kind { Solo = 0, Duo = 1, None = 2, Custom = 3 };

    Kind kind = Kind::None;
    // Duo's parameter; false for the other kinds.
    bool first = false;

    static constexpr KeyboardScheme Solo() { return {Kind::Solo, false}; }
    static constexpr KeyboardScheme Duo(bool first) { return {Kind::Duo, first}; }
    static constexpr KeyboardScheme None() { return {Kind::None, false}; }
    static constexpr KeyboardScheme Custom() { return {Kind::Custom, false}; }

    constexpr int index() const { return static_cast<int>(kind); }
    friend constexpr bool operator==(const KeyboardScheme&, const KeyboardScheme&) = default;
};

}  // namespace game
