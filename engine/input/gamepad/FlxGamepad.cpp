#include "engine/input/gamepad/FlxGamepad.h"

#include "engine/input/gamepad/FlxGamepadInputID.h"

namespace flx {

FlxGamepad::FlxGamepad(int id_, FlxGamepadManager* manager_) : id(id_), manager(manager_) {}

int FlxGamepad::getRawID(int logicalID) {
    using I = FlxGamepadInputID;
    switch (logicalID) {
        case I::A: return 6;
        case I::B: return 7;
        case I::X: return 8;
        case I::Y: return 9;
        case I::LEFT_SHOULDER: return 15;
        case I::RIGHT_SHOULDER: return 16;
        case I::BACK: return 10;
        case I::START: return 12;
        case I::LEFT_STICK_CLICK: return 13;
        case I::RIGHT_STICK_CLICK: return 14;
        case I::DPAD_UP: return 17;
        case I::DPAD_DOWN: return 18;
        case I::DPAD_LEFT: return 19;
        case I::DPAD_RIGHT: return 20;
        case I::LEFT_TRIGGER: return 4;
        case I::RIGHT_TRIGGER: return 5;
        case I::LEFT_STICK_DIGITAL_UP: return 21;
        case I::LEFT_STICK_DIGITAL_RIGHT: return 24;
        case I::LEFT_STICK_DIGITAL_DOWN: return 22;
        case I::LEFT_STICK_DIGITAL_LEFT: return 23;
        case I::RIGHT_STICK_DIGITAL_UP: return 25;
        case I::RIGHT_STICK_DIGITAL_RIGHT: return 28;
        case I::RIGHT_STICK_DIGITAL_DOWN: return 26;
        case I::RIGHT_STICK_DIGITAL_LEFT: return 27;
        default: return -1;  // GUIDE is not reported on this layout
    }
}

FlxGamepadButton* FlxGamepad::getButton(int rawID) {
    if (rawID < 0) return nullptr;
    const auto index = static_cast<std::size_t>(rawID);
    if (index >= _buttons.size()) _buttons.resize(index + 1);
    if (!_buttons[index]) _buttons[index] = make<FlxGamepadButton>(rawID);
    return _buttons[index].get();
}

const FlxGamepadButton* FlxGamepad::buttonAt(int rawID) const {
    if (rawID < 0 || static_cast<std::size_t>(rawID) >= _buttons.size()) return nullptr;
    return _buttons[static_cast<std::size_t>(rawID)].get();
}

bool FlxGamepad::checkStatusRaw(int rawID, std::int32_t state) const {
    const FlxGamepadButton* b = buttonAt(rawID);
    return b && b->hasState(state);
}

bool FlxGamepad::anyButton(std::int32_t state) const {
    for (const auto& b : _buttons)
        if (b && b->hasState(state)) return true;
    return false;
}

bool FlxGamepad::checkStatus(int logicalID, std::int32_t state) const {
    if (logicalID == FlxGamepadInputID::ANY) return anyButton(state);
    if (logicalID == FlxGamepadInputID::NONE) return !anyButton(state);
    return checkStatusRaw(getRawID(logicalID), state);
}

void FlxGamepad::reset() {
    for (auto& b : _buttons)
        if (b) b->reset();
}

void FlxGamepad::destroy() {
    connected = false;
    _buttons.clear();
    manager = nullptr;
}

}  // namespace flx
