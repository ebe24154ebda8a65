// Program entry: boots the engine's global accessor, answers --help and
// --version, moves into the data root and runs the game. Anything that
// escapes is shown as "Error" (stderr without a display) and exits -1.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "engine/core/FlxG.h"
#include "platform/Allocator.h"
#include "platform/DataRoot.h"
#include "platform/MessageBox.h"
#include "source/Launcher.h"

// Ask dual-GPU drivers for the high-performance processor. No effect on
// Linux, but the symbols are exported as on the other platforms.
extern "C" {
__attribute__((visibility("default"))) int NvOptimusEnablement = 1;
__attribute__((visibility("default"))) int AmdPowerXpressRequestHighPerformance = 1;
}

int main(int argc, char** argv) {
    platform::preferLargePages();
    try {
        flx::FlxG::boot();
        std::optional<std::string> info;
        try {
            info = game::Launcher::handleInfoOptions(argc, argv);
        } catch (const game::UsageError& e) {
            std::fprintf(stderr, "torv: %s\n", e.what());
            return 2;
        }
        if (info) {
            std::fputs(info->c_str(), stdout);
            return 0;
        }
        platform::enterDataRoot();
        return game::Launcher::main(argc, argv);
    } catch (const std::exception& e) {
        platform::showErrorBox("Error", e.what());
    } catch (...) {
        platform::showErrorBox("Error", "unknown error");
    }
    return -1;
}
