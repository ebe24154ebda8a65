/*
 * Checks helpers that destroy, dispose of or pool an object and hand back an empty value, so a
 * caller can clean up and clear a field in one assignment. Small local types count or flag the
 * calls they receive, and a second pointer or reference kept aside lets a test inspect an object
 * after its field is cleared. Null input is covered for several helpers, and the array helpers are
 * also checked for emptying the list they were given.
 */
#include "engine/util/FlxDestroyUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/FlxPoint.h"
#include "engine/util/Ref.h"

namespace flx {
namespace {

struct Thing : RefCounted {
    int destroyed = 0;
    void destroy() { ++destroyed; }
};

TEST(FlxDestroyUtil, DestroyClearsTheFieldInOneStatement) {
    // The object lives on the stack, so the raw-pointer form may call destroy() but must not free
    // the memory.
    Thing raw;
    Thing* field = &raw;
    field = FlxDestroyUtil::destroy(field);
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(raw.destroyed, 1);

    Thing* none = nullptr;
    EXPECT_EQ(FlxDestroyUtil::destroy(none), nullptr);

    Ref<Thing> held = make<Thing>();
    // The second reference keeps the object alive for inspection; a count of 1 afterwards proves
    // that the field gave up its share.
    Ref<Thing> watcher = held;
    held = FlxDestroyUtil::destroy(held);
    EXPECT_FALSE(held);
    EXPECT_EQ(watcher->destroyed, 1);
    EXPECT_EQ(watcher->refCount(), 1u);
    EXPECT_FALSE(FlxDestroyUtil::destroy(Ref<Thing>()));
}

TEST(FlxDestroyUtil, PutSendsAPointBackAndClearsTheField) {
    FlxPoint* p = FlxPoint::get(1, 2);
    // The pool keeps the point allocated, so this pointer can still read the flag after the put.
    FlxPoint* kept = p;
    p = FlxDestroyUtil::put(p);
    EXPECT_EQ(p, nullptr);
    EXPECT_TRUE(kept->_inPool);
    EXPECT_EQ(FlxPoint::get(), kept);  // last in, first out
    kept->put();
}

TEST(FlxDestroyUtil, DestroyArraySkipsEmptyElementsAndEmptiesTheSameList) {
    Thing a, b;
    std::vector<Thing*> list{&a, nullptr, &b};
    // Taken before the call, so that replacing the list or its buffer would be noticed.
    const Thing* const* storage = list.data();
    FlxDestroyUtil::destroyArray(list);
    EXPECT_EQ(a.destroyed, 1);
    EXPECT_EQ(b.destroyed, 1);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.data(), storage);  // the same list object and buffer

    std::vector<Thing*>* field = nullptr;
    EXPECT_EQ(FlxDestroyUtil::destroyArray(field), nullptr);
}

// A member that drops itself from its owner's list while being destroyed:
// the length is re-read each step and the element stays alive meanwhile.
TEST(FlxDestroyUtil, DestroyArraySurvivesElementsRemovingThemselves) {
    struct Member : RefCounted {
        std::vector<Ref<Member>>* owner = nullptr;
        int destroyed = 0;
        void destroy() {
            ++destroyed;
            auto it = std::find(owner->begin(), owner->end(), this);
            if (it != owner->end()) owner->erase(it);
        }
    };
    std::vector<Ref<Member>> list;
    Ref<Member> first = make<Member>(), second = make<Member>(), third = make<Member>();
    // Pushing raw pointers makes the list take its own references, while the three locals keep the
    // members readable after the list is emptied.
    for (auto* m : {first.get(), second.get(), third.get()}) {
        m->owner = &list;
        list.push_back(m);
    }
    // Index 0 destroys first, whose removal shifts second to index 0 and third to index 1. Index 1
    // then destroys third, the length drops to 1 and the loop ends. Second is dropped from the
    // list without a destroy call.
    FlxDestroyUtil::destroyArray(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(first->destroyed, 1);
    EXPECT_EQ(second->destroyed, 0);  // shifted into a slot already passed
    EXPECT_EQ(third->destroyed, 1);
}

TEST(FlxDestroyUtil, PutArrayPutsEachPoint) {
    std::vector<FlxPoint*> list{FlxPoint::get(), nullptr, FlxPoint::get()};
    // The call empties the list, so the pointers are copied first to look at the points
    // afterwards.
    std::vector<FlxPoint*> copy = list;
    EXPECT_EQ(FlxDestroyUtil::putArray(&list), nullptr);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(copy[0]->_inPool);
    EXPECT_TRUE(copy[2]->_inPool);
}

struct FakeBitmap : RefCounted {
    double width, height;
    bool disposed = false;
    FakeBitmap(double w, double h) : width(w), height(h) {}
    void dispose() { disposed = true; }
};

TEST(FlxDestroyUtil, DisposeIfNotEqualKeepsOnlyAFittingBitmap) {
    Ref<FakeBitmap> bmp = make<FakeBitmap>(64, 32);
    EXPECT_EQ(FlxDestroyUtil::disposeIfNotEqual(bmp, 64, 32), bmp);
    EXPECT_FALSE(bmp->disposed);
    EXPECT_FALSE(FlxDestroyUtil::disposeIfNotEqual(bmp, 64, 33));
    EXPECT_TRUE(bmp->disposed);

    FakeBitmap raw(8, 8);
    // NaN equals nothing, so a requested size containing it never fits and the bitmap is disposed
    // of.
    EXPECT_EQ(FlxDestroyUtil::disposeIfNotEqual(&raw, 8, std::nan("")), nullptr);
    EXPECT_TRUE(raw.disposed);
    FakeBitmap* none = nullptr;
    EXPECT_EQ(FlxDestroyUtil::disposeIfNotEqual(none, 8, 8), nullptr);
    EXPECT_EQ(FlxDestroyUtil::dispose(&raw), nullptr);
}

TEST(FlxDestroyUtil, RemoveChildOnlyWhenTheParentHoldsIt) {
    struct Child {};
    struct Parent {
        std::vector<Child*> children;
        int removals = 0;
        bool contains(Child* c) const { return std::find(children.begin(), children.end(), c) != children.end(); }
        void removeChild(Child* c) {
            ++removals;
            // Erasing end() is undefined behaviour, so this parent depends on the helper asking
            // contains() first.
            children.erase(std::find(children.begin(), children.end(), c));
        }
    };
    Parent parent;
    Child mine, stranger;
    parent.children.push_back(&mine);
    EXPECT_EQ(FlxDestroyUtil::removeChild(&parent, &stranger), nullptr);
    EXPECT_EQ(parent.removals, 0);
    EXPECT_EQ(FlxDestroyUtil::removeChild(&parent, &mine), nullptr);
    EXPECT_TRUE(parent.children.empty());
    Parent* noParent = nullptr;
    EXPECT_EQ(FlxDestroyUtil::removeChild(noParent, &mine), nullptr);
}

}  // namespace
}  // namespace flx
