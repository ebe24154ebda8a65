// The song clock against the music over a whole song: the game loop and the
// manual mixer run from one fake millisecond clock (no fixed time step, as
// during play), a frame at a time, at several frame rates. The clock must
// follow the music to within 2 ms at every frame without the step's resync;
// after one long stall (more than the 0.1 s elapsed cap) it is behind by
// the part of the stall the cap cut off, and one resync at the next step
// puts it back (to within the frame the resync lands ahead of).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/core/FlxStateClass.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "platform/Timer.h"
#include "source/Conductor.h"
#include "source/PlayState.h"
#include "tests/platform/audio/OggWriter.h"
#include "tests/source/MenuTestSupport.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr double kSongSeconds = 180;
constexpr int kRate = 44100;

class PlayStateTimingTest : public testing::MenuTest, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        clockMs() = 0;
        platform::setClockSource(&readClock);
        pointSongsAt(songFile());
    }
    void TearDown() override {
        platform::setClockSource(nullptr);
        Conductor::songPosition = 0;
        PlayState::curStage.clear();
        PlayState::prevCamFollow = nullptr;
        MenuTest::TearDown();
    }

    static int& clockMs() {
        static int ms = 0;
        return ms;
    }
    static int readClock() { return clockMs(); }

    // One quiet tone of the song's length, encoded once for every test.
    fs::path songFile() {
        static const std::vector<std::uint8_t> bytes =
            torvtest::encodeOgg(torvtest::tone(kSongSeconds, kRate, 1, 220, 0.05), 1, kRate, 0.0f);
        fs::path file = xdg / "long-song.ogg";
        EXPECT_TRUE(torvtest::writeFile(file.string(), bytes));
        return file;
    }
    // The song's instrumental and vocals both become the long tone.
    void pointSongsAt(const fs::path& file) {
        platform::AssetManifest m = platform::Assets::getLibrary("songs")->manifest();
        int found = 0;
        for (platform::AssetRecord& r : m.assets)
            if (r.id == "assets/songs/bopeebo/Inst.ogg" || r.id == "assets/songs/bopeebo/Voices.ogg") {
                r.resolvedPath = file.string();
                r.size = fs::file_size(file);
                ++found;
            }
        ASSERT_EQ(found, 2);
        platform::Assets::registerLibrary("songs", flx::make<platform::AssetLibrary>(std::move(m)));
    }

    // A chart of the song's length with no notes (so nobody dies or scores).
    static Song silentChart() {
        std::vector<Section> sections(static_cast<std::size_t>(kSongSeconds / 2.4) + 2, Section(16));
        return Song("Bopeebo", std::move(sections), 100);
    }

    // The clock of frame n at `fps`, plus the stalls so far; the mixer is
    // pulled up to the same instant, so music and game share one time line.
    void step(double extraMs = 0) {
        ++frameIndex;
        stallMs += extraMs;
        clockMs() = static_cast<int>(std::floor(frameIndex * 1000.0 / fps + stallMs));
        const auto target = static_cast<std::uint64_t>(std::llround(clockMs() * (kRate / 1000.0)));
        if (target > pulled) mixer.pull(static_cast<std::size_t>(target - pulled));
        pulled = target;
        stage->broadcastEnterFrame();
    }

    PlayState* startSong(double framesPerSecond) {
        fps = framesPerSecond;
        stage = flx::make<platform::Stage>(1280, 720);
        game = flx::make<flx::FlxGame>(1280, 720, flx::FlxStateClass::of<flx::FlxState>(), 1, 144, 144, true);
        EXPECT_TRUE(flx::FlxG::save->bind(slotName, "menustest"));
        stage->addChild(game);
        flx::FlxG::fixedTimestep = false;
        step();
        PlayState::SONG = silentChart();
        PlayState::isStoryMode = false;
        PlayState::storyDifficulty = 2;
        PlayState::storyWeek = 1;
        LoadingState::loadAndSwitchState(flx::make<PlayState>(), false);
        for (int i = 0; i < 100 && !current<PlayState>(); ++i) step();
        PlayState* ps = current<PlayState>();
        if (!ps) return nullptr;
        // Drawing plays no part in the clock.
        ps->visible = false;
        for (int i = 0; i < 20 * fps && !ps->songStarted; ++i) step();
        return ps->songStarted ? ps : nullptr;
    }

    static double gap() {
        return std::fabs(flx::FlxG::sound->music->get_time() - Conductor::songPosition);
    }

    double fps = 60;
    int frameIndex = 0;
    double stallMs = 0;
    std::uint64_t pulled = 0;
};

TEST_P(PlayStateTimingTest, TheClockFollowsTheMusicAndOneStallIsResyncedOnce) {
    {
        const double rate = GetParam();
        PlayState* ps = startSong(rate);
        ASSERT_NE(ps, nullptr) << "the song never started";
        ASSERT_TRUE(flx::FlxG::sound->music);
        EXPECT_GE(ps->songLength, kSongSeconds * 1000 - 50);
        const double frameMs = 1000.0 / rate;

        // Up to the stall, late in the song.
        const double stallAt = (kSongSeconds - 10) * 1000;
        double worst = 0;
        double worstAt = 0;
        while (Conductor::songPosition < stallAt && current<PlayState>() == ps) {
            step();
            if (gap() > worst) {
                worst = gap();
                worstAt = Conductor::songPosition;
            }
        }
        ASSERT_EQ(current<PlayState>(), ps);
        EXPECT_LT(worst, 2.0) << "at song time " << worstAt;
        EXPECT_EQ(ps->resyncCount, 0);

        // One frame of 250 ms: the elapsed cap lets the clock move 100.
        step(250 - frameMs);
        const double behind = flx::FlxG::sound->music->get_time() - Conductor::songPosition;
        EXPECT_GE(behind, 150 - 2.0);
        EXPECT_LE(behind, 150 + frameMs + 2.0);
        EXPECT_EQ(ps->resyncCount, 0);

        // The next step resyncs, once, and the clock follows the music
        // closely again from that frame on.
        const double stepEnd = Conductor::songPosition + Conductor::stepCrochet + frameMs;
        while (ps->resyncCount == 0 && Conductor::songPosition < stepEnd) step();
        EXPECT_EQ(ps->resyncCount, 1);
        EXPECT_LT(gap(), 2.0) << "right after the resync";

        worst = 0;
        while (Conductor::songPosition < (kSongSeconds - 1) * 1000 && current<PlayState>() == ps) {
            step();
            worst = std::max(worst, gap());
        }
        EXPECT_LT(worst, 2.0) << "after the resync";
        EXPECT_EQ(ps->resyncCount, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(FrameRates, PlayStateTimingTest, ::testing::Values(60.0, 144.0, 240.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return std::to_string(static_cast<int>(info.param)) + "fps";
                         });

}  // namespace
}  // namespace game
