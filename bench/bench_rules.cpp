// Game rules off the screen: a chart from JSON text to sorted note records
// (what a menu pays before the play screen appears), and the judgement of
// one frame's press (paid on every frame with a key down).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "source/ChartNotes.h"
#include "source/Conductor.h"
#include "source/ConvertScore.h"
#include "source/EtternaFunctions.h"
#include "source/Ratings.h"
#include "source/Song.h"

namespace {

// A compact chart of `heads` notes at 150 bpm (100 ms steps), 16 per
// section, alternating sides; every other note is a 450 ms hold (4
// pieces), so the chart makes about three notes per head.
std::string generatedChart(int heads) {
    std::string text = R"({"song":{"song":"Bench","notes":[)";
    char buf[96];
    int sections = (heads + 15) / 16;
    int made = 0;
    for (int s = 0; s < sections; ++s) {
        if (s) text += ',';
        text += R"({"sectionNotes":[)";
        for (int i = 0; i < 16 && made < heads; ++i, ++made) {
            double time = s * 1600.0 + i * 100.0;
            double hold = (made % 2) ? 450.0 : 0.0;
            std::snprintf(buf, sizeof buf, "%s[%.1f,%d,%.1f]", i ? "," : "", time, made % 8, hold);
            text += buf;
        }
        text += R"(],"lengthInSteps":16,"typeOfSection":0,"mustHitSection":)";
        text += (s % 2) ? "true" : "false";
        text += R"(,"bpm":150,"changeBPM":false,"altAnim":false})";
    }
    text += R"(],"bpm":150,"needsVoices":true,"speed":2.4,"player1":"bf","player2":"dad","validScore":true}})";
    return text;
}

void BM_ChartLoad(benchmark::State& state) {
    const std::string text = generatedChart(static_cast<int>(state.range(0)));
    std::vector<game::NoteData> notes;
    for (auto _ : state) {
        game::Song song = game::Song::parseJSONshit(text, "bench");
        game::ChartNotes::build(song, 0, notes);
        benchmark::DoNotOptimize(notes.data());
    }
    state.counters["notes"] = static_cast<double>(notes.size());
    state.counters["bytes"] = static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
// 10,000 heads (30,000 notes with the pieces); 50,000 heads is a ~1 MB file.
BENCHMARK(BM_ChartLoad)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The build-and-sort half alone, from an already parsed chart.
void BM_ChartBuild(benchmark::State& state) {
    const game::Song song = game::Song::parseJSONshit(generatedChart(static_cast<int>(state.range(0))), "bench");
    std::vector<game::NoteData> notes;
    for (auto _ : state) {
        game::ChartNotes::build(song, 0, notes);
        benchmark::DoNotOptimize(notes.data());
    }
    state.counters["notes"] = static_cast<double>(notes.size());
}
BENCHMARK(BM_ChartBuild)->Arg(10000)->Unit(benchmark::kMillisecond);

// One press frame: four lanes down, eight hittable notes (two per lane,
// sorted by time); each pressed lane judges its earliest note the way a
// hit does: rating, the rating's score row, the default-window score and
// the millisecond weight.
void BM_JudgePress(benchmark::State& state) {
    game::Conductor::safeFrames = 10;
    game::Conductor::safeZoneOffset = 166;
    game::Conductor::timeScale = 1;
    struct Hittable {
        double strumTime;
        int lane;
    };
    const Hittable hittable[8] = {{980, 0}, {995, 2}, {1010, 1}, {1030, 3},
                                  {1090, 0}, {1105, 1}, {1120, 2}, {1140, 3}};
    const bool pressed[4] = {true, true, true, true};
    double songPosition = 1000;
    for (auto _ : state) {
        int score = 0, scoreDef = 0;
        double health = 1, weight = 0;
        bool laneDone[4] = {false, false, false, false};
        for (const Hittable& n : hittable) {
            if (!pressed[n.lane] || laneDone[n.lane]) continue;
            laneDone[n.lane] = true;
            double d = std::fabs(n.strumTime - songPosition);
            std::string_view rating = game::Ratings::CalculateRating(d);
            game::JudgementEffect e = game::Ratings::effectOf(rating);
            score += e.points;
            if (!e.gainNeedsRoom || health < 2) health += e.health;
            scoreDef += game::ConvertScore::convertScore(d);
            weight += game::EtternaFunctions::wife3(d, game::Conductor::timeScale);
        }
        benchmark::DoNotOptimize(score);
        benchmark::DoNotOptimize(scoreDef);
        benchmark::DoNotOptimize(health);
        benchmark::DoNotOptimize(weight);
        benchmark::ClobberMemory();
        songPosition = songPosition >= 1100 ? 900 : songPosition + 0.25;
    }
}
BENCHMARK(BM_JudgePress);

}  // namespace
