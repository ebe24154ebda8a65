// The key script of the test hook (TORV_SCRIPT): parsed, or refused with a
// message naming the line (the run then ends with code 2).
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/FrameScript.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(frame_script) {
    std::string error;
    const auto steps = platform::FrameScript::parse(fuzz::text(bytes), error);
    if (!steps && error.empty()) std::abort();  // a refusal always says why
}
