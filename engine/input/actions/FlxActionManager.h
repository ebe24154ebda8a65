#pragma once
// An input manager that holds the game's action sets in one indexed list,
// keeps the register of which set each device uses, makes a default set on
// demand, prunes sets on every screen switch (resetOnStateSwitch), reports
// gamepads that connect or go, and writes and reads its sets as JSON.
//
// Added to FlxG::inputs, its update runs early in every update step and
// evaluates every action of every active set once, so the screen's later
// checks in that frame are answered from that evaluation. After every
// change the sets are marked: each set's `active` flag says whether some
// device uses it (a set no device names does nothing).
//
// The file form (exportToJson / initFromJson):
//   {"actionSets": [{"name": "menu", "analogActions": ["move"],
//                    "digitalActions": ["accept", "back"]}, ...]}
// Reader and writer agree on every key; neither writes nor reads whether a
// set is active, which devices use it, or the actions' inputs: imported
// actions have no inputs until the game binds them. The text is outside
// input: parseJson refuses what does not parse, and a document adds at
// most 64 sets of at most 256 actions with names of at most 256 bytes.
//
// The manager listens to FlxG::gamepads' two device signals and to
// preStateSwitch from its construction until destroy() (or its end).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/input/IFlxInputManager.h"
#include "engine/input/actions/ActionSetRegister.h"
#include "engine/input/actions/FlxActionSet.h"
#include "engine/input/actions/FlxInputDevice.h"
#include "engine/input/actions/FlxInputDeviceID.h"
#include "engine/util/FlxSignal.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxGamepad;

// What the manager does with its sets on each screen switch.
enum class ResetPolicy {
    NONE = 0,
    // Every set is removed and destroyed.
    ALL_SETS = 1,
    // The default set, when there is one, is removed and destroyed.
    DEFAULT_SET_ONLY = 2,
};

class FlxActionManager : public IFlxInputManager {
public:
    using DeviceSignal = FlxSignal3<FlxInputDevice, std::int32_t, const std::string&>;
    using ActionList = std::vector<Ref<FlxAction>>;

    FlxActionManager();
    ~FlxActionManager() override;
    FlxActionManager(const FlxActionManager&) = delete;
    FlxActionManager& operator=(const FlxActionManager&) = delete;

    // A set's index here is its number in the register.
    std::vector<Ref<FlxActionSet>> sets;
    // Null after destroy.
    Ref<ActionSetRegister> register_;
    // Made by addAction on a manager without sets.
    Ref<FlxActionSet> defaultSet;
    // (device, id, model in lower case): a device whose set is active went
    // away / a gamepad connected.
    Ref<DeviceSignal> deviceDisconnected;
    Ref<DeviceSignal> deviceConnected;
    // Nothing dispatches it.
    Ref<FlxSignal1<const ActionList&>> inputsChanged;
    ResetPolicy resetOnStateSwitch = ResetPolicy::DEFAULT_SET_ONLY;

    int numSets() const { return static_cast<int>(sets.size()); }

    // Into the set at that index. On a manager without sets this first
    // makes the set "default" (index 0), used by the mouse, the keyboard
    // and every gamepad. False for an index outside the list.
    bool addAction(const Ref<FlxAction>& action, int setIndex = 0);
    // Every action is tried; true when every one was added (empty: true).
    bool addActions(const std::vector<Ref<FlxAction>>& actions, int setIndex = 0);
    // Appends the set and answers its index; -1 (and nothing else) for a
    // set held already or a null one.
    int addSet(const Ref<FlxActionSet>& set);
    // Takes out the first occurrence, destroying it when asked; false (and
    // nothing else) when the set was not held.
    bool removeSet(const Ref<FlxActionSet>& set, bool destroy = true);
    // The set's remove (which destroys a held action); false for an index
    // outside the list.
    bool removeAction(const Ref<FlxAction>& action, int setIndex);
    // Null for an index outside the list.
    FlxActionSet* getSet(int index) const;
    // The first set with that name; -1 when none.
    int getSetIndex(std::string_view name) const;
    // The empty text for an index outside the list.
    std::string getSetName(int index) const;
    // The set the register names for the device (see the register's rules:
    // a recorded all-gamepads set wins over a pad's own entry).
    FlxActionSet* getSetActivatedForDevice(FlxInputDevice device, std::int32_t deviceID = FlxInputDeviceID::ALL) const;
    void activateSet(int setIndex, FlxInputDevice device, std::int32_t deviceID);
    // Clears the set of the mouse, the keyboard and the gamepads the id names.
    void deactivateSet(int setIndex, std::int32_t deviceID = FlxInputDeviceID::ALL);
    // Marks the sets.
    void onChange();

    // What the reader's warnings name when the caller names no file.
    static constexpr std::string_view kDefaultSource = "action sets";

    // {"actionSets": [...]} as described above, one tab per level.
    std::string exportToJson() const;
    // The document of a text, or nothing (with one warning naming `source`)
    // for a text that does not parse or nests deeper than 64 levels. Never
    // throws.
    static std::optional<nlohmann::ordered_json> parseJson(std::string_view text,
                                                           std::string_view source = kDefaultSource);
    // Adds a set for every entry of "actionSets" that has a name, with the
    // callbacks on its actions, and answers how many were added. No
    // document, or none of "actionSets" as an array: 0, and the sets are not
    // marked. New sets get no device. Never throws.
    int initFromJson(const std::optional<nlohmann::ordered_json>& document,
                     const FlxActionDigital::Callback& digitalCallback = {},
                     const FlxActionAnalog::Callback& analogCallback = {});
    // The whole road of an action file's text into the manager: parseJson,
    // then initFromJson, every warning naming `source` (the file's path, say).
    // This is the entry a fuzzer drives. Never throws.
    int initFromText(std::string_view text, std::string_view source = kDefaultSource,
                     const FlxActionDigital::Callback& digitalCallback = {},
                     const FlxActionAnalog::Callback& analogCallback = {});

    // The gamepad manager's signals (a pad valid for the call).
    void onDeviceConnected(FlxGamepad* gamepad);
    void onDeviceDisconnected(FlxGamepad* gamepad);
    void onSteamConnected(std::int32_t handle);
    void onSteamDisconnected(std::int32_t handle);
    // Applies resetOnStateSwitch; runs on every preStateSwitch.
    void onStateSwitched();
    // The Steam facade's two callbacks; there is nothing to poll.
    void updateSteamControllers() {}
    void updateSteamOrigins() {}

    // Every set's update, in list order (the count taken once).
    void update() override;
    void reset() override {}
    void onFocus() override {}
    void onFocusLost() override {}
    // Stops listening, destroys every set and the register.
    void destroy() override;

private:
    int addDocument(const std::optional<nlohmann::ordered_json>& document, const FlxActionDigital::Callback& digital,
                    const FlxActionAnalog::Callback& analog, std::string_view source);
    void markActiveSets();
    void unsubscribe();

    // The signals subscribed to, held so destroy leaves the same ones even
    // after FlxG::gamepads was replaced.
    Ref<FlxSignal1<FlxGamepad*>> _padConnected;
    Ref<FlxSignal1<FlxGamepad*>> _padDisconnected;
    bool _listeningToSwitch = false;
};

}  // namespace flx
