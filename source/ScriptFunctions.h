#pragma once
// The 42 functions a song's script can call, in the order the script's
// start-up registers them. Names, argument order and argument types are the
// scripts' interface and stay as they are. Each looks the play screen up when
// it is called (the current state), never keeps one, and resolves its actor
// or note again on every call.
#include <span>

#include "source/PlayStateScript.h"

namespace game {

struct ScriptFunction {
    const char* name;
    HostFunction function;
    // Start-up writes the log line "true" after registering it (every one
    // but "destroySprite" and the six tweens).
    bool logsTrue;
};

std::span<const ScriptFunction> scriptFunctions();

}  // namespace game
