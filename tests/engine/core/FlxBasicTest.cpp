/*
 * Checks the base object's ID counter, life flags, camera lookup and access to its flags by name.
 * Camera lookup falls back on a static default list, so the fixture puts a fresh empty list there
 * before each test and restores the old one afterwards. FlagRecorder logs the setter calls that
 * reach its overrides, which lets the last test tell a write through a setter from a plain field
 * write.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/core/FlxBasic.h"
#include "engine/core/FlxG.h"
#include "engine/core/FlxObject.h"
#include "engine/render/FlxCamera.h"
#include "engine/util/FlxException.h"

using namespace flx;

namespace {

class FlxBasicTest : public ::testing::Test {
protected:
    void SetUp() override {
        FlxG::boot();
        savedDefaults = FlxCamera::_defaultCameras;
        defaults = make<FlxCameraList>();
        FlxCamera::_defaultCameras = defaults.get();
    }
    void TearDown() override { FlxCamera::_defaultCameras = savedDefaults; }

    // Holds the reference that keeps the test's list alive while the static default points at it;
    // gtest runs TearDown before this member is released.
    Ref<FlxCameraList> defaults;
    FlxCameraList* savedDefaults = nullptr;
};

TEST_F(FlxBasicTest, IdsCountUpAcrossKinds) {
    Ref<FlxBasic> a = make<FlxBasic>();
    Ref<FlxCamera> b = make<FlxCamera>();
    Ref<FlxBasic> c = make<FlxBasic>();
    // Compared relative to a, since the counter runs on through the whole process: if a gets 7, b
    // must get 8 and c 9, leaving 10 as the next to hand out. Making a camera may therefore use up
    // one ID only.
    EXPECT_EQ(b->ID, a->ID + 1);
    EXPECT_EQ(c->ID, a->ID + 2);
    EXPECT_EQ(FlxBasic::idEnumerator, c->ID + 1);
}

TEST_F(FlxBasicTest, KillReviveDestroyTouchOnlyTheirFlags) {
    Ref<FlxBasic> o = make<FlxBasic>();
    // Cleared first, so that a revive that also reset these two would fail the checks below.
    o->active = false;
    o->visible = false;
    o->kill();
    EXPECT_FALSE(o->alive);
    EXPECT_FALSE(o->exists);
    o->revive();
    EXPECT_TRUE(o->alive);
    EXPECT_TRUE(o->exists);
    EXPECT_FALSE(o->active);
    EXPECT_FALSE(o->visible);

    Ref<FlxCamera> cam = make<FlxCamera>();
    // With a camera set beforehand, the last check shows that destroy leads the lookup back to the
    // defaults.
    o->set_camera(cam.get());
    o->kill();
    o->destroy();
    EXPECT_FALSE(o->exists);
    EXPECT_FALSE(o->alive);  // unchanged by destroy
    EXPECT_EQ(o->get_cameras(), defaults.get());
}

TEST_F(FlxBasicTest, CameraListCases) {
    Ref<FlxCamera> A = make<FlxCamera>(), B = make<FlxCamera>(), C = make<FlxCamera>(), D = make<FlxCamera>();

    // No own list, empty defaults: no camera.
    Ref<FlxBasic> o = make<FlxBasic>();
    EXPECT_EQ(o->get_camera(), nullptr);
    // Seen at once by the same object, because the defaults are read at each lookup.
    defaults->items.push_back(D);
    EXPECT_EQ(o->get_camera(), D.get());

    // Own list A, B: setting camera C replaces the first element only.
    Ref<FlxCameraList> own = make<FlxCameraList>();
    own->items = {A, B};
    o->set_cameras(own.get());
    o->set_camera(C.get());
    ASSERT_EQ(own->items.size(), 2u);
    EXPECT_EQ(own->items[0].get(), C.get());
    EXPECT_EQ(own->items[1].get(), B.get());
    EXPECT_EQ(o->get_camera(), C.get());

    // The own list is shared, not copied.
    own->items.push_back(A);
    EXPECT_EQ(o->get_cameras()->items.size(), 3u);

    // An empty own list: camera reads the default, cameras reads the empty list.
    Ref<FlxCameraList> empty = make<FlxCameraList>();
    o->set_cameras(empty.get());
    EXPECT_EQ(o->get_camera(), D.get());
    EXPECT_EQ(o->get_cameras(), empty.get());
    // With no first element to replace, the camera is appended: the size goes from 0 to 1.
    o->set_camera(A.get());
    ASSERT_EQ(empty->items.size(), 1u);
    EXPECT_EQ(empty->items[0].get(), A.get());

    // Null follows the defaults again.
    o->set_cameras(nullptr);
    EXPECT_EQ(o->get_cameras(), defaults.get());
}

TEST_F(FlxBasicTest, ToStringListsTheFourFlags) {
    Ref<FlxBasic> o = make<FlxBasic>();
    o->visible = false;
    EXPECT_EQ(o->toString(), "(active: true | visible: false | alive: true | exists: true)");
}

// A kind that passes its flags on, as the sprite group does: a write by
// name must reach the override.
class FlagRecorder : public FlxObject {
public:
    std::vector<std::string> writes;
    bool set_visible(bool v) override {
        writes.push_back(std::string("visible=") + (v ? "true" : "false"));
        // Without the call to the base the write would be logged but the flag would keep its
        // value.
        return FlxObject::set_visible(v);
    }
    bool set_exists(bool v) override {
        writes.push_back(std::string("exists=") + (v ? "true" : "false"));
        return FlxObject::set_exists(v);
    }
};

TEST_F(FlxBasicTest, FlagsByNameGoThroughTheSettersAndBookkeepingIsReadOnly) {
    Ref<FlagRecorder> o = make<FlagRecorder>();
    // Reached through the object's own table, which chains to the basic one.
    for (const PropertyTable* t : {&FlxBasic::propertyTable(), &FlxObject::propertyTable()}) {
        // The restoring calls at the end of a pass are logged too and must not count in the next
        // one.
        o->writes.clear();
        t->set(o.get(), "visible", false);
        // A number is accepted for a flag; 0.0 arrives as false.
        t->set(o.get(), "exists", 0.0);
        t->set(o.get(), "active", false);
        t->set(o.get(), "alive", false);
        EXPECT_EQ(o->writes, (std::vector<std::string>{"visible=false", "exists=false"}));
        EXPECT_FALSE(o->active);
        EXPECT_FALSE(o->alive);
        // std::get throws when the variant holds another type, so these reads also check that
        // flags come back as bool and numbers as double.
        EXPECT_EQ(std::get<bool>(t->get(o.get(), "visible")), false);
        EXPECT_EQ(std::get<double>(t->get(o.get(), "ID")), o->ID);
        EXPECT_EQ(std::get<double>(t->get(o.get(), "flxType")), 1);
        for (const char* readOnly : {"ID", "flxType"}) {
            EXPECT_THROW(t->set(o.get(), readOnly, 7.0), FlxException) << readOnly;
        }
        EXPECT_THROW(t->set(o.get(), "_cameras", 1.0), FlxException);
        // All four flags are true again for the second table; otherwise its checks for false could
        // pass on leftovers.
        o->revive();
        o->set_visible(true);
        o->active = true;
    }
    EXPECT_EQ(o->flxType, 1);
}

}  // namespace
