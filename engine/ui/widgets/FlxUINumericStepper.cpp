/*
 * Keeps one number behind a text field and two buttons. Clicks come in through _onPlus and
 * _onMinus and typing through _onInputTextEvent; they hand the new number to set_value, which
 * clamps it, stores it and rewrites the text, and then _doCallback reports it. Changes of decimals
 * or percent mode run through set_value as well, just to redraw the text, while a new limit does
 * so when it cuts off the current value. Placing the buttons is separate: set_stack measures the
 * field and needs all three members to be there.
 */
#include "engine/ui/widgets/FlxUINumericStepper.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/layout/FlxUIAssets.h"
#include "engine/ui/widgets/FlxUIInputText.h"
#include "engine/util/NumberText.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

namespace {

constexpr int kFieldWidth = 25;
const std::vector<int> kThinSlice = {2, 2, 15, 15};

// Cuts toward zero, 2.9 to 2 and -2.9 to -2, and holds a size beyond the int range at its end.
int whole(double v) { return saturatingToInt32(std::trunc(v)); }

// The "C" locale, made once: strtod_l reads with it whatever the process
// locale says the decimal mark is.
locale_t cLocale() {
    // Made on the first call and kept for the life of the process. newlocale gives null when it
    // fails, so a caller has to check.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

Ref<FlxUITypedButton> makeButton(int side, const std::string& markImage) {
    auto button = make<FlxUITypedButton>(0, 0);
    std::vector<FlxGraphicAsset> assets{FlxGraphicAsset(FlxUIAssets::IMG_BUTTON_THIN)};
    std::vector<IFlxUIButton::SliceRect> slices{kThinSlice};
    button->loadGraphicSlice9(&assets, side, side, &slices, 0, -1, false, FlxUIAssets::IMG_BUTTON_SIZE,
                              FlxUIAssets::IMG_BUTTON_SIZE);
    button->set_label(make<FlxSprite>(0, 0, FlxGraphicAsset(markImage)));
    return button;
}

}  // namespace

FlxUINumericStepper::FlxUINumericStepper(double X, double Y, double StepSize, double DefaultValue, double Min,
                                         double Max, int Decimals, int Stack, const Ref<FlxText>& TextField,
                                         const Ref<FlxUITypedButton>& ButtonPlus,
                                         const Ref<FlxUITypedButton>& ButtonMinus, bool IsPercent)
    : FlxUIGroup(X, Y) {
    text_field = TextField ? TextField : Ref<FlxText>(make<FlxUIInputText>(0, 0, kFieldWidth));
    // A given field may arrive with a position of its own. The buttons are placed from the field's
    // position, so it starts at the origin.
    text_field->set_x(0);
    text_field->set_y(0);
    text_field->set_text(numberToText(DefaultValue));
    // Only an input field reports typing; a plain text just shows the value. The callback captures
    // a bare `this` because the stepper owns the field, and a Ref back would keep both alive for
    // good.
    if (auto* input = dynamic_cast<FlxUIInputText*>(text_field.get())) {
        input->set_lines(1);
        input->callback = [this](const std::string& text, const std::string& action) {
            _onInputTextEvent(text, action);
        };
        input->broadcastToFlxUI = false;
    }

    // Each limit is checked against what the members hold at that moment, at first 0 to 10. With
    // Min 20 and Max 50, set_min lifts the value to 20 and the old maximum pulls it to 10; the
    // default value must therefore be set after both limits.
    stepSize = StepSize;
    set_decimals(Decimals);
    set_min(Min);
    set_max(Max);
    set_value(DefaultValue);
    set_isPercent(IsPercent);

    // A starting size for the default buttons only; set_stack fits them again below. A field 18
    // high gives 19 here, then 20 side by side or 10 stacked.
    const int side = whole(text_field->get_height()) + 1;
    button_plus = ButtonPlus ? ButtonPlus : makeButton(side, FlxUIAssets::IMG_PLUS);
    button_minus = ButtonMinus ? ButtonMinus : makeButton(side, FlxUIAssets::IMG_MINUS);

    add(text_field);
    add(button_plus);
    add(button_minus);

    // The click callback of a given button is replaced. Its own broadcast is turned off, so a
    // click reaches the UI as the stepper's events.
    if (button_plus->onUp) button_plus->onUp->callback = [this] { _onPlus(); };
    button_plus->broadcastToFlxUI = false;
    if (button_minus->onUp) button_minus->onUp->callback = [this] { _onMinus(); };
    button_minus->broadcastToFlxUI = false;

    set_stack(Stack);
}

double FlxUINumericStepper::set_value(double v) {
    if (!std::isnan(v)) {
        value = v;
        // The order decides what crossed limits do: with min 10 and max 5, a 7 goes up to 10 and
        // then down to 5.
        if (value < min) value = min;
        if (value > max) value = max;
    }
    // Runs for NaN too, so the field shows the kept value again.
    showValue();
    return value;
}

void FlxUINumericStepper::showValue() {
    if (!text_field) return;
    // Percent mode changes the text, not the stored value. The rounding comes after the
    // multiplication: 0.256 shows as "25.6%" with one decimal and as "26%" with none.
    if (isPercent)
        text_field->set_text(decimalize(value * 100, decimals) + "%");
    else
        text_field->set_text(decimalize(value, decimals));
}

std::string FlxUINumericStepper::decimalize(double number, int digits) {
    const double tens = std::pow(10.0, digits);
    // Halves go up, toward positive infinity: with no digits 2.5 gives 3 and -2.5 gives -2. With
    // two digits 3.14159 becomes 314.159, then 314, then 3.14.
    const double rounded = std::floor(number * tens + 0.5) / tens;
    // Past the range of doubles the rounding means nothing (and would give
    // NaN): the number prints as it is.
    return numberToText(std::isfinite(rounded) ? rounded : number);
}

std::optional<double> FlxUINumericStepper::readNumber(std::string_view text) {
    // strtod wants a terminated text; a NUL inside ends the reading there,
    // as the rest of any text is ignored.
    const std::string terminated(text);
    const char* begin = terminated.c_str();
    char* end = nullptr;
    const locale_t c = cLocale();
    // Without the "C" locale the reading falls back to the process locale.
    const double v = c ? strtod_l(begin, &end, c) : std::strtod(begin, &end);
    // An untouched `end` is the only sign that no number was found, since the result is 0 then,
    // just as for a typed "0".
    if (end == begin) return std::nullopt;
    return v;
}

// Returns the limit, not the value. A NaN limit compares false everywhere, so it moves nothing and
// stops clamping on its side.
double FlxUINumericStepper::set_min(double v) {
    min = v;
    if (v > value) set_value(v);
    return v;
}

// Raising the maximum again does not bring back a value that was cut: 80 under a maximum of 50
// becomes 50 and stays 50 when the maximum goes to 100.
double FlxUINumericStepper::set_max(double v) {
    max = v;
    if (v < value) set_value(v);
    return v;
}

int FlxUINumericStepper::set_decimals(int d) {
    decimals = d < 0 ? 0 : d;
    // Redraws only; the value is not rounded. With one decimal 1.25 shows as "1.3", yet the next
    // click steps from 1.25.
    set_value(value);
    return decimals;
}

bool FlxUINumericStepper::set_isPercent(bool b) {
    isPercent = b;
    set_value(value);
    return b;
}

int FlxUINumericStepper::set_stack(int s) {
    stack = s;
    if (!text_field || !button_plus || !button_minus) return s;
    // An input field has the buttons set 1 further out. Take one at (0, 0), 25 wide and 18 high.
    // Side by side, the plus is 20 high at (26, -1), reaching 1 past the field above and below.
    // Stacked, both are 10 high, the plus from -1 to 9 and the minus from 9 to 19, so they meet.
    const double o = dynamic_cast<FlxUIInputText*>(text_field.get()) ? 1 : 0;
    const double fieldX = text_field->x;
    const double fieldY = text_field->y;
    const double fieldW = text_field->get_width();
    const double fieldH = text_field->get_height();
    auto fit = [](FlxUITypedButton& button, int side) {
        // Only the height is compared, so a given button that already has the right height keeps
        // its width. The minus button is therefore placed by the plus button's real width.
        if (button.get_height() != side) button.resize(side, side);
    };
    if (s == STACK_HORIZONTAL) {
        const int side = whole(fieldH) + 2;
        fit(*button_plus, side);
        fit(*button_minus, side);
        button_plus->set_x(o + fieldX + fieldW);
        button_plus->set_y(fieldY - o);
        button_minus->set_x(button_plus->x + button_plus->get_width());
        button_minus->set_y(button_plus->y);
    } else if (s == STACK_VERTICAL) {
        const int side = 1 + whole(fieldH / 2);
        fit(*button_plus, side);
        fit(*button_minus, side);
        button_plus->set_x(o + fieldX + fieldW);
        button_plus->set_y(fieldY - o);
        button_minus->set_x(o + fieldX + fieldW);
        button_minus->set_y(o + fieldY + fieldH - button_minus->get_height());
    }
    return s;
}

bool FlxUINumericStepper::set_skipButtonUpdate(bool b) {
    skipButtonUpdate = b;
    if (button_plus) button_plus->set_skipButtonUpdate(b);
    if (button_minus) button_minus->set_skipButtonUpdate(b);
    return b;
}

FlxColor FlxUINumericStepper::set_color(FlxColor c) {
    color = c;
    if (button_plus) button_plus->set_color(c);
    if (button_minus) button_minus->set_color(c);
    if (auto* input = dynamic_cast<FlxInputText*>(text_field.get()))
        input->set_backgroundColor(c);
    else if (text_field)
        text_field->set_color(c);
    return c;
}

void FlxUINumericStepper::_doCallback(const std::string& event) {
    if (broadcastToFlxUI) FlxUI::event(event, this, Dynamic(value), params);
}

void FlxUINumericStepper::_onPlus() {
    // A receiver of the first event may drop the last reference to the stepper, and the second
    // event still reads its members. The value is read anew for each event, so a change made by
    // the first receiver shows in the second.
    Ref<FlxUINumericStepper> pin(this);
    set_value(value + stepSize);
    _doCallback(CLICK_EVENT);
    _doCallback(CHANGE_EVENT);
}

void FlxUINumericStepper::_onMinus() {
    Ref<FlxUINumericStepper> pin(this);
    set_value(value - stepSize);
    _doCallback(CLICK_EVENT);
    _doCallback(CHANGE_EVENT);
}

void FlxUINumericStepper::_onInputTextEvent(const std::string& text, const std::string&) {
    const std::string typed = text.empty() ? numberToText(min) : text;
    // "1." is a number still being typed.
    const std::size_t dot = typed.find('.');
    // Setting the value now would rewrite the field as "1" and the point could never be typed. In
    // "1.2." the first point is not the last character, so that text is read, as 1.2.
    if (dot != std::string::npos && dot == typed.size() - 1) return;
    const std::optional<double> read = readNumber(typed);
    // strtod accepts "nan" as a number. set_value would ignore it, but the events would still go
    // out.
    if (!read || std::isnan(*read)) return;
    Ref<FlxUINumericStepper> pin(this);
    // Also rewrites what was typed: "1500" with a maximum of 999 turns into "999" in the field.
    set_value(*read);
    _doCallback(EDIT_EVENT);
    _doCallback(CHANGE_EVENT);
}

const PropertyTable& FlxUINumericStepper::propertyTable() {
    using S = FlxUINumericStepper;
    // Writes go through the setters, so a value set by name is clamped and shown like any other.
    // `stepSize` is a plain field because nothing has to follow its change.
    static const PropertyTable table(
        "FlxUINumericStepper", &FlxUIGroup::propertyTable(),
        {Property{"value", PropType::Float, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const S*>(self)->value); },
                  [](void* self, const PropValue& v) { static_cast<S*>(self)->set_value(propToNumber(v)); }},
         Property{"min", PropType::Float, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const S*>(self)->min); },
                  [](void* self, const PropValue& v) { static_cast<S*>(self)->set_min(propToNumber(v)); }},
         Property{"max", PropType::Float, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const S*>(self)->max); },
                  [](void* self, const PropValue& v) { static_cast<S*>(self)->set_max(propToNumber(v)); }},
         Property{"decimals", PropType::Int, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<double>(static_cast<const S*>(self)->decimals)); },
                  [](void* self, const PropValue& v) {
                      // 2.9 counts as 2 places; a negative number is then raised to 0 by
                      // set_decimals.
                      static_cast<S*>(self)->set_decimals(saturatingToInt32(std::trunc(propToNumber(v))));
                  }},
         Property{"isPercent", PropType::Bool, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const S*>(self)->isPercent); },
                  [](void* self, const PropValue& v) { static_cast<S*>(self)->set_isPercent(propToBool(v)); }},
         field<&S::stepSize>("stepSize")});
    return table;
}

}  // namespace flx
