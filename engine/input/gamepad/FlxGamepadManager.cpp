#include "engine/input/gamepad/FlxGamepadManager.h"

#include <cctype>
#include <string>

namespace flx {

FlxGamepadManager::FlxGamepadManager()
    : deviceConnected(make<FlxSignal1<FlxGamepad*>>()), deviceDisconnected(make<FlxSignal1<FlxGamepad*>>()) {}

int FlxGamepadManager::numActiveGamepads() const {
    int n = 0;
    for (FlxGamepad* g : _gamepads)
        if (g) ++n;
    return n;
}

FlxGamepad* FlxGamepadManager::getByID(int slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= _activeGamepads.size()) return nullptr;
    return _activeGamepads[static_cast<std::size_t>(slot)];
}

// No pad can report input without a device, so the activity queries below
// have nothing to walk; they keep the shapes callers rely on.
FlxGamepad* FlxGamepadManager::getFirstActiveGamepad() const { return nullptr; }

int FlxGamepadManager::getFirstActiveGamepadID() const { return -1; }

std::vector<FlxGamepad*>& FlxGamepadManager::getActiveGamepads(std::vector<FlxGamepad*>& list) const { return list; }

std::vector<FlxGamepad*> FlxGamepadManager::getActiveGamepads() const { return {}; }

std::vector<int>& FlxGamepadManager::getActiveGamepadIDs(std::vector<int>& list) const { return list; }

std::vector<int> FlxGamepadManager::getActiveGamepadIDs() const { return {}; }

bool FlxGamepadManager::anyButton(std::int32_t) const { return false; }

bool FlxGamepadManager::anyInput() const { return false; }

bool FlxGamepadManager::anyHasState(int, std::int32_t) const { return false; }

FlxGamepadModel FlxGamepadManager::getModelFromDeviceName(std::optional<std::string_view> name) {
    if (!name) return FlxGamepadModel::UNKNOWN;
    std::string n;
    n.reserve(name->size());
    for (char c : *name) {
        if (c == '-' || c == '_') continue;
        n.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    auto has = [&](const char* s) { return n.find(s) != std::string::npos; };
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

void FlxGamepadManager::update() {}

void FlxGamepadManager::reset() {}

void FlxGamepadManager::destroy() {
    _gamepads.clear();
    firstActive = nullptr;
    lastActive = nullptr;
}

}  // namespace flx
