#pragma once
// The line a file gets on stderr when the program refuses it, replaces it by
// a fallback or reads only part of it: "[WARNING] <asset id or path>:
// <reason>". Each (subject, reason) pair is written once per run, so a sound
// that fails on every play, or a picture every screen asks for, is named
// once. Any thread.
#include <string_view>

namespace platform {

// True on the pair's first report of the run: the caller writes the line
// (the engine adds it to its log as well).
bool firstFileWarning(std::string_view subject, std::string_view reason);
// Writes the line to stderr on the pair's first report.
void fileWarning(std::string_view subject, std::string_view reason);
// Forgets every pair reported so far (tests that meet one file twice).
void forgetFileWarnings();

}  // namespace platform
