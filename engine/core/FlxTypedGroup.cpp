#include "engine/core/FlxTypedGroup.h"

#include <limits>

#include "engine/render/FlxCamera.h"

namespace flx {

FlxGroupBase::FlxGroupBase(int maxSize) {
    set_maxSize(maxSize);
    flxType = 2;
}

FlxGroupBase::~FlxGroupBase() = default;

int FlxGroupBase::indexOf(const FlxBasic* object) const {
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].get() == object) return static_cast<int>(i);
    return -1;
}

int FlxGroupBase::set_maxSize(int value) {
    // abs(INT_MIN) does not fit; the largest size stands in for it.
    _maxSize = value == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(value);
    if (_marker >= _maxSize) _marker = 0;
    if (_maxSize == 0 || _membersAbsent || _maxSize >= length) return _maxSize;
    for (int i = _maxSize; i < length; ++i) {
        Ref<FlxBasic> m = members[static_cast<std::size_t>(i)];
        if (m) m->destroy();
    }
    members.resize(static_cast<std::size_t>(_maxSize));
    length = static_cast<int>(members.size());
    return _maxSize;
}

FlxBasic* FlxGroupBase::addBasic(FlxBasic* object) {
    if (!object) return nullptr;
    if (indexOf(object) >= 0) return object;
    int index = getFirstNull();
    if (index != -1) {
        members[static_cast<std::size_t>(index)] = object;
    } else {
        if (_maxSize > 0 && length >= _maxSize) return object;
        members.emplace_back(object);
        ++length;
    }
    return object;
}

FlxBasic* FlxGroupBase::insertBasic(int position, FlxBasic* object) {
    if (!object) return nullptr;
    if (indexOf(object) >= 0) return object;
    if (position < 0) position = 0;  // the vector has no slot before 0
    if (position < length && !members[static_cast<std::size_t>(position)]) {
        members[static_cast<std::size_t>(position)] = object;
        return object;
    }
    if (_maxSize > 0 && length >= _maxSize) return object;
    if (position >= static_cast<int>(members.size()))
        members.emplace_back(object);
    else
        members.insert(members.begin() + position, Ref<FlxBasic>(object));
    ++length;
    return object;
}

FlxBasic* FlxGroupBase::removeBasic(FlxBasic* object, bool splice) {
    if (_membersAbsent || !object) return nullptr;
    int index = indexOf(object);
    if (index < 0) return nullptr;
    // The caller may hold the object only through this group.
    Ref<FlxBasic> keep(object);
    if (splice) {
        members.erase(members.begin() + index);
        --length;
    } else {
        members[static_cast<std::size_t>(index)] = nullptr;
    }
    return object;
}

FlxBasic* FlxGroupBase::replaceBasic(FlxBasic* oldObject, FlxBasic* newObject) {
    int index = indexOf(oldObject);
    if (index < 0) return nullptr;
    members[static_cast<std::size_t>(index)] = newObject;
    return newObject;
}

void FlxGroupBase::clear() {
    length = 0;
    members.clear();
}

int FlxGroupBase::getFirstNull() const {
    for (int i = 0; i < length; ++i)
        if (!members[static_cast<std::size_t>(i)]) return i;
    return -1;
}

FlxBasic* FlxGroupBase::getFirstExistingBasic() const {
    for (int i = 0; i < length; ++i) {
        FlxBasic* b = members[static_cast<std::size_t>(i)].get();
        if (b && b->exists) return b;
    }
    return nullptr;
}

FlxBasic* FlxGroupBase::getFirstAliveBasic() const {
    for (int i = 0; i < length; ++i) {
        FlxBasic* b = members[static_cast<std::size_t>(i)].get();
        if (b && b->exists && b->alive) return b;
    }
    return nullptr;
}

FlxBasic* FlxGroupBase::getFirstDeadBasic() const {
    for (int i = 0; i < length; ++i) {
        FlxBasic* b = members[static_cast<std::size_t>(i)].get();
        if (b && !b->alive) return b;
    }
    return nullptr;
}

int FlxGroupBase::countLiving() const {
    int count = -1;
    for (int i = 0; i < length; ++i) {
        FlxBasic* b = members[static_cast<std::size_t>(i)].get();
        if (!b) continue;
        if (count < 0) count = 0;
        if (b->exists && b->alive) ++count;
    }
    return count;
}

int FlxGroupBase::countDead() const {
    int count = -1;
    for (int i = 0; i < length; ++i) {
        FlxBasic* b = members[static_cast<std::size_t>(i)].get();
        if (!b) continue;
        if (count < 0) count = 0;
        if (!b->alive) ++count;
    }
    return count;
}

void FlxGroupBase::update(double elapsed) {
    for (int i = 0; i < length; ++i) {
        FlxBasic* b = members[static_cast<std::size_t>(i)].get();
        if (b && b->exists && b->active) b->update(elapsed);
    }
}

void FlxGroupBase::draw() {
    FlxCameraList* saved = FlxCamera::_defaultCameras;
    if (FlxCameraList* own = get_cameras()) FlxCamera::_defaultCameras = own;
    for (int i = 0; i < length; ++i) {
        FlxBasic* b = members[static_cast<std::size_t>(i)].get();
        if (b && b->exists && b->visible) b->draw();
    }
    FlxCamera::_defaultCameras = saved;
}

void FlxGroupBase::kill() {
    for (int i = 0; i < length; ++i) {
        FlxBasic* b = members[static_cast<std::size_t>(i)].get();
        if (b && b->exists) b->kill();
    }
    FlxBasic::kill();
}

void FlxGroupBase::revive() {
    for (int i = 0; i < length; ++i) {
        FlxBasic* b = members[static_cast<std::size_t>(i)].get();
        if (b && !b->exists) b->revive();
    }
    FlxBasic::revive();
}

void FlxGroupBase::destroy() {
    FlxBasic::destroy();
    if (_membersAbsent) return;
    for (int i = 0; i < length && i < static_cast<int>(members.size()); ++i) {
        Ref<FlxBasic> b = members[static_cast<std::size_t>(i)];
        if (b) b->destroy();
    }
    members.clear();
    _membersAbsent = true;
}

FlxGroupBase* FlxGroupBase::resolveGroup(FlxBasic* object) {
    if (object && object->flxType == 2) return static_cast<FlxGroupBase*>(object);
    return nullptr;
}

}  // namespace flx
