#pragma once
// The code base's one regular-expression type, over PCRE2 (Perl syntax,
// UTF-8). A pattern is compiled once and reused; nothing of PCRE2 shows in
// this header. A compiled pattern may be matched from several threads.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flx {

class FlxRegex {
public:
    enum Flags : uint32_t {
        None = 0,
        IgnoreCase = 1u << 0,
        Multiline = 1u << 1,  // ^ and $ at line breaks
        DotAll = 1u << 2,     // . matches line breaks
        Extended = 1u << 3,   // blanks and # comments in the pattern are ignored
    };

    // One successful match. It refers to the subject text it was found in,
    // which must outlive it. Group 0 is the whole match.
    class Match {
    public:
        std::size_t groupCount() const { return _offsets.size() / 2; }
        // False for a group that did not take part (or does not exist).
        bool hasGroup(std::size_t index) const;
        // The group's text, empty when it did not take part.
        std::string_view group(std::size_t index) const;
        // Byte offsets into the subject; npos when the group did not take part.
        std::size_t start(std::size_t index = 0) const;
        std::size_t end(std::size_t index = 0) const;

    private:
        friend class FlxRegex;
        std::string_view _subject;
        std::vector<std::size_t> _offsets;  // start, end per group
    };

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Bounds on the work of one match, for patterns from outside (a
    // pathological pattern backtracks for seconds): the number of internal
    // match steps and the backtracking depth. 0 keeps PCRE2's own limit.
    struct Limits {
        uint32_t match = 0;
        uint32_t depth = 0;
    };
    enum class Outcome { Matched, NoMatch, LimitHit };

    // Throws FlxException naming the pattern and PCRE2's message when the
    // pattern does not compile.
    explicit FlxRegex(std::string_view pattern, uint32_t flags = None);
    FlxRegex(std::string_view pattern, uint32_t flags, Limits limits);
    FlxRegex(FlxRegex&& other) noexcept;
    FlxRegex& operator=(FlxRegex&& other) noexcept;
    FlxRegex(const FlxRegex&) = delete;
    FlxRegex& operator=(const FlxRegex&) = delete;
    ~FlxRegex();

    // Number of capture groups in the pattern (not counting group 0).
    std::size_t captureCount() const;

    // True when the pattern matches somewhere at or after `offset`.
    bool test(std::string_view subject, std::size_t offset = 0) const;
    // The first match at or after `offset`.
    std::optional<Match> match(std::string_view subject, std::size_t offset = 0) const;
    // Every non-overlapping match, left to right.
    std::vector<Match> matchAll(std::string_view subject) const;

    // Replaces the first match, or every match when `global`. In the
    // replacement, $n and ${n} insert group n and $$ a dollar sign.
    // Throws FlxException for a malformed replacement.
    std::string replace(std::string_view subject, std::string_view replacement, bool global = true) const;

    // The same, telling a match that ran into a limit from no match: `out`
    // gets the replaced text on Matched, the subject on NoMatch and on
    // LimitHit. The plain calls above read a limit hit as no match.
    Outcome search(std::string_view subject, std::size_t offset = 0) const;
    Outcome replaceChecked(std::string_view subject, std::string_view replacement, bool global,
                           std::string& out) const;

    // The parts between matches (captured groups are not included). An
    // empty match at the very start or end splits nothing.
    std::vector<std::string> split(std::string_view subject) const;

private:
    struct Impl;
    struct MatchData;
    Impl* _impl = nullptr;

    bool run(MatchData& md, std::string_view subject, std::size_t offset, uint32_t options) const;
    int runCode(MatchData& md, std::string_view subject, std::size_t offset, uint32_t options) const;
    Match capture(MatchData& md, std::string_view subject) const;
};

}  // namespace flx
