#pragma once
// Game controllers for tests, without the windowing library: a device whose
// controls the test sets, plugged into the device list (platform/gameinput/
// GameInput.h) as a driver would. The gamepad manager (FlxG::gamepads, or
// any FlxGamepadManager alive) hears "deviceAdded" and makes its pad at
// once; the pad reads the values at its next frame step, i.e. at the next
// game frame, as it reads a real pad.
//
//   testsupport::FakeGamepad pad;              // "Xbox 360 Controller", 21 controls
//   pad.press(platform::GamepadControl::A);    // held from now on
//   game frame ...                             // justPressed.A in this frame
//   pad.release(platform::GamepadControl::A);
//   pad.set(platform::GamepadControl::LEFT_X, 0.8);   // sticks -1..1, y down
//   flx::FlxGamepad* p = pad.pad();            // the manager's pad, or null
//   pad.unplug();                              // "deviceRemoved": the pad goes
//
// Control numbers are the layout every device of this build reports
// (platform::GamepadControl, the XInput raw ids): a pad of model XINPUT or
// UNKNOWN reads them through its mapping, so pad.press(GamepadControl::START)
// is logical START. A FakeGamepad unplugs itself when it goes out of scope,
// so no device outlives its test. Any name may be given, malformed UTF-8
// included (model detection reads names as bytes), and any control count
// (a pad reads at most 64). Main thread only, like the device list.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/input/gamepad/FlxGamepad.h"
#include "engine/input/gamepad/FlxGamepadManager.h"
#include "platform/gameinput/GameInput.h"

namespace testsupport {

class FakeGameInputDevice : public platform::GameInputDevice {
public:
    explicit FakeGameInputDevice(std::string name = "Xbox 360 Controller",
                                 int controls = platform::GamepadControl::COUNT)
        : GameInputDevice(std::move(name)), values(static_cast<std::size_t>(controls < 0 ? 0 : controls), 0.0) {}

    int numControls() const override { return static_cast<int>(values.size()); }
    double controlValue(int index) const override {
        return index >= 0 && index < numControls() ? values[static_cast<std::size_t>(index)] : 0.0;
    }

    // A control's value from now on; an index the device lacks is ignored.
    void set(int control, double value) {
        if (control >= 0 && control < numControls()) values[static_cast<std::size_t>(control)] = value;
    }

    std::vector<double> values;
};

class FakeGamepad {
public:
    explicit FakeGamepad(std::string name = "Xbox 360 Controller", int controls = platform::GamepadControl::COUNT,
                         bool plugIn = true)
        : _device(flx::make<FakeGameInputDevice>(std::move(name), controls)) {
        if (plugIn) plug();
    }
    ~FakeGamepad() { unplug(); }
    FakeGamepad(const FakeGamepad&) = delete;
    FakeGamepad& operator=(const FakeGamepad&) = delete;

    // Lists the device ("deviceAdded"; a device listed already is reported
    // again, as a driver may). Answers its index in the list.
    int plug() { return platform::GameInput::get().add(_device); }
    // Takes it out of the list ("deviceRemoved"); nothing when not listed.
    void unplug() { platform::GameInput::get().remove(_device.get()); }
    bool plugged() const { return platform::GameInput::get().indexOf(_device.get()) >= 0; }

    void set(int control, double value) { _device->set(control, value); }
    void press(int control) { set(control, 1); }
    void release(int control) { set(control, 0); }

    FakeGameInputDevice& device() { return *_device; }
    const flx::Ref<FakeGameInputDevice>& deviceRef() const { return _device; }

    // The pad the manager made for this device; null when it has none.
    flx::FlxGamepad* pad(const flx::FlxGamepadManager* manager = flx::FlxG::gamepads) const {
        if (!manager) return nullptr;
        for (const flx::Ref<flx::FlxGamepad>& p : manager->get_gamepads())
            if (p && p->get_device() == _device.get()) return p.get();
        return nullptr;
    }

private:
    flx::Ref<FakeGameInputDevice> _device;
};

}  // namespace testsupport
