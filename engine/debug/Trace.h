#pragma once
// The program-wide trace function: diagnostics written as
// "file:line: value". It is a replaceable global function pointer (with a
// context, so a front end can install one of its own methods); the log front
// end captures the current one and swaps it when trace redirection is on.
//
//   FLX_TRACE("section " + std::to_string(n));
//   flx::trace(value, __FILE__, __LINE__);
#include <string>
#include <string_view>

#include "engine/util/Dynamic.h"

namespace flx {

// Where a trace comes from, and any further values it carries.
struct TracePosition {
    std::string_view fileName;
    int lineNumber = 0;
    const Dynamic::Array* customParams = nullptr;  // null when there are none
};

// A trace function: a plain callback and the object it is bound to (null for
// a free function). Comparable, so a caller can tell which one is installed.
struct TraceFunction {
    void (*call)(void* context, const Dynamic& value, const TracePosition& position) = nullptr;
    void* context = nullptr;

    explicit operator bool() const { return call != nullptr; }
    friend bool operator==(const TraceFunction&, const TraceFunction&) = default;
};

// Calls the installed trace function.
void trace(const Dynamic& value, const TracePosition& position);
void trace(const Dynamic& value, std::string_view fileName, int lineNumber);

TraceFunction getTraceFunction();
// Installs `function`; an empty one installs the standard function, so a
// trace call always has somewhere to go.
void setTraceFunction(TraceFunction function);
// Writes "file:line: value" and a newline to standard output.
TraceFunction standardTraceFunction();

// The standard text form of a value: null as "null", numbers with at most
// 15 significant digits, strings as they are, arrays as "[a,b]" and maps as
// "{key: value, ...}".
std::string traceText(const Dynamic& value);

}  // namespace flx

#define FLX_TRACE(value) ::flx::trace((value), __FILE__, __LINE__)
