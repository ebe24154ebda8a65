#pragma once
// The windowing library's game controllers as game-input devices
// (GameInput.h). Every controller the library has a mapping for (its own
// built-in list plus whatever the user adds through the library's mapping
// settings; the program adds none) is one device with the GamepadControl
// layout. A joystick without a mapping is no device.
//
// The application starts them with its window, before the game object is
// made, so the gamepad manager finds the pads plugged in before the game
// started. The library also reports those controllers as added during the
// first event pump: such a report of a listed controller is passed on as
// "deviceAdded" of the same device again. Reports of controllers plugged in
// or pulled out later become "deviceAdded" / "deviceRemoved" during the
// event pump (Application::pumpEvents), on the main thread.
#include <cstdint>

namespace platform {

class GameControllers {
public:
    GameControllers() = delete;

    // Sets the library's hints, then starts its controller subsystem and
    // lists every controller present. Nested starts are counted. False, with
    // a warning on stderr, when the library refuses: the game then runs
    // without pads.
    static bool start();
    // Ends one start; the last one removes every controller's device
    // ("deviceRemoved") and stops the subsystem.
    static void stop();
    static bool running();

    // Lists every controller the library has that the device list does not
    // hold yet (start and a virtual pad's attach call it).
    static void openPresent();

    // The event pump's reports: a controller added at a device index, or
    // removed, named by its instance id.
    static void onControllerAdded(int deviceIndex);
    static void onControllerRemoved(std::int32_t instanceId);
};

}  // namespace platform
