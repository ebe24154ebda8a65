/*
 * Converts Rounding values to their names and back through one table.
 */
#include "engine/ui/Rounding.h"

#include <string>

#include "engine/util/FlxException.h"

namespace flx {

namespace {
// Indexed by enum value, so the order must match Rounding: Round is 2 and kNames[2] is "Round".
constexpr const char* kNames[] = {"Floor", "Ceil", "Round", "None"};
}

Rounding roundingFromName(std::string_view name) {
    for (int i = 0; i < 4; ++i)
        if (name == kNames[i]) return static_cast<Rounding>(i);
    throw FlxException("Rounding has no constructor \"" + std::string(name) + "\"");
}

const char* roundingName(Rounding value) {
    const int i = static_cast<int>(value);
    // A value outside 0 to 3 gives the empty text.
    return i >= 0 && i < 4 ? kNames[i] : "";
}

}  // namespace flx
