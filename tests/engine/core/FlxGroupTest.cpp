#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGroup.h"
#include "engine/render/FlxCamera.h"

using namespace flx;

namespace {

// Records update/draw calls and the default camera list seen while drawing.
class Probe : public FlxBasic {
public:
    explicit Probe(std::vector<std::string>* log_ = nullptr, std::string name_ = "") : log(log_), name(std::move(name_)) {}
    void update(double) override {
        if (log) log->push_back("u" + name);
    }
    void draw() override {
        seenDefaults = FlxCamera::_defaultCameras;
        if (log) log->push_back("d" + name);
    }
    void destroy() override {
        FlxBasic::destroy();
        ++destroyed;
    }
    std::vector<std::string>* log;
    std::string name;
    FlxCameraList* seenDefaults = nullptr;
    int destroyed = 0;
};

class FlxGroupTest : public ::testing::Test {
protected:
    void SetUp() override { FlxG::boot(); }
};

TEST_F(FlxGroupTest, AddFillsEmptySlotsAndRespectsMaxSize) {
    Ref<FlxGroup> g = make<FlxGroup>(3);
    Ref<Probe> a = make<Probe>(), b = make<Probe>(), c = make<Probe>(), d = make<Probe>();
    EXPECT_EQ(g->add(a), a.get());
    EXPECT_EQ(g->add(a), a.get());  // already a member: unchanged
    g->add(b);
    g->add(c);
    EXPECT_EQ(g->length, 3);
    EXPECT_EQ(g->add(d), d.get());  // full: returned, not added
    EXPECT_EQ(g->length, 3);
    EXPECT_EQ(g->members.size(), 3u);

    EXPECT_EQ(g->remove(b.get()), b.get());
    EXPECT_EQ(g->length, 3);
    EXPECT_EQ(g->member(1), nullptr);
    g->add(d);
    EXPECT_EQ(g->member(1), d.get());  // the emptied slot is reused

    EXPECT_EQ(g->remove(b.get()), nullptr);  // not a member
    EXPECT_EQ(g->add(nullptr), nullptr);
    EXPECT_EQ(g->remove(a.get(), true), a.get());
    EXPECT_EQ(g->length, 2);
    EXPECT_EQ(g->member(0), d.get());
}

TEST_F(FlxGroupTest, InsertAndReplace) {
    Ref<FlxGroup> g = make<FlxGroup>();
    Ref<Probe> a = make<Probe>(), b = make<Probe>(), c = make<Probe>(), d = make<Probe>();
    g->add(a);
    g->add(b);
    g->insert(1, c);
    EXPECT_EQ(g->member(1), c.get());
    EXPECT_EQ(g->member(2), b.get());
    g->insert(-4, d);  // a negative position inserts at the front
    EXPECT_EQ(g->member(0), d.get());
    EXPECT_EQ(g->length, 4);
    Ref<Probe> e = make<Probe>();
    EXPECT_EQ(g->replace(a.get(), e), e.get());
    EXPECT_EQ(g->member(1), e.get());
    EXPECT_EQ(g->replace(a.get(), e), nullptr);
}

TEST_F(FlxGroupTest, CountsAreMinusOneWithoutMembers) {
    Ref<FlxGroup> g = make<FlxGroup>();
    EXPECT_EQ(g->countLiving(), -1);
    EXPECT_EQ(g->countDead(), -1);
    Ref<Probe> a = make<Probe>();
    g->add(a);
    g->remove(a.get());
    EXPECT_EQ(g->countLiving(), -1);  // only an empty slot
    g->add(a);
    a->kill();
    EXPECT_EQ(g->countLiving(), 0);
    EXPECT_EQ(g->countDead(), 1);
    EXPECT_EQ(g->getFirstDead(), a.get());
    EXPECT_EQ(g->getFirstAlive(), nullptr);
    EXPECT_EQ(g->getFirstNull(), -1);
}

TEST_F(FlxGroupTest, UpdateAndDrawSkipByFlagsAndDrawSwapsTheCameraList) {
    std::vector<std::string> log;
    Ref<FlxGroup> g = make<FlxGroup>();
    Ref<Probe> a = make<Probe>(&log, "a"), b = make<Probe>(&log, "b"), c = make<Probe>(&log, "c");
    g->add(a);
    g->add(b);
    g->add(c);
    b->active = false;
    c->visible = false;
    g->update(0.1);
    g->draw();
    EXPECT_EQ(log, (std::vector<std::string>{"ua", "uc", "da", "db"}));

    FlxCameraList* before = FlxCamera::_defaultCameras;
    Ref<FlxCameraList> own = make<FlxCameraList>();
    g->set_cameras(own.get());
    g->draw();
    EXPECT_EQ(a->seenDefaults, own.get());
    EXPECT_EQ(FlxCamera::_defaultCameras, before);
}

TEST_F(FlxGroupTest, ForEachRecursesIntoSubGroupsFirst) {
    std::vector<std::string> visited;
    Ref<FlxGroup> g = make<FlxGroup>();
    Ref<FlxGroup> sub = make<FlxGroup>();
    Ref<Probe> a = make<Probe>(nullptr, "a"), b = make<Probe>(nullptr, "b");
    sub->add(b);
    g->add(a);
    g->add(sub);
    g->forEach([&](FlxBasic* m) { visited.push_back(m == sub.get() ? "sub" : static_cast<Probe*>(m)->name); }, true);
    EXPECT_EQ(visited, (std::vector<std::string>{"a", "b", "sub"}));
}

TEST_F(FlxGroupTest, ShrinkingMaxSizeDestroysTheCutMembers) {
    Ref<FlxGroup> g = make<FlxGroup>();
    std::vector<Ref<Probe>> p;
    for (int i = 0; i < 4; ++i) g->add(p.emplace_back(make<Probe>()));
    EXPECT_EQ(g->set_maxSize(2), 2);
    EXPECT_EQ(g->length, 2);
    EXPECT_EQ(p[0]->destroyed, 0);
    EXPECT_EQ(p[2]->destroyed, 1);
    EXPECT_EQ(p[3]->destroyed, 1);
    EXPECT_EQ(g->set_maxSize(-5), 5);
}

TEST_F(FlxGroupTest, KillReviveAndDestroyReachTheMembers) {
    Ref<FlxGroup> g = make<FlxGroup>();
    Ref<Probe> a = make<Probe>(), b = make<Probe>();
    g->add(a);
    g->add(b);
    g->kill();
    EXPECT_FALSE(a->exists);
    EXPECT_FALSE(g->alive);
    g->revive();
    EXPECT_TRUE(b->exists);
    EXPECT_TRUE(g->exists);
    g->destroy();
    EXPECT_EQ(a->destroyed, 1);
    EXPECT_EQ(b->destroyed, 1);
    EXPECT_TRUE(g->membersAbsent());
    EXPECT_EQ(g->length, 2);  // keeps its last value
    EXPECT_EQ(g->remove(a.get()), nullptr);
    // The members' memory outlives the group's hold on them.
    EXPECT_EQ(a->refCount(), 1u);
}

}  // namespace
