// FlxObject's separation and touching tests (declared in FlxObject.h).
#include <cmath>

#include "engine/core/FlxObject.h"
#include "engine/tile/FlxBaseTilemap.h"

namespace flx {

namespace {

// Who gives way in one exchange along an axis.
enum class Movers { BOTH, ONLY_FIRST, ONLY_SECOND, SPLIT_ONLY };

// A mass that is not a finite number above 0 cannot take part in the
// momentum exchange (it divides by the masses): such an object holds still
// against a movable partner, and two of them only part, half each.
Movers moversOf(const FlxObject* o1, const FlxObject* o2) {
    // Immovability comes before mass, so an immovable object holds its place whatever its mass is.
    // Two immovable objects would come out as ONLY_SECOND here, which is why separateX and
    // separateY return before they ask.
    if (o1->immovable) return Movers::ONLY_SECOND;
    if (o2->immovable) return Movers::ONLY_FIRST;
    const bool mass1 = std::isfinite(o1->mass) && o1->mass > 0;
    const bool mass2 = std::isfinite(o2->mass) && o2->mass > 0;
    if (mass1 && mass2) return Movers::BOTH;
    if (mass1) return Movers::ONLY_FIRST;
    if (mass2) return Movers::ONLY_SECOND;
    return Movers::SPLIT_ONLY;
}

// Velocities after an exchange of two movable objects with velocities u1
// and u2 along one axis.
void exchange(const FlxObject* o1, const FlxObject* o2, double u1, double u2, double& v1, double& v2) {
    // Each object first gets the speed it takes over from the other, scaled by the root of the
    // mass ratio and carrying the other's sign. Elasticity then picks a point between the common
    // average (0) and that speed (1). With equal masses, u1 = 100 and u2 = 0, w1 is 0, w2 is 100
    // and the average is 50: elasticity 0 on both gives 50 and 50, elasticity 1 gives 0 and 100.
    // Both masses must be finite and above 0, which moversOf has checked before it answers BOTH.
    const double w1 = std::sqrt(u2 * u2 * o2->mass / o1->mass) * (u2 > 0 ? 1 : -1);
    const double w2 = std::sqrt(u1 * u1 * o1->mass / o2->mass) * (u1 > 0 ? 1 : -1);
    const double average = (w1 + w2) * 0.5;
    v1 = average + (w1 - average) * o1->elasticity;
    v2 = average + (w2 - average) * o2->elasticity;
}

// The comparisons are strict: boxes that merely share an edge do not overlap, and a NaN in either
// box also gives false.
bool boxesOverlap(const FlxRect* a, const FlxRect* b) {
    return b->x < a->x + a->width && a->x < b->x + b->width && b->y < a->y + a->height && a->y < b->y + b->height;
}

// The cast is unchecked, so callers test flxType == 3 first.
FlxBaseTilemap* asTilemap(FlxObject* o) { return static_cast<FlxBaseTilemap*>(o); }

}  // namespace

// The result is meant to be subtracted from object1's x or added to object2's. If object1 moved
// right to x 10 with width 16 and object2 stands at 24, the overlap is 10 + 16 - 24 = 2 and
// object1 goes back to 8. Coming from the right to x 38 against the same object with width 16, it
// is 38 - 16 - 24 = -2 and object1 goes to 40.
double FlxObject::computeOverlapX(FlxObject* object1, FlxObject* object2, bool checkMaxOverlap) {
    const double d1 = object1->x - object1->last->x;
    const double d2 = object2->x - object2->last->x;
    // Without relative motion there is no approaching side to choose, so even boxes that lie on
    // each other give 0.
    if (d1 == d2) return 0;
    // Each box below covers the old and the new place: a move from x 0 to 10 with width 16 gives x
    // 0 and width 26, so a fast object is still caught between the two. The rectangles are shared
    // by every call, so their contents last only until the next test.
    const double d1abs = std::abs(d1);
    const double d2abs = std::abs(d2);
    // The vertical position of the step's start, so that moving down in the
    // same step makes no horizontal overlap.
    FlxRect* box1 = _firstSeparateFlxRect()->set(object1->x - (d1 > 0 ? d1 : 0), object1->last->y,
                                                  object1->get_width() + d1abs, object1->get_height());
    FlxRect* box2 = _secondSeparateFlxRect()->set(object2->x - (d2 > 0 ? d2 : 0), object2->last->y,
                                                   object2->get_width() + d2abs, object2->get_height());
    if (!boxesOverlap(box1, box2)) return 0;
    // A deeper overlap cannot come from this step alone and counts as no contact. Moves of 3 and 0
    // give a limit of 3 + 0 + 4 = 7, so an overlap of 8 is left as it is.
    const double maxOverlap = d1abs + d2abs + SEPARATE_BIAS;
    if (d1 > d2) {
        const double overlap = object1->x + object1->get_width() - object2->x;
        if (checkMaxOverlap && overlap > maxOverlap) return 0;
        // Both objects must allow the sides that face each other. The touching bits are written
        // only after this check, so a refused contact leaves no mark on either object.
        if (!(object1->allowCollisions & RIGHT) || !(object2->allowCollisions & LEFT)) return 0;
        object1->touching |= RIGHT;
        object2->touching |= LEFT;
        return overlap;
    }
    if (d1 < d2) {
        const double overlap = object1->x - object2->get_width() - object2->x;
        if (checkMaxOverlap && -overlap > maxOverlap) return 0;
        if (!(object1->allowCollisions & LEFT) || !(object2->allowCollisions & RIGHT)) return 0;
        object1->touching |= LEFT;
        object2->touching |= RIGHT;
        return overlap;
    }
    return 0;
}

// Works as computeOverlapX does, with y growing downward: a positive result means object1 came
// from above and has to go up.
double FlxObject::computeOverlapY(FlxObject* object1, FlxObject* object2, bool checkMaxOverlap) {
    const double d1 = object1->y - object1->last->y;
    const double d2 = object2->y - object2->last->y;
    if (d1 == d2) return 0;
    const double d1abs = std::abs(d1);
    const double d2abs = std::abs(d2);
    // The x test takes the old y, but this one takes the current x. After separateX has pushed an
    // object out of a wall's side, the boxes no longer meet here and the object is not stopped on
    // the wall's top as well.
    FlxRect* box1 = _firstSeparateFlxRect()->set(object1->x, object1->y - (d1 > 0 ? d1 : 0), object1->get_width(),
                                                  object1->get_height() + d1abs);
    FlxRect* box2 = _secondSeparateFlxRect()->set(object2->x, object2->y - (d2 > 0 ? d2 : 0), object2->get_width(),
                                                   object2->get_height() + d2abs);
    if (!boxesOverlap(box1, box2)) return 0;
    const double maxOverlap = d1abs + d2abs + SEPARATE_BIAS;
    if (d1 > d2) {
        const double overlap = object1->y + object1->get_height() - object2->y;
        if (checkMaxOverlap && overlap > maxOverlap) return 0;
        if (!(object1->allowCollisions & DOWN) || !(object2->allowCollisions & UP)) return 0;
        object1->touching |= DOWN;
        object2->touching |= UP;
        return overlap;
    }
    if (d1 < d2) {
        const double overlap = object1->y - object2->get_height() - object2->y;
        if (checkMaxOverlap && -overlap > maxOverlap) return 0;
        if (!(object1->allowCollisions & UP) || !(object2->allowCollisions & DOWN)) return 0;
        object1->touching |= UP;
        object2->touching |= DOWN;
        return overlap;
    }
    return 0;
}

bool FlxObject::separate(FlxObject* object1, FlxObject* object2) {
    // The order matters because the y test reads the x positions this call corrects. Both results
    // are stored first, since joining the calls with || would skip y whenever x had separated.
    const bool separatedX = separateX(object1, object2);
    const bool separatedY = separateY(object1, object2);
    return separatedX || separatedY;
}

bool FlxObject::separateX(FlxObject* object1, FlxObject* object2) {
    // This comes before the tilemap branches, so an immovable object against an immovable map is
    // not tested and gets no touching bits.
    if (object1->immovable && object2->immovable) return false;
    if (object1->flxType == 3) return asTilemap(object1)->overlapsWithCallback(object2, &FlxObject::separateX);
    if (object2->flxType == 3) return asTilemap(object2)->overlapsWithCallback(object1, &FlxObject::separateX, true);

    double overlap = computeOverlapX(object1, object2);
    if (overlap == 0) return false;
    const double u1 = object1->velocity->x;
    const double u2 = object2->velocity->x;
    switch (moversOf(object1, object2)) {
        case Movers::BOTH: {
            // Each side gives way by half: an overlap of 6 moves object1 by -3 and object2 by +3.
            // The moves go through the virtual setters so that derived kinds can react to them.
            overlap *= 0.5;
            object1->set_x(object1->x - overlap);
            object2->set_x(object2->x + overlap);
            double v1 = 0, v2 = 0;
            exchange(object1, object2, u1, u2, v1, v2);
            object1->velocity->set_x(v1);
            object2->velocity->set_x(v2);
            break;
        }
        case Movers::ONLY_FIRST:
            object1->set_x(object1->x - overlap);
            // The object takes on the other's velocity and bounces by its own elasticity. With u1
            // = 100 and u2 = 0, elasticity 0 stops it and 0.5 sends it back at -50.
            object1->velocity->set_x(u2 - u1 * object1->elasticity);
            break;
        case Movers::ONLY_SECOND:
            object2->set_x(object2->x + overlap);
            object2->velocity->set_x(u1 - u2 * object2->elasticity);
            break;
        case Movers::SPLIT_ONLY:
            overlap *= 0.5;
            object1->set_x(object1->x - overlap);
            object2->set_x(object2->x + overlap);
            break;
    }
    return true;
}

bool FlxObject::separateY(FlxObject* object1, FlxObject* object2) {
    if (object1->immovable && object2->immovable) return false;
    if (object1->flxType == 3) return asTilemap(object1)->overlapsWithCallback(object2, &FlxObject::separateY);
    if (object2->flxType == 3) return asTilemap(object2)->overlapsWithCallback(object1, &FlxObject::separateY, true);

    double overlap = computeOverlapY(object1, object2);
    if (overlap == 0) return false;
    // These must be taken before set_y changes the positions, because the platform checks below
    // use them to tell who came from above.
    const double d1 = object1->y - object1->last->y;
    const double d2 = object2->y - object2->last->y;
    const double u1 = object1->velocity->y;
    const double u2 = object2->velocity->y;
    switch (moversOf(object1, object2)) {
        case Movers::BOTH: {
            overlap *= 0.5;
            object1->set_y(object1->y - overlap);
            object2->set_y(object2->y + overlap);
            double v1 = 0, v2 = 0;
            exchange(object1, object2, u1, u2, v1, v2);
            object1->velocity->set_y(v1);
            object2->velocity->set_y(v2);
            break;
        }
        case Movers::ONLY_FIRST:
            object1->set_y(object1->y - overlap);
            object1->velocity->set_y(u2 - u1 * object1->elasticity);
            // Standing on a moving platform carries the object along.
            if (object1->collisonXDrag && object2->active && object2->moves && d1 > d2)
                object1->set_x(object1->x + object2->x - object2->last->x);
            break;
        case Movers::ONLY_SECOND:
            object2->set_y(object2->y + overlap);
            object2->velocity->set_y(u1 - u2 * object2->elasticity);
            // The mirrored case: d1 < d2 means object2 came down onto object1, so it is shifted by
            // the distance object1 moved along x in this step.
            if (object2->collisonXDrag && object1->active && object1->moves && d1 < d2)
                object2->set_x(object2->x + object1->x - object1->last->x);
            break;
        case Movers::SPLIT_ONLY:
            overlap *= 0.5;
            object1->set_y(object1->y - overlap);
            object2->set_y(object2->y + overlap);
            break;
    }
    return true;
}

bool FlxObject::updateTouchingFlags(FlxObject* object1, FlxObject* object2) {
    const bool touchingX = updateTouchingFlagsX(object1, object2);
    const bool touchingY = updateTouchingFlagsY(object1, object2);
    return touchingX || touchingY;
}

// Unlike separateX this has no immovable check, so two immovable objects can still mark each other
// as touching. The overlap itself is dropped, and only the bits and the answer remain.
bool FlxObject::updateTouchingFlagsX(FlxObject* object1, FlxObject* object2) {
    if (object1->flxType == 3)
        return asTilemap(object1)->overlapsWithCallback(object2, &FlxObject::updateTouchingFlagsX);
    if (object2->flxType == 3)
        return asTilemap(object2)->overlapsWithCallback(object1, &FlxObject::updateTouchingFlagsX, true);
    return computeOverlapX(object1, object2, false) != 0;
}

// Here x has not been corrected by the call before it, so one deep overlap can set bits on both
// axes.
bool FlxObject::updateTouchingFlagsY(FlxObject* object1, FlxObject* object2) {
    if (object1->flxType == 3)
        return asTilemap(object1)->overlapsWithCallback(object2, &FlxObject::updateTouchingFlagsY);
    if (object2->flxType == 3)
        return asTilemap(object2)->overlapsWithCallback(object1, &FlxObject::updateTouchingFlagsY, true);
    return computeOverlapY(object1, object2, false) != 0;
}

}  // namespace flx
