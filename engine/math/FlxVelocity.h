#pragma once
// Motion helpers. computeVelocity is the one-axis rule every moving object
// applies three times per step (rotation, x, y), so it stays inline and
// branch-only. The other helpers aim a sprite's velocity or acceleration
// at a target; angles as in FlxAngle (radians, clockwise on screen).
#include <cmath>

#include "engine/math/FlxAngle.h"
#include "engine/math/FlxMath.h"
#include "engine/math/FlxPoint.h"

namespace flx {

class FlxTouch;

struct FlxVelocity {
    FlxVelocity() = delete;

    // Acceleration wins over drag (a NaN acceleration counts as present);
    // drag stops at 0 without overshooting; max 0 means no bound.
    static double computeVelocity(double velocity, double acceleration, double drag, double max, double elapsed) {
        if (acceleration != 0) {
            velocity += acceleration * elapsed;
        } else if (drag != 0) {
            const double d = drag * elapsed;
            if (velocity - d > 0)
                velocity -= d;
            else if (velocity + d < 0)
                velocity += d;
            else
                velocity = 0;
        }
        if (velocity != 0 && max != 0) {
            if (velocity > max)
                velocity = max;
            else if (velocity < -max)
                velocity = -max;
        }
        return velocity;
    }

    // maxTime (ms) > 0 replaces the speed by the one that arrives in time.
    template <AnchoredSprite S>
    static void moveTowardsObject(S* source, const S* dest, double speed = 60, int maxTime = 0) {
        const double a = FlxAngle::angleBetween<S>(source, dest);
        if (maxTime > 0) speed = timedSpeed(FlxMath::distanceBetween<S>(source, dest), maxTime);
        setVelocity(source, a, speed);
    }
    template <AnchoredSprite S>
    static void accelerateTowardsObject(S* object, const S* target, double acceleration, double maxSpeed) {
        accelerate(object, FlxAngle::angleBetween<S>(object, target), acceleration, maxSpeed, true);
    }
    template <AnchoredSprite S>
    static void moveTowardsMouse(S* source, double speed = 60, int maxTime = 0) {
        const double a = FlxAngle::angleBetweenMouse(source);
        if (maxTime > 0) speed = timedSpeed(FlxMath::distanceToMouse(source), maxTime);
        setVelocity(source, a, speed);
    }
    template <AnchoredSprite S>
    static void moveTowardsTouch(S* source, const FlxTouch* touch, double speed = 60, int maxTime = 0) {
        const double a = FlxAngle::angleBetweenTouch(source, touch);
        if (maxTime > 0) speed = timedSpeed(FlxMath::distanceToTouch(source, touch), maxTime);
        setVelocity(source, a, speed);
    }
    template <AnchoredSprite S>
    static void accelerateTowardsMouse(S* object, double acceleration, double maxSpeed) {
        accelerate(object, FlxAngle::angleBetweenMouse(object), acceleration, maxSpeed, true);
    }
    template <AnchoredSprite S>
    static void accelerateTowardsTouch(S* object, const FlxTouch* touch, double acceleration, double maxSpeed) {
        accelerate(object, FlxAngle::angleBetweenTouch(object, touch), acceleration, maxSpeed, true);
    }
    // Consumes target, after its last read.
    template <AnchoredSprite S>
    static void moveTowardsPoint(S* source, FlxPoint* target, double speed = 60, int maxTime = 0) {
        const bool weak = target->_weak;
        target->_weak = false;  // read twice below; given back once at the end
        const double a = FlxAngle::angleBetweenPoint(source, target);
        if (maxTime > 0) speed = timedSpeed(FlxMath::distanceToPoint(source, target), maxTime);
        setVelocity(source, a, speed);
        target->_weak = weak;
        target->putWeak();
    }
    // Consumes target.
    template <AnchoredSprite S>
    static void accelerateTowardsPoint(S* object, FlxPoint* target, double acceleration, double maxSpeed) {
        const double a = FlxAngle::angleBetweenPoint(object, target);
        accelerate(object, a, acceleration, maxSpeed, true);
    }

    // A new pooled point (the caller's) for an angle in degrees.
    static FlxPoint* velocityFromAngle(double angle, double speed) {
        const double a = FlxAngle::get_TO_RAD() * angle;
        return FlxPoint::get(std::cos(a) * speed, std::sin(a) * speed);
    }
    template <class S>
        requires requires(const S& s) { s.facing; }
    static FlxPoint* velocityFromFacing(const S* object, double speed) {
        const double a = FlxAngle::angleFromFacing(static_cast<int>(object->facing));
        return FlxPoint::get(std::cos(a) * speed, std::sin(a) * speed);
    }

    template <class O>
    static void accelerateFromAngle(O* object, double radians, double acceleration, double maxSpeed,
                                    bool resetVelocity = true) {
        accelerate(object, radians, acceleration, maxSpeed, resetVelocity);
    }

private:
    static double timedSpeed(std::int32_t distance, int maxTime) {
        return toInt32(distance / (maxTime / 1000.0));
    }
    template <class O>
    static void setVelocity(O* object, double a, double speed) {
        object->velocity->set_x(std::cos(a) * speed);
        object->velocity->set_y(std::sin(a) * speed);
    }
    template <class O>
    static void accelerate(O* object, double a, double acceleration, double maxSpeed, bool resetVelocity) {
        const double c = std::cos(a);
        const double s = std::sin(a);
        if (resetVelocity) object->velocity->set(0, 0);
        object->acceleration->set(c * acceleration, s * acceleration);
        object->maxVelocity->set(std::abs(c * maxSpeed), std::abs(s * maxSpeed));
    }
};

}  // namespace flx
