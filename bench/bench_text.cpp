// Text field costs on the paths a text sprite takes: a changed score line
// laid out and rasterised again, the nine translated draws of an outlined
// render, the layout of a wrapped paragraph, and an input field measuring a
// long text into its character boxes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/system/FlxAssets.h"
#include "engine/ui/widgets/FlxInputText.h"
#include "platform/Fonts.h"
#include "platform/display/BitmapData.h"
#include "platform/display/TextField.h"

using namespace platform;

namespace {

// The pixel font as the build copies it from the system's font package.
const char* const kFontFile = "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf";

bool registerFont() {
    FontRegistry& r = FontRegistry::instance();
    if (!r.exists("Bench Pixel")) r.registerFont("Bench Pixel", kFontFile);
    return r.face("Bench Pixel") != nullptr;
}

Ref<TextField> scoreField() {
    auto f = make<TextField>();
    f->setFont("Bench Pixel");
    f->setSize(16);
    f->setTextColor(0xFFFFFF);
    f->setAutoSize(TextFieldAutoSize::LEFT);
    return f;
}

void BM_ScoreTextChange(benchmark::State& state) {
    if (!registerFont()) return state.SkipWithError("pixel font missing");
    auto f = scoreField();
    char buf[96];
    int score = 0;
    for (auto _ : state) {
        score += 350;
        std::snprintf(buf, sizeof buf, "Score:%d | Combo Breaks:%d | Accuracy:%d.%02d %% | SFC", score, score % 7,
                      score % 100, score % 97);
        f->setText(buf);
        benchmark::DoNotOptimize(f->pixels().data());
    }
}
BENCHMARK(BM_ScoreTextChange);

void BM_OutlinedRender(benchmark::State& state) {
    if (!registerFont()) return state.SkipWithError("pixel font missing");
    auto f = scoreField();
    f->setText("Score:123450 | Combo Breaks:3 | Accuracy:98.76 % | FC");
    BitmapData target(static_cast<int>(f->width()) + 4, static_cast<int>(f->height()) + 4, true, 0);
    const double steps[8][2] = {{-1, -1}, {1, 0}, {1, 0}, {0, 1}, {0, 1}, {-1, 0}, {-1, 0}, {0, -1}};
    for (auto _ : state) {
        target.fillRect(target.rect(), 0);
        Matrix m(1, 0, 0, 1, 2, 2);
        for (const auto& s : steps) {
            m.translate(s[0], s[1]);
            target.draw(*f, &m);
        }
        m.translate(1, 0);
        target.draw(*f, &m);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OutlinedRender);

void BM_WrappedParagraphLayout(benchmark::State& state) {
    if (!registerFont()) return state.SkipWithError("pixel font missing");
    auto f = scoreField();
    f->setWordWrap(true);
    f->setWidth(400);
    std::string text;
    for (int i = 0; i < 60; ++i) text += "arrows scroll ";
    const std::string other = text + "!";
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        f->setText(flip ? text : other);
        benchmark::DoNotOptimize(f->textHeight());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_WrappedParagraphLayout);

// set_text of a 1,000-character text on an input field: the text laid out,
// measured into its boxes, the scroll checked and the graphic drawn.
void BM_InputTextSetText(benchmark::State& state) {
    if (!registerFont()) return state.SkipWithError("pixel font missing");
    flx::FlxG::boot();
    flx::FlxAssets::FONT_DEFAULT = "Bench Pixel";
    auto field = flx::make<flx::FlxInputText>(0, 0, 300, std::string(), 16);
    std::string text;
    for (int i = 0; i < 100; ++i) text += "arrows ok ";
    const std::string other = "!" + text.substr(1);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        field->set_text(flip ? text : other);
        field->drawFrame();
        benchmark::DoNotOptimize(field->_charBoundaries->back());
    }
    field->destroy();
}
BENCHMARK(BM_InputTextSetText)->Unit(benchmark::kMicrosecond);

}  // namespace
