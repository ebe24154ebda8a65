#include "engine/debug/EngineWarning.h"

#include <cstdio>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/debug/LogFrontEnd.h"

namespace flx {

void engineWarning(std::string_view message) {
    if (FlxG::log) FlxG::log->warn(Dynamic(std::string(message)));
    std::fprintf(stderr, "[WARNING] %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace flx
