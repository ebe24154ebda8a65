/*
 * Drives a keyboard the way a window does: key events are dispatched on a stage, the keyboard's
 * listeners turn them into presses and releases, and an update rolls the states that the key lists
 * then report. An event changes the key at once, so some checks read without an update, while a
 * "just" state needs updates to age. The raw key and character codes are first resolved together
 * to one key code, which is why the helpers send a matching character with a letter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/FlxKeyboard.h"
#include "platform/WindowEvent.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "tests/support/AllocCounter.h"

using namespace flx;
using platform::KeyboardEvent;

namespace {

// The keyboard is built on the stage, so the stage is declared first; members are destroyed in
// reverse order, which lets go of the keyboard while the stage still exists.
class FlxKeyboardTest : public ::testing::Test {
protected:
    Ref<platform::Stage> stage = make<platform::Stage>(640, 480);
    Ref<FlxKeyboard> keys = make<FlxKeyboard>(stage.get());

    void send(const char* type, std::uint32_t keyCode, std::uint32_t charCode = 0, bool repeat = false) {
        KeyboardEvent e(type, keyCode, charCode);
        e.repeat = repeat;
        stage->dispatchEvent(e);
    }
    // The character the window layer sends with a key: letters unshifted,
    // digits and space as typed, nothing for the rest of these tests' keys.
    static std::uint32_t typed(std::uint32_t keyCode) {
        if (keyCode >= 65 && keyCode <= 90) return keyCode + 32;
        if ((keyCode >= 48 && keyCode <= 57) || keyCode == 32) return keyCode;
        return 0;
    }
    // A letter sent without its character would be another key: 65 with 0 resolves to END, while
    // 65 with 97 stays A. rawDown is for tests that want such a pair.
    void down(std::uint32_t keyCode) { send(KeyboardEvent::KEY_DOWN, keyCode, typed(keyCode)); }
    void up(std::uint32_t keyCode) { send(KeyboardEvent::KEY_UP, keyCode, typed(keyCode)); }
    void rawDown(std::uint32_t keyCode, std::uint32_t charCode) { send(KeyboardEvent::KEY_DOWN, keyCode, charCode); }
    void step() { keys->update(); }
};

TEST_F(FlxKeyboardTest, TracksTheNinetyThreeNamedKeys) {
    ASSERT_EQ(keys->_keyListArray.size(), 93u);
    for (const FlxKey::Entry& e : FlxKey::keys) {
        FlxInput* in = keys->getKey(e.code);
        ASSERT_NE(in, nullptr) << e.name;
        EXPECT_EQ(in->ID, e.code);
    }
    // Codes without a named key give null: a gap in the codes, a negative code and one past
    // PRINTSCREEN's 301.
    EXPECT_EQ(keys->getKey(91), nullptr);
    EXPECT_EQ(keys->getKey(-1), nullptr);
    EXPECT_EQ(keys->getKey(302), nullptr);
}

TEST_F(FlxKeyboardTest, KeyListsFollowAPressAndARelease) {
    struct Expect {
        bool justPressed, pressed, justReleased, released;
    };
    auto check = [&](const char* when, Expect x) {
        EXPECT_EQ(keys->justPressed.get_SPACE(), x.justPressed) << when;
        EXPECT_EQ(keys->pressed.get_SPACE(), x.pressed) << when;
        EXPECT_EQ(keys->justReleased.get_SPACE(), x.justReleased) << when;
        EXPECT_EQ(keys->released.get_SPACE(), x.released) << when;
        // SPACE is the one key in use, so ANY must agree with it for these two lists. It isn't
        // compared for released, where ANY stays true during the press because other keys are up.
        EXPECT_EQ(keys->justPressed.get_ANY(), x.justPressed) << when;
        EXPECT_EQ(keys->pressed.get_ANY(), x.pressed) << when;
        EXPECT_EQ(keys->justPressed.get_NONE(), !x.justPressed) << when;
    };
    step();
    check("idle", {false, false, false, true});
    EXPECT_EQ(keys->firstJustPressed(), -1);
    down(FlxKey::SPACE);
    step();
    check("down step", {true, true, false, false});
    EXPECT_EQ(keys->firstJustPressed(), FlxKey::SPACE);
    EXPECT_EQ(keys->firstPressed(), FlxKey::SPACE);
    step();
    check("held", {false, true, false, false});
    EXPECT_EQ(keys->firstJustPressed(), -1);
    up(FlxKey::SPACE);
    step();
    check("up step", {false, false, true, true});
    EXPECT_EQ(keys->firstJustReleased(), FlxKey::SPACE);
    step();
    check("after", {false, false, false, true});
}

TEST_F(FlxKeyboardTest, AnyAndNoneInKeyArrays) {
    const std::vector<int> empty;
    step();
    // NONE asks that no tracked key has the state, so it is true on an idle keyboard. An empty
    // list asks for nothing and is false even for RELEASED, the state the idle keys are in.
    EXPECT_FALSE(keys->checkKeyArrayState({FlxKey::ANY}, FlxInputState::PRESSED));
    EXPECT_TRUE(keys->checkKeyArrayState({FlxKey::NONE}, FlxInputState::PRESSED));
    EXPECT_FALSE(keys->checkKeyArrayState(empty, FlxInputState::PRESSED));
    EXPECT_FALSE(keys->checkKeyArrayState(empty, FlxInputState::RELEASED));
    down(FlxKey::LEFT);
    step();
    EXPECT_TRUE(keys->checkKeyArrayState({FlxKey::ANY}, FlxInputState::PRESSED));
    EXPECT_FALSE(keys->checkKeyArrayState({FlxKey::NONE}, FlxInputState::PRESSED));
    // One match is enough: A is up, but LEFT was just pressed.
    EXPECT_TRUE(keys->checkKeyArrayState({FlxKey::A, FlxKey::LEFT}, FlxInputState::JUST_PRESSED));
    EXPECT_FALSE(keys->checkKeyArrayState({FlxKey::A, FlxKey::RIGHT}, FlxInputState::PRESSED));
    EXPECT_TRUE(keys->anyPressed(std::vector<int>{FlxKey::LEFT}));
    // A state outside the four matches nothing, ANY and NONE included.
    EXPECT_FALSE(keys->checkKeyArrayState({FlxKey::ANY, FlxKey::NONE, FlxKey::LEFT}, 5));
    // NONE isn't simply the opposite of ANY: for an unknown state both are false.
    EXPECT_FALSE(keys->checkStatus(FlxKey::ANY, 5));
    EXPECT_FALSE(keys->checkStatus(FlxKey::NONE, 5));
}

TEST_F(FlxKeyboardTest, NoneReleasedOnlyWhenEveryKeyIsHeld) {
    for (const FlxKey::Entry& e : FlxKey::keys) {
        // Before each press at least the key about to go down is still up, so the answer turns
        // true after the last of the 93. No update is needed, since a press counts at once.
        EXPECT_FALSE(keys->checkStatus(FlxKey::NONE, FlxInputState::RELEASED)) << "before " << e.name;
        down(static_cast<std::uint32_t>(e.code));
    }
    EXPECT_TRUE(keys->checkStatus(FlxKey::NONE, FlxInputState::RELEASED));
    EXPECT_TRUE(keys->released.get_NONE());
    EXPECT_FALSE(keys->released.get_ANY());
    EXPECT_EQ(keys->getIsDown().size(), 93u);
}

TEST_F(FlxKeyboardTest, StateSwitchAndFocusLossRelease) {
    for (int which = 0; which < 2; ++which) {
        down(FlxKey::SPACE);
        step();
        step();
        // Both calls release held keys rather than clear them, so the next step reports
        // justReleased. FlxInput::reset, in contrast, goes straight to RELEASED.
        if (which == 0) keys->reset();
        else keys->onFocusLost();
        step();
        EXPECT_TRUE(keys->justReleased.get_SPACE()) << which;
        step();
        EXPECT_FALSE(keys->justReleased.get_SPACE()) << which;
        EXPECT_TRUE(keys->released.get_SPACE()) << which;
        // A new down is a fresh press.
        down(FlxKey::SPACE);
        step();
        EXPECT_TRUE(keys->justPressed.get_SPACE()) << which;
        // Two steps let the release settle, so the second pass starts from the same idle state.
        up(FlxKey::SPACE);
        step();
        step();
    }
}

TEST_F(FlxKeyboardTest, DisabledKeyboardSeesNoEvents) {
    down(FlxKey::A);
    step();
    keys->enabled = false;
    // Both events are dropped: B stays up, and A stays held although its up was sent.
    down(FlxKey::B);
    up(FlxKey::A);
    step();
    EXPECT_FALSE(keys->pressed.get_B());
    EXPECT_TRUE(keys->pressed.get_A());  // held until an up arrives with the keyboard on
    keys->enabled = true;
    up(FlxKey::A);
    step();
    EXPECT_TRUE(keys->justReleased.get_A());
}

TEST_F(FlxKeyboardTest, UntrackedCodesChangeNothing) {
    // Read as signed 32-bit values, the last two codes are -2 and -1, the codes of ANY and NONE.
    // They must not pass for a key here.
    for (std::uint32_t code : {91u, 0u, 300u, 302u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
        rawDown(code, 0);
        step();
        EXPECT_FALSE(keys->pressed.get_ANY()) << code;
        EXPECT_TRUE(keys->pressed.get_NONE()) << code;
    }
    // A key that isn't tracked isn't reported as released either.
    EXPECT_FALSE(keys->checkStatus(91, FlxInputState::RELEASED));
}

TEST_F(FlxKeyboardTest, RepeatsDoNotCancelJustPressed) {
    // A long frame: the first down and the window's repeats share one gap.
    down(FlxKey::D);
    // The repeat flag keeps these from being presses. Without it the second down would move the
    // key from JUST_PRESSED to PRESSED before the roll, and the step would miss the press, as it
    // does for F below.
    send(KeyboardEvent::KEY_DOWN, FlxKey::D, 'd', true);
    send(KeyboardEvent::KEY_DOWN, FlxKey::D, 'd', true);
    step();
    EXPECT_TRUE(keys->justPressed.get_D());
    send(KeyboardEvent::KEY_DOWN, FlxKey::D, 'd', true);
    step();
    EXPECT_FALSE(keys->justPressed.get_D());
    EXPECT_TRUE(keys->pressed.get_D());
    // A second real down in one gap is still taken as written.
    down(FlxKey::F);
    down(FlxKey::F);
    step();
    EXPECT_FALSE(keys->justPressed.get_F());
    EXPECT_TRUE(keys->pressed.get_F());
}

TEST_F(FlxKeyboardTest, NativeCorrectionsForRawEvents) {
    struct Row {
        std::uint32_t charCode, keyCode;
        int resolved;
    };
    // Each row is looked up as a pair, "character_key": 80 alone would be P, but with character 0
    // it is F1. The last row guards the width of the lookup: the low 16 bits of 0x10000 are zero,
    // so cutting the character to 16 bits would turn it into 0_80 and give F1.
    const Row rows[] = {
        {0, 80, FlxKey::F1},        {0, 90, FlxKey::F11},      {0, 69, FlxKey::NONE}, {48, 64, FlxKey::NUMPADZERO},
        {43, 75, FlxKey::NUMPADPLUS}, {0, 65, FlxKey::END},    {123, 222, FlxKey::LBRACKET},
        {47, 79, FlxKey::SLASH},    {42, 74, FlxKey::NUMPADMULTIPLY},
        // not in the table: the event's own code
        {0, 123, FlxKey::F12},      {97, 65, FlxKey::A},       {65, 65, FlxKey::A},   {0, 91, 91},
        {0x10000, 80, 80},
    };
    for (const Row& r : rows) {
        KeyboardEvent e(KeyboardEvent::KEY_DOWN, r.keyCode, r.charCode);
        EXPECT_EQ(keys->resolveKeyCode(e), r.resolved) << r.charCode << "_" << r.keyCode;
    }
    // "0_69" is dropped before it reaches a key.
    rawDown(69, 0);
    step();
    EXPECT_FALSE(keys->pressed.get_ANY());
    rawDown(80, 0);
    step();
    EXPECT_TRUE(keys->justPressed.get_F1());
    EXPECT_FALSE(keys->pressed.get_P());
}

// Every named key, sent the way the window layer translates it, resolves to
// its own code: no correction turns a letter or digit into another key.
TEST_F(FlxKeyboardTest, WindowKeysRoundTripToTheirOwnCodes) {
    struct Row {
        std::int32_t windowKey;  // the windowing library's key code
        int code;
    };
    std::vector<Row> rows;
    for (int i = 0; i < 26; ++i) rows.push_back({'a' + i, 65 + i});
    for (int i = 0; i < 10; ++i) rows.push_back({'0' + i, 48 + i});
    for (int i = 0; i < 12; ++i) rows.push_back({0x4000003A + i, 112 + i});  // F1..F12
    // Keypad zero follows nine among the window codes but is 96, just below one, among the key
    // codes, so it has its own row.
    for (int i = 0; i < 9; ++i) rows.push_back({0x40000059 + i, 97 + i});    // keypad 1..9
    const Row others[] = {
        {0x40000062, FlxKey::NUMPADZERO}, {0x4000004B, FlxKey::PAGEUP},     {0x4000004E, FlxKey::PAGEDOWN},
        {0x4000004A, FlxKey::HOME},       {0x4000004D, FlxKey::END},        {0x40000049, FlxKey::INSERT},
        {27, FlxKey::ESCAPE},             {'-', FlxKey::MINUS},             {'=', FlxKey::PLUS},
        {127, FlxKey::DELETE},            {8, FlxKey::BACKSPACE},           {'[', FlxKey::LBRACKET},
        {']', FlxKey::RBRACKET},          {'\\', FlxKey::BACKSLASH},        {0x40000039, FlxKey::CAPSLOCK},
        {';', FlxKey::SEMICOLON},         {'\'', FlxKey::QUOTE},            {'\r', FlxKey::ENTER},
        {0x400000E1, FlxKey::SHIFT},      {',', FlxKey::COMMA},             {'.', FlxKey::PERIOD},
        {'/', FlxKey::SLASH},             {'`', FlxKey::GRAVEACCENT},       {0x400000E0, FlxKey::CONTROL},
        {0x400000E2, FlxKey::ALT},        {' ', FlxKey::SPACE},             {0x40000052, FlxKey::UP},
        {0x40000051, FlxKey::DOWN},       {0x40000050, FlxKey::LEFT},       {0x4000004F, FlxKey::RIGHT},
        {'\t', FlxKey::TAB},              {0x40000046, FlxKey::PRINTSCREEN}, {0x40000056, FlxKey::NUMPADMINUS},
        {0x40000057, FlxKey::NUMPADPLUS}, {0x40000063, FlxKey::NUMPADPERIOD}, {0x40000055, FlxKey::NUMPADMULTIPLY},
        // second keys for the same code
        {0x400000E5, FlxKey::SHIFT},      {0x400000E4, FlxKey::CONTROL},    {0x400000E6, FlxKey::ALT},
        {0x40000058, FlxKey::ENTER},
    };
    rows.insert(rows.end(), std::begin(others), std::end(others));

    std::vector<int> seen;
    for (const Row& r : rows) {
        std::uint32_t keyCode = platform::keyCodeFromWindowKey(r.windowKey);
        std::uint32_t charCode = platform::charCodeFromWindowKey(r.windowKey);
        KeyboardEvent e(KeyboardEvent::KEY_DOWN, keyCode, charCode);
        EXPECT_EQ(keys->resolveKeyCode(e), r.code) << std::hex << r.windowKey;
        // Through the stage: that key and only that key goes down.
        stage->dispatchEvent(e);
        step();
        EXPECT_EQ(keys->firstJustPressed(), r.code) << std::hex << r.windowKey;
        EXPECT_EQ(keys->getIsDown().size(), 1u) << std::hex << r.windowKey;
        // The key is released and settled before the next row, so the count of one above can't
        // include an earlier key.
        KeyboardEvent u(KeyboardEvent::KEY_UP, keyCode, charCode);
        stage->dispatchEvent(u);
        step();
        step();
        // Four rows repeat a code already covered, so codes are gathered without duplicates: 97
        // rows give 93 keys.
        if (std::find(seen.begin(), seen.end(), r.code) == seen.end()) seen.push_back(r.code);
    }
    EXPECT_EQ(seen.size(), 93u);
    // Shift does not change the character a letter reports.
    EXPECT_EQ(platform::charCodeFromWindowKey('a'), static_cast<std::uint32_t>('a'));
}

TEST_F(FlxKeyboardTest, PreventDefaultKeysStopLaterListeners) {
    std::vector<std::uint32_t> later;
    // This listener is added after the keyboard's own, so stopping the event there keeps it from
    // being called.
    stage->addEventListener(KeyboardEvent::KEY_DOWN,
                            [&](platform::Event& e) { later.push_back(static_cast<KeyboardEvent&>(e).keyCode); });
    keys->preventDefaultKeys = {FlxKey::TAB};
    KeyboardEvent tab(KeyboardEvent::KEY_DOWN, FlxKey::TAB, '\t');
    stage->dispatchEvent(tab);
    EXPECT_TRUE(tab.isImmediatePropagationStopped());
    EXPECT_TRUE(tab.isPropagationStopped());
    down(FlxKey::A);
    EXPECT_EQ(later, (std::vector<std::uint32_t>{FlxKey::A}));
    step();
    EXPECT_TRUE(keys->justPressed.get_TAB());  // the key itself still goes down
    // A reused event object starts each dispatch unstopped.
    keys->preventDefaultKeys.clear();
    stage->dispatchEvent(tab);
    EXPECT_EQ(later, (std::vector<std::uint32_t>{FlxKey::A, FlxKey::TAB}));
    // Disabled: still stopped, no state change.
    keys->preventDefaultKeys = {FlxKey::B};
    keys->enabled = false;
    down(FlxKey::B);
    // The count stays at two: B was stopped before it reached the listener.
    EXPECT_EQ(later.size(), 2u);
    EXPECT_FALSE(keys->pressed.get_B());
}

TEST_F(FlxKeyboardTest, InKeyArray) {
    KeyboardEvent e(KeyboardEvent::KEY_DOWN, 80, 0);  // resolves to F1
    // The list is compared with the resolved code, so P's own code 80 doesn't match this event,
    // while ANY accepts it.
    EXPECT_TRUE(keys->inKeyArray(std::vector<int>{FlxKey::F1}, e));
    EXPECT_FALSE(keys->inKeyArray(std::vector<int>{FlxKey::P}, e));
    EXPECT_TRUE(keys->inKeyArray(std::vector<int>{FlxKey::ANY}, e));
    EXPECT_FALSE(keys->inKeyArray(std::vector<int>{}, e));
}

TEST_F(FlxKeyboardTest, RecordAndPlayback) {
    EXPECT_FALSE(keys->record().has_value());
    down(FlxKey::A);
    down(FlxKey::B);
    step();
    // Two rolls take A and B to PRESSED. C gets no roll before record, so it is kept as
    // JUST_PRESSED.
    step();
    up(FlxKey::B);  // just released: not recorded
    down(FlxKey::C);
    auto rec = keys->record();
    ASSERT_TRUE(rec.has_value());
    EXPECT_EQ(*rec, (std::vector<CodeValuePair>{{FlxKey::A, FlxInputState::PRESSED},
                                                {FlxKey::C, FlxInputState::JUST_PRESSED}}));

    auto other = make<FlxKeyboard>(nullptr);
    // Playback sets the current state and leaves the previous one. A previous JUST_PRESSED would
    // let the first update settle Z to PRESSED, and the press would be missed. The entry for 91
    // has no key to set.
    other->playback({{FlxKey::Z, FlxInputState::JUST_PRESSED}, {91, FlxInputState::PRESSED}});
    EXPECT_EQ(other->getKey(FlxKey::Z)->last, FlxInputState::RELEASED);
    other->update();
    EXPECT_TRUE(other->justPressed.get_Z());  // last was RELEASED: the roll keeps it
    other->update();
    EXPECT_FALSE(other->justPressed.get_Z());
    EXPECT_TRUE(other->pressed.get_Z());
}

TEST_F(FlxKeyboardTest, DestroyedOrFreedKeyboardIgnoresEvents) {
    keys->destroy();
    down(FlxKey::A);
    // After destroy, events, update and queries must still be callable and report no key down.
    step();
    EXPECT_FALSE(keys->pressed.get_A());
    EXPECT_TRUE(keys->pressed.get_NONE());
    // The stage keeps its listeners; a freed keyboard must not be reached.
    keys = nullptr;
    down(FlxKey::A);
    up(FlxKey::A);
}

TEST_F(FlxKeyboardTest, EventsUpdateAndQueriesAllocateNothing) {
    KeyboardEvent downLeft(KeyboardEvent::KEY_DOWN, FlxKey::LEFT, 0);
    KeyboardEvent upLeft(KeyboardEvent::KEY_UP, FlxKey::LEFT, 0);
    // UP stays down through the loop. The events are built before the counter starts and then
    // reused, so just the work of dispatch, update and queries is counted.
    down(FlxKey::UP);
    testsupport::AllocCounter counter;
    // A query that copied its list of keys into a vector would allocate here.
    for (int i = 0; i < 100; ++i) {
        stage->dispatchEvent(downLeft);
        keys->update();
        (void)keys->pressed.get_ANY();
        (void)keys->justPressed.get_LEFT();
        (void)keys->checkStatus(FlxKey::NONE, FlxInputState::RELEASED);
        (void)keys->checkKeyArrayState({FlxKey::LEFT, FlxKey::A}, FlxInputState::JUST_PRESSED);
        stage->dispatchEvent(upLeft);
        keys->update();
    }
    EXPECT_EQ(counter.allocations(), 0u);
}

TEST_F(FlxKeyboardTest, AskingWhichKeysAreDownLeavesThemDown) {
    // The answer holds references to the inputs; dropping it must not act
    // on the keys themselves.
    down(FlxKey::A);
    step();
    // The second round looks again after a roll, when A has settled from JUST_PRESSED to PRESSED.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(keys->getIsDown().size(), 1u) << i;
        EXPECT_TRUE(keys->pressed.check(FlxKey::A)) << i;
        EXPECT_FALSE(keys->justReleased.check(FlxKey::A)) << i;
        step();
    }
}

}  // namespace
