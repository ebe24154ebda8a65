#pragma once
// A start/end pair with an active flag; the text sprite's format ranges
// derive from it.
#include <optional>
#include <string>

#include "engine/util/FlxStringUtil.h"

namespace flx {

template <class T>
class FlxRange {
public:
    T start;
    T end;
    // Set at construction; nothing here reads or changes it.
    bool active = true;

    explicit FlxRange(T start_, std::optional<T> end_ = std::nullopt)
        : start(start_), end(end_ ? *end_ : start_) {}

    FlxRange& set(T start_, std::optional<T> end_ = std::nullopt) {
        start = start_;
        end = end_ ? *end_ : start_;
        return *this;
    }

    // `active` is not compared; an absent range is never equal.
    bool equals(const FlxRange* other) const { return other && start == other->start && end == other->end; }
    bool equals(const FlxRange& other) const { return equals(&other); }

    std::string toString() const {
        return FlxStringUtil::getDebugString({LabelValuePair::weak("start", start), LabelValuePair::weak("end", end)});
    }
};

}  // namespace flx
