/*
 * Drives the numeric stepper, a text field with a plus and a minus button, inside a live UI state.
 * Input comes in as mouse clicks, as key events sent to the stage, or as a direct call of the text
 * callback; each path ends in a clamped value, a rewritten text and, for user input, a pair of
 * broadcast events. The state records events, data, params and senders in parallel vectors, which
 * tests clear before the part they measure. Number reading is also tried under a locale with a
 * decimal comma, switched on by a scope guard.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/ui/widgets/FlxUIInputText.h"
#include "engine/ui/widgets/FlxUINumericStepper.h"
#include "platform/WindowEvent.h"
#include "tests/engine/ui/UiGameTestSupport.h"
#include "tests/engine/ui/widgets/ButtonSkinTestSupport.h"
#include "tests/engine/ui/widgets/SmallWidgetSkinsTestSupport.h"

using namespace flx;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The process's number locale switched to one whose decimal mark is a comma
// for the scope, when the machine has one.
struct CommaLocale {
    // A null name asks for the current locale without changing it. The answer is copied into a
    // string because later setlocale calls may overwrite the buffer it points to.
    CommaLocale() : saved(std::setlocale(LC_NUMERIC, nullptr)) {
        // The first name the system accepts wins; a refused name leaves the locale as it was.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
            if (std::setlocale(LC_NUMERIC, name)) {
                active = true;
                break;
            }
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT, so
    // later tests don't inherit the comma.
    ~CommaLocale() { std::setlocale(LC_NUMERIC, saved.c_str()); }
    std::string saved;
    bool active = false;
};

class StepperTest : public uigame::UiGameTest {
protected:
    void SetUp() override {
        uigame::UiGameTest::SetUp();
        auto img = [this](const std::string& id, int w, int h, const std::vector<std::uint32_t>& px) {
            image(id, w, h, px);
        };
        // Registered before the test body runs, so the buttons built there can find their images.
        buttonskin::registerSkins(img);
        smallskins::registerSkins(img);
    }
    // The chart editor's kind of stepper: step 1, value 5 in [0, 10].
    FlxUINumericStepper& withStepper(double step = 1, double value = 5, double min = 0, double max = 10,
                                     int decimals = 0, int stack = FlxUINumericStepper::STACK_HORIZONTAL) {
        auto& s = start([&](uigame::PlainUiState& st) {
            stepper = make<FlxUINumericStepper>(100, 200, step, value, min, max, decimals, stack);
            // One recognisable param, so a test can tell that the stepper's own params travel with
            // its events.
            Dynamic p = Dynamic::array();
            p.push("tempo");
            stepper->set_params(p);
            st.add(stepper);
        });
        state = &s;
        // Drops whatever was recorded while the stepper was built and added, so that tests count
        // from zero.
        clearEvents();
        return *stepper;
    }
    // The four vectors are read with a common index, so they have to be emptied together.
    void clearEvents() {
        state->events.clear();
        state->data.clear();
        state->params.clear();
        state->senders.clear();
    }
    // The frame after each step lets the button notice hover, press and release one after the
    // other; merged into one frame, they would not make a click.
    void clickAt(double x, double y) {
        moveMouse(x, y);
        frame();
        mouseDown();
        frame();
        mouseUp();
        frame();
    }
    void clickCentre(FlxSprite& s) { clickAt(s.x + s.get_width() / 2, s.y + s.get_height() / 2); }
    // Key down with the character it typed, then up.
    void typeKey(std::uint32_t code, std::uint32_t typed = 0) {
        platform::WindowEvent e;
        e.kind = platform::WindowEvent::Kind::KeyDown;
        e.keyCode = code;
        e.typedChar = typed;
        platform::dispatchInputToStage(*stage, e);
        e.kind = platform::WindowEvent::Kind::KeyUp;
        platform::dispatchInputToStage(*stage, e);
    }
    std::string text() const { return stepper->text_field->text; }

    Ref<FlxUINumericStepper> stepper;
    uigame::PlainUiState* state = nullptr;
};

TEST_F(StepperTest, DefaultsAndTheTwoButtonLayouts) {
    start([&](uigame::PlainUiState& st) {
        // Built without arguments, as withStepper would replace the defaults under test.
        stepper = make<FlxUINumericStepper>();
        st.add(stepper);
    });
    FlxUINumericStepper& s = *stepper;
    EXPECT_EQ(s.value, 0);
    EXPECT_EQ(s.min, -999);
    EXPECT_EQ(s.max, 999);
    EXPECT_EQ(s.stepSize, 1);
    EXPECT_EQ(text(), "0");
    ASSERT_NE(dynamic_cast<FlxUIInputText*>(s.text_field.get()), nullptr);
    // The inner widgets are muted so that the stepper alone reports a change; otherwise one click
    // would send several sets of events.
    EXPECT_FALSE(dynamic_cast<FlxUIInputText*>(s.text_field.get())->broadcastToFlxUI);
    EXPECT_EQ(s.text_field->get_width(), 25);
    EXPECT_FALSE(s.button_plus->broadcastToFlxUI);
    EXPECT_FALSE(s.button_minus->broadcastToFlxUI);

    // Side by side right of the field, one pixel over its box, two taller.
    const FlxText& f = *s.text_field;
    // The cast cuts a fractional field height before the 2 is added, matching the whole pixel size
    // of the buttons.
    const int side = static_cast<int>(f.get_height()) + 2;
    EXPECT_EQ(s.button_plus->get_width(), side);
    EXPECT_EQ(s.button_plus->get_height(), side);
    EXPECT_EQ(s.button_plus->x, f.x + f.get_width() + 1);
    EXPECT_EQ(s.button_plus->y, f.y - 1);
    EXPECT_EQ(s.button_minus->x, s.button_plus->x + side);
    EXPECT_EQ(s.button_minus->y, s.button_plus->y);

    // One above the other, each half the field's height plus one.
    s.set_stack(FlxUINumericStepper::STACK_VERTICAL);
    // For a field 14 high, each button is 1 + 7 = 8. Plus then covers -1 to 7 from the field's
    // top, and minus starts at 1 + 14 - 8 = 7 and ends at 15, so they meet without a gap and
    // together span the same 16 pixels as a side by side button.
    const int half = 1 + static_cast<int>(f.get_height() / 2);
    EXPECT_EQ(s.button_plus->get_height(), half);
    EXPECT_EQ(s.button_minus->get_height(), half);
    EXPECT_EQ(s.button_plus->x, f.x + f.get_width() + 1);
    EXPECT_EQ(s.button_plus->y, f.y - 1);
    EXPECT_EQ(s.button_minus->x, s.button_plus->x);
    EXPECT_EQ(s.button_minus->y, 1 + f.y + f.get_height() - half);

    // Any other value is kept and moves nothing.
    const double px = s.button_plus->x, py = s.button_plus->y;
    EXPECT_EQ(s.set_stack(7), 7);
    EXPECT_EQ(s.stack, 7);
    EXPECT_EQ(s.button_plus->x, px);
    EXPECT_EQ(s.button_plus->y, py);
}

TEST_F(StepperTest, TheValueIsClampedAndShownRounded) {
    struct Case {
        const char* name;
        double value;
        int decimals;
        bool percent;
        double min, max;
        double expectValue;
        const char* expectText;
    };
    // Rounding goes half up toward positive infinity: 2.25 scaled by 10 is 22.5 and becomes 2.3,
    // while -2.5 becomes -2. Rounding touches the text alone; the stored value keeps its digits.
    // With 400 decimals the scale 10^400 overflows a double, and the number must still print as
    // 2.5. With a minimum of 20 and a maximum of 10, the value 5 ends at 10 because the upper
    // limit has the last word.
    const Case cases[] = {
        {"one decimal rounds half up", 2.25, 1, false, -999, 999, 2.25, "2.3"},
        {"percent", 0.5, 0, true, -999, 999, 0.5, "50%"},
        {"percent with a decimal", 0.1234, 1, true, -999, 999, 0.1234, "12.3%"},
        {"whole numbers print without a point", 12, 3, false, -999, 999, 12, "12"},
        {"negative halves round up", -2.5, 0, false, -999, 999, -2.5, "-2"},
        {"at most 15 significant digits", 1.0 / 3.0, 20, false, -999, 999, 1.0 / 3.0, "0.333333333333333"},
        {"beyond 32 bits", 5e9, 2, false, 0, 1e10, 5e9, "5000000000"},
        {"beyond 32 bits in percent", 3e9, 0, true, 0, 1e10, 3e9, "300000000000%"},
        {"above the maximum", 1200, 0, false, -999, 999, 999, "999"},
        {"below the minimum", -1200, 0, false, -999, 999, -999, "-999"},
        {"a minimum above the maximum: the maximum wins", 5, 0, false, 20, 10, 10, "10"},
        {"plus infinity", kInf, 0, false, 0, 10, 10, "10"},
        {"minus infinity", -kInf, 0, false, 0, 10, 0, "0"},
        {"decimals past the doubles' range", 2.5, 400, false, 0, 10, 2.5, "2.5"},
    };
    withStepper();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlxUINumericStepper& s = *stepper;
        // The limits and format are written straight to the fields, so that the row's whole setup
        // is in place before set_value does the clamping and rewrites the text.
        s.min = c.min;
        s.max = c.max;
        s.decimals = c.decimals;
        s.isPercent = c.percent;
        EXPECT_EQ(s.set_value(c.value), c.expectValue);
        EXPECT_EQ(s.value, c.expectValue);
        EXPECT_EQ(text(), c.expectText);
        // decimalize neither scales nor adds the sign, so the percent case has to do both here:
        // 0.1234 becomes 12.34, then "12.3" and "%".
        EXPECT_EQ(FlxUINumericStepper::decimalize(c.percent ? c.expectValue * 100 : c.expectValue, c.decimals) +
                      (c.percent ? "%" : ""),
                  c.expectText);
    }
    EXPECT_TRUE(state->events.empty()) << "setting the value sends nothing";
}

TEST_F(StepperTest, SettersKeepTheValueInRangeAndNeverNaN) {
    FlxUINumericStepper& s = withStepper(1, 5, 0, 10);
    // A negative count of decimals is raised to 0, and the setter returns what it stored.
    EXPECT_EQ(s.set_decimals(-2), 0);
    EXPECT_EQ(s.decimals, 0);
    // A minimum above the maximum moves the value to the maximum.
    s.set_min(20);
    EXPECT_EQ(s.value, 10);
    EXPECT_EQ(text(), "10");
    s.set_min(0);
    EXPECT_EQ(s.value, 10) << "a lower minimum leaves the value";
    // Lowering the maximum pulls the value down from 10 to 4 at once and refreshes the text.
    s.set_max(4);
    EXPECT_EQ(s.value, 4);
    // Percent is a matter of display: the value stays 4 and the text shows 4 x 100.
    s.set_isPercent(true);
    EXPECT_EQ(text(), "400%");
    s.set_isPercent(false);
    s.set_decimals(2);
    s.set_value(1.005);
    EXPECT_EQ(text(), "1");  // 1.005 is 1.00499... in binary
    // NaN compares false with both limits, so clamping by comparison would let it through; the
    // setter has to keep the old value instead.
    s.set_value(std::nan(""));
    EXPECT_EQ(s.value, 1.005);
    EXPECT_EQ(text(), "1");
}

TEST_F(StepperTest, ButtonClicksStepAndAlwaysSendTheClickAndChangePair) {
    // Starting at 9 puts the second plus click on the maximum, where the value can't move but the
    // events are still due.
    FlxUINumericStepper& s = withStepper(1, 9, 0, 10);
    clickCentre(*s.button_plus);
    EXPECT_EQ(s.value, 10);
    EXPECT_EQ(text(), "10");
    clickCentre(*s.button_plus);  // at the maximum
    EXPECT_EQ(s.value, 10);
    clickCentre(*s.button_minus);
    EXPECT_EQ(s.value, 9);
    const std::vector<std::string> pair{"click_numeric_stepper", "change_numeric_stepper"};
    std::vector<std::string> expect;
    for (int i = 0; i < 3; ++i) expect.insert(expect.end(), pair.begin(), pair.end());
    EXPECT_EQ(state->events, expect) << "the inner buttons send nothing of their own";
    // The values after the three clicks are 10, 10 and 9, and each appears twice because click and
    // change carry the same number.
    const std::vector<double> values{10, 10, 10, 10, 9, 9};
    for (std::size_t i = 0; i < state->data.size(); ++i) {
        EXPECT_EQ(state->data[i].asFloat(), values[i]) << i;
        EXPECT_EQ(state->senders[i], stepper.get());
        EXPECT_EQ(state->params[i].at(0).asString(), "tempo");
    }

    // Without broadcasting the value still steps; skipped updates ignore the pointer.
    clearEvents();
    // Broadcasting affects the events alone, so the click below still takes 9 to 8.
    s.broadcastToFlxUI = false;
    clickCentre(*s.button_minus);
    EXPECT_EQ(s.value, 8);
    EXPECT_TRUE(state->events.empty());
    // The flag is handed on to both buttons, since they are what reacts to the pointer.
    s.set_skipButtonUpdate(true);
    EXPECT_TRUE(s.button_plus->skipButtonUpdate);
    EXPECT_TRUE(s.button_minus->skipButtonUpdate);
    clickCentre(*s.button_minus);
    EXPECT_EQ(s.value, 8);
}

TEST_F(StepperTest, TypedTextIsReadAsTheCLibraryReadsANumber) {
    struct Case {
        const char* typed;
        bool takes;  // edit and change are sent
        double value;
        const char* shown;
    };
    // A single trailing point is left alone, because rewriting "1." to "1" would take away the
    // point before the decimals are typed. Infinities and the overflowing 1e999 are numbers and
    // get clamped, but "nan" is refused. Hexadecimal is read too: 0x10 is 16, and 0x1p3 is 1 x 2^3
    // = 8.
    const Case cases[] = {
        {"1.", false, 5, "5"},        // still being typed
        {".", false, 5, "5"},
        {"12ab", true, 12, "12"},     // the rest is ignored
        {"", true, -20, "-20"},       // an empty text is the minimum
        {"nan", false, 5, "5"},
        {"-", false, 5, "5"},
        {"abc", false, 5, "5"},
        {"inf", true, 100, "100"},
        {"-infinity", true, -20, "-20"},
        {"1e999", true, 100, "100"},
        {"0x10", true, 16, "16"},
        {" 5", true, 5, "5"},
        {"+7.25e1", true, 72.5, "72.5"},
        {"1..", true, 1, "1"},        // two points: the number before them
        {"3,75", true, 3, "3"},       // no comma decimal mark
        {"0x1p3", true, 8, "8"},
    };
    // The range of -20 to 100 makes both clamps visible, and one decimal lets 72.5 show in full.
    FlxUINumericStepper& s = withStepper(1, 5, -20, 100, 1);
    CommaLocale comma;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        // Each row starts again from 5, and clearing afterwards removes the previous row's events.
        s.set_value(5);
        clearEvents();
        // Calls the stepper's callback directly, without typing, so in a refused row the field
        // still shows the 5 written by set_value.
        s._onInputTextEvent(c.typed, FlxInputText::INPUT_ACTION);
        EXPECT_EQ(s.value, c.value);
        if (c.takes) {
            EXPECT_EQ(text(), c.shown);
            EXPECT_EQ(state->events, (std::vector<std::string>{"edit_numeric_stepper", "change_numeric_stepper"}));
            for (const Dynamic& d : state->data) EXPECT_EQ(d.asFloat(), c.value);
        } else {
            EXPECT_EQ(text(), "5");
            EXPECT_TRUE(state->events.empty());
        }
    }
}

TEST_F(StepperTest, TheReadingIgnoresTheProcessLocale) {
    CommaLocale comma;
    // Under a comma locale the C library's own reading would give the opposite results here, 1 for
    // "1.5" and 1.5 for "1,5".
    EXPECT_EQ(FlxUINumericStepper::readNumber("1.5"), 1.5);
    EXPECT_EQ(FlxUINumericStepper::readNumber("1,5"), 1.0);
    EXPECT_EQ(FlxUINumericStepper::readNumber("0x10"), 16.0);
    EXPECT_EQ(FlxUINumericStepper::readNumber(" 5"), 5.0);
    EXPECT_EQ(FlxUINumericStepper::readNumber("-"), std::nullopt);
    // The explicit length keeps the zero byte inside the view; reading stops there, giving 7 and
    // not 79.
    EXPECT_EQ(FlxUINumericStepper::readNumber(std::string_view("7\0" "9", 3)), 7.0);
    // A machine without such a locale still passes, so the log tells that the comma case was not
    // really tried.
    if (!comma.active) GTEST_LOG_(INFO) << "no locale with a comma decimal mark here; read in the C locale only";
}

TEST_F(StepperTest, KeysInTheFieldEditTheValue) {
    FlxUINumericStepper& s = withStepper(1, 5, 0, 100);
    FlxText& f = *s.text_field;
    // Clicking 2 pixels from the right edge lands behind the short text, so the caret goes to its
    // end and the next digit is appended.
    clickAt(f.x + f.get_width() - 2, f.y + f.get_height() / 2);
    ASSERT_TRUE(dynamic_cast<FlxUIInputText&>(f).hasFocus);
    clearEvents();
    typeKey('7', '7');  // "57"
    EXPECT_EQ(s.value, 57);
    typeKey(8);  // backspace: "5"
    EXPECT_EQ(s.value, 5);
    // Emptying the field sets the minimum and writes it back, so the text is "0" rather than
    // blank.
    typeKey(8);  // empty: the minimum
    EXPECT_EQ(s.value, 0);
    EXPECT_EQ(text(), "0");
    typeKey(13);  // enter takes the current value again
    EXPECT_EQ(s.value, 0);
    const std::vector<std::string> pair{"edit_numeric_stepper", "change_numeric_stepper"};
    std::vector<std::string> expect;
    // Four keys were pressed and each sends one pair, including enter, which leaves the value
    // unchanged.
    for (int i = 0; i < 4; ++i) expect.insert(expect.end(), pair.begin(), pair.end());
    EXPECT_EQ(state->events, expect) << "the field itself sends no events";
}

TEST_F(StepperTest, ColourGoesToTheButtonsAndTheFieldsBackground) {
    FlxUINumericStepper& s = withStepper();
    // Taken before the change, because the text's colour has to be compared with what it was and
    // not with a fixed value.
    const FlxColor fieldColor = s.text_field->color;
    s.set_color(0xFF112233);
    EXPECT_EQ(s.color, 0xFF112233);
    EXPECT_EQ(s.button_plus->color, 0xFF112233);
    EXPECT_EQ(s.button_minus->color, 0xFF112233);
    EXPECT_EQ(dynamic_cast<FlxUIInputText&>(*s.text_field).backgroundColor, 0xFF112233);
    EXPECT_EQ(s.text_field->color, fieldColor) << "the text keeps its own colour";
}

}  // namespace
