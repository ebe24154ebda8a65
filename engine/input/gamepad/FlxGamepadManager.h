#pragma once
// The engine's gamepad manager (FlxG.gamepads). It follows the game-input
// device list (platform/gameinput/GameInput.h), keeps one FlxGamepad per
// connected device, hands pads out by slot and by activity, holds an
// optional dead zone for all pads and updates every pad once per frame.
//
// Two senses of active: a connected pad holds an active slot (getByID,
// numActiveGamepads, firstActive, lastActive) whether or not it is used;
// getFirstActiveGamepad and getActiveGamepads count a pad only while it
// reports input (a pressed button).
//
// Pads are engine objects held by Ref. Table entries and slots of removed
// pads are emptied, never shifted: after slot 0 goes, the pad in slot 1
// stays there and the next new pad takes slot 0. A removed pad is destroyed
// after deviceDisconnected has been dispatched with it.
//
// Devices of the windowing library all report one layout (the XInput one),
// so a new pad whose detected model's tables assume another raw layout
// (OUYA, Logitech, a single Joy-Con, the Wii models) is given the XInput
// mapping at once; its detectedModel keeps what the name said.
// Main thread only.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/input/FlxInputState.h"
#include "engine/input/IFlxInputManager.h"
#include "engine/input/gamepad/FlxGamepad.h"
#include "engine/input/gamepad/FlxGamepadModel.h"
#include "engine/util/FlxSignal.h"
#include "platform/display/EventDispatcher.h"
#include "platform/gameinput/GameInput.h"

namespace flx {

class FlxGamepadManager : public IFlxInputManager {
public:
    // Listens to the device list and adds every device listed already.
    FlxGamepadManager();
    ~FlxGamepadManager() override;

    // The first pad created while this was empty; emptied when that pad is
    // removed.
    Ref<FlxGamepad> firstActive;
    // The pad most recently created or looked up by createByID; emptied
    // when that pad is removed.
    Ref<FlxGamepad> lastActive;
    // When set, every pad of this manager uses it as its dead zone.
    std::optional<double> globalDeadZone;
    // Dispatched with the pad each time a device is added (a device
    // reported twice fires twice) / when a pad holding a slot is removed,
    // before the pad is destroyed. The pad is valid for the call.
    Ref<FlxSignal1<FlxGamepad*>> deviceConnected;
    Ref<FlxSignal1<FlxGamepad*>> deviceDisconnected;

    // Connected pads, whether or not they report input.
    int numActiveGamepads() const;
    // The pad in that slot; null for an empty slot or a number out of range.
    FlxGamepad* getByID(int slot) const;
    // The first pad (table order) that reports input; null when none does.
    FlxGamepad* getFirstActiveGamepad() const;
    // That pad's id, or -1.
    int getFirstActiveGamepadID() const;
    // The table by gamepad id, empty entries included (read-only).
    const std::vector<Ref<FlxGamepad>>& get_gamepads() const { return _gamepads; }
    // Append the pads (ids) that report input, in table order, to the given
    // list (not cleared) and return it.
    std::vector<FlxGamepad*>& getActiveGamepads(std::vector<FlxGamepad*>& list) const;
    std::vector<FlxGamepad*> getActiveGamepads() const;
    std::vector<int>& getActiveGamepadIDs(std::vector<int>& list) const;
    std::vector<int> getActiveGamepadIDs() const;
    // The pad of that id, made (with that model, no attachment) when there
    // is none; an existing pad keeps its slot and model. It becomes
    // lastActive (and firstActive when that is empty). Null for a negative
    // id.
    FlxGamepad* createByID(int gamepadID, std::optional<FlxGamepadModel> model = std::nullopt);
    // Removes the pad of that id: its entry and slot are emptied,
    // deviceDisconnected fires (when it held a slot) and the pad is
    // destroyed. An id without a pad changes nothing.
    void removeByID(int gamepadID);

    // Each walks the pads in table order and stops at the first that decides.
    bool anyButton(std::int32_t state = FlxInputState::PRESSED) const;
    bool anyInput() const;
    // ANY: some pad has a button in the state; NONE: some pad has none; any
    // other id: some pad's button for it (through its mapping) has it.
    bool anyHasState(int inputID, std::int32_t state) const;
    bool anyPressed(int inputID) const { return anyHasState(inputID, FlxInputState::PRESSED); }
    bool anyJustPressed(int inputID) const { return anyHasState(inputID, FlxInputState::JUST_PRESSED); }
    bool anyJustReleased(int inputID) const { return anyHasState(inputID, FlxInputState::JUST_RELEASED); }
    // The first value other than 0 (NaN counts) of the pads' reads of that
    // stick; 0 when there is none.
    double anyMovedXAxis(const FlxGamepadAnalogStick* stick) const;
    double anyMovedYAxis(const FlxGamepadAnalogStick* stick) const;

    // A device of the list: enabled, then given the pad of its index.
    void addGamepad(platform::GameInputDevice* device);
    // Removes every pad of that device.
    void removeGamepad(platform::GameInputDevice* device);
    // The device's index in the device list; -1 for null or one not listed.
    static int findGamepadIndex(const platform::GameInputDevice* device);

    // Lower-cases the name, drops "-" and "_", and tests substrings in a
    // fixed order; null (nullopt) gives UNKNOWN. The name is searched as
    // bytes: malformed UTF-8 is never decoded.
    static FlxGamepadModel getModelFromDeviceName(std::optional<std::string_view> name);
    // The model whose mapping reads a device of the windowing library:
    // XINPUT for the models whose tables assume another raw layout, the
    // model itself otherwise.
    static FlxGamepadModel layoutModelFor(FlxGamepadModel detected);

    // Every pad's frame step, in table order; allocates nothing once the
    // pads have seen their controls.
    void update() override;
    void reset() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    // Destroys every pad, empties the table and both active pads, and stops
    // listening to the device list. Slots, globalDeadZone and the signals
    // are left as they are.
    void destroy() override;

private:
    void listen();
    void stopListening();

    // Indexed by gamepad id (the device's index at connection).
    std::vector<Ref<FlxGamepad>> _gamepads;
    // Slots.
    std::vector<Ref<FlxGamepad>> _activeGamepads;
    platform::EventDispatcher::ListenerId _addedListener = 0;
    platform::EventDispatcher::ListenerId _removedListener = 0;
};

}  // namespace flx
