#pragma once
// One game controller: its controls as digital buttons by raw id, queried by
// logical input id. This build has no game-input devices, so nothing reads a
// device yet: a pad's buttons change only through press/release on them (as
// tests do), and update() without a device leaves every state as it is.
// Logical ids go through the default (XInput) layout, the one an unknown
// model gets too; the other models' layouts, sticks and the device read come
// with gamepad devices.
#include <cstdint>
#include <vector>

#include "engine/input/FlxInputState.h"
#include "engine/input/gamepad/FlxGamepadButton.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxGamepadManager;

class FlxGamepad {
public:
    FlxGamepad(int id, FlxGamepadManager* manager);

    int id = 0;
    FlxGamepadManager* manager = nullptr;
    bool connected = true;

    // The raw id of a logical input in the default layout; -1 for none.
    static int getRawID(int logicalID);

    // The button of that raw id, made on first use; null for -1.
    FlxGamepadButton* getButton(int rawID);
    // ANY: some button has the state; NONE: no button has it; otherwise the
    // state of the button behind the logical id (false when there is none).
    bool checkStatus(int logicalID, std::int32_t state) const;
    bool checkStatusRaw(int rawID, std::int32_t state) const;
    bool anyButton(std::int32_t state = FlxInputState::PRESSED) const;
    bool justPressed(int logicalID) const { return checkStatus(logicalID, FlxInputState::JUST_PRESSED); }
    bool pressed(int logicalID) const { return checkStatus(logicalID, FlxInputState::PRESSED); }

    // The frame step: nothing without a device.
    void update() {}
    void reset();
    void destroy();

private:
    const FlxGamepadButton* buttonAt(int rawID) const;
    // Indexed by raw id; entries are made on demand, so some stay empty.
    std::vector<Ref<FlxGamepadButton>> _buttons;
};

}  // namespace flx
