// Content generator: writes the asset tree the game reads into a data root.
// Everything it writes is made here from code; only the fonts are copied in
// (by the build, before this runs). Jobs are independent and run in parallel.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/content/Content.h"

namespace content {
void writeContactSheets(const fs::path& dir);
}

namespace {

using namespace content;

// The nine file-backed libraries; "tutorial" is embedded in the program.
const char* const kLibraries[] = {"songs", "shared", "week1", "week2", "week3",
                                  "week4", "week5", "week6", "default"};

// The build copies these; they are listed, not made.
const char* const kFonts[] = {"assets/fonts/vcr.ttf", "assets/fonts/pixel.otf", "assets/fonts/nokiafc22.ttf",
                              "assets/fonts/monsterrat.ttf"};

// The name is used only to prefix the message when the job throws, so a failure can be traced to
// its job.
struct NamedJob {
    std::string name;
    Job job;
};
// The list is built on first call and then shared. It has no lock: workers read it while they run,
// so it must be filled before runJobs starts, and a job must not add another, since growth could
// move the elements being read.
std::vector<NamedJob>& jobs() {
    static std::vector<NamedJob> j;
    return j;
}

// Runs the registered jobs on a pool of threads. A job that throws does not stop the others; the
// messages are gathered and thrown as one error at the end.
void runJobs(unsigned threads) {
    std::atomic<size_t> next{0};
    std::mutex errorMutex;
    std::vector<std::string> errors;
    auto worker = [&]() {
        for (;;) {
            // Each index is handed out once. With 3 jobs and 2 threads the workers draw 0, 1 and 2
            // between them, then 3 and 4, which send both home.
            const size_t i = next.fetch_add(1);
            if (i >= jobs().size()) return;
            // An exception leaving a thread's function would terminate the program, so it is
            // turned into text here.
            try {
                jobs()[i].job();
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(errorMutex);
                errors.push_back(jobs()[i].name + ": " + e.what());
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    // After the joins no worker is left, so errors can be read without the mutex.
    for (auto& t : pool) t.join();
    if (!errors.empty()) {
        // Jobs finish in varying order; sorting keeps the report steady between runs.
        std::sort(errors.begin(), errors.end());
        std::string all;
        for (auto& e : errors) all += "\n  " + e;
        throw std::runtime_error("content jobs failed:" + all);
    }
}

void recordFonts() {
    for (const char* path : kFonts) {
        std::error_code ec;
        const auto size = fs::file_size(ctx().root / path, ec);
        if (ec) throw std::runtime_error(std::string("font missing: ") + path + " (the build copies the fonts first)");
        Record r;
        r.library = "default";
        r.id = path;
        r.path = path;
        r.type = "FONT";
        r.size = size;
        r.preload = true;
        ctx().registry.add(r);
    }
}

// Groups the records by library and writes one manifest for each entry in kLibraries. A record
// naming a library outside that list reaches no manifest.
void writeManifests() {
    std::map<std::string, std::vector<Record>> byLibrary;
    for (auto& r : ctx().registry.records()) byLibrary[r.library].push_back(r);
    for (const char* lib : kLibraries) {
        // Indexing creates an empty list for a library without records, so its manifest is still
        // written.
        auto& list = byLibrary[lib];
        std::sort(list.begin(), list.end(), [](const Record& a, const Record& b) { return a.path < b.path; });
        nlohmann::ordered_json assets = nlohmann::ordered_json::array();
        for (auto& r : list) {
            nlohmann::ordered_json a;
            a["id"] = r.id;
            a["path"] = r.path;
            a["type"] = r.type;
            a["size"] = r.size;
            a["preload"] = r.preload;
            assets.push_back(a);
        }
        nlohmann::ordered_json m;
        m["name"] = lib;
        // The asset array is stored as JSON text inside a string, not as a nested array, so a
        // reader has to parse it a second time.
        m["assets"] = list.empty() ? std::string("ah") : assets.dump();
        m["rootPath"] = "./";
        m["version"] = 2;
        m["libraryArgs"] = nlohmann::json::array();
        m["libraryType"] = nullptr;
        if (!writeIfChanged(ctx().root / "manifest" / (std::string(lib) + ".json"), m.dump() + "\n"))
            throw std::runtime_error(std::string("cannot write manifest ") + lib);
    }
}

}  // namespace

namespace content {
void addJob(std::string name, Job job) { jobs().push_back(NamedJob{std::move(name), std::move(job)}); }
}  // namespace content

int main(int argc, char** argv) {
    fs::path out, sheet;
    // hardware_concurrency may return 0 when the count is unknown; at least one worker is needed
    // to run anything.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        // An option given last, without its value, fails the bounds test and falls through to the
        // usage message.
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) out = argv[++i];
        else if (std::strcmp(argv[i], "--sheet") == 0 && i + 1 < argc) sheet = argv[++i];
        else if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc) threads = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: torv-content --out <data root> [--sheet <folder>] [--jobs N]\n");
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: torv-content --out <data root> [--sheet <folder>] [--jobs N]\n");
        return 2;
    }
    try {
        // The root comes first because recordFonts resolves the font paths against it.
        ctx().root = out;
        recordFonts();
        addDataJobs();
        addSongJobs();
        addSoundJobs();
        addNoteJobs();
        addMenuJobs();
        addCharacterJobs();
        addStageJobs();
        addOverlayJobs();
        addEngineJobs();
        runJobs(threads);
        // Folders the game writes into; created, never emptied.
        fs::create_directories(out / "assets" / "replays");
        fs::create_directories(out / "mods" / "introMod");
        // Runs after the pool has joined, so the registry is no longer shared with workers and
        // records added by jobs are included.
        writeManifests();
        if (!sheet.empty()) writeContactSheets(sheet);
    } catch (const std::exception& e) {
        // Failures while generating exit with 1, bad arguments with 2.
        std::fprintf(stderr, "torv-content: %s\n", e.what());
        return 1;
    }
    return 0;
}
