/*
 * Computes angles from screen positions and facings, and converts between polar and Cartesian
 * coordinates. The mouse and touch forms share one helper that borrows a point and puts it back
 * itself, while the two coordinate conversions return their point, so a pooled one taken there is
 * the caller's to give back.
 */
#include "engine/math/FlxAngle.h"

#include "engine/core/FlxG.h"
#include "engine/core/FlxObject.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/input/touch/FlxTouch.h"

namespace flx {

namespace {
double angleFromScreenPosition(FlxObject* object, double targetX, double targetY, bool asDegrees) {
    FlxPoint* p = object->getScreenPosition();
    // Both coordinates are read before put() returns the point to the pool, where it may be handed
    // out again.
    const double a = std::atan2(targetY - p->y, targetX - p->x);
    p->put();
    return asDegrees ? FlxAngle::get_TO_DEG() * a : a;
}
}  // namespace

double FlxAngle::angleBetweenMouse(FlxObject* object, bool asDegrees) {
    if (!object) return 0;
    return angleFromScreenPosition(object, FlxG::mouse->screenX, FlxG::mouse->screenY, asDegrees);
}

double FlxAngle::angleBetweenTouch(FlxObject* object, const FlxTouch* touch, bool asDegrees) {
    return angleFromScreenPosition(object, touch->screenX, touch->screenY, asDegrees);
}

double FlxAngle::angleFromFacing(int facingBitmask, bool asDegrees) {
    double degrees = 0;
    switch (facingBitmask) {
        case FlxObject::LEFT: degrees = 180; break;
        case FlxObject::RIGHT: degrees = 0; break;
        case FlxObject::UP: degrees = -90; break;
        case FlxObject::DOWN: degrees = 90; break;
        case FlxObject::UP | FlxObject::LEFT: degrees = -135; break;
        case FlxObject::UP | FlxObject::RIGHT: degrees = -45; break;
        case FlxObject::DOWN | FlxObject::LEFT: degrees = 135; break;
        case FlxObject::DOWN | FlxObject::RIGHT: degrees = 45; break;
        // The same answer as RIGHT, so a caller cannot tell the two apart by the angle.
        default: degrees = 0; break;
    }
    return asDegrees ? degrees : get_TO_RAD() * degrees;
}

FlxPoint* FlxAngle::getCartesianCoords(double radius, double angle, FlxPoint* point) {
    FlxPoint* p = point ? point : FlxPoint::get();
    // Radius 10 at 90 degrees gives about (0, 10), straight down on the screen.
    const double a = get_TO_RAD() * angle;
    p->set_x(std::cos(a) * radius);
    p->set_y(std::sin(a) * radius);
    return p;
}

FlxPoint* FlxAngle::getPolarCoords(double x, double y, FlxPoint* point) {
    FlxPoint* p = point ? point : FlxPoint::get();
    // (3, 4) gives radius 5 and about 53.13 degrees; (0, 0) gives 0 for both.
    p->set_x(std::sqrt(x * x + y * y));
    p->set_y(get_TO_DEG() * std::atan2(y, x));
    return p;
}

}  // namespace flx
