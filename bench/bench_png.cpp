// Decoding the generated character and note sheets into bitmaps, as the
// graphics cache does on a cold load. The file bytes are read once; each
// iteration decodes them again. A decode needs three image-sized buffers
// (inflated rows, unfiltered pixels, the bitmap), so two figures:
// - "reused": the allocator keeps freed pages, so the figure is the
//   decoder's own work (inflate and row filters);
// - "fresh": every large buffer is newly mapped, as in a process that has
//   not loaded an image this size yet, so each page is touched for the
//   first time. Where first touches are dear (virtual machines) this is
//   most of a cold load.
//
// The data root is the torv build's game folder (<build>/game, beside this
// binary's folder), or $TORV_DATA_ROOT.
#include <benchmark/benchmark.h>

#include <cstdint>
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

fs::path dataRoot() {
    if (const char* env = std::getenv("TORV_DATA_ROOT")) return env;
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "game";
}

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

}  // namespace
