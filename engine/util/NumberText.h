#pragma once
// Numbers become text in one form everywhere: at most 15 significant digits,
// the shorter of plain and exponent notation ("%.15g").
#include <string>

namespace flx {

// "%.15g" of the value; integral values print without a fraction ("3"),
// NaN as "NaN" and infinities as "Infinity" / "-Infinity".
std::string numberToText(double value);

// Writes the same text into `out` (at least 32 bytes), returns its length.
// For hot paths that must not allocate.
int numberToText(double value, char* out, int size);

}  // namespace flx
