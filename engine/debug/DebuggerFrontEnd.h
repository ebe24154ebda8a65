#pragma once
// The debugger front end (FlxG::debugger): the debugger settings the rest of
// the engine reads, the two change signals, and management entries that do
// nothing (no debugger overlay exists in this system).
#include <functional>
#include <string_view>
#include <vector>

#include "engine/debug/FlxDebuggerLayout.h"
#include "engine/util/FlxHorizontalAlign.h"
#include "engine/util/FlxSignal.h"
#include "engine/util/Reflect.h"
#include "engine/util/Ref.h"

namespace platform {
class BitmapData;
}

namespace flx {

class FlxSystemButton;
class TrackerProfile;
class Tracker;

class DebuggerFrontEnd {
public:
    DebuggerFrontEnd();
    DebuggerFrontEnd(const DebuggerFrontEnd&) = delete;
    DebuggerFrontEnd& operator=(const DebuggerFrontEnd&) = delete;

    // Decimals to which FlxStringUtil::getDebugString rounds numbers.
    int precision = 3;
    // Key codes meant to show and hide the debugger: F2, `, backslash.
    std::vector<int> toggleKeys;
    bool drawDebug = false;
    // Dispatched by the setters when the value changes (never when it stays).
    Ref<FlxSignal0> drawDebugChanged;
    Ref<FlxSignal0> visibilityChanged;
    bool visible = false;

    // Store the value; a change dispatches its signal.
    bool set_visible(bool value);
    bool set_drawDebug(bool value);

    void setLayout(FlxDebuggerLayout layout);
    void resetLayout();
    // Returns null: there is no debugger to put a button on.
    FlxSystemButton* addButton(FlxHorizontalAlign alignment, const platform::BitmapData* icon,
                               const std::function<void()>& upHandler, bool toggleMode,
                               bool updateLayout);
    void removeButton(FlxSystemButton* button, bool updateLayout);
    // The profile is not kept.
    void addTrackerProfile(const TrackerProfile* profile);
    // Returns null: no tracker window is opened.
    Tracker* track(ObjectRef object, std::string_view windowTitle = {});
};

}  // namespace flx
