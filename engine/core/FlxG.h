#pragma once
// The global accessor: the engine's front ends and shared state for the
// whole run. FlxG::boot() is the first call in main and creates them.
#include <memory>

namespace flx {

class DebuggerFrontEnd;

class FlxG {
public:
    // Creates the objects the accessor owns for the whole run. Safe to call
    // more than once (later calls do nothing).
    static void boot();

    static DebuggerFrontEnd* debugger;
};

}  // namespace flx
