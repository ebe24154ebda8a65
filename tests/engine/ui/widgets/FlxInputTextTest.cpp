#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/input/FlxInputState.h"
#include "engine/input/FlxKey.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/math/FlxRect.h"
#include "engine/ui/widgets/FlxUIInputText.h"
#include "engine/util/FlxException.h"
#include "engine/util/FlxUnicodeUtil.h"
#include "platform/WindowEvent.h"
#include "tests/engine/ui/UiGameTestSupport.h"
#include "tests/support/AllocCounter.h"

using namespace flx;

namespace {

// Display-list key codes.
constexpr std::uint32_t BACKSPACE = 8, ENTER = 13, END = 35, HOME = 36, LEFT = 37, RIGHT = 39, DELETE = 46;

class InputTextTest : public uigame::UiGameTest {
protected:
    // A key-down as the window layer sends it: the key, and the character
    // it typed (0 for none); then the key up.
    void key(std::uint32_t code, std::uint32_t typed = 0) {
        platform::WindowEvent e;
        e.kind = platform::WindowEvent::Kind::KeyDown;
        e.keyCode = code;
        e.typedChar = typed;
        platform::dispatchInputToStage(*stage, e);
        e.kind = platform::WindowEvent::Kind::KeyUp;
        platform::dispatchInputToStage(*stage, e);
    }
    void type(const std::string& utf8) {
        for (std::size_t i = 0; i < utf8.size();) {
            std::uint32_t cp = 0;
            i += FlxUnicodeUtil::decode(utf8, i, cp);
            const std::uint32_t code = cp >= 'a' && cp <= 'z' ? cp - 32 : cp < 128 ? cp : 0;
            key(code, cp);
        }
    }
    void click(double x, double y) {
        moveMouse(x, y);
        mouseDown();
        frame();
        mouseUp();
        frame();
    }
    // A 300 px field at (100, 100), size 16, on the game's first screen.
    FlxUIInputText& field(const std::string& text = "") {
        auto& s = start([text, this](uigame::PlainUiState& st) {
            made = make<FlxUIInputText>(100, 100, 300, text, 16);
            st.add(made);
        });
        state = &s;
        return *made;
    }
    Ref<FlxUIInputText> made;
    uigame::PlainUiState* state = nullptr;
};

TEST_F(InputTextTest, AClickFocusesWithTheCaretAtTheEndAndItBlinks) {
    FlxUIInputText& f = field("abc");
    EXPECT_FALSE(f.hasFocus);
    EXPECT_FALSE(f.caret->visible);
    int gained = 0;
    f.focusGained = [&] { ++gained; };
    click(105, 108);  // on the first character
    EXPECT_TRUE(f.hasFocus);
    EXPECT_EQ(f.caretIndex, 3);
    EXPECT_EQ(gained, 1);
    ASSERT_TRUE(f.caret->visible);
    // A further press inside moves the caret without a second gain.
    click(105, 108);
    EXPECT_EQ(f.caretIndex, 0);
    EXPECT_EQ(gained, 1);
    // Half a second of game time hides the caret, the next half shows it.
    bool seenHidden = false, seenShownAgain = false;
    for (int i = 0; i < 70; ++i) {
        frame();
        if (!f.caret->visible) seenHidden = true;
        if (seenHidden && f.caret->visible) seenShownAgain = true;
    }
    EXPECT_TRUE(seenHidden);
    EXPECT_TRUE(seenShownAgain);
    // A press elsewhere takes the focus and stops the blink.
    int lost = 0;
    f.focusLost = [&] { ++lost; };
    click(700, 600);
    EXPECT_FALSE(f.hasFocus);
    EXPECT_FALSE(f.caret->visible);
    EXPECT_EQ(lost, 1);
    frames(40);
    EXPECT_FALSE(f.caret->visible);
}

TEST_F(InputTextTest, KeysEditTheTextAroundTheCaret) {
    FlxUIInputText& f = field();
    click(110, 108);
    type("Hello");
    EXPECT_EQ(f.text, "Hello");
    EXPECT_EQ(f.caretIndex, 5);
    key(LEFT);
    key(LEFT);
    type("X");
    EXPECT_EQ(f.text, "HelXlo");
    key(BACKSPACE);
    EXPECT_EQ(f.text, "Hello");
    EXPECT_EQ(f.caretIndex, 3);
    key(DELETE);
    EXPECT_EQ(f.text, "Helo");
    key(HOME);
    EXPECT_EQ(f.caretIndex, 0);
    key(BACKSPACE);  // nothing before the caret
    EXPECT_EQ(f.text, "Helo");
    key(END);
    EXPECT_EQ(f.caretIndex, 4);
    key(DELETE);  // nothing after it
    key(RIGHT);
    EXPECT_EQ(f.text, "Helo");
    EXPECT_EQ(f.caretIndex, 4);
    key(16);  // Shift and the other ignored keys do nothing
    key(220, '\\');
    key(65, 0);  // a key that typed nothing
    EXPECT_EQ(f.text, "Helo");
    type("\xc3\xa9!");  // a 2-byte character counts as one
    EXPECT_EQ(f.text, "Helo\xc3\xa9!");
    EXPECT_EQ(f.caretIndex, 6);
}

TEST_F(InputTextTest, FiltersAndCaseForcing) {
    FlxUIInputText& f = field();
    click(110, 108);
    const struct {
        int mode, forceCase;
        const char* typed;
        const char* want;
    } rows[] = {
        {FlxInputText::NO_FILTER, FlxInputText::ALL_CASES, "aB1-", "aB1-"},
        {FlxInputText::ONLY_ALPHA, FlxInputText::UPPER_CASE, "a1b", "AB"},
        {FlxInputText::ONLY_NUMERIC, FlxInputText::ALL_CASES, "4x2", "42"},
        {FlxInputText::ONLY_ALPHANUMERIC, FlxInputText::LOWER_CASE, "A-1", "a1"},
        // Mode 4 set directly without a pattern removes nothing.
        {FlxInputText::CUSTOM_FILTER, FlxInputText::ALL_CASES, "a-b", "a-b"},
    };
    for (const auto& r : rows) {
        f.set_text("");
        f.set_caretIndex(0);
        f.set_forceCase(r.forceCase);
        f.set_filterMode(r.mode);
        std::vector<std::string> actions;
        f.callback = [&](const std::string&, const std::string& a) { actions.push_back(a); };
        type(r.typed);
        EXPECT_EQ(f.text, r.want) << r.typed;
        // A filtered-out character reports nothing.
        EXPECT_EQ(actions.size(), FlxUnicodeUtil::uLength(r.want)) << r.typed;
    }
    // Changing the mode filters the text already there.
    f.set_forceCase(FlxInputText::ALL_CASES);
    f.set_filterMode(FlxInputText::NO_FILTER);
    f.set_text("ab12");
    f.set_filterMode(FlxInputText::ONLY_NUMERIC);
    EXPECT_EQ(f.text, "12");
    try {
        f.set_filterMode(7);
        FAIL() << "no error";
    } catch (const FlxException& e) {
        EXPECT_STREQ(e.what(), "FlxInputText: Unknown filterMode (7)");
    }
    // Typing while the mode is unknown changes nothing (and throws nowhere).
    type("3");
    EXPECT_EQ(f.text, "12");
}

TEST_F(InputTextTest, MaxLengthCountsCharactersAndZeroIsNoLimit) {
    FlxUIInputText& f = field();
    click(110, 108);
    f.set_maxLength(5);
    type("abcdefg");
    EXPECT_EQ(f.text, "abcde");
    f.set_maxLength(0);
    EXPECT_EQ(f.text, "abcde");
    type("fg");
    EXPECT_EQ(f.text, "abcdefg");
    f.set_maxLength(5);
    EXPECT_EQ(f.text, "abcde");
    f.set_text("\xc3\xa9\xc3\xa9\xc3\xa9");
    f.set_caretIndex(3);
    f.set_maxLength(4);
    type("\xc3\xa9\xc3\xa9");
    EXPECT_EQ(FlxUnicodeUtil::uLength(f.text), 4);
}

TEST_F(InputTextTest, OfOverlappingFieldsOnlyTheOneDrawnLastTakesTheFocus) {
    Ref<FlxUIInputText> under, over;
    start([&](uigame::PlainUiState& s) {
        under = make<FlxUIInputText>(100, 100, 300, std::string("under"), 16);
        over = make<FlxUIInputText>(150, 100, 300, std::string("over"), 16);
        s.add(under);
        s.add(over);
    });
    int underLost = 0;
    under->focusLost = [&] { ++underLost; };
    click(200, 108);
    EXPECT_TRUE(over->hasFocus);
    EXPECT_FALSE(under->hasFocus);
    type("!");
    EXPECT_EQ(over->text, "over!");
    EXPECT_EQ(under->text, "under");
    // A press on the lower field alone focuses it and takes the other's focus.
    click(110, 108);
    EXPECT_TRUE(under->hasFocus);
    EXPECT_FALSE(over->hasFocus);
    EXPECT_EQ(underLost, 1);
}

TEST_F(InputTextTest, PathologicalPatternsAreBoundedAndBadOnesRefused) {
    FlxUIInputText& f = field(std::string(30, 'a') + "!");
    f.set_customFilterPattern("(a+)+$");
    EXPECT_EQ(f.filterMode, FlxInputText::CUSTOM_FILTER);
    EXPECT_EQ(f.text, std::string(30, 'a') + "!") << "a match past its limits left the text alone";
    // A typed character whose match runs into the limits is refused.
    click(110, 108);
    f.set_text("");
    f.set_customFilterPattern("(?:a?|a?){20}[bc]");
    type("a");
    EXPECT_EQ(f.text, "");
    // A pattern that does not compile keeps the previous filter.
    f.set_customFilterPattern("[0-9]");
    type("a1");
    EXPECT_EQ(f.text, "a");
    f.set_customFilterPattern("(");
    type("2");
    EXPECT_EQ(f.text, "a");

    FlxRegex bounded("(a+)+$", FlxRegex::None, FlxInputText::FILTER_LIMITS);
    std::string out;
    EXPECT_EQ(bounded.replaceChecked(std::string(30, 'a') + "!", "", true, out), FlxRegex::Outcome::LimitHit);
    EXPECT_EQ(bounded.search("aaa"), FlxRegex::Outcome::Matched);
    EXPECT_EQ(bounded.search("b"), FlxRegex::Outcome::NoMatch);
}

TEST_F(InputTextTest, EventsFollowTheCallbackInOrder) {
    FlxUIInputText& f = field();
    std::vector<std::string> log;
    f.callback = [&](const std::string& text, const std::string& action) {
        log.push_back("callback " + action + " " + text + " after " + std::to_string(state->events.size()));
    };
    click(110, 108);
    state->events.clear();
    state->data.clear();
    type("a");
    key(BACKSPACE);
    type("b");
    key(HOME);
    key(DELETE);
    key(ENTER);
    EXPECT_EQ(state->events, (std::vector<std::string>{"input_input_text", "change_input_text", "delete_input_text",
                                                       "change_input_text", "input_input_text", "change_input_text",
                                                       "delete_input_text", "change_input_text", "enter_input_text"}));
    EXPECT_EQ(state->data[0].asString(), "a");
    EXPECT_EQ(state->data[2].asString(), "");
    EXPECT_EQ(log.front(), "callback input a after 0");
    EXPECT_EQ(log.size(), 5u);

    // Without broadcasting the callback alone runs.
    f.broadcastToFlxUI = false;
    state->events.clear();
    type("c");
    EXPECT_TRUE(state->events.empty());
    EXPECT_EQ(log.back(), "callback input c after 0");
}

TEST_F(InputTextTest, PasswordModeMasksTheDrawingNotTheText) {
    FlxUIInputText& f = field();
    click(110, 108);
    f.set_passwordMode(true);
    type("s\xc3\xa9" "cret");
    EXPECT_EQ(f.text, "s\xc3\xa9" "cret");
    EXPECT_TRUE(f.textField->displayAsPassword());
    ASSERT_EQ(f._charBoundaries->size(), 6u);
    // One mask character per code point: every box as wide as the first.
    for (FlxRect* box : *f._charBoundaries) EXPECT_EQ(box->width, (*f._charBoundaries)[0]->width);
    // Events and parameters never carry the clear text.
    EXPECT_EQ(state->data.back().asString(), "");
    f.set_params(Dynamic());
    ASSERT_TRUE(f.params.isArray());
    EXPECT_EQ(f.params.at(0).get("name").asString(), "value");
    EXPECT_EQ(f.params.at(0).get("value").asString(), "");
    f.set_passwordMode(false);
    f.set_params(Dynamic());
    EXPECT_EQ(f.params.at(0).get("value").asString(), "s\xc3\xa9" "cret");
}

TEST_F(InputTextTest, BoxesCaretAndScroll) {
    FlxUIInputText& f = field();
    f.set_text("abc");
    ASSERT_EQ(f._charBoundaries->size(), 3u);
    const auto& b = *f._charBoundaries;
    EXPECT_EQ(b[0]->x, 2);
    EXPECT_EQ(b[1]->x, b[0]->x + b[0]->width);
    EXPECT_EQ(b[2]->x, b[1]->x + b[1]->width);
    EXPECT_DOUBLE_EQ(b[2]->x + b[2]->width - 2, f.textField->textWidth());
    // Left: the caret after the last box; right and centre: moved by the room.
    const double textW = f.textField->textWidth();
    const double w = f.textField->width();
    f.set_caretIndex(3);
    EXPECT_DOUBLE_EQ(f.caret->x, 100 + textW + 2);
    f.set_alignment(std::string("right"));
    f.set_caretIndex(3);
    EXPECT_DOUBLE_EQ(f.caret->x, 100 + (w - 2 - textW - 2) + textW + 2);
    f.set_alignment(std::string("center"));
    f.set_caretIndex(0);
    EXPECT_DOUBLE_EQ(f.caret->x, 100 + (w - 2 - textW) / 2 + 2);
    // Points to indices, the caret's bounds, an empty text.
    f.set_alignment(std::string("left"));
    EXPECT_EQ(f.getCharIndexAtPoint(0, 0), 0);
    EXPECT_EQ(f.getCharIndexAtPoint(b[1]->x + 1, 0), 1);
    EXPECT_EQ(f.getCharIndexAtPoint(250, 0), 3);
    EXPECT_EQ(f.set_caretIndex(4), 4);
    EXPECT_EQ(f.set_caretIndex(5), -1);
    f.set_text("");
    f.set_caretIndex(0);
    EXPECT_DOUBLE_EQ(f.caret->x, 102);
    EXPECT_DOUBLE_EQ(f.caret->y, 102);

    // A long text scrolls so the caret stays inside; the scroll is held to
    // the text's overflow.
    click(110, 108);
    type(std::string(80, 'm'));
    const int scroll = f.textField->scrollH();
    EXPECT_GT(scroll, 0);
    EXPECT_LE(scroll, f.textField->maxScrollH());
    EXPECT_LE(f.caret->x, 100 + 300 - 2);
    EXPECT_GE(f.caret->x, 100);
    key(HOME);
    EXPECT_EQ(f.textField->scrollH(), 0);
    EXPECT_DOUBLE_EQ(f.caret->x, 102);
    f.textField->setScrollH(1 << 20);
    EXPECT_EQ(f.textField->scrollH(), f.textField->maxScrollH());
}

TEST_F(InputTextTest, OneTypingReportOfTwoCharactersIsOneKeyPress) {
    FlxUIInputText& f = field();
    click(110, 108);
    platform::WindowEvent down;
    down.kind = platform::WindowEvent::Kind::KeyDown;
    down.keyCode = 81;  // Q
    platform::WindowEvent text;
    text.kind = platform::WindowEvent::Kind::TextInput;
    std::snprintf(text.text, sizeof text.text, "%s", "q\xc3\xa9");
    std::vector<platform::WindowEvent> delivered;
    platform::TypedTextJoiner joiner;
    auto deliver = [&](const platform::WindowEvent& e) { delivered.push_back(e); };
    joiner.take(down, deliver);
    joiner.take(text, deliver);
    joiner.flush(deliver);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].typedChar, 'q');
    EXPECT_FALSE(delivered[0].typedOnly);
    EXPECT_EQ(delivered[1].typedChar, 0xE9u);
    EXPECT_TRUE(delivered[1].typedOnly);
    for (const auto& e : delivered) platform::dispatchInputToStage(*stage, e);
    EXPECT_EQ(f.text, "q\xc3\xa9");
    frame();
    int presses = 0;
    for (int code = 0; code < FlxKey::CODE_LIMIT; ++code)
        if (FlxG::keys->checkStatus(code, FlxInputState::JUST_PRESSED)) ++presses;
    EXPECT_EQ(presses, 1);

    // A report with no key before it: each character a key-down of its own.
    platform::dispatchInputToStage(*stage, text);
    EXPECT_EQ(f.text, "q\xc3\xa9q\xc3\xa9");
}

TEST_F(InputTextTest, DestroyStopsListeningAndBlinking) {
    FlxUIInputText& f = field("x");
    click(110, 108);
    ASSERT_TRUE(f.hasFocus);
    ASSERT_TRUE(f.listening());
    Ref<FlxTimer> timer = f._caretTimer;
    Ref<FlxSprite> caret = f.caret;
    ASSERT_TRUE(timer->active);
    state->remove(made.get(), true);
    made->destroy();
    EXPECT_FALSE(made->listening());
    EXPECT_FALSE(timer->active);
    const bool shown = caret->visible;
    frames(70);
    EXPECT_EQ(caret->visible, shown) << "a destroyed field's blink went on";
    key(65, 'a');  // nothing listens any more
}

TEST_F(InputTextTest, AnUnchangedFieldDrawsWithoutAllocating) {
    // A field is measured again at every draw; with nothing changed that
    // must cost nothing, focused (caret shown) or not.
    for (bool focused : {false, true}) {
        SCOPED_TRACE(focused ? "focused" : "not focused");
        FlxUIInputText& f = field("abc");
        if (focused) click(105, 108);
        frames(3);
        testsupport::AllocCounter counter;
        frames(5);
        EXPECT_EQ(counter.allocations(), 0u);
        EXPECT_EQ(f.hasFocus, focused);
    }
}

}  // namespace
