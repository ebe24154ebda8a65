/*
 * Keeps a table of gamepads in step with the platform's device list and answers queries over it. A
 * device event, or the constructor's first scan, enters through addGamepad, which turns the device
 * into a list index and has createByID fill the table entry and a slot. Removal finds pads by
 * device and ends in removeByID. Table and slots refer to the same pads, but a pad's id and its
 * slot number can differ. Activity queries, update and reset walk the table and skip empty
 * entries, while getByID looks up by slot.
 */
#include "engine/input/gamepad/FlxGamepadManager.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/gameinput/GameInput.h"

namespace flx {

using platform::GameInput;
using platform::GameInputEvent;

FlxGamepadManager::FlxGamepadManager()
    : deviceConnected(make<FlxSignal1<FlxGamepad*>>()), deviceDisconnected(make<FlxSignal1<FlxGamepad*>>()) {
    listen();
    GameInput& list = GameInput::get();
    // These pads are announced before the constructor returns, so code that subscribes to
    // deviceConnected afterwards must look in the table for them.
    for (int i = 0; i < list.numDevices(); ++i) addGamepad(list.getDeviceAt(i));
}

FlxGamepadManager::~FlxGamepadManager() { stopListening(); }

void FlxGamepadManager::listen() {
    GameInput& list = GameInput::get();
    // Both listeners capture this, so they must be unregistered before the manager goes away; the
    // destructor sees to that.
    _addedListener = list.addEventListener(GameInputEvent::DEVICE_ADDED, [this](platform::Event& e) {
        addGamepad(static_cast<GameInputEvent&>(e).device.get());
    });
    _removedListener = list.addEventListener(GameInputEvent::DEVICE_REMOVED, [this](platform::Event& e) {
        removeGamepad(static_cast<GameInputEvent&>(e).device.get());
    });
}

void FlxGamepadManager::stopListening() {
    GameInput& list = GameInput::get();
    // An id of 0 means not registered. Zeroing both ids below lets destroy and then the destructor
    // call this without removing a listener twice.
    if (_addedListener) list.removeEventListener(GameInputEvent::DEVICE_ADDED, _addedListener);
    if (_removedListener) list.removeEventListener(GameInputEvent::DEVICE_REMOVED, _removedListener);
    _addedListener = _removedListener = 0;
}

int FlxGamepadManager::numActiveGamepads() const {
    int n = 0;
    for (const Ref<FlxGamepad>& g : _gamepads)
        if (g) ++n;
    return n;
}

FlxGamepad* FlxGamepadManager::getByID(int slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= _activeGamepads.size()) return nullptr;
    return _activeGamepads[static_cast<std::size_t>(slot)].get();
}

FlxGamepad* FlxGamepadManager::getFirstActiveGamepad() const {
    for (const Ref<FlxGamepad>& g : _gamepads)
        if (g && g->anyInput()) return g.get();
    return nullptr;
}

int FlxGamepadManager::getFirstActiveGamepadID() const {
    const FlxGamepad* g = getFirstActiveGamepad();
    // This is the table id, not a slot number, so passing it to getByID can give another pad or
    // null.
    return g ? g->id : -1;
}

std::vector<FlxGamepad*>& FlxGamepadManager::getActiveGamepads(std::vector<FlxGamepad*>& list) const {
    for (const Ref<FlxGamepad>& g : _gamepads)
        if (g && g->anyInput()) list.push_back(g.get());
    return list;
}

std::vector<FlxGamepad*> FlxGamepadManager::getActiveGamepads() const {
    std::vector<FlxGamepad*> list;
    // The inner call yields a reference, so the local list is copied into the result. Per-frame
    // callers can avoid that by reusing their own list with the other overload.
    return getActiveGamepads(list);
}

std::vector<int>& FlxGamepadManager::getActiveGamepadIDs(std::vector<int>& list) const {
    for (const Ref<FlxGamepad>& g : _gamepads)
        if (g && g->anyInput()) list.push_back(g->id);
    return list;
}

std::vector<int> FlxGamepadManager::getActiveGamepadIDs() const {
    std::vector<int> list;
    return getActiveGamepadIDs(list);
}

FlxGamepad* FlxGamepadManager::createByID(int gamepadID, std::optional<FlxGamepadModel> model) {
    if (gamepadID < 0) return nullptr;
    const auto index = static_cast<std::size_t>(gamepadID);
    // Ids may arrive with gaps: id 3 on an empty table grows it to 4 entries, with 0 to 2 left
    // null. The reference below is taken after the resize because growing would invalidate it.
    if (index >= _gamepads.size()) _gamepads.resize(index + 1);
    Ref<FlxGamepad>& entry = _gamepads[index];
    if (!entry) {
        entry = make<FlxGamepad>(gamepadID, this, model);
        // A new pad takes the lowest empty slot whatever its id. If ids 0 and 2 are created first,
        // they hold slots 0 and 1.
        auto slot = std::find(_activeGamepads.begin(), _activeGamepads.end(), nullptr);
        if (slot == _activeGamepads.end())
            _activeGamepads.push_back(entry);
        else
            *slot = entry;
    }
    lastActive = entry;
    if (!firstActive) firstActive = entry;
    return entry.get();
}

void FlxGamepadManager::removeByID(int gamepadID) {
    // This reference keeps the pad alive through the dispatch and destroy below. The table entry
    // is emptied first, so a listener that walks the table no longer meets the pad.
    Ref<FlxGamepad> g;
    if (gamepadID >= 0 && static_cast<std::size_t>(gamepadID) < _gamepads.size())
        g = std::move(_gamepads[static_cast<std::size_t>(gamepadID)]);
    if (g) {
        auto slot = std::find(_activeGamepads.begin(), _activeGamepads.end(), g);
        if (slot != _activeGamepads.end()) {
            *slot = nullptr;
            deviceDisconnected->dispatch(g.get());
        }
        g->destroy();
    }
    // Comparing with g matters because a listener may have called createByID during the dispatch,
    // and the pad it made lastActive must stay.
    if (g && lastActive == g) lastActive = nullptr;
    if (g && firstActive == g) firstActive = nullptr;
}

bool FlxGamepadManager::anyButton(std::int32_t state) const {
    for (const Ref<FlxGamepad>& g : _gamepads)
        if (g && g->anyButton(state)) return true;
    return false;
}

bool FlxGamepadManager::anyInput() const {
    for (const Ref<FlxGamepad>& g : _gamepads)
        if (g && g->anyInput()) return true;
    return false;
}

bool FlxGamepadManager::anyHasState(int inputID, std::int32_t state) const {
    for (const Ref<FlxGamepad>& g : _gamepads)
        if (g && g->checkStatus(inputID, state)) return true;
    return false;
}

double FlxGamepadManager::anyMovedXAxis(const FlxGamepadAnalogStick* stick) const {
    for (const Ref<FlxGamepad>& g : _gamepads) {
        if (!g) continue;
        const double v = g->getAnalogXAxisValue(stick);
        // The first non-zero reading in table order wins, not the largest: 0.2 on pad 0 hides -0.9
        // on pad 1.
        if (v != 0) return v;
    }
    return 0;
}

double FlxGamepadManager::anyMovedYAxis(const FlxGamepadAnalogStick* stick) const {
    for (const Ref<FlxGamepad>& g : _gamepads) {
        if (!g) continue;
        const double v = g->getAnalogYAxisValue(stick);
        if (v != 0) return v;
    }
    return 0;
}

void FlxGamepadManager::addGamepad(platform::GameInputDevice* device) {
    if (!device) return;
    device->enabled = true;
    const int id = findGamepadIndex(device);
    if (id < 0) return;
    // Has to be read before createByID, which fills the entry and would make every pad look old.
    // An existing pad skips the layout step and only has its device set again.
    const bool existed = static_cast<std::size_t>(id) < _gamepads.size() && _gamepads[static_cast<std::size_t>(id)];
    const FlxGamepadModel detected = getModelFromDeviceName(device->name());
    // Held across the dispatch: a listener may remove the pad.
    Ref<FlxGamepad> g(createByID(id, detected));
    if (!existed) {
        // For example, "Joy-Con (L)" is detected as SWITCH_JOYCON_LEFT, the pad is created with
        // that model, and set_model then switches it to XINPUT.
        const FlxGamepadModel layout = layoutModelFor(detected);
        if (layout != detected) g->set_model(layout);
    }
    g->set_device(Ref<platform::GameInputDevice>(device));
    deviceConnected->dispatch(g.get());
}

void FlxGamepadManager::removeGamepad(platform::GameInputDevice* device) {
    // Searches by device rather than by current list index, since the table keeps the index from
    // connection time. The size is read again on each pass because a disconnect listener may grow
    // the table.
    for (std::size_t i = 0; i < _gamepads.size(); ++i)
        if (_gamepads[i] && _gamepads[i]->get_device() == device) removeByID(static_cast<int>(i));
}

int FlxGamepadManager::findGamepadIndex(const platform::GameInputDevice* device) {
    return GameInput::get().indexOf(device);
}

FlxGamepadModel FlxGamepadManager::getModelFromDeviceName(std::optional<std::string_view> name) {
    if (!name) return FlxGamepadModel::UNKNOWN;
    std::string n;
    n.reserve(name->size());
    for (char c : *name) {
        if (c == '-' || c == '_') continue;
        // The cast is needed because std::tolower is undefined for negative values other than EOF,
        // which bytes above 127 become where char is signed.
        n.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    auto has = [&](const char* s) { return n.find(s) != std::string::npos; };
    // The first match wins, so moving a rule can change results. Patterns must be lower case
    // without "-" or "_": "Nintendo RVL-CNT-01" is searched as "nintendo rvlcnt01".
    if (has("ouya")) return FlxGamepadModel::OUYA;
    if (has("wireless controller") || has("ps4")) return FlxGamepadModel::PS4;
    if (has("logitech")) return FlxGamepadModel::LOGITECH;
    if ((has("xbox") && has("360")) || has("xinput")) return FlxGamepadModel::XINPUT;
    if (has("nintendo rvlcnt01tr") || has("nintendo rvlcnt01")) return FlxGamepadModel::WII_REMOTE;
    if (has("mayflash wiimote pc adapter")) return FlxGamepadModel::MAYFLASH_WII_REMOTE;
    if (has("pro controller") || has("joycon l+r")) return FlxGamepadModel::SWITCH_PRO;
    if (has("joycon (l)")) return FlxGamepadModel::SWITCH_JOYCON_LEFT;
    if (has("joycon (r)")) return FlxGamepadModel::SWITCH_JOYCON_RIGHT;
    if (has("mfi")) return FlxGamepadModel::MFI;
    return FlxGamepadModel::UNKNOWN;
}

FlxGamepadModel FlxGamepadManager::layoutModelFor(FlxGamepadModel detected) {
    switch (detected) {
        case FlxGamepadModel::OUYA:
        case FlxGamepadModel::LOGITECH:
        case FlxGamepadModel::SWITCH_JOYCON_LEFT:
        case FlxGamepadModel::SWITCH_JOYCON_RIGHT:
        case FlxGamepadModel::WII_REMOTE:
        case FlxGamepadModel::MAYFLASH_WII_REMOTE: return FlxGamepadModel::XINPUT;
        default: return detected;
    }
}

void FlxGamepadManager::update() {
    // The loop iterates the table directly, so nothing called from a pad's update may add entries
    // to it.
    for (const Ref<FlxGamepad>& g : _gamepads)
        if (g) g->update();
}

void FlxGamepadManager::reset() {
    for (const Ref<FlxGamepad>& g : _gamepads)
        if (g) g->reset();
}

void FlxGamepadManager::destroy() {
    for (const Ref<FlxGamepad>& g : _gamepads)
        if (g) g->destroy();
    _gamepads.clear();
    firstActive = nullptr;
    lastActive = nullptr;
    stopListening();
}

}  // namespace flx
