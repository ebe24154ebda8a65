/*
 * One constant table serves the raw-to-logical lookup, the reverse lookup and the labels of a
 * Switch Pro pad. initValues supplies the two sticks whose direction ids the same table lists.
 */
#include "engine/input/gamepad/mappings/SwitchProMapping.h"

namespace flx {

namespace {

using I = FlxGamepadInputID;
using ID = SwitchProID;

// Logical A takes raw 6, the button printed B, and the label "b". Swap a pair in one list only and
// prompts would name the wrong button.
constexpr gamepadtable::Table kTable = gamepadtable::makeTable(
    {
        {I::A, ID::B},
        {I::B, ID::A},
        {I::X, ID::Y},
        {I::Y, ID::X},
        {I::LEFT_SHOULDER, ID::L},
        {I::RIGHT_SHOULDER, ID::R},
        {I::BACK, ID::MINUS},
        {I::START, ID::PLUS},
        {I::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
        {I::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
        {I::GUIDE, ID::HOME},
        {I::DPAD_UP, ID::DPAD_UP},
        {I::DPAD_DOWN, ID::DPAD_DOWN},
        {I::DPAD_LEFT, ID::DPAD_LEFT},
        {I::DPAD_RIGHT, ID::DPAD_RIGHT},
        {I::LEFT_TRIGGER, ID::ZL},
        {I::RIGHT_TRIGGER, ID::ZR},
        {I::EXTRA_0, ID::CAPTURE},
        FLX_STICK_DIRECTIONS(LEFT, ID::LEFT_ANALOG_STICK),
        FLX_STICK_DIRECTIONS(RIGHT, ID::RIGHT_ANALOG_STICK),
    },
    {
        {I::A, "b"},
        {I::B, "a"},
        {I::X, "y"},
        {I::Y, "x"},
        {I::LEFT_SHOULDER, "l"},
        {I::RIGHT_SHOULDER, "r"},
        {I::BACK, "minus"},
        {I::START, "plus"},
        {I::GUIDE, "home"},
        {I::LEFT_TRIGGER, "zl"},
        {I::RIGHT_TRIGGER, "zr"},
        {I::EXTRA_0, "capture"},
    });

}  // namespace

void SwitchProMapping::initValues() {
    // Direction ids 22 to 25 belong to this stick and 26 to 29 to the right one. They stay clear
    // of the button ids, 4 to 21, so a raw id names one input.
    leftStick = &ID::LEFT_ANALOG_STICK;
    rightStick = &ID::RIGHT_ANALOG_STICK;
    supportsMotion = true;
}

int SwitchProMapping::getID(int rawID) const { return idFromTable(kTable, rawID); }

int SwitchProMapping::getRawID(int logicalID) const { return kTable.raw(logicalID); }

const char* SwitchProMapping::getInputLabel(int logicalID) const { return labelFromTable(kTable, logicalID); }

}  // namespace flx
