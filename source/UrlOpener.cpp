#include "source/UrlOpener.h"

#include <string>

#include "platform/UrlLauncher.h"

namespace game {

bool UrlOpener::open(std::string_view url) {
    // The desktop launcher spawns "xdg-open" with the address as its only
    // argument and reaps it later without waiting; tests install a recorder.
    return platform::urlLauncher().open(std::string(url), "_blank");
}

}  // namespace game
