#pragma once
// How a text sprite draws a border: copies of the text in the border colour
// laid under the text itself.

namespace flx {

enum class FlxTextBorderStyle {
    NONE,          // no border
    SHADOW,        // copies towards the lower right
    OUTLINE,       // eight copies around the text per step
    OUTLINE_FAST,  // four diagonal copies per step
};

}  // namespace flx
