#pragma once
// The pattern rules of the per-song scripts' string library (Lua 5.1's:
// classes %a %c %d %l %p %s %u %w %x %z and their complements, sets, the
// repetitions * + - ?, anchors, captures and position captures, %1-%9, %b
// and %f), matched by the script host itself instead of the library.
//
// The library's matcher backtracks without limit: a 40-character subject
// and a pattern of a few dozen repetition items can keep it busy for hours
// without running a single VM instruction or allocating anything, so neither
// the host's instruction count nor its allocator would ever see it. This one
// counts its steps and asks its budget, every kCheckSteps steps, whether the
// call's deadline has passed.
//
// The matcher's state is plain data (no destructors): the script host's C
// functions keep it in frames through which a Lua error may unwind.
#include <cstddef>
#include <cstdint>

namespace game {

struct ScriptPatternBudget {
    // True once the running call has used up its time; the match then ends.
    bool (*expired)(void* context) = nullptr;
    void* context = nullptr;
};

class ScriptPattern {
public:
    static constexpr int kMaxCaptures = 32;
    // Nested repetitions and captures: far beyond any real pattern, well
    // inside the C stack.
    static constexpr int kMaxDepth = 5000;
    static constexpr std::uint32_t kCheckSteps = 1024;
    static constexpr std::ptrdiff_t kUnfinished = -1;
    static constexpr std::ptrdiff_t kPosition = -2;

    struct Capture {
        const char* init;
        std::ptrdiff_t len;  // kUnfinished, kPosition or the length
    };

    ScriptPattern(const char* subject, std::size_t subjectLen, const char* pattern, std::size_t patternLen,
                  ScriptPatternBudget budget);

    // The end of a match of the pattern from `pattern` on, starting at `s`;
    // null for no match, an error or a spent budget (see error(), timedOut()).
    // Resets the captures first.
    const char* match(const char* s, const char* pattern);

    // The library's message for a malformed pattern, or null.
    const char* error() const { return _error; }
    bool timedOut() const { return _timedOut; }
    bool failed() const { return _error || _timedOut; }

    int level() const { return _level; }
    const Capture& capture(int i) const { return _capture[i]; }
    const char* subjectBegin() const { return _srcInit; }
    const char* subjectEnd() const { return _srcEnd; }
    const char* patternEnd() const { return _patEnd; }

    // True when the pattern holds none of the characters that make it more
    // than a plain text ("^$*+?.([%-"): find then searches for the text.
    static bool isPlain(const char* pattern, std::size_t len);
    // The first occurrence of `needle` in `hay`, or null.
    static const char* findPlain(const char* hay, std::size_t hayLen, const char* needle, std::size_t needleLen);

private:
    const char* doMatch(const char* s, const char* p);
    const char* classEnd(const char* p);
    bool singleMatch(const char* s, const char* p, const char* ep) const;
    static bool matchClass(unsigned char c, unsigned char cl);
    static bool matchBracketClass(unsigned char c, const char* p, const char* ec);
    const char* maxExpand(const char* s, const char* p, const char* ep);
    const char* minExpand(const char* s, const char* p, const char* ep);
    const char* startCapture(const char* s, const char* p, std::ptrdiff_t what);
    const char* endCapture(const char* s, const char* p);
    const char* matchBalance(const char* s, const char* p);
    const char* matchCapture(const char* s, int l);
    int captureToClose();
    // Counts one step; false once the match must end.
    bool step();
    const char* fail(const char* message) {
        if (!_error) _error = message;
        return nullptr;
    }

    const char* _srcInit;
    const char* _srcEnd;
    const char* _patEnd;
    ScriptPatternBudget _budget;
    int _level = 0;
    int _depth = 0;
    std::uint32_t _steps = 0;
    const char* _error = nullptr;
    bool _timedOut = false;
    Capture _capture[kMaxCaptures];
};

}  // namespace game
