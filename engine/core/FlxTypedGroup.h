#pragma once
// The engine's container of game objects: an ordered list of members that
// is itself an object. One implementation (FlxGroupBase, members held as
// FlxBasic) serves every member kind; FlxTypedGroup<T> adds the typed face.
//
// Passes run by index and re-read the length at every step, as the frame
// loop expects: members added during a pass are visited, and a member cut
// out during a pass shifts the rest down (the next one is skipped). Game
// code therefore empties a slot with remove(obj, false) inside a pass.
//
// memberAdded/memberRemoved exist only once their accessor has been read;
// until then nothing is dispatched. They carry the member as FlxBasic*.
//
// Adding stays linear over many adds: the group counts its empty slots (no
// scan for one while there are none) and every object counts the group
// slots holding it (no duplicate scan for an object in no group). Code
// outside the group may reorder `members` and drop empty slots from it; it
// does not put objects in or take members out other than through the group.
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "engine/core/FlxBasic.h"
#include "engine/core/FlxBasicClass.h"
#include "engine/core/FlxMemberFactory.h"
#include "engine/util/FlxSignal.h"
#include "engine/util/Prefetch.h"

namespace flx {

template <class T, class Filter>
class FlxTypedGroupIterator;

// What a group's update and draw passes ask the cache for ahead of a member
// of kind T: where the kind names the lines each pass reads (a
// `PassLinesKind` and its static `passLines`, as objects and sprites have),
// those lines and, for a pass that asks for any, all of what a kind made
// from it adds; otherwise every line of a T. Nothing observable happens.
template <class T>
void prefetchMemberLines(const FlxBasic* member, FlxBasic::Pass pass) {
    if constexpr (requires { typename T::PassLinesKind; }) {
        using Named = typename T::PassLinesKind;
        const Named* named = static_cast<const Named*>(static_cast<const T*>(member));
        const FieldLines& lines = Named::passLines(*named, pass);
        if (lines.empty()) return;
        lines.prefetch(named);
        if constexpr (sizeof(T) > sizeof(Named))
            prefetchObjectLines<sizeof(T) - sizeof(Named)>(reinterpret_cast<const char*>(named) + sizeof(Named));
    } else {
        prefetchObjectLines<sizeof(T)>(member);
    }
}

class FlxGroupBase : public FlxBasic {
public:
    using MemberSignal = FlxTypedSignal<void(FlxBasic*)>;
    // The overlap test a member is put through: member, x, y, in screen
    // space, camera.
    using OverlapCallback = bool (*)(void* context, FlxBasic* member, double x, double y, bool inScreenSpace,
                                     FlxCamera* camera);

    // prefetchMember: what the update and draw passes ask the cache for
    // ahead of each member they reach (prefetchMemberLines of the members'
    // declared kind).
    using PrefetchMember = void (*)(const FlxBasic* member, Pass pass);
    explicit FlxGroupBase(int maxSize = 0, PrefetchMember prefetchMember = &prefetchMemberLines<FlxBasic>);
    ~FlxGroupBase() override;

    // Members in update and draw order; a slot may be empty.
    std::vector<Ref<FlxBasic>> members;
    // Slots in use, empty slots included.
    int length = 0;

    int get_maxSize() const { return _maxSize; }
    int set_maxSize(int value);

    MemberSignal& get_memberAdded();
    MemberSignal& get_memberRemoved();

    FlxBasic* addBasic(FlxBasic* object);
    FlxBasic* insertBasic(int position, FlxBasic* object);
    FlxBasic* removeBasic(FlxBasic* object, bool splice = false);
    FlxBasic* replaceBasic(FlxBasic* oldObject, FlxBasic* newObject);
    void clear();

    // objectClass null: no class given.
    Ref<FlxBasic> recycleBasic(const FlxBasicClass* objectClass, const FlxBasicFactory& factory, bool force,
                               bool revive);
    Ref<FlxBasic> recycleCreateObjectBasic(const FlxBasicClass* objectClass, const FlxBasicFactory& factory);

    int getFirstNull() const;
    FlxBasic* getFirstAvailableBasic(const FlxBasicClass* objectClass = nullptr, bool force = false) const;
    FlxBasic* getFirstExistingBasic() const;
    FlxBasic* getFirstAliveBasic() const;
    FlxBasic* getFirstDeadBasic() const;
    // -1 when the group holds no member at all.
    int countLiving() const;
    int countDead() const;
    // A random slot's content between the two indices (both included); a
    // negative start is 0 and an end <= 0 the length. May be an empty slot.
    FlxBasic* getRandomBasic(int startIndex = 0, int endIndex = 0) const;

    void update(double elapsed) override;
    void draw() override;
    void kill() override;
    void revive() override;
    void destroy() override;

    // True once destroy() dropped the member list.
    bool membersAbsent() const { return _membersAbsent; }

    // The group behind an object: itself for a group, the inner group for a
    // sprite group, else null.
    static FlxGroupBase* resolveGroup(FlxBasic* object);
    // True as soon as the callback answers true for one member (slot order,
    // empty slots skipped, the rest not visited).
    static bool overlaps(OverlapCallback callback, void* context, FlxGroupBase* group, double x, double y,
                         bool inScreenSpace, FlxCamera* camera);
    template <class F>
    static bool overlaps(F&& callback, FlxGroupBase* group, double x, double y, bool inScreenSpace,
                         FlxCamera* camera) {
        return overlaps(
            [](void* c, FlxBasic* m, double mx, double my, bool s, FlxCamera* cam) {
                return static_cast<bool>((*static_cast<std::remove_reference_t<F>*>(c))(m, mx, my, s, cam));
            },
            const_cast<void*>(static_cast<const void*>(&callback)), group, x, y, inScreenSpace, camera);
    }

    // Calls f(member) for the members that pass `test`; with recurse, the
    // group behind a member is visited first.
    template <class Test, class F>
    void forEachWhere(Test&& test, F&& f, bool recurse) {
        for (int i = 0; i < length; ++i) {
            FlxBasic* basic = slot(i);
            if (!basic || !test(basic)) continue;
            if (recurse) {
                if (FlxGroupBase* g = resolveGroup(basic)) g->forEachWhere(test, f, true);
            }
            f(basic);
        }
    }
    // The same with the recursion before the test, so a sub-group's members
    // are visited whatever the sub-group's own kind (the class filter).
    template <class Test, class F>
    void forEachRecursingFirst(Test&& test, F&& f, bool recurse) {
        for (int i = 0; i < length; ++i) {
            FlxBasic* basic = slot(i);
            if (!basic) continue;
            if (recurse) {
                if (FlxGroupBase* g = resolveGroup(basic)) g->forEachRecursingFirst(test, f, true);
            }
            if (test(basic)) f(basic);
        }
    }

protected:
    int _maxSize = 0;
    int _marker = 0;
    bool _membersAbsent = false;
    // Empty entries of `members`; may run high when outside code dropped
    // some (the next add that scans for one in vain resets it), never low.
    int _emptySlots = 0;
    PrefetchMember _prefetchMember;
    Ref<MemberSignal> _memberAdded;
    Ref<MemberSignal> _memberRemoved;

    int indexOf(const FlxBasic* object) const;
    // The member in slot i, or null; a slot past the list's end (the list
    // shrank under a pass) reads as empty.
    FlxBasic* slot(int i) const {
        return i >= 0 && static_cast<std::size_t>(i) < members.size() ? members[static_cast<std::size_t>(i)].get()
                                                                       : nullptr;
    }
    // What the update and draw passes ask the cache for while they are at
    // slot i (see the source).
    void prefetchAhead(int i, Pass pass) const;
    // Puts `object` (or nothing) in slot i, keeping the slot counts.
    void setSlot(std::size_t i, FlxBasic* object);
    // Empties the list, keeping the slot counts.
    void releaseMembers();
    void notifyAdded(FlxBasic* object) {
        if (_memberAdded) _memberAdded->dispatch(object);
    }
    void notifyRemoved(FlxBasic* object) {
        if (_memberRemoved) _memberRemoved->dispatch(object);
    }
};

template <class T>
class FlxTypedGroup : public FlxGroupBase {
public:
    static_assert(std::is_base_of_v<FlxBasic, T>);
    using Factory = FlxMemberFactory<T>;

    explicit FlxTypedGroup(int maxSize = 0) : FlxGroupBase(maxSize, &prefetchMemberLines<T>) {}

    // The slot's member, or null for an empty slot.
    T* member(int index) const { return static_cast<T*>(slot(index)); }

    T* add(const Ref<T>& object) { return static_cast<T*>(addBasic(object.get())); }
    T* insert(int position, const Ref<T>& object) {
        return static_cast<T*>(insertBasic(position, object.get()));
    }
    T* remove(T* object, bool splice = false) { return static_cast<T*>(removeBasic(object, splice)); }
    T* replace(T* oldObject, const Ref<T>& newObject) {
        return static_cast<T*>(replaceBasic(oldObject, newObject.get()));
    }

    // With maxSize > 0 a rotating reuse: new members until the group is
    // full, then the slots in turn whatever their state. With maxSize 0 the
    // first non-existing member (of the class, when one is given; with
    // force, of exactly that class), else a new one from the factory or the
    // class. Without either, nothing can be made and the result is empty.
    Ref<T> recycle(std::nullptr_t = nullptr, const Factory& factory = nullptr, bool force = false,
                   bool revive = true) {
        return typed(recycleBasic(nullptr, factory, force, revive));
    }
    template <class U>
        requires std::derived_from<U, T>
    Ref<T> recycle(FlxClassTag<U> objectClass, const Factory& factory = nullptr, bool force = false,
                   bool revive = true) {
        return typed(recycleBasic(&objectClass.get(), factory, force, revive));
    }
    // A new member from the factory, else from the class, passed to add; a
    // full group does not take it, but it is still returned.
    Ref<T> recycleCreateObject(std::nullptr_t = nullptr, const Factory& factory = nullptr) {
        return typed(recycleCreateObjectBasic(nullptr, factory));
    }
    template <class U>
        requires std::derived_from<U, T>
    Ref<T> recycleCreateObject(FlxClassTag<U> objectClass, const Factory& factory = nullptr) {
        return typed(recycleCreateObjectBasic(&objectClass.get(), factory));
    }

    T* getFirstAvailable(std::nullptr_t = nullptr, bool force = false) const {
        return static_cast<T*>(getFirstAvailableBasic(nullptr, force));
    }
    template <class U>
        requires std::derived_from<U, T>
    U* getFirstAvailable(FlxClassTag<U> objectClass, bool force = false) const {
        return static_cast<U*>(getFirstAvailableBasic(&objectClass.get(), force));
    }
    T* getFirstExisting() const { return static_cast<T*>(getFirstExistingBasic()); }
    T* getFirstAlive() const { return static_cast<T*>(getFirstAliveBasic()); }
    T* getFirstDead() const { return static_cast<T*>(getFirstDeadBasic()); }
    T* getRandom(int startIndex = 0, int endIndex = 0) const {
        return static_cast<T*>(getRandomBasic(startIndex, endIndex));
    }

    template <class F>
    void forEach(F&& f, bool recurse = false) {
        forEachWhere([](FlxBasic*) { return true; }, [&](FlxBasic* b) { call<T>(f, b); }, recurse);
    }
    template <class F>
    void forEachAlive(F&& f, bool recurse = false) {
        forEachWhere([](FlxBasic* b) { return b->exists && b->alive; }, [&](FlxBasic* b) { call<T>(f, b); },
                     recurse);
    }
    template <class F>
    void forEachDead(F&& f, bool recurse = false) {
        forEachWhere([](FlxBasic* b) { return !b->alive; }, [&](FlxBasic* b) { call<T>(f, b); }, recurse);
    }
    template <class F>
    void forEachExists(F&& f, bool recurse = false) {
        forEachWhere([](FlxBasic* b) { return b->exists; }, [&](FlxBasic* b) { call<T>(f, b); }, recurse);
    }
    // Members that are instances of U (a sub-group is searched whatever its
    // own class). U need not be a T: a recursive pass reaches sub-groups.
    template <class U, class F>
    void forEachOfType(FlxClassTag<U>, F&& f, bool recurse = false) {
        forEachRecursingFirst([](FlxBasic* b) { return dynamic_cast<U*>(b) != nullptr; },
                              [&](FlxBasic* b) { f(static_cast<U*>(b)); }, recurse);
    }

    // A new iterator over `members` as they are now: members appended later
    // are not visited; empty slots and members the filter refuses are
    // skipped. Also a range: for (T* m : group.iterator()).
    FlxTypedGroupIterator<T, std::nullptr_t> iterator();
    template <class Filter>
    FlxTypedGroupIterator<T, std::decay_t<Filter>> iterator(Filter&& filter);

    // Stable sort; cmp(order, a, b) returns negative, zero or positive.
    // Empty slots are compared like members (as null).
    template <class Cmp>
    void sort(Cmp&& cmp, int order = -1) {
        std::stable_sort(members.begin(), members.end(), [&](const Ref<FlxBasic>& a, const Ref<FlxBasic>& b) {
            return cmp(order, static_cast<T*>(a.get()), static_cast<T*>(b.get())) < 0;
        });
    }

private:
    static Ref<T> typed(const Ref<FlxBasic>& b) { return Ref<T>(static_cast<T*>(b.get())); }

    // A recursive pass reaches sub-groups, whose members need not be Us;
    // those are not handed to a function that expects a U.
    template <class U, class F>
    static void call(F& f, FlxBasic* b) {
        if constexpr (std::is_same_v<U, FlxBasic>) {
            f(b);
        } else if (U* u = dynamic_cast<U*>(b)) {
            f(u);
        }
    }
};

// The group's iterator: hasNext/next, and a range for range-for. Holds the
// group, so the list it walks stays alive.
template <class T, class Filter>
class FlxTypedGroupIterator {
public:
    FlxTypedGroupIterator(FlxTypedGroup<T>* group, Filter filter)
        : _group(group),
          _pin(group && group->refCount() > 0 ? group : nullptr),
          _filter(std::move(filter)),
          _length(group ? static_cast<int>(group->members.size()) : 0) {}

    bool hasNext() {
        while (_cursor < _length) {
            T* m = _group->member(_cursor);
            if (m && accepts(m)) break;
            ++_cursor;
        }
        return _cursor < _length;
    }
    T* next() { return hasNext() ? _group->member(_cursor++) : nullptr; }

    class Position {
    public:
        explicit Position(FlxTypedGroupIterator* it) : _it(it), _current(it ? it->next() : nullptr) {}
        T* operator*() const { return _current; }
        Position& operator++() {
            _current = _it->next();
            return *this;
        }
        bool operator!=(const Position&) const { return _current != nullptr; }

    private:
        FlxTypedGroupIterator* _it;
        T* _current;
    };
    Position begin() { return Position(this); }
    Position end() { return Position(nullptr); }

private:
    bool accepts(T* m) {
        if constexpr (std::is_same_v<Filter, std::nullptr_t>) {
            return true;
        } else {
            if constexpr (requires(const Filter& f) { f == nullptr; }) {
                if (_filter == nullptr) return true;  // an empty function is no filter
            }
            return static_cast<bool>(_filter(m));
        }
    }

    FlxTypedGroup<T>* _group;
    // Keeps a reference-counted group (and so its list) alive while the
    // iterator lives; a group that is not counted must outlive it.
    Ref<FlxTypedGroup<T>> _pin;
    Filter _filter;
    int _cursor = 0;
    int _length;
};

template <class T>
FlxTypedGroupIterator<T, std::nullptr_t> FlxTypedGroup<T>::iterator() {
    return FlxTypedGroupIterator<T, std::nullptr_t>(this, nullptr);
}

template <class T>
template <class Filter>
FlxTypedGroupIterator<T, std::decay_t<Filter>> FlxTypedGroup<T>::iterator(Filter&& filter) {
    return FlxTypedGroupIterator<T, std::decay_t<Filter>>(this, std::forward<Filter>(filter));
}

}  // namespace flx
