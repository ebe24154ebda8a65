/*
 * Translates the adapter's raw ids with one of three compile-time tables, chosen by what is
 * plugged into the remote. set_attachment picks the matching sticks and passes the attachment on
 * to the base class; getID and getRawID then ask tableFor for the table on each call. The same raw
 * id can therefore mean different inputs over time: 12 is BACK on the bare remote and with a
 * Nunchuk, but LEFT_TRIGGER with a Classic Controller.
 */
#include "engine/input/gamepad/mappings/MayflashWiiRemoteMapping.h"

#include "engine/input/gamepad/mappings/WiiRemoteMapping.h"

namespace flx {

namespace {

using I = FlxGamepadInputID;
using ID = MayflashWiiRemoteID;

// Labels come from the direct remote (getWiiInputLabel), so these tables
// carry none.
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
    },
    {}, false);

// The pointer axes resolve one way only: raw(POINTER_X) gives 2, but id(2) is NONE. Likewise the
// stick directions give 26 to 29 and do not read back; with matchSticks false, getID has no
// fallback on the sticks for them.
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
        {I::POINTER_X, ID::NUNCHUK_POINTER_X, false},
        {I::POINTER_Y, ID::NUNCHUK_POINTER_Y, false},
        FLX_STICK_DIRECTIONS(LEFT, ID::LEFT_ANALOG_STICK),
    },
    {}, false);

// Logical A takes the button marked B (raw 10) and logical B the one marked A (raw 11); X and Y
// are crossed in the same way. EXTRA_0 and EXTRA_1 have raw id -1, which makeTable never enters
// for read-back, so the two rows do not clash. matchSticks stays true here, unlike in the other
// two tables.
constexpr gamepadtable::Table kClassic = gamepadtable::makeTable({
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
});

// Returns a reference to a constant with static storage, so the result stays valid after the
// attachment changes, though it then describes the old one.
const gamepadtable::Table& tableFor(FlxGamepadAttachment a) {
    switch (a) {
        case FlxGamepadAttachment::WII_NUNCHUCK: return kNunchuk;
        case FlxGamepadAttachment::WII_CLASSIC_CONTROLLER: return kClassic;
        case FlxGamepadAttachment::NONE: break;
    }
    // Reached for NONE and for a value without a case of its own.
    return kDefault;
}

}  // namespace

// The sticks are not set here because they depend on the attachment; set_attachment assigns them.
void MayflashWiiRemoteMapping::initValues() { supportsPointer = true; }

// Keeps the sticks in step with the table that tableFor will choose. They are worked out from the
// argument, since get_attachment() may still give the previous value until the base call below.
FlxGamepadAttachment MayflashWiiRemoteMapping::set_attachment(FlxGamepadAttachment attachment) {
    const bool extension = attachment == FlxGamepadAttachment::WII_NUNCHUCK ||
                           attachment == FlxGamepadAttachment::WII_CLASSIC_CONTROLLER;
    // The bare remote has no stick, so its d-pad stands in as a digital-only one whose direction
    // ids 22 to 25 are the d-pad's own raw ids.
    leftStick = extension ? &ID::LEFT_ANALOG_STICK : &ID::REMOTE_DPAD;
    // Null unless a Classic Controller is attached, so code that reads rightStick must check it.
    rightStick = attachment == FlxGamepadAttachment::WII_CLASSIC_CONTROLLER ? &ID::RIGHT_ANALOG_STICK : nullptr;
    return FlxGamepadMapping::set_attachment(attachment);
}

int MayflashWiiRemoteMapping::getID(int rawID) const { return idFromTable(tableFor(get_attachment()), rawID); }

int MayflashWiiRemoteMapping::getRawID(int logicalID) const { return tableFor(get_attachment()).raw(logicalID); }

// These six name their table outright, so the attachment does not choose it. For example
// getRawDefault(LEFT_TRIGGER) is -1, while getRawNunchuk(LEFT_TRIGGER) is 14.
int MayflashWiiRemoteMapping::getIDDefault(int rawID) const { return idFromTable(kDefault, rawID); }
int MayflashWiiRemoteMapping::getIDNunchuk(int rawID) const { return idFromTable(kNunchuk, rawID); }
int MayflashWiiRemoteMapping::getIDClassicController(int rawID) const { return idFromTable(kClassic, rawID); }
int MayflashWiiRemoteMapping::getRawDefault(int logicalID) const { return kDefault.raw(logicalID); }
int MayflashWiiRemoteMapping::getRawNunchuk(int logicalID) const { return kNunchuk.raw(logicalID); }
int MayflashWiiRemoteMapping::getRawClassicController(int logicalID) const { return kClassic.raw(logicalID); }

const char* MayflashWiiRemoteMapping::getInputLabel(int logicalID) const {
    // A null result means the remote has no label for this input, and the base class is asked
    // instead.
    if (const char* label = WiiRemoteMapping::getWiiInputLabel(logicalID, get_attachment())) return label;
    return FlxGamepadMapping::getInputLabel(logicalID);
}

}  // namespace flx
