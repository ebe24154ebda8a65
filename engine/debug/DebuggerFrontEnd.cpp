/*
 * Holds two debugger switches and signals their changes, while the layout, button and tracker
 * calls accept their arguments and do nothing.
 */
#include "engine/debug/DebuggerFrontEnd.h"

namespace flx {

DebuggerFrontEnd::DebuggerFrontEnd()
    : drawDebugChanged(make<FlxSignal0>()), visibilityChanged(make<FlxSignal0>()) {
    toggleKeys = {113, 192, 220};
}

bool DebuggerFrontEnd::set_visible(bool value) {
    if (visible == value) return value;
    // Stored before the dispatch, so a listener that reads the flag sees the new value, and one
    // that sets the same value again returns above without a second dispatch.
    visible = value;
    visibilityChanged->dispatch();
    return value;
}

bool DebuggerFrontEnd::set_drawDebug(bool value) {
    if (drawDebug == value) return value;
    drawDebug = value;
    drawDebugChanged->dispatch();
    return value;
}

void DebuggerFrontEnd::setLayout(FlxDebuggerLayout) {}
void DebuggerFrontEnd::resetLayout() {}

FlxSystemButton* DebuggerFrontEnd::addButton(FlxHorizontalAlign, const platform::BitmapData*,
                                             const std::function<void()>&, bool, bool) {
    return nullptr;
}

void DebuggerFrontEnd::removeButton(FlxSystemButton*, bool) {}
void DebuggerFrontEnd::addTrackerProfile(const TrackerProfile*) {}
Tracker* DebuggerFrontEnd::track(ObjectRef, std::string_view) { return nullptr; }

}  // namespace flx
