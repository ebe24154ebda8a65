#include "engine/debug/LogFrontEnd.h"

#include "engine/debug/LogStyle.h"

namespace flx {

LogFrontEnd::LogFrontEnd() : _standardTraceFunction(getTraceFunction()) {}

LogFrontEnd::~LogFrontEnd() {
    if (getTraceFunction() == ownTraceFunction()) setTraceFunction(_standardTraceFunction);
}

void LogFrontEnd::add(const Dynamic&) {}
void LogFrontEnd::warn(const Dynamic&) {}
void LogFrontEnd::error(const Dynamic&) {}
void LogFrontEnd::notice(const Dynamic&) {}
void LogFrontEnd::advanced(const Dynamic&, const LogStyle*, bool) {}
void LogFrontEnd::clear() {}

void LogFrontEnd::processTraceData(const Dynamic& value, const TracePosition& position) {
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
