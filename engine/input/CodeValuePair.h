#pragma once
// One recorded key state: a key code and that key's current state.
#include <cstdint>

namespace flx {

struct CodeValuePair {
    CodeValuePair() = default;
    CodeValuePair(int code_, std::int32_t value_) : code(code_), value(value_) {}

    int code = 0;
    std::int32_t value = 0;

    friend bool operator==(const CodeValuePair&, const CodeValuePair&) = default;
};

}  // namespace flx
