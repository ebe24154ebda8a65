// Text typed into a numeric stepper's field, as the stepper reads it: the
// first byte picks the decimals and percent mode, the rest is the typed
// text. Whatever is typed, the value stays a number within the stepper's
// range, and a shown value typed back in shows the same.
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/ui/widgets/FlxInputText.h"
#include "engine/ui/widgets/FlxUINumericStepper.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(stepper_text) {
    fuzz::bootQuietEngine();
    if (bytes.empty()) return;
    static flx::Ref<flx::FlxUINumericStepper> stepper = [] {
        auto s = flx::make<flx::FlxUINumericStepper>(0, 0, 1, 0, -1e12, 1e12, 0);
        s->broadcastToFlxUI = false;
        return s;
    }();
    const unsigned mode = static_cast<unsigned char>(bytes[0]);
    stepper->set_isPercent((mode & 0x80) != 0);
    stepper->set_decimals(static_cast<int>(mode % 24));
    stepper->set_value(0);
    const std::string typed = fuzz::text(bytes.substr(1));

    stepper->_onInputTextEvent(typed, flx::FlxInputText::INPUT_ACTION);
    const double v = stepper->value;
    if (std::isnan(v) || v < stepper->min || v > stepper->max) std::abort();
    const std::string shown = stepper->text_field->text;
    if (shown.empty()) std::abort();
    if (!stepper->isPercent) {
        stepper->_onInputTextEvent(shown, flx::FlxInputText::ENTER_ACTION);
        if (stepper->text_field->text != shown) std::abort();
    }
    // The reading alone never fails on any text.
    (void)flx::FlxUINumericStepper::readNumber(typed);
}
