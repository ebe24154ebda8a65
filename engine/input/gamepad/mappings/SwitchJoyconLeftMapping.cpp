/*
 * Translates a single left Joy-Con's raw ids to logical inputs and back through one compile-time
 * table that also holds its labels.
 */
#include "engine/input/gamepad/mappings/SwitchJoyconLeftMapping.h"

namespace flx {

namespace {

using I = FlxGamepadInputID;
using ID = SwitchJoyconLeftID;

// DOWN is raw 6 and logical A, so the label for A is "down". With the direction buttons used up
// this way, DPAD_UP and the other d-pad inputs have no row and give -1. L goes to EXTRA_0 because
// SL already fills the left shoulder.
constexpr gamepadtable::Table kTable = gamepadtable::makeTable(
    {
        {I::A, ID::DOWN},
        {I::B, ID::RIGHT},
        {I::X, ID::LEFT},
        {I::Y, ID::UP},
        {I::LEFT_SHOULDER, ID::SL},
        {I::RIGHT_SHOULDER, ID::SR},
        {I::START, ID::MINUS},
        {I::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
        {I::LEFT_TRIGGER, ID::ZL},
        {I::EXTRA_0, ID::L},
        FLX_STICK_DIRECTIONS(LEFT, ID::LEFT_ANALOG_STICK),
    },
    {
        {I::A, "down"},
        {I::B, "right"},
        {I::X, "left"},
        {I::Y, "up"},
        {I::LEFT_SHOULDER, "sl"},
        {I::RIGHT_SHOULDER, "sr"},
        {I::START, "minus"},
        {I::LEFT_TRIGGER, "zl"},
        {I::EXTRA_0, "l"},
    });

}  // namespace

// Assigns only the left stick; rightStick keeps whatever the base class gave it.
void SwitchJoyconLeftMapping::initValues() {
    leftStick = &ID::LEFT_ANALOG_STICK;
    supportsMotion = true;
}

int SwitchJoyconLeftMapping::getID(int rawID) const { return idFromTable(kTable, rawID); }

int SwitchJoyconLeftMapping::getRawID(int logicalID) const { return kTable.raw(logicalID); }

const char* SwitchJoyconLeftMapping::getInputLabel(int logicalID) const {
    return labelFromTable(kTable, logicalID);
}

}  // namespace flx
