// The windowing library's controllers as game-input devices, end to end:
// virtual controllers (VirtualGamepad) plugged in and driven, their events
// delivered by the application's own event pump, and the engine's gamepad
// manager reading them. The window is hidden and, under the offscreen
// driver, never has keyboard focus, so every press here also shows that pad
// events arrive without focus.
#include "platform/gameinput/GameControllers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/gamepad/FlxGamepad.h"
#include "engine/input/gamepad/FlxGamepadManager.h"
#include "platform/Application.h"
#include "platform/gameinput/GameInput.h"
#include "platform/gameinput/VirtualGamepad.h"

namespace {

using flx::FlxGamepad;
using flx::FlxGamepadInputID;
using platform::VirtualGamepad;
namespace S = flx::FlxInputState;

class GameControllersTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<platform::Application>();
        platform::WindowAttributes attrs;
        attrs.title = "pad test";
        attrs.hidden = true;
        try {
            app->createWindow(attrs);
        } catch (const std::exception& e) {
            app.reset();
            GTEST_SKIP() << "no window: " << e.what();
        }
        if (!platform::GameControllers::running()) GTEST_SKIP() << "the controller subsystem did not start";
    }
    void TearDown() override {
        if (manager) manager->destroy();
        manager = nullptr;
        pad.detach();
        app.reset();
    }

    // One game frame of input: the pump (device reports, pad states), then
    // the manager's frame step.
    void frame() {
        app->pumpEvents();
        if (manager) manager->update();
    }
    FlxGamepad* slot0() const { return manager ? manager->getByID(0) : nullptr; }

    std::unique_ptr<platform::Application> app;
    flx::Ref<flx::FlxGamepadManager> manager;
    VirtualGamepad pad;
};

TEST_F(GameControllersTest, AVirtualPadIsPadZeroUntilItIsPulled) {
    // Plugged in before the manager exists: found by its construction.
    ASSERT_TRUE(pad.attach()) << pad.error();
    ASSERT_EQ(platform::GameInput::get().numDevices(), 1);
    manager = flx::make<flx::FlxGamepadManager>();
    int connected = 0, disconnected = 0;
    manager->deviceConnected->add([&](FlxGamepad*) { ++connected; });
    manager->deviceDisconnected->add([&](FlxGamepad*) { ++disconnected; });
    FlxGamepad* p = slot0();
    ASSERT_NE(p, nullptr);
    flx::Ref<FlxGamepad> keep(p);
    EXPECT_EQ(p->get_name().value_or(""), "Torv Virtual Pad");
    EXPECT_TRUE(p->get_model() == flx::FlxGamepadModel::XINPUT || p->get_model() == flx::FlxGamepadModel::UNKNOWN);
    frame();
    EXPECT_EQ(manager->numActiveGamepads(), 1) << "the library's own report finds the same pad";
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(slot0(), p);
    EXPECT_TRUE(p->released.get_LEFT_TRIGGER()) << "a trigger at rest is not half pressed";
    EXPECT_EQ(p->analog.value.get_LEFT_TRIGGER(), 0);

    // The south button: just pressed for exactly one frame.
    ASSERT_TRUE(pad.setButton(VirtualGamepad::A, true));
    frame();
    EXPECT_TRUE(p->justPressed.get_A());
    frame();
    EXPECT_FALSE(p->justPressed.get_A());
    EXPECT_TRUE(p->pressed.get_A());
    pad.setButton(VirtualGamepad::A, false);
    frame();
    EXPECT_TRUE(p->justReleased.get_A());

    // Every button of the library's mapping reaches its logical input.
    const struct {
        int button;
        int logical;
    } buttons[] = {
        {VirtualGamepad::B, FlxGamepadInputID::B},          {VirtualGamepad::X, FlxGamepadInputID::X},
        {VirtualGamepad::Y, FlxGamepadInputID::Y},          {VirtualGamepad::BACK, FlxGamepadInputID::BACK},
        {VirtualGamepad::START, FlxGamepadInputID::START},  {VirtualGamepad::LEFT_SHOULDER, FlxGamepadInputID::LEFT_SHOULDER},
        {VirtualGamepad::DPAD_UP, FlxGamepadInputID::DPAD_UP}, {VirtualGamepad::DPAD_DOWN, FlxGamepadInputID::DPAD_DOWN},
        {VirtualGamepad::DPAD_LEFT, FlxGamepadInputID::DPAD_LEFT},
        {VirtualGamepad::DPAD_RIGHT, FlxGamepadInputID::DPAD_RIGHT},
    };
    for (const auto& b : buttons) {
        pad.setButton(b.button, true);
        frame();
        EXPECT_TRUE(p->checkStatus(b.logical, S::JUST_PRESSED)) << FlxGamepadInputID::toString(b.logical);
        EXPECT_EQ(p->firstJustPressedID(), b.logical);
        pad.setButton(b.button, false);
        frame();
    }

    // The left stick pushed fully right: its digital right.
    pad.setAxis(VirtualGamepad::LEFT_X, 32767);
    frame();
    EXPECT_TRUE(p->justPressed.get_LEFT_STICK_DIGITAL_RIGHT());
    EXPECT_EQ(p->analog.value.get_LEFT_STICK_X(), 1);
    pad.setAxis(VirtualGamepad::LEFT_X, -32768);
    pad.setAxis(VirtualGamepad::RIGHT_TRIGGER, 32767);
    frame();
    EXPECT_TRUE(p->justPressed.get_LEFT_STICK_DIGITAL_LEFT());
    EXPECT_EQ(p->analog.value.get_LEFT_STICK_X(), -1) << "the most negative step reads -1";
    EXPECT_EQ(p->analog.value.get_RIGHT_TRIGGER(), 1);

    // Pulled out: reported at the next pump, slot 0 emptied.
    pad.detach();
    frame();
    EXPECT_EQ(disconnected, 1);
    EXPECT_FALSE(p->connected);
    EXPECT_EQ(slot0(), nullptr);
    EXPECT_EQ(manager->numActiveGamepads(), 0);
    EXPECT_EQ(platform::GameInput::get().numDevices(), 0);

    // Plugged in again while the manager runs: a new pad in slot 0.
    ASSERT_TRUE(pad.attach()) << pad.error();
    frame();
    ASSERT_NE(slot0(), nullptr);
    EXPECT_NE(slot0(), p);
    EXPECT_TRUE(slot0()->connected);
}

// What a user's hardware may report: a pad with only some controls, a name
// that is not UTF-8, a joystick the library has no mapping for. None of it
// crashes or writes a warning per frame.
TEST_F(GameControllersTest, OddDevices) {
    manager = flx::make<flx::FlxGamepadManager>();
    ::testing::internal::CaptureStderr();

    // Two axes and four buttons: the library maps only those; every other
    // control reads released and 0.
    VirtualGamepad::Desc small;
    small.name = "Small \xff\xfe pad";
    small.axes = 2;
    small.buttons = 4;
    ASSERT_TRUE(pad.attach(small)) << pad.error();
    frame();
    FlxGamepad* p = slot0();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->get_name().value_or(""), small.name) << "the bytes are kept as reported";
    EXPECT_EQ(p->detectedModel, flx::FlxGamepadModel::UNKNOWN);
    pad.setButton(VirtualGamepad::Y, true);
    pad.setAxis(VirtualGamepad::LEFT_Y, 32767);
    EXPECT_FALSE(pad.setButton(VirtualGamepad::START, true)) << "the pad has no such button";
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_TRUE(p->pressed.get_Y());
    EXPECT_TRUE(p->pressed.get_LEFT_STICK_DIGITAL_DOWN());
    for (int logical : {FlxGamepadInputID::START, FlxGamepadInputID::DPAD_UP, FlxGamepadInputID::RIGHT_SHOULDER,
                        FlxGamepadInputID::LEFT_TRIGGER})
        EXPECT_TRUE(p->checkStatus(logical, S::RELEASED)) << FlxGamepadInputID::toString(logical);
    EXPECT_EQ(p->analog.value.get_RIGHT_STICK_X(), 0);
    EXPECT_EQ(p->analog.value.get_LEFT_TRIGGER(), 0);
    pad.detach();
    frame();
    EXPECT_EQ(manager->numActiveGamepads(), 0);

    // A joystick without a mapping is no game-input device.
    VirtualGamepad::Desc plain;
    plain.name = "Plain joystick";
    plain.mapped = false;
    ASSERT_TRUE(pad.attach(plain)) << pad.error();
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(manager->numActiveGamepads(), 0);
    EXPECT_EQ(platform::GameInput::get().numDevices(), 0);

    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(VirtualGamepadTest, ButtonNamesOfScripts) {
    EXPECT_EQ(VirtualGamepad::buttonFromName("A"), VirtualGamepad::A);
    EXPECT_EQ(VirtualGamepad::buttonFromName("start"), VirtualGamepad::START);
    EXPECT_EQ(VirtualGamepad::buttonFromName("Dpad_Down"), VirtualGamepad::DPAD_DOWN);
    for (const char* bad : {"", "GUIDE", "DPAD", "A B", "LEFT"}) EXPECT_EQ(VirtualGamepad::buttonFromName(bad), -1) << bad;
    // Without a window nothing is listed, and a pad without a joystick
    // refuses values.
    VirtualGamepad idle;
    EXPECT_FALSE(idle.attached());
    EXPECT_FALSE(idle.setButton(VirtualGamepad::A, true));
    EXPECT_FALSE(idle.setAxis(VirtualGamepad::LEFT_X, 0));
    idle.detach();
}

}  // namespace
