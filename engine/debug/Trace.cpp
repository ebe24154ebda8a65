/*
 * Turns a dynamic value into text and sends it, with its source position, to whichever trace
 * function is installed. Both trace overloads end in one call through currentTrace, which starts
 * as the standard writer and can be swapped at run time. The text form comes from a recursive walk
 * that appends to a single string.
 */
#include "engine/debug/Trace.h"

#include <cstdio>

#include "engine/util/NumberText.h"

namespace flx {
namespace {

// The context is unused, since this is a free function. The line is built whole and written in one
// call, for example "Foo.cpp:12: [1,2]".
void writeStandardTrace(void*, const Dynamic& value, const TracePosition& position) {
    std::string line(position.fileName);
    line += ':';
    line += std::to_string(position.lineNumber);
    line += ": ";
    line += traceText(value);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Diagnostics must survive a crash right after them.
    std::fflush(stdout);
}

// Initialized at compile time, so a trace from another file's static constructor already finds a
// function here.
constinit TraceFunction currentTrace{&writeStandardTrace, nullptr};

// Strings are added without quotes or escapes, so the text cannot be read back reliably: an array
// holding the one string "a,b" and an array of "a" and "b" both give "[a,b]".
void appendText(std::string& out, const Dynamic& value) {
    switch (value.kind()) {
        case Dynamic::Kind::Null: out += "null"; break;
        case Dynamic::Kind::Bool: out += value.asBool() ? "true" : "false"; break;
        case Dynamic::Kind::Int: out += std::to_string(value.asInt()); break;
        case Dynamic::Kind::Float: out += numberToText(value.asFloat()); break;
        case Dynamic::Kind::String: out += value.asString(); break;
        case Dynamic::Kind::Array: {
            out += '[';
            const Dynamic::Array& elements = value.elements();
            for (std::size_t i = 0; i < elements.size(); ++i) {
                if (i) out += ',';
                appendText(out, elements[i]);
            }
            out += ']';
            break;
        }
        case Dynamic::Kind::Map: {
            out += '{';
            bool first = true;
            for (const auto& [key, field] : value.fields()) {
                if (!first) out += ", ";
                first = false;
                out += key;
                out += ": ";
                appendText(out, field);
            }
            out += '}';
            break;
        }
    }
}

}  // namespace

void trace(const Dynamic& value, const TracePosition& position) {
    // A copy: the function may install another one while it runs.
    const TraceFunction function = currentTrace;
    function.call(function.context, value, position);
}

// The position only views fileName, so a trace function that keeps it beyond the call has to copy
// the characters.
void trace(const Dynamic& value, std::string_view fileName, int lineNumber) {
    trace(value, TracePosition{fileName, lineNumber, nullptr});
}

TraceFunction getTraceFunction() { return currentTrace; }

void setTraceFunction(TraceFunction function) {
    currentTrace = function ? function : standardTraceFunction();
}

TraceFunction standardTraceFunction() { return TraceFunction{&writeStandardTrace, nullptr}; }

std::string traceText(const Dynamic& value) {
    std::string out;
    appendText(out, value);
    return out;
}

}  // namespace flx
