#pragma once
// The toolkit's number field: a text field showing a number and a plus and
// a minus button beside it. The value stays within [min, max] (max wins
// when min > max) and shows rounded to `decimals` places, or times 100 with
// a "%" in percent mode. A button click steps the value and sends
// "click_numeric_stepper" then "change_numeric_stepper" (also when the
// clamp left it unchanged); an action in the field that makes its text a
// number sends "edit_numeric_stepper" then "change_numeric_stepper". Each
// carries the value and `params`.
//
// Typed text is read as the C library reads a number at the start of a text
// (leading blanks, sign, decimal or hexadecimal, exponent, infinity), in
// the "C" locale whatever the process locale is; the rest of the text is
// ignored. An empty text reads as `min`. A text that begins with no number,
// reads as NaN, or still ends in its only "." changes nothing and sends
// nothing. The value itself never becomes NaN.
//
// The rounding is done in double, so values of any magnitude print right
// ("%.15g", whole numbers without a point).
//
// Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "engine/graphics/text/FlxText.h"
#include "engine/ui/FlxUIGroup.h"
#include "engine/ui/interfaces/IFlxUIClickable.h"
#include "engine/ui/interfaces/IHasParams.h"
#include "engine/ui/widgets/FlxUITypedButton.h"
#include "engine/util/Dynamic.h"

namespace flx {

class FlxUINumericStepper : public FlxUIGroup, public IHasParams, public IFlxUIClickable {
public:
    static constexpr int STACK_VERTICAL = 0;
    static constexpr int STACK_HORIZONTAL = 1;
    static inline const std::string CLICK_EVENT = "click_numeric_stepper";
    static inline const std::string EDIT_EVENT = "edit_numeric_stepper";
    static inline const std::string CHANGE_EVENT = "change_numeric_stepper";

    // A null field becomes an input field 25 wide; null buttons become thin
    // square buttons with a plus and a minus mark.
    explicit FlxUINumericStepper(double X = 0, double Y = 0, double StepSize = 1, double DefaultValue = 0,
                                 double Min = -999, double Max = 999, int Decimals = 0, int Stack = STACK_HORIZONTAL,
                                 const Ref<FlxText>& TextField = nullptr,
                                 const Ref<FlxUITypedButton>& ButtonPlus = nullptr,
                                 const Ref<FlxUITypedButton>& ButtonMinus = nullptr, bool IsPercent = false);

    Ref<FlxUITypedButton> button_plus;
    Ref<FlxUITypedButton> button_minus;
    Ref<FlxText> text_field;
    double stepSize = 0;
    int decimals = 0;  // write through set_decimals
    double min = 0;    // write through set_min
    double max = 10;   // write through set_max
    double value = 0;  // write through set_value
    int stack = STACK_HORIZONTAL;  // write through set_stack
    bool isPercent = false;        // write through set_isPercent
    Dynamic params;                // write through set_params
    bool skipButtonUpdate = false;  // write through set_skipButtonUpdate

    // Clamps, shows and returns the value; NaN leaves the value as it is.
    double set_value(double v);
    // A new minimum above the value (or maximum below it) moves the value.
    double set_min(double v);
    double set_max(double v);
    // Negative becomes 0.
    int set_decimals(int d);
    bool set_isPercent(bool b);
    // Lays the buttons out beside the field; any other value is stored and
    // moves nothing.
    int set_stack(int s);
    const Dynamic& get_params() const override { return params; }
    const Dynamic& set_params(const Dynamic& p) override { return params = p; }
    bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
    bool set_skipButtonUpdate(bool b) override;
    // Kept as the stepper's own colour (not passed to the members); the
    // buttons take it, and the field as its background (an input field) or
    // its colour.
    FlxColor set_color(FlxColor c) override;

    // The number rounded to `digits` places, as the field shows it.
    static std::string decimalize(double number, int digits);
    // The number at the start of a typed text, read the C library's way in
    // the "C" locale; none when the text begins with no number.
    static std::optional<double> readNumber(std::string_view text);

    void _doCallback(const std::string& event);
    void _onPlus();
    void _onMinus();
    // The field's change callback, for every action.
    void _onInputTextEvent(const std::string& text, const std::string& action);

    static const PropertyTable& propertyTable();
    const PropertyTable& properties() const override { return propertyTable(); }

private:
    void showValue();
};

}  // namespace flx
