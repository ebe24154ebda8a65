#pragma once
// How one kind of log message is presented. The five engine styles are made
// once by initStyles() during FlxG::boot() (before any front end) and are
// shared by every user; until then the static pointers are null, so no
// object with a constructor lives at namespace scope.
#include <functional>
#include <optional>
#include <string>

namespace flx {

class LogStyle {
public:
    explicit LogStyle(std::string prefix = "", std::string color = "FFFFFF", int size = 12, bool bold = false,
                      bool italic = false, bool underlined = false,
                      std::optional<std::string> errorSound = std::nullopt, bool openConsole = false,
                      std::function<void()> callbackFunction = nullptr);

    std::string prefix;
    // Six hexadecimal digits, RRGGBB.
    std::string color;
    int size;
    bool bold;
    bool italic;
    bool underlined;
    // Asset path of a sound, without extension; absent when the style has none.
    std::optional<std::string> errorSound;
    bool openConsole;
    std::function<void()> callbackFunction;

    static LogStyle* NORMAL;
    static LogStyle* WARNING;
    static LogStyle* ERROR;
    static LogStyle* NOTICE;
    static LogStyle* CONSOLE;

    // Creates the five styles in the order above; later calls do nothing.
    static void initStyles();
};

}  // namespace flx
