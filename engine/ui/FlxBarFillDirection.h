#pragma once
// The ways a fill bar's filled part grows. The order is fixed: the bar's
// geometry switches on it, and the horizontal kinds are 0, 1, 4 and 5.
namespace flx {

enum class FlxBarFillDirection {
    LEFT_TO_RIGHT = 0,
    RIGHT_TO_LEFT = 1,
    TOP_TO_BOTTOM = 2,
    BOTTOM_TO_TOP = 3,
    HORIZONTAL_INSIDE_OUT = 4,
    HORIZONTAL_OUTSIDE_IN = 5,
    VERTICAL_INSIDE_OUT = 6,
    VERTICAL_OUTSIDE_IN = 7,
};

constexpr bool isHorizontalFill(FlxBarFillDirection d) {
    return d == FlxBarFillDirection::LEFT_TO_RIGHT || d == FlxBarFillDirection::RIGHT_TO_LEFT ||
           d == FlxBarFillDirection::HORIZONTAL_INSIDE_OUT || d == FlxBarFillDirection::HORIZONTAL_OUTSIDE_IN;
}

}  // namespace flx
