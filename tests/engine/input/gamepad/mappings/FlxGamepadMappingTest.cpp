// Every model's tables as data: raw ids, read-back ids and labels from the
// mapping rules, the base class's answers, the stick records and the Wii
// models' switch of tables with the attachment.
#include "engine/input/gamepad/mappings/FlxGamepadMapping.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input/gamepad/mappings/LogitechMapping.h"
#include "engine/input/gamepad/mappings/MFiMapping.h"
#include "engine/input/gamepad/mappings/MayflashWiiRemoteMapping.h"
#include "engine/input/gamepad/mappings/OUYAMapping.h"
#include "engine/input/gamepad/mappings/PS4Mapping.h"
#include "engine/input/gamepad/mappings/PSVitaMapping.h"
#include "engine/input/gamepad/mappings/SwitchJoyconLeftMapping.h"
#include "engine/input/gamepad/mappings/SwitchJoyconRightMapping.h"
#include "engine/input/gamepad/mappings/SwitchProMapping.h"
#include "engine/input/gamepad/mappings/WiiRemoteMapping.h"
#include "engine/input/gamepad/mappings/XInputMapping.h"

namespace flx {
namespace {

using I = FlxGamepadInputID;
using Att = FlxGamepadAttachment;

// Each value stands for one concrete mapping class. A new value needs a case in both name() and
// makeMapping(). Without one, name() falls through to "?" and makeMapping() returns null, which
// the table loops below dereference.
enum class Model { XInput, PS4, Vita, OUYA, Logitech, MFi, Pro, JoyconL, JoyconR, Wii, Mayflash };

// The text goes into failure messages and traces and into no comparison, so rewording it changes
// no result.
const char* name(Model m) {
    switch (m) {
        case Model::XInput: return "XInput";
        case Model::PS4: return "PS4";
        case Model::Vita: return "Vita";
        case Model::OUYA: return "OUYA";
        case Model::Logitech: return "Logitech";
        case Model::MFi: return "MFi";
        case Model::Pro: return "Pro";
        case Model::JoyconL: return "Joy-Con L";
        case Model::JoyconR: return "Joy-Con R";
        case Model::Wii: return "Wii";
        case Model::Mayflash: return "Mayflash";
    }
    return "?";
}

// Builds a fresh mapping on each call and hands the attachment to the constructor, so a Wii model
// already has the matching tables before the first query. The returned Ref keeps the mapping alive
// to the end of the calling expression, which is what lets tests chain a call straight onto
// makeMapping().
Ref<FlxGamepadMapping> makeMapping(Model m, Att a = Att::NONE) {
    switch (m) {
        case Model::XInput: return make<XInputMapping>(a);
        case Model::PS4: return make<PS4Mapping>(a);
        case Model::Vita: return make<PSVitaMapping>(a);
        case Model::OUYA: return make<OUYAMapping>(a);
        case Model::Logitech: return make<LogitechMapping>(a);
        case Model::MFi: return make<MFiMapping>(a);
        case Model::Pro: return make<SwitchProMapping>(a);
        case Model::JoyconL: return make<SwitchJoyconLeftMapping>(a);
        case Model::JoyconR: return make<SwitchJoyconRightMapping>(a);
        case Model::Wii: return make<WiiRemoteMapping>(a);
        case Model::Mayflash: return make<MayflashWiiRemoteMapping>(a);
    }
    return nullptr;
}

// Turns a null label into text, so that a missing label can be written in a table row like any
// other. Returning std::string also makes the later comparison with a row's char pointer compare
// characters; two raw pointers would be compared by address.
std::string label(const FlxGamepadMapping& m, int id) {
    const char* l = m.getInputLabel(id);
    return l ? l : "(null)";
}

// One logical input on one model (and attachment): its raw id, what that
// raw id reads back as (NONE where the table does not read it back), and
// its label ("(null)" for none).
struct Row {
    Model model;
    Att attachment;
    // A FlxGamepadInputID constant kept as a plain int, the type the mapping's lookups take.
    int logical;
    // -1 means that the model has no raw id for the input. Other negative values are real ids:
    // Logitech's GUIDE is -5.
    int raw;
    // Compared only when raw is not -1. In the other rows NONE is just a filler.
    int readBack;
    // Independent of raw: the Vita's LEFT_TRIGGER has no raw id and still has the label "l2".
    const char* label;
};

// The two lookup directions are checked separately because they are not inverses on every model.
// On the PS4, LEFT_TRIGGER gives raw id 4, yet raw id 4 gives NONE, so a read-back table cannot be
// derived by turning the raw table round.
TEST(FlxGamepadMappingTest, RawIdsReadBackAndLabelsPerModel) {
    // The expected numbers are written out instead of being taken from the models' id constants. A
    // changed constant therefore fails here, where a row built from it would silently follow the
    // change.
    const Row rows[] = {
        // XInput: GUIDE is not reported; the triggers read back; stick
        // directions read back through the sticks.
        {Model::XInput, Att::NONE, I::A, 6, I::A, "a"},
        {Model::XInput, Att::NONE, I::LEFT_SHOULDER, 15, I::LEFT_SHOULDER, "lb"},
        {Model::XInput, Att::NONE, I::START, 12, I::START, "start"},
        {Model::XInput, Att::NONE, I::GUIDE, -1, I::NONE, "(null)"},
        {Model::XInput, Att::NONE, I::LEFT_TRIGGER, 4, I::LEFT_TRIGGER, "lt"},
        {Model::XInput, Att::NONE, I::RIGHT_TRIGGER, 5, I::RIGHT_TRIGGER, "rt"},
        {Model::XInput, Att::NONE, I::LEFT_STICK_DIGITAL_UP, 21, I::LEFT_STICK_DIGITAL_UP, "ls-up"},
        {Model::XInput, Att::NONE, I::RIGHT_STICK_DIGITAL_LEFT, 27, I::RIGHT_STICK_DIGITAL_LEFT, "rs-left"},
        {Model::XInput, Att::NONE, I::LEFT_ANALOG_STICK, -1, I::NONE, "(null)"},
        {Model::XInput, Att::NONE, I::TILT_PITCH, -1, I::NONE, "(null)"},
        // PS4: own labels; the triggers are not read back.
        {Model::PS4, Att::NONE, I::GUIDE, 11, I::GUIDE, "ps"},
        {Model::PS4, Att::NONE, I::BACK, 10, I::BACK, "share"},
        {Model::PS4, Att::NONE, I::START, 12, I::START, "options"},
        {Model::PS4, Att::NONE, I::A, 6, I::A, "x"},
        {Model::PS4, Att::NONE, I::LEFT_TRIGGER, 4, I::NONE, "l2"},
        {Model::PS4, Att::NONE, I::RIGHT_TRIGGER, 5, I::NONE, "r2"},
        {Model::PS4, Att::NONE, I::LEFT_STICK_CLICK, 13, I::LEFT_STICK_CLICK, "ls-click"},
        {Model::PS4, Att::NONE, I::TILT_PITCH, -1, I::NONE, "(null)"},
        {Model::PS4, Att::NONE, I::POINTER_X, -1, I::NONE, "(null)"},
        // Vita: a trigger label without a raw id; START labelled by the base.
        {Model::Vita, Att::NONE, I::LEFT_TRIGGER, -1, I::NONE, "l2"},
        {Model::Vita, Att::NONE, I::START, 12, I::START, "start"},
        {Model::Vita, Att::NONE, I::BACK, 10, I::BACK, "select"},
        {Model::Vita, Att::NONE, I::LEFT_STICK_DIGITAL_UP, 21, I::LEFT_STICK_DIGITAL_UP, "ls-up"},
        {Model::Vita, Att::NONE, I::LEFT_STICK_DIGITAL_DOWN, 22, I::LEFT_STICK_DIGITAL_DOWN, "ls-down"},
        {Model::Vita, Att::NONE, I::GUIDE, -1, I::NONE, "(null)"},
        // OUYA: no BACK or START; HOME far out of the button range.
        {Model::OUYA, Att::NONE, I::A, 6, I::A, "o"},
        {Model::OUYA, Att::NONE, I::B, 7, I::B, "a"},
        {Model::OUYA, Att::NONE, I::BACK, -1, I::NONE, "(null)"},
        {Model::OUYA, Att::NONE, I::START, -1, I::NONE, "(null)"},
        {Model::OUYA, Att::NONE, I::GUIDE, 16777234, I::GUIDE, "home"},
        {Model::OUYA, Att::NONE, I::LEFT_TRIGGER, 4, I::LEFT_TRIGGER, "lt"},
        {Model::OUYA, Att::NONE, I::LEFT_STICK_DIGITAL_UP, 23, I::LEFT_STICK_DIGITAL_UP, "ls-up"},
        // Logitech: numbered buttons from 0; the logo at -5.
        {Model::Logitech, Att::NONE, I::X, 0, I::X, "1"},
        {Model::Logitech, Att::NONE, I::A, 1, I::A, "2"},
        {Model::Logitech, Att::NONE, I::START, 9, I::START, "10"},
        {Model::Logitech, Att::NONE, I::GUIDE, -5, I::GUIDE, "logitech"},
        {Model::Logitech, Att::NONE, I::LEFT_TRIGGER, 6, I::LEFT_TRIGGER, "7"},
        {Model::Logitech, Att::NONE, I::DPAD_UP, 16, I::DPAD_UP, "up"},
        {Model::Logitech, Att::NONE, I::RIGHT_STICK_DIGITAL_RIGHT, 31, I::RIGHT_STICK_DIGITAL_RIGHT, "rs-right"},
        // MFi: base labels; the triggers are not read back.
        {Model::MFi, Att::NONE, I::GUIDE, 11, I::GUIDE, "guide"},
        {Model::MFi, Att::NONE, I::LEFT_TRIGGER, 4, I::NONE, "lt"},
        {Model::MFi, Att::NONE, I::A, 6, I::A, "a"},
        // Switch Pro: printed B is the south button.
        {Model::Pro, Att::NONE, I::A, 6, I::A, "b"},
        {Model::Pro, Att::NONE, I::B, 7, I::B, "a"},
        {Model::Pro, Att::NONE, I::EXTRA_0, 21, I::EXTRA_0, "capture"},
        {Model::Pro, Att::NONE, I::LEFT_TRIGGER, 4, I::LEFT_TRIGGER, "zl"},
        {Model::Pro, Att::NONE, I::TILT_PITCH, -1, I::NONE, "(null)"},
        // Joy-Con left: direction buttons as face buttons; CAPTURE unnamed.
        {Model::JoyconL, Att::NONE, I::A, 6, I::A, "down"},
        {Model::JoyconL, Att::NONE, I::START, 12, I::START, "minus"},
        {Model::JoyconL, Att::NONE, I::BACK, -1, I::NONE, "(null)"},
        {Model::JoyconL, Att::NONE, I::EXTRA_0, 10, I::EXTRA_0, "l"},
        {Model::JoyconL, Att::NONE, I::LEFT_STICK_DIGITAL_RIGHT, 25, I::LEFT_STICK_DIGITAL_RIGHT, "ls-right"},
        {Model::JoyconL, Att::NONE, I::RIGHT_STICK_DIGITAL_UP, -1, I::NONE, "(null)"},
        // Joy-Con right.
        {Model::JoyconR, Att::NONE, I::B, 7, I::B, "x"},
        {Model::JoyconR, Att::NONE, I::GUIDE, 11, I::GUIDE, "home"},
        {Model::JoyconR, Att::NONE, I::RIGHT_TRIGGER, 5, I::RIGHT_TRIGGER, "zr"},
        {Model::JoyconR, Att::NONE, I::LEFT_TRIGGER, -1, I::NONE, "(null)"},
        // Wii Remote alone: the d-pad stick's directions are the d-pad.
        {Model::Wii, Att::NONE, I::DPAD_UP, 22, I::DPAD_UP, "up"},
        {Model::Wii, Att::NONE, I::A, 11, I::A, "a"},
        {Model::Wii, Att::NONE, I::X, 9, I::X, "1"},
        {Model::Wii, Att::NONE, I::BACK, 14, I::BACK, "minus"},
        {Model::Wii, Att::NONE, I::TILT_PITCH, 2, I::NONE, "(null)"},
        {Model::Wii, Att::NONE, I::LEFT_SHOULDER, -1, I::NONE, "(null)"},
        // With a Nunchuk: stick directions by raw id only.
        {Model::Wii, Att::WII_NUNCHUCK, I::A, 9, I::A, "a"},
        {Model::Wii, Att::WII_NUNCHUCK, I::LEFT_TRIGGER, 12, I::LEFT_TRIGGER, "z"},
        {Model::Wii, Att::WII_NUNCHUCK, I::LEFT_SHOULDER, 11, I::LEFT_SHOULDER, "c"},
        {Model::Wii, Att::WII_NUNCHUCK, I::LEFT_STICK_DIGITAL_UP, 28, I::NONE, "ls-up"},
        {Model::Wii, Att::WII_NUNCHUCK, I::START, 15, I::START, "plus"},
        {Model::Wii, Att::WII_NUNCHUCK, I::TILT_ROLL, 2, I::NONE, "(null)"},
        // With a Classic Controller: both sticks read back.
        {Model::Wii, Att::WII_CLASSIC_CONTROLLER, I::A, 10, I::A, "b"},
        {Model::Wii, Att::WII_CLASSIC_CONTROLLER, I::B, 9, I::B, "a"},
        {Model::Wii, Att::WII_CLASSIC_CONTROLLER, I::EXTRA_0, 20, I::EXTRA_0, "1"},
        {Model::Wii, Att::WII_CLASSIC_CONTROLLER, I::BACK, 18, I::BACK, "minus"},
        {Model::Wii, Att::WII_CLASSIC_CONTROLLER, I::RIGHT_STICK_DIGITAL_UP, 32, I::RIGHT_STICK_DIGITAL_UP, "rs-up"},
        {Model::Wii, Att::WII_CLASSIC_CONTROLLER, I::TILT_PITCH, -1, I::NONE, "(null)"},
        // The adapter: a pointer instead of tilt; labels of the direct remote.
        {Model::Mayflash, Att::NONE, I::A, 10, I::A, "a"},
        {Model::Mayflash, Att::NONE, I::GUIDE, 19, I::GUIDE, "home"},
        {Model::Mayflash, Att::WII_NUNCHUCK, I::POINTER_X, 2, I::NONE, "(null)"},
        {Model::Mayflash, Att::WII_NUNCHUCK, I::LEFT_TRIGGER, 14, I::LEFT_TRIGGER, "z"},
        {Model::Mayflash, Att::WII_NUNCHUCK, I::LEFT_STICK_DIGITAL_RIGHT, 29, I::NONE, "ls-right"},
        {Model::Mayflash, Att::WII_CLASSIC_CONTROLLER, I::EXTRA_0, -1, I::NONE, "1"},
        {Model::Mayflash, Att::WII_CLASSIC_CONTROLLER, I::A, 10, I::A, "b"},
        {Model::Mayflash, Att::WII_CLASSIC_CONTROLLER, I::RIGHT_STICK_DIGITAL_UP, 30, I::RIGHT_STICK_DIGITAL_UP,
         "rs-up"},
    };
    // The checks in the loop are non-fatal, so one wrong row does not hide the rows after it.
    for (const Row& r : rows) {
        Ref<FlxGamepadMapping> m = makeMapping(r.model, r.attachment);
        // Several rows share a model and differ in attachment or input, so all three are needed to
        // find the failing row. The attachment is cast because an enum class does not convert to a
        // number by itself.
        const std::string where = std::string(name(r.model)) + " attachment " +
                                  std::to_string(static_cast<int>(r.attachment)) + " input " +
                                  std::to_string(r.logical);
        EXPECT_EQ(m->getRawID(r.logical), r.raw) << where;
        // -1 is the shared answer for "no raw id" and names no button, so there is nothing to read
        // back. The test is for exactly -1: a check for negative values would also skip Logitech's
        // GUIDE at -5.
        if (r.raw != -1) {
            EXPECT_EQ(m->getID(r.raw), r.readBack) << where;
        }
        // Labels are looked up by logical id, not by raw id, so this check also runs for rows
        // whose raw id is -1.
        EXPECT_EQ(label(*m, r.logical), r.label) << where;
    }
}

// Raw ids that name nothing on a model.
TEST(FlxGamepadMappingTest, RawIdsOfNothing) {
    // Many of these ids mean something elsewhere: 11 is GUIDE on the PS4, 21 is EXTRA_0 on the
    // Switch Pro, -5 is Logitech's GUIDE and 16777234 is OUYA's. Others belong to this very model
    // in the other direction, such as PS4's 4 for LEFT_TRIGGER or the bare Wii Remote's 2 for
    // TILT_PITCH, and still must not read back.
    const struct {
        Model model;
        Att attachment;
        int raw;
    } rows[] = {
        {Model::XInput, Att::NONE, 11},  {Model::XInput, Att::NONE, -1},  {Model::XInput, Att::NONE, 63},
        {Model::XInput, Att::NONE, 64},  {Model::PS4, Att::NONE, 30},     {Model::PS4, Att::NONE, 4},
        {Model::Vita, Att::NONE, 4},     {Model::MFi, Att::NONE, 5},      {Model::JoyconL, Att::NONE, 21},
        {Model::Wii, Att::NONE, 2},      {Model::Wii, Att::WII_NUNCHUCK, 28}, {Model::OUYA, Att::NONE, -5},
        {Model::Logitech, Att::NONE, 16777234},
    };
    for (const auto& r : rows)
        EXPECT_EQ(makeMapping(r.model, r.attachment)->getID(r.raw), I::NONE) << name(r.model) << " raw " << r.raw;
}

// Covers what the id tables cannot show: which sticks exist, the motion and pointer flags, and the
// answers given per axis. The flags and the axis answers are separate facts, and the Wii checks
// further down show them disagreeing.
TEST(FlxGamepadMappingTest, SticksFlagsFlipsAndMotionPerModel) {
    struct Expect {
        Model model;
        Att attachment;
        // left and right say whether getAnalogStick() finds a stick; motion and pointer are the
        // expected values of the mapping's own flags.
        bool left, right, motion, pointer;
    };
    // The attachment matters for the Wii: the right stick is absent on the bare remote and present
    // with a Classic Controller, while the motion flag stays true in both rows.
    const Expect rows[] = {
        {Model::XInput, Att::NONE, true, true, false, false},
        {Model::PS4, Att::NONE, true, true, true, true},
        {Model::Vita, Att::NONE, true, true, false, false},
        {Model::OUYA, Att::NONE, true, true, false, false},
        {Model::Logitech, Att::NONE, true, true, false, false},
        {Model::MFi, Att::NONE, true, true, false, false},
        {Model::Pro, Att::NONE, true, true, true, false},
        {Model::JoyconL, Att::NONE, true, false, true, false},
        {Model::JoyconR, Att::NONE, true, false, true, false},
        {Model::Wii, Att::NONE, true, false, true, false},
        {Model::Wii, Att::WII_CLASSIC_CONTROLLER, true, true, true, false},
        {Model::Mayflash, Att::NONE, true, false, false, true},
    };
    for (const Expect& r : rows) {
        Ref<FlxGamepadMapping> m = makeMapping(r.model, r.attachment);
        EXPECT_EQ(m->getAnalogStick(I::LEFT_ANALOG_STICK) != nullptr, r.left) << name(r.model);
        EXPECT_EQ(m->getAnalogStick(I::RIGHT_ANALOG_STICK) != nullptr, r.right) << name(r.model);
        EXPECT_EQ(m->supportsMotion, r.motion) << name(r.model);
        EXPECT_EQ(m->supportsPointer, r.pointer) << name(r.model);
        // A caller has to expect null for anything but the two stick ids, even for real inputs
        // such as DPAD and A. The list can mix the id constants with 99 because they are all plain
        // ints.
        for (int other : {I::ANY, I::NONE, I::DPAD, I::A, 99})
            EXPECT_EQ(m->getAnalogStick(other), nullptr) << name(r.model) << " " << other;
        // None of these reports a tilt axis by raw id, support or not.
        if (r.model != Model::Wii) {
            // The Wii rows are skipped because their answer depends on the attachment: 2 on the
            // bare remote, -1 with the Classic Controller. PS4, Switch Pro and both Joy-Cons
            // report motion support and still give -1, so the flag does not promise a raw id.
            EXPECT_EQ(m->getRawID(I::TILT_PITCH), -1) << name(r.model);
        }
    }

    Ref<FlxGamepadMapping> vita = makeMapping(Model::Vita);
    // Comparing with a condition checks both sides at once: axes 1 and 3 must be flipped, and 0,
    // 2, 4 and 5 must not be.
    for (int axis = 0; axis < 6; ++axis) EXPECT_EQ(vita->isAxisFlipped(axis), axis == 1 || axis == 3) << axis;
    Ref<FlxGamepadMapping> wii = makeMapping(Model::Wii);
    EXPECT_TRUE(wii->isAxisFlipped(4));
    // Axis 1 is the y axis of the bare remote's left stick, and unlike axis 1 on the Vita it is
    // not flipped.
    EXPECT_FALSE(wii->isAxisFlipped(1));
    // Axis 2 is also the raw id that TILT_PITCH has on the bare remote.
    EXPECT_TRUE(wii->isAxisForMotion(2));
    EXPECT_TRUE(wii->isAxisForMotion(3));
    EXPECT_FALSE(wii->isAxisForMotion(0));
    // With a Classic Controller the same axis no longer carries motion, although supportsMotion is
    // still true. Code that sorts axes must therefore ask about each axis and not rely on the
    // flag.
    EXPECT_FALSE(makeMapping(Model::Wii, Att::WII_CLASSIC_CONTROLLER)->isAxisForMotion(2));
    EXPECT_TRUE(makeMapping(Model::Wii, Att::WII_NUNCHUCK)->isAxisForMotion(3));
    Ref<FlxGamepadMapping> adapter = makeMapping(Model::Mayflash);
    // The adapter answers false for the axes that are flipped or carry motion on the direct
    // remote. With a Nunchuk its raw id 2 is POINTER_X, where the direct remote has TILT_ROLL.
    for (int axis = 0; axis < 6; ++axis) {
        EXPECT_FALSE(adapter->isAxisFlipped(axis)) << axis;
        EXPECT_FALSE(adapter->isAxisForMotion(axis)) << axis;
    }
}

// set_attachment() swaps sticks and id tables within the call, with no update step between the
// switch and the checks. Both models go through the same sequence: bare, Classic Controller, bare
// again.
TEST(FlxGamepadMappingTest, WiiTablesFollowTheAttachmentAtOnce) {
    for (Model model : {Model::Wii, Model::Mayflash}) {
        SCOPED_TRACE(name(model));
        Ref<FlxGamepadMapping> m = makeMapping(model);
        // Kept across both switches as an identity to compare with. This works because the switch
        // points leftStick at another object and leaves this one in place.
        const FlxGamepadAnalogStick* dpad = m->leftStick;
        // Fatal, because the next lines read through the pointer.
        ASSERT_NE(dpad, nullptr) << "a bare remote reads its d-pad as the left stick";
        EXPECT_EQ(dpad->x, 0);
        EXPECT_EQ(dpad->y, 1);
        EXPECT_EQ(dpad->mode, FlxAnalogToDigitalMode::ONLY_DIGITAL);
        EXPECT_EQ(m->rightStick, nullptr);

        // The setter returns the attachment it was given, and the getter must agree with it
        // afterwards.
        EXPECT_EQ(m->set_attachment(Att::WII_CLASSIC_CONTROLLER), Att::WII_CLASSIC_CONTROLLER);
        EXPECT_EQ(m->get_attachment(), Att::WII_CLASSIC_CONTROLLER);
        ASSERT_NE(m->rightStick, nullptr);
        EXPECT_NE(m->leftStick, dpad);
        EXPECT_EQ(m->leftStick->mode, FlxAnalogToDigitalMode::BOTH);
        // On the direct remote this is a visible change, from 11 to 10. On the adapter A is 10
        // both before and after, so there the line shows that the switch left it right.
        EXPECT_EQ(m->getRawID(I::A), 10);

        // Going back must restore the very same stick object and also clear the right stick; a
        // leftover one would let a bare remote report a stick it lacks.
        m->set_attachment(Att::NONE);
        EXPECT_EQ(m->leftStick, dpad);
        EXPECT_EQ(m->rightStick, nullptr);
    }
    // The same raw id means another input under each attachment.
    Ref<FlxGamepadMapping> wii = makeMapping(Model::Wii);
    // Raw id 9 is the button labelled "1" on the bare remote, "a" with a Nunchuk and "a" again
    // with a Classic Controller, where that button is the logical B. A switch that replaced the
    // raw ids but not the read-back table would keep answering X.
    const std::pair<Att, int> nine[] = {{Att::NONE, I::X}, {Att::WII_NUNCHUCK, I::A}, {Att::WII_CLASSIC_CONTROLLER, I::B}};
    for (const auto& [a, id] : nine) {
        wii->set_attachment(a);
        EXPECT_EQ(wii->getID(9), id) << static_cast<int>(a);
    }
    // The per-attachment tables answer whatever the current attachment is.
    auto* direct = static_cast<WiiRemoteMapping*>(wii.get());
    // The loop above left the Classic Controller attached, so neither 12 for the Nunchuk nor
    // DPAD_UP for raw id 22 can come from the current tables.
    EXPECT_EQ(direct->getRawNunchuk(I::LEFT_TRIGGER), 12);
    EXPECT_EQ(direct->getIDDefault(22), I::DPAD_UP);
    EXPECT_EQ(WiiRemoteMapping::getLabelNunchuk(I::LEFT_SHOULDER), std::string("c"));
    // Null here means that this table has no entry, not that the input has no label:
    // getInputLabel() gives "a" for A on a bare remote.
    EXPECT_EQ(WiiRemoteMapping::getLabelDefault(I::A), nullptr);
    // The attachment is an argument, so the label can be asked for without any mapping object.
    EXPECT_EQ(WiiRemoteMapping::getWiiInputLabel(I::GUIDE, Att::WII_CLASSIC_CONTROLLER), std::string("home"));
}

TEST(FlxGamepadMappingTest, BaseClassAndConstruction) {
    FlxGamepadMapping base;
    // The base class has no table, so every id gets the "nothing" answer of its lookup: -1, NONE
    // or null. The same numbers serve as logical and as raw ids, including ones as large as 1000.
    for (int id : {I::ANY, I::NONE, I::A, I::GUIDE, 41, 42, 1000}) {
        EXPECT_EQ(base.getRawID(id), -1) << id;
        EXPECT_EQ(base.getID(id), I::NONE) << id;
        EXPECT_EQ(base.getInputLabel(id), nullptr) << id;
    }
    EXPECT_EQ(base.get_attachment(), Att::NONE);
    EXPECT_FALSE(base.manufacturer.has_value());
    // The shared label table does know GUIDE, although the base object's own getInputLabel()
    // returned null for it just above.
    EXPECT_EQ(FlxGamepadMapping::baseLabel(I::GUIDE), std::string("guide"));
    for (int id : {I::ANY, I::NONE, 22, 25, I::TILT_PITCH, I::EXTRA_0, 42}) EXPECT_EQ(FlxGamepadMapping::baseLabel(id), nullptr) << id;

    // A null attachment runs no set_attachment: a Wii model has no sticks.
    WiiRemoteMapping bare(std::nullopt);
    EXPECT_EQ(bare.leftStick, nullptr);
    // NONE is reported here too, so the attachment alone does not tell whether the sticks were set
    // up. A mapping built with Att::NONE has a left stick; this one has none.
    EXPECT_EQ(bare.get_attachment(), Att::NONE);
    EXPECT_TRUE(bare.supportsMotion);

    // Ids outside the model's table: null labels unless the model's own
    // table has the id.
    XInputMapping x;
    for (int id : {I::ANY, I::NONE, 22, 25, 42}) EXPECT_EQ(x.getInputLabel(id), nullptr) << id;
}

TEST(FlxGamepadMappingTest, StickRecordDefaultsAndText) {
    // Naming just .up leaves the other directions at their default of -1, the same "no raw id"
    // value the mappings use.
    const FlxGamepadAnalogStick s(0, 1, {.up = 34});
    EXPECT_EQ(s.rawUp, 34);
    EXPECT_EQ(s.rawDown, -1);
    EXPECT_EQ(s.rawLeft, -1);
    EXPECT_EQ(s.rawRight, -1);
    // An exact comparison is fine because 0.5 has an exact binary form.
    EXPECT_EQ(s.digitalThreshold, 0.5);
    EXPECT_EQ(s.mode, FlxAnalogToDigitalMode::BOTH);
    // The whole text is compared, so field order, separators and number format are all fixed. The
    // 21 for rawUp is the raw id that LEFT_STICK_DIGITAL_UP has in the XInput rows.
    EXPECT_EQ(XInputID::LEFT_ANALOG_STICK.toString(),
              "(x: 0 | y: 1 | rawUp: 21 | rawDown: 22 | rawLeft: 23 | rawRight: 24 | digitalThreshold: 0.5 | "
              "mode: BOTH)");
    // The stick objects are shared by every mapping of a model.
    EXPECT_EQ(makeMapping(Model::PS4)->leftStick, makeMapping(Model::PS4)->leftStick);
}

}  // namespace
}  // namespace flx
