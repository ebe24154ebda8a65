/*
 * A backtracking matcher: doMatch walks the pattern item by item and hands repetitions and
 * captures to helpers, which call it again for the rest of the pattern. A returned pointer is the
 * end of the match; null sends the caller to its next choice, after the capture helpers have
 * undone their change. An error or a spent budget sets a lasting flag, and each level checks it so
 * as to give up instead of trying further choices. Subject and pattern are borrowed pointers and
 * must outlive the matcher.
 */
#include "source/ScriptPattern.h"

#include <cctype>
#include <cstring>

namespace game {

namespace {

constexpr char kEsc = '%';
constexpr const char kSpecials[] = "^$*+?.([%-";

}  // namespace

// Lengths mark the ends of both texts, so a zero byte inside them is an ordinary character.
// Capture slots start unset and have meaning only below _level.
ScriptPattern::ScriptPattern(const char* subject, std::size_t subjectLen, const char* pattern, std::size_t patternLen,
                             ScriptPatternBudget budget)
    : _srcInit(subject), _srcEnd(subject + subjectLen), _patEnd(pattern + patternLen), _budget(budget) {}

bool ScriptPattern::isPlain(const char* pattern, std::size_t len) {
    // The size less one leaves out the terminating zero, so a zero byte in the pattern still
    // counts as plain. So does a lone "]".
    for (std::size_t i = 0; i < len; ++i)
        if (std::memchr(kSpecials, pattern[i], sizeof kSpecials - 1)) return false;
    return true;
}

const char* ScriptPattern::findPlain(const char* hay, std::size_t hayLen, const char* needle, std::size_t needleLen) {
    // An empty needle is found at the start; the code below relies on at least one character.
    if (needleLen == 0) return hay;
    if (needleLen > hayLen) return nullptr;
    // The last start at which the needle still fits: 10 characters and a needle of 3 give offset
    // 7. The check above keeps the subtraction from wrapping.
    const char* last = hay + (hayLen - needleLen);
    for (const char* at = hay; at <= last; ++at) {
        // Jumps to the next place where the first character fits; the added 1 includes the last
        // start itself.
        at = static_cast<const char*>(std::memchr(at, needle[0], static_cast<std::size_t>(last - at) + 1));
        if (!at) return nullptr;
        if (std::memcmp(at + 1, needle + 1, needleLen - 1) == 0) return at;
    }
    return nullptr;
}

// The step count, error and timeout carry over between calls, so tries at successive starts share
// one budget, and after a failure later calls return null.
const char* ScriptPattern::match(const char* s, const char* pattern) {
    _level = 0;
    _depth = 0;
    return doMatch(s, pattern);
}

// The budget is asked once every kCheckSteps steps to keep the check cheap. Without an expired
// function there is no time limit.
bool ScriptPattern::step() {
    if (_error || _timedOut) return false;
    if (++_steps >= kCheckSteps) {
        _steps = 0;
        if (_budget.expired && _budget.expired(_budget.context)) {
            _timedOut = true;
            return false;
        }
    }
    return true;
}

// Returns the position just past one item, where a repetition sign may stand: for "%a+" that is
// the "+". The caller makes sure p is before the pattern's end, as the first character is read
// unchecked.
const char* ScriptPattern::classEnd(const char* p) {
    const char c = *p++;
    if (c == kEsc) {
        if (p >= _patEnd) return fail("malformed pattern (ends with '%')");
        return p + 1;
    }
    if (c == '[') {
        if (p < _patEnd && *p == '^') ++p;
        // The first character of a set is taken as it is, so "[]]" and
        // "[^]]" are sets holding "]".
        do {
            // The loop condition goes round again at the pattern's end, so an unclosed set ends in
            // this error and not in a read past the end. An escaped "]" is skipped as a pair:
            // "[%]]x" ends at "x".
            if (p >= _patEnd) return fail("malformed pattern (missing ']')");
            if (*p++ == kEsc && p < _patEnd) ++p;
        } while (p >= _patEnd || *p != ']');
        return p + 1;
    }
    return p;
}

// The lower-case form of cl picks the class and an upper-case letter inverts it, so %A accepts
// "7". A character that names no class stands for itself and returns before the inversion: "%."
// accepts only a dot.
bool ScriptPattern::matchClass(unsigned char c, unsigned char cl) {
    bool res;
    switch (std::tolower(cl)) {
        case 'a': res = std::isalpha(c); break;
        case 'c': res = std::iscntrl(c); break;
        case 'd': res = std::isdigit(c); break;
        case 'l': res = std::islower(c); break;
        case 'p': res = std::ispunct(c); break;
        case 's': res = std::isspace(c); break;
        case 'u': res = std::isupper(c); break;
        case 'w': res = std::isalnum(c); break;
        case 'x': res = std::isxdigit(c); break;
        case 'z': res = c == 0; break;
        default: return cl == c;
    }
    return std::isupper(cl) ? !res : res;
}

// p is at "[" and ec at the closing "]". A hit returns sig and a miss its opposite, which is how
// "^" inverts the set.
bool ScriptPattern::matchBracketClass(unsigned char c, const char* p, const char* ec) {
    bool sig = true;
    if (p[1] == '^') {
        sig = false;
        ++p;
    }
    while (++p < ec) {
        if (*p == kEsc) {
            ++p;
            if (matchClass(c, static_cast<unsigned char>(*p))) return sig;
        } else if (p[1] == '-' && p + 2 < ec) {
            // A range needs a character after the "-" and before ec, so "[a-]" holds "a" and "-".
            // Bounds compare as unsigned bytes, and a reversed range such as "z-a" holds nothing.
            p += 2;
            if (static_cast<unsigned char>(p[-2]) <= c && c <= static_cast<unsigned char>(*p)) return sig;
        } else if (static_cast<unsigned char>(*p) == c) {
            return sig;
        }
    }
    return !sig;
}

bool ScriptPattern::singleMatch(const char* s, const char* p, const char* ep) const {
    // The subject's end matches no item, not even "."; this is what stops the repetition loops.
    if (s >= _srcEnd) return false;
    const auto c = static_cast<unsigned char>(*s);
    switch (*p) {
        case '.': return true;
        case kEsc: return matchClass(c, static_cast<unsigned char>(p[1]));
        case '[': return matchBracketClass(c, p, ep - 1);
        default: return static_cast<unsigned char>(*p) == c;
    }
}

const char* ScriptPattern::doMatch(const char* s, const char* p) {
    // Plain items only go round the loop, so a long literal costs one level; captures and
    // repetitions nest. The early return takes back its own count, and the other exits share the
    // decrement at the end.
    if (++_depth > kMaxDepth) {
        --_depth;
        return fail("pattern too complex");
    }
    const char* result = nullptr;
    for (;;) {
        if (!step()) break;
        if (p == _patEnd) {
            result = s;
            break;
        }
        bool single = true;  // the default case: one class, maybe repeated
        switch (*p) {
            case '(':
                if (p + 1 < _patEnd && p[1] == ')')
                    result = startCapture(s, p + 2, kPosition);
                else
                    result = startCapture(s, p + 1, kUnfinished);
                // The break below leaves only the switch; this flag is what ends the loop with the
                // result of the nested call.
                single = false;
                break;
            case ')':
                result = endCapture(s, p + 1);
                single = false;
                break;
            case '$':
                // Only a "$" at the very end is an anchor; elsewhere it goes on as an ordinary
                // character.
                if (p + 1 == _patEnd) {
                    result = s == _srcEnd ? s : nullptr;
                    single = false;
                }
                break;
            case kEsc:
                // A "%" with nothing after it goes on to classEnd, which reports the error.
                if (p + 1 >= _patEnd) break;
                if (p[1] == 'b') {
                    s = matchBalance(s, p + 2);
                    if (!s) {
                        // s is null here, so the single-character code below must not run.
                        single = false;
                        break;
                    }
                    p += 4;
                    continue;
                }
                if (p[1] == 'f') {
                    p += 2;
                    if (p >= _patEnd || *p != '[') {
                        fail("missing '[' after '%f' in pattern");
                        single = false;
                        break;
                    }
                    const char* ep = classEnd(p);
                    if (!ep) {
                        single = false;
                        break;
                    }
                    // Both edges of the subject count as a zero byte. "%f[%a]" on " cat" holds at
                    // "c", since the space is outside the set and "c" inside; no character is
                    // consumed.
                    const unsigned char prev = s == _srcInit ? 0 : static_cast<unsigned char>(s[-1]);
                    const unsigned char cur = s < _srcEnd ? static_cast<unsigned char>(*s) : 0;
                    if (!matchBracketClass(prev, p, ep - 1) && matchBracketClass(cur, p, ep - 1)) {
                        p = ep;
                        continue;
                    }
                    single = false;
                    break;
                }
                if (std::isdigit(static_cast<unsigned char>(p[1]))) {
                    s = matchCapture(s, static_cast<unsigned char>(p[1]));
                    if (!s) {
                        single = false;
                        break;
                    }
                    p += 2;
                    continue;
                }
                break;
            default: break;
        }
        if (!single) break;

        const char* ep = classEnd(p);
        if (!ep) break;
        // A miss is not yet a failure, as "?", "*" and "-" also accept zero occurrences.
        const bool m = singleMatch(s, p, ep);
        if (ep < _patEnd) {
            if (*ep == '?') {
                if (m) {
                    // Tries with the character first. For "a?ab" on "ab" that fails at "b", and
                    // the loop goes on without it and matches.
                    const char* r = doMatch(s + 1, ep + 1);
                    if (r || failed()) {
                        result = r;
                        break;
                    }
                }
                p = ep + 1;
                continue;
            }
            if (*ep == '*') {
                result = maxExpand(s, p, ep);
                break;
            }
            if (*ep == '+') {
                result = m ? maxExpand(s + 1, p, ep) : nullptr;
                break;
            }
            if (*ep == '-') {
                result = minExpand(s, p, ep);
                break;
            }
        }
        if (!m) break;
        ++s;
        p = ep;
    }
    --_depth;
    return failed() ? nullptr : result;
}

// Counts how far the item reaches, then tries the rest from there backwards: "a*ab" on "aaab"
// counts 3, fails, and matches with 2. The counting needs its own step() as it does not pass
// through doMatch.
const char* ScriptPattern::maxExpand(const char* s, const char* p, const char* ep) {
    std::ptrdiff_t i = 0;
    while (singleMatch(s + i, p, ep)) {
        if (!step()) return nullptr;
        ++i;
    }
    // Longest first, giving back one character at a time.
    while (i >= 0) {
        const char* r = doMatch(s + i, ep + 1);
        if (r || failed()) return r;
        --i;
    }
    return nullptr;
}

// Tries the rest before taking a character, so the shortest match wins: "a-b" on "aab" succeeds
// after two. Each round is counted by the step in doMatch.
const char* ScriptPattern::minExpand(const char* s, const char* p, const char* ep) {
    for (;;) {
        const char* r = doMatch(s, ep + 1);
        if (r || failed()) return r;
        if (!singleMatch(s, p, ep)) return nullptr;
        ++s;
    }
}

// The slot is filled before the rest is matched, because the rest may close it or refer to it. On
// failure the level drops and the slot is free for another try.
const char* ScriptPattern::startCapture(const char* s, const char* p, std::ptrdiff_t what) {
    if (_level >= kMaxCaptures) return fail("too many captures");
    _capture[_level].init = s;
    _capture[_level].len = what;
    ++_level;
    const char* r = doMatch(s, p);
    if (!r) --_level;
    return r;
}

// Searches from the newest down, so in "(a(b)c)" the first ")" closes the inner capture. Position
// captures are passed over.
int ScriptPattern::captureToClose() {
    for (int l = _level - 1; l >= 0; --l)
        if (_capture[l].len == kUnfinished) return l;
    return -1;
}

const char* ScriptPattern::endCapture(const char* s, const char* p) {
    const int l = captureToClose();
    if (l < 0) return fail("invalid pattern capture");
    // The length must be set before the rest runs, since %1 to %9 may read it; a failed rest
    // reopens the capture so that it can close elsewhere.
    _capture[l].len = s - _capture[l].init;
    const char* r = doMatch(s, p);
    if (!r) _capture[l].len = kUnfinished;
    return r;
}

const char* ScriptPattern::matchBalance(const char* s, const char* p) {
    if (p + 1 >= _patEnd) return fail("unbalanced pattern");
    if (s >= _srcEnd || *s != *p) return nullptr;
    const char open = *p;
    const char close = p[1];
    int depth = 1;
    while (++s < _srcEnd) {
        if (!step()) return nullptr;
        // The closing character is tested first, so with two equal delimiters the second one
        // closes. "%b()" on "(a(b)c)d" ends at "d".
        if (*s == close) {
            if (--depth == 0) return s + 1;
        } else if (*s == open) {
            ++depth;
        }
    }
    return nullptr;
}

// l arrives as a digit character: "1" becomes 0, and "0" becomes -1 and is an error, like a
// capture not yet closed. A position capture has a negative length and just does not match. The
// remaining length is checked before the comparison, which keeps it inside the subject.
const char* ScriptPattern::matchCapture(const char* s, int l) {
    l -= '1';
    if (l < 0 || l >= _level || _capture[l].len == kUnfinished) return fail("invalid capture index");
    const std::ptrdiff_t len = _capture[l].len;
    if (len >= 0 && _srcEnd - s >= len && std::memcmp(_capture[l].init, s, static_cast<std::size_t>(len)) == 0)
        return s + len;
    return nullptr;
}

}  // namespace game
