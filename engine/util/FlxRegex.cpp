/*
 * Wraps PCRE2 so that a pattern is compiled in the constructor and then used by const calls that
 * create their own match data. Single matches go through runCode, which returns PCRE2's raw
 * result; run reduces that to yes or no, while search keeps a limit hit apart. capture copies the
 * offsets out of the match data into a Match, matchAll repeats this along the subject, and split
 * is built on matchAll. Replacement goes to PCRE2's own substitute function instead. A moved-from
 * object has no compiled pattern and acts as one that matches nothing.
 */
#include "engine/util/FlxRegex.h"

// Must come before the include: pcre2.h uses it to map the generic names, such as pcre2_compile,
// to the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <utility>

#include "engine/util/FlxException.h"

namespace flx {

namespace {

std::string errorText(int code) {
    PCRE2_UCHAR buffer[256];
    int n = pcre2_get_error_message(code, buffer, sizeof buffer);
    // A negative length means there is no complete message for this code, so the bare number is
    // reported instead.
    if (n < 0) return "error " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

PCRE2_SPTR bytes(std::string_view s) {
    // PCRE2 takes (pointer, length); an empty view may hold a null pointer.
    static const unsigned char empty = 0;
    return s.data() ? reinterpret_cast<PCRE2_SPTR>(s.data()) : &empty;
}

}  // namespace

// Owns both PCRE2 objects. Either pointer may still be null when a constructor gives up halfway,
// hence the tests in the destructor.
struct FlxRegex::Impl {
    pcre2_code* code = nullptr;
    // Null without limits. Only read while matching, like the code.
    pcre2_match_context* context = nullptr;
    ~Impl() {
        if (context) pcre2_match_context_free(context);
        if (code) pcre2_code_free(code);
    }
};

namespace {

// Tells giving up from a real "no match". The heap limit is included although Limits cannot set
// it, since PCRE2 applies one of its own.
bool isLimit(int rc) {
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT;
}

}  // namespace

// Match data lives for one call, so one compiled pattern can serve several
// threads at once (PCRE2 only reads the code while matching).
struct FlxRegex::MatchData {
    pcre2_match_data* data = nullptr;
    // Sized from the pattern, so there is an offset pair for the whole match and for every capture
    // group.
    explicit MatchData(const pcre2_code* code) : data(pcre2_match_data_create_from_pattern(code, nullptr)) {
        if (!data) throw FlxException("FlxRegex: out of memory");
    }
    ~MatchData() { pcre2_match_data_free(data); }
    MatchData(const MatchData&) = delete;
    MatchData& operator=(const MatchData&) = delete;
};

// Zero for both limits means that no match context is created and PCRE2's defaults apply.
FlxRegex::FlxRegex(std::string_view pattern, uint32_t flags) : FlxRegex(pattern, flags, Limits{0, 0}) {}

FlxRegex::FlxRegex(std::string_view pattern, uint32_t flags, Limits limits) {
    // Text from outside (content, saves) may hold malformed UTF-8: match it
    // as far as it is valid rather than failing the whole call.
    uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (flags & IgnoreCase) options |= PCRE2_CASELESS;
    if (flags & Multiline) options |= PCRE2_MULTILINE;
    if (flags & DotAll) options |= PCRE2_DOTALL;
    if (flags & Extended) options |= PCRE2_EXTENDED;

    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    // The tolerance for malformed UTF-8 covers subjects only; a pattern that is not valid UTF-8
    // fails here and throws. The reported offset counts bytes into the pattern.
    pcre2_code* code = pcre2_compile(bytes(pattern), pattern.size(), options, &error, &errorOffset, nullptr);
    if (!code) {
        throw FlxException("FlxRegex: cannot compile \"" + std::string(pattern) + "\" at offset " +
                           std::to_string(errorOffset) + ": " + errorText(error));
    }
    _impl = new Impl();
    _impl->code = code;
    if (limits.match || limits.depth) {
        _impl->context = pcre2_match_context_create(nullptr);
        if (!_impl->context) {
            // The destructor does not run for an object whose constructor throws, so the compiled
            // code has to be freed by hand.
            delete _impl;
            _impl = nullptr;
            throw FlxException("FlxRegex: out of memory");
        }
        if (limits.match) pcre2_set_match_limit(_impl->context, limits.match);
        if (limits.depth) pcre2_set_depth_limit(_impl->context, limits.depth);
    }
}

// Leaves the source without a pattern. The public calls test for that before they touch PCRE2.
FlxRegex::FlxRegex(FlxRegex&& other) noexcept : _impl(std::exchange(other._impl, nullptr)) {}

FlxRegex& FlxRegex::operator=(FlxRegex&& other) noexcept {
    if (this != &other) {
        delete _impl;
        _impl = std::exchange(other._impl, nullptr);
    }
    return *this;
}

FlxRegex::~FlxRegex() { delete _impl; }

std::size_t FlxRegex::captureCount() const {
    if (!_impl) return 0;
    uint32_t count = 0;
    pcre2_pattern_info(_impl->code, PCRE2_INFO_CAPTURECOUNT, &count);
    return count;
}

int FlxRegex::runCode(MatchData& md, std::string_view subject, std::size_t offset, uint32_t options) const {
    // An offset equal to the size is allowed, since an empty match can sit at the very end.
    // Anything beyond it counts as no match and never reaches PCRE2. Callers have already checked
    // that _impl is set.
    if (offset > subject.size()) return PCRE2_ERROR_NOMATCH;
    return pcre2_match(_impl->code, bytes(subject), subject.size(), offset, options, md.data, _impl->context);
}

bool FlxRegex::run(MatchData& md, std::string_view subject, std::size_t offset, uint32_t options) const {
    // Besides "no match", an offset inside a UTF-8 sequence or a resource
    // limit ends here: callers see no match, never a half-filled result.
    return runCode(md, subject, offset, options) >= 0;
}

FlxRegex::Outcome FlxRegex::search(std::string_view subject, std::size_t offset) const {
    if (!_impl) return Outcome::NoMatch;
    MatchData md(_impl->code);
    // Uses runCode rather than run, which would flatten a limit hit into a plain failure.
    const int rc = runCode(md, subject, offset, 0);
    if (rc >= 0) return Outcome::Matched;
    return isLimit(rc) ? Outcome::LimitHit : Outcome::NoMatch;
}

// The offsets are copied because they belong to `md`, which matchAll overwrites with its next
// match and the other callers drop on return. For the pattern (a)|(b) on "b" there are 3 groups
// and the offsets are 0, 1, npos, npos, 0, 1: group 1 took no part, group 2 is "b".
FlxRegex::Match FlxRegex::capture(MatchData& md, std::string_view subject) const {
    Match m;
    m._subject = subject;
    uint32_t pairs = pcre2_get_ovector_count(md.data);
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.data);
    std::size_t groups = captureCount() + 1;
    if (groups > pairs) groups = pairs;
    m._offsets.resize(groups * 2);
    for (std::size_t i = 0; i < groups * 2; ++i) {
        m._offsets[i] = ov[i] == PCRE2_UNSET ? npos : static_cast<std::size_t>(ov[i]);
    }
    return m;
}

bool FlxRegex::test(std::string_view subject, std::size_t offset) const {
    if (!_impl) return false;
    MatchData md(_impl->code);
    return run(md, subject, offset, 0);
}

std::optional<FlxRegex::Match> FlxRegex::match(std::string_view subject, std::size_t offset) const {
    if (!_impl) return std::nullopt;
    MatchData md(_impl->code);
    if (!run(md, subject, offset, 0)) return std::nullopt;
    return capture(md, subject);
}

// For a* on "baac" this yields 0-0, 1-3, 3-3 and 4-4. After the empty match at 0, the anchored
// non-empty retry fails on "b", so the search steps to 1 and resumes normally. Without the retry
// options, an empty match would be found at the same offset forever.
std::vector<FlxRegex::Match> FlxRegex::matchAll(std::string_view subject) const {
    std::vector<Match> out;
    if (!_impl) return out;
    MatchData md(_impl->code);
    std::size_t offset = 0;
    uint32_t options = 0;
    while (offset <= subject.size()) {
        if (!run(md, subject, offset, options)) {
            // An ordinary search that fails means nothing is left. A limit hit lands here too and
            // ends the list with the matches found so far.
            if (options == 0) break;
            // No non-empty match here after an empty one: step one code point.
            options = 0;
            // Continuation bytes have the form 10xxxxxx and are skipped, because PCRE2 rejects an
            // offset inside a character. For the two bytes C3 A9 the offset moves by 2.
            ++offset;
            while (offset < subject.size() && (static_cast<unsigned char>(subject[offset]) & 0xC0) == 0x80) ++offset;
            continue;
        }
        Match m = capture(md, subject);
        std::size_t s = m.start(0), e = m.end(0);
        out.push_back(std::move(m));
        offset = e;
        // After an empty match, the next one must not be empty at the same place.
        options = (s == e) ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
    }
    return out;
}

std::string FlxRegex::replace(std::string_view subject, std::string_view replacement, bool global) const {
    std::string out;
    // The outcome can be ignored: without a match or on a limit hit, `out` already holds the
    // unchanged subject.
    replaceChecked(subject, replacement, global, out);
    return out;
}

// Neither subject nor replacement may view the contents of `out`, which is overwritten before
// PCRE2 reads them.
FlxRegex::Outcome FlxRegex::replaceChecked(std::string_view subject, std::string_view replacement, bool global,
                                           std::string& out) const {
    if (!_impl) {
        out.assign(subject);
        return Outcome::NoMatch;
    }
    // With the overflow option, a buffer that is too small makes PCRE2 work out the full length
    // needed instead of stopping at once, so a second attempt is enough.
    uint32_t options = PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | (global ? PCRE2_SUBSTITUTE_GLOBAL : 0);
    MatchData md(_impl->code);
    // A first guess that fits one replacement. Replacing each "a" in "aaaa" with ten characters
    // starts with 4 + 10 + 16 = 30 bytes, but 41 are needed with the closing zero; the second pass
    // gets 41 and is trimmed to 40.
    out.assign(subject.size() + replacement.size() + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        PCRE2_SIZE length = out.size();
        int rc = pcre2_substitute(_impl->code, bytes(subject), subject.size(), 0, options, md.data, _impl->context,
                                  bytes(replacement), replacement.size(),
                                  reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
        if (rc >= 0) {
            out.resize(length);
            // rc is the number of replacements made; at 0 the buffer holds a copy of the subject.
            return rc > 0 ? Outcome::Matched : Outcome::NoMatch;
        }
        if (rc == PCRE2_ERROR_NOMEMORY) {
            out.assign(length, '\0');  // length now holds the size needed
            continue;
        }
        if (isLimit(rc)) {
            // The buffer may be partly written by now, so the subject is put back.
            out.assign(subject);
            return Outcome::LimitHit;
        }
        throw FlxException("FlxRegex: bad replacement \"" + std::string(replacement) + "\": " + errorText(rc));
    }
    throw FlxException("FlxRegex: replacement did not fit");
}

// Splitting "a,b,,c" at commas gives "a", "b", "" and "c": adjacent separators produce an empty
// part. An empty pattern on "abc" matches at 0, 1, 2 and 3; the outer two are skipped, leaving
// "a", "b" and "c". Without a match the whole subject is the single part.
std::vector<std::string> FlxRegex::split(std::string_view subject) const {
    std::vector<std::string> out;
    std::size_t last = 0;
    for (const Match& m : matchAll(subject)) {
        std::size_t s = m.start(0), e = m.end(0);
        if (s == e && (s == 0 || s == subject.size())) continue;
        out.emplace_back(subject.substr(last, s - last));
        last = e;
    }
    out.emplace_back(subject.substr(last));
    return out;
}

bool FlxRegex::Match::hasGroup(std::size_t index) const {
    return index < groupCount() && _offsets[index * 2] != npos;
}

std::string_view FlxRegex::Match::group(std::size_t index) const {
    // An unset group and one that matched empty text both read as empty here; hasGroup tells them
    // apart.
    if (!hasGroup(index)) return {};
    return _subject.substr(_offsets[index * 2], _offsets[index * 2 + 1] - _offsets[index * 2]);
}

std::size_t FlxRegex::Match::start(std::size_t index) const {
    return index < groupCount() ? _offsets[index * 2] : npos;
}

std::size_t FlxRegex::Match::end(std::size_t index) const {
    return index < groupCount() ? _offsets[index * 2 + 1] : npos;
}

}  // namespace flx
