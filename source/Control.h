#pragma once
// The nine named controls the binding operations take.
#include <optional>
#include <string_view>

namespace game {

enum class Control { UP = 0, LEFT = 1, RIGHT = 2, DOWN = 3, RESET = 4, ACCEPT = 5, BACK = 6, PAUSE = 7, CHEAT = 8 };

// Exact (upper-case) value names; nullopt for any other text.
std::optional<Control> controlFromName(std::string_view name);
const char* controlName(Control control);

}  // namespace game
