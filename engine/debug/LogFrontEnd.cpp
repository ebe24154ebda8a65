/*
 * Turns logged values and redirected traces into coloured lines on the debugger's console. The
 * level entries and processTraceData all end in advanced, which drops the message while there is
 * no overlay or console. Redirection swaps the installed trace function for one that carries this
 * object's pointer, so the destructor must take it out again.
 */
#include "engine/debug/LogFrontEnd.h"

#include "engine/debug/LogStyle.h"

#include <cstdlib>
#include <string>
#include <unordered_set>

#include "engine/debug/ConsoleWindow.h"
#include "engine/debug/FlxDebugger.h"
#include "engine/debug/Interp.h"

namespace flx {

LogFrontEnd::LogFrontEnd() : _standardTraceFunction(getTraceFunction()) {}

LogFrontEnd::~LogFrontEnd() {
    if (getTraceFunction() == ownTraceFunction()) setTraceFunction(_standardTraceFunction);
}

void LogFrontEnd::add(const Dynamic& data) { advanced(data, LogStyle::NORMAL); }
void LogFrontEnd::warn(const Dynamic& data) { advanced(data, LogStyle::WARNING); }
void LogFrontEnd::error(const Dynamic& data) { advanced(data, LogStyle::ERROR); }
void LogFrontEnd::notice(const Dynamic& data) { advanced(data, LogStyle::NOTICE); }

// The entries print nothing themselves: their text goes to the debugger's
// console once the overlay has been built, and nowhere before.
void LogFrontEnd::advanced(const Dynamic& data, const LogStyle* style, bool fireOnce) {
    FlxDebugger* overlay = FlxDebugger::instance();
    if (!overlay || !overlay->console()) return;
    std::string text = style ? style->prefix : std::string();
    // List items are joined by spaces, so [5, "a"] reads "5 a"; an empty list leaves just the
    // prefix.
    if (data.isArray()) {
        for (std::size_t i = 0; i < data.size(); ++i) {
            if (i > 0) text += ' ';
            text += scriptValueText(Interp::Value(data.at(i)));
        }
    } else {
        text += scriptValueText(Interp::Value(data));
    }
    if (fireOnce) {
        // One showing per distinct text for the run.
        static std::unordered_set<std::string> shown;
        // The prefix is part of the key, so the same words logged as a warning and as an error
        // each show once. Messages dropped above for lack of a console are not counted as shown.
        if (!shown.insert(text).second) return;
    }
    std::uint32_t color = 0xFFFFFF;
    if (style) {
        // "FF8888" becomes 0xFF8888; text without leading hex digits parses to 0, which is black.
        const unsigned long parsed = std::strtoul(style->color.c_str(), nullptr, 16);
        color = static_cast<std::uint32_t>(parsed) & 0xFFFFFF;
    }
    overlay->console()->addLine(text, color);
}

void LogFrontEnd::clear() {}

void LogFrontEnd::processTraceData(const Dynamic& value, const TracePosition& position) {
    // The wrapping list keeps a traced array as one item, so advanced prints it as JSON instead of
    // joining its elements.
    Dynamic list = Dynamic::array();
    list.push(value);
    if (position.customParams)
        for (const Dynamic& param : *position.customParams) list.push(param);
    advanced(list, LogStyle::NORMAL);
}

bool LogFrontEnd::set_redirectTraces(bool value) {
    // Off restores the function captured at construction, not whatever was
    // installed before the last "on".
    setTraceFunction(value ? ownTraceFunction() : _standardTraceFunction);
    redirectTraces = value;
    return value;
}

void LogFrontEnd::redirectedTrace(void* self, const Dynamic& value, const TracePosition& position) {
    static_cast<LogFrontEnd*>(self)->processTraceData(value, position);
}

}  // namespace flx
