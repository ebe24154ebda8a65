/*
 * Tints a check box and styles its button's label, skipping whichever part is absent.
 */
#include "engine/ui/layout/CheckStyle.h"

#include "engine/ui/widgets/FlxUICheckBox.h"

namespace flx {

void CheckStyle::applyToCheck(FlxUICheckBox* check) const {
    if (!check) return;
    if (checkColor) check->set_color(*checkColor);
    if (check->button) apply(check->button->getLabel());
}

}  // namespace flx
