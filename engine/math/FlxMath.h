#pragma once
// The engine's static number helpers. Everything here is allocation-free and
// small enough to inline, except the few that touch other types.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/geom/Rectangle.h"

namespace flx {

class FlxRect;
class FlxPoint;
class FlxTouch;

// What the sprite forms of the math, angle and velocity helpers read: a
// position and a rotation origin (a pooled point or a plain one). The
// anchor of such a thing is its position plus its origin.
template <class S>
concept AnchoredSprite = requires(const S& s) {
    s.x;
    s.y;
    s.origin;
};

namespace math_detail {
template <class S>
double anchorX(const S& s) {
    if constexpr (requires { s.origin->x; }) return s.x + s.origin->x;
    else return s.x + s.origin.x;
}
template <class S>
double anchorY(const S& s) {
    if constexpr (requires { s.origin->y; }) return s.y + s.origin->y;
    else return s.y + s.origin.y;
}
// Pointer positions live with the input managers; these keep this header
// free of them.
int mouseScreenX();
int mouseScreenY();
int touchScreenX(const FlxTouch* touch);
int touchScreenY(const FlxTouch* touch);
double pointX(const FlxPoint* point);
double pointY(const FlxPoint* point);
void putWeakPoint(FlxPoint* point);
}  // namespace math_detail

// A double taken to a 32-bit integer, truncating toward zero. NaN and values
// outside the 32-bit range give INT32_MIN, the x86 conversion's own answer,
// instead of the undefined behaviour of a plain cast.
inline std::int32_t toInt32(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// 32-bit integer arithmetic that wraps like the hardware instead of
// overflowing into undefined behaviour.
inline std::int32_t wrapAdd32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t wrapSub32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t wrapMul32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

struct FlxMath {
    FlxMath() = delete;

    static constexpr double MIN_VALUE_FLOAT = std::numeric_limits<double>::denorm_min();
    static constexpr double MAX_VALUE_FLOAT = 1.79e+308;
    static constexpr std::int32_t MIN_VALUE_INT = -2147483647;
    static constexpr std::int32_t MAX_VALUE_INT = 2147483647;
    static constexpr double SQUARE_ROOT_OF_TWO = 1.41421356237;
    static constexpr double EPSILON = 1e-7;

    // Halves round toward +infinity; precision 0 or below rounds to integers.
    static double roundDecimal(double value, int precision) {
        double mult = 1;
        for (int i = 0; i < precision; ++i) mult *= 10;
        return std::floor(value * mult + 0.5) / mult;
    }

    static double lerp(double a, double b, double ratio) { return (b - a) * ratio + a; }

    static bool inBounds(double value, std::optional<double> min = std::nullopt,
                         std::optional<double> max = std::nullopt) {
        return (!min || value >= *min) && (!max || value <= *max);
    }

    static bool isOdd(double n) { return (toInt32(n) & 1) != 0; }
    static bool isEven(double n) { return (toInt32(n) & 1) == 0; }

    // Ascending sort order; NaN compares as 0.
    static int numericComparison(double num1, double num2) {
        if (num2 > num1) return -1;
        if (num1 > num2) return 1;
        return 0;
    }

    // Every edge counts as inside.
    static bool pointInCoordinates(double pointX, double pointY, double rectX, double rectY, double rectWidth,
                                   double rectHeight) {
        return pointX >= rectX && pointX <= rectX + rectWidth && pointY >= rectY && pointY <= rectY + rectHeight;
    }
    // The rectangle is only read, never given back to its pool.
    static bool pointInFlxRect(double pointX, double pointY, const FlxRect* rect);
    static bool pointInRectangle(double pointX, double pointY, const platform::Rectangle& rect) {
        return pointX >= rect.x && pointX <= rect.right() && pointY >= rect.y && pointY <= rect.bottom();
    }

    // The maximum is tested first, so max < min yields max.
    static std::int32_t maxAdd(std::int32_t value, std::int32_t amount, std::int32_t max, std::int32_t min = 0) {
        std::int32_t s = wrapAdd32(value, amount);
        if (s > max) return max;
        if (s > min) return s;
        return min;
    }

    // Throws "Mod by 0 Error." when max == min - 1.
    static std::int32_t wrap(std::int32_t value, std::int32_t min, std::int32_t max);

    static double remapToRange(double value, double start1, double stop1, double start2, double stop2) {
        return (stop2 - start2) / (stop1 - start1) * (value - start1) + start2;
    }

    static double vectorLength(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

    // Digits after the "." of the number's text form; an exponent form such
    // as "1e-07" has none.
    static int getDecimals(double number);

    static bool equal(double aValueA, double aValueB, double aDiff = EPSILON) {
        return std::fabs(aValueA - aValueB) <= aDiff;
    }

    // 0 and NaN count as positive.
    static int signOf(double n) { return n < 0 ? -1 : 1; }
    static bool sameSign(double a, double b) { return signOf(a) == signOf(b); }

    // Polynomial sine for speed over precision (absolute error below 0.0011
    // on [-pi, pi]). Its exact values are part of the engine's behaviour:
    // point rotation depends on them, so the constants must stay as they are.
    static double fastSin(double n) {
        n *= 0.3183098862;
        if (n > 1)
            n -= toInt32(std::ceil(n)) & ~1;
        else if (n < -1)
            n += toInt32(std::ceil(-n)) & ~1;
        if (n > 0) return n * (3.1 + n * (0.5 + n * (-7.2 + n * 3.6)));
        return n * (3.1 - n * (0.5 + n * (7.2 + n * 3.6)));
    }
    static double fastCos(double n) { return fastSin(n + 1.570796327); }

    static double sinh(double n) { return (std::exp(n) - std::exp(-n)) * 0.5; }

    static std::int32_t maxInt(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
    static std::int32_t minInt(std::int32_t a, std::int32_t b) { return a > b ? b : a; }
    // The smallest integer has no positive counterpart and stays itself.
    static std::int32_t absInt(std::int32_t n) { return n < 0 ? wrapSub32(0, n) : n; }

    // min first, then max: when min > max the maximum wins.
    static double bound(double value, std::optional<double> min = std::nullopt,
                        std::optional<double> max = std::nullopt) {
        double v = value;
        if (min && v < *min) v = *min;
        if (max && v > *max) v = *max;
        return v;
    }

    static double dotProduct(double ax, double ay, double bx, double by) { return ax * bx + ay * by; }

    // Distances from a sprite's anchor. The distance forms truncate the
    // length to an integer; the within forms compare squares and take no
    // root, so an exact boundary is decided without rounding.
    template <AnchoredSprite S>
    static std::int32_t distanceBetween(const S* spriteA, const S* spriteB) {
        return lengthFrom(*spriteA, math_detail::anchorX(*spriteB), math_detail::anchorY(*spriteB));
    }
    template <AnchoredSprite S>
    static bool isDistanceWithin(const S* spriteA, const S* spriteB, double distance, bool includeEqual = false) {
        return within(*spriteA, math_detail::anchorX(*spriteB), math_detail::anchorY(*spriteB), distance,
                      includeEqual);
    }
    // Consumes target.
    template <AnchoredSprite S>
    static std::int32_t distanceToPoint(const S* sprite, FlxPoint* target) {
        const std::int32_t d = lengthFrom(*sprite, math_detail::pointX(target), math_detail::pointY(target));
        math_detail::putWeakPoint(target);
        return d;
    }
    // Consumes target.
    template <AnchoredSprite S>
    static bool isDistanceToPointWithin(const S* sprite, FlxPoint* target, double distance,
                                        bool includeEqual = false) {
        const bool in =
            within(*sprite, math_detail::pointX(target), math_detail::pointY(target), distance, includeEqual);
        math_detail::putWeakPoint(target);
        return in;
    }
    template <AnchoredSprite S>
    static std::int32_t distanceToMouse(const S* sprite) {
        return lengthFrom(*sprite, math_detail::mouseScreenX(), math_detail::mouseScreenY());
    }
    template <AnchoredSprite S>
    static bool isDistanceToMouseWithin(const S* sprite, double distance, bool includeEqual = false) {
        return within(*sprite, math_detail::mouseScreenX(), math_detail::mouseScreenY(), distance, includeEqual);
    }
    template <AnchoredSprite S>
    static std::int32_t distanceToTouch(const S* sprite, const FlxTouch* touch) {
        return lengthFrom(*sprite, math_detail::touchScreenX(touch), math_detail::touchScreenY(touch));
    }
    template <AnchoredSprite S>
    static bool isDistanceToTouchWithin(const S* sprite, const FlxTouch* touch, double distance,
                                        bool includeEqual = false) {
        return within(*sprite, math_detail::touchScreenX(touch), math_detail::touchScreenY(touch), distance,
                      includeEqual);
    }

    // A null rectangle counts as containing the mouse. World coordinates
    // are floored first; screen coordinates are whole already.
    static bool mouseInFlxRect(bool useWorldCoords, const FlxRect* rect);

private:
    template <class S>
    static std::int32_t lengthFrom(const S& sprite, double otherX, double otherY) {
        const double dx = math_detail::anchorX(sprite) - otherX;
        const double dy = math_detail::anchorY(sprite) - otherY;
        return toInt32(std::sqrt(dx * dx + dy * dy));
    }
    template <class S>
    static bool within(const S& sprite, double otherX, double otherY, double distance, bool includeEqual) {
        const double dx = math_detail::anchorX(sprite) - otherX;
        const double dy = math_detail::anchorY(sprite) - otherY;
        const double squared = dx * dx + dy * dy;
        return includeEqual ? squared <= distance * distance : squared < distance * distance;
    }
};

}  // namespace flx
