#pragma once
// One line "[WARNING] <message>" for the engine's own warnings (bad frame
// sizes, NaN angles, failed tween reads). The log front end gets it too;
// it has no window here, so stderr is where a developer sees it.
#include <string_view>

namespace flx {

void engineWarning(std::string_view message);

// "[WARNING] <subject>: <reason>" for a file (or asset id) the engine or game
// refuses, replaces by a fallback or reads only in part; once per run for
// each pair (platform/FileWarning.h).
void fileWarning(std::string_view subject, std::string_view reason);

}  // namespace flx
