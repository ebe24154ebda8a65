/*
 * Implements the default lifecycle, flags, camera lookup and named properties that engine objects
 * inherit. destroy, kill and revive change the flags through the virtual setters, so a derived
 * class that overrides a setter sees those changes too. The camera getters fall back to the shared
 * default list when the object has none of its own.
 */
#include "engine/core/FlxBasic.h"

#include "engine/render/FlxCamera.h"
#include "engine/util/FlxStringUtil.h"

namespace flx {

int FlxBasic::idEnumerator = 0;

FlxBasic::FlxBasic() : ID(idEnumerator++) {}

FlxBasic::~FlxBasic() = default;

void FlxBasic::destroy() {
    // Leaves alive as it was, unlike kill. Once the list is dropped, the camera getters answer
    // with the defaults.
    set_exists(false);
    _cameras = nullptr;
}

void FlxBasic::kill() {
    set_alive(false);
    set_exists(false);
}

void FlxBasic::revive() {
    set_alive(true);
    set_exists(true);
}

void FlxBasic::update(double) {}

void FlxBasic::draw() {}

bool FlxBasic::set_visible(bool value) { return visible = value; }
bool FlxBasic::set_active(bool value) { return active = value; }
bool FlxBasic::set_exists(bool value) { return exists = value; }
bool FlxBasic::set_alive(bool value) { return alive = value; }

// Replaces only the first camera; further entries stay. If the list came from set_cameras it is
// shared, so the other holders see the change as well.
FlxCamera* FlxBasic::set_camera(FlxCamera* value) {
    if (!_cameras) {
        _cameras = make<FlxCameraList>();
        _cameras->items.emplace_back(value);
    } else if (_cameras->items.empty()) {
        _cameras->items.emplace_back(value);
    } else {
        _cameras->items[0] = value;
    }
    return value;
}

FlxCameraList* FlxBasic::set_cameras(FlxCameraList* value) {
    _cameras = value;
    return value;
}

FlxCamera* FlxBasic::get_camera() const {
    // An empty own list counts as no camera here and falls through to the defaults, while
    // get_cameras returns that empty list itself.
    if (_cameras && !_cameras->items.empty()) return _cameras->items[0].get();
    FlxCameraList* defaults = FlxCamera::_defaultCameras;
    if (defaults && !defaults->items.empty()) return defaults->items[0].get();
    return nullptr;
}

FlxCameraList* FlxBasic::get_cameras() const {
    return _cameras ? _cameras.get() : FlxCamera::_defaultCameras;
}

const PropertyTable& FlxBasic::propertyTable() {
    // Built on the first call and shared by all objects afterwards.
    static const PropertyTable table(
        "FlxBasic", nullptr,
        {field<&FlxBasic::ID>("ID", Access::ReadOnly),
         fieldViaSetter<&FlxBasic::active, &FlxBasic::set_active>("active"),
         fieldViaSetter<&FlxBasic::visible, &FlxBasic::set_visible>("visible"),
         fieldViaSetter<&FlxBasic::alive, &FlxBasic::set_alive>("alive"),
         fieldViaSetter<&FlxBasic::exists, &FlxBasic::set_exists>("exists"),
         field<&FlxBasic::flxType>("flxType", Access::ReadOnly)});
    return table;
}

std::string FlxBasic::toString() const {
    return FlxStringUtil::getDebugString({LabelValuePair::weak("active", active),
                                          LabelValuePair::weak("visible", visible),
                                          LabelValuePair::weak("alive", alive),
                                          LabelValuePair::weak("exists", exists)});
}

}  // namespace flx
