/*
 * Builds the version's display text; substr(0, 7) takes a shorter sha whole, so no length check is
 * needed.
 */
#include "engine/system/FlxVersion.h"

namespace flx {

std::string FlxVersion::toString() const {
    std::string s = "Pixmotor " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    if (!sha.empty()) s += "@" + sha.substr(0, 7);
    return s;
}

}  // namespace flx
