#pragma once
// One player's named controls: seventeen digital actions in an action set,
// bound to keyboard keys by a scheme and to gamepad buttons by a button
// table. Screens read them as UP_P, ACCEPT, ...; each read is a check of
// its action, evaluated once per frame however often it is read.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/input/actions/FlxActionDigital.h"
#include "engine/input/actions/FlxActionSet.h"
#include "source/Control.h"
#include "source/Device.h"
#include "source/KeyboardScheme.h"

namespace game {

class Controls : public flx::FlxActionSet {
public:
    using Action = flx::FlxActionDigital;
    using ActionRef = flx::Ref<flx::FlxActionDigital>;
    // Control -> buttons (FlxGamepadInputID values).
    using ButtonMap = std::map<Control, std::vector<int>>;

    explicit Controls(std::string name_, KeyboardScheme scheme = KeyboardScheme::None());

    ActionRef _up, _left, _right, _down;
    ActionRef _upP, _leftP, _rightP, _downP;
    ActionRef _upR, _leftR, _rightR, _downR;
    ActionRef _accept, _back, _pause, _reset, _cheat;
    std::map<std::string, ActionRef> byName;
    // Gamepads bound by addGamepad / addGamepadLiteral / addDefaultGamepad,
    // in order, repeats kept.
    std::vector<int> gamepadsAdded;
    KeyboardScheme keyboardScheme = KeyboardScheme::None();

    bool get_UP() { return _up->check(); }
    bool get_LEFT() { return _left->check(); }
    bool get_RIGHT() { return _right->check(); }
    bool get_DOWN() { return _down->check(); }
    bool get_UP_P() { return _upP->check(); }
    bool get_LEFT_P() { return _leftP->check(); }
    bool get_RIGHT_P() { return _rightP->check(); }
    bool get_DOWN_P() { return _downP->check(); }
    bool get_UP_R() { return _upR->check(); }
    bool get_LEFT_R() { return _leftR->check(); }
    bool get_RIGHT_R() { return _rightR->check(); }
    bool get_DOWN_R() { return _downR->check(); }
    bool get_ACCEPT() { return _accept->check(); }
    bool get_BACK() { return _back->check(); }
    bool get_PAUSE() { return _pause->check(); }
    bool get_RESET() { return _reset->check(); }
    bool get_CHEAT() { return _cheat->check(); }
    bool UP() { return get_UP(); }
    bool LEFT() { return get_LEFT(); }
    bool RIGHT() { return get_RIGHT(); }
    bool DOWN() { return get_DOWN(); }
    bool UP_P() { return get_UP_P(); }
    bool LEFT_P() { return get_LEFT_P(); }
    bool RIGHT_P() { return get_RIGHT_P(); }
    bool DOWN_P() { return get_DOWN_P(); }
    bool UP_R() { return get_UP_R(); }
    bool LEFT_R() { return get_LEFT_R(); }
    bool RIGHT_R() { return get_RIGHT_R(); }
    bool DOWN_R() { return get_DOWN_R(); }
    bool ACCEPT() { return get_ACCEPT(); }
    bool BACK() { return get_BACK(); }
    bool PAUSE() { return get_PAUSE(); }
    bool RESET() { return get_RESET(); }
    bool CHEAT() { return get_CHEAT(); }

    void update() override;

    // With reset the keyboard inputs go first; gamepad inputs always stay.
    void setKeyboardScheme(KeyboardScheme scheme, bool reset = true);
    // Binds the default button table for that gamepad.
    void addDefaultGamepad(int id);
    // Appends the id to gamepadsAdded, then binds every entry of the map.
    void addGamepad(int id, const ButtonMap& buttons) { addGamepadLiteral(id, buttons); }
    void addGamepadLiteral(int id, const ButtonMap& buttons);
    void bindKeys(Control control, std::span<const int> keys);
    void unbindKeys(Control control, std::span<const int> keys);
    void bindButtons(Control control, int id, std::span<const int> buttons);
    // id -1: every gamepad.
    void unbindButtons(Control control, int id, std::span<const int> buttons);
    // The control's (action, trigger) pairs, in binding order.
    void forEachBound(Control control, const std::function<void(Action&, std::int32_t)>& func);
    // The held action for a direction, the control's own for the others.
    Action& getActionFromControl(Control control) const;
    // Appends the input ids of the control's action bound to the device.
    std::vector<int>& getInputsFor(Control control, Device device, std::vector<int>& list) const;
    std::vector<int> getInputsFor(Control control, Device device) const;
    // Swaps one key or button; nothing when add equals remove.
    void replaceBinding(Control control, Device device, std::optional<int> add = std::nullopt,
                        std::optional<int> remove = std::nullopt);
    void removeKeyboard();
    // id -1: every gamepad input goes and gamepadsAdded is kept.
    void removeGamepad(int id = -1);
    void removeDevice(Device device);
    // Shares the other set's inputs (same objects) for the device, or all.
    void copyFrom(const Controls& other, std::optional<Device> device = std::nullopt);
    void copyTo(Controls& other, std::optional<Device> device = std::nullopt) const;
    void mergeKeyboardScheme(KeyboardScheme scheme);
    // Throws FlxException for a name that is not one of the seventeen.
    bool checkByName(const std::string& name);
    // "[J]" for a key, "(DPAD_UP)" for a button, from the first input.
    // Throws FlxException for an action without inputs or another device.
    std::string getDialogueName(const Action& action) const;
    // The control named by the token in any letter case; throws
    // FlxException for a token that names none.
    std::string getDialogueNameFromToken(const std::string& token) const;

    // Creates an action manager and adds it to FlxG.inputs (which keeps the
    // first one of its class). The game itself checks its controls directly.
    static void init();
    static void addKeys(Action& action, std::span<const int> keys, std::int32_t trigger);
    static void addButtons(Action& action, std::span<const int> buttons, std::int32_t trigger, int id);
    static void removeKeys(Action& action, std::span<const int> keys);
    static void removeButtons(Action& action, int id, std::span<const int> buttons);
    static bool isDevice(const flx::FlxActionInput& input, Device device);
    static bool isGamepad(const flx::FlxActionInput& input, int id);

    // The button table addDefaultGamepad binds.
    static const ButtonMap& defaultGamepadButtons();

private:
    struct Bound {
        Action* action;
        std::int32_t trigger;
    };
    // Fills out with the control's pairs; answers how many.
    std::size_t bound(Control control, std::array<Bound, 3>& out) const;
};

}  // namespace game
