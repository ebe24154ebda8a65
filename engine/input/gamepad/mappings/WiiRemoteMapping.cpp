/*
 * Three constant tables describe a Wii Remote alone, with a Nunchuk and with a Classic Controller,
 * and the current attachment picks the one that lookups and labels read. A change of attachment
 * also swaps the stick definitions, since the same axes serve different controls. Labels try the
 * Wii names first and then fall back to the base class.
 */
#include "engine/input/gamepad/mappings/WiiRemoteMapping.h"

namespace flx {

namespace {

using I = FlxGamepadInputID;
using ID = WiiRemoteID;

// The remote's own d-pad stick reports its directions under the d-pad
// button ids, so this table reads them back as DPAD_*; it matches no stick.
constexpr gamepadtable::Table kDefault = gamepadtable::makeTable(
    {
        {I::A, ID::REMOTE_A},
        {I::B, ID::REMOTE_B},
        {I::X, ID::REMOTE_ONE},
        {I::Y, ID::REMOTE_TWO},
        {I::BACK, ID::REMOTE_MINUS},
        {I::START, ID::REMOTE_PLUS},
        {I::GUIDE, ID::REMOTE_HOME},
        {I::DPAD_UP, ID::REMOTE_DPAD_UP},
        {I::DPAD_DOWN, ID::REMOTE_DPAD_DOWN},
        {I::DPAD_LEFT, ID::REMOTE_DPAD_LEFT},
        {I::DPAD_RIGHT, ID::REMOTE_DPAD_RIGHT},
        {I::TILT_PITCH, ID::REMOTE_TILT_PITCH, false},
        {I::TILT_ROLL, ID::REMOTE_TILT_ROLL, false},
    },
    {
        {I::X, "1"},
        {I::Y, "2"},
        {I::BACK, "minus"},
        {I::START, "plus"},
        {I::GUIDE, "home"},
    },
    false);

// Raw ids are numbered anew here: 9 is the remote's 1 button when it is alone but A with a
// Nunchuk. Pitch and roll also trade places, to 3 and 2. Minus, plus and home have no label rows
// because getWiiInputLabel answers for them.
constexpr gamepadtable::Table kNunchuk = gamepadtable::makeTable(
    {
        {I::A, ID::NUNCHUK_A},
        {I::B, ID::NUNCHUK_B},
        {I::X, ID::NUNCHUK_ONE},
        {I::Y, ID::NUNCHUK_TWO},
        {I::LEFT_SHOULDER, ID::NUNCHUK_C},
        {I::BACK, ID::NUNCHUK_MINUS},
        {I::START, ID::NUNCHUK_PLUS},
        {I::GUIDE, ID::NUNCHUK_HOME},
        {I::DPAD_UP, ID::NUNCHUK_DPAD_UP},
        {I::DPAD_DOWN, ID::NUNCHUK_DPAD_DOWN},
        {I::DPAD_LEFT, ID::NUNCHUK_DPAD_LEFT},
        {I::DPAD_RIGHT, ID::NUNCHUK_DPAD_RIGHT},
        {I::LEFT_TRIGGER, ID::NUNCHUK_Z},
        {I::TILT_PITCH, ID::NUNCHUK_TILT_PITCH, false},
        {I::TILT_ROLL, ID::NUNCHUK_TILT_ROLL, false},
        FLX_STICK_DIRECTIONS(LEFT, ID::LEFT_ANALOG_STICK),
    },
    {
        {I::X, "1"},
        {I::Y, "2"},
        {I::LEFT_SHOULDER, "c"},
        {I::LEFT_TRIGGER, "z"},
    },
    false);

// Logical A is raw 10, the button printed B. The shoulders take ZL and ZR while the triggers take
// L and R, and the label rows follow the same pairing.
constexpr gamepadtable::Table kClassic = gamepadtable::makeTable(
    {
        {I::A, ID::CLASSIC_B},
        {I::B, ID::CLASSIC_A},
        {I::X, ID::CLASSIC_Y},
        {I::Y, ID::CLASSIC_X},
        {I::LEFT_SHOULDER, ID::CLASSIC_ZL},
        {I::RIGHT_SHOULDER, ID::CLASSIC_ZR},
        {I::BACK, ID::CLASSIC_SELECT},
        {I::START, ID::CLASSIC_START},
        {I::GUIDE, ID::CLASSIC_HOME},
        {I::DPAD_UP, ID::CLASSIC_DPAD_UP},
        {I::DPAD_DOWN, ID::CLASSIC_DPAD_DOWN},
        {I::DPAD_LEFT, ID::CLASSIC_DPAD_LEFT},
        {I::DPAD_RIGHT, ID::CLASSIC_DPAD_RIGHT},
        {I::LEFT_TRIGGER, ID::CLASSIC_L},
        {I::RIGHT_TRIGGER, ID::CLASSIC_R},
        {I::EXTRA_0, ID::CLASSIC_ONE},
        {I::EXTRA_1, ID::CLASSIC_TWO},
        FLX_STICK_DIRECTIONS(LEFT, ID::LEFT_ANALOG_STICK),
        FLX_STICK_DIRECTIONS(RIGHT, ID::RIGHT_ANALOG_STICK),
    },
    {
        {I::A, "b"},
        {I::B, "a"},
        {I::X, "y"},
        {I::Y, "x"},
        {I::LEFT_SHOULDER, "zl"},
        {I::RIGHT_SHOULDER, "zr"},
        {I::LEFT_TRIGGER, "l"},
        {I::RIGHT_TRIGGER, "r"},
        {I::EXTRA_0, "1"},
        {I::EXTRA_1, "2"},
    });

// Returns a reference to one of the static tables, so nothing is copied and the result never
// expires.
const gamepadtable::Table& tableFor(FlxGamepadAttachment a) {
    switch (a) {
        case FlxGamepadAttachment::WII_NUNCHUCK: return kNunchuk;
        case FlxGamepadAttachment::WII_CLASSIC_CONTROLLER: return kClassic;
        // With no default label, a compiler that checks enum switches can point out a newly added
        // attachment. Until it gets a case, it would read the remote's own table.
        case FlxGamepadAttachment::NONE: break;
    }
    return kDefault;
}

}  // namespace

// The sticks are left out because they depend on the attachment; set_attachment picks them.
void WiiRemoteMapping::initValues() { supportsMotion = true; }

FlxGamepadAttachment WiiRemoteMapping::set_attachment(FlxGamepadAttachment attachment) {
    const bool extension = attachment == FlxGamepadAttachment::WII_NUNCHUCK ||
                           attachment == FlxGamepadAttachment::WII_CLASSIC_CONTROLLER;
    // Both extensions use direction ids 28 to 31 on axes 0 and 1. The remote alone reads those
    // axes as its d-pad, with ids 22 to 25.
    leftStick = extension ? &ID::LEFT_ANALOG_STICK : &ID::REMOTE_DPAD;
    // Null is written on purpose for the other attachments, so unplugging a Classic Controller
    // does not leave its right stick behind.
    rightStick = attachment == FlxGamepadAttachment::WII_CLASSIC_CONTROLLER ? &ID::RIGHT_ANALOG_STICK : nullptr;
    return FlxGamepadMapping::set_attachment(attachment);
}

// The attachment is read on each call, so one raw id can change meaning: 13 is START on the remote
// alone, X with a Nunchuk and LEFT_TRIGGER with a Classic Controller.
int WiiRemoteMapping::getID(int rawID) const { return idFromTable(tableFor(get_attachment()), rawID); }

int WiiRemoteMapping::getRawID(int logicalID) const { return tableFor(get_attachment()).raw(logicalID); }

// These six use a fixed table whatever is plugged in now, unlike getID and getRawID.
int WiiRemoteMapping::getIDDefault(int rawID) const { return idFromTable(kDefault, rawID); }
int WiiRemoteMapping::getIDNunchuk(int rawID) const { return idFromTable(kNunchuk, rawID); }
int WiiRemoteMapping::getIDClassicController(int rawID) const { return idFromTable(kClassic, rawID); }
int WiiRemoteMapping::getRawDefault(int logicalID) const { return kDefault.raw(logicalID); }
int WiiRemoteMapping::getRawNunchuk(int logicalID) const { return kNunchuk.raw(logicalID); }
int WiiRemoteMapping::getRawClassicController(int logicalID) const { return kClassic.raw(logicalID); }

bool WiiRemoteMapping::isAxisFlipped(int rawAxis) const { return rawAxis == ID::REMOTE_NULL_AXIS; }

bool WiiRemoteMapping::isAxisForMotion(int rawAxis) const {
    // The Classic Controller's right stick sits on axes 2 and 3, which carry tilt otherwise.
    // Without this test its stick would count as motion.
    if (get_attachment() == FlxGamepadAttachment::WII_CLASSIC_CONTROLLER) return false;
    return rawAxis == 2 || rawAxis == 3;
}

const char* WiiRemoteMapping::getLabelDefault(int logicalID) { return kDefault.ownLabel(logicalID); }
const char* WiiRemoteMapping::getLabelNunchuk(int logicalID) { return kNunchuk.ownLabel(logicalID); }
const char* WiiRemoteMapping::getLabelClassicController(int logicalID) { return kClassic.ownLabel(logicalID); }

// The three shared names are answered before any table is read: START with a Nunchuk gives "plus"
// although that table has no such row.
const char* WiiRemoteMapping::getWiiInputLabel(int logicalID, FlxGamepadAttachment attachment) {
    switch (logicalID) {
        case I::BACK: return "minus";
        case I::START: return "plus";
        case I::GUIDE: return "home";
        default: return tableFor(attachment).ownLabel(logicalID);
    }
}

// A null label means the table has no row of its own, as for A on the remote alone, and the base
// class then answers.
const char* WiiRemoteMapping::getInputLabel(int logicalID) const {
    if (const char* label = getWiiInputLabel(logicalID, get_attachment())) return label;
    return FlxGamepadMapping::getInputLabel(logicalID);
}

}  // namespace flx
