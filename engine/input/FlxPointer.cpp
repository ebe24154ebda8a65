/*
 * Converts a pointer position between game pixels, a camera's screen and the world, and tests it
 * against objects. A new position enters through setGlobalScreenPositionUnsafe, which removes the
 * game scale, stores integers and calls updatePositions to refresh the default camera's fields;
 * overlaps later reads those fields. The conversions share one scratch point, so a result left in
 * it must be read before the next conversion.
 */
#include "engine/input/FlxPointer.h"

#include "engine/core/FlxBasic.h"
#include "engine/core/FlxG.h"
#include "engine/core/FlxObject.h"
#include "engine/core/FlxTypedGroup.h"
#include "engine/math/FlxPoint.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/scaleModes/BaseScaleMode.h"
#include "engine/util/FlxStringUtil.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

// getWorldPosition, updatePositions and overlaps write to this point, so a caller must not expect
// values in it to survive a call to them.
FlxPoint* FlxPointer::_cachedPoint() {
    // Lives for the run, like the point pool.
    static FlxPoint* point = FlxPoint::get();
    return point;
}

namespace {
FlxCamera* orDefault(FlxCamera* camera) { return camera ? camera : FlxG::camera; }
}  // namespace

FlxPoint* FlxPointer::getScreenPosition(FlxCamera* camera, FlxPoint* point) const {
    camera = orDefault(camera);
    if (!point) point = FlxPoint::get();
    const double gx = _globalScreenX;
    const double gy = _globalScreenY;
    if (!camera) {
        // Before the first camera exists the screen is the game itself.
        point->set_x(gx);
        point->set_y(gy);
        return point;
    }
    // The first term keeps the view centre fixed when zoom departs from initialZoom. With width
    // 640, camera x 0, initialZoom 1 and zoom 2, gx 320 gives (320 + 320) / 2 = 320, and gx 0
    // gives 160.
    point->set_x(((camera->zoom - camera->initialZoom) * (camera->width * 0.5) + (gx - camera->x)) / camera->zoom);
    point->set_y(((camera->zoom - camera->initialZoom) * (camera->height * 0.5) + (gy - camera->y)) / camera->zoom);
    return point;
}

FlxPoint* FlxPointer::getWorldPosition(FlxCamera* camera, FlxPoint* point) const {
    camera = orDefault(camera);
    if (!point) point = FlxPoint::get();
    FlxPoint* screen = getScreenPosition(camera, _cachedPoint());
    // point may be the scratch point itself, as in updatePositions, so both coordinates are read
    // before either is written.
    const double sx = screen->x;
    const double sy = screen->y;
    point->set_x(camera ? camera->scroll.x + sx : sx);
    point->set_y(camera ? camera->scroll.y + sy : sy);
    return point;
}

FlxPoint* FlxPointer::getPositionInCameraView(FlxCamera* camera, FlxPoint* point) const {
    camera = orDefault(camera);
    if (!point) point = FlxPoint::get();
    if (!camera) return point->set(_globalScreenX, _globalScreenY);
    // Unlike getScreenPosition, this ignores initialZoom and adds the view offset: gx 100, camera
    // x 0, zoom 2 and offset 160 give 210.
    point->set_x((_globalScreenX - camera->x) / camera->zoom + camera->viewOffsetX);
    point->set_y((_globalScreenY - camera->y) / camera->zoom + camera->viewOffsetY);
    return point;
}

FlxPoint* FlxPointer::getPosition(FlxPoint* point) const {
    if (!point) point = FlxPoint::get();
    return point->set(x, y);
}

// Divides by the scale mode's factor, so 800 at scale 2 is stored as 400; without a scale mode the
// input counts as game pixels already.
void FlxPointer::setGlobalScreenPositionUnsafe(double newX, double newY) {
    const FlxPoint* scale = FlxG::scaleMode ? FlxG::scaleMode->scale : nullptr;
    _globalScreenX = saturatingToInt32(scale ? newX / scale->x : newX);
    _globalScreenY = saturatingToInt32(scale ? newY / scale->y : newY);
    updatePositions();
}

void FlxPointer::updatePositions() {
    FlxPoint* p = getScreenPosition(FlxG::camera, _cachedPoint());
    screenX = saturatingToInt32(p->x);
    screenY = saturatingToInt32(p->y);
    p = getWorldPosition(FlxG::camera, _cachedPoint());
    x = saturatingToInt32(p->x);
    y = saturatingToInt32(p->y);
}

bool FlxPointer::overlaps(FlxBasic* objectOrGroup, FlxCamera* camera) {
    if (!objectOrGroup) return false;
    if (FlxGroupBase* group = FlxGroupBase::resolveGroup(objectOrGroup)) {
        bool result = false;
        // Every member is visited, even after a hit.
        group->forEachWhere([](FlxBasic* b) { return b->exists; },
                            [&](FlxBasic* member) {
                                // A member that is a group itself is resolved again by this call,
                                // which is how nested groups are reached.
                                if (overlaps(member, camera)) result = true;
                            },
                            false);
        return result;
    }
    auto* object = dynamic_cast<FlxObject*>(objectOrGroup);
    if (!object) return false;
    // Tests the integer x and y of the last updatePositions, not a freshly computed position.
    return object->overlapsPoint(getPosition(_cachedPoint()), true, camera);
}

std::string FlxPointer::toString() const {
    return FlxStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y)});
}

}  // namespace flx
