// Sprite-sheet parsing: a generated 2,000-frame SubTexture XML read into a
// fresh graphic's atlas collection (goal: under 20 ms per sheet).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxAtlasFrames.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/system/BitmapFrontEnd.h"
#include "platform/display/BitmapData.h"

namespace {

// Each name ends in a number padded to at least four digits, so frame 7 becomes "idle dance0007".
// Each entry is a 48 x 48 cut inside a 50 x 52 frame with negative offsets, and every seventh is
// marked rotated, so trimming and rotation are parsed as well.
std::string sheetXml(int frames) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"sheet.png\">\n";
    for (int i = 0; i < frames; ++i) {
        // Cells sit 50 px apart, 40 to a row: frame 1999 lands at 1950, 2450 and ends at 1998,
        // 2498, inside the 2048 x 2560 bitmap below.
        const int x = (i % 40) * 50, y = (i / 40) * 50;
        std::string n = std::to_string(i);
        while (n.size() < 4) n.insert(0, "0");
        xml += "  <SubTexture name=\"idle dance" + n + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
               "\" width=\"48\" height=\"48\" frameX=\"-1\" frameY=\"-2\" frameWidth=\"50\" frameHeight=\"52\"" +
               (i % 7 == 0 ? " rotated=\"true\"" : "") + "/>\n";
    }
    return xml + "</TextureAtlas>\n";
}

void BM_SparrowParse2000(benchmark::State& state) {
    flx::FlxG::boot();
    flx::FlxG::renderTile = true;
    const std::string xml = sheetXml(2000);
    auto bitmap = flx::make<platform::BitmapData>(2048, 2560, true, 0u);
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied outside the timing, so no pass can find the atlas of an earlier one.
        flx::FlxG::bitmap->reset();
        flx::Ref<flx::FlxGraphic> graphic = flx::FlxGraphic::fromBitmapData(bitmap);
        state.ResumeTiming();
        flx::Ref<flx::FlxAtlasFrames> atlas = flx::FlxAtlasFrames::fromSparrow(graphic, xml);
        benchmark::DoNotOptimize(atlas->get_numFrames());
        state.PauseTiming();
        atlas->destroy();
        atlas = nullptr;
        state.ResumeTiming();
    }
    // Must match the count given to sheetXml for the rate to mean frames per second.
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_SparrowParse2000)->Unit(benchmark::kMillisecond);

}  // namespace
