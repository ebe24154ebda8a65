/*
 * Keeps an ordered list of counted members that may contain empty slots, and passes update, draw,
 * kill, revive and destroy on to them. Two counters must follow every change of the list:
 * _emptySlots tells whether a search for a hole is worthwhile, and each member's _groupSlots tells
 * how many group slots hold it, so adding an object no group holds skips the duplicate search. The
 * length field counts empty slots too. Adding and removing report to listeners once the list is
 * changed; destroy ends the group's use of its list for good.
 */
#include "engine/core/FlxTypedGroup.h"

#include <algorithm>
#include <limits>
#include <typeinfo>

#include "engine/core/FlxG.h"
#include "engine/core/IFlxSpriteGroup.h"
#include "engine/math/FlxRandom.h"
#include "engine/render/FlxCamera.h"
#include "engine/util/FlxDestroyUtil.h"

namespace flx {

namespace {

// The update and draw passes ask the cache for the members ahead of the one
// they work on: the members of a large group lie apart in the heap, and each
// would otherwise stall on its first read of every line. A member's own
// memory is asked for first; a few slots later, with its fields at hand, the
// parts it points to.
constexpr int kPartsAhead = 3;
// With 3 parts ahead this is 6: at slot 10 the pass asks for member 16 itself and for the parts of
// member 13, which was asked for at slot 7.
constexpr int kObjectAhead = 2 * kPartsAhead;

}  // namespace

// Near the end of the list slot answers null and nothing is asked for.
void FlxGroupBase::prefetchAhead(int i, Pass pass) const {
    if (const FlxBasic* member = slot(i + kObjectAhead)) _prefetchMember(member, pass);
    if (const FlxBasic* member = slot(i + kPartsAhead)) member->prefetchParts(pass);
}

FlxGroupBase::FlxGroupBase(int maxSize, PrefetchMember prefetchMember) : _prefetchMember(prefetchMember) {
    set_maxSize(maxSize);
    // resolveGroup casts without a check on the value 2, so only objects derived from FlxGroupBase
    // may carry it.
    flxType = 2;
}

// Members may live on after the group; they must not count its slots.
FlxGroupBase::~FlxGroupBase() {
    for (const Ref<FlxBasic>& m : members)
        if (m) --m->_groupSlots;
}

// Puts an object, or null for a hole, into an existing slot and keeps both counters right. Storing
// what is already there changes nothing.
void FlxGroupBase::setSlot(std::size_t i, FlxBasic* object) {
    FlxBasic* old = members[i].get();
    if (old == object) return;
    if (old)
        --old->_groupSlots;
    else
        --_emptySlots;
    if (object)
        ++object->_groupSlots;
    else
        ++_emptySlots;
    // Assigned last, because dropping the old reference may free the old member, whose count was
    // still needed above.
    members[i] = object;
}

// Lets go of the members without destroying or reporting them. The counts go down first, while the
// list still keeps each member alive.
void FlxGroupBase::releaseMembers() {
    for (const Ref<FlxBasic>& m : members)
        if (m) --m->_groupSlots;
    members.clear();
    _emptySlots = 0;
}

int FlxGroupBase::indexOf(const FlxBasic* object) const {
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].get() == object) return static_cast<int>(i);
    return -1;
}

FlxGroupBase::MemberSignal& FlxGroupBase::get_memberAdded() {
    if (!_memberAdded) _memberAdded = make<MemberSignal>();
    return *_memberAdded;
}

// Made on first request, which lets clear skip its reporting loop when nobody has asked for this
// signal.
FlxGroupBase::MemberSignal& FlxGroupBase::get_memberRemoved() {
    if (!_memberRemoved) _memberRemoved = make<MemberSignal>();
    return *_memberRemoved;
}

// Zero means no limit, and a negative size counts as its absolute value. Shrinking destroys the
// surplus: with length 5 and a new size of 3, members 3 and 4 are reported as removed and
// destroyed, then the list is cut to 3 slots.
int FlxGroupBase::set_maxSize(int value) {
    // abs(INT_MIN) does not fit; the largest size stands in for it.
    _maxSize = value == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(value);
    if (_marker >= _maxSize) _marker = 0;
    if (_maxSize == 0 || _membersAbsent || _maxSize >= length) return _maxSize;
    for (int i = _maxSize; i < length; ++i) {
        Ref<FlxBasic> m(slot(i));
        if (!m) continue;
        notifyRemoved(m.get());
        m->destroy();
    }
    // The size is read again because the listeners and destroy calls above may have changed the
    // list.
    if (members.size() > static_cast<std::size_t>(_maxSize)) {
        for (std::size_t i = static_cast<std::size_t>(_maxSize); i < members.size(); ++i) {
            if (members[i])
                --members[i]->_groupSlots;
            else if (_emptySlots > 0)
                --_emptySlots;
        }
        members.resize(static_cast<std::size_t>(_maxSize));
    }
    length = static_cast<int>(members.size());
    return _maxSize;
}

// Fills the first hole before growing: adding C to [A, null, B] gives [A, C, B] and length stays
// 3. The object is returned even when it is a duplicate or the group is full, so the result does
// not tell whether it was added.
FlxBasic* FlxGroupBase::addBasic(FlxBasic* object) {
    if (!object) return nullptr;
    // A destroyed group has no list to put it in.
    if (_membersAbsent) return object;
    if (object->_groupSlots > 0 && indexOf(object) >= 0) return object;
    int index = -1;
    if (_emptySlots > 0) {
        index = getFirstNull();
        // The counter promised a hole that the search did not find, so it is reset and the object
        // is appended.
        if (index == -1) _emptySlots = 0;
    }
    if (index != -1) {
        setSlot(static_cast<std::size_t>(index), object);
    } else {
        if (_maxSize > 0 && length >= _maxSize) return object;
        members.emplace_back(object);
        ++object->_groupSlots;
        ++length;
    }
    notifyAdded(object);
    return object;
}

// A hole at the wanted position is filled in place; otherwise later members move up by one, and a
// position past the end appends. A full group accepts the object only if that very slot is empty,
// even when there are holes elsewhere.
FlxBasic* FlxGroupBase::insertBasic(int position, FlxBasic* object) {
    if (!object) return nullptr;
    if (_membersAbsent) return object;
    if (object->_groupSlots > 0 && indexOf(object) >= 0) return object;
    if (position < 0) position = 0;  // the vector has no slot before 0
    if (position < length && static_cast<std::size_t>(position) < members.size() && !slot(position)) {
        setSlot(static_cast<std::size_t>(position), object);
        notifyAdded(object);
        return object;
    }
    if (_maxSize > 0 && length >= _maxSize) return object;
    if (position >= static_cast<int>(members.size()))
        members.emplace_back(object);
    else
        members.insert(members.begin() + position, Ref<FlxBasic>(object));
    ++object->_groupSlots;
    ++length;
    notifyAdded(object);
    return object;
}

// Without splice the slot stays as a hole, so length and the other indices hold. With splice later
// members move down, so a member that splices itself out during update makes that pass skip its
// successor.
FlxBasic* FlxGroupBase::removeBasic(FlxBasic* object, bool splice) {
    if (_membersAbsent || !object) return nullptr;
    int index = indexOf(object);
    if (index < 0) return nullptr;
    // The caller may hold the object only through this group.
    Ref<FlxBasic> keep(object);
    if (splice) {
        members.erase(members.begin() + index);
        --object->_groupSlots;
        --length;
    } else {
        setSlot(static_cast<std::size_t>(index), nullptr);
    }
    notifyRemoved(object);
    return object;
}

FlxBasic* FlxGroupBase::replaceBasic(FlxBasic* oldObject, FlxBasic* newObject) {
    int index = indexOf(oldObject);
    if (index < 0) return nullptr;
    // The slot may hold the last reference to the old object, which the listeners still need.
    Ref<FlxBasic> keepOld(oldObject);
    Ref<FlxBasic> keepNew(newObject);
    setSlot(static_cast<std::size_t>(index), newObject);
    notifyRemoved(oldObject);
    notifyAdded(newObject);
    return newObject;
}

void FlxGroupBase::clear() {
    // Set before the listeners run, so they already see a length of 0. The members are released,
    // not destroyed.
    length = 0;
    if (_memberRemoved) {
        // By index, re-reading the size: a listener may change the list.
        for (std::size_t i = 0; i < members.size(); ++i) {
            Ref<FlxBasic> m = members[i];
            if (m) notifyRemoved(m.get());
        }
    }
    releaseMembers();
}

// With a size limit, members are created until the group is full and then handed out in rotation,
// whether or not they are in use and whatever their class. With a limit of 3 and the marker at 0,
// the calls after filling return slots 0, 1, 2 and 0 again. Without a limit, the first matching
// member that does not exist is reused, else one is created.
Ref<FlxBasic> FlxGroupBase::recycleBasic(const FlxBasicClass* objectClass, const FlxBasicFactory& factory,
                                         bool force, bool revive) {
    if (_maxSize > 0) {
        if (length < _maxSize) return recycleCreateObjectBasic(objectClass, factory);
        const int at = _marker;
        // Moved on before revive or the factory runs, so a nested recycle gets the next slot.
        if (++_marker >= _maxSize) _marker = 0;
        Ref<FlxBasic> basic(slot(at));
        if (basic) {
            if (revive) basic->revive();
            return basic;
        }
        // An emptied slot (removed without splice). Without revive the
        // answer is the empty slot; with it, a new member takes the slot so
        // the caller gets a live object instead of null.
        if (!revive) return nullptr;
        Ref<FlxBasic> created = factory ? factory() : (objectClass && objectClass->create ? objectClass->create() : nullptr);
        // The factory may itself have added the object here or shortened the list; the object is
        // then returned without taking the slot.
        if (!created || (created->_groupSlots > 0 && indexOf(created.get()) >= 0) ||
            static_cast<std::size_t>(at) >= members.size())
            return created;
        setSlot(static_cast<std::size_t>(at), created.get());
        notifyAdded(created.get());
        return created;
    }
    if (FlxBasic* available = getFirstAvailableBasic(objectClass, force)) {
        Ref<FlxBasic> basic(available);
        if (revive) basic->revive();
        return basic;
    }
    return recycleCreateObjectBasic(objectClass, factory);
}

Ref<FlxBasic> FlxGroupBase::recycleCreateObjectBasic(const FlxBasicClass* objectClass,
                                                     const FlxBasicFactory& factory) {
    Ref<FlxBasic> object;
    // A given factory wins over the class, and if it returns null the class is not tried.
    if (factory)
        object = factory();
    else if (objectClass && objectClass->create)
        object = objectClass->create();
    if (!object) return nullptr;
    addBasic(object.get());
    return object;
}

int FlxGroupBase::getFirstNull() const {
    for (int i = 0; i < length; ++i)
        if (!slot(i)) return i;
    return -1;
}

FlxBasic* FlxGroupBase::getFirstAvailableBasic(const FlxBasicClass* objectClass, bool force) const {
    // Force compares the exact class, so without a class nothing matches.
    if (force && !objectClass) return nullptr;
    for (int i = 0; i < length; ++i) {
        FlxBasic* b = slot(i);
        if (!b || b->exists) continue;
        if (!objectClass) return b;
        // With force a derived type does not match; otherwise isInstance decides.
        if (force ? typeid(*b) == *objectClass->type : objectClass->isInstance(b)) return b;
    }
    return nullptr;
}

FlxBasic* FlxGroupBase::getFirstExistingBasic() const {
    for (int i = 0; i < length; ++i) {
        FlxBasic* b = slot(i);
        if (b && b->exists) return b;
    }
    return nullptr;
}

FlxBasic* FlxGroupBase::getFirstAliveBasic() const {
    for (int i = 0; i < length; ++i) {
        FlxBasic* b = slot(i);
        if (b && b->exists && b->alive) return b;
    }
    return nullptr;
}

// Looks at alive alone, so a member that no longer exists also counts as dead.
FlxBasic* FlxGroupBase::getFirstDeadBasic() const {
    for (int i = 0; i < length; ++i) {
        FlxBasic* b = slot(i);
        if (b && !b->alive) return b;
    }
    return nullptr;
}

// Gives -1 when there is no member at all, as for [null, null], and 0 when there are members but
// none is living.
int FlxGroupBase::countLiving() const {
    int count = -1;
    for (int i = 0; i < length; ++i) {
        FlxBasic* b = slot(i);
        if (!b) continue;
        if (count < 0) count = 0;
        if (b->exists && b->alive) ++count;
    }
    return count;
}

int FlxGroupBase::countDead() const {
    int count = -1;
    for (int i = 0; i < length; ++i) {
        FlxBasic* b = slot(i);
        if (!b) continue;
        if (count < 0) count = 0;
        if (!b->alive) ++count;
    }
    return count;
}

// An endIndex of 0 or less stands for the whole length. The chosen slot may be a hole, which also
// gives null.
FlxBasic* FlxGroupBase::getRandomBasic(int startIndex, int endIndex) const {
    if (startIndex < 0) startIndex = 0;
    if (endIndex <= 0) endIndex = length;
    const Ref<FlxBasic>* picked = FlxG::random->getObject(members, nullptr, startIndex, endIndex);
    return picked ? picked->get() : nullptr;
}

void FlxGroupBase::update(double elapsed) {
    // The length is read on every turn, so a member appended during the pass is updated in the
    // same pass.
    for (int i = 0; i < length; ++i) {
        prefetchAhead(i, Pass::Update);
        FlxBasic* b = slot(i);
        if (b && b->exists && b->active) b->update(elapsed);
    }
}

void FlxGroupBase::draw() {
    FlxCameraList* saved = FlxCamera::_defaultCameras;
    // The group's cameras become the default while its members draw. The previous list is put back
    // afterwards, so nested groups unwind in order.
    if (FlxCameraList* own = get_cameras()) FlxCamera::_defaultCameras = own;
    for (int i = 0; i < length; ++i) {
        prefetchAhead(i, Pass::Draw);
        FlxBasic* b = slot(i);
        if (b && b->exists && b->visible) b->draw();
    }
    FlxCamera::_defaultCameras = saved;
}

void FlxGroupBase::kill() {
    for (int i = 0; i < length; ++i) {
        FlxBasic* b = slot(i);
        if (b && b->exists) b->kill();
    }
    FlxBasic::kill();
}

// Wakes every member that does not exist, including those killed on their own before the group
// was.
void FlxGroupBase::revive() {
    for (int i = 0; i < length; ++i) {
        FlxBasic* b = slot(i);
        if (b && !b->exists) b->revive();
    }
    FlxBasic::revive();
}

void FlxGroupBase::destroy() {
    FlxBasic::destroy();
    // Destroyed, but kept: a listener that still holds the accessor's
    // answer reads an empty signal rather than a freed one.
    FlxDestroyUtil::destroy(_memberAdded);
    FlxDestroyUtil::destroy(_memberRemoved);
    if (_membersAbsent) return;
    for (int i = 0; i < length; ++i) {
        // Held because destroying a member may make others drop their references to it.
        Ref<FlxBasic> b(slot(i));
        if (b) b->destroy();
    }
    releaseMembers();
    // From here on adding and removing do nothing, and a second destroy skips the members.
    _membersAbsent = true;
}

FlxGroupBase* FlxGroupBase::resolveGroup(FlxBasic* object) {
    if (!object) return nullptr;
    if (object->flxType == 2) return static_cast<FlxGroupBase*>(object);
    // Type 4 objects are not groups by inheritance here; the group they wrap is returned instead.
    if (object->flxType == 4) {
        if (auto* spriteGroup = dynamic_cast<IFlxSpriteGroup*>(object)) return spriteGroup->innerGroup();
    }
    return nullptr;
}

// Stops at the first member for which the callback returns true. Members are passed on without
// testing exists or alive, so such filtering is up to the callback.
bool FlxGroupBase::overlaps(OverlapCallback callback, void* context, FlxGroupBase* group, double x, double y,
                            bool inScreenSpace, FlxCamera* camera) {
    if (!group) return false;
    for (int i = 0; i < group->length; ++i) {
        FlxBasic* member = group->slot(i);
        if (member && callback(context, member, x, y, inScreenSpace, camera)) return true;
    }
    return false;
}

}  // namespace flx
