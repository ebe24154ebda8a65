#pragma once
// Shared by the angle and velocity tests: an object with an origin and a
// facing (the shape the sprite-form helpers accept), and a fixture that puts
// a 100 x 100 stand-in camera and a mouse behind FlxG for one test.
#include <gtest/gtest.h>

#include "engine/core/FlxG.h"
#include "engine/core/FlxObject.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/math/FlxPoint.h"
#include "engine/render/FlxCamera.h"

namespace flx::testsupport {

class TestSprite : public FlxObject {
public:
    TestSprite(double x = 0, double y = 0, double ox = 0, double oy = 0) : FlxObject(x, y) { origin->set(ox, oy); }
    ~TestSprite() override { origin->put(); }
    FlxPoint* origin = FlxPoint::get();
    int facing = FlxObject::RIGHT;
};

class CameraAndMouseFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FlxG::boot();
        savedCamera = FlxG::camera;
        savedMouse = FlxG::mouse;
        camera = make<FlxCamera>(0, 0, 100, 100, 1);
        FlxG::camera = camera.get();
        mouse = make<FlxMouse>(nullptr);
        FlxG::mouse = mouse.get();
    }
    void TearDown() override {
        FlxG::camera = savedCamera;
        FlxG::mouse = savedMouse;
    }
    Ref<FlxCamera> camera;
    Ref<FlxMouse> mouse;
    FlxCamera* savedCamera = nullptr;
    FlxMouse* savedMouse = nullptr;
};

}  // namespace flx::testsupport
