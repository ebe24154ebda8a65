/*
 * Converts a property value by testing which alternative it holds; an empty one falls through to
 * 0, false or "null".
 */
#include "engine/util/Reflect.h"

#include <cstdlib>

#include "engine/util/NumberText.h"

namespace flx {

double propToNumber(const PropValue& v) {
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    // Reads a leading number: "12px" gives 12, text without one 0.
    if (auto* s = std::get_if<std::string>(&v)) return std::strtod(s->c_str(), nullptr);
    return 0.0;
}

bool propToBool(const PropValue& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* d = std::get_if<double>(&v)) return *d != 0.0;
    // Only the exact text "true" counts: "1" is false here, though propToNumber gives 1.
    if (auto* s = std::get_if<std::string>(&v)) return *s == "true";
    return false;
}

std::string propToString(const PropValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* d = std::get_if<double>(&v)) return numberToText(*d);
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    return "null";
}

}  // namespace flx
