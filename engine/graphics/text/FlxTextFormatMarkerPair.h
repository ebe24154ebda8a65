#pragma once
// One markup rule: the text between two occurrences of `marker` gets
// `format`. A rule without a format still has its markers removed; an empty
// marker is no marker.
#include <string>
#include <utility>

#include "engine/graphics/text/FlxTextFormat.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxTextFormatMarkerPair {
public:
    Ref<FlxTextFormat> format;
    std::string marker;

    FlxTextFormatMarkerPair(const Ref<FlxTextFormat>& format_, std::string marker_)
        : format(format_), marker(std::move(marker_)) {}
};

}  // namespace flx
