// Content generator: writes the asset tree the game reads into a data root.
// Everything it writes is made here from code; nothing is copied in.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// The nine file-backed libraries; "tutorial" is embedded in the program.
const char* const kLibraries[] = {"songs", "shared", "week1", "week2", "week3",
                                  "week4", "week5", "week6", "default"};

bool writeIfChanged(const fs::path& path, const std::string& text) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == text) return true;
        }
    }
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

void writeManifests(const fs::path& root) {
    for (const char* lib : kLibraries) {
        nlohmann::ordered_json m;
        m["name"] = lib;
        m["assets"] = "ah";
        m["rootPath"] = "./";
        m["version"] = 2;
        m["libraryArgs"] = nlohmann::json::array();
        m["libraryType"] = nullptr;
        if (!writeIfChanged(root / "manifest" / (std::string(lib) + ".json"), m.dump() + "\n"))
            throw std::runtime_error(std::string("cannot write manifest ") + lib);
    }
}

}  // namespace

int main(int argc, char** argv) {
    fs::path out;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) out = argv[++i];
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: torv-content --out <data root>\n");
        return 2;
    }
    try {
        writeManifests(out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "torv-content: %s\n", e.what());
        return 1;
    }
    return 0;
}
