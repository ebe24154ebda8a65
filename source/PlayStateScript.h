#pragma once
// The per-song script host: one sandboxed LuaJIT state per play screen that
// has a modchart.lua, the values shared with it in both directions, the
// calls into it and the host functions it can call. Lua itself is reached
// from PlayStateScript.cpp only; nothing else includes its headers.
//
// A script is outside input (a chart download or a mod folder can bring
// one), so the state is a sandbox:
//   - libraries: the base library without dofile, loadfile, require, module
//     and newproxy, plus string, table, math and bit; no io, os, package,
//     debug, ffi or jit. load and loadstring load text only, never binary
//     chunks, and print writes to the game's log within a budget;
//   - limits per call from the host (the main chunk, an entry point, a tween
//     completion, or a Call scope holding several): kInstructionBudget VM
//     instructions and kTimeBudgetMs of the thread's processor time (a busy
//     machine does not stop a script that is not busy), checked by a count
//     hook, by the allocator and by the host's own pattern matcher (see
//     ScriptPattern.h); kMemoryCap bytes for the whole state. A call that
//     passes a limit ends with kTooLong (or Lua's "not enough memory"); a
//     spent state errors on every instruction and refuses to grow, so no
//     pcall or coroutine inside the script can keep it going, and the host
//     closes it as soon as the call has returned. The song plays on without
//     its script.
// The JIT compiler is off: count hooks do not run inside compiled code.
//
// Main thread only, like everything the script touches.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/util/Dynamic.h"

namespace game {

// Raised by a host function: the script's running call fails with this text.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments of one host function call, read as the host functions
// declare them: at most kMax, missing ones none.
class ScriptArgs {
public:
    static constexpr int kMax = 5;

    std::array<flx::Dynamic, kMax> values;
    int count = 0;

    const flx::Dynamic& operator[](int i) const { return values[static_cast<std::size_t>(i)]; }
    // The number truncated toward zero; a string is parsed as a number, a
    // bool counts 1 or 0, anything else (missing included) 0.
    int integer(int i) const;
    double number(int i) const;
    // The value's text (a number as Lua writes it, so 4 names the same actor
    // as "4"); missing gives "".
    std::string text(int i) const;
    // True for true and for a number whose integer part is not 0.
    bool flag(int i) const;
    // Whether the argument was given as anything but nil.
    bool present(int i) const { return i < count && !values[static_cast<std::size_t>(i)].isNull(); }
};

using HostFunction = flx::Dynamic (*)(const ScriptArgs& args);

class PlayStateScript {
public:
    static constexpr std::int64_t kInstructionBudget = 10'000'000;
    static constexpr double kTimeBudgetMs = 250;
    static constexpr std::size_t kMemoryCap = std::size_t{64} << 20;
    // The count hook runs every this many VM instructions.
    static constexpr int kHookInterval = 100;
    static constexpr std::size_t kPrintLineBytes = 1000;
    static constexpr std::size_t kPrintBudgetBytes = std::size_t{1} << 20;
    static constexpr const char* kTooLong = "script ran too long";
    static constexpr const char* kOutOfMemory = "not enough memory";

    // A sandboxed state with the dispatcher of the host functions installed;
    // null (and one log line "cannot open a script state") when no state can
    // be made: no script runs then, rather than one without its limits.
    // `origin` names the script in warnings.
    static std::unique_ptr<PlayStateScript> open(std::string origin = "script");
    ~PlayStateScript();
    PlayStateScript(const PlayStateScript&) = delete;
    PlayStateScript& operator=(const PlayStateScript&) = delete;

    // Lua's language version ("Lua 5.1") and the engine's ("LuaJIT 2.1...").
    static const char* luaVersion();
    static const char* engineVersion();
    // States open in the process (tests: restarts leave exactly one).
    static int openStates();

    // False once closed (after a limit stopped a call).
    bool isOpen() const;
    // Distinct for every state opened in the run.
    std::uint64_t generation() const;
    // Why a limit closed the state, and how long that call ran; empty and 0
    // while open or when nothing stopped it.
    const std::string& stopReason() const;
    double stopMilliseconds() const;

    // Loads the file (text chunks only) and runs its main chunk. False with
    // the error text when either fails.
    bool runFile(const std::string& path, std::string& error);
    // The same for a chunk given as text.
    bool runText(std::string_view text, const std::string& chunkName, std::string& error);

    // Stores the function in the process-wide registry under its name and
    // defines the global of that name in this state.
    void registerFunction(const char* name, HostFunction function);

    // Calls the global function `name` with the arguments; answers the
    // status of the protected call (0 when it succeeded), never the
    // function's result. A failure logs name + " LUA CALL ERROR " + the
    // error text. When asked, `result` receives the text of the function's
    // result (a string or a number) or none.
    int callLua(const char* name, std::span<const flx::Dynamic> args = {},
                std::optional<std::string>* result = nullptr);
    // The global, converted (nil none, booleans, numbers, strings, tables as
    // lists or records) and, when present, passed through convert(type).
    flx::Dynamic getVar(const char* name, std::string_view type = {});
    // Sets the global to a number: a bool is 1 or 0, none 0.
    void setVar(const char* name, const flx::Dynamic& value);
    void setVar(const char* name, double value);
    // getVar(name, "float") and getVar(name, "bool") as the callers count
    // them: a bool is 1 or 0, none 0 or false; a "bool" is true when it
    // converts to a non-zero integer.
    double getFloat(const char* name);
    bool getBool(const char* name);

    // For a string with a type: "float" parses a floating number (NaN when
    // the text does not start with one), "int" a decimal or "0x" hex integer
    // (none when there is none), "bool" is true exactly for "true". Any other
    // value or type comes back unchanged.
    static flx::Dynamic convert(flx::Dynamic value, std::string_view type);

    // Several host operations as one call: one budget for all of them (the
    // frame's hand-off: its globals, "update" and the read-back).
    class Call {
    public:
        explicit Call(PlayStateScript& script);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        PlayStateScript& _script;
    };

    struct State;

private:
    explicit PlayStateScript(std::unique_ptr<State> state);
    std::unique_ptr<State> _s;
};

// Opens a sandboxed state, runs `text` as its main chunk and then its entry
// points, all under one call's limits, and closes it: the whole path by
// which a script's text enters the game, without a play screen (host
// functions then fail as script errors). Answers whether the chunk loaded
// and ran.
bool runScriptText(std::string_view text);

}  // namespace game
