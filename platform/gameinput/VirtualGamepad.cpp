/*
 * Drives a software joystick through SDL: attaching creates and opens the device, the setters
 * write raw values to it, and detaching undoes both. The open handle and its instance id are the
 * state the methods share. A successful attach holds one count on the joystick subsystem, which
 * detach gives back.
 */
#include "platform/gameinput/VirtualGamepad.h"

#include <SDL.h>

#include <cctype>

#include "platform/gameinput/GameControllers.h"

namespace platform {

namespace {

SDL_Joystick* js(void* p) { return static_cast<SDL_Joystick*>(p); }

// A device index shifts as joysticks come and go while the instance id stays, so the index is
// looked up afresh; -1 when the id is no longer listed.
int deviceIndexOf(SDL_JoystickID instance) {
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instance) return i;
    return -1;
}

}  // namespace

bool VirtualGamepad::attach(const Desc& desc) {
    detach();
    _error.clear();
    // Held for as long as the pad is attached: quitting the subsystem would
    // free the joystick under this pad.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        _error = std::string("the joystick subsystem does not start: ") + SDL_GetError();
        return false;
    }
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = desc.mapped ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    // A negative count becomes 0; cast directly, -1 would wrap to 65535.
    d.naxes = static_cast<Uint16>(desc.axes < 0 ? 0 : desc.axes);
    d.nbuttons = static_cast<Uint16>(desc.buttons < 0 ? 0 : desc.buttons);
    d.name = desc.name.c_str();
    const int index = SDL_JoystickAttachVirtualEx(&d);
    SDL_Joystick* joystick = index < 0 ? nullptr : SDL_JoystickOpen(index);
    if (!joystick) {
        // The error text is copied before the cleanup calls, which may replace it.
        _error = std::string("no virtual joystick: ") + SDL_GetError();
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return false;
    }
    _joystick = joystick;
    _instance = SDL_JoystickInstanceID(joystick);
    // With 5 axes only axis 4 is set, as axis 5 does not exist.
    for (int axis : {LEFT_TRIGGER, RIGHT_TRIGGER})
        if (axis < desc.axes) SDL_JoystickSetVirtualAxis(joystick, axis, SDL_JOYSTICK_AXIS_MIN);
    // The values above reach the joystick at its next update; the device
    // must not read an untouched trigger axis (0, half pressed) meanwhile.
    SDL_JoystickUpdate();
    GameControllers::openPresent();
    return true;
}

// Without an open joystick nothing happens, so repeated calls release the subsystem only once. The
// lookup needs the subsystem, so quitting comes last.
void VirtualGamepad::detach() {
    if (!_joystick) return;
    SDL_JoystickClose(js(_joystick));
    _joystick = nullptr;
    const int index = deviceIndexOf(_instance);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    _instance = -1;
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

bool VirtualGamepad::setButton(int button, bool down) {
    return _joystick && SDL_JoystickSetVirtualButton(js(_joystick), button, down ? 1 : 0) == 0;
}

bool VirtualGamepad::setAxis(int axis, std::int16_t value) {
    return _joystick && SDL_JoystickSetVirtualAxis(js(_joystick), axis, value) == 0;
}

int VirtualGamepad::buttonFromName(std::string_view name) {
    std::string n(name);
    // The cast to unsigned char matters: toupper is undefined for negative values other than EOF.
    // "dpad_up" becomes "DPAD_UP" and gives 11.
    for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Named {
        const char* name;
        int button;
    };
    static constexpr Named kNames[] = {
        {"A", A},         {"B", B},           {"X", X},           {"Y", Y},           {"START", START},
        {"BACK", BACK},   {"DPAD_UP", DPAD_UP}, {"DPAD_DOWN", DPAD_DOWN}, {"DPAD_LEFT", DPAD_LEFT},
        {"DPAD_RIGHT", DPAD_RIGHT},
    };
    for (const Named& k : kNames)
        if (n == k.name) return k.button;
    return -1;
}

}  // namespace platform
