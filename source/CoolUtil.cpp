/*
 * Small text and number helpers that share no state. Text loading runs from coolTextFile through
 * coolStringFile to trimBlanks, and the case helpers touch ASCII letters only.
 */
#include "source/CoolUtil.h"

#include <cmath>
#include <cstdint>

#include "engine/util/FlxException.h"
#include "platform/Assets.h"

namespace game {

namespace {

// Codes 9 to 13 run from tab to carriage return, so Windows line endings are trimmed too.
bool isBlank(char c) { return c == ' ' || (c >= 9 && c <= 13); }

}  // namespace

std::vector<std::string> CoolUtil::coolTextFile(const std::string& path) {
    if (!platform::Assets::exists(path, platform::AssetType::TEXT))
        throw flx::FlxException("There is no text asset \"" + path + "\"");
    std::string text;
    try {
        text = platform::Assets::getText(path);
    } catch (const platform::AssetLoadError& e) {
        // Rethrown so that callers have one exception type to handle for missing and unreadable
        // files.
        throw flx::FlxException(e.what());
    }
    return coolStringFile(text);
}

// Outer blank lines vanish with the first trim, inner ones stay as empty strings: "a \r\n\r\nb\n"
// gives "a", "", "b". Empty text gives one empty string, never an empty list.
std::vector<std::string> CoolUtil::coolStringFile(const std::string& text) {
    std::string whole = trimBlanks(text);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = whole.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(trimBlanks(std::string_view(whole).substr(start)));
            break;
        }
        lines.push_back(trimBlanks(std::string_view(whole).substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

std::vector<int> CoolUtil::numberArray(int max, int min) {
    std::vector<int> out;
    if (min >= max) return out;
    // Widened before subtracting, as the span between two ints can overflow an int.
    out.reserve(static_cast<std::size_t>(static_cast<std::int64_t>(max) - min));
    for (int i = min; i < max; ++i) out.push_back(i);
    return out;
}

double CoolUtil::truncateFloat(double number, int decimals) {
    double scale = std::pow(10.0, decimals);
    // Rounds to nearest, with halves going up: at 0 decimals 2.5 gives 3 and -2.5 gives -2.
    double rounded = std::floor(number * scale + 0.5);
    // 2^63: the first value an int64 cannot hold.
    constexpr double kLimit = 9223372036854775808.0;
    // Written as a negation so that NaN, which fails both comparisons, also skips the undefined
    // cast.
    if (!(rounded > -kLimit && rounded < kLimit)) return rounded / scale;
    return static_cast<double>(static_cast<std::int64_t>(rounded)) / scale;
}

std::string CoolUtil::trimBlanks(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string CoolUtil::toLowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Folds only the first argument, so the second must already be lower-case: "ABC" matches "abc" but
// not "Abc".
bool CoolUtil::equalsLowerCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

}  // namespace game
