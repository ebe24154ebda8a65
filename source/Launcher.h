#pragma once
// The program's static entry: builds the application, registers the asset
// libraries, opens the window, preloads and starts the game.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {
class Stage;
}

namespace game {

// A command line the program refuses; main reports it and exits 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Launcher {
public:
    static constexpr const char* kName = "Zandry Veln Grooble' Torv Engine";
    static constexpr const char* kVersion = "0.2.7.1";

    // --help and --version: the text to print and exit 0; nullopt to run
    // the game. Throws UsageError for an option the program does not know
    // or a "--window-" option with a bad name or value.
    static std::optional<std::string> handleInfoOptions(int argc, const char* const* argv);

    // Runs the application; returns the event loop's result code.
    static int main(int argc, const char* const* argv);
    static int create(int argc, const char* const* argv);
    // Called once the preloader has finished: the libraries are loaded and
    // the loading screen has gone.
    static void start(platform::Stage* stage);
};

}  // namespace game
