#pragma once
// The two loose number readings of frame names and sprite-sheet text.
//
// readInteger: leading white space, an optional sign, then decimal digits up
// to the first other character, or hexadecimal digits after "0x"/"0X". No
// digits: no value. Values beyond 32 bits saturate.
//
// readReal: leading white space, then an optional sign, digits, fraction and
// exponent up to the first other character. No number: NaN. Words such as
// "inf" and hexadecimal forms are not numbers here.
#include <optional>
#include <string_view>

namespace flx {

std::optional<int> readInteger(std::string_view text);
double readReal(std::string_view text);

// White space at both ends removed (tab, LF, VT, FF, CR and blank).
std::string_view stripBlank(std::string_view text);

}  // namespace flx
