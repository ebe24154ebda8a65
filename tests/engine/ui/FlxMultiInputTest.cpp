/*
 * Drives key, gamepad-button and stick inputs through simulated frames, then checks the cursor
 * that holds lists of them. A test first changes a fake device and then runs a frame, because an
 * input reads the state of the last frame and its just-pressed and just-released edges pass with
 * the next one. The later tests rebuild the cursor's binding lists from flags, compare them as
 * short text, and follow which pad the cursor hands to its inputs as pads come and go. The
 * engine's globals are shared, so a test that makes a cursor also destroys it.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/input/FlxKey.h"
#include "engine/input/gamepad/FlxGamepadInputID.h"
#include "engine/input/gamepad/FlxGamepadManager.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/ui/FlxMultiGamepad.h"
#include "engine/ui/FlxMultiKey.h"
#include "engine/ui/FlxUICursor.h"
#include "engine/ui/FlxUIMouse.h"
#include "platform/gameinput/GameInput.h"
#include "tests/engine/ui/UiGameTestSupport.h"
#include "tests/support/FakeGameInputDevice.h"

using namespace flx;
using G = FlxGamepadInputID;

namespace {

// Starts an empty state before each test, after the base class has set itself up, so that frame()
// has a running game to step.
class MultiInputTest : public uigame::UiGameTest {
protected:
    void SetUp() override {
        uigame::UiGameTest::SetUp();
        start([](uigame::PlainUiState&) {});
    }
};

using Ids = FlxBaseMultiInput::Ids;

// Tab is the main key in each row. checkJustPressed() looks at Tab alone, while justPressed() and
// pressed() also apply the combos and forbiddens.
TEST_F(MultiInputTest, KeyCombosAndForbiddens) {
    struct Case {
        const char* name;
        // nullopt means that there is no condition of that kind.
        Ids combos, forbiddens;
        std::vector<std::uint32_t> held;  // before Tab goes down
        bool justPressed;
    };
    // Combos are alternatives: with Shift and Control listed, Control alone is enough. A forbidden
    // key wins over a combo, so listing Shift as both can never fire.
    const Case cases[] = {
        {"combo held", std::vector<int>{FlxKey::SHIFT}, std::nullopt, {FlxKey::SHIFT}, true},
        {"combo missing", std::vector<int>{FlxKey::SHIFT}, std::nullopt, {}, false},
        {"either of two combos", std::vector<int>{FlxKey::SHIFT, FlxKey::CONTROL}, std::nullopt, {FlxKey::CONTROL}, true},
        {"forbidden held", std::nullopt, std::vector<int>{FlxKey::SHIFT}, {FlxKey::SHIFT}, false},
        {"forbidden not held", std::nullopt, std::vector<int>{FlxKey::SHIFT}, {}, true},
        {"combo and forbidden are the same key", std::vector<int>{FlxKey::SHIFT}, std::vector<int>{FlxKey::SHIFT},
         {FlxKey::SHIFT}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tab = make<FlxMultiKey>(FlxKey::TAB, c.combos, c.forbiddens);
        // The modifiers go down one frame before Tab, so they are plainly held, no longer just
        // pressed, when Tab's own edge arrives.
        for (std::uint32_t k : c.held) key(k, true);
        frame();
        key(FlxKey::TAB, true);
        frame();
        // True even in the rows that expect false below, which shows that it is the modifiers that
        // block those and not a lost Tab event.
        EXPECT_TRUE(tab->checkJustPressed());
        EXPECT_EQ(tab->justPressed(), c.justPressed);
        EXPECT_EQ(tab->pressed(), c.justPressed);
        key(FlxKey::TAB, false);
        frame();
        EXPECT_FALSE(tab->justPressed());
        for (std::uint32_t k : c.held) key(k, false);
        // One more frame lets the released modifiers settle, so the next row starts with no key
        // held.
        frame();
    }
}

// Someone who lets go of Shift before Tab still gets the release of Shift+Tab, while a forbidden
// key held at that moment suppresses it.
TEST_F(MultiInputTest, JustReleasedIgnoresCombosButNotForbiddens) {
    auto withCombo = make<FlxMultiKey>(FlxKey::TAB, std::vector<int>{FlxKey::SHIFT});
    auto withForbidden = make<FlxMultiKey>(FlxKey::TAB, std::nullopt, std::vector<int>{FlxKey::SHIFT});
    key(FlxKey::TAB, true);
    frame();
    key(FlxKey::TAB, false);
    frame();
    EXPECT_TRUE(withCombo->justReleased());  // Shift is not held
    EXPECT_TRUE(withForbidden->justReleased());
    // Shift stays down until after the checks, so it is still held in the frame where Tab's
    // release is read.
    key(FlxKey::SHIFT, true);
    key(FlxKey::TAB, true);
    frame();
    key(FlxKey::TAB, false);
    frame();
    EXPECT_TRUE(withCombo->justReleased());
    EXPECT_FALSE(withForbidden->justReleased());
    key(FlxKey::SHIFT, false);
    frame();
}

TEST_F(MultiInputTest, GamepadInputsReadTheirPad) {
    testsupport::FakeGamepad fake;
    frame();
    FlxGamepad* pad = fake.pad();
    // The pad is looked up after a frame has run, and the test stops here if there is none, since
    // the inputs below would then all be padless.
    ASSERT_NE(pad, nullptr);
    auto a = make<FlxMultiGamepad>(pad, G::A);
    auto any = make<FlxMultiGamepad>(pad, G::ANY);
    auto none = make<FlxMultiGamepad>(pad, G::NONE);
    auto noPad = make<FlxMultiGamepad>(nullptr, G::A, std::vector<int>{G::B});
    EXPECT_FALSE(a->pressed());
    EXPECT_FALSE(any->pressed());
    // NONE is the reverse of ANY: it counts as pressed while no button is down, and stops as soon
    // as A is.
    EXPECT_TRUE(none->pressed());
    fake.press(platform::GamepadControl::A);
    frame();
    EXPECT_TRUE(a->justPressed());
    EXPECT_TRUE(any->pressed());
    EXPECT_FALSE(none->pressed());
    EXPECT_FALSE(noPad->justPressed());
    EXPECT_FALSE(noPad->checkCombos(false));  // a missing pad answers false to everything
    fake.release(platform::GamepadControl::A);
    frame();
    EXPECT_TRUE(a->justReleased());
    // A removed pad reads as one without buttons.
    fake.press(platform::GamepadControl::A);
    frame();
    // A is still down when the pad goes, so the false below comes from the removal and not from a
    // release.
    fake.unplug();
    frame();
    EXPECT_FALSE(a->pressed());
}

TEST_F(MultiInputTest, StickDirectionsAreStrictlyBeyondTheDeadZone) {
    testsupport::FakeGamepad fake;
    frame();
    FlxGamepad* pad = fake.pad();
    ASSERT_NE(pad, nullptr);
    // The rows below are built around this value: 0.15 itself is still at rest, and 0.16 is the
    // first that counts.
    ASSERT_DOUBLE_EQ(pad->get_deadZone(), 0.15);
    // The last member picks the side of the axis: x = 0.5 is pressed for true and x = -0.5 for
    // false. The Y input must stay quiet throughout, as only X is moved.
    auto right = make<FlxMultiGamepadAnalogStick>(pad, StickInput{G::LEFT_ANALOG_STICK, XY::X, true});
    auto left = make<FlxMultiGamepadAnalogStick>(pad, StickInput{G::LEFT_ANALOG_STICK, XY::X, false});
    auto down = make<FlxMultiGamepadAnalogStick>(pad, StickInput{G::LEFT_ANALOG_STICK, XY::Y, true});
    struct Case {
        double x;
        bool right, left;
    };
    const Case cases[] = {{0.5, true, false}, {0.15, false, false}, {0.16, true, false}, {-0.5, false, true},
                          {-0.15, false, false}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        fake.set(platform::GamepadControl::LEFT_X, c.x);
        frame();
        EXPECT_EQ(right->pressed(), c.right);
        EXPECT_EQ(left->pressed(), c.left);
        EXPECT_FALSE(down->pressed());
    }
    // Just pressed in the direction only, just released whichever way.
    fake.set(platform::GamepadControl::LEFT_X, 0.9);
    frame();
    EXPECT_TRUE(right->justPressed());
    EXPECT_FALSE(left->justPressed());
    fake.set(platform::GamepadControl::LEFT_X, 0);
    frame();
    EXPECT_TRUE(right->justReleased());
    // Left was never pushed here, since x went from 0.9 to 0. A justReleased() therefore can't be
    // paired with an earlier justPressed() of the same direction.
    EXPECT_TRUE(left->justReleased());
    // An id that names no stick never fires.
    auto bad = make<FlxMultiGamepadAnalogStick>(pad, StickInput{G::A, XY::X, true});
    fake.set(platform::GamepadControl::LEFT_X, 0.9);
    frame();
    EXPECT_FALSE(bad->pressed());
}

// A name is made of stick, axis and sign, so "right_analog_stick_y_minus" gives id 20, axis Y and
// positive false. Parsing needs no running game, hence no fixture.
TEST(MultiInputNames, StickInputNames) {
    struct Case {
        const char* name;
        int id;
        XY axis;
        bool positive;
    };
    const Case cases[] = {
        {"left_analog_stick_x_minus", 19, XY::X, false},  {"left_analog_stick_x_plus", 19, XY::X, true},
        {"left_analog_stick_y_minus", 19, XY::Y, false},  {"left_analog_stick_y_plus", 19, XY::Y, true},
        {"right_analog_stick_x_minus", 20, XY::X, false}, {"right_analog_stick_x_plus", 20, XY::X, true},
        {"right_analog_stick_y_minus", 20, XY::Y, false}, {"right_analog_stick_y_plus", 20, XY::Y, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<StickInput> s = FlxMultiGamepadAnalogStick::getStickInput(c.name);
        // The optional is dereferenced next, so a failed parse must end the test here.
        ASSERT_TRUE(s);
        EXPECT_EQ(s->id, c.id);
        EXPECT_EQ(s->axis, c.axis);
        EXPECT_EQ(s->positive, c.positive);
    }
    // Upper case, a missing axis and an unknown axis z are each refused: the match is exact and
    // does not fall back to the nearest name.
    for (const char* other : {"LEFT_ANALOG_STICK_Y_PLUS", "", "left_analog_stick", "left_analog_stick_z_plus"})
        EXPECT_FALSE(FlxMultiGamepadAnalogStick::getStickInput(other)) << other;
}

// The order of the two sides matters: a.equals(b) asks whether the conditions of a are contained
// in those of b. Shift lies within Shift and Control, but not the other way round. No list at all
// is not treated as an empty one: against a filled list it is unequal from either side.
TEST_F(MultiInputTest, EqualsIsAContainmentTest) {
    testsupport::FakeGamepad one, two;
    frame();
    // The row with button A on two pads means something only if the pads really differ.
    ASSERT_NE(one.pad(), two.pad());
    // Inside this test the lambda hides the fixture's key(), which sends key events. This one
    // builds an input.
    auto key = [](int k, Ids c = std::nullopt, Ids f = std::nullopt) { return make<FlxMultiKey>(k, c, f); };
    auto shift = std::vector<int>{FlxKey::SHIFT};
    auto shiftCtrl = std::vector<int>{FlxKey::SHIFT, FlxKey::CONTROL};
    auto padA = make<FlxMultiGamepad>(one.pad(), G::A);
    auto otherPadA = make<FlxMultiGamepad>(two.pad(), G::A);
    // Neither axis nor sign takes part in the comparison, so these two count as equal. Code that
    // uses equals() to find duplicates would take right and up of one stick for the same binding.
    auto stickX = make<FlxMultiGamepadAnalogStick>(nullptr, StickInput{19, XY::X, true});
    auto stickY = make<FlxMultiGamepadAnalogStick>(nullptr, StickInput{19, XY::Y, false});
    struct Case {
        const char* name;
        Ref<FlxBaseMultiInput> a, b;
        bool equal;
    };
    const Case cases[] = {
        {"Enter and Enter", key(FlxKey::ENTER), key(FlxKey::ENTER), true},
        {"Enter and Tab", key(FlxKey::ENTER), key(FlxKey::TAB), false},
        {"combos against none", key(FlxKey::TAB, shift), key(FlxKey::TAB), false},
        {"none against combos", key(FlxKey::TAB), key(FlxKey::TAB, shift), false},
        {"fewer combos inside more", key(FlxKey::TAB, shift), key(FlxKey::TAB, shiftCtrl), true},
        {"more combos against fewer", key(FlxKey::TAB, shiftCtrl), key(FlxKey::TAB, shift), false},
        {"forbiddens inside", key(FlxKey::TAB, std::nullopt, shift), key(FlxKey::TAB, std::nullopt, shiftCtrl), true},
        {"button A on two pads", padA, otherPadA, true},
        {"key against button of the same id", key(0), make<FlxMultiGamepad>(nullptr, 0), false},
        {"two directions of one stick", stickX, stickY, true},
        {"null", key(FlxKey::ENTER), nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.a->equals(c.b.get()), c.equal) << c.name;
}

// ---- cursor bindings and gamepad choice -----------------------------------

std::string describe(const FlxUICursor::Inputs& list) {
    // Writes a binding list as text, in list order, so a whole list can be compared at once. Tab
    // with one required key becomes "key9 with 1", and an empty list an empty string. Of combos
    // and forbiddens only the number is shown.
    std::string out;
    for (const Ref<FlxBaseMultiInput>& in : list) {
        if (!out.empty()) out += ", ";
        // The stick class must be tried first: a stick input also passes the cast to
        // FlxMultiGamepad and would be printed as a plain button.
        if (auto* s = dynamic_cast<FlxMultiGamepadAnalogStick*>(in.get()))
            out += "stick" + std::to_string(s->input) + (s->sInput->axis == XY::X ? "x" : "y") +
                   (s->sInput->positive ? "+" : "-");
        else if (dynamic_cast<FlxMultiGamepad*>(in.get()))
            out += "pad" + std::to_string(in->input);
        else
            out += "key" + std::to_string(in->input);
        if (in->combos) out += " with " + std::to_string(in->combos->size());
        if (in->forbiddens) out += " without " + std::to_string(in->forbiddens->size());
    }
    return out;
}

TEST_F(MultiInputTest, DefaultKeysFromTheFlags) {
    struct Case {
        const char* name;
        int flags;
        const char *up, *down, *left, *right, *click;
    };
    using C = FlxUICursor;
    // Flags add up, and each list keeps a fixed order of sources: in "everything", left is Tab,
    // then the arrow, then the d-pad. Tab gives left and right only, told apart by one required or
    // one forbidden key. Click gets key13 once for any keyboard flag here and pad0 for any gamepad
    // flag.
    const Case cases[] = {
        {"defaults", C::KEYS_TAB, "", "", "key9 with 1", "key9 without 1", "key13"},
        {"arrows and WASD", C::KEYS_ARROWS | C::KEYS_WASD, "key38, key87", "key40, key83", "key37, key65",
         "key39, key68", "key13"},
        {"numpad", C::KEYS_NUMPAD, "key104", "key98", "key100", "key102", "key13"},
        {"dpad and left stick", C::GAMEPAD_DPAD | C::GAMEPAD_LEFT_STICK, "pad11, stick19y-", "pad12, stick19y+",
         "pad13, stick19x-", "pad14, stick19x+", "pad0"},
        {"shoulders and right stick", C::GAMEPAD_SHOULDER_BUTTONS | C::GAMEPAD_RIGHT_STICK, "stick20y-",
         "stick20y+", "pad4, stick20x-", "pad5, stick20x+", "pad0"},
        {"everything", C::KEYS_TAB | C::KEYS_ARROWS | C::GAMEPAD_DPAD, "key38, pad11", "key40, pad12",
         "key9 with 1, key37, pad13", "key9 without 1, key39, pad14", "key13, pad0"},
        {"nothing", C::INPUT_NONE, "", "", "", "", ""},
    };
    auto cursor = make<FlxUICursor>(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One cursor serves all the rows, so this call has to replace the old bindings. If it only
        // added, the keys of earlier rows would show up in the later ones.
        cursor->setDefaultKeys(c.flags);
        EXPECT_EQ(describe(cursor->keysUp), c.up);
        EXPECT_EQ(describe(cursor->keysDown), c.down);
        EXPECT_EQ(describe(cursor->keysLeft), c.left);
        EXPECT_EQ(describe(cursor->keysRight), c.right);
        EXPECT_EQ(describe(cursor->keysClick), c.click);
        EXPECT_EQ(cursor->_defaultCode, c.flags);
    }
    cursor->destroy();
}

TEST_F(MultiInputTest, GamepadPreferenceAndTheExhaustiveFallback) {
    testsupport::FakeGamepad first, second;
    frame();
    // The rows store pad pointers and count slots, so both pads must be active before the table is
    // built.
    ASSERT_EQ(FlxG::gamepads->numActiveGamepads(), 2);
    auto cursor = make<FlxUICursor>(nullptr, FlxUICursor::INPUT_GAMEPAD, FlxUICursor::GAMEPAD_DPAD);
    struct Case {
        const char* name;
        GamepadAutoConnectPreference pref;
        FlxGamepad *plain, *exhaustive;
    };
    // Slots count from zero, so GamepadID(1) is the second pad. A slot out of range, 5 or -1,
    // gives null. With true, getGamepad() falls back to the first pad when the preference finds
    // none, even for Never.
    const Case cases[] = {
        {"slot 5 of two", GamepadAutoConnectPreference::GamepadID(5), nullptr, first.pad()},
        {"slot 1", GamepadAutoConnectPreference::GamepadID(1), second.pad(), second.pad()},
        {"slot -1", GamepadAutoConnectPreference::GamepadID(-1), nullptr, first.pad()},
        {"never", GamepadAutoConnectPreference::Never(), nullptr, first.pad()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cursor->gamepadAutoConnect = c.pref;
        EXPECT_EQ(cursor->getGamepad(false), c.plain);
        EXPECT_EQ(cursor->getGamepad(true), c.exhaustive);
    }
    // set_gamepad hands the pad to every gamepad input, sticks included.
    cursor->setDefaultKeys(FlxUICursor::GAMEPAD_DPAD | FlxUICursor::GAMEPAD_LEFT_STICK);
    cursor->set_gamepad(second.pad());
    // The left list holds a d-pad button and a stick, so the cast below is tried on both kinds.
    for (const FlxUICursor::Inputs* list : {&cursor->keysLeft, &cursor->keysClick})
        for (const Ref<FlxBaseMultiInput>& in : *list)
            EXPECT_EQ(dynamic_cast<FlxMultiGamepad*>(in.get())->gamepad.get(), second.pad());
    cursor->destroy();
}

TEST_F(MultiInputTest, ACursorLeavesARemovedPadForAConnectedOne) {
    testsupport::FakeGamepad first, second;
    frame();
    auto cursor = make<FlxUICursor>(nullptr, FlxUICursor::INPUT_GAMEPAD, FlxUICursor::GAMEPAD_DPAD);
    ASSERT_EQ(cursor->get_gamepad(), first.pad());
    // Keeps the pad object alive after its removal, so that its connected flag can still be read.
    Ref<FlxGamepad> old(first.pad());
    first.unplug();
    frame();
    EXPECT_FALSE(old->connected);
    // The cursor isn't added to the state here, so its update is called by hand. That update is
    // where it lets go of the pad.
    cursor->update(0.017);
    // Dropped; the preference names the first pad in use, and none is yet.
    EXPECT_EQ(cursor->get_gamepad(), nullptr);
    // The inputs must lose the pad together with the cursor, or they would go on reading a removed
    // one.
    EXPECT_EQ(dynamic_cast<FlxMultiGamepad*>(cursor->keysClick[0].get())->gamepad.get(), nullptr);
    // Being connected was not enough in the update above. The press is what makes this pad count
    // as in use.
    second.press(platform::GamepadControl::A);
    frame();
    cursor->update(0.017);
    EXPECT_EQ(cursor->get_gamepad(), second.pad());
    EXPECT_EQ(dynamic_cast<FlxMultiGamepad*>(cursor->keysClick[0].get())->gamepad.get(), second.pad());
    cursor->destroy();
}

TEST_F(MultiInputTest, ACursorTakesUpTheFirstPadThatConnects) {
    auto cursor = make<FlxUICursor>(nullptr, FlxUICursor::INPUT_GAMEPAD, FlxUICursor::GAMEPAD_DPAD);
    EXPECT_EQ(cursor->get_gamepad(), nullptr);
    // Plugged in after the cursor was made, so the pad can't have been found by the constructor
    // and must come from update().
    testsupport::FakeGamepad pad;
    frame();
    pad.press(platform::GamepadControl::A);  // the first active pad is one in use
    frame();
    cursor->update(0.017);
    EXPECT_EQ(cursor->get_gamepad(), pad.pad());
    // A is still held, so the click input reads as pressed as soon as it has been given the pad,
    // without another frame.
    EXPECT_TRUE(cursor->keysClick[0]->pressed());
    cursor->destroy();
}

TEST_F(MultiInputTest, TheUiMouseHoldsItsPositionWhileTold) {
    auto cursor = make<FlxUICursor>(nullptr);
    // The cast comes after the cursor is made, because making it is what puts a UI mouse into
    // FlxG::mouse.
    auto* mouse = dynamic_cast<FlxUIMouse*>(FlxG::mouse);
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(cursor->_newMouse, mouse);
    moveMouse(100, 50);
    frame();
    EXPECT_EQ(mouse->_globalScreenX, 100);
    EXPECT_EQ(mouse->_globalScreenY, 50);
    // While this is false, pointer moves reach neither the global screen position nor the mouse's
    // own x.
    mouse->updateGlobalScreenPosition = false;
    moveMouse(300, 200);
    frame();
    EXPECT_EQ(mouse->_globalScreenX, 100);
    EXPECT_EQ(mouse->_globalScreenY, 50);
    EXPECT_EQ(mouse->x, 100);
    mouse->updateGlobalScreenPosition = true;
    // No new move is sent: the next frame takes up the pointer's last place, (300, 200), by
    // itself.
    frame();
    EXPECT_EQ(mouse->_globalScreenX, 300);
    EXPECT_EQ(mouse->_globalScreenY, 200);
    // A second cursor reuses the installed UI mouse.
    auto another = make<FlxUICursor>(nullptr);
    EXPECT_EQ(FlxG::mouse, mouse);
    another->destroy();
    cursor->destroy();
}

}  // namespace
