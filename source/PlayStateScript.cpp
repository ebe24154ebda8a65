// The script host: the only file that includes Lua.
//
// [SECTION] Limits: the allocator, the count hook, the pattern budget
// [SECTION] Values: Lua to host and back, getType, number text
// [SECTION] Sandbox: load, loadstring, print, the pattern functions
// [SECTION] Host functions: registry and dispatcher
// [SECTION] Protected operations
// [SECTION] PlayStateScript
//
// Errors and C++: a Lua error unwinds the C frames it crosses. No frame that
// a Lua error can cross holds a C++ object with a destructor: C++ work (value
// conversion, host functions, logging) runs in functions that never raise a
// Lua error and catch every C++ exception, and the Lua calls that may raise
// happen in plain frames around them. Every Lua operation the host starts
// itself runs inside lua_pcall, so a metamethod, an allocation refused at the
// cap or a spent budget always lands in a protected call, never in the panic
// handler.
#include "source/PlayStateScript.h"

#include <lua.hpp>
#include <luajit.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/debug/EngineWarning.h"
#include "engine/debug/Trace.h"
#include "engine/util/SaturatingCast.h"
#include "source/ScriptFunctions.h"
#include "source/ScriptPattern.h"

namespace game {

namespace {

using Clock = std::chrono::steady_clock;

// Processor time this thread has used, in milliseconds. A call's time budget
// is spent by the script's own work: time the thread waits for the processor
// on a busy machine does not count against it.
double threadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Table read-backs: nesting and size are bounded, so a table that holds
// itself (or a tower of shared halves) reads back as none past the bound
// instead of recursing or growing without end.
constexpr int kMaxTableDepth = 64;
constexpr std::size_t kMaxReadBackValues = 1'000'000;
// Stack slots a read-back of the deepest table needs (key and value per
// level), reserved before the conversion starts.
constexpr int kConversionSlots = 2 * kMaxTableDepth + 16;
// A whole-number table is read as a list only while its largest key stays
// near its key count: {[1e9] = 1} is a record, not a billion nones.
constexpr double kMaxListSlack = 64;

int g_openStates = 0;
std::uint64_t g_generations = 0;

}  // namespace

struct PlayStateScript::State {
    lua_State* L = nullptr;
    std::string origin;
    std::uint64_t generation = 0;
    std::size_t used = 0;  // bytes the state holds

    // The running call from the host.
    int callDepth = 0;
    Clock::time_point callStart{};
    // The wall clock is read often (it costs little); only once it has passed
    // the deadline is the thread's processor time asked, and the deadline
    // moves on by the budget still left.
    Clock::time_point deadline{};
    double cpuStartMs = 0;
    std::int64_t instructionsLeft = 0;

    // Set once a limit is passed; the state is closed when the call returns.
    bool spent = false;
    bool hookEveryInstruction = false;
    const char* reason = nullptr;
    std::string stopReason;
    double stopMs = 0;

    std::size_t printed = 0;
    bool printLimited = false;

    // Registry references made at open.
    int opRef = LUA_NOREF;
    int tooLongRef = LUA_NOREF;
    int outOfMemoryRef = LUA_NOREF;
    int keptNamesRef = LUA_NOREF;

    void arm() {
        callStart = Clock::now();
        cpuStartMs = threadCpuMilliseconds();
        deadline = callStart + budget(kTimeBudgetMs);
        instructionsLeft = kInstructionBudget;
    }
    void spend(const char* why) {
        if (spent) return;
        spent = true;
        reason = why;
    }
    static Clock::duration budget(double ms) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
    }
    // Whether the running call has used its time budget of processor time.
    bool pastDeadline() {
        if (callDepth == 0) return false;
        const Clock::time_point now = Clock::now();
        if (now < deadline) return false;
        const double left = kTimeBudgetMs - (threadCpuMilliseconds() - cpuStartMs);
        if (left <= 0) return true;
        deadline = now + budget(left);
        return false;
    }
    double callMilliseconds() const {
        return std::chrono::duration<double, std::milli>(Clock::now() - callStart).count();
    }
    std::string stopText() const {
        return stopReason + " (stopped after " + std::to_string(std::lround(stopMs)) +
               " ms; the song goes on without its script)";
    }
    // Closes a spent state once its protected call has returned.
    void stop(std::string_view what) {
        stopReason = reason ? reason : kTooLong;
        stopMs = callMilliseconds();
        lua_close(L);
        L = nullptr;
        --g_openStates;
        flx::engineWarning("Script " + origin + " was stopped in \"" + std::string(what) + "\": " + stopReason +
                           " after " + std::to_string(std::lround(stopMs)) + " ms; the song goes on without it");
    }
};

namespace {

using State = PlayStateScript::State;
constexpr std::size_t kMemoryCap = PlayStateScript::kMemoryCap;
constexpr int kHookInterval = PlayStateScript::kHookInterval;
constexpr std::size_t kPrintLineBytes = PlayStateScript::kPrintLineBytes;
constexpr std::size_t kPrintBudgetBytes = PlayStateScript::kPrintBudgetBytes;
constexpr const char* kTooLong = PlayStateScript::kTooLong;
constexpr const char* kOutOfMemory = PlayStateScript::kOutOfMemory;

State* stateOf(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<State*>(ud);
}

// ---------------------------------------------------------------------------
// [SECTION] Limits
// ---------------------------------------------------------------------------

void* allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
    auto* s = static_cast<State*>(ud);
    if (nsize == 0) {
        if (ptr) {
            std::free(ptr);
            s->used -= osize;
        }
        return nullptr;
    }
    const std::size_t old = ptr ? osize : 0;
    if (nsize > old) {
        // A spent state never grows again: a script catching "not enough
        // memory" in a pcall cannot retry for ever.
        if (s->spent) return nullptr;
        if (nsize - old > kMemoryCap - s->used) {
            s->spend(kOutOfMemory);
            return nullptr;
        }
        // One library call can do megabytes of work in a single instruction;
        // its allocations are where the time shows.
        if (s->pastDeadline()) {
            s->spend(kTooLong);
            return nullptr;
        }
    }
    void* p = std::realloc(ptr, nsize);
    if (!p) {
        // Lua takes a shrink as always possible: keep the larger block.
        if (nsize <= old) return ptr;
        s->spend(kOutOfMemory);
        return nullptr;
    }
    s->used = s->used - old + nsize;
    return p;
}

[[noreturn]] void raiseSpent(lua_State* L, State* s) {
    // The message strings were interned at open, so raising needs no memory.
    lua_rawgeti(L, LUA_REGISTRYINDEX, s->reason == kOutOfMemory ? s->outOfMemoryRef : s->tooLongRef);
    lua_error(L);
    std::abort();  // lua_error does not return
}

void countHook(lua_State* L, lua_Debug*) {
    State* s = stateOf(L);
    if (s->callDepth == 0) return;
    if (!s->spent) {
        s->instructionsLeft -= s->hookEveryInstruction ? 1 : kHookInterval;
        if (s->instructionsLeft > 0 && !s->pastDeadline()) return;
        s->spend(kTooLong);
    }
    if (!s->hookEveryInstruction) {
        // From now on every instruction raises, so no pcall inside the script
        // can swallow the end of the call.
        s->hookEveryInstruction = true;
        lua_sethook(L, countHook, LUA_MASKCOUNT, 1);
    }
    raiseSpent(L, s);
}

// Never reached: every Lua operation the host starts is a protected call.
// Should an error ever escape one, it is named before the process ends.
int unprotectedError(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    flx::engineWarning(std::string("Script host: unprotected Lua error: ") + (message ? message : "(no message)"));
    std::abort();
}

bool patternExpired(void* context) {
    auto* s = static_cast<State*>(context);
    if (s->spent) return true;
    if (s->pastDeadline()) {
        s->spend(kTooLong);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// [SECTION] Values
// ---------------------------------------------------------------------------

// Lua's own number format ("%.14g"), so 4 reads as "4" and 0.1 as "0.1".
std::string numberText(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 14);
    return std::string(buf, r.ptr);
}

// Raises nothing: reads only with calls that cannot fail.
std::string keyText(lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
        case LUA_TSTRING: {
            std::size_t len = 0;
            const char* s = lua_tolstring(L, idx, &len);
            return std::string(s, len);
        }
        case LUA_TNUMBER: return numberText(lua_tonumber(L, idx));
        case LUA_TBOOLEAN: return lua_toboolean(L, idx) ? "true" : "false";
        default: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s: %p", lua_typename(L, lua_type(L, idx)), lua_topointer(L, idx));
            return buf;
        }
    }
}

// The slot's value by its Lua type; functions, userdata and threads raise
// (as a C++ exception, turned into a script error at the boundary).
flx::Dynamic getType(lua_State* L, int idx) {
    const int type = lua_type(L, idx);
    switch (type) {
        case LUA_TNONE:
        case LUA_TNIL: return {};
        case LUA_TBOOLEAN: return flx::Dynamic(lua_toboolean(L, idx) != 0);
        case LUA_TNUMBER: return flx::Dynamic(static_cast<double>(lua_tonumber(L, idx)));
        case LUA_TSTRING: {
            std::size_t len = 0;
            const char* s = lua_tolstring(L, idx, &len);
            return flx::Dynamic(std::string(s, len));
        }
        default: throw ScriptError("you don goofed up. lua type error (" + std::to_string(type) + ")");
    }
}

struct ReadBack {
    std::size_t values = 0;
    bool logged = false;
    void unsupported() {
        if (logged) return;
        logged = true;
        FLX_TRACE("return value not supported\n");
    }
};

flx::Dynamic toHost(lua_State* L, int idx, ReadBack& rb, int depth, bool forArgument);

flx::Dynamic tableToHost(lua_State* L, int idx, ReadBack& rb, int depth, bool forArgument) {
    if (depth >= kMaxTableDepth) {
        rb.unsupported();
        return {};
    }
    // Every key is looked at before any value is converted.
    bool list = true;
    double largest = 0;
    std::size_t keys = 0;
    lua_pushnil(L);
    while (lua_next(L, idx)) {
        lua_pop(L, 1);
        ++keys;
        if (lua_type(L, -1) == LUA_TNUMBER) {
            const double k = lua_tonumber(L, -1);
            if (k >= 1 && k == std::floor(k) && k <= 9007199254740992.0)
                largest = std::max(largest, k);
            else
                list = false;
        } else {
            list = false;
        }
    }
    if (list && largest > 2.0 * static_cast<double>(keys) + kMaxListSlack) list = false;

    if (list) {
        flx::Dynamic::Array out(static_cast<std::size_t>(largest));
        lua_pushnil(L);
        while (lua_next(L, idx)) {
            const auto k = static_cast<std::size_t>(lua_tonumber(L, -2));
            out[k - 1] = toHost(L, lua_gettop(L), rb, depth + 1, forArgument);
            lua_pop(L, 1);
        }
        return flx::Dynamic(std::move(out));
    }
    flx::Dynamic::Map out;
    out.reserve(keys);
    lua_pushnil(L);
    while (lua_next(L, idx)) {
        std::string name = keyText(L, -2);
        flx::Dynamic value = toHost(L, lua_gettop(L), rb, depth + 1, forArgument);
        out.emplace_back(std::move(name), std::move(value));
        lua_pop(L, 1);
    }
    return flx::Dynamic(std::move(out));
}

// Lua to host. Never raises a Lua error; needs kConversionSlots free slots.
flx::Dynamic toHost(lua_State* L, int idx, ReadBack& rb, int depth, bool forArgument) {
    if (++rb.values > kMaxReadBackValues) {
        rb.unsupported();
        return {};
    }
    const int type = lua_type(L, idx);
    if (type == LUA_TTABLE) return tableToHost(L, idx, rb, depth, forArgument);
    if (!forArgument && type != LUA_TNIL && type != LUA_TNONE && type != LUA_TBOOLEAN && type != LUA_TNUMBER &&
        type != LUA_TSTRING) {
        rb.unsupported();
        return {};
    }
    return getType(L, idx);
}

// The text of a string or number slot, else none.
std::optional<std::string> slotText(lua_State* L, int idx) {
    const int type = lua_type(L, idx);
    if (type == LUA_TSTRING) {
        std::size_t len = 0;
        const char* s = lua_tolstring(L, idx, &len);
        return std::string(s, len);
    }
    if (type == LUA_TNUMBER) return numberText(lua_tonumber(L, idx));
    return std::nullopt;
}

// The text of the top value (none unless a string or a number), popped.
std::optional<std::string> getLuaErrorMessage(lua_State* L) {
    std::optional<std::string> text = slotText(L, -1);
    lua_pop(L, 1);
    return text;
}

// Host to Lua. May raise (memory); called only where that is safe.
void pushValue(lua_State* L, const flx::Dynamic& v) {
    switch (v.kind()) {
        case flx::Dynamic::Kind::Null: lua_pushnil(L); return;
        case flx::Dynamic::Kind::Bool: lua_pushboolean(L, v.asBool()); return;
        case flx::Dynamic::Kind::Int: lua_pushnumber(L, static_cast<lua_Number>(v.asInt())); return;
        case flx::Dynamic::Kind::Float: lua_pushnumber(L, v.asFloat()); return;
        case flx::Dynamic::Kind::String: lua_pushlstring(L, v.asString().data(), v.asString().size()); return;
        case flx::Dynamic::Kind::Array: {
            const flx::Dynamic::Array& elements = v.elements();
            luaL_checkstack(L, 3, "value nested too deeply");
            lua_createtable(L, static_cast<int>(elements.size()), 0);
            int i = 0;
            for (const flx::Dynamic& e : elements) {
                pushValue(L, e);
                lua_rawseti(L, -2, ++i);
            }
            return;
        }
        case flx::Dynamic::Kind::Map: {
            const flx::Dynamic::Map& fields = v.fields();
            luaL_checkstack(L, 4, "value nested too deeply");
            lua_createtable(L, 0, static_cast<int>(fields.size()));
            for (const auto& field : fields) {
                lua_pushlstring(L, field.first.data(), field.first.size());
                pushValue(L, field.second);
                lua_rawset(L, -3);
            }
            return;
        }
    }
}

// Leading blanks, a sign, digits with one optional point, an exponent.
double parseFloatPrefix(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const std::size_t numberStart = i;
    std::size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    if (digits == 0) return std::numeric_limits<double>::quiet_NaN();
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            i = j;
        }
    }
    double value = 0;
    std::from_chars(s.data() + numberStart, s.data() + i, value);
    return negative ? -value : value;
}

// Leading blanks, a sign, then "0x" and hex digits or decimal digits.
std::optional<std::int64_t> parseIntPrefix(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int base = 10;
    if (i + 2 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
        base = 16;
        i += 2;
    }
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(s.data() + i, s.data() + s.size(), value, base);
    if (end == s.data() + i) return std::nullopt;
    // Scripts count in 32 bits; a longer number saturates.
    constexpr std::uint64_t kLimit = 2147483648ull;
    if (ec == std::errc::result_out_of_range || value > kLimit) value = kLimit;
    std::int64_t signedValue = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    if (signedValue > 2147483647) signedValue = 2147483647;
    return signedValue;
}

// ---------------------------------------------------------------------------
// [SECTION] Sandbox
// ---------------------------------------------------------------------------

int raiseText(lua_State* L, const char* text, std::size_t len) {
    luaL_where(L, 1);
    lua_pushlstring(L, text, len);
    lua_concat(L, 2);
    return lua_error(L);
}

int raiseText(lua_State* L, const char* text) { return raiseText(L, text, std::strlen(text)); }

// load(chunk [, chunkname [, mode [, env]]]): text chunks only, whatever the
// mode asks. A reader function's pieces are gathered first and loaded the
// same way, so a binary chunk made by string.dump is refused either way.
int sandboxLoad(lua_State* L) {
    int status;
    if (lua_type(L, 1) == LUA_TSTRING) {
        std::size_t len = 0;
        const char* text = lua_tolstring(L, 1, &len);
        const char* chunkName = luaL_optstring(L, 2, text);
        status = luaL_loadbufferx(L, text, len, chunkName, "t");
    } else {
        luaL_checktype(L, 1, LUA_TFUNCTION);
        const char* chunkName = luaL_optstring(L, 2, "=(load)");
        lua_settop(L, 4);
        lua_newtable(L);
        const int pieces = lua_gettop(L);
        int count = 0;
        for (;;) {
            lua_pushvalue(L, 1);
            lua_call(L, 0, 1);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            if (!lua_isstring(L, -1)) return luaL_error(L, "reader function must return a string");
            if (lua_objlen(L, -1) == 0) {
                lua_pop(L, 1);
                break;
            }
            lua_rawseti(L, pieces, ++count);
        }
        luaL_Buffer b;
        luaL_buffinit(L, &b);
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, pieces, i);
            luaL_addvalue(&b);
        }
        luaL_pushresult(&b);
        std::size_t len = 0;
        const char* text = lua_tolstring(L, -1, &len);
        status = luaL_loadbufferx(L, text, len, chunkName, "t");
    }
    if (status != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    if (!lua_isnoneornil(L, 4)) {
        lua_pushvalue(L, 4);
        if (!lua_setfenv(L, -2)) return luaL_error(L, "cannot set the environment of the loaded chunk");
    }
    return 1;
}

int sandboxLoadString(lua_State* L) {
    std::size_t len = 0;
    const char* text = luaL_checklstring(L, 1, &len);
    const char* chunkName = luaL_optstring(L, 2, text);
    if (luaL_loadbufferx(L, text, len, chunkName, "t") != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    return 1;
}

// Never raises: the text is already on the Lua stack.
void printLine(State* s, const char* text, std::size_t len) noexcept {
    try {
        if (s->printLimited) return;
        if (s->printed >= kPrintBudgetBytes) {
            s->printLimited = true;
            FLX_TRACE("print output limited");
            return;
        }
        std::size_t cut = std::min(len, kPrintLineBytes);
        // Cut on a character boundary, not inside a UTF-8 sequence.
        if (cut < len)
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        std::string line(text, cut);
        // One call, one line: a script cannot write lines that look like the
        // game's own.
        for (char& c : line)
            if (c == '\n' || c == '\r') c = ' ';
        s->printed += cut;
        FLX_TRACE(line);
    } catch (...) {
    }
}

int sandboxPrint(lua_State* L) {
    const int n = lua_gettop(L);
    lua_getglobal(L, "tostring");
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (int i = 1; i <= n; ++i) {
        if (i > 1) luaL_addchar(&b, '\t');
        lua_pushvalue(L, n + 1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (!lua_isstring(L, -1)) return luaL_error(L, "'tostring' must return a string to 'print'");
        luaL_addvalue(&b);
    }
    luaL_pushresult(&b);
    std::size_t len = 0;
    const char* text = lua_tolstring(L, -1, &len);
    printLine(stateOf(L), text, len);
    return 0;
}

ScriptPatternBudget patternBudget(lua_State* L) { return ScriptPatternBudget{&patternExpired, stateOf(L)}; }

int raisePatternFailure(lua_State* L, const ScriptPattern& m) {
    if (m.timedOut()) raiseSpent(L, stateOf(L));
    return luaL_error(L, "%s", m.error());
}

void pushOneCapture(lua_State* L, const ScriptPattern& m, int i, const char* s, const char* e) {
    if (i >= m.level()) {
        if (i == 0)
            lua_pushlstring(L, s, static_cast<std::size_t>(e - s));
        else
            luaL_error(L, "invalid capture index");
        return;
    }
    const ScriptPattern::Capture& c = m.capture(i);
    if (c.len == ScriptPattern::kUnfinished) luaL_error(L, "unfinished capture");
    if (c.len == ScriptPattern::kPosition)
        lua_pushinteger(L, static_cast<lua_Integer>(c.init - m.subjectBegin() + 1));
    else
        lua_pushlstring(L, c.init, static_cast<std::size_t>(c.len));
}

// The captures (or, with `s` given and no capture, the whole match).
int pushCaptures(lua_State* L, const ScriptPattern& m, const char* s, const char* e) {
    const int n = (m.level() == 0 && s) ? 1 : m.level();
    luaL_checkstack(L, n, "too many captures");
    for (int i = 0; i < n; ++i) pushOneCapture(L, m, i, s, e);
    return n;
}

// A start position past the end searches at the end.
std::size_t startOffset(lua_Integer init, std::size_t len) {
    if (init < 0) init += static_cast<lua_Integer>(len) + 1;
    if (init < 1) init = 1;
    return std::min(static_cast<std::size_t>(init - 1), len);
}

int findAux(lua_State* L, bool find) {
    std::size_t ls = 0, lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    const std::size_t init = startOffset(luaL_optinteger(L, 3, 1), ls);
    if (find && (lua_toboolean(L, 4) || ScriptPattern::isPlain(p, lp))) {
        if (const char* at = ScriptPattern::findPlain(s + init, ls - init, p, lp)) {
            lua_pushinteger(L, static_cast<lua_Integer>(at - s + 1));
            lua_pushinteger(L, static_cast<lua_Integer>(at - s + static_cast<std::ptrdiff_t>(lp)));
            return 2;
        }
        lua_pushnil(L);
        return 1;
    }
    ScriptPattern m(s, ls, p, lp, patternBudget(L));
    const bool anchor = lp > 0 && *p == '^';
    const char* pattern = anchor ? p + 1 : p;
    const char* s1 = s + init;
    do {
        const char* e = m.match(s1, pattern);
        if (m.failed()) return raisePatternFailure(L, m);
        if (e) {
            if (find) {
                lua_pushinteger(L, static_cast<lua_Integer>(s1 - s + 1));
                lua_pushinteger(L, static_cast<lua_Integer>(e - s));
                return pushCaptures(L, m, nullptr, nullptr) + 2;
            }
            return pushCaptures(L, m, s1, e);
        }
    } while (s1++ < s + ls && !anchor);
    lua_pushnil(L);
    return 1;
}

int sandboxFind(lua_State* L) { return findAux(L, true); }
int sandboxMatch(lua_State* L) { return findAux(L, false); }

int gmatchStep(lua_State* L) {
    std::size_t ls = 0, lp = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tolstring(L, lua_upvalueindex(2), &lp);
    const auto pos = static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(3)));
    ScriptPattern m(s, ls, p, lp, patternBudget(L));
    for (const char* src = s + pos; src <= s + ls; ++src) {
        const char* e = m.match(src, p);
        if (m.failed()) return raisePatternFailure(L, m);
        if (e) {
            lua_Integer next = e - s;
            // An empty match moves on by one, or the loop would stand still.
            if (e == src) ++next;
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return pushCaptures(L, m, src, e);
        }
    }
    return 0;
}

int sandboxGmatch(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, gmatchStep, 3);
    return 1;
}

void addReplacement(lua_State* L, luaL_Buffer* b, const ScriptPattern& m, const char* s, const char* e, int tr) {
    if (tr == LUA_TNUMBER || tr == LUA_TSTRING) {
        std::size_t l = 0;
        const char* news = lua_tolstring(L, 3, &l);
        for (std::size_t i = 0; i < l; ++i) {
            if (news[i] != '%') {
                luaL_addchar(b, news[i]);
                continue;
            }
            ++i;
            const char c = i < l ? news[i] : '\0';
            if (!std::isdigit(static_cast<unsigned char>(c))) {
                luaL_addchar(b, c);
            } else if (c == '0') {
                luaL_addlstring(b, s, static_cast<std::size_t>(e - s));
            } else {
                pushOneCapture(L, m, c - '1', s, e);
                luaL_addvalue(b);
            }
        }
        return;
    }
    if (tr == LUA_TFUNCTION) {
        lua_pushvalue(L, 3);
        const int n = pushCaptures(L, m, s, e);
        lua_call(L, n, 1);
    } else {
        pushOneCapture(L, m, 0, s, e);
        lua_gettable(L, 3);
    }
    if (!lua_toboolean(L, -1)) {
        // false or nil keeps the original text
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<std::size_t>(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

int sandboxGsub(lua_State* L) {
    std::size_t srcl = 0, lp = 0;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checklstring(L, 2, &lp);
    const int tr = lua_type(L, 3);
    const lua_Integer maxN = luaL_optinteger(L, 4, static_cast<lua_Integer>(srcl) + 1);
    luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    const bool anchor = lp > 0 && *p == '^';
    const char* pattern = anchor ? p + 1 : p;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    ScriptPattern m(src, srcl, p, lp, patternBudget(L));
    const char* s = src;
    const char* end = src + srcl;
    lua_Integer n = 0;
    while (n < maxN) {
        const char* e = m.match(s, pattern);
        if (m.failed()) return raisePatternFailure(L, m);
        if (e) {
            ++n;
            addReplacement(L, &b, m, s, e, tr);
        }
        if (e && e > s)
            s = e;
        else if (s < end)
            luaL_addchar(&b, *s++);
        else
            break;
        if (anchor) break;
    }
    luaL_addlstring(&b, s, static_cast<std::size_t>(end - s));
    luaL_pushresult(&b);
    lua_pushinteger(L, n);
    return 2;
}

// ---------------------------------------------------------------------------
// [SECTION] Host functions
// ---------------------------------------------------------------------------

struct RegistryEntry {
    std::string name;
    HostFunction function = nullptr;
};

// The process-wide registry: names to host functions, and the flat table
// the closures index, so a call does no name lookup.
std::vector<RegistryEntry>& registryTable() {
    static std::vector<RegistryEntry> table;
    return table;
}

std::unordered_map<std::string, std::size_t>& registryIndex() {
    static std::unordered_map<std::string, std::size_t> index;
    return index;
}

std::size_t registerHost(const char* name, HostFunction function) {
    auto& index = registryIndex();
    auto& table = registryTable();
    auto [it, added] = index.try_emplace(name, table.size());
    if (added) table.push_back({name, function});
    table[it->second].function = function;
    return it->second;
}

// One host call's result and error, kept outside the frames a Lua error
// may unwind (main thread only).
flx::Dynamic g_hostResult;
std::string g_hostError;

enum class HostOutcome { Nothing, Value, Error };

HostOutcome runHost(lua_State* L, std::size_t index, int n) noexcept {
    try {
        ScriptArgs args;
        args.count = n;
        ReadBack rb;
        for (int i = 0; i < n; ++i) args.values[static_cast<std::size_t>(i)] = toHost(L, i + 1, rb, 0, true);
        const std::vector<RegistryEntry>& table = registryTable();
        if (index >= table.size() || !table[index].function) throw ScriptError("no such host function");
        g_hostResult = table[index].function(args);
        return g_hostResult.isNull() ? HostOutcome::Nothing : HostOutcome::Value;
    } catch (const std::exception& e) {
        try {
            g_hostError = e.what();
        } catch (...) {
            g_hostError.clear();
        }
    } catch (...) {
        g_hostError = "host function failed";
    }
    return HostOutcome::Error;
}

// Every registered global is this closure; its upvalue is the index into
// the registry's table.
int dispatch(lua_State* L) {
    const int n = lua_gettop(L);
    if (n > ScriptArgs::kMax) return raiseText(L, "> 5 arguments is not supported");
    if (!lua_checkstack(L, kConversionSlots)) return raiseText(L, "stack overflow");
    const auto index = static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(1)));
    switch (runHost(L, index, n)) {
        case HostOutcome::Nothing: return 0;
        case HostOutcome::Value:
            pushValue(L, g_hostResult);
            return 1;
        case HostOutcome::Error: break;
    }
    return raiseText(L, g_hostError.data(), g_hostError.size());
}

// ---------------------------------------------------------------------------
// [SECTION] Protected operations
// ---------------------------------------------------------------------------

enum class OpKind { LoadFile, LoadText, Call, SetVar, GetVar, Register };

// What one protected operation does: plain data, read by the trampoline.
struct Op {
    OpKind kind;
    const char* name = nullptr;  // global, file path or chunk name
    const char* text = nullptr;
    std::size_t textLen = 0;
    const flx::Dynamic* args = nullptr;
    std::size_t argCount = 0;
    double number = 0;
    lua_Integer index = 0;
};

int protectedOp(lua_State* L) {
    const Op* op = static_cast<const Op*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    switch (op->kind) {
        case OpKind::LoadFile:
            if (luaL_loadfilex(L, op->name, "t") != 0) return lua_error(L);
            lua_call(L, 0, 0);
            return 0;
        case OpKind::LoadText:
            if (luaL_loadbufferx(L, op->text, op->textLen, op->name, "t") != 0) return lua_error(L);
            lua_call(L, 0, 0);
            return 0;
        case OpKind::Call:
            luaL_checkstack(L, static_cast<int>(op->argCount) + 4, "too many arguments");
            lua_getfield(L, LUA_GLOBALSINDEX, op->name);
            for (std::size_t i = 0; i < op->argCount; ++i) pushValue(L, op->args[i]);
            lua_call(L, static_cast<int>(op->argCount), 1);
            return 1;
        case OpKind::SetVar:
            lua_pushnumber(L, op->number);
            lua_setfield(L, LUA_GLOBALSINDEX, op->name);
            return 0;
        case OpKind::GetVar:
            lua_getfield(L, LUA_GLOBALSINDEX, op->name);
            // Room for the read-back, which runs right after the return.
            luaL_checkstack(L, kConversionSlots, "stack overflow");
            return 1;
        case OpKind::Register:
            lua_pushinteger(L, op->index);
            lua_pushcclosure(L, dispatch, 1);
            lua_setfield(L, LUA_GLOBALSINDEX, op->name);
            return 0;
    }
    return 0;
}

// Names the frame's hand-off reads and writes every frame: their strings
// stay referenced, so the lookups find them interned and never make them
// again.
constexpr const char* kKeptNames[] = {
    "songPos",        "hudZoom",           "cameraZoom",        "update",        "cameraAngle",
    "camHudAngle",    "showOnlyStrums",    "strumLine1Visible", "strumLine2Visible",
    "followXOffset",  "followYOffset",     "curStep",           "curBeat",       "stepHit",
    "beatHit",
};

int setUpSandbox(lua_State* L) {
    State* s = static_cast<State*>(lua_touserdata(L, 1));
    const struct {
        const char* name;
        lua_CFunction open;
    } libraries[] = {
        {"", luaopen_base},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_MATHLIBNAME, luaopen_math},
        {LUA_BITLIBNAME, luaopen_bit},
    };
    for (const auto& library : libraries) {
        lua_pushcfunction(L, library.open);
        lua_pushstring(L, library.name);
        lua_call(L, 1, 0);
    }
    // No files, no modules; newproxy would make userdata whose __gc runs
    // with the count hook off, beyond the runaway limits.
    for (const char* name : {"dofile", "loadfile", "require", "module", "newproxy"}) {
        lua_pushnil(L);
        lua_setfield(L, LUA_GLOBALSINDEX, name);
    }
    lua_pushcfunction(L, sandboxLoad);
    lua_setfield(L, LUA_GLOBALSINDEX, "load");
    lua_pushcfunction(L, sandboxLoadString);
    lua_setfield(L, LUA_GLOBALSINDEX, "loadstring");
    lua_pushcfunction(L, sandboxPrint);
    lua_setfield(L, LUA_GLOBALSINDEX, "print");

    lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
    const struct {
        const char* name;
        lua_CFunction function;
    } patterns[] = {{"find", sandboxFind}, {"match", sandboxMatch}, {"gmatch", sandboxGmatch}, {"gsub", sandboxGsub}};
    for (const auto& p : patterns) {
        lua_pushcfunction(L, p.function);
        lua_setfield(L, -2, p.name);
    }
    lua_pop(L, 1);

    lua_pushcfunction(L, protectedOp);
    s->opRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushstring(L, PlayStateScript::kTooLong);
    s->tooLongRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushstring(L, PlayStateScript::kOutOfMemory);
    s->outOfMemoryRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_createtable(L, static_cast<int>(std::size(kKeptNames)), 0);
    int i = 0;
    for (const char* name : kKeptNames) {
        lua_pushstring(L, name);
        lua_rawseti(L, -2, ++i);
    }
    s->keptNamesRef = luaL_ref(L, LUA_REGISTRYINDEX);
    return 0;
}

// Runs one operation under the running call's budget (a budget of its own
// when no call is running). Leaves `nresults` values, or the error value.
int runOp(State& s, const Op& op, int nresults) {
    if (s.callDepth++ == 0) s.arm();
    lua_rawgeti(s.L, LUA_REGISTRYINDEX, s.opRef);
    lua_pushlightuserdata(s.L, const_cast<Op*>(&op));
    const int status = lua_pcall(s.L, 1, nresults, 0);
    --s.callDepth;
    return status;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] ScriptArgs
// ---------------------------------------------------------------------------

double ScriptArgs::number(int i) const {
    if (i < 0 || i >= count) return 0;
    const flx::Dynamic& v = (*this)[i];
    switch (v.kind()) {
        case flx::Dynamic::Kind::Int:
        case flx::Dynamic::Kind::Float: return v.asFloat();
        case flx::Dynamic::Kind::Bool: return v.asBool() ? 1 : 0;
        case flx::Dynamic::Kind::String: return parseFloatPrefix(v.asString());
        default: return 0;
    }
}

int ScriptArgs::integer(int i) const { return flx::saturatingToInt32(number(i)); }

std::string ScriptArgs::text(int i) const {
    if (i < 0 || i >= count) return {};
    const flx::Dynamic& v = (*this)[i];
    switch (v.kind()) {
        case flx::Dynamic::Kind::String: return v.asString();
        case flx::Dynamic::Kind::Int:
        case flx::Dynamic::Kind::Float: return numberText(v.asFloat());
        case flx::Dynamic::Kind::Bool: return v.asBool() ? "true" : "false";
        default: return {};
    }
}

bool ScriptArgs::flag(int i) const {
    if (i < 0 || i >= count) return false;
    const flx::Dynamic& v = (*this)[i];
    if (v.isBool()) return v.asBool();
    if (v.isNumber()) return flx::saturatingToInt32(v.asFloat()) != 0;
    return false;
}

// ---------------------------------------------------------------------------
// [SECTION] PlayStateScript
// ---------------------------------------------------------------------------

PlayStateScript::PlayStateScript(std::unique_ptr<State> state) : _s(std::move(state)) {}

PlayStateScript::~PlayStateScript() {
    if (_s && _s->L) {
        lua_close(_s->L);
        _s->L = nullptr;
        --g_openStates;
    }
}

std::unique_ptr<PlayStateScript> PlayStateScript::open(std::string origin) {
    auto s = std::make_unique<State>();
    s->origin = std::move(origin);
    // A state made without the counting allocator would run without its
    // memory cap: then no script runs at all.
    lua_State* L = lua_newstate(allocate, s.get());
    if (!L) {
        FLX_TRACE("cannot open a script state");
        return nullptr;
    }
    s->L = L;
    lua_atpanic(L, unprotectedError);
    ++g_openStates;
    s->generation = ++g_generations;
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    if (lua_cpcall(L, setUpSandbox, s.get()) != 0) {
        lua_close(L);
        s->L = nullptr;
        --g_openStates;
        FLX_TRACE("cannot open a script state");
        return nullptr;
    }
    lua_settop(L, 0);
    lua_sethook(L, countHook, LUA_MASKCOUNT, kHookInterval);
    return std::unique_ptr<PlayStateScript>(new PlayStateScript(std::move(s)));
}

const char* PlayStateScript::luaVersion() { return LUA_VERSION; }
const char* PlayStateScript::engineVersion() { return LUAJIT_VERSION; }
int PlayStateScript::openStates() { return g_openStates; }

bool PlayStateScript::isOpen() const { return _s->L != nullptr; }
std::uint64_t PlayStateScript::generation() const { return _s->generation; }
const std::string& PlayStateScript::stopReason() const { return _s->stopReason; }
double PlayStateScript::stopMilliseconds() const { return _s->stopMs; }

PlayStateScript::Call::Call(PlayStateScript& script) : _script(script) {
    State& s = *_script._s;
    if (s.callDepth++ == 0) s.arm();
}

PlayStateScript::Call::~Call() { --_script._s->callDepth; }

bool PlayStateScript::runFile(const std::string& path, std::string& error) {
    Op op{OpKind::LoadFile};
    op.name = path.c_str();
    State& s = *_s;
    if (!s.L) {
        error = "the script is closed";
        return false;
    }
    const int status = runOp(s, op, 0);
    if (s.spent) {
        s.stop("main chunk");
        error = s.stopText();
        return false;
    }
    if (status != 0) {
        error = getLuaErrorMessage(s.L).value_or("null");
        return false;
    }
    return true;
}

bool PlayStateScript::runText(std::string_view text, const std::string& chunkName, std::string& error) {
    Op op{OpKind::LoadText};
    op.name = chunkName.c_str();
    op.text = text.data();
    op.textLen = text.size();
    State& s = *_s;
    if (!s.L) {
        error = "the script is closed";
        return false;
    }
    const int status = runOp(s, op, 0);
    if (s.spent) {
        s.stop("main chunk");
        error = s.stopText();
        return false;
    }
    if (status != 0) {
        error = getLuaErrorMessage(s.L).value_or("null");
        return false;
    }
    return true;
}

void PlayStateScript::registerFunction(const char* name, HostFunction function) {
    State& s = *_s;
    const std::size_t index = registerHost(name, function);
    if (!s.L) return;
    Op op{OpKind::Register};
    op.name = name;
    op.index = static_cast<lua_Integer>(index);
    const int status = runOp(s, op, 0);
    if (s.spent) {
        s.stop(name);
        FLX_TRACE(std::string(name) + " LUA CALL ERROR " + s.stopText());
    } else if (status != 0) {
        FLX_TRACE(std::string(name) + " LUA CALL ERROR " + getLuaErrorMessage(s.L).value_or("null"));
    }
}

int PlayStateScript::callLua(const char* name, std::span<const flx::Dynamic> args,
                             std::optional<std::string>* result) {
    if (result) result->reset();
    State& s = *_s;
    if (!s.L) return LUA_ERRRUN;
    Op op{OpKind::Call};
    op.name = name;
    op.args = args.data();
    op.argCount = args.size();
    const int status = runOp(s, op, 1);
    if (s.spent) {
        // The reason the host recorded, whatever the error value says.
        s.stop(name);
        FLX_TRACE(std::string(name) + " LUA CALL ERROR " + s.stopText());
        return status != 0 ? status : LUA_ERRRUN;
    }
    if (status != 0) {
        FLX_TRACE(std::string(name) + " LUA CALL ERROR " + getLuaErrorMessage(s.L).value_or("null"));
        return status;
    }
    if (result)
        *result = getLuaErrorMessage(s.L);
    else
        lua_pop(s.L, 1);
    return status;
}

flx::Dynamic PlayStateScript::getVar(const char* name, std::string_view type) {
    State& s = *_s;
    if (!s.L) return {};
    Op op{OpKind::GetVar};
    op.name = name;
    const int status = runOp(s, op, 1);
    if (s.spent) {
        s.stop(name);
        FLX_TRACE(std::string(name) + " LUA CALL ERROR " + s.stopText());
        return {};
    }
    if (status != 0) {
        FLX_TRACE(std::string(name) + " LUA CALL ERROR " + getLuaErrorMessage(s.L).value_or("null"));
        return {};
    }
    flx::Dynamic value;
    try {
        ReadBack rb;
        value = toHost(s.L, lua_gettop(s.L), rb, 0, false);
    } catch (...) {
        value = {};
    }
    lua_pop(s.L, 1);
    if (value.isNull()) return value;
    return convert(std::move(value), type);
}

void PlayStateScript::setVar(const char* name, double value) {
    State& s = *_s;
    if (!s.L) return;
    Op op{OpKind::SetVar};
    op.name = name;
    op.number = value;
    const int status = runOp(s, op, 0);
    if (s.spent) {
        s.stop(name);
        FLX_TRACE(std::string(name) + " LUA CALL ERROR " + s.stopText());
    } else if (status != 0) {
        FLX_TRACE(std::string(name) + " LUA CALL ERROR " + getLuaErrorMessage(s.L).value_or("null"));
    }
}

void PlayStateScript::setVar(const char* name, const flx::Dynamic& value) {
    double number = 0;
    if (value.isBool())
        number = value.asBool() ? 1 : 0;
    else if (value.isNumber())
        number = value.asFloat();
    setVar(name, number);
}

double PlayStateScript::getFloat(const char* name) {
    const flx::Dynamic v = getVar(name, "float");
    if (v.isBool()) return v.asBool() ? 1 : 0;
    if (v.isNumber()) return v.asFloat();
    return 0;
}

bool PlayStateScript::getBool(const char* name) {
    const flx::Dynamic v = getVar(name, "bool");
    if (v.isBool()) return v.asBool();
    if (v.isNumber()) {
        const double d = v.asFloat();
        return std::isinf(d) || flx::saturatingToInt32(d) != 0;
    }
    return false;
}

flx::Dynamic PlayStateScript::convert(flx::Dynamic value, std::string_view type) {
    if (!value.isString() || type.empty()) return value;
    const std::string& text = value.asString();
    if (type == "float") return flx::Dynamic(parseFloatPrefix(text));
    if (type == "int") {
        std::optional<std::int64_t> n = parseIntPrefix(text);
        return n ? flx::Dynamic(*n) : flx::Dynamic();
    }
    if (type == "bool") return flx::Dynamic(text == "true");
    return value;
}

bool runScriptText(std::string_view text) {
    std::unique_ptr<PlayStateScript> script = PlayStateScript::open("(text)");
    if (!script) return false;
    for (const ScriptFunction& f : scriptFunctions()) script->registerFunction(f.name, f.function);
    // One budget for the chunk and every entry, so that a text costs at most
    // one time limit however its parts share it.
    const PlayStateScript::Call whole(*script);
    std::string error;
    const bool ran = script->runText(text, "=(text)", error);
    const flx::Dynamic args[] = {flx::Dynamic(0.0)};
    for (const char* entry : {"start", "update", "stepHit", "beatHit"}) script->callLua(entry, args);
    return ran;
}

}  // namespace game
