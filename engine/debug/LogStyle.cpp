/*
 * Creates the shared styles that log calls pass around by pointer. The pointers stay null until
 * initStyles runs; LogFrontEnd::advanced shows a null style without prefix and in white, which
 * matches NORMAL's defaults.
 */
#include "engine/debug/LogStyle.h"

#include <utility>

namespace flx {

LogStyle* LogStyle::NORMAL = nullptr;
LogStyle* LogStyle::WARNING = nullptr;
LogStyle* LogStyle::ERROR = nullptr;
LogStyle* LogStyle::NOTICE = nullptr;
LogStyle* LogStyle::CONSOLE = nullptr;

LogStyle::LogStyle(std::string prefix, std::string color, int size, bool bold, bool italic, bool underlined,
                   std::optional<std::string> errorSound, bool openConsole, std::function<void()> callbackFunction)
    : prefix(std::move(prefix)),
      color(std::move(color)),
      size(size),
      bold(bold),
      italic(italic),
      underlined(underlined),
      errorSound(std::move(errorSound)),
      openConsole(openConsole),
      callbackFunction(std::move(callbackFunction)) {}

void LogStyle::initStyles() {
    // NORMAL stands in for the whole set, as they are all made together. Returning here keeps
    // pointers already handed out current and avoids allocating a second set.
    if (NORMAL) return;
    // Shared for the whole run, never freed.
    NORMAL = new LogStyle();
    WARNING = new LogStyle("[WARNING] ", "D9F85C", 12, false, false, false, "flx/sounds/beep", true);
    ERROR = new LogStyle("[ERROR] ", "FF8888", 12, false, false, false, "flx/sounds/beep", true);
    NOTICE = new LogStyle("[NOTICE] ", "5CF878", 12, false, false, false, std::nullopt, false);
    CONSOLE = new LogStyle("> ", "5A96FA", 12, false, false, false, std::nullopt, false);
}

}  // namespace flx
