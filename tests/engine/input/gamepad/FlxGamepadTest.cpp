// One pad over a fake device: construction, raw ids, the frame step's dead
// zone and stick directions, the state lists, and a destroyed pad.
#include "engine/input/gamepad/FlxGamepad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/input/gamepad/FlxGamepadManager.h"
#include "engine/input/gamepad/mappings/XInputMapping.h"
#include "engine/math/FlxPoint.h"
#include "tests/support/FakeGameInputDevice.h"

namespace flx {
namespace {

using I = FlxGamepadInputID;
namespace S = FlxInputState;
namespace C = platform::GamepadControl;
using testsupport::FakeGameInputDevice;

// A pad of that model on its own fake device (no manager, no device list).
struct Pad {
    // The model is passed in directly, so the device name has no part in choosing it. The device
    // must be enabled by hand because a disabled one reads 0 on every control.
    explicit Pad(FlxGamepadModel model = FlxGamepadModel::XINPUT, int controls = C::COUNT)
        : device(make<FakeGameInputDevice>("test pad", controls)), pad(make<FlxGamepad>(0, nullptr, model)) {
        device->enabled = true;
        pad->set_device(device);
    }
    // Writes to the device only. Axis reads such as getAxisValue see the new value at once, but
    // button states do not change until the pad's update().
    void set(int control, double v) { device->set(control, v); }
    Ref<FakeGameInputDevice> device;
    Ref<FlxGamepad> pad;
};

TEST(FlxGamepadTest, AFreshPad) {
    // The null manager means there is no global dead zone to consult, so the pad's own default of
    // 0.15 is what shows.
    FlxGamepad pad(3, nullptr);
    EXPECT_EQ(pad.id, 3);
    EXPECT_EQ(pad.get_model(), FlxGamepadModel::XINPUT);
    EXPECT_EQ(pad.detectedModel, FlxGamepadModel::XINPUT);
    EXPECT_EQ(pad.get_attachment(), FlxGamepadAttachment::NONE);
    EXPECT_EQ(pad.deadZoneMode, FlxGamepadDeadZoneMode::INDEPENDENT_AXES);
    EXPECT_EQ(pad.get_deadZone(), 0.15);
    for (double a : pad.axis) EXPECT_EQ(a, 0);
    EXPECT_TRUE(pad.connected);
    EXPECT_FALSE(pad.get_name().has_value());
    EXPECT_EQ(pad.toString(), "(id: 3 | model: XINPUT | deadZone: 0.15)");
    // A pad without buttons: NONE and ALL hold, ANY does not.
    EXPECT_TRUE(pad.checkStatus(I::NONE, S::PRESSED));
    EXPECT_FALSE(pad.checkStatus(I::ANY, S::PRESSED));
    EXPECT_TRUE(pad.pressed.get_ALL());
    EXPECT_TRUE(pad.pressed.get_NONE());
    EXPECT_FALSE(pad.pressed.get_ANY());
    EXPECT_TRUE(pad.pressed.check(I::NONE));
    EXPECT_FALSE(pad.released.get_START()) << "a missing button has no state";
    // The array query is true when one of its ids matches. NONE matches on an idle pad, but an
    // empty array has nothing that could.
    EXPECT_TRUE(pad.checkButtonArrayState({I::NONE}, S::PRESSED));
    EXPECT_FALSE(pad.checkButtonArrayState({}, S::PRESSED));

    // Without a device the frame step leaves every state as it is.
    FlxGamepadButton* b = pad.getButton(6);
    b->press();
    pad.update();
    EXPECT_TRUE(pad.justPressed.get_A());
}

TEST(FlxGamepadTest, RawIdsNeverIndexOutsideTheButtons) {
    FlxGamepad pad(0, nullptr, FlxGamepadModel::OUYA);
    for (int i = 0; i < 10; ++i) pad.getButton(i);
    // Valid raw ids run from 0 to 63. Everything outside gives null, including the extremes of
    // int, so a mapping may hold ids that have no button.
    for (int raw : {-1, -5, 64, 16777234, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()})
        EXPECT_EQ(pad.getButton(raw), nullptr) << raw;
    // OUYA's GUIDE lies past the buttons: a missing button in every query.
    EXPECT_EQ(pad.mapping->getRawID(I::GUIDE), 16777234);
    EXPECT_EQ(pad.mapping->getID(16777234), I::GUIDE);
    EXPECT_FALSE(pad.checkStatus(I::GUIDE, S::RELEASED));
    EXPECT_FALSE(pad.released.get_GUIDE());
    int made = 0;
    // The list of existing buttons can contain null entries, so only the others are counted. The
    // GUIDE queries above must not have added to the ten.
    for (const FlxGamepadButton* b : pad.existingButtons()) made += b != nullptr;
    EXPECT_EQ(made, 10) << "no button made for a missing raw id";

    // getButton makes the button it is asked for, while buttonAt only looks. Asking for 40 must
    // leave 10 to 39 empty, which is why the loop below uses buttonAt.
    FlxGamepadButton* forty = pad.getButton(40);
    ASSERT_NE(forty, nullptr);
    EXPECT_EQ(forty->ID, 40);
    EXPECT_EQ(pad.getButton(40), forty) << "made once";
    for (int i = 10; i < 40; ++i) EXPECT_EQ(pad.buttonAt(i), nullptr) << i;
    EXPECT_EQ(pad.getButton(63)->ID, 63);
}

TEST(FlxGamepadTest, FirstRawIdsWalkTheButtonsInOrder) {
    FlxGamepad pad(0, nullptr);
    // The six buttons have to exist first, because a walk over the buttons has nothing to report
    // for a slot never made.
    for (int i = 0; i < 6; ++i) pad.getButton(i);
    pad.getButton(0)->press();
    pad.getButton(1)->press();
    // The "pressed" walk finds the first released button.
    EXPECT_EQ(pad.firstPressedRawID(), 2);
    EXPECT_EQ(pad.firstJustPressedRawID(), 0);
    EXPECT_EQ(pad.firstJustReleasedRawID(), -1);
    for (int i = 2; i < 6; ++i) pad.getButton(i)->press();
    EXPECT_EQ(pad.firstPressedRawID(), -1);
    // Updating moves the buttons from "just pressed" to "pressed", so the walk for fresh presses
    // ends with -1 although all six are still held.
    for (int i = 0; i < 6; ++i) pad.getButton(i)->update();
    for (int i = 0; i < 6; ++i) pad.getButton(i)->update();
    EXPECT_EQ(pad.firstJustPressedRawID(), -1);
    // Button 5 is let go before 3, yet 3 is the answer: the walk goes by raw id, not by the order
    // of events.
    pad.getButton(5)->release();
    pad.getButton(3)->release();
    EXPECT_EQ(pad.firstJustReleasedRawID(), 3);
    EXPECT_EQ(pad.firstJustReleasedID(), I::NONE) << "raw 3 is an axis on XInput";
    // Button 8 is made here, with 6 and 7 still missing, so the walk must step over empty slots to
    // reach it.
    pad.getButton(8)->press();
    EXPECT_EQ(pad.firstJustPressedID(), I::X);
}

// The frame step's dead zone: a control's button is pressed while its
// magnitude is above the dead zone and released while below; equal (or
// NaN) changes nothing.
TEST(FlxGamepadTest, DeadZoneOfTheFrameStep) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double before, after;
        std::int32_t state;  // the button's state after the second frame
    };
    // The comparisons are strict on both sides. From 0, a value of 0.15 does not press and 0.1501
    // does; from 1, 0.15 keeps the button held and 0.1499 releases it. -0.9 presses because the
    // magnitude counts. NaN fails both comparisons, so the old state stays.
    const Row rows[] = {
        {0, 0.15, S::RELEASED},     {0, 0.1501, S::JUST_PRESSED}, {0, -0.9, S::JUST_PRESSED},
        {1, 0.15, S::PRESSED},      {1, 0.1499, S::JUST_RELEASED}, {1, nan, S::PRESSED},
        {0, nan, S::RELEASED},
    };
    for (const Row& r : rows) {
        Pad p;
        // The first frame establishes the starting state. With a value of 1 it presses the button,
        // and the second frame then rolls that to PRESSED unless the new value releases it.
        p.set(C::LEFT_TRIGGER, r.before);
        p.pad->update();
        p.set(C::LEFT_TRIGGER, r.after);
        p.pad->update();
        EXPECT_EQ(p.pad->buttonAt(C::LEFT_TRIGGER)->current, r.state) << r.before << " -> " << r.after;
        // The button stores the new value even when its state does not change. NaN is never equal
        // to itself, so those rows need isnan.
        EXPECT_TRUE(std::isnan(r.after) ? std::isnan(p.pad->buttonAt(C::LEFT_TRIGGER)->value)
                                        : p.pad->buttonAt(C::LEFT_TRIGGER)->value == r.after);
    }
}

TEST(FlxGamepadTest, StickReadsAndDeadZoneModes) {
    struct Row {
        double x, y;
        FlxGamepadDeadZoneMode mode;
        double expectX;
    };
    const auto IND = FlxGamepadDeadZoneMode::INDEPENDENT_AXES;
    const auto CIRC = FlxGamepadDeadZoneMode::CIRCULAR;
    // Independent axes are each cut alone, so 0.12 reads as 0. The circular mode measures the
    // length of the whole deflection: 0.12 on both axes gives about 0.170, which is beyond 0.15,
    // and x passes unchanged. 0.1 on both gives about 0.141 and is cut. A length of exactly 0.15
    // is cut too.
    const Row rows[] = {
        {0.15, 0, IND, 0},       {0.1501, 0, IND, 0.1501}, {-0.1501, 0, IND, -0.1501},
        {0.12, 0.12, CIRC, 0.12}, {0.12, 0.12, IND, 0},    {0.1, 0.1, CIRC, 0},
        {0.15, 0, CIRC, 0},      {1, 0, CIRC, 1},
    };
    for (const Row& r : rows) {
        Pad p;
        p.pad->deadZoneMode = r.mode;
        p.set(C::LEFT_X, r.x);
        p.set(C::LEFT_Y, r.y);
        // The same axis is read by input id, through the analog list and by stick record, and the
        // three must agree. No update() is needed because these reads are live.
        EXPECT_DOUBLE_EQ(p.pad->getXAxis(I::LEFT_ANALOG_STICK), r.expectX) << r.x << "," << r.y;
        EXPECT_DOUBLE_EQ(p.pad->analog.value.get_LEFT_STICK_X(), r.expectX);
        EXPECT_DOUBLE_EQ(p.pad->getXAxisRaw(p.pad->mapping->leftStick), r.expectX);
    }
    Pad p;
    p.pad->deadZoneMode = CIRC;
    // The stick's 0.9 does not help the trigger: its 0.12 is compared with 0.15 alone and reads as
    // 0.
    p.set(C::LEFT_TRIGGER, 0.12);
    p.set(C::LEFT_X, 0.9);
    EXPECT_EQ(p.pad->analog.value.get_LEFT_TRIGGER(), 0) << "triggers are cut on their own in every mode";
    EXPECT_EQ(p.pad->getXAxis(I::A), 0) << "not a stick";
    EXPECT_EQ(p.pad->getAnalogXAxisValue(nullptr), 0);
    EXPECT_EQ(p.pad->getAnalogAxisValueCircular(nullptr, 0), 0);
    p.set(C::RIGHT_Y, 0.5);
    // The point is on loan and goes back with put(), so its coordinates have to be read before
    // that call.
    FlxPoint* axes = p.pad->getAnalogAxes(I::RIGHT_ANALOG_STICK);
    EXPECT_EQ(axes->x, 0);
    EXPECT_EQ(axes->y, 0.5);
    axes->put();
    EXPECT_EQ(p.pad->getAxis(I::RIGHT_TRIGGER), 0);
    EXPECT_EQ(p.pad->getAxisRaw(C::LEFT_X), 0.9);

    // Live values: an id past the controls or a disabled device reads 0.
    EXPECT_EQ(p.pad->getAxisValue(C::COUNT), 0);
    EXPECT_EQ(p.pad->getAxisValue(-1), 0);
    p.device->enabled = false;
    EXPECT_EQ(p.pad->getAxisValue(C::LEFT_X), 0);
}

TEST(FlxGamepadTest, FlippedAxesAreNegatedOnlyOnSticks) {
    Pad vita(FlxGamepadModel::PSVITA);
    // Raw axis 1 is the left stick's vertical axis on this model and is flipped, so 0.5 on the
    // device reads as -0.5.
    vita.set(1, 0.5);
    EXPECT_EQ(vita.pad->getAxisValue(1), -0.5);
    EXPECT_EQ(vita.pad->getAxisValue(0), 0);
    // The Wii Remote flips axis 4, which belongs to no stick.
    Pad wii(FlxGamepadModel::WII_REMOTE);
    wii.set(4, 0.5);
    EXPECT_EQ(wii.pad->getAxisValue(4), 0.5);
    // applyAxisFlip looks only at the mapping's flip table and negates. getAxisValue first asks
    // whether the axis belongs to a stick, which is why it left the same 0.5 alone.
    EXPECT_EQ(wii.pad->applyAxisFlip(0.5, 4), -0.5);

    // A flipped y moving to +0.7 counts as up.
    vita.set(1, 0.7);
    vita.pad->update();
    EXPECT_TRUE(vita.pad->justPressed.get_LEFT_STICK_DIGITAL_UP());
    EXPECT_FALSE(vita.pad->pressed.get_LEFT_STICK_DIGITAL_DOWN());
}

// The emulated directions press and release only on a crossing of the
// threshold; the direction then rolls like every other button.
TEST(FlxGamepadTest, StickDirectionsFromAxisCrossings) {
    Pad p;
    FlxGamepad& pad = *p.pad;
    // Each call is one whole frame, so the calls below form a single history and cannot be
    // reordered.
    auto step = [&](double x) {
        p.set(C::LEFT_X, x);
        pad.update();
    };
    step(0.3);
    EXPECT_FALSE(pad.pressed.get_LEFT_STICK_DIGITAL_RIGHT());
    step(0.5);
    EXPECT_FALSE(pad.pressed.get_LEFT_STICK_DIGITAL_RIGHT()) << "0.5 is not beyond the threshold";
    step(0.5001);
    EXPECT_TRUE(pad.justPressed.get_LEFT_STICK_DIGITAL_RIGHT());
    // Moving from 0.5001 to 0.9 crosses nothing, so the button is not pressed again and simply
    // rolls on to PRESSED.
    step(0.9);
    EXPECT_FALSE(pad.justPressed.get_LEFT_STICK_DIGITAL_RIGHT());
    EXPECT_TRUE(pad.pressed.get_LEFT_STICK_DIGITAL_RIGHT());
    EXPECT_EQ(pad.getButton(XInputID::LEFT_ANALOG_STICK.rawRight)->current, S::PRESSED) << "pressed once, not again";
    step(0.8);
    // Going from 0.8 to -0.8 crosses both thresholds at once. The old direction must be released
    // in that same frame, or left and right would be held together.
    step(-0.8);  // right released and left pressed in one frame
    EXPECT_TRUE(pad.justReleased.get_LEFT_STICK_DIGITAL_RIGHT());
    EXPECT_TRUE(pad.justPressed.get_LEFT_STICK_DIGITAL_LEFT());
    EXPECT_FALSE(pad.pressed.get_A()) << "stick axes press no face button";
    step(-0.8);
    EXPECT_TRUE(pad.pressed.get_LEFT_STICK_DIGITAL_LEFT());
    EXPECT_TRUE(pad.released.get_LEFT_STICK_DIGITAL_RIGHT());

    // The stick-moved signals read the axes' own buttons.
    Pad q;
    q.set(C::LEFT_X, 0.6);
    q.pad->update();
    // Movement is judged by the dead zone on each axis's own button, not by the 0.5 direction
    // threshold. The signal for the whole stick is true when one of its axes has moved, as here
    // with x alone.
    EXPECT_TRUE(q.pad->analog.justMoved.get_LEFT_STICK());
    EXPECT_TRUE(q.pad->analog.justMoved.get_LEFT_STICK_X());
    EXPECT_FALSE(q.pad->analog.justMoved.get_LEFT_STICK_Y());
    q.pad->update();
    EXPECT_FALSE(q.pad->analog.justMoved.get_LEFT_STICK()) << "still deflected, no longer just moved";
    q.set(C::LEFT_X, 0);
    q.pad->update();
    EXPECT_TRUE(q.pad->analog.justReleased.get_LEFT_STICK());
    EXPECT_FALSE(q.pad->analog.justMoved.get_RIGHT_STICK_X());
}

TEST(FlxGamepadTest, DirectionModesAndMissingSticks) {
    Pad p;
    // The stick records are shared and read-only; a pad's own variant goes
    // through a mapping of its own.
    struct OnlyAnalog : XInputMapping {
        FlxGamepadAnalogStick stick{0, 1, {.up = 21, .down = 22, .left = 23, .right = 24,
                                           .mode = FlxAnalogToDigitalMode::ONLY_ANALOG}};
        OnlyAnalog() { leftStick = &stick; }
    };
    p.pad->mapping = make<OnlyAnalog>();
    p.set(C::LEFT_X, 0.9);
    p.pad->update();
    // 0.9 is well past the threshold, but this mode presses no direction button. The analog value
    // is unaffected by it.
    EXPECT_FALSE(p.pad->pressed.get_LEFT_STICK_DIGITAL_RIGHT());
    EXPECT_EQ(p.pad->analog.value.get_LEFT_STICK_X(), 0.9);

    // A single Joy-Con has no right stick.
    Pad joycon(FlxGamepadModel::SWITCH_JOYCON_LEFT);
    // The device does have this control; it is the mapping that offers no right stick, so the
    // queries meet a null stick and must answer false or 0.
    joycon.set(C::RIGHT_X, 0.9);
    joycon.pad->update();
    EXPECT_FALSE(joycon.pad->analog.justMoved.get_RIGHT_STICK());
    EXPECT_EQ(joycon.pad->analog.value.get_RIGHT_STICK_X(), 0);
}

TEST(FlxGamepadTest, ListsFollowTheStateOfOneFrame) {
    Pad p;
    FlxGamepad& pad = *p.pad;
    p.set(C::A, 1);
    pad.update();
    // A button that was just pressed also counts as pressed, and one just released also counts as
    // released further down. ALL is false because the other buttons made by the frame step are up.
    EXPECT_TRUE(pad.justPressed.get_A());
    EXPECT_TRUE(pad.pressed.get_A());
    EXPECT_TRUE(pad.pressed.get_ANY());
    EXPECT_FALSE(pad.pressed.get_ALL());
    EXPECT_TRUE(pad.pressed.check(I::ANY));
    EXPECT_FALSE(pad.pressed.check(I::NONE));
    // checkRaw takes the device's control id and skips the mapping, unlike check, which takes an
    // input id.
    EXPECT_TRUE(pad.justPressed.checkRaw(C::A));
    EXPECT_TRUE(pad.anyInput());
    pad.update();
    EXPECT_FALSE(pad.justPressed.get_A()) << "just pressed for exactly one frame";
    EXPECT_TRUE(pad.pressed.get_A());
    p.set(C::A, 0);
    pad.update();
    EXPECT_TRUE(pad.justReleased.get_A());
    EXPECT_TRUE(pad.released.get_A());
    pad.update();
    EXPECT_FALSE(pad.justReleased.get_A());
    EXPECT_FALSE(pad.anyInput());
    EXPECT_TRUE(pad.released.get_ALL());

    // An input the model lacks is false in every list.
    EXPECT_FALSE(pad.released.get_GUIDE());
    EXPECT_FALSE(pad.released.get_LEFT_ANALOG_STICK());
    // Motion and pointer read 0 on a model without them.
    p.set(2, 0.8);
    EXPECT_FALSE(pad.motion.get_isSupported());
    EXPECT_EQ(pad.motion.get_TILT_PITCH(), 0);
    EXPECT_EQ(pad.pointer.get_X(), 0);

    // The anyInput axis entries count, NaN included.
    pad.axis[2] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(pad.anyInput());
    pad.reset();
    EXPECT_FALSE(pad.anyInput());
}

TEST(FlxGamepadTest, ModelAndAttachmentReplaceTheTables) {
    Pad p(FlxGamepadModel::WII_REMOTE);
    // The bare Wii Remote has no left trigger, so there is no label. The nunchuck attachment
    // supplies one, and the same id then reads "z".
    EXPECT_EQ(p.pad->getInputLabel(I::LEFT_TRIGGER), nullptr);
    EXPECT_EQ(p.pad->set_attachment(FlxGamepadAttachment::WII_NUNCHUCK), FlxGamepadAttachment::WII_NUNCHUCK);
    EXPECT_EQ(p.pad->mapping->get_attachment(), FlxGamepadAttachment::WII_NUNCHUCK);
    EXPECT_STREQ(p.pad->getInputLabel(I::LEFT_TRIGGER), "z");
    // A new model's mapping is made with the current attachment.
    p.pad->set_model(FlxGamepadModel::MAYFLASH_WII_REMOTE);
    EXPECT_EQ(p.pad->mapping->getRawID(I::POINTER_X), 2);
    // set_model changes how the pad is read, not what was detected, so the original detection
    // stays available.
    EXPECT_EQ(p.pad->detectedModel, FlxGamepadModel::WII_REMOTE);
    p.pad->set_model(FlxGamepadModel::UNKNOWN);
    // The cast checks which mapping class is really in use, because get_model still answers
    // UNKNOWN and would not reveal the fallback.
    EXPECT_NE(dynamic_cast<XInputMapping*>(p.pad->mapping.get()), nullptr);
    EXPECT_EQ(p.pad->get_model(), FlxGamepadModel::UNKNOWN);
    EXPECT_EQ(p.pad->mapping->getRawID(I::START), 12) << "UNKNOWN reads as XInput";
}

TEST(FlxGamepadTest, ADestroyedPadAnswersAsAnEmptyOne) {
    Pad p;
    p.set(C::A, 1);
    p.set(C::LEFT_X, 0.9);
    // The pad has to hold real state first, with A down and the stick deflected; otherwise the
    // empty answers after destroy() would prove nothing.
    p.pad->update();
    ASSERT_TRUE(p.pad->pressed.get_A());
    FlxGamepadButton* a = p.pad->buttonAt(C::A);
    // The pad lets go of its buttons when destroyed, so the bare pointer alone would not keep this
    // one alive until the last check.
    Ref<FlxGamepadButton> held(a);  // a holder of a button keeps it alive
    p.pad->destroy();
    EXPECT_FALSE(p.pad->connected);
    EXPECT_EQ(p.pad->manager, nullptr);
    EXPECT_FALSE(p.pad->checkStatus(I::A, S::PRESSED));
    EXPECT_FALSE(p.pad->checkStatus(I::ANY, S::PRESSED));
    // On a live pad getButton would make a missing button. After destroy() it gives null even for
    // a valid id, so no query can bring a button back.
    EXPECT_EQ(p.pad->getButton(C::A), nullptr);
    EXPECT_EQ(p.pad->getButton(40), nullptr);
    EXPECT_FALSE(p.pad->anyInput());
    EXPECT_FALSE(p.pad->pressed.get_A());
    EXPECT_FALSE(p.pad->analog.justMoved.get_LEFT_STICK());
    EXPECT_EQ(p.pad->analog.value.get_LEFT_STICK_X(), 0);
    EXPECT_EQ(p.pad->getAxisValue(C::LEFT_X), 0);
    EXPECT_EQ(p.pad->firstPressedRawID(), -1);
    // The device still reports A as down, so this frame step would press it again if the pad were
    // still reading its device.
    p.pad->update();
    p.pad->reset();
    EXPECT_EQ(p.pad->getButton(C::A), nullptr) << "the frame step makes no buttons again";
    EXPECT_TRUE(held->get_pressed()) << "the held button is inert, not freed";
}

TEST(FlxGamepadTest, GlobalDeadZoneOfTheManager) {
    auto manager = make<FlxGamepadManager>();
    // The pad is built directly with a pointer to the manager and is not entered in a slot; the
    // pointer is enough for it to find the global dead zone.
    FlxGamepad pad(0, manager.get());
    manager->globalDeadZone = 0.3;
    EXPECT_EQ(pad.get_deadZone(), 0.3);
    // The setter returns the value just stored, not the one in force, so its result can differ
    // from what get_deadZone() gives right after it.
    EXPECT_EQ(pad.set_deadZone(0.05), 0.05);
    EXPECT_EQ(pad.get_deadZone(), 0.3) << "writing the pad's own leaves the global in force";
    manager->globalDeadZone.reset();
    EXPECT_EQ(pad.get_deadZone(), 0.05);
    manager->destroy();
}

}  // namespace
}  // namespace flx
