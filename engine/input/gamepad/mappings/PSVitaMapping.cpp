/*
 * Translates PS Vita raw ids to logical inputs and back through one compile-time table, and
 * reports which stick axes are inverted. The shoulder buttons L and R (raw 15 and 16) carry the
 * labels l1 and r1.
 */
#include "engine/input/gamepad/mappings/PSVitaMapping.h"

namespace flx {

namespace {

using I = FlxGamepadInputID;
using ID = PSVitaID;

// The triggers have labels but no raw ids.
constexpr gamepadtable::Table kTable = gamepadtable::makeTable(
    {
        {I::A, ID::X},
        {I::B, ID::CIRCLE},
        {I::X, ID::SQUARE},
        {I::Y, ID::TRIANGLE},
        {I::LEFT_SHOULDER, ID::L},
        {I::RIGHT_SHOULDER, ID::R},
        {I::BACK, ID::SELECT},
        {I::START, ID::START},
        {I::DPAD_UP, ID::DPAD_UP},
        {I::DPAD_DOWN, ID::DPAD_DOWN},
        {I::DPAD_LEFT, ID::DPAD_LEFT},
        {I::DPAD_RIGHT, ID::DPAD_RIGHT},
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
        {I::BACK, "select"},
        {I::LEFT_TRIGGER, "l2"},
        {I::RIGHT_TRIGGER, "r2"},
    });

}  // namespace

void PSVitaMapping::initValues() {
    leftStick = &ID::LEFT_ANALOG_STICK;
    rightStick = &ID::RIGHT_ANALOG_STICK;
}

// Raw ids 4 and 5 have no row, so the table gives NONE for them.
int PSVitaMapping::getID(int rawID) const { return idFromTable(kTable, rawID); }

// GUIDE, the stick clicks and the triggers have no row and give -1.
int PSVitaMapping::getRawID(int logicalID) const { return kTable.raw(logicalID); }

// True for axes 1 and 3, false for the x axes 0 and 2 and for any other number. Reading the
// numbers from the stick constants keeps this right if they are renumbered.
bool PSVitaMapping::isAxisFlipped(int rawAxis) const {
    return rawAxis == ID::LEFT_ANALOG_STICK.y || rawAxis == ID::RIGHT_ANALOG_STICK.y;
}

// A label does not imply a raw id: LEFT_TRIGGER has the label l2 although getRawID gives -1 for
// it.
const char* PSVitaMapping::getInputLabel(int logicalID) const { return labelFromTable(kTable, logicalID); }

}  // namespace flx
