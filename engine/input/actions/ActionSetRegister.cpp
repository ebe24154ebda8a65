/*
 * Records which action set each input device uses, as an index into the caller's set list with -1
 * for none, and turns those indices into the sets' active flags. setActivate changes the indices
 * alone; markActiveSets must run afterwards to clear all flags and raise them again through
 * syncDevice. Gamepads and Steam controllers have a per-device list plus one index for all
 * devices, which takes precedence while it lies inside the set list. update then runs the sets.
 */
#include "engine/input/actions/ActionSetRegister.h"

#include <algorithm>

#include "engine/core/FlxG.h"
#include "engine/input/actions/FlxSteamController.h"
#include "engine/input/gamepad/FlxGamepadManager.h"

namespace flx {

namespace ID = FlxInputDeviceID;

ActionSetRegister::ActionSetRegister() { FlxSteamController::init(); }

// The list grows on demand and fills the gap with -1: storing 2 for id 3 in an empty list gives
// -1, -1, -1, 2. Ids outside 0..kMaxDeviceID are dropped, which also bounds the list's size.
void ActionSetRegister::setEntry(std::vector<std::int32_t>& list, std::int32_t id, std::int32_t value) {
    if (id < 0 || id > kMaxDeviceID) return;
    const auto at = static_cast<std::size_t>(id);
    if (at >= list.size()) list.resize(at + 1, -1);
    list[at] = value;
}

void ActionSetRegister::setActivate(std::int32_t setIndex, FlxInputDevice device, std::int32_t deviceID,
                                    bool activation) {
    // Deactivating stores -1 whichever set the device held, not just when it held setIndex.
    const std::int32_t v = activation ? setIndex : -1;
    switch (device) {
        case FlxInputDevice::MOUSE: mouseSet = v; return;
        case FlxInputDevice::KEYBOARD: keyboardSet = v; return;
        case FlxInputDevice::GAMEPAD:
            // NONE takes this set away from each gamepad listed with it, whatever activation says;
            // gamepads on other sets keep theirs.
            if (deviceID == ID::NONE) {
                clearSetFromArray(setIndex, gamepadSets);
            } else if (deviceID == ID::ALL) {
                // Individual choices are wiped so that none of them resurfaces once the common
                // index is cleared.
                clearSetFromArray(-1, gamepadSets);
                gamepadAllSet = v;
            } else if (deviceID == ID::FIRST_ACTIVE) {
                // Resolved to a real id now, so the choice stays with that gamepad if another
                // becomes the first active one later. With no active gamepad nothing changes.
                const int first = FlxG::gamepads ? FlxG::gamepads->getFirstActiveGamepadID() : -1;
                if (first >= 0) setEntry(gamepadSets, first, v);
            } else {
                // The entry is stored even while gamepadAllSet is in force, but syncDevice reads
                // it only when that index is out of range.
                setEntry(gamepadSets, deviceID, v);
            }
            return;
        case FlxInputDevice::STEAM_CONTROLLER:
            if (deviceID == ID::NONE) {
                clearSetFromArray(setIndex, steamControllerSets);
            } else if (deviceID == ID::ALL) {
                steamControllerAllSet = v;
                clearSetFromArray(-1, steamControllerSets);
            } else if (deviceID == ID::FIRST_ACTIVE) {
                const int first = FlxSteamController::getFirstActiveHandle();
                if (first >= 0) setEntry(steamControllerSets, first, v);
            } else {
                setEntry(steamControllerSets, deviceID, v);
            }
            return;
        // Covers mouse, keyboard and gamepads; Steam controllers are set through their own device
        // value. deviceID matters to the gamepad call alone.
        case FlxInputDevice::ALL:
            setActivate(setIndex, FlxInputDevice::MOUSE, deviceID, activation);
            setActivate(setIndex, FlxInputDevice::KEYBOARD, deviceID, activation);
            setActivate(setIndex, FlxInputDevice::GAMEPAD, deviceID, activation);
            return;
        case FlxInputDevice::NONE: setActivate(setIndex, FlxInputDevice::ALL, deviceID, false); return;
        case FlxInputDevice::UNKNOWN:
        case FlxInputDevice::MOUSE_WHEEL:
        case FlxInputDevice::IFLXINPUT_OBJECT:
        case FlxInputDevice::OTHER: return;
    }
}

// A setIndex of -1 matches every entry. Clearing 0 from 0, 2, 0 leaves -1, 2, -1.
void ActionSetRegister::clearSetFromArray(std::int32_t setIndex, std::vector<std::int32_t>& list) {
    for (std::int32_t& entry : list)
        if (setIndex == -1 || entry == setIndex) entry = -1;
}

// All flags are cleared once, before the first device, because syncDevice only raises them:
// clearing per device would switch off a set that an earlier device had turned on.
void ActionSetRegister::markActiveSets(const SetList& sets) {
    for (const Ref<FlxActionSet>& set : sets)
        if (set) set->active = false;
    syncDevice(FlxInputDevice::MOUSE, sets);
    syncDevice(FlxInputDevice::KEYBOARD, sets);
    syncDevice(FlxInputDevice::GAMEPAD, sets);
    syncDevice(FlxInputDevice::STEAM_CONTROLLER, sets);
}

void ActionSetRegister::syncDevice(FlxInputDevice device, const SetList& sets) {
    // Indices outside the list and null sets are ignored, so a stored index may outlast the set it
    // named.
    auto on = [&](std::int32_t index) {
        if (index >= 0 && static_cast<std::size_t>(index) < sets.size() && sets[static_cast<std::size_t>(index)])
            sets[static_cast<std::size_t>(index)]->active = true;
    };
    auto usable = [&](std::int32_t index) { return index >= 0 && static_cast<std::size_t>(index) < sets.size(); };
    switch (device) {
        case FlxInputDevice::MOUSE: on(mouseSet); return;
        case FlxInputDevice::KEYBOARD: on(keyboardSet); return;
        case FlxInputDevice::GAMEPAD:
            // An in-range common index ends the search even if its slot is null; the per-gamepad
            // entries are then not read.
            if (usable(gamepadAllSet)) {
                on(gamepadAllSet);
                return;
            }
            for (std::int32_t index : gamepadSets) on(index);
            return;
        case FlxInputDevice::STEAM_CONTROLLER:
            if (usable(steamControllerAllSet)) {
                on(steamControllerAllSet);
                return;
            }
            for (std::int32_t index : steamControllerSets) on(index);
            return;
        default: return;
    }
}

void ActionSetRegister::update(const SetList& sets) {
    const std::size_t n = sets.size();
    // n keeps sets appended by a callback out of this pass, and the second test stops the loop if
    // the list shrinks.
    for (std::size_t i = 0; i < n && i < sets.size(); ++i) {
        // Held for the call: a callback may remove the set from the list.
        Ref<FlxActionSet> set = sets[i];
        if (set) set->update();
    }
}

void ActionSetRegister::changeSteamControllerActionSet(std::int32_t handle, std::int32_t setIndex,
                                                       const SetList* sets) {
    const std::int32_t current = FlxSteamController::getCurrentActionSet(handle);
    // Asking for the set already in use must not detach and reattach it.
    if (current == setIndex || !sets) return;
    auto at = [&](std::int32_t index) -> FlxActionSet* {
        if (index < 0 || static_cast<std::size_t>(index) >= sets->size()) return nullptr;
        return (*sets)[static_cast<std::size_t>(index)].get();
    };
    // The old set lets go of the controller before the new one takes it. An index without a set
    // skips its half, so a setIndex of -1 just detaches.
    if (FlxActionSet* old = current != -1 ? at(current) : nullptr) old->attachSteamController(handle, false);
    if (FlxActionSet* next = at(setIndex)) next->attachSteamController(handle, true);
}

// Order counts, because sum2 adds up the running sum1: 1, 2 gives sums 3 and 4, so 4 * 256 + 3 =
// 1027, while 2, 1 gives 1283. Different lists can still collide, since 0 and 255 add the same.
int ActionSetRegister::cheapChecksum(std::span<const std::int32_t> values) {
    // 64-bit sums with a non-negative remainder: no overflow, and negative
    // entries fold into 0..254 like the others.
    std::int64_t sum1 = 0;
    std::int64_t sum2 = 0;
    for (std::int32_t v : values) {
        // The second remainder lifts negatives into range: a first entry of -1 gives -1, then 254.
        sum1 = ((sum1 + v) % 255 + 255) % 255;
        sum2 = (sum2 + sum1) % 255;
    }
    return static_cast<int>((sum2 << 8) | sum1);
}

void ActionSetRegister::destroy() {
    gamepadSets = {};
    steamControllerSets = {};
}

}  // namespace flx
