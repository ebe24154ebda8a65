// CPU bitmap throughput: copyPixels and draw of a 256 x 256 bitmap.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"

using platform::BitmapData;
using platform::BlendMode;
using platform::Matrix;
using platform::Point;
using platform::Rectangle;

namespace {

// At 256 each coordinate fits one colour byte; a larger side would spill x into the alpha bits of
// makeSource.
constexpr int kSide = 256;

// Alpha follows x + y and wraps past 255, so the source mixes clear, partial and opaque pixels:
// (10, 20) gives 0x1E0A1400.
BitmapData makeSource() {
    BitmapData b(kSide, kSide, true, 0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            b.setPixel32(x, y, (std::uint32_t((x + y) & 0xFF) << 24) | (std::uint32_t(x) << 16) | (std::uint32_t(y) << 8));
    return b;
}

void setPixelsProcessed(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_CopyPixelsReplace(benchmark::State& state) {
    BitmapData src = makeSource();
    BitmapData dst(kSide, kSide, true, 0xFF000000);
    for (auto _ : state) {
        dst.copyPixels(src, src.rect(), Point(0, 0));
        // Makes the compiler treat the written pixels as read, so the copy cannot be dropped.
        benchmark::ClobberMemory();
    }
    setPixelsProcessed(state);
}
BENCHMARK(BM_CopyPixelsReplace);

void BM_CopyPixelsMerge(benchmark::State& state) {
    BitmapData src = makeSource();
    BitmapData dst(kSide, kSide, true, 0xFF000000);
    for (auto _ : state) {
        // The last argument turns on alpha blending. The target is not cleared between passes, so
        // each one blends over the previous result.
        dst.copyPixels(src, src.rect(), Point(0, 0), nullptr, nullptr, true);
        benchmark::ClobberMemory();
    }
    setPixelsProcessed(state);
}
BENCHMARK(BM_CopyPixelsMerge);

// A quarter turn with nearest sampling: the rotated-frame paint path.
void BM_DrawNearestQuarterTurn(benchmark::State& state) {
    BitmapData src = makeSource();
    BitmapData dst(kSide, kSide, true, 0xFF000000);
    // Maps (x, y) to (y, 256 - x); without the shift by kSide the picture would land above the
    // target.
    Matrix m(0, -1, 1, 0, 0, kSide);
    for (auto _ : state) {
        dst.draw(src, &m);
        benchmark::ClobberMemory();
    }
    setPixelsProcessed(state);
}
BENCHMARK(BM_DrawNearestQuarterTurn);

// An arbitrary turn and scale with bilinear sampling (rotation sheets).
void BM_DrawBilinearRotated(benchmark::State& state) {
    BitmapData src = makeSource();
    BitmapData dst(kSide, kSide, true, 0xFF000000);
    Matrix m;
    // Moving the centre to the origin first makes the turn and scale pivot on it; the last
    // translate moves it back. Two corners end about 144 px from the centre on one axis, past the
    // 128 px edge, and are clipped.
    m.translate(-kSide / 2.0, -kSide / 2.0);
    m.rotate(0.3);
    m.scale(0.9, 0.9);
    m.translate(kSide / 2.0, kSide / 2.0);
    for (auto _ : state) {
        dst.draw(src, &m, nullptr, BlendMode::NORMAL, nullptr, true);
        benchmark::ClobberMemory();
    }
    setPixelsProcessed(state);
}
BENCHMARK(BM_DrawBilinearRotated);

// A 256 x 256 gradient rectangle through the vector rasteriser.
void BM_DrawGradientRect(benchmark::State& state) {
    BitmapData dst(kSide, kSide, true, 0);
    platform::Graphics g;
    Matrix box;
    // The quarter turn runs the gradient down the square, red to blue.
    box.createGradientBox(kSide, kSide, M_PI / 2, 0, 0);
    g.beginGradientFill(platform::GradientType::LINEAR, {0xFF0000, 0x0000FF}, {1, 1}, {0, 255}, &box);
    g.drawRect(0, 0, kSide, kSide);
    // The shape is recorded once above, so the loop times only its drawing.
    for (auto _ : state) {
        dst.draw(g);
        benchmark::ClobberMemory();
    }
    setPixelsProcessed(state);
}
BENCHMARK(BM_DrawGradientRect);

}  // namespace
