/*
 * Maps MFi raw ids to logical inputs and back through one compile-time table; the table has no
 * label rows, and getInputLabel is left to the base class.
 */
#include "engine/input/gamepad/mappings/MFiMapping.h"

namespace flx {

namespace {

using I = FlxGamepadInputID;
using ID = MFiID;

// The trigger axes are not read back: getID(4) and getID(5) are NONE.
constexpr gamepadtable::Table kTable = gamepadtable::makeTable({
    {I::A, ID::A},
    {I::B, ID::B},
    {I::X, ID::X},
    {I::Y, ID::Y},
    {I::LEFT_SHOULDER, ID::LB},
    {I::RIGHT_SHOULDER, ID::RB},
    {I::BACK, ID::BACK},
    {I::START, ID::START},
    {I::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {I::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
    {I::GUIDE, ID::GUIDE},
    {I::DPAD_UP, ID::DPAD_UP},
    {I::DPAD_DOWN, ID::DPAD_DOWN},
    {I::DPAD_LEFT, ID::DPAD_LEFT},
    {I::DPAD_RIGHT, ID::DPAD_RIGHT},
    {I::LEFT_TRIGGER, ID::LEFT_TRIGGER, false},
    {I::RIGHT_TRIGGER, ID::RIGHT_TRIGGER, false},
    FLX_STICK_DIRECTIONS(LEFT, ID::LEFT_ANALOG_STICK),
    FLX_STICK_DIRECTIONS(RIGHT, ID::RIGHT_ANALOG_STICK),
});

}  // namespace

void MFiMapping::initValues() {
    leftStick = &ID::LEFT_ANALOG_STICK;
    rightStick = &ID::RIGHT_ANALOG_STICK;
}

// The table has no read-back entry for the direction ids 21 to 28; they are matched against the
// current sticks, so initValues must have run first.
int MFiMapping::getID(int rawID) const { return idFromTable(kTable, rawID); }

// The triggers do resolve in this direction: LEFT_TRIGGER gives 4. An input without a row gives
// -1.
int MFiMapping::getRawID(int logicalID) const { return kTable.raw(logicalID); }

}  // namespace flx
