/*
 * Stores a profile's three values as given and renders its two lists as debug text through
 * traceText.
 */
#include "engine/debug/TrackerProfile.h"

#include <utility>

#include "engine/debug/Trace.h"
#include "engine/util/FlxStringUtil.h"

namespace flx {

TrackerProfile::TrackerProfile(const std::type_info* objectClass, std::optional<std::vector<std::string>> variables,
                               std::optional<Dynamic::Array> extensions)
    : objectClass(objectClass), variables(std::move(variables)), extensions(std::move(extensions)) {}

// Absent and empty lists read differently: an absent one keeps the pair's null value, while an
// empty one goes through traceText and gives "[]".
std::string TrackerProfile::toString() const {
    LabelValuePair variablesPair("variables", nullptr);
    if (variables) {
        Dynamic list = Dynamic::array();
        for (const std::string& name : *variables) list.push(name);
        variablesPair.value = traceText(list);
    }
    LabelValuePair extensionsPair("extensions", nullptr);
    if (extensions) extensionsPair.value = traceText(Dynamic(*extensions));
    return FlxStringUtil::getDebugString({variablesPair, extensionsPair});
}

}  // namespace flx
