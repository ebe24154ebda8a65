#pragma once
// The engine's gamepad manager (FlxG.gamepads). This build has no game-input
// devices: the gamepad table stays empty, so every lookup answers null, every
// "any pad" query false, and the two device signals exist for listeners but
// never fire.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/input/FlxInputState.h"
#include "engine/input/IFlxInputManager.h"
#include "engine/input/gamepad/FlxGamepadModel.h"
#include "engine/util/FlxSignal.h"

namespace flx {

class FlxGamepad;

class FlxGamepadManager : public IFlxInputManager {
public:
    FlxGamepadManager();

    // The first and the most recent gamepad created; null while none is.
    FlxGamepad* firstActive = nullptr;
    FlxGamepad* lastActive = nullptr;
    // When set, every pad uses it as its dead zone.
    std::optional<double> globalDeadZone;
    // Dispatched with the gamepad when a device is added / a pad holding a
    // slot is removed.
    Ref<FlxSignal1<FlxGamepad*>> deviceConnected;
    Ref<FlxSignal1<FlxGamepad*>> deviceDisconnected;

    // Connected gamepads, whether or not they report input.
    int numActiveGamepads() const;
    // The pad in that slot; null for an empty slot or a number out of range.
    FlxGamepad* getByID(int slot) const;
    // The first pad (table order) that reports input; null when none does.
    FlxGamepad* getFirstActiveGamepad() const;
    // That pad's id, or -1.
    int getFirstActiveGamepadID() const;
    // Append the pads (ids) that report input to the given list (not
    // cleared) and return it.
    std::vector<FlxGamepad*>& getActiveGamepads(std::vector<FlxGamepad*>& list) const;
    std::vector<FlxGamepad*> getActiveGamepads() const;
    std::vector<int>& getActiveGamepadIDs(std::vector<int>& list) const;
    std::vector<int> getActiveGamepadIDs() const;

    bool anyButton(std::int32_t state = FlxInputState::PRESSED) const;
    bool anyInput() const;
    // ANY: some pad has a button in the state; NONE: some pad has none; any
    // other id: some pad's button for it has the state.
    bool anyHasState(int inputID, std::int32_t state) const;
    bool anyPressed(int inputID) const { return anyHasState(inputID, FlxInputState::PRESSED); }
    bool anyJustPressed(int inputID) const { return anyHasState(inputID, FlxInputState::JUST_PRESSED); }
    bool anyJustReleased(int inputID) const { return anyHasState(inputID, FlxInputState::JUST_RELEASED); }

    // Lower-cases the name, drops "-" and "_", and tests substrings in a
    // fixed order; null (nullopt) gives UNKNOWN.
    static FlxGamepadModel getModelFromDeviceName(std::optional<std::string_view> name);

    void update() override;
    void reset() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    void destroy() override;

private:
    // Indexed by gamepad id; empty in this build.
    std::vector<FlxGamepad*> _gamepads;
    // Slots; empty in this build.
    std::vector<FlxGamepad*> _activeGamepads;
};

}  // namespace flx
