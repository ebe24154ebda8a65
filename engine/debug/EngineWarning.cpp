/*
 * Sends a warning to the log front end, when one exists, and to stderr; file warnings pass a
 * once-only filter first.
 */
#include "engine/debug/EngineWarning.h"

#include <cstdio>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/debug/LogFrontEnd.h"
#include "platform/FileWarning.h"

namespace flx {

void engineWarning(std::string_view message) {
    if (FlxG::log) FlxG::log->warn(Dynamic(std::string(message)));
    // A string_view need not end in a zero byte, so the precision bounds the read.
    std::fprintf(stderr, "[WARNING] %.*s\n", static_cast<int>(message.size()), message.data());
}

void fileWarning(std::string_view subject, std::string_view reason) {
    if (!platform::firstFileWarning(subject, reason)) return;
    std::string line(subject);
    line += ": ";
    line += reason;
    engineWarning(line);
}

}  // namespace flx
