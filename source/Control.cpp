/*
 * Converts between controls and their upper-case names through one table, whose positions double
 * as the enum values.
 */
#include "source/Control.h"

#include <array>

namespace game {

namespace {
// Must keep the enum's order: index 4 is RESET both ways.
constexpr std::array<const char*, 9> kNames = {"UP", "LEFT", "RIGHT", "DOWN", "RESET", "ACCEPT", "BACK", "PAUSE", "CHEAT"};
}

std::optional<Control> controlFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) return static_cast<Control>(i);
    return std::nullopt;
}

const char* controlName(Control control) { return kNames[static_cast<std::size_t>(control)]; }

}  // namespace game
