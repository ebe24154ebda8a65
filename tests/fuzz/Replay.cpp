// Runs kept fuzz inputs through their target's body, without the fuzzer:
//   torv_fuzz_replay <target> <file or folder>...
// Folders are read recursively, files in name order; a folder that does not
// exist counts as empty (a target may have no findings yet). A finding
// that comes back crashes, trips a sanitizer or throws out of the body, and
// the run fails with it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTarget.h"

namespace fuzz {

namespace {

std::map<std::string, Body>& targets() {
    static std::map<std::string, Body> table;
    return table;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

bool registerTarget(const char* name, Body body) {
    targets()[name] = body;
    return true;
}

}  // namespace fuzz

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <target> <file or folder>...\n", argv[0]);
        return 2;
    }
    const auto found = fuzz::targets().find(argv[1]);
    if (found == fuzz::targets().end()) {
        std::fprintf(stderr, "no fuzz target \"%s\"; the targets are:", argv[1]);
        for (const auto& [name, body] : fuzz::targets()) std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) {
        const fs::path arg = argv[i];
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            for (const fs::directory_entry& e : fs::recursive_directory_iterator(arg))
                if (e.is_regular_file()) files.push_back(e.path());
        } else if (fs::exists(arg, ec)) {
            files.push_back(arg);
        }
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // Named first, so a crash says which input it was.
        std::fprintf(stderr, "%s\n", file.c_str());
        const std::string bytes = fuzz::readFile(file);
        found->second(bytes);
    }
    std::printf("%s: %zu inputs replayed\n", argv[1], files.size());
    return 0;
}
