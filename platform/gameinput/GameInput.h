#pragma once
// The game-input devices (game controllers) of the display-list layer: one
// list of devices, each a flat row of controls (buttons and axes alike) read
// by index, and the events "deviceAdded" and "deviceRemoved" on the list.
// The engine's gamepad manager listens to the list and wraps each device in
// a gamepad; it reads nothing else of this layer.
//
// Who fills the list:
//   - the windowing library's game controllers (GameControllers.h), started
//     with the window: every controller it has a mapping for is a device;
//   - tests, with devices of their own (tests/support/FakeGameInputDevice.h),
//     through add() and remove() like a driver.
//
// Main thread only; nothing is locked. Devices are reference-counted: the
// list, an event and a gamepad may each hold one.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RefCounted.h"
#include "platform/display/Event.h"
#include "platform/display/EventDispatcher.h"

namespace platform {

// The control layout every device of this layer reports, in raw ids (the
// Xbox-style layout the engine's default mapping reads). Sticks read -1..1
// with y positive down, triggers 0..1, buttons 0 or 1.
namespace GamepadControl {
inline constexpr int LEFT_X = 0;
inline constexpr int LEFT_Y = 1;
inline constexpr int RIGHT_X = 2;
inline constexpr int RIGHT_Y = 3;
inline constexpr int LEFT_TRIGGER = 4;
inline constexpr int RIGHT_TRIGGER = 5;
inline constexpr int A = 6;  // the south face button, whatever its print
inline constexpr int B = 7;  // east
inline constexpr int X = 8;  // west
inline constexpr int Y = 9;  // north
inline constexpr int BACK = 10;
inline constexpr int GUIDE = 11;
inline constexpr int START = 12;
inline constexpr int LEFT_STICK = 13;
inline constexpr int RIGHT_STICK = 14;
inline constexpr int LEFT_SHOULDER = 15;
inline constexpr int RIGHT_SHOULDER = 16;
inline constexpr int DPAD_UP = 17;
inline constexpr int DPAD_DOWN = 18;
inline constexpr int DPAD_LEFT = 19;
inline constexpr int DPAD_RIGHT = 20;
inline constexpr int COUNT = 21;
}  // namespace GamepadControl

class GameInputDevice : public RefCounted {
public:
    explicit GameInputDevice(std::string name) : _name(std::move(name)) {}

    // Set by whoever reads the device (the gamepad manager sets it when it
    // takes the device); a reader treats a disabled device as silent.
    bool enabled = false;

    // The name the driver gives the device. UTF-8 as reported, which may be
    // malformed: readers search it, they never decode it.
    const std::string& name() const { return _name; }
    // The number of controls; at most GamepadControl::COUNT for the
    // windowing library's controllers.
    virtual int numControls() const = 0;
    // The live value of control `index`; 0 for an index outside
    // 0..numControls()-1 and for a device that has gone.
    virtual double controlValue(int index) const = 0;

protected:
    std::string _name;
};

// "deviceAdded" / "deviceRemoved", dispatched on GameInput::get().
class GameInputEvent : public Event {
public:
    static constexpr const char* DEVICE_ADDED = "deviceAdded";
    static constexpr const char* DEVICE_REMOVED = "deviceRemoved";

    GameInputEvent(std::string type_, Ref<GameInputDevice> device_)
        : Event(std::move(type_)), device(std::move(device_)) {}

    Ref<GameInputDevice> device;
};

class GameInput : public EventDispatcher {
public:
    // The one device list of the run (never destroyed, so listeners of
    // objects that outlive main's end never see a freed list).
    static GameInput& get();

    // The length of the list, empty indexes included.
    int numDevices() const { return static_cast<int>(_devices.size()); }
    // The device at that index; null for an empty index or one out of range.
    GameInputDevice* getDeviceAt(int index) const;
    // The device's index; -1 for null or a device not listed.
    int indexOf(const GameInputDevice* device) const;

    // Lists a device at the first empty index (a removed device's index is
    // reused, a present device's never) and dispatches "deviceAdded". A
    // device already listed keeps its index and is reported added again.
    // Returns the index; -1 for null.
    int add(const Ref<GameInputDevice>& device);
    // Empties the device's index, then dispatches "deviceRemoved". False
    // (and no event) for a device not listed.
    bool remove(GameInputDevice* device);

private:
    GameInput() = default;
    std::vector<Ref<GameInputDevice>> _devices;
};

}  // namespace platform
