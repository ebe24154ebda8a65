/*
 * Translates OUYA raw ids to logical inputs and back through one compile-time table that also
 * holds the labels of five buttons. The face buttons go by position, so the button marked A (raw
 * 7) is logical B, and O (raw 6) is logical A.
 */
#include "engine/input/gamepad/mappings/OUYAMapping.h"

namespace flx {

namespace {

using I = FlxGamepadInputID;
using ID = OUYAID;

// No BACK or START.
constexpr gamepadtable::Table kTable = gamepadtable::makeTable(
    {
        {I::A, ID::O},
        {I::B, ID::A},
        {I::X, ID::U},
        {I::Y, ID::Y},
        {I::LEFT_SHOULDER, ID::LB},
        {I::RIGHT_SHOULDER, ID::RB},
        {I::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
        {I::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
        {I::GUIDE, ID::HOME},
        {I::DPAD_UP, ID::DPAD_UP},
        {I::DPAD_DOWN, ID::DPAD_DOWN},
        {I::DPAD_LEFT, ID::DPAD_LEFT},
        {I::DPAD_RIGHT, ID::DPAD_RIGHT},
        {I::LEFT_TRIGGER, ID::LEFT_TRIGGER},
        {I::RIGHT_TRIGGER, ID::RIGHT_TRIGGER},
        FLX_STICK_DIRECTIONS(LEFT, ID::LEFT_ANALOG_STICK),
        FLX_STICK_DIRECTIONS(RIGHT, ID::RIGHT_ANALOG_STICK),
    },
    {
        {I::A, "o"},
        {I::B, "a"},
        {I::X, "u"},
        {I::Y, "y"},
        {I::GUIDE, "home"},
    });

}  // namespace

void OUYAMapping::initValues() {
    leftStick = &ID::LEFT_ANALOG_STICK;
    rightStick = &ID::RIGHT_ANALOG_STICK;
}

// HOME lies beyond the 64-entry array and is found by scanning farPairs. The triggers read back
// here, so kTable.id(4) is LEFT_TRIGGER.
int OUYAMapping::getID(int rawID) const { return idFromTable(kTable, rawID); }

// BACK and START have no row and give -1.
int OUYAMapping::getRawID(int logicalID) const { return kTable.raw(logicalID); }

const char* OUYAMapping::getInputLabel(int logicalID) const { return labelFromTable(kTable, logicalID); }

}  // namespace flx
