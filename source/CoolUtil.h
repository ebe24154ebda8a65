#pragma once
// Small text-list helpers: a text asset as trimmed lines, the difficulty
// names and integer ranges for frame lists.
#include <string>
#include <string_view>
#include <vector>

namespace game {

class CoolUtil {
public:
    CoolUtil() = delete;

    static inline const std::vector<std::string> difficultyArray = {"EASY", "NORMAL", "HARD"};

    // The lines of the text asset at `path`: the text trimmed, split at every
    // line feed, each line trimmed. Throws flx::FlxException naming the path
    // when there is no such text asset.
    static std::vector<std::string> coolTextFile(const std::string& path);
    // The same lines taken from a text given directly.
    static std::vector<std::string> coolStringFile(const std::string& text);
    // min, min + 1, ..., max - 1; empty when min >= max.
    static std::vector<int> numberArray(int max, int min = 0);

    // Rounds to `decimals` places as floor(x * 10^n + 0.5) / 10^n. The
    // rounded value goes through a 64-bit integer (a 32-bit one overflows
    // from about 21,474,836 at two places); values beyond even that are
    // returned as rounded by floor alone. The play screen and the options
    // menu both round through this.
    static double truncateFloat(double number, int decimals);

    // Removes leading and trailing blanks (32) and control characters 9-13.
    static std::string trimBlanks(std::string_view text);
    // ASCII lower case, as asset and folder names use it.
    static std::string toLowerCase(std::string_view text);
    // Whether text lower-cased (ASCII) equals `lower`, without a copy.
    static bool equalsLowerCase(std::string_view text, std::string_view lower);
};

}  // namespace game
