#include "source/UrlOpener.h"

#include <string>

#include "engine/debug/EngineWarning.h"
#include "platform/UrlLauncher.h"

namespace game {

bool UrlOpener::open(std::string_view url) {
    // The desktop launcher spawns "xdg-open" with the address as its only
    // argument and reaps it later without waiting; tests install a recorder.
    platform::UrlLauncher& launcher = platform::urlLauncher();
    const std::string address(url);
    if (launcher.open(address, "_blank")) return true;
    // Without this line a machine lacking the opener would show nothing at all.
    flx::engineWarning("Could not start \"" + std::string(launcher.opener()) + "\" to open " + address);
    return false;
}

}  // namespace game
