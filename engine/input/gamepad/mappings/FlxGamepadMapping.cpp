/*
 * Holds the behaviour shared by the model mappings: default answers that know no input, the common
 * label table, and helpers that combine a model's fixed table with its current sticks. Subclasses
 * override the virtual lookups and can build them on idFromTable and labelFromTable.
 */
#include "engine/input/gamepad/mappings/FlxGamepadMapping.h"

namespace flx {

namespace {

using I = FlxGamepadInputID;

constexpr std::array<const char*, gamepadtable::kLogicalCount> kBaseLabels = [] {
    // Value initialization leaves null for ids without a label. The table is built at compile
    // time, so an id outside the array fails to compile.
    std::array<const char*, gamepadtable::kLogicalCount> t{};
    t[I::A] = "a";
    t[I::B] = "b";
    t[I::X] = "x";
    t[I::Y] = "y";
    t[I::LEFT_SHOULDER] = "lb";
    t[I::RIGHT_SHOULDER] = "rb";
    t[I::BACK] = "back";
    t[I::START] = "start";
    t[I::LEFT_STICK_CLICK] = "ls-click";
    t[I::RIGHT_STICK_CLICK] = "rs-click";
    t[I::GUIDE] = "guide";
    t[I::DPAD_UP] = "up";
    t[I::DPAD_DOWN] = "down";
    t[I::DPAD_LEFT] = "left";
    t[I::DPAD_RIGHT] = "right";
    t[I::LEFT_TRIGGER_BUTTON] = "l2-click";
    t[I::RIGHT_TRIGGER_BUTTON] = "r2-click";
    t[I::LEFT_TRIGGER] = "lt";
    t[I::RIGHT_TRIGGER] = "rt";
    t[I::LEFT_ANALOG_STICK] = "ls";
    t[I::RIGHT_ANALOG_STICK] = "rs";
    t[I::DPAD] = "dpad";
    t[I::LEFT_STICK_DIGITAL_UP] = "ls-up";
    t[I::LEFT_STICK_DIGITAL_RIGHT] = "ls-right";
    t[I::LEFT_STICK_DIGITAL_DOWN] = "ls-down";
    t[I::LEFT_STICK_DIGITAL_LEFT] = "ls-left";
    t[I::RIGHT_STICK_DIGITAL_UP] = "rs-up";
    t[I::RIGHT_STICK_DIGITAL_RIGHT] = "rs-right";
    t[I::RIGHT_STICK_DIGITAL_DOWN] = "rs-down";
    t[I::RIGHT_STICK_DIGITAL_LEFT] = "rs-left";
    return t;
}();

}  // namespace

void FlxGamepadMapping::setUp(std::optional<FlxGamepadAttachment> attachment) {
    // Without an attachment the stored value stays NONE. Called from a concrete constructor, both
    // virtual calls reach that class's versions.
    if (attachment) set_attachment(*attachment);
    initValues();
}

int FlxGamepadMapping::getID(int) const { return I::NONE; }

int FlxGamepadMapping::getRawID(int) const { return -1; }

bool FlxGamepadMapping::isAxisFlipped(int) const { return false; }

bool FlxGamepadMapping::isAxisForMotion(int) const { return false; }

FlxGamepadAttachment FlxGamepadMapping::set_attachment(FlxGamepadAttachment attachment) {
    _attachment = attachment;
    return attachment;
}

const char* FlxGamepadMapping::baseLabel(int logicalID) {
    if (logicalID < 0 || logicalID >= gamepadtable::kLogicalCount) return nullptr;
    return kBaseLabels[static_cast<std::size_t>(logicalID)];
}

const char* FlxGamepadMapping::getInputLabel(int logicalID) const {
    // getRawID is virtual, so the model decides which labels exist; the base version knows no
    // input and yields null for every id.
    if (getRawID(logicalID) == -1) return nullptr;
    return baseLabel(logicalID);
}

const FlxGamepadAnalogStick* FlxGamepadMapping::getAnalogStick(int logicalID) const {
    if (logicalID == I::LEFT_ANALOG_STICK) return leftStick;
    if (logicalID == I::RIGHT_ANALOG_STICK) return rightStick;
    return nullptr;
}

int FlxGamepadMapping::idFromTable(const gamepadtable::Table& table, int rawID) const {
    const int fixed = table.id(rawID);
    // A fixed entry wins over the sticks. Raw id -1 means no input and returns here, so it cannot
    // match a stick direction that is itself -1.
    if (fixed != I::NONE || !table.matchSticks || rawID == -1) return fixed;
    // Reads the sticks now in place, so answers change when an attachment switches them. If the
    // table has no entry for raw id 21 and leftStick->rawRight is 21, the result is
    // LEFT_STICK_DIGITAL_RIGHT.
    if (const FlxGamepadAnalogStick* s = leftStick) {
        if (rawID == s->rawUp) return I::LEFT_STICK_DIGITAL_UP;
        if (rawID == s->rawDown) return I::LEFT_STICK_DIGITAL_DOWN;
        if (rawID == s->rawLeft) return I::LEFT_STICK_DIGITAL_LEFT;
        if (rawID == s->rawRight) return I::LEFT_STICK_DIGITAL_RIGHT;
    }
    if (const FlxGamepadAnalogStick* s = rightStick) {
        if (rawID == s->rawUp) return I::RIGHT_STICK_DIGITAL_UP;
        if (rawID == s->rawDown) return I::RIGHT_STICK_DIGITAL_DOWN;
        if (rawID == s->rawLeft) return I::RIGHT_STICK_DIGITAL_LEFT;
        if (rawID == s->rawRight) return I::RIGHT_STICK_DIGITAL_RIGHT;
    }
    return I::NONE;
}

const char* FlxGamepadMapping::labelFromTable(const gamepadtable::Table& table, int logicalID) const {
    if (const char* own = table.ownLabel(logicalID)) return own;
    // The qualified name bypasses virtual dispatch; a getInputLabel override that calls this
    // helper would otherwise recurse without end.
    return FlxGamepadMapping::getInputLabel(logicalID);
}

}  // namespace flx
