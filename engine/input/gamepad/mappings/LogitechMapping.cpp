/*
 * Translates between a Logitech pad's raw ids and the engine's logical inputs through one
 * compile-time table, which getRawID reads forwards, getID backwards and getInputLabel for names.
 * initValues supplies the two sticks, whose direction ids getID can also match because the table
 * leaves matchSticks at true.
 */
#include "engine/input/gamepad/mappings/LogitechMapping.h"

namespace flx {

namespace {

using I = FlxGamepadInputID;
using ID = LogitechID;

// SEVEN is raw id 6, so kTable.raw(LEFT_TRIGGER) gives 6 and kTable.id(6) gives LEFT_TRIGGER. The
// logo's -5 does not fit the 64-entry read-back array, so it takes one of the two farPairs slots.
constexpr gamepadtable::Table kTable = gamepadtable::makeTable(
    {
        {I::A, ID::TWO},
        {I::B, ID::THREE},
        {I::X, ID::ONE},
        {I::Y, ID::FOUR},
        {I::LEFT_SHOULDER, ID::FIVE},
        {I::RIGHT_SHOULDER, ID::SIX},
        {I::BACK, ID::NINE},
        {I::START, ID::TEN},
        {I::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
        {I::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
        {I::GUIDE, ID::LOGITECH},
        {I::DPAD_UP, ID::DPAD_UP},
        {I::DPAD_DOWN, ID::DPAD_DOWN},
        {I::DPAD_LEFT, ID::DPAD_LEFT},
        {I::DPAD_RIGHT, ID::DPAD_RIGHT},
        {I::LEFT_TRIGGER, ID::SEVEN},
        {I::RIGHT_TRIGGER, ID::EIGHT},
        FLX_STICK_DIRECTIONS(LEFT, ID::LEFT_ANALOG_STICK),
        FLX_STICK_DIRECTIONS(RIGHT, ID::RIGHT_ANALOG_STICK),
    },
    {
        {I::A, "2"},
        {I::B, "3"},
        {I::X, "1"},
        {I::Y, "4"},
        {I::LEFT_SHOULDER, "5"},
        {I::RIGHT_SHOULDER, "6"},
        {I::BACK, "9"},
        {I::START, "10"},
        {I::GUIDE, "logitech"},
        {I::LEFT_TRIGGER, "7"},
        {I::RIGHT_TRIGGER, "8"},
    });

}  // namespace

// Both sticks are static constexpr members, so the pointers outlive any mapping object.
void LogitechMapping::initValues() {
    leftStick = &ID::LEFT_ANALOG_STICK;
    rightStick = &ID::RIGHT_ANALOG_STICK;
}

int LogitechMapping::getID(int rawID) const { return idFromTable(kTable, rawID); }

int LogitechMapping::getRawID(int logicalID) const { return kTable.raw(logicalID); }

const char* LogitechMapping::getInputLabel(int logicalID) const { return labelFromTable(kTable, logicalID); }

}  // namespace flx
