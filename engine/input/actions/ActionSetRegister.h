#pragma once
// Which action set each kind of device uses: one set for the mouse, one for
// the keyboard, one for all gamepads or one per gamepad, one for all Steam
// controllers or one per controller. Sets are named by their index in the
// owning manager's list (-1: none); the register stores indexes only and
// never holds a set, so after a set is removed the indexes behind it name
// the next set down until they are set again.
//
// markActiveSets switches every set off, then on again each set some device
// uses. update runs every set's update (inactive sets do nothing).
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/input/actions/FlxActionSet.h"
#include "engine/input/actions/FlxInputDevice.h"
#include "engine/input/actions/FlxInputDeviceID.h"
#include "engine/util/IFlxDestroyable.h"
#include "engine/util/Ref.h"

namespace flx {

class ActionSetRegister : public RefCounted, public IFlxDestroyable {
public:
    using SetList = std::vector<Ref<FlxActionSet>>;
    // A per-device list grows to the id written; ids from here on are
    // refused, so a stray id cannot ask for gigabytes of entries.
    static constexpr std::int32_t kMaxDeviceID = 4095;

    // Initialises the Steam controller facade.
    ActionSetRegister();

    std::int32_t mouseSet = -1;
    std::int32_t keyboardSet = -1;
    std::int32_t gamepadAllSet = -1;
    std::int32_t steamControllerAllSet = -1;
    // Entry i: the set of gamepad i (Steam controller handle i); -1 none.
    std::vector<std::int32_t> gamepadSets;
    std::vector<std::int32_t> steamControllerSets;

    void activate(std::int32_t setIndex, FlxInputDevice device,
                  std::int32_t deviceID = FlxInputDeviceID::FIRST_ACTIVE) {
        setActivate(setIndex, device, deviceID, true);
    }
    // Records the set of a device (activation true) or clears it (false:
    // whichever set the device had). GAMEPAD and STEAM_CONTROLLER take an
    // id (ALL, FIRST_ACTIVE, NONE or a device); ALL means mouse, keyboard and
    // gamepads; NONE clears those three for the id.
    void setActivate(std::int32_t setIndex, FlxInputDevice device,
                     std::int32_t deviceID = FlxInputDeviceID::FIRST_ACTIVE, bool activation = true);
    // Every entry equal to the index becomes -1; index -1 clears them all.
    static void clearSetFromArray(std::int32_t setIndex, std::vector<std::int32_t>& list);
    void markActiveSets(const SetList& sets);
    // Switches on the sets one kind of device uses; indexes outside the
    // list switch on nothing.
    void syncDevice(FlxInputDevice device, const SetList& sets);
    void update(const SetList& sets);
    // Unbinds the controller from its current set's actions and binds it to
    // those of the new set.
    void changeSteamControllerActionSet(std::int32_t handle, std::int32_t setIndex, const SetList* sets);
    // Fletcher-16: both running sums modulo 255 (first in the low byte).
    static int cheapChecksum(std::span<const std::int32_t> values);

    // Steam origin tracking; the facade has none, so these do nothing.
    void updateSteam(const SetList&) {}
    void updateSteamInputs(const SetList&) {}
    std::vector<int> updateSteamOrigins(const SetList&) { return {}; }
    void updateDigitalActionOrigins(FlxActionDigital&, int, int) {}
    void updateAnalogActionOrigins(FlxActionAnalog&, int, int) {}

    // Drops both per-device lists.
    void destroy() override;

private:
    static void setEntry(std::vector<std::int32_t>& list, std::int32_t id, std::int32_t value);
};

}  // namespace flx
