/*
 * Tests how Controls binds keys and gamepad buttons to named actions, and how those actions answer
 * when a key goes down, stays down and comes up. Binding tests read the stored input lists back
 * through getInputsFor or the actions' own lists. Behaviour tests send window keys through
 * ActionFrames, where down() or up() queues a change and the next frame() makes it visible to the
 * actions. The expected lists are ordered, because binding order decides which input names a
 * control in dialogue.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/FlxInputState.h"
#include "engine/input/FlxKey.h"
#include "engine/input/actions/FlxActionInputDigital.h"
#include "engine/input/gamepad/FlxGamepadInputID.h"
#include "engine/util/FlxException.h"
#include "source/Controls.h"
#include "tests/engine/input/actions/ActionFrames.h"
#include "tests/support/AllocCounter.h"

using namespace game;
using actiontest::ActionFrames;
using K = flx::FlxKey;
using G = flx::FlxGamepadInputID;
namespace S = flx::FlxInputState;

namespace {

using Ids = std::vector<int>;
// The order matters: SchemeTable uses the position in this array as the index into its key lists,
// so moving an entry means moving the matching column in each row.
const Control kAll[] = {Control::UP,     Control::LEFT, Control::RIGHT, Control::DOWN, Control::RESET,
                        Control::ACCEPT, Control::BACK, Control::PAUSE, Control::CHEAT};

// Every key or button on a direction sits on its three actions with the
// triggers held / just pressed / just released; the other controls use
// just pressed.
void expectTriggers(const Controls& c, Control control) {
    // One action together with the trigger its inputs must carry.
    struct Slot {
        const flx::FlxActionDigital* action;
        std::int32_t trigger;
    };
    std::vector<Slot> slots;
    switch (control) {
        case Control::UP: slots = {{c._up.get(), S::PRESSED}, {c._upP.get(), S::JUST_PRESSED}, {c._upR.get(), S::JUST_RELEASED}}; break;
        case Control::LEFT: slots = {{c._left.get(), S::PRESSED}, {c._leftP.get(), S::JUST_PRESSED}, {c._leftR.get(), S::JUST_RELEASED}}; break;
        case Control::RIGHT: slots = {{c._right.get(), S::PRESSED}, {c._rightP.get(), S::JUST_PRESSED}, {c._rightR.get(), S::JUST_RELEASED}}; break;
        case Control::DOWN: slots = {{c._down.get(), S::PRESSED}, {c._downP.get(), S::JUST_PRESSED}, {c._downR.get(), S::JUST_RELEASED}}; break;
        // A control that isn't a direction has a single action, so its one slot is compared with
        // itself and the trigger is the check that counts.
        default: slots = {{&c.getActionFromControl(control), S::JUST_PRESSED}};
    }
    // The first action's list is the reference. The others must hold the same ids in the same
    // order, or a key could start a press without also reporting its release.
    const auto& first = *slots[0].action->inputs;
    for (const Slot& s : slots) {
        // Fatal on purpose: the loop below indexes this list up to the reference's size and would
        // run past the end of a shorter one.
        ASSERT_EQ(s.action->inputs->size(), first.size()) << s.action->name;
        for (std::size_t i = 0; i < first.size(); ++i) {
            const flx::FlxActionInput& in = *(*s.action->inputs)[i];
            EXPECT_EQ(in.inputID, first[i]->inputID) << s.action->name;
            EXPECT_EQ(in.device, first[i]->device) << s.action->name;
            EXPECT_EQ(in.trigger, s.trigger) << s.action->name;
            // Keyboard inputs carry FIRST_ACTIVE as device id, while gamepad inputs carry the id
            // of their pad, so this check is limited to keys.
            if (in.device == flx::FlxInputDevice::KEYBOARD) {
                EXPECT_EQ(in.deviceID, flx::FlxInputDeviceID::FIRST_ACTIVE) << s.action->name;
            }
        }
    }
}

TEST(ControlsTest, SchemeTable) {
    struct Row {
        KeyboardScheme scheme;
        // An empty list means the scheme leaves that control unbound, as with CHEAT in each row.
        Ids keys[9];  // in the order of kAll
    };
    const Row rows[] = {
        {KeyboardScheme::Solo(),
         {{K::J, K::UP}, {K::D, K::LEFT}, {K::K, K::RIGHT}, {K::F, K::DOWN}, {K::R}, {K::Z, K::SPACE, K::ENTER},
          {K::BACKSPACE, K::ESCAPE}, {K::P, K::ENTER, K::ESCAPE}, {}}},
        {KeyboardScheme::Duo(true),
         {{K::W, K::UP}, {K::A, K::LEFT}, {K::D, K::RIGHT}, {K::S, K::DOWN}, {K::R}, {K::G, K::Z, K::SPACE, K::ENTER},
          {K::BACKSPACE, K::ESCAPE}, {}, {}}},
        {KeyboardScheme::Duo(false),
         {{K::UP}, {K::LEFT}, {K::RIGHT}, {K::DOWN}, {K::BACKSPACE}, {K::O}, {K::P}, {K::ENTER}, {}}},
        {KeyboardScheme::None(), {{}, {}, {}, {}, {}, {}, {}, {}, {}}},
        {KeyboardScheme::Custom(), {{}, {}, {}, {}, {}, {}, {}, {}, {}}},
    };
    for (const Row& r : rows) {
        Controls c("player0", r.scheme);
        EXPECT_EQ(c.keyboardScheme, r.scheme);
        for (std::size_t i = 0; i < 9; ++i) {
            EXPECT_EQ(c.getInputsFor(kAll[i], Device::Keys()), r.keys[i])
                << "scheme " << r.scheme.index() << " control " << controlName(kAll[i]);
            // getInputsFor gives just one list per control, so the held, press and release actions
            // of a direction are compared here.
            expectTriggers(c, kAll[i]);
        }
    }
    // The exact list the options screen reads.
    Controls solo("p", KeyboardScheme::Solo());
    // Plain numbers pin the key codes themselves. The table above can't, since it has the same
    // names on both sides of the comparison.
    EXPECT_EQ(solo.getInputsFor(Control::UP, Device::Keys()), (Ids{74, 38}));
    // Four directions with three actions each make 12, and the five single controls bring it to
    // 17.
    EXPECT_EQ(solo.byName.size(), 17u);
    EXPECT_EQ(solo.digitalActions->size(), 17u);
    // Pins the registration order: up-press is the fifth action, at index 4.
    EXPECT_EQ((*solo.digitalActions)[4]->name, "up-press");
    // The map and the member must point to the same action, otherwise a lookup by name would miss
    // what was bound through the member.
    EXPECT_EQ(solo.byName.at("left-release").get(), solo._leftR.get());
}

TEST(ControlsTest, FreshSetWithoutSchemeAnswersNothing) {
    ActionFrames frames;
    Controls c("p");
    EXPECT_EQ(c.keyboardScheme, KeyboardScheme::None());
    for (const auto& a : *c.digitalActions) EXPECT_TRUE(a->inputs->empty()) << a->name;
    // Enter is bound in the Solo and Duo schemes, so a default scheme slipping in would show up
    // here.
    frames.down(actiontest::kWinEnter);
    frames.frame();
    for (const auto& a : *c.digitalActions) EXPECT_FALSE(a->check()) << a->name;
}

TEST(ControlsTest, SoloDirectionsOverAPressFromTheBridge) {
    struct Frame {
        bool press, held, release;
    };
    // down frame, held, released, idle
    const Frame expected[] = {{true, true, false}, {false, true, false}, {false, false, true}, {false, false, false}};
    // Both keys belong to UP under Solo, so each alone must drive the three actions in the same
    // way.
    for (std::int32_t key : {std::int32_t{'j'}, actiontest::kWinUp}) {
        ActionFrames frames;
        Controls c("player0", KeyboardScheme::Solo());
        // One idle frame passes before the key goes down, so the press in frame 0 starts from a
        // released state.
        frames.frame();
        for (int f = 0; f < 4; ++f) {
            // The key goes down before frame 0 and up before frame 2. That gives press and held in
            // frame 0, held alone in frame 1, release alone in frame 2 and nothing in frame 3.
            if (f == 0) frames.down(key);
            if (f == 2) frames.up(key);
            frames.frame();
            // Read twice, as screens do: the second read must agree.
            for (int read = 0; read < 2; ++read) {
                EXPECT_EQ(c.UP_P(), expected[f].press) << std::hex << key << " frame " << f;
                EXPECT_EQ(c.UP(), expected[f].held) << std::hex << key << " frame " << f;
                EXPECT_EQ(c.UP_R(), expected[f].release) << std::hex << key << " frame " << f;
            }
            // A key of UP must not leak into another direction.
            EXPECT_FALSE(c.DOWN() || c.LEFT() || c.RIGHT() || c.DOWN_P() || c.LEFT_P() || c.RIGHT_P());
        }
    }
}

TEST(ControlsTest, WhichKeysTriggerTheSingleControls) {
    struct Row {
        KeyboardScheme scheme;
        std::int32_t windowKey;
        // One key may answer for several controls: Enter under Solo is both accept and pause, but
        // under Duo(false) it is pause alone.
        bool accept, back, pause, reset;
    };
    const Row rows[] = {
        {KeyboardScheme::Solo(), actiontest::kWinEnter, true, false, true, false},
        {KeyboardScheme::Solo(), actiontest::kWinEscape, false, true, true, false},
        {KeyboardScheme::Solo(), 'z', true, false, false, false},
        {KeyboardScheme::Solo(), 'p', false, false, true, false},
        {KeyboardScheme::Solo(), 'r', false, false, false, true},
        {KeyboardScheme::Duo(true), actiontest::kWinEnter, true, false, false, false},
        {KeyboardScheme::Duo(true), actiontest::kWinEscape, false, true, false, false},
        {KeyboardScheme::Duo(true), 'p', false, false, false, false},
        {KeyboardScheme::Duo(false), actiontest::kWinEnter, false, false, true, false},
        {KeyboardScheme::Duo(false), actiontest::kWinBackspace, false, false, false, true},
        {KeyboardScheme::Duo(false), 'o', true, false, false, false},
    };
    ActionFrames frames;
    frames.frame();
    for (const Row& r : rows) {
        // The set is new for each row, but the frames object is shared, so key state passes from
        // row to row.
        Controls c("p", r.scheme);
        frames.down(r.windowKey);
        frames.frame();
        EXPECT_EQ(c.ACCEPT(), r.accept) << std::hex << r.windowKey << " scheme " << r.scheme.index();
        EXPECT_EQ(c.BACK(), r.back) << std::hex << r.windowKey << " scheme " << r.scheme.index();
        EXPECT_EQ(c.PAUSE(), r.pause) << std::hex << r.windowKey << " scheme " << r.scheme.index();
        EXPECT_EQ(c.RESET(), r.reset) << std::hex << r.windowKey << " scheme " << r.scheme.index();
        EXPECT_FALSE(c.CHEAT());
        frames.up(r.windowKey);
        // The first frame carries the release and the second is idle. Without them a key used by
        // successive rows, such as Enter, might not count as just pressed again.
        frames.frame();
        frames.frame();
    }
}

TEST(ControlsTest, DialogueNames) {
    Controls c("p", KeyboardScheme::Solo());
    struct Row {
        const char* token;
        const char* name;
    };
    // Tokens match in any letter case, and the name comes from the first bound input: accept has
    // Z, SPACE and ENTER, so it reads [Z].
    const Row rows[] = {{"accept", "[Z]"}, {"ACCEPT", "[Z]"}, {"Back", "[BACKSPACE]"}, {"up", "[J]"},
                        {"reset", "[R]"}, {"pause", "[P]"}};
    for (const Row& r : rows) EXPECT_EQ(c.getDialogueNameFromToken(r.token), r.name) << r.token;
    EXPECT_THROW(c.getDialogueNameFromToken("jump"), flx::FlxException);
    // The name is known here, unlike "jump", but CHEAT has no input to take a name from, and that
    // throws too.
    EXPECT_THROW(c.getDialogueNameFromToken("cheat"), flx::FlxException) << "no input bound";

    // After a keyboard reset the gamepad's inputs come first.
    c.addDefaultGamepad(0);
    // Resetting the scheme removes the keys and adds them again behind the buttons, so the first
    // input of UP is now DPAD_UP instead of J.
    c.setKeyboardScheme(KeyboardScheme::Solo());
    EXPECT_EQ(c.getDialogueNameFromToken("up"), "(DPAD_UP)");
    EXPECT_EQ(c.getDialogueNameFromToken("accept"), "(A)");

    flx::FlxActionDigital mouse("m");
    mouse.add(flx::make<flx::FlxActionInputDigital>(flx::FlxInputDevice::MOUSE, -1, S::PRESSED));
    // A try block is used because the message is checked as well as the exception type.
    try {
        c.getDialogueName(mouse);
        ADD_FAILURE() << "no error";
    } catch (const flx::FlxException& e) {
        EXPECT_STREQ(e.what(), "unhandled device: MOUSE");
    }
    flx::FlxActionDigital unnamedKey("k");
    // A key id without a name gives the text [null] rather than an exception.
    unnamedKey.addKey(91, S::PRESSED);
    EXPECT_EQ(c.getDialogueName(unnamedKey), "[null]");
}

TEST(ControlsTest, MergeKeyboardScheme) {
    struct Row {
        KeyboardScheme start, merged, result;
    };
    // None gives way to the other scheme on either side. Two schemes that are both set become
    // Custom, even when they are equal, as in Solo with Solo.
    const Row rows[] = {
        {KeyboardScheme::None(), KeyboardScheme::Solo(), KeyboardScheme::Solo()},
        {KeyboardScheme::Solo(), KeyboardScheme::Solo(), KeyboardScheme::Custom()},
        {KeyboardScheme::Solo(), KeyboardScheme::Duo(true), KeyboardScheme::Custom()},
        {KeyboardScheme::None(), KeyboardScheme::Duo(false), KeyboardScheme::Duo(false)},
        {KeyboardScheme::Solo(), KeyboardScheme::None(), KeyboardScheme::Solo()},
        {KeyboardScheme::Duo(true), KeyboardScheme::None(), KeyboardScheme::Duo(true)},
        {KeyboardScheme::Custom(), KeyboardScheme::None(), KeyboardScheme::Custom()},
        {KeyboardScheme::None(), KeyboardScheme::None(), KeyboardScheme::None()},
    };
    for (const Row& r : rows) {
        Controls c("p", r.start);
        // UP holds two inputs under Solo and none under None. The count must stay put, because
        // merging changes the scheme label alone.
        std::size_t before = c._up->inputs->size();
        c.mergeKeyboardScheme(r.merged);
        EXPECT_EQ(c.keyboardScheme, r.result) << r.start.index() << "+" << r.merged.index();
        EXPECT_EQ(c._up->inputs->size(), before) << "merging binds nothing";
    }
}

TEST(ControlsTest, ReplaceBinding) {
    ActionFrames frames;
    Controls c("p", KeyboardScheme::Solo());
    c.replaceBinding(Control::UP, Device::Keys(), K::I, K::J);
    for (const auto* a : {c._up.get(), c._upP.get(), c._upR.get()}) {
        Ids ids;
        for (const auto& in : *a->inputs) ids.push_back(in->inputID);
        EXPECT_EQ(ids, (Ids{K::UP, K::I})) << a->name;
    }
    expectTriggers(c, Control::UP);
    frames.frame();
    frames.down('j');
    frames.frame();
    // J is down but no longer bound. It stays down for the rest of the test without disturbing the
    // checks on I.
    EXPECT_FALSE(c.UP_P());
    frames.down('i');
    frames.frame();
    EXPECT_TRUE(c.UP_P());
    frames.up('i');
    frames.frame();
    EXPECT_TRUE(c.UP_R());
    // Same id to add and to remove: nothing; absent ids likewise.
    c.replaceBinding(Control::UP, Device::Keys(), K::UP, K::UP);
    // With neither id given there is nothing to add or remove, so the list stays as it was.
    c.replaceBinding(Control::UP, Device::Keys());
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Keys()), (Ids{K::UP, K::I}));
    // Buttons of one gamepad only.
    c.addDefaultGamepad(0);
    c.addDefaultGamepad(1);
    // Both pads have A on ACCEPT. The device argument limits the swap to pad 1, and pad 0 keeps
    // its A.
    c.replaceBinding(Control::ACCEPT, Device::Gamepad(1), G::X, G::A);
    EXPECT_EQ(c.getInputsFor(Control::ACCEPT, Device::Gamepad(0)), (Ids{G::A}));
    EXPECT_EQ(c.getInputsFor(Control::ACCEPT, Device::Gamepad(1)), (Ids{G::X}));
}

TEST(ControlsTest, SchemeChangesKeepGamepads) {
    Controls c("p", KeyboardScheme::Solo());
    c.addDefaultGamepad(0);
    // With false the old keys stay and the new ones are appended without a duplicate check, so UP
    // appears twice in the expected list.
    c.setKeyboardScheme(KeyboardScheme::Duo(true), false);
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Keys()), (Ids{K::J, K::UP, K::W, K::UP}));
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Gamepad(0)), (Ids{G::DPAD_UP, G::LEFT_STICK_DIGITAL_UP}));
    // Without the second argument the old keys go first, leaving the two of Duo(true). The pad's
    // buttons survive because removal is by device.
    c.setKeyboardScheme(KeyboardScheme::Duo(true));
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Keys()), (Ids{K::W, K::UP}));
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Gamepad(0)), (Ids{G::DPAD_UP, G::LEFT_STICK_DIGITAL_UP}));
    // Removing the keyboard as a device also sets the scheme back to None, so the label doesn't
    // claim keys that are gone.
    c.removeDevice(Device::Keys());
    EXPECT_EQ(c.keyboardScheme, KeyboardScheme::None());
    for (Control control : kAll) EXPECT_TRUE(c.getInputsFor(control, Device::Keys()).empty());
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Gamepad(0)).size(), 2u);
}

TEST(ControlsTest, DefaultGamepadTable) {
    struct Row {
        Control control;
        Ids buttons;
    };
    const Row rows[] = {
        {Control::ACCEPT, {G::A}},
        {Control::BACK, {G::B}},
        {Control::UP, {G::DPAD_UP, G::LEFT_STICK_DIGITAL_UP}},
        {Control::DOWN, {G::DPAD_DOWN, G::LEFT_STICK_DIGITAL_DOWN}},
        {Control::LEFT, {G::DPAD_LEFT, G::LEFT_STICK_DIGITAL_LEFT}},
        {Control::RIGHT, {G::DPAD_RIGHT, G::LEFT_STICK_DIGITAL_RIGHT}},
        {Control::PAUSE, {G::START}},
        {Control::RESET, {G::Y}},
        {Control::CHEAT, {}},
    };
    // Pins the numeric button ids, which the table can't do because it compares names with the
    // same names.
    EXPECT_EQ((Ids{G::A, G::B, G::Y, G::START, G::DPAD_UP, G::LEFT_STICK_DIGITAL_UP, G::LEFT_STICK_DIGITAL_RIGHT}),
              (Ids{0, 1, 3, 7, 11, 34, 35}));
    // Starting from None leaves the pad as the sole source of inputs, which the device check in
    // the loop relies on.
    Controls c("p", KeyboardScheme::None());
    c.addDefaultGamepad(2);
    EXPECT_EQ(c.gamepadsAdded, (Ids{2}));
    for (const Row& r : rows) {
        EXPECT_EQ(c.getInputsFor(r.control, Device::Gamepad(2)), r.buttons) << controlName(r.control);
        // Asking for another pad must find nothing, which shows that inputs are matched by pad id
        // and not merely by device type.
        EXPECT_TRUE(c.getInputsFor(r.control, Device::Gamepad(0)).empty());
        expectTriggers(c, r.control);
        for (const auto& in : *c.getActionFromControl(r.control).inputs) {
            EXPECT_EQ(in->device, flx::FlxInputDevice::GAMEPAD);
            EXPECT_EQ(in->deviceID, 2);
        }
    }
    // Twice: every button twice, the id listed twice.
    c.addDefaultGamepad(2);
    EXPECT_EQ(c.gamepadsAdded, (Ids{2, 2}));
    EXPECT_EQ(c.getInputsFor(Control::ACCEPT, Device::Gamepad(2)), (Ids{G::A, G::A}));
}

TEST(ControlsTest, RemoveGamepad) {
    Controls c("p", KeyboardScheme::Solo());
    c.addDefaultGamepad(0);
    c.addDefaultGamepad(1);
    c.addDefaultGamepad(1);
    // The list is {0, 1, 1} before this call. One entry for pad 1 goes and one stays, although
    // both sets of its inputs are removed.
    c.removeGamepad(1);
    EXPECT_EQ(c.gamepadsAdded, (Ids{0, 1}));
    EXPECT_TRUE(c.getInputsFor(Control::UP, Device::Gamepad(1)).empty()) << "all of pad 1's inputs go";
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Gamepad(0)).size(), 2u);
    // Without an id the inputs of each pad go, but the list of added ids is left alone. Keyboard
    // inputs are untouched.
    c.removeGamepad();
    EXPECT_EQ(c.gamepadsAdded, (Ids{0, 1})) << "kept without an id";
    EXPECT_TRUE(c.getInputsFor(Control::UP, Device::Gamepad(0)).empty());
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Keys()), (Ids{K::J, K::UP}));
}

TEST(ControlsTest, CopiedInputsAreSharedAndSurviveRemoval) {
    ActionFrames frames;
    Controls from("a", KeyboardScheme::Solo());
    from.addDefaultGamepad(0);
    Controls keysOnly("b");
    // The device argument filters the copy, so the pad's buttons and id stay behind. The scheme is
    // merged, and None with Solo gives Solo.
    keysOnly.copyFrom(from, Device::Keys());
    EXPECT_EQ(keysOnly.getInputsFor(Control::UP, Device::Keys()), (Ids{K::J, K::UP}));
    EXPECT_TRUE(keysOnly.getInputsFor(Control::UP, Device::Gamepad(0)).empty());
    EXPECT_EQ(keysOnly.keyboardScheme, KeyboardScheme::Solo());
    EXPECT_TRUE(keysOnly.gamepadsAdded.empty());
    EXPECT_EQ((*keysOnly._up->inputs)[0].get(), (*from._up->inputs)[0].get()) << "shared, not copied";

    Controls padOnly("c");
    padOnly.copyFrom(from, Device::Gamepad(0));
    // The second copy finds its inputs already present and skips them, so UP still has two
    // buttons, yet the pad id is recorded again.
    padOnly.copyFrom(from, Device::Gamepad(0));
    EXPECT_EQ(padOnly.gamepadsAdded, (Ids{0, 0}));
    EXPECT_EQ(padOnly.getInputsFor(Control::UP, Device::Gamepad(0)).size(), 2u) << "a held input is not added twice";

    Controls all("d", KeyboardScheme::Duo(false));
    // With no device named, keys and pads are both copied. Duo(false) merged with Solo turns into
    // Custom.
    from.copyTo(all);
    EXPECT_EQ(all.keyboardScheme, KeyboardScheme::Custom());
    EXPECT_EQ(all.gamepadsAdded, (Ids{0}));

    // Removing from one set leaves the shared input working in the other.
    keysOnly.removeKeyboard();
    keysOnly.setKeyboardScheme(KeyboardScheme::None());
    // The input objects belong to both sets, so removal from one must not destroy them while the
    // other still uses them.
    for (const auto& in : *from._upP->inputs) EXPECT_FALSE(in->destroyed);
    frames.frame();
    frames.down('j');
    frames.frame();
    EXPECT_TRUE(from.UP_P());
    EXPECT_FALSE(keysOnly.UP_P());
}

TEST(ControlsTest, CheckByNameAndForEachBound) {
    ActionFrames frames;
    Controls c("p", KeyboardScheme::Solo());
    frames.frame();
    frames.down('k');
    frames.frame();
    EXPECT_TRUE(c.checkByName("right-press"));
    // In the frame of the press the held action is true as well, so both names answer.
    EXPECT_TRUE(c.checkByName("right"));
    EXPECT_FALSE(c.checkByName("right-release"));
    EXPECT_THROW(c.checkByName("jump"), flx::FlxException);
    std::vector<std::pair<std::string, std::int32_t>> seen;
    // The callback runs once per action, in the order held, press, release for a direction and
    // once for BACK. The triggers it receives are those used for binding.
    c.forEachBound(Control::LEFT, [&](flx::FlxActionDigital& a, std::int32_t t) { seen.emplace_back(a.name, t); });
    c.forEachBound(Control::BACK, [&](flx::FlxActionDigital& a, std::int32_t t) { seen.emplace_back(a.name, t); });
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::int32_t>>{{"left", S::PRESSED},
                                                                       {"left-press", S::JUST_PRESSED},
                                                                       {"left-release", S::JUST_RELEASED},
                                                                       {"back", S::JUST_PRESSED}}));
}

TEST(ControlsTest, CheckingEveryFrameAllocatesNothing) {
    ActionFrames frames;
    Controls c("player0", KeyboardScheme::Solo());
    c.addDefaultGamepad(0);
    const std::int32_t keys[] = {'d', 'f', 'j', 'k', actiontest::kWinUp, actiontest::kWinEnter};
    std::uint64_t allocations = 0;
    int presses = 0;
    for (int f = 0; f < 1000; ++f) {
        std::int32_t key = keys[f % 6];
        // The index moves on with f, so a press and the next release name different keys: 'd' goes
        // down in frame 0 and comes up in frame 6. Keys therefore overlap, and several may be held
        // while the actions are read.
        if (f % 4 == 0) frames.down(key);
        if (f % 4 == 2) frames.up(key);
        frames.frame();
        // Created after the frame has advanced, so allocations made while delivering key events
        // aren't counted, just those of the reads and of update().
        testsupport::AllocCounter counter;
        // The play screen reads every direction, some more than once.
        for (int read = 0; read < 2; ++read) {
            // Each true answer adds one to the sum.
            presses += c.LEFT_P() + c.DOWN_P() + c.UP_P() + c.RIGHT_P();
            presses += c.LEFT() + c.DOWN() + c.UP() + c.RIGHT();
            presses += c.LEFT_R() + c.DOWN_R() + c.UP_R() + c.RIGHT_R();
            presses += c.ACCEPT() + c.BACK() + c.PAUSE() + c.RESET();
        }
        c.update();
        allocations += counter.allocations();
    }
    EXPECT_EQ(allocations, 0u);
    // Guards the zero above: if no key ever reached the actions, the loop would measure idle reads
    // alone.
    EXPECT_GT(presses, 0);
}

}  // namespace
