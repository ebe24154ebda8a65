// Decoding the generated character and note sheets into bitmaps, as the
// graphics cache does on a cold load. The file bytes are read once; each
// iteration decodes them again. Two figures:
// - "reused": the allocator keeps freed pages, so the figure is the
//   decoder's own work (inflate and row filters);
// - "fresh": every large block the allocator hands out is newly mapped, as
//   in a process that has not loaded an image this size yet, so each page of
//   it is touched for the first time. Where first touches are dear (virtual
//   machines) they are most of a cold load; the decoder keeps its own
//   buffers between loads, so here only the new bitmap is fresh.
// Then a stage's worth of sheets decoded one after the other, as the play
// screen loads them ("stage sheets", fresh pages as above), and the same
// sheets read from their files as the first loads of a new process ("first
// load in a fresh process": the binary starts itself again for each
// iteration; the time is that of the loads alone, measured in the child).
//
// The data root is the torv build's game folder (<build>/game, beside this
// binary's folder), or $TORV_DATA_ROOT.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kImages[] = {
    "assets/shared/images/BOYFRIEND.png",     "assets/shared/images/DADDY_DEAREST.png",
    "assets/shared/images/GF_assets.png",     "assets/shared/images/NOTE_assets.png",
    "assets/shared/images/stageback.png",     "assets/images/iconGrid.png",
};

// The Christmas mall: the largest sheets the game loads for one song.
constexpr const char* kStageSheets[] = {
    "assets/shared/images/christmas/bgWalls.png",       "assets/shared/images/christmas/upperBop.png",
    "assets/shared/images/christmas/bgEscalator.png",   "assets/shared/images/christmas/christmasTree.png",
    "assets/shared/images/christmas/bottomBop.png",     "assets/shared/images/christmas/fgSnow.png",
    "assets/shared/images/christmas/santa.png",         "assets/shared/images/christmas/gfChristmas.png",
    "assets/shared/images/christmas/mom_dad_christmas_assets.png",
    "assets/shared/images/christmas/bfChristmas.png",   "assets/shared/images/NOTE_assets.png",
};

fs::path dataRoot() {
    if (const char* env = std::getenv("TORV_DATA_ROOT")) return env;
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "game";
}

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

constexpr const char* kChildEnv = "TORV_BENCH_PNG_FIRST_LOAD";

// In the re-started child, before the benchmark library sees the process:
// load the stage's sheets from their files, write the nanoseconds to the
// pipe named by the variable and leave.
[[maybe_unused]] const bool kChildRan = [] {
    const char* fd = std::getenv(kChildEnv);
    if (!fd) return false;
    const fs::path root = dataRoot();
    const auto t0 = std::chrono::steady_clock::now();
    std::size_t pixels = 0;
    for (const char* image : kStageSheets) {
        auto bmp = platform::BitmapData::fromPngFile((root / image).string());
        pixels += static_cast<std::size_t>(bmp->width()) * static_cast<std::size_t>(bmp->height());
    }
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0);
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%lld %zu\n", static_cast<long long>(ns.count()), pixels);
    if (write(std::atoi(fd), line, static_cast<std::size_t>(n)) != n) _exit(1);
    _exit(0);
}();

void BM_DecodePng(benchmark::State& state) {
    const bool fresh = state.range(1) != 0;
    // Large blocks from mapped pages that go back on free, or from a heap
    // that is never trimmed.
    mallopt(M_MMAP_THRESHOLD, fresh ? 1 << 20 : 32 << 20);
    mallopt(M_TRIM_THRESHOLD, fresh ? 1 << 20 : 1 << 30);
    const fs::path path = dataRoot() / kImages[state.range(0)];
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        state.SkipWithError("no generated content");
        return;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int w = 0, h = 0;
    for (auto _ : state) {
        auto bmp = platform::BitmapData::fromPngMemory(bytes, path.string());
        w = bmp->width();
        h = bmp->height();
        benchmark::DoNotOptimize(bmp->mutableData());
    }
    state.SetLabel(std::string(fresh ? "fresh " : "reused ") + path.filename().string() + " " + std::to_string(w) + "x" + std::to_string(h) + ", " +
                   std::to_string(bytes.size()) + " B");
    state.counters["Mpx/s"] =
        benchmark::Counter(double(w) * h * 1e-6 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodePng)
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(std::size(kImages)) - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_DecodeStageSheets(benchmark::State& state) {
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 20);
    std::vector<std::vector<std::uint8_t>> files;
    double pixels = 0;
    for (const char* image : kStageSheets) {
        files.push_back(fileBytes(dataRoot() / image));
        if (files.back().empty()) {
            state.SkipWithError("no generated content");
            return;
        }
    }
    for (auto _ : state) {
        pixels = 0;
        for (const auto& bytes : files) {
            auto bmp = platform::BitmapData::fromPngMemory(bytes, "stage sheet");
            pixels += double(bmp->width()) * bmp->height();
            benchmark::DoNotOptimize(bmp->mutableData());
        }
    }
    state.SetLabel("fresh pages, " + std::to_string(files.size()) + " sheets");
    state.counters["Mpx/s"] = benchmark::Counter(pixels * 1e-6 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeStageSheets)->Unit(benchmark::kMillisecond);

void BM_FirstLoadInFreshProcess(benchmark::State& state) {
    if (!fs::exists(dataRoot() / kStageSheets[0])) {
        state.SkipWithError("no generated content");
        return;
    }
    double pixels = 0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            setenv(kChildEnv, std::to_string(fds[1]).c_str(), 1);
            execl("/proc/self/exe", "bench_png", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char line[64] = {};
        std::size_t got = 0;
        for (ssize_t n; got < sizeof line - 1 && (n = read(fds[0], line + got, sizeof line - 1 - got)) > 0;)
            got += static_cast<std::size_t>(n);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        long long ns = 0;
        std::size_t px = 0;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(line, "%lld %zu", &ns, &px) != 2) {
            state.SkipWithError("the child process failed");
            return;
        }
        pixels = double(px);
        state.SetIterationTime(double(ns) * 1e-9);
    }
    state.SetLabel(std::to_string(std::size(kStageSheets)) + " sheets read and decoded, " +
                   std::to_string(static_cast<long long>(pixels / 1e6)) + " Mpx");
}
BENCHMARK(BM_FirstLoadInFreshProcess)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
