#pragma once
// One format range of a text sprite: the format laid over the characters
// (code points) from range.start up to but not including range.end. -1 for
// both covers the whole text; a start of -1 with an end runs up to that end.
#include "engine/graphics/text/FlxTextFormat.h"
#include "engine/util/FlxRange.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxTextFormatRange {
public:
    FlxRange<int> range;
    Ref<FlxTextFormat> format;

    FlxTextFormatRange(const Ref<FlxTextFormat>& format_, int start, int end) : range(start, end), format(format_) {}
};

}  // namespace flx
