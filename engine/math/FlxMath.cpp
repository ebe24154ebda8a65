/*
 * Implements the number helpers that need the full mouse, touch, point and rectangle types, plus
 * integer wrapping and decimal counting. The rectangle tests form a chain: mouseInFlxRect picks
 * the screen or world position, and pointInFlxRect unpacks the rectangle for pointInCoordinates.
 */
#include "engine/math/FlxMath.h"

#include <cstring>

#include "engine/core/FlxG.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/input/touch/FlxTouch.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/util/FlxException.h"
#include "engine/util/NumberText.h"

namespace flx {

namespace math_detail {
int mouseScreenX() { return FlxG::mouse->screenX; }
int mouseScreenY() { return FlxG::mouse->screenY; }
int touchScreenX(const FlxTouch* touch) { return touch->screenX; }
int touchScreenY(const FlxTouch* touch) { return touch->screenY; }
double pointX(const FlxPoint* point) { return point->x; }
double pointY(const FlxPoint* point) { return point->y; }
void putWeakPoint(FlxPoint* point) { point->putWeak(); }
}  // namespace math_detail

bool FlxMath::mouseInFlxRect(bool useWorldCoords, const FlxRect* rect) {
    if (!rect) return true;
    if (useWorldCoords) return pointInFlxRect(std::floor(FlxG::mouse->x), std::floor(FlxG::mouse->y), rect);
    return pointInFlxRect(FlxG::mouse->screenX, FlxG::mouse->screenY, rect);
}

bool FlxMath::pointInFlxRect(double pointX, double pointY, const FlxRect* rect) {
    return pointInCoordinates(pointX, pointY, rect->x, rect->y, rect->width, rect->height);
}

// Lifts a value below min by whole ranges first, because the C++ remainder keeps the sign of its
// left operand and would land below min. For wrap(-7, 0, 4) the range is 5 and k is 7 / 5 + 1 =
// 2.4, cut to 2, so value becomes 3 and 3 is returned; wrap(5, 0, 4) skips the lift and returns 0.
std::int32_t FlxMath::wrap(std::int32_t value, std::int32_t min, std::int32_t max) {
    const std::int32_t range = wrapAdd32(wrapSub32(max, min), 1);
    if (value < min) {
        // The division is a floating-point one; with a zero range it yields
        // an infinity whose integer form is harmless, and the remainder
        // below then fails as it should.
        const double k = static_cast<double>(wrapSub32(min, value)) / range + 1;
        value = wrapAdd32(value, wrapMul32(range, toInt32(k)));
    }
    if (range == 0) throw FlxException("Mod by 0 Error.");
    const std::int32_t offset = wrapSub32(value, min);
    // INT32_MIN % -1 overflows in C++; its true remainder is 0.
    const std::int32_t rem = range == -1 ? 0 : offset % range;
    return wrapAdd32(min, rem);
}

int FlxMath::getDecimals(double number) {
    char text[40];
    numberToText(number, text, sizeof text);
    const char* dot = std::strchr(text, '.');
    if (!dot) return 0;
    // Counting stops at a second dot if there is one; the text "0.25" has none and gives 2.
    const char* next = std::strchr(dot + 1, '.');
    return static_cast<int>(next ? next - dot - 1 : std::strlen(dot + 1));
}

}  // namespace flx
