#pragma once
// One fuzz target per reader of outside data. A target is a file
// tests/fuzz/targets/<name>.cpp holding
//
//   TORV_FUZZ_TARGET(name) {
//       // `bytes`: the whole input, as a file would hold it
//   }
//
// plus its line in tests/fuzz/targets.txt. The body hands the bytes to the
// function the game itself calls on such a file and catches exactly what the
// game's caller catches: anything else that escapes is a finding, as is a
// crash, a sanitizer report, a leak or a run over the time limit.
//
// `make fuzz` builds each file into its own libFuzzer binary
// (TORV_FUZZ_LIBFUZZER). The normal build links every file into one replay
// binary that runs the kept inputs (tests/fuzz/regressions/<name>/ and
// tests/fuzz/seeds/<name>/) through the same body, so `make test` runs
// every past finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

using Body = void (*)(std::string_view bytes);

// The replay binary's table of targets; answers true so that it can
// initialise a namespace-scope constant.
bool registerTarget(const char* name, Body body);

}  // namespace fuzz

#if defined(TORV_FUZZ_LIBFUZZER)
#define TORV_FUZZ_TARGET(name)                                                                \
    static void torvFuzzBody(std::string_view bytes);                                         \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {       \
        torvFuzzBody(std::string_view(reinterpret_cast<const char*>(data), size));            \
        return 0;                                                                             \
    }                                                                                         \
    static void torvFuzzBody(std::string_view bytes)
#else
#define TORV_FUZZ_TARGET(name)                                                                \
    static void torvFuzzBody(std::string_view bytes);                                         \
    [[maybe_unused]] static const bool torvFuzzRegistered = ::fuzz::registerTarget(#name, &torvFuzzBody); \
    static void torvFuzzBody(std::string_view bytes)
#endif
