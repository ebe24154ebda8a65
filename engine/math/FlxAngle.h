#pragma once
// Angle helpers. Angles follow the screen: 0 points right and they grow
// clockwise, since y grows downwards. Radians unless asDegrees is set.
#include <cmath>
#include <numbers>

#include "engine/math/FlxMath.h"
#include "engine/math/FlxPoint.h"

namespace flx {

class FlxObject;
class FlxTouch;

struct FlxAngle {
    FlxAngle() = delete;

    static double get_TO_DEG() { return 180 / std::numbers::pi; }
    static double get_TO_RAD() { return std::numbers::pi / 180; }

    // Into [-180, 180]; both ends stay as they are.
    static double wrapAngle(double angle) {
        while (angle > 180) angle -= 360;
        while (angle < -180) angle += 360;
        return angle;
    }
    static double asDegrees(double radians) { return get_TO_DEG() * radians; }
    static double asRadians(double degrees) { return get_TO_RAD() * degrees; }

    // From spriteA's anchor to spriteB's.
    template <AnchoredSprite S>
    static double angleBetween(const S* spriteA, const S* spriteB, bool asDegrees = false) {
        return result(std::atan2(math_detail::anchorY(*spriteB) - math_detail::anchorY(*spriteA),
                                 math_detail::anchorX(*spriteB) - math_detail::anchorX(*spriteA)),
                      asDegrees);
    }
    // From the sprite's anchor to target. Consumes target.
    template <AnchoredSprite S>
    static double angleBetweenPoint(const S* sprite, FlxPoint* target, bool asDegrees = false) {
        const double a = std::atan2(target->y - math_detail::anchorY(*sprite), target->x - math_detail::anchorX(*sprite));
        target->putWeak();
        return result(a, asDegrees);
    }
    // From the object's screen position to the mouse's; a null object gives
    // 0 without touching the point pool.
    static double angleBetweenMouse(FlxObject* object, bool asDegrees = false);
    static double angleBetweenTouch(FlxObject* object, const FlxTouch* touch, bool asDegrees = false);

    // Angle of a facing bitmask (one direction bit or two neighbouring ones);
    // anything else, 0 included, is 0.
    static double angleFromFacing(int facingBitmask, bool asDegrees = false);

    // radius and angle (degrees) to x and y, written through the point's
    // setters; a new pooled point when none is given.
    static FlxPoint* getCartesianCoords(double radius, double angle, FlxPoint* point = nullptr);
    // x and y to (radius, angle in degrees).
    static FlxPoint* getPolarCoords(double x, double y, FlxPoint* point = nullptr);

private:
    static double result(double radians, bool asDegrees) { return asDegrees ? get_TO_DEG() * radians : radians; }
};

}  // namespace flx
