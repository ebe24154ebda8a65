#include "platform/gameinput/GameControllers.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gameinput/GameInput.h"

namespace platform {

namespace {

namespace C = GamepadControl;

// Controls 0..5 in the layout's order.
constexpr SDL_GameControllerAxis kAxes[] = {
    SDL_CONTROLLER_AXIS_LEFTX,       SDL_CONTROLLER_AXIS_LEFTY,        SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY,      SDL_CONTROLLER_AXIS_TRIGGERLEFT,  SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};
// Controls 6..20. With button labels off, SDL's A is always the south button.
constexpr SDL_GameControllerButton kButtons[] = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,           SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,          SDL_CONTROLLER_BUTTON_BACK,        SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,   SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_DPAD_LEFT,   SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};
static_assert(std::size(kAxes) == C::A && std::size(kAxes) + std::size(kButtons) == C::COUNT);

class ControllerDevice : public GameInputDevice {
public:
    ControllerDevice(SDL_GameController* controller, SDL_JoystickID instance, const char* name)
        : GameInputDevice(name ? name : ""), _controller(controller), _instance(instance) {}
    ~ControllerDevice() override { close(); }

    int numControls() const override { return C::COUNT; }

    double controlValue(int index) const override {
        if (!_controller || index < 0 || index >= C::COUNT) return 0;
        if (index < C::A) {
            const double v = SDL_GameControllerGetAxis(_controller, kAxes[index]) / 32767.0;
            // Triggers rest at 0; the stick's most negative step is a hair
            // past -1.
            return std::clamp(v, index >= C::LEFT_TRIGGER ? 0.0 : -1.0, 1.0);
        }
        return SDL_GameControllerGetButton(_controller, kButtons[index - C::A]) ? 1.0 : 0.0;
    }

    SDL_JoystickID instance() const { return _instance; }
    void close() {
        if (_controller) SDL_GameControllerClose(_controller);
        _controller = nullptr;
    }

private:
    SDL_GameController* _controller;
    SDL_JoystickID _instance;
};

struct State {
    int starts = 0;
    // The controllers this layer opened, in the order opened.
    std::vector<Ref<ControllerDevice>> open;
};

State& state() {
    static State* s = new State();
    return *s;
}

ControllerDevice* findInstance(SDL_JoystickID instance) {
    for (const Ref<ControllerDevice>& d : state().open)
        if (d->instance() == instance) return d.get();
    return nullptr;
}

void warn(const std::string& what) { std::fprintf(stderr, "[WARNING] %s: %s\n", what.c_str(), SDL_GetError()); }

// Opens the controller at that device index and lists it; a controller
// already open is reported added again.
void openAt(int deviceIndex, bool reportListed) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instance < 0) return;
    if (ControllerDevice* listed = findInstance(instance)) {
        if (reportListed) GameInput::get().add(Ref<GameInputDevice>(listed));
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        warn("Game controller " + std::to_string(deviceIndex) + " could not be opened");
        return;
    }
    auto device = make<ControllerDevice>(controller, instance, SDL_GameControllerName(controller));
    state().open.push_back(device);
    GameInput::get().add(device);
}

}  // namespace

bool GameControllers::start() {
    State& s = state();
    if (s.starts > 0) {
        ++s.starts;
        return true;
    }
    // Raw 6 is the south button on every controller, whatever its print.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    // Without it the library drops every controller event and state change
    // while the window lacks keyboard focus, which is always so under the
    // offscreen driver and under an X server without a window manager.
    // Pausing on focus loss is the game's business.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        warn("Game controllers are off");
        return false;
    }
    s.starts = 1;
    openPresent();
    return true;
}

void GameControllers::stop() {
    State& s = state();
    if (s.starts == 0 || --s.starts > 0) return;
    // Removed from the list first, closed after the listeners have run.
    std::vector<Ref<ControllerDevice>> open = std::move(s.open);
    s.open.clear();
    for (const Ref<ControllerDevice>& d : open) {
        GameInput::get().remove(d.get());
        d->close();
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GameControllers::running() { return state().starts > 0; }

void GameControllers::openPresent() {
    if (!running()) return;
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i) openAt(i, false);
}

void GameControllers::onControllerAdded(int deviceIndex) {
    if (running()) openAt(deviceIndex, true);
}

void GameControllers::onControllerRemoved(std::int32_t instanceId) {
    State& s = state();
    auto it = std::find_if(s.open.begin(), s.open.end(),
                           [&](const Ref<ControllerDevice>& d) { return d->instance() == instanceId; });
    if (it == s.open.end()) return;
    Ref<ControllerDevice> device = *it;
    s.open.erase(it);
    GameInput::get().remove(device.get());
    device->close();
}

}  // namespace platform
