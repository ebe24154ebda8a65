#include "engine/core/FlxG.h"

#include "engine/debug/DebuggerFrontEnd.h"

namespace flx {

DebuggerFrontEnd* FlxG::debugger = nullptr;

void FlxG::boot() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    // Front ends live for the whole run and are never freed.
    debugger = new DebuggerFrontEnd();
}

}  // namespace flx
