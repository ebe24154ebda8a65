/*
 * Keeps an ordered list of action sets and, in register_, the index of the set in use on each kind
 * of device. Until destroy, a change to either is followed by markActiveSets, which lets the
 * register go over the list again, and update passes the list to the register. Pad signals taken
 * up in the constructor are sent on as device signals, and a state switch can clear sets by
 * policy. Text takes the path parseJson, addDocument, readSet, addSet, while exportToJson writes
 * names only.
 */
#include "engine/input/actions/FlxActionManager.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/core/FlxG.h"
#include "engine/debug/EngineWarning.h"
#include "engine/input/actions/ActionSetJson.h"
#include "engine/input/actions/FlxSteamController.h"
#include "engine/input/gamepad/FlxGamepad.h"
#include "engine/input/gamepad/FlxGamepadManager.h"
#include "engine/input/gamepad/FlxGamepadModel.h"
#include "engine/system/SignalFrontEnd.h"
#include "engine/util/FlxDestroyUtil.h"

namespace flx {

using nlohmann::ordered_json;
namespace ID = FlxInputDeviceID;

namespace {

std::string lowerModel(const FlxGamepad& pad) {
    std::string text = toString(pad.get_model());
    // Takes unsigned char because std::tolower is undefined for most negative values, which a
    // plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

// ---- lifetime --------------------------------------------------------------

FlxActionManager::FlxActionManager()
    : register_(make<ActionSetRegister>()),
      deviceDisconnected(make<DeviceSignal>()),
      deviceConnected(make<DeviceSignal>()),
      inputsChanged(make<FlxSignal1<const ActionList&>>()) {
    // The signals are kept in members so that unsubscribe removes the handlers from the same
    // objects, even if FlxG::gamepads has changed by then.
    if (FlxGamepadManager* pads = FlxG::gamepads) {
        _padConnected = pads->deviceConnected;
        _padDisconnected = pads->deviceDisconnected;
        if (_padConnected) _padConnected->add(this, &FlxActionManager::onDeviceConnected);
        if (_padDisconnected) _padDisconnected->add(this, &FlxActionManager::onDeviceDisconnected);
    }
    // Nothing calls these; a back end would.
    FlxSteamController::onControllerConnect = [] {};
    FlxSteamController::onOriginUpdate = [] {};
    if (FlxG::signals) {
        FlxG::signals->preStateSwitch.add(this, &FlxActionManager::onStateSwitched);
        _listeningToSwitch = true;
    }
}

// The signals were given a bare this, so the handlers must be gone before the object is. After
// destroy this second call finds the members cleared and does nothing.
FlxActionManager::~FlxActionManager() { unsubscribe(); }

void FlxActionManager::unsubscribe() {
    if (_padConnected) _padConnected->remove(this, &FlxActionManager::onDeviceConnected);
    if (_padDisconnected) _padDisconnected->remove(this, &FlxActionManager::onDeviceDisconnected);
    _padConnected = nullptr;
    _padDisconnected = nullptr;
    // FlxG::signals is tested again, as it may be null by now even though it was there when the
    // handler was added.
    if (_listeningToSwitch && FlxG::signals) FlxG::signals->preStateSwitch.remove(this, &FlxActionManager::onStateSwitched);
    _listeningToSwitch = false;
}

void FlxActionManager::destroy() {
    // First, so a signal fired while the sets go reaches nothing half-gone.
    unsubscribe();
    FlxDestroyUtil::destroyArray(sets);
    defaultSet = nullptr;
    if (register_) register_->destroy();
    // With no register, later calls to markActiveSets, activateSet and update do nothing.
    register_ = nullptr;
}

void FlxActionManager::markActiveSets() {
    if (register_) register_->markActiveSets(sets);
}

void FlxActionManager::onChange() { markActiveSets(); }

// ---- sets and actions -----------------------------------------------------

bool FlxActionManager::addAction(const Ref<FlxAction>& action, int setIndex) {
    // The first action put into an empty list brings a default set at index 0, activated for all
    // devices. setIndex still counts: with 1 on an empty list the default set is made, but
    // getSet(1) is null and the result is false.
    if (sets.empty()) {
        defaultSet = make<FlxActionSet>("default");
        addSet(defaultSet);
        if (register_) register_->activate(0, FlxInputDevice::ALL, ID::ALL);
        markActiveSets();
    }
    bool added = false;
    if (FlxActionSet* set = getSet(setIndex)) added = set->add(action);
    markActiveSets();
    return added;
}

bool FlxActionManager::addActions(const std::vector<Ref<FlxAction>>& actions, int setIndex) {
    // A refused action does not stop the rest from being added; an empty list gives true.
    bool all = true;
    for (const Ref<FlxAction>& action : actions)
        if (!addAction(action, setIndex)) all = false;
    return all;
}

int FlxActionManager::addSet(const Ref<FlxActionSet>& set) {
    if (!set) return -1;
    // Compares objects, not names, so two sets with the same name may both be in the list.
    if (std::any_of(sets.begin(), sets.end(), [&](const Ref<FlxActionSet>& s) { return s.get() == set.get(); }))
        return -1;
    sets.push_back(set);
    markActiveSets();
    return static_cast<int>(sets.size()) - 1;
}

// With destroy false the set only leaves the list, and a caller holding a Ref can add it again.
bool FlxActionManager::removeSet(const Ref<FlxActionSet>& set, bool destroy) {
    if (!set) return false;
    auto it = std::find_if(sets.begin(), sets.end(), [&](const Ref<FlxActionSet>& s) { return s.get() == set.get(); });
    if (it == sets.end()) return false;
    // Held: the list may own the last reference.
    Ref<FlxActionSet> held = set;
    sets.erase(it);
    if (destroy) held->destroy();
    markActiveSets();
    return true;
}

bool FlxActionManager::removeAction(const Ref<FlxAction>& action, int setIndex) {
    bool removed = false;
    if (FlxActionSet* set = getSet(setIndex)) removed = set->remove(action);
    markActiveSets();
    return removed;
}

// Bad indices give null, including the -1 that stands for no set in the register, so callers need
// only test the pointer.
FlxActionSet* FlxActionManager::getSet(int index) const {
    if (index < 0 || index >= numSets()) return nullptr;
    return sets[static_cast<std::size_t>(index)].get();
}

// The first match wins where names repeat.
int FlxActionManager::getSetIndex(std::string_view name) const {
    for (std::size_t i = 0; i < sets.size(); ++i)
        if (sets[i]->name == name) return static_cast<int>(i);
    return -1;
}

std::string FlxActionManager::getSetName(int index) const {
    const FlxActionSet* set = getSet(index);
    return set ? set->name : std::string();
}

// Works out an index from the register, then lets getSet turn it into a set. index starts at -1,
// so a device or id without a rule below gives null.
FlxActionSet* FlxActionManager::getSetActivatedForDevice(FlxInputDevice device, std::int32_t deviceID) const {
    const ActionSetRegister* r = register_.get();
    if (!r) return nullptr;
    // An id past the end of the list is a device with no set of its own and gives -1.
    auto entry = [](const std::vector<std::int32_t>& list, std::int32_t id) -> std::int32_t {
        if (id < 0 || static_cast<std::size_t>(id) >= list.size()) return -1;
        return list[static_cast<std::size_t>(id)];
    };
    std::int32_t index = -1;
    switch (device) {
        case FlxInputDevice::MOUSE: index = r->mouseSet; break;
        case FlxInputDevice::KEYBOARD: index = r->keyboardSet; break;
        case FlxInputDevice::GAMEPAD:
            if (deviceID == ID::NONE) {
                index = -1;
            } else if (deviceID == ID::FIRST_ACTIVE) {
                const int first = FlxG::gamepads ? FlxG::gamepads->getFirstActiveGamepadID() : -1;
                index = first >= 0 ? entry(r->gamepadSets, first) : -1;
            } else if (deviceID == ID::ALL) {
                index = r->gamepadAllSet;
            } else if (deviceID >= 0) {
                // A set for all pads outranks the pad's own entry: with gamepadAllSet 2 and
                // gamepadSets[0] 1, id 0 gets set 2. The own entry counts only while gamepadAllSet
                // is -1.
                index = r->gamepadAllSet != -1 ? r->gamepadAllSet : entry(r->gamepadSets, deviceID);
            }
            break;
        case FlxInputDevice::STEAM_CONTROLLER:
            if (deviceID == ID::NONE) {
                index = -1;
            } else if (deviceID == ID::ALL) {
                index = r->steamControllerAllSet;
            } else if (r->steamControllerAllSet != -1) {
                // With a set for all controllers, any id but NONE gets it, FIRST_ACTIVE included;
                // without one, FIRST_ACTIVE gets none.
                index = r->steamControllerAllSet;
            } else if (deviceID >= 0) {
                index = entry(r->steamControllerSets, deviceID);
            }
            break;
        case FlxInputDevice::ALL: index = deviceID == ID::ALL ? r->gamepadAllSet : -1; break;
        default: break;
    }
    return getSet(index);
}

void FlxActionManager::activateSet(int setIndex, FlxInputDevice device, std::int32_t deviceID) {
    if (register_) register_->activate(setIndex, device, deviceID);
    markActiveSets();
}

void FlxActionManager::deactivateSet(int setIndex, std::int32_t deviceID) {
    if (register_) register_->activate(setIndex, FlxInputDevice::NONE, deviceID);
    markActiveSets();
}

void FlxActionManager::update() {
    if (register_) register_->update(sets);
}

// ---- devices and screen switches ------------------------------------------

void FlxActionManager::onDeviceConnected(FlxGamepad* gamepad) {
    if (!gamepad) return;
    deviceConnected->dispatch(FlxInputDevice::GAMEPAD, gamepad->id, lowerModel(*gamepad));
}

void FlxActionManager::onDeviceDisconnected(FlxGamepad* gamepad) {
    if (!gamepad) return;
    // A lost pad is reported only when the set in use on it is active, whereas a connected pad is
    // reported without that test.
    const FlxActionSet* set = getSetActivatedForDevice(FlxInputDevice::GAMEPAD, gamepad->id);
    if (set && set->active) deviceDisconnected->dispatch(FlxInputDevice::GAMEPAD, gamepad->id, lowerModel(*gamepad));
}

// Activates again what the register already names for this handle, then reports the controller
// even if there is no register or set.
void FlxActionManager::onSteamConnected(std::int32_t handle) {
    if (register_) {
        if (register_->steamControllerAllSet == -1) {
            const FlxActionSet* set = getSetActivatedForDevice(FlxInputDevice::STEAM_CONTROLLER, handle);
            if (set && set->active) {
                register_->activate(getSetIndex(set->name), FlxInputDevice::STEAM_CONTROLLER, handle);
                markActiveSets();
            }
        } else {
            register_->activate(register_->steamControllerAllSet, FlxInputDevice::STEAM_CONTROLLER, ID::ALL);
            markActiveSets();
        }
    }
    deviceConnected->dispatch(FlxInputDevice::STEAM_CONTROLLER, handle, std::string());
}

void FlxActionManager::onSteamDisconnected(std::int32_t handle) {
    if (handle < 0) return;
    const FlxActionSet* set = getSetActivatedForDevice(FlxInputDevice::STEAM_CONTROLLER, handle);
    if (set && set->active) deviceDisconnected->dispatch(FlxInputDevice::STEAM_CONTROLLER, handle, std::string());
}

void FlxActionManager::onStateSwitched() {
    switch (resetOnStateSwitch) {
        case ResetPolicy::NONE: return;
        case ResetPolicy::ALL_SETS:
            // Each set leaves the list before it is destroyed, with the Ref keeping it alive until
            // then, so the list passed to markActiveSets no longer has it.
            while (!sets.empty()) {
                Ref<FlxActionSet> first = sets.front();
                sets.erase(sets.begin());
                first->destroy();
                markActiveSets();
            }
            defaultSet = nullptr;
            return;
        case ResetPolicy::DEFAULT_SET_ONLY:
            // Other sets stay, and addAction makes a new default only once the list is empty.
            if (defaultSet) removeSet(defaultSet, true);
            defaultSet = nullptr;
            return;
    }
}

// ---- the file form ------------------------------------------------------------

std::string FlxActionManager::exportToJson() const {
    ordered_json list = ordered_json::array();
    for (const Ref<FlxActionSet>& set : sets) {
        if (!set) continue;
        ordered_json entry = ordered_json::object();
        entry["name"] = set->name;
        // Generic because analog and digital actions are lists of different types; a null list is
        // written as an empty array.
        auto names = [](const auto& actions) {
            ordered_json out = ordered_json::array();
            if (actions)
                for (const auto& action : *actions)
                    if (action) out.push_back(action->name);
            return out;
        };
        entry["analogActions"] = names(set->analogActions);
        entry["digitalActions"] = names(set->digitalActions);
        list.push_back(std::move(entry));
    }
    ordered_json document = ordered_json::object();
    document["actionSets"] = std::move(list);
    // Names that are not UTF-8 are written with U+FFFD, never thrown over.
    return document.dump(1, '\t', false, ordered_json::error_handler_t::replace);
}

std::optional<ordered_json> FlxActionManager::parseJson(std::string_view text, std::string_view source) {
    bool tooDeep = false;
    // The parser keeps its own stack, but everything that later walks the
    // document (its text form of an entry, say) recurses: deep text is
    // refused here.
    const ordered_json::parser_callback_t limit = [&tooDeep](int depth, ordered_json::parse_event_t event,
                                                             ordered_json&) {
        // The root opens at depth 0, so a limit of 3 would accept [[[]]] and refuse one more
        // level.
        if ((event == ordered_json::parse_event_t::object_start || event == ordered_json::parse_event_t::array_start) &&
            depth >= actionjson::kMaxDepth)
            tooDeep = true;
        // False makes the parser drop the value rather than throw, so tooDeep has to be tested
        // once parsing is done.
        return !tooDeep;
    };
    // The parser takes a NUL for the end of the text and would read what
    // comes before it alone; JSON never holds a raw NUL, so such text is
    // damaged.
    if (text.find('\0') != std::string_view::npos) {
        engineWarning(std::string(source) + ": the text holds a NUL byte; nothing is read");
        return std::nullopt;
    }
    try {
        ordered_json document = ordered_json::parse(text.begin(), text.end(), limit);
        if (!tooDeep) return document;
        engineWarning(std::string(source) + ": the text nests deeper than " + std::to_string(actionjson::kMaxDepth) +
                      " levels; nothing is read");
    } catch (const std::exception& e) {
        engineWarning(std::string(source) + ": the text is not JSON (" + e.what() + "); nothing is read");
    }
    return std::nullopt;
}

int FlxActionManager::initFromJson(const std::optional<ordered_json>& document,
                                   const FlxActionDigital::Callback& digital, const FlxActionAnalog::Callback& analog) {
    return addDocument(document, digital, analog, kDefaultSource);
}

int FlxActionManager::initFromText(std::string_view text, std::string_view source,
                                   const FlxActionDigital::Callback& digital, const FlxActionAnalog::Callback& analog) {
    return addDocument(parseJson(text, source), digital, analog, source);
}

int FlxActionManager::addDocument(const std::optional<ordered_json>& document, const FlxActionDigital::Callback& digital,
                                  const FlxActionAnalog::Callback& analog, std::string_view source) {
    // No warning here: text that failed in parseJson has been reported there already.
    if (!document) return 0;
    auto it = document->is_object() ? document->find("actionSets") : document->end();
    // The object test comes first and the end test before it->is_array, since the end iterator
    // must not be dereferenced.
    if (!document->is_object() || it == document->end() || !it->is_array()) {
        engineWarning(std::string(source) + ": no \"actionSets\" list; nothing is read");
        return 0;
    }
    actionjson::Skipped skipped;
    int added = 0;
    for (const ordered_json& entry : *it) {
        if (!entry.is_object() || !entry.contains("name")) {
            ++skipped.unnamed;
            continue;
        }
        // Counts the sets added by this call, not those already in the list. The loop goes on past
        // the limit so the skipped entries can be counted.
        if (static_cast<std::size_t>(added) >= actionjson::kMaxSets) {
            ++skipped.sets;
            continue;
        }
        Ref<FlxActionSet> set = actionjson::readSet(entry, digital, analog, skipped);
        // Sets are only added here, not activated, and no default set is made for them.
        if (set && addSet(set) != -1) ++added;
    }
    markActiveSets();
    skipped.warn(source);
    return added;
}

}  // namespace flx
