/*
 * Switches the paused flag and the system pointer together; repeated calls return early, so the
 * pointer is touched only on a real change. No mouse object counts as not using the system cursor.
 */
#include "engine/system/VCRFrontEnd.h"

#include "engine/core/FlxG.h"
#include "engine/input/mouse/FlxMouse.h"
#include "platform/Mouse.h"

namespace flx {

namespace {
bool mouseUsesSystemCursor() { return FlxG::mouse && FlxG::mouse->get_useSystemCursor(); }
}  // namespace

void VCRFrontEnd::pause() {
    if (paused) return;
    if (!mouseUsesSystemCursor()) platform::Mouse::show();
    paused = true;
}

void VCRFrontEnd::resume() {
    if (!paused) return;
    if (!mouseUsesSystemCursor()) platform::Mouse::hide();
    paused = false;
}

}  // namespace flx
