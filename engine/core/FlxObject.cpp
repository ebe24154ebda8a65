/*
 * Gives a rectangular object its motion, its overlap and visibility tests, and access to its
 * fields by name. The points it works with come from a shared pool: initVars takes them, and both
 * destroy() and the destructor hand them back through one routine, so motion and overlap calls
 * belong between those two ends. Each update saves the old position, runs the path, integrates the
 * motion and then starts a fresh set of contacts. Overlap tests first unfold groups member by
 * member, then end in a comparison of two boxes, in the world or as a camera shows them.
 */
#include "engine/core/FlxObject.h"

#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/core/FlxTypedGroup.h"
#include "engine/math/FlxVelocity.h"
#include "engine/render/FlxCamera.h"
#include "engine/util/FlxDestroyUtil.h"
#include "engine/util/FlxStringUtil.h"

namespace flx {

// Copied into an object when initVars runs, so a later change reaches only objects initialised
// after it.
bool FlxObject::defaultPixelPerfectPosition = false;

// One rectangle for the whole program, taken from the pool on the first call and never given back.
// Every caller gets the same one, so its contents last only until the next use; the second
// function exists so that two can be filled at the same time.
FlxRect* FlxObject::_firstSeparateFlxRect() {
    static FlxRect* rect = FlxRect::get();
    return rect;
}

FlxRect* FlxObject::_secondSeparateFlxRect() {
    static FlxRect* rect = FlxRect::get();
    return rect;
}

// The position is set before initVars because initVars copies x and y into last. While this
// constructor runs, virtual calls reach this class's versions, not those of a derived kind.
FlxObject::FlxObject(double x_, double y_, double width_, double height_) {
    set_x(x_);
    set_y(y_);
    set_width(width_);
    set_height(height_);
    initVars();
}

FlxObject::~FlxObject() {
    // destroy() leaves the path alone, but once the memory goes a path that
    // is still held elsewhere must not keep pointing here.
    if (path && path->object == this) path->object = nullptr;
    // An object freed without destroy() still gives its points back.
    putPooledValues();
}

namespace {
// A derived kind may run initVars again; it then reuses the points it has.
FlxPoint* pointAt(FlxPoint* current, double x, double y) {
    if (current) {
        current->set(x, y);
        return current;
    }
    return FlxPoint::get(x, y);
}
}  // namespace

void FlxObject::initVars() {
    // asObject accepts this value, and the overlap tests then compare the object's own box instead
    // of handing the question over as they do for 3.
    flxType = 1;
    // Starting last at the present position keeps the first displacement at zero.
    last = pointAt(last, x, y);
    scrollFactor = pointAt(scrollFactor, 1, 1);
    pixelPerfectPosition = defaultPixelPerfectPosition;
    initMotionVars();
}

void FlxObject::initMotionVars() {
    velocity = pointAt(velocity, 0, 0);
    acceleration = pointAt(acceleration, 0, 0);
    drag = pointAt(drag, 0, 0);
    maxVelocity = pointAt(maxVelocity, 10000, 10000);
}

void FlxObject::destroy() {
    FlxBasic::destroy();
    putPooledValues();
}

// This can run twice for one object, in destroy() and again in the destructor. Each field
// therefore takes the result of put, so that the second run does not hand the same point back
// again.
void FlxObject::putPooledValues() {
    velocity = FlxDestroyUtil::put(velocity);
    acceleration = FlxDestroyUtil::put(acceleration);
    drag = FlxDestroyUtil::put(drag);
    maxVelocity = FlxDestroyUtil::put(maxVelocity);
    scrollFactor = FlxDestroyUtil::put(scrollFactor);
    last = FlxDestroyUtil::put(last);
    _point = FlxDestroyUtil::put(_point);
    _rect = FlxDestroyUtil::put(_rect);
}

void FlxObject::update(double elapsed) {
    // Saved before the path or the motion can change anything, so that x - last->x is the distance
    // covered in this step.
    last->set(x, y);
    // The path goes before the motion, so a velocity it changes is already integrated in this same
    // step.
    if (path && path->active) path->update(elapsed);
    if (moves) updateMotion(elapsed);
    // Contacts recorded after this update collect in an empty set, while the previous ones stay
    // readable in wasTouching until the next update.
    wasTouching = touching;
    touching = NONE;
}

const FieldLines& FlxObject::passLines(const FlxObject& o, Pass pass) {
    // An update reads an object from its start on, and the members of a
    // group in turn: the hardware's own prefetch of a stream keeps up with
    // that, and asking for the lines as well made the pass slower. So an
    // update asks for none of them.
    static const FieldLines update;
    // The start of the object: its table of virtual calls and the flags.
    const char& start = *reinterpret_cast<const char*>(&o);
    // Built once, from whichever object arrives first, and then returned for all others, so it may
    // depend on the layout of the fields but not on their values.
    static const FieldLines draw =
        FieldLines::of(o, start, o.exists, o.visible, o._cameras, o.x, o.y, o.angle, o.scrollFactor,
                       o._ownScrollFactor, o._point, o._ownPoint, o.pixelPerfectRender, o.pixelPerfectPosition);
    return pass == Pass::Update ? update : draw;
}

// Example: with velocity 0, acceleration 100, no drag and 0.1 s elapsed, the new velocity is 10
// and delta is 5. The object moves at 5 for the step, which is 0.5 pixels, and ends with velocity
// 10. That matches the exact distance under constant acceleration, where using the new velocity
// would give 1.
void FlxObject::updateMotion(double elapsed) {
    // Half-step integration: the position advances with the mean of the old
    // and the new velocity.
    double delta =
        0.5 * (FlxVelocity::computeVelocity(angularVelocity, angularAcceleration, angularDrag, maxAngular, elapsed) -
               angularVelocity);
    angularVelocity += delta;
    set_angle(angle + angularVelocity * elapsed);
    angularVelocity += delta;

    delta = 0.5 * (FlxVelocity::computeVelocity(velocity->x, acceleration->x, drag->x, maxVelocity->x, elapsed) -
                   velocity->x);
    velocity->set_x(velocity->x + delta);
    // Taken between the two halves: before the first it would use the old velocity, after the
    // second the new one.
    double movement = velocity->x * elapsed;
    velocity->set_x(velocity->x + delta);
    set_x(x + movement);

    delta = 0.5 * (FlxVelocity::computeVelocity(velocity->y, acceleration->y, drag->y, maxVelocity->y, elapsed) -
                   velocity->y);
    velocity->set_y(velocity->y + delta);
    movement = velocity->y * elapsed;
    velocity->set_y(velocity->y + delta);
    set_y(y + movement);
}

// A null point takes one from the pool, which the caller should put back. Rounding comes before
// the scroll is subtracted, so the result can still be fractional: x 10.7 with scroll 3.5 and
// factor 1 gives 10 - 3.5 = 6.5. A scroll factor of 0 keeps the object fixed on the screen.
FlxPoint* FlxObject::getScreenPosition(FlxPoint* point, FlxCamera* camera) {
    if (!point) point = FlxPoint::get();
    if (!camera) camera = FlxG::camera;
    point->set(x, y);
    if (pixelPerfectPosition) point->set(std::floor(point->x), std::floor(point->y));
    return point->subtract(camera->scroll.x * scrollFactor->x, camera->scroll.y * scrollFactor->y);
}

FlxPoint* FlxObject::getPosition(FlxPoint* point) const {
    if (!point) point = FlxPoint::get();
    return point->set(x, y);
}

// The angle plays no part: x 100 and width 20 give 110 however the object is turned.
FlxPoint* FlxObject::getMidpoint(FlxPoint* point) const {
    if (!point) point = FlxPoint::get();
    return point->set(x + get_width() * 0.5, y + get_height() * 0.5);
}

FlxRect* FlxObject::getHitbox(FlxRect* rect) const {
    if (!rect) rect = FlxRect::get();
    return rect->set(x, y, get_width(), get_height());
}

// The result is the object's own _rect, not a new one. The next call overwrites it and destroy()
// gives it back to the pool, so a caller copies what it wants to keep and must not put it.
FlxRect* FlxObject::getBoundingBox(FlxCamera* camera) {
    getScreenPosition(_point, camera);
    _rect->set(_point->x, _point->y, get_width(), get_height());
    _rect = camera->transformRect(_rect);
    if (isPixelPerfectRender(camera))
        _rect->set(std::floor(_rect->x), std::floor(_rect->y), std::floor(_rect->width), std::floor(_rect->height));
    return _rect;
}

// Tests the unrotated box with strict comparisons: an object that only touches the edge of the
// view is not on screen. The shared _point is overwritten.
bool FlxObject::isOnScreen(FlxCamera* camera) {
    if (!camera) camera = FlxG::camera;
    getScreenPosition(_point, camera);
    return _point->x + get_width() > camera->viewOffsetX && _point->x < camera->viewOffsetWidth &&
           _point->y + get_height() > camera->viewOffsetY && _point->y < camera->viewOffsetHeight;
}

// The object's own setting wins when it has one; otherwise the camera decides, and with no camera
// at all the answer is false.
bool FlxObject::isPixelPerfectRender(FlxCamera* camera) const {
    if (!camera) camera = FlxG::camera;
    if (pixelPerfectRender) return *pixelPerfectRender;
    return camera && camera->pixelPerfectRender;
}

// Partly inside is enough, touching is not: with bounds from 0 to 640, a 16 wide object at -16 or
// at 640 is outside, and one at -15 is inside.
bool FlxObject::inWorldBounds() const {
    const FlxRect* b = FlxG::worldBounds;
    return x + get_width() > b->x && x < b->x + b->width && y + get_height() > b->y && y < b->y + b->height;
}

namespace {
// Only kinds that derive from FlxObject have a box; a plain basic object or
// an empty argument overlaps nothing.
FlxObject* asObject(FlxBasic* basic) {
    // The cast below is unchecked and relies on flxType alone, so a derived kind must keep that
    // value truthful.
    if (!basic || basic->flxType == 0 || basic->flxType == 2) return nullptr;
    return static_cast<FlxObject*>(basic);
}
}  // namespace

bool FlxObject::overlaps(FlxBasic* objectOrGroup, bool inScreenSpace, FlxCamera* camera) {
    // Members come back through overlapsCallback into this method, so a group inside a group is
    // unfolded in the same way.
    if (FlxGroupBase* group = FlxGroupBase::resolveGroup(objectOrGroup)) {
        return FlxGroupBase::overlaps(
            [this](FlxBasic* m, double mx, double my, bool s, FlxCamera* c) { return overlapsCallback(m, mx, my, s, c); },
            group, 0, 0, inScreenSpace, camera);
    }
    FlxObject* other = asObject(objectOrGroup);
    if (!other) return false;
    // This kind answers for itself with the roles swapped, because one box comparison would not go
    // through its own overlaps.
    if (other->flxType == 3) return other->overlaps(this, inScreenSpace, camera);
    return overlapsObject(other, x, y, inScreenSpace, camera);
}

// Tests as if this object stood at (atX, atY), without moving it.
bool FlxObject::overlapsAt(double atX, double atY, FlxBasic* objectOrGroup, bool inScreenSpace, FlxCamera* camera) {
    if (FlxGroupBase* group = FlxGroupBase::resolveGroup(objectOrGroup)) {
        return FlxGroupBase::overlaps(
            [this](FlxBasic* m, double mx, double my, bool s, FlxCamera* c) {
                return overlapsAtCallback(m, mx, my, s, c);
            },
            group, atX, atY, inScreenSpace, camera);
    }
    FlxObject* other = asObject(objectOrGroup);
    if (!other) return false;
    // The other side can only be asked about a position of its own, so it is shifted the opposite
    // way. With this at 10, atX 15 and the other at 40, it is asked at 35: the distance from 10 to
    // 35 equals that from 15 to 40.
    if (other->flxType == 3)
        return other->overlapsAt(other->x - (atX - x), other->y - (atY - y), this, inScreenSpace, camera);
    return overlapsObject(other, atX, atY, inScreenSpace, camera);
}

// Edges that only meet do not overlap: a 16 wide box at 0 and another box at 16 give false. In
// screen space each object is scrolled by its own factor, so the answer can differ from the one in
// the world.
bool FlxObject::overlapsObject(FlxObject* other, double atX, double atY, bool inScreenSpace, FlxCamera* camera) {
    const double w = get_width();
    const double h = get_height();
    const double ow = other->get_width();
    const double oh = other->get_height();
    if (!inScreenSpace) return other->x + ow > atX && other->x < atX + w && other->y + oh > atY && other->y < atY + h;

    // In screen space the imagined position plays no part.
    if (!camera) camera = FlxG::camera;
    // The other object needs a separate point, since _point receives this object's position on the
    // next line.
    FlxPoint* objectScreen = other->getScreenPosition(nullptr, camera);
    getScreenPosition(_point, camera);
    const bool hit = objectScreen->x + ow > _point->x && objectScreen->x < _point->x + w &&
                     objectScreen->y + oh > _point->y && objectScreen->y < _point->y + h;
    // Given back at once: a test that runs per pair per frame would
    // otherwise drain a point from the pool every time.
    objectScreen->put();
    return hit;
}

// The left and top edges count as inside, the right and bottom ones do not, so a point on the
// border between two adjoining boxes belongs to just one of them. In screen space the point moves
// with the full camera scroll, the object with its scroll factor.
bool FlxObject::overlapsPoint(FlxPoint* point, bool inScreenSpace, FlxCamera* camera) {
    const double w = get_width();
    const double h = get_height();
    if (!inScreenSpace) return point->x >= x && point->x < x + w && point->y >= y && point->y < y + h;

    if (!camera) camera = FlxG::camera;
    const double px = point->x - camera->scroll.x;
    const double py = point->y - camera->scroll.y;
    getScreenPosition(_point, camera);
    // The point may return to the pool here, so both coordinates are read before this.
    point->putWeak();
    return px >= _point->x && px < _point->x + w && py >= _point->y && py < _point->y + h;
}

// The position handed down by the group is dropped; the test uses where the object really is.
bool FlxObject::overlapsCallback(FlxBasic* objectOrGroup, double, double, bool inScreenSpace, FlxCamera* camera) {
    return overlaps(objectOrGroup, inScreenSpace, camera);
}

bool FlxObject::overlapsAtCallback(FlxBasic* objectOrGroup, double atX, double atY, bool inScreenSpace,
                                   FlxCamera* camera) {
    return overlapsAt(atX, atY, objectOrGroup, inScreenSpace, camera);
}

// Acceleration, drag, angle and health are not touched here.
void FlxObject::reset(double x_, double y_) {
    touching = NONE;
    wasTouching = NONE;
    setPosition(x_, y_);
    // Without this the jump to the new place would look like movement. It reads x and y back
    // because a setter may have stored something other than the arguments.
    last->set(x, y);
    velocity->set(0, 0);
    revive();
}

// Health is not clamped: it may fall below zero, and negative damage raises it. Damage that brings
// it to exactly 0 kills.
void FlxObject::hurt(double damage) {
    health -= damage;
    if (health <= 0) kill();
}

// Centres on the game's size and ignores camera scroll: in a 640 wide game a 40 wide object gets x
// 300. A value that is neither X nor Y alone sets both coordinates.
FlxObject* FlxObject::screenCenter(FlxAxes axes) {
    if (axes != FlxAxes::Y) set_x(FlxG::width * 0.5 - get_width() * 0.5);
    if (axes != FlxAxes::X) set_y(FlxG::height * 0.5 - get_height() * 0.5);
    return this;
}

void FlxObject::setPosition(double x_, double y_) {
    set_x(x_);
    set_y(y_);
}

void FlxObject::setSize(double width_, double height_) {
    set_width(width_);
    set_height(height_);
}

bool FlxObject::set_solid(bool value) {
    // Overwrites the whole set of sides, so an object that collided on one side only collides on
    // all of them after solid is set to true.
    allowCollisions = value ? ANY : NONE;
    return value;
}

FlxPath* FlxObject::set_path(const Ref<FlxPath>& value) {
    // Setting the same path again must not reach the lines below, which would unlink it first.
    if (path == value) return value.get();
    // Held across the re-link: the old path may be referenced only here.
    Ref<FlxPath> old = path;
    if (old) old->object = nullptr;
    if (value) value->object = this;
    path = value;
    return value.get();
}

// The velocity is checked because an object can still be printed after destroy() has given its
// points back.
std::string FlxObject::toString() const {
    return FlxStringUtil::getDebugString(
        {LabelValuePair::weak("x", x), LabelValuePair::weak("y", y), LabelValuePair::weak("w", get_width()),
         LabelValuePair::weak("h", get_height()), LabelValuePair::weak("visible", visible),
         velocity ? LabelValuePair::weak("velocity", velocity->toString()) : LabelValuePair::weak("velocity", nullptr)});
}

const PropertyTable& FlxObject::propertyTable() {
    // Position, size and the flags with setters are written through them, so
    // a derived kind's override sees a write by name too. The motion points
    // are object properties ("velocity.x").
    static const PropertyTable table(
        "FlxObject", &FlxBasic::propertyTable(),
        {fieldViaSetter<&FlxObject::x, &FlxObject::set_x>("x"), fieldViaSetter<&FlxObject::y, &FlxObject::set_y>("y"),
         fieldViaSetter<&FlxObject::width, &FlxObject::set_width>("width"),
         fieldViaSetter<&FlxObject::height, &FlxObject::set_height>("height"),
         fieldViaSetter<&FlxObject::angle, &FlxObject::set_angle>("angle"),
         fieldViaSetter<&FlxObject::moves, &FlxObject::set_moves>("moves"),
         fieldViaSetter<&FlxObject::immovable, &FlxObject::set_immovable>("immovable"),
         Property{"pixelPerfectRender", PropType::Bool, Access::ReadWrite,
                  [](const void* self) {
                      // An unset value reads as an empty property, which keeps "the camera
                      // decides" distinct from false.
                      const auto& v = static_cast<const FlxObject*>(self)->pixelPerfectRender;
                      return v ? PropValue(*v) : PropValue();
                  },
                  [](void* self, const PropValue& v) {
                      static_cast<FlxObject*>(self)->set_pixelPerfectRender(propToBool(v));
                  }},
         field<&FlxObject::pixelPerfectPosition>("pixelPerfectPosition"), field<&FlxObject::mass>("mass"),
         field<&FlxObject::elasticity>("elasticity"), field<&FlxObject::angularVelocity>("angularVelocity"),
         field<&FlxObject::angularAcceleration>("angularAcceleration"),
         field<&FlxObject::angularDrag>("angularDrag"), field<&FlxObject::maxAngular>("maxAngular"),
         field<&FlxObject::health>("health"), field<&FlxObject::touching>("touching"),
         field<&FlxObject::wasTouching>("wasTouching"),
         Property{"allowCollisions", PropType::Int, Access::ReadWrite,
                  [](const void* self) {
                      return PropValue(static_cast<double>(static_cast<const FlxObject*>(self)->allowCollisions));
                  },
                  [](void* self, const PropValue& v) {
                      // Casting an out-of-range double straight to int is undefined in C++, so the
                      // number passes through toInt32 first.
                      static_cast<FlxObject*>(self)->set_allowCollisions(
                          static_cast<int>(toInt32(propToNumber(v))));
                  }},
         accessor<&FlxObject::get_solid, &FlxObject::set_solid>("solid"),
         field<&FlxObject::collisonXDrag>("collisonXDrag")},
        {objectField<&FlxObject::scrollFactor>("scrollFactor"), objectField<&FlxObject::velocity>("velocity"),
         objectField<&FlxObject::acceleration>("acceleration"), objectField<&FlxObject::drag>("drag"),
         objectField<&FlxObject::maxVelocity>("maxVelocity"), objectField<&FlxObject::last>("last")});
    return table;
}

}  // namespace flx
