/*
 * Qualifies a binding by its combo and forbidden lists and compares two bindings; whether an id is
 * held is left to the virtual checks.
 */
#include "engine/ui/FlxBaseMultiInput.h"

#include <algorithm>
#include <typeinfo>

namespace flx {

void FlxBaseMultiInput::destroy() {
    combos.reset();
    forbiddens.reset();
}

bool FlxBaseMultiInput::passCombosAndForbiddens(bool combosValue, bool forbiddensValue) const {
    // An absent list passes without its check being called; combos are tested before forbiddens.
    return (!combos || checkCombos(combosValue)) && (!forbiddens || checkForbiddens(forbiddensValue));
}

namespace {
bool contains(const std::vector<int>& all, const std::vector<int>& part) {
    return std::all_of(part.begin(), part.end(),
                       [&](int id) { return std::find(all.begin(), all.end(), id) != all.end(); });
}
}  // namespace

bool FlxBaseMultiInput::equals(const FlxBaseMultiInput* other) const {
    if (!other || typeid(*other) != typeid(*this) || other->input != input) return false;
    if (combos.has_value() != other->combos.has_value()) return false;
    if (forbiddens.has_value() != other->forbiddens.has_value()) return false;
    // This input's list is the part: {1} matches {1, 2}, but {1, 2} does not match {1}.
    if (combos && !contains(*other->combos, *combos)) return false;
    if (forbiddens && !contains(*other->forbiddens, *forbiddens)) return false;
    return true;
}

}  // namespace flx
