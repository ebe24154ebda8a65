/*
 * Formats an item for debugging and compares two items by name or by label.
 */
#include "engine/ui/StrNameLabel.h"

#include "engine/util/FlxStringUtil.h"

namespace flx {

namespace {
int order(const std::string& a, const std::string& b) {
    // compare promises only a sign, so its result is reduced to -1, 0 or 1.
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
}  // namespace

std::string StrNameLabel::toString() const {
    return FlxStringUtil::getDebugString({LabelValuePair::weak("name", name), LabelValuePair::weak("label", label)});
}

int StrNameLabel::sortByName(const StrNameLabel& a, const StrNameLabel& b) { return order(a.name, b.name); }
int StrNameLabel::sortByLabel(const StrNameLabel& a, const StrNameLabel& b) { return order(a.label, b.label); }

}  // namespace flx
