#pragma once
// Which members of a class of objects a tracker window shows. No profile is
// built in; the record exists for code that registers one.
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/util/Dynamic.h"

namespace flx {

class TrackerProfile {
public:
    // Every argument may be absent (null); nothing is defaulted.
    TrackerProfile(const std::type_info* objectClass, std::optional<std::vector<std::string>> variables,
                   std::optional<Dynamic::Array> extensions);

    const std::type_info* objectClass;
    std::optional<std::vector<std::string>> variables;
    // Further classes named by the profile; any values are accepted.
    std::optional<Dynamic::Array> extensions;

    // "(variables: [a,b] | extensions: [..])"; an absent list reads "null".
    // The class is not shown.
    std::string toString() const;
};

}  // namespace flx
