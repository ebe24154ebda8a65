#pragma once
// Translates between a gamepad model's raw ids (the indexes of its device's
// controls) and the engine's logical input ids, in both directions; names
// the model's analog sticks, the axes that run the wrong way or carry
// motion, and gives a short printable label per logical input.
//
// One subclass per model (XInputMapping and the others in this folder), each
// a thin class over its compile-time tables (MappingTable.h). Every gamepad
// owns one mapping, made for its model with its current attachment. A
// concrete class runs setUp from its constructor: the model's own
// set_attachment (when given one) and then its initValues, in that order,
// which a base constructor cannot do (it would reach the base versions).
#include <optional>

#include "engine/input/gamepad/FlxGamepadAnalogStick.h"
#include "engine/input/gamepad/FlxGamepadAttachment.h"
#include "engine/input/gamepad/mappings/Manufacturer.h"
#include "engine/input/gamepad/mappings/MappingTable.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxGamepadMapping : public RefCounted {
public:
    FlxGamepadMapping() = default;

    // The model reports tilt (TILT_PITCH, TILT_ROLL) / a pointer.
    bool supportsMotion = false;
    bool supportsPointer = false;
    // The sticks read as LEFT_ANALOG_STICK and RIGHT_ANALOG_STICK: shared,
    // run-long records of the raw-id classes; null where the model (or its
    // attachment) has none.
    const FlxGamepadAnalogStick* leftStick = nullptr;
    const FlxGamepadAnalogStick* rightStick = nullptr;
    // No mapping sets or reads it.
    std::optional<Manufacturer> manufacturer;

    FlxGamepadAttachment get_attachment() const { return _attachment; }

    // Sets the sticks and support flags. Base: nothing.
    virtual void initValues() {}
    // The logical input behind a raw id; NONE (-1) when the model has none.
    virtual int getID(int rawID) const;
    // The raw id behind a logical input; -1 when the model has none.
    virtual int getRawID(int logicalID) const;
    // Values of that raw axis are to be negated.
    virtual bool isAxisFlipped(int rawAxis) const;
    // That raw axis carries tilt rather than stick data.
    virtual bool isAxisForMotion(int rawAxis) const;
    // Stores the attachment and returns it; models with attachments switch
    // their sticks first.
    virtual FlxGamepadAttachment set_attachment(FlxGamepadAttachment attachment);
    // A short lower-case label for the input on this model, or null. Base:
    // the common label, only where getRawID knows the input.
    virtual const char* getInputLabel(int logicalID) const;

    // leftStick for LEFT_ANALOG_STICK, rightStick for RIGHT_ANALOG_STICK,
    // null for any other id.
    const FlxGamepadAnalogStick* getAnalogStick(int logicalID) const;

    // The common label table (null where it has none, and outside 0..41).
    static const char* baseLabel(int logicalID);

protected:
    // The construction steps a concrete class runs: set_attachment of a
    // given attachment, then initValues.
    void setUp(std::optional<FlxGamepadAttachment> attachment);
    // A table model's getID: the fixed table, then (when the table says so)
    // the current sticks' direction ids, left stick first.
    int idFromTable(const gamepadtable::Table& table, int rawID) const;
    // A model's label: its own table first, then the base version.
    const char* labelFromTable(const gamepadtable::Table& table, int logicalID) const;

private:
    FlxGamepadAttachment _attachment = FlxGamepadAttachment::NONE;
};

}  // namespace flx
