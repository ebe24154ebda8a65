#pragma once
// The engine's container of game objects: an ordered list of members that
// is itself an object. One implementation (FlxGroupBase, members held as
// FlxBasic) serves every member kind; FlxTypedGroup<T> adds the typed face.
//
// Passes run by index and re-read the length at every step, as the frame
// loop expects: members added during a pass are visited, and a member cut
// out during a pass shifts the rest down (the next one is skipped). Game
// code therefore empties a slot with remove(obj, false) inside a pass.
#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "engine/core/FlxBasic.h"

namespace flx {

class FlxGroupBase : public FlxBasic {
public:
    explicit FlxGroupBase(int maxSize = 0);
    ~FlxGroupBase() override;

    // Members in update and draw order; a slot may be empty.
    std::vector<Ref<FlxBasic>> members;
    // Slots in use, empty slots included.
    int length = 0;

    int get_maxSize() const { return _maxSize; }
    int set_maxSize(int value);

    FlxBasic* addBasic(FlxBasic* object);
    FlxBasic* insertBasic(int position, FlxBasic* object);
    FlxBasic* removeBasic(FlxBasic* object, bool splice = false);
    FlxBasic* replaceBasic(FlxBasic* oldObject, FlxBasic* newObject);
    void clear();

    int getFirstNull() const;
    FlxBasic* getFirstExistingBasic() const;
    FlxBasic* getFirstAliveBasic() const;
    FlxBasic* getFirstDeadBasic() const;
    // -1 when the group holds no member at all.
    int countLiving() const;
    int countDead() const;

    void update(double elapsed) override;
    void draw() override;
    void kill() override;
    void revive() override;
    void destroy() override;

    // True once destroy() dropped the member list.
    bool membersAbsent() const { return _membersAbsent; }

    // The group behind an object: itself for a group, else null.
    static FlxGroupBase* resolveGroup(FlxBasic* object);

    // Calls f(member) for the members that pass `test`; with recurse, the
    // group behind a member is visited first.
    template <class Test, class F>
    void forEachWhere(Test&& test, F&& f, bool recurse) {
        for (int i = 0; i < length; ++i) {
            FlxBasic* basic = members[static_cast<std::size_t>(i)].get();
            if (!basic || !test(basic)) continue;
            if (recurse) {
                if (FlxGroupBase* g = resolveGroup(basic)) g->forEachWhere(test, f, true);
            }
            f(basic);
        }
    }

protected:
    int _maxSize = 0;
    int _marker = 0;
    bool _membersAbsent = false;

    int indexOf(const FlxBasic* object) const;
};

template <class T>
class FlxTypedGroup : public FlxGroupBase {
public:
    explicit FlxTypedGroup(int maxSize = 0) : FlxGroupBase(maxSize) {}

    // The slot's member, or null for an empty slot.
    T* member(int index) const { return static_cast<T*>(members[static_cast<std::size_t>(index)].get()); }

    T* add(const Ref<T>& object) { return static_cast<T*>(addBasic(object.get())); }
    T* insert(int position, const Ref<T>& object) {
        return static_cast<T*>(insertBasic(position, object.get()));
    }
    T* remove(T* object, bool splice = false) { return static_cast<T*>(removeBasic(object, splice)); }
    T* replace(T* oldObject, const Ref<T>& newObject) {
        return static_cast<T*>(replaceBasic(oldObject, newObject.get()));
    }

    T* getFirstExisting() const { return static_cast<T*>(getFirstExistingBasic()); }
    T* getFirstAlive() const { return static_cast<T*>(getFirstAliveBasic()); }
    T* getFirstDead() const { return static_cast<T*>(getFirstDeadBasic()); }

    template <class F>
    void forEach(F&& f, bool recurse = false) {
        forEachWhere([](FlxBasic*) { return true; }, [&](FlxBasic* b) { call(f, b); }, recurse);
    }
    template <class F>
    void forEachAlive(F&& f, bool recurse = false) {
        forEachWhere([](FlxBasic* b) { return b->exists && b->alive; }, [&](FlxBasic* b) { call(f, b); }, recurse);
    }
    template <class F>
    void forEachDead(F&& f, bool recurse = false) {
        forEachWhere([](FlxBasic* b) { return !b->alive; }, [&](FlxBasic* b) { call(f, b); }, recurse);
    }
    template <class F>
    void forEachExists(F&& f, bool recurse = false) {
        forEachWhere([](FlxBasic* b) { return b->exists; }, [&](FlxBasic* b) { call(f, b); }, recurse);
    }

    // Stable sort; cmp(order, a, b) returns negative, zero or positive.
    template <class Cmp>
    void sort(Cmp&& cmp, int order = -1) {
        std::stable_sort(members.begin(), members.end(), [&](const Ref<FlxBasic>& a, const Ref<FlxBasic>& b) {
            return cmp(order, static_cast<T*>(a.get()), static_cast<T*>(b.get())) < 0;
        });
    }

private:
    // A recursive pass reaches sub-groups, whose members need not be Ts;
    // those are not handed to a function that expects a T.
    template <class F>
    static void call(F& f, FlxBasic* b) {
        if constexpr (std::is_same_v<T, FlxBasic>) {
            f(b);
        } else if (T* t = dynamic_cast<T*>(b)) {
            f(t);
        }
    }
};

}  // namespace flx
