#pragma once
// The one exception type of the engine and the game. Messages are the exact
// texts callers and tests look for, so they are passed through unchanged.
#include <stdexcept>
#include <string>

namespace flx {

class FlxException : public std::runtime_error {
public:
    explicit FlxException(const std::string& message) : std::runtime_error(message) {}
    explicit FlxException(const char* message) : std::runtime_error(message) {}
};

}  // namespace flx
