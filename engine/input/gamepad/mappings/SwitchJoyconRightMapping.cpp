/*
 * One constant table translates a sideways right Joy-Con's raw ids to logical ids, logical ids
 * back to raw, and logical ids to labels. The mapping object holds no table of its own.
 */
#include "engine/input/gamepad/mappings/SwitchJoyconRightMapping.h"

namespace flx {

namespace {

using I = FlxGamepadInputID;
using ID = SwitchJoyconRightID;

// Raw 7, the button printed X, reads as logical B and is labelled "x", so an id row and its label
// row must change together.
constexpr gamepadtable::Table kTable = gamepadtable::makeTable(
    {
        {I::A, ID::A},
        {I::B, ID::X},
        {I::X, ID::B},
        {I::Y, ID::Y},
        {I::LEFT_SHOULDER, ID::SL},
        {I::RIGHT_SHOULDER, ID::SR},
        {I::START, ID::PLUS},
        {I::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
        {I::GUIDE, ID::HOME},
        {I::RIGHT_TRIGGER, ID::ZR},
        {I::EXTRA_0, ID::R},
        FLX_STICK_DIRECTIONS(LEFT, ID::LEFT_ANALOG_STICK),
    },
    {
        {I::A, "a"},
        {I::B, "x"},
        {I::X, "b"},
        {I::Y, "y"},
        {I::LEFT_SHOULDER, "sl"},
        {I::RIGHT_SHOULDER, "sr"},
        {I::START, "plus"},
        {I::GUIDE, "home"},
        {I::RIGHT_TRIGGER, "zr"},
        {I::EXTRA_0, "r"},
    });

}  // namespace

void SwitchJoyconRightMapping::initValues() {
    // This points at a static constant, so it stays valid for the whole run.
    leftStick = &ID::LEFT_ANALOG_STICK;
    supportsMotion = true;
}

int SwitchJoyconRightMapping::getID(int rawID) const { return idFromTable(kTable, rawID); }

int SwitchJoyconRightMapping::getRawID(int logicalID) const { return kTable.raw(logicalID); }

const char* SwitchJoyconRightMapping::getInputLabel(int logicalID) const {
    return labelFromTable(kTable, logicalID);
}

}  // namespace flx
