#pragma once
// The engine's log front end (FlxG::log). Its logging entries take any value
// and produce nothing: the system has no log window. Trace redirection
// works: while it is on, traces go to processTraceData and print nothing.
#include "engine/debug/Trace.h"
#include "engine/util/Dynamic.h"

namespace flx {

class LogStyle;

class LogFrontEnd {
public:
    // Captures the trace function installed now; switching redirection off
    // goes back to that one.
    LogFrontEnd();
    // A front end that is gone cannot receive traces: if its own function is
    // still installed, the captured one is put back.
    ~LogFrontEnd();
    LogFrontEnd(const LogFrontEnd&) = delete;
    LogFrontEnd& operator=(const LogFrontEnd&) = delete;

    bool redirectTraces = false;

    void add(const Dynamic& data);
    void warn(const Dynamic& data);
    void error(const Dynamic& data);
    void notice(const Dynamic& data);
    void advanced(const Dynamic& data, const LogStyle* style = nullptr, bool fireOnce = false);
    void clear();

    // Hands the value and the position's extra values to `advanced` in the
    // normal style.
    void processTraceData(const Dynamic& value, const TracePosition& position);

    bool set_redirectTraces(bool value);

private:
    static void redirectedTrace(void* self, const Dynamic& value, const TracePosition& position);
    TraceFunction ownTraceFunction() { return TraceFunction{&redirectedTrace, this}; }

    TraceFunction _standardTraceFunction;
};

}  // namespace flx
