/*
 * Translates PlayStation 4 raw ids to logical inputs and back through one compile-time table, and
 * names the buttons with the pad's own labels. initValues supplies the sticks and feature flags,
 * while the lookups read the constant table and change nothing. Take care with the name X: ID::X
 * is the cross button, raw 6 and logical A, whereas I::X is the square button, raw 8.
 */
#include "engine/input/gamepad/mappings/PS4Mapping.h"

namespace flx {

namespace {

using I = FlxGamepadInputID;
using ID = PS4ID;

// The trigger axes are not read back: getID(4) and getID(5) are NONE.
constexpr gamepadtable::Table kTable = gamepadtable::makeTable(
    {
        {I::A, ID::X},
        {I::B, ID::CIRCLE},
        {I::X, ID::SQUARE},
        {I::Y, ID::TRIANGLE},
        {I::LEFT_SHOULDER, ID::L1},
        {I::RIGHT_SHOULDER, ID::R1},
        {I::BACK, ID::SHARE},
        {I::START, ID::OPTIONS},
        {I::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
        {I::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
        {I::GUIDE, ID::PS},
        {I::DPAD_UP, ID::DPAD_UP},
        {I::DPAD_DOWN, ID::DPAD_DOWN},
        {I::DPAD_LEFT, ID::DPAD_LEFT},
        {I::DPAD_RIGHT, ID::DPAD_RIGHT},
        {I::LEFT_TRIGGER, ID::L2, false},
        {I::RIGHT_TRIGGER, ID::R2, false},
        FLX_STICK_DIRECTIONS(LEFT, ID::LEFT_ANALOG_STICK),
        FLX_STICK_DIRECTIONS(RIGHT, ID::RIGHT_ANALOG_STICK),
    },
    {
        {I::A, "x"},
        {I::B, "circle"},
        {I::X, "square"},
        {I::Y, "triangle"},
        {I::LEFT_SHOULDER, "l1"},
        {I::RIGHT_SHOULDER, "r1"},
        {I::BACK, "share"},
        {I::START, "options"},
        {I::GUIDE, "ps"},
        {I::LEFT_TRIGGER, "l2"},
        {I::RIGHT_TRIGGER, "r2"},
    });

}  // namespace

void PS4Mapping::initValues() {
    leftStick = &ID::LEFT_ANALOG_STICK;
    rightStick = &ID::RIGHT_ANALOG_STICK;
    supportsMotion = true;
    supportsPointer = true;
}

// The touchpad click, raw 30, has no row, so the table yields NONE for it. The stick directions 22
// to 29 have none to read back either and depend on the sticks set in initValues.
int PS4Mapping::getID(int rawID) const { return idFromTable(kTable, rawID); }

// Ignores readBack, so LEFT_TRIGGER still gives axis 4.
int PS4Mapping::getRawID(int logicalID) const { return kTable.raw(logicalID); }

const char* PS4Mapping::getInputLabel(int logicalID) const { return labelFromTable(kTable, logicalID); }

}  // namespace flx
