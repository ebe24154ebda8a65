// The song's start, the sub-screens around it and its end, on a play screen
// that is built by hand (not the current screen) inside a real game: the
// music, the song-position bar, pause and resume, the presence texts, the
// high scores and the road to the next screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <typeindex>
#include <vector>

#include "engine/addons/transition/FlxTransitionableState.h"
#include "engine/core/FlxG.h"
#include "engine/core/FlxSubState.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/FlxTimer.h"
#include "source/Conductor.h"
#include "source/DiscordClient.h"
#include "source/FreeplayState.h"
#include "source/Highscore.h"
#include "source/NullPresence.h"
#include "source/OptionsMenu.h"
#include "source/PlayState.h"
#include "source/Ratings.h"
#include "source/StoryMenuState.h"
#include "tests/platform/audio/OggWriter.h"
#include "tests/source/MenuTestSupport.h"
#include "tests/source/PlayTestSupport.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Polls up to 400 times, 5 ms apart, so it waits about two seconds at the least before giving up,
// and returns as soon as the condition holds. The check after the loop catches a condition that
// came true during the last sleep. A timeout only yields false, so a caller that needs the
// condition has to assert on the result.
bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// The play screen under test is held here and never becomes the engine's current state, so the
// engine will not destroy it: each test, or else TearDown, has to. Much of what the tests touch is
// static (PlayState, StoryMenuState, Conductor, DiscordClient) and would leak into the next test,
// hence the resets at both ends.
class PlayStateSongTest : public testing::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Tests overwrite this static list of unlocked weeks, and endSong changes it too; TearDown
        // puts the saved copy back.
        savedWeeks = StoryMenuState::weekUnlocked;
        PlayState::prevCamFollow = nullptr;
        PlayState::offsetTesting = false;
        // The counters are static and survive a screen. The expected "Misses: 0" and the "N/A"
        // rank in the presence texts depend on their being zero.
        PlayState::misses = PlayState::goods = PlayState::bads = PlayState::shits = 0;
        start<OptionsMenu>();
    }
    void TearDown() override {
        // Runs while the base fixture is still up, because MenuTest::TearDown comes last. A test
        // that destroys the screen itself must also null `screen`, or it would be destroyed a
        // second time here.
        if (screen) screen->destroy();
        screen = nullptr;
        // Set only by startPresence, so tests without presence leave the client alone. The client
        // is shut down before its sink is taken away, and the tick interval goes back from the 2
        // ms of the tests to 2000 ms.
        if (presence) {
            DiscordClient::shutdown();
            DiscordClient::setSink(nullptr);
            DiscordClient::setTickInterval(std::chrono::milliseconds(2000));
        }
        StoryMenuState::weekUnlocked = savedWeeks;
        PlayState::prevCamFollow = nullptr;
        PlayState::rep = nullptr;
        PlayState::offsetTesting = false;
        Conductor::songPosition = 0;
        MenuTest::TearDown();
    }

    // The replay folder has to exist, since directory_iterator throws on a missing one. The order
    // of the names is unspecified, so only their number is fit for comparison.
    static std::vector<std::string> replayFiles() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Replay::folder)) names.push_back(e.path().filename().string());
        return names;
    }

    // A play screen of the chart `chart` in folder `folder` with a camera
    // target among its members and the chart's vocals loaded.
    PlayState* makeScreen(const std::string& folder = "bopeebo", const std::string& chart = "bopeebo-hard") {
        // As the loading road leaves it.
        Paths::currentLevel = "week1";
        // Has to come first: the title used for curSong and for the vocals is read from this
        // static chart. It also replaces the previous chart, so a test that alters SONG must do so
        // after calling makeScreen.
        PlayState::SONG = Song::loadFromJson(chart, folder);
        screen = flx::make<PlayState>();
        // These fields are filled by hand because the screen is not started by the engine. The
        // presence texts are built from them: "Freeplay", "Bopeebo" and "Hard" become "Freeplay
        // Bopeebo (Hard) N/A". The difficulty text stays "Hard" whichever chart is loaded.
        screen->curSong = PlayState::SONG->song;
        screen->storyDifficultyText = "Hard";
        screen->detailsText = "Freeplay";
        screen->iconRPC = "dad";
        // Added as a member so that a test can tell whether endSong takes it out of the screen
        // again when it hands it to the next one.
        screen->camFollow = flx::make<flx::FlxObject>(0, 0, 1, 1);
        screen->add(screen->camFollow);
        auto vocals = flx::make<flx::FlxSound>();
        vocals->loadEmbedded(Paths::voices(PlayState::SONG->song));
        flx::FlxG::sound->list->add(vocals);
        screen->vocals = vocals;
        // The pointer is borrowed: `screen` keeps the reference, so the result must not be used
        // after `screen` is nulled or makeScreen is called again.
        return screen.get();
    }

    // Restarts the client on a recording sink. The sink and the short interval are set between
    // shutdown and initialize, and the wait for a first record shows that updates get through
    // before the test goes on. A failing ASSERT leaves only this helper; the calling test still
    // continues.
    void startPresence() {
        DiscordClient::shutdown();
        presence = std::make_shared<NullPresence>();
        ASSERT_TRUE(DiscordClient::setSink(presence));
        DiscordClient::setTickInterval(std::chrono::milliseconds(2));
        DiscordClient::initialize();
        ASSERT_TRUE(eventually([&] { return !presence->updates().empty(); }));
    }
    // The presence record the back end received last, once it has the
    // expected details.
    DiscordPresence presenceWith(const std::string& details) {
        // Only the newest record is compared, so an older one with the same details does not
        // count. A timeout is not reported: the last record is returned whatever it says, which is
        // why callers compare the details again and a mismatch then shows the text that did
        // arrive.
        eventually([&] { return !presence->updates().empty() && presence->updates().back().details == details; });
        return presence->updates().empty() ? DiscordPresence{} : presence->updates().back();
    }

    // Points a sound asset of the "songs" library at generated audio.
    void replaceSong(const std::string& assetId, double seconds) {
        const std::vector<std::uint8_t> bytes =
            torvtest::encodeOgg(torvtest::tone(seconds, 44100, 1, 440, 0.1), 1, 44100, 0.1f);
        // The counter gives each replacement its own file, so a second call in the same test does
        // not overwrite audio that an earlier one still points to.
        fs::path file = xdg / ("song-" + std::to_string(++replacedSongs) + ".ogg");
        ASSERT_TRUE(torvtest::writeFile(file.string(), bytes));
        // Works on a copy of the manifest, which is then registered under the library's own name.
        // This has to happen before the song is loaded.
        platform::AssetManifest m = platform::Assets::getLibrary("songs")->manifest();
        bool found = false;
        for (platform::AssetRecord& r : m.assets)
            if (r.id == assetId) {
                r.resolvedPath = file.string();
                r.size = bytes.size();
                found = true;
            }
        // An id that is not in the manifest stops here, before anything is registered; otherwise
        // the test would go on with the ordinary song.
        ASSERT_TRUE(found) << assetId;
        platform::Assets::registerLibrary("songs", flx::make<platform::AssetLibrary>(std::move(m)));
    }

    bool requested(const std::type_info& type) const {
        return std::any_of(LoadingState::requests().begin(), LoadingState::requests().end(),
                           [&](const LoadingState::Request& r) { return r.screen == std::type_index(type); });
    }

    flx::Ref<PlayState> screen;
    std::shared_ptr<NullPresence> presence;
    std::vector<bool> savedWeeks;
    int replacedSongs = 0;
};

TEST_F(PlayStateSongTest, StartPlaysTheInstrumentalAndBuildsTheBarWhenTheOptionIsOn) {
    struct Case {
        const char* folder;
        const char* chart;
        bool bar;
        bool downscroll;
        // The value allowedToHeadbang should have after the start: true for both bopeebo charts,
        // false for fresh.
        bool headbang;
    };
    const Case cases[] = {
        {"bopeebo", "bopeebo-hard", true, false, true},
        {"fresh", "fresh-hard", true, true, false},
        {"bopeebo", "bopeebo", false, false, true},
    };
    for (const Case& c : cases) {
        data().set("songPosition", c.bar);
        data().set("downscroll", c.downscroll);
        PlayState* ps = makeScreen(c.folder, c.chart);
        // Set by hand so that the check for false below proves that startSong cleared it.
        ps->startingSong = true;
        ps->startSong();
        frame();
        EXPECT_FALSE(ps->startingSong);
        EXPECT_TRUE(ps->songStarted);
        ASSERT_TRUE(musicPlaying()) << c.chart;
        flx::FlxSound* music = flx::FlxG::sound->music.get();
        EXPECT_FALSE(music->looped);
        EXPECT_TRUE(ps->vocals->get_playing());
        EXPECT_GT(ps->songLength, 1000);
        EXPECT_EQ(ps->songLength, music->get_length());
        EXPECT_EQ(ps->allowedToHeadbang, c.headbang) << c.chart;
        EXPECT_EQ(static_cast<bool>(ps->songPosBar), c.bar);
        if (c.bar) {
            EXPECT_EQ(ps->songPosBar->min, 0);
            // The bar ends one second before the song, in milliseconds: a song of 60000 gives a
            // maximum of 59000. The check above that the length exceeds 1000 keeps this range
            // positive.
            EXPECT_EQ(ps->songPosBar->max, ps->songLength - 1000);
            EXPECT_EQ(ps->songPosBar->numDivisions, 1000);
            ps->songPositionBar = 1500;
            // No time passes in this update; it only makes the bar fetch the field set just
            // before.
            ps->songPosBar->update(0);
            EXPECT_EQ(ps->songPosBar->value, 1500) << "the bar follows the screen's field";
            // With downscroll the background sits at 648 + 45 = 693, near the bottom of a 720 high
            // screen, and the name at 690. Without it both are at 10.
            EXPECT_EQ(ps->songPosBG->y, c.downscroll ? 720 * 0.9 + 45 : 10);
            EXPECT_EQ(ps->songName->text, PlayState::SONG->song);
            EXPECT_EQ(ps->songName->y, ps->songPosBG->y - (c.downscroll ? 3 : 0));
        }
        screen->destroy();
        screen = nullptr;
    }
}

TEST_F(PlayStateSongTest, ASongOfASecondOrLessStillGetsAUsableBar) {
    data().set("songPosition", true);
    // About 600 ms of audio: taking off the usual second would give a maximum of about -400, below
    // the minimum of 0.
    replaceSong("assets/songs/bopeebo/Inst.ogg", 0.6);
    PlayState* ps = makeScreen();
    ASSERT_NO_THROW(ps->startSong());
    ASSERT_TRUE(ps->songPosBar);
    // Confirms that the short replacement was really the one loaded; with the ordinary song the
    // next check would prove nothing.
    EXPECT_LE(ps->songLength, 1000);
    EXPECT_GE(ps->songPosBar->max, ps->songPosBar->min + 1);
}

TEST_F(PlayStateSongTest, TheMusicEndingEndsTheSongUntilTheScreenIsDestroyed) {
    PlayState* ps = makeScreen();
    ps->startSong();
    // The music belongs to the sound front end and not to the screen, so this pointer can still be
    // read after destroy. The callback has to be gone by then, or the end of the music would call
    // into a destroyed screen. It is only checked for presence here, never run.
    flx::FlxSound* music = flx::FlxG::sound->music.get();
    ASSERT_TRUE(music->onComplete);
    ps->destroy();
    EXPECT_FALSE(music->onComplete) << "the music outlives the screen";
    screen = nullptr;
}

TEST_F(PlayStateSongTest, PauseFreezesAndResumeResyncsAfterTheCountdown) {
    startPresence();
    PlayState* ps = makeScreen();
    ps->startSong();
    ps->startTimer = flx::make<flx::FlxTimer>();
    ps->startTimer->start(0.01);
    // Lets the 0.01 second countdown finish and moves the music off zero, which the check on `at`
    // relies on. The countdown test below resumes with an unfinished timer and startingSong set,
    // and gets no resync.
    run(0.5);
    ASSERT_TRUE(ps->startTimer->finished);
    ps->songScore = 350;
    flx::FlxSound* music = flx::FlxG::sound->music.get();

    // The flag has to be set before the sub-screen opens: opening one without it freezes nothing,
    // as a later test shows.
    ps->paused = true;
    ps->openSubState(flx::make<flx::FlxSubState>());
    EXPECT_FALSE(music->get_playing());
    EXPECT_FALSE(ps->vocals->get_playing());
    const DiscordPresence paused = presenceWith("PAUSED on Bopeebo (Hard) N/A");
    EXPECT_EQ(paused.details, "PAUSED on Bopeebo (Hard) N/A");
    EXPECT_EQ(paused.state, "Acc: 0% | Score: 350 | Misses: 0");
    EXPECT_EQ(paused.smallImageKey, "dad");
    // A paused song carries no start time, so no clock is shown running.
    EXPECT_EQ(paused.startTimestamp, 0);

    const double at = music->get_time();
    ASSERT_GT(at, 0);
    // Puts the clock 300 ms ahead of the music so that a resync is visible. With the music at 480,
    // the clock goes from 780 back to 480, and the vocals are set to 480 as well.
    Conductor::songPosition = at + 300;
    ps->closeSubState();
    EXPECT_FALSE(ps->paused);
    EXPECT_EQ(ps->resyncCount, 1);
    EXPECT_TRUE(music->get_playing());
    EXPECT_EQ(Conductor::songPosition, at) << "the clock takes the music's place";
    EXPECT_TRUE(ps->vocals->get_playing());
    EXPECT_EQ(ps->vocals->get_time(), at);
    const DiscordPresence resumed = presenceWith("Freeplay Bopeebo (Hard) N/A");
    EXPECT_EQ(resumed.state, "\nAcc: 0% | Score: 350 | Misses: 0");
    EXPECT_GT(resumed.startTimestamp, 0);
    // After a resume the record has both a start and an end time, unlike the one sent at song
    // start, whose end time is 0.
    EXPECT_GT(resumed.endTimestamp, resumed.startTimestamp);
}

TEST_F(PlayStateSongTest, PauseDuringTheCountdownStopsTheTimerAndResumesWithoutResync) {
    startPresence();
    PlayState* ps = makeScreen();
    ps->startingSong = true;
    ps->startTimer = flx::make<flx::FlxTimer>();
    // Ten seconds is far longer than the test runs, so the timer is still unfinished at the
    // resume. No song has been started either, which leaves nothing to resync.
    ps->startTimer->start(10);
    ps->paused = true;
    ps->openSubState(flx::make<flx::FlxSubState>());
    EXPECT_FALSE(ps->startTimer->active);
    ps->closeSubState();
    EXPECT_TRUE(ps->startTimer->active);
    EXPECT_EQ(ps->resyncCount, 0);
    const DiscordPresence p = presenceWith("Freeplay");
    EXPECT_EQ(p.details, "Freeplay");
    // During the countdown the song's name goes into the state line and the details hold the mode
    // alone; once the song runs, the name is part of the details.
    EXPECT_EQ(p.state, "Bopeebo (Hard) N/A");
    EXPECT_EQ(p.startTimestamp, 0);
}

TEST_F(PlayStateSongTest, ASubScreenOpenedWhileNotPausedPausesNothing) {
    PlayState* ps = makeScreen();
    ps->startSong();
    ps->startTimer = flx::make<flx::FlxTimer>();
    ps->startTimer->start(10);
    // `paused` was never set, so music and countdown must carry on, and closing the sub-screen
    // must not count as a resume.
    ps->openSubState(flx::make<flx::FlxSubState>());
    EXPECT_TRUE(musicPlaying());
    EXPECT_TRUE(ps->startTimer->active);
    ps->closeSubState();
    EXPECT_EQ(ps->resyncCount, 0);
}

TEST_F(PlayStateSongTest, SongStartPresenceNamesModeSongDifficultyAndScore) {
    startPresence();
    PlayState* ps = makeScreen();
    ps->detailsText = "Story Mode: Week 1";
    ps->songScore = 1200;
    PlayState::misses = 2;
    ps->startSong();
    // The rank is taken from Ratings with the same two misses, so this test does not depend on its
    // wording.
    const std::string details = "Story Mode: Week 1 Bopeebo (Hard) " +
                                Ratings::generateRanking(2, 0, 0, 0, 0);
    const DiscordPresence p = presenceWith(details);
    EXPECT_EQ(p.details, details);
    EXPECT_EQ(p.state, "\nAcc: 0% | Score: 1200 | Misses: 2");
    EXPECT_EQ(p.smallImageKey, "dad");
    EXPECT_EQ(p.endTimestamp, 0);
}

// Story mode adds to the campaign score and unlocks the following week even for an edited chart,
// but that chart leaves no replay and no high score. Ending week 1 sets index 2. Ending week 2 of
// a three-entry list has no index 3 to set, so the list must neither grow nor have its locked
// entry changed.
TEST_F(PlayStateSongTest, EndOfSongStoresScoresAndUnlocksWeeksAsTheModeSays) {
    struct Case {
        const char* name;
        bool story;
        bool validScore;
        int week;
        std::vector<bool> weeksBefore;
        std::vector<bool> weeksAfter;
        const std::type_info* next;
    };
    const Case cases[] = {
        {"free play", false, true, 1, {true, true, false}, {true, true, false}, &typeid(FreeplayState)},
        {"free play, editor chart", false, false, 1, {true, true, false}, {true, true, false}, &typeid(FreeplayState)},
        {"story, last song", true, true, 1, {true, true, false}, {true, true, true}, &typeid(StoryMenuState)},
        {"story, editor chart", true, false, 1, {true, true, false}, {true, true, true}, &typeid(StoryMenuState)},
        {"story, last week", true, true, 2, {true, false, true}, {true, false, true}, &typeid(StoryMenuState)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is static; without clearing it, the counts below could come from an earlier
        // case.
        Highscore::songScores.clear();
        StoryMenuState::weekUnlocked = c.weeksBefore;
        PlayState* ps = makeScreen();
        // Set after makeScreen, which loads a new chart into SONG.
        PlayState::SONG->validScore = c.validScore;
        PlayState::isStoryMode = c.story;
        PlayState::storyDifficulty = 2;
        PlayState::storyWeek = c.week;
        // The finished song is the only entry left, so endSong takes the end-of-week path.
        PlayState::storyPlaylist = {"Bopeebo"};
        PlayState::campaignScore = 500;
        PlayState::rep = std::make_shared<Replay>("na");
        // Files of earlier cases stay in the folder, so only the difference is compared.
        const std::size_t replaysBefore = replayFiles().size();
        ps->songScore = 4200;
        ps->startSong();
        ps->endSong();
        EXPECT_FALSE(ps->canPause);
        EXPECT_EQ(ps->vocals->get_volume(), 0);
        // In story mode the menu music has already taken the song's place, so its volume says
        // nothing about the song.
        if (!c.story) {
            EXPECT_EQ(flx::FlxG::sound->music->get_volume(), 0);
        }
        EXPECT_EQ(replayFiles().size(), replaysBefore + (c.validScore ? 1u : 0u))
            << "a replay file is saved, unless the chart was edited";

        const std::string week = "week" + std::to_string(c.week) + "-hard";
        EXPECT_EQ(Highscore::songScores.count("Bopeebo-hard"), c.validScore ? 1u : 0u);
        if (c.validScore) {
            EXPECT_EQ(Highscore::songScores["Bopeebo-hard"], 4200);
        }
        // The week's score is the campaign total, 500 + 4200 = 4700, while the song's own entry
        // holds just the 4200.
        EXPECT_EQ(Highscore::songScores.count(week), c.story && c.validScore ? 1u : 0u);
        if (c.story && c.validScore) {
            EXPECT_EQ(Highscore::songScores[week], 4700);
        }
        EXPECT_EQ(StoryMenuState::weekUnlocked, c.weeksAfter);
        if (c.story) {
            EXPECT_EQ(PlayState::campaignScore, 4700);
            EXPECT_TRUE(PlayState::storyPlaylist.empty());
            const flx::Dynamic& saved = data().get("weekUnlocked");
            ASSERT_FALSE(saved.isNull());
            EXPECT_EQ(saved.size(), c.weeksAfter.size());
            EXPECT_TRUE(musicPlaying()) << "the menu music is back";
        }
        screen->destroy();
        screen = nullptr;
        // The switch asked for by endSong is carried out in the next frame; only then does the
        // current state have the expected type.
        frame();
        EXPECT_EQ(std::type_index(typeid(*flx::FlxG::state())), std::type_index(*c.next));
    }
}

TEST_F(PlayStateSongTest, AStoryWeekHandsTheNextChartAndTheCameraTargetOn) {
    PlayState* ps = makeScreen();
    PlayState::isStoryMode = true;
    PlayState::storyDifficulty = 2;
    PlayState::storyWeek = 1;
    // The front entry is the song being played. endSong drops it and loads the chart of the new
    // front entry.
    PlayState::storyPlaylist = {"Bopeebo", "Fresh", "Dadbattle"};
    PlayState::campaignScore = 0;
    const std::vector<bool> weeks = StoryMenuState::weekUnlocked;
    ps->songScore = 1000;
    ps->startSong();
    // Keeps a reference of its own, so the target can be compared and inspected after the screen
    // is gone.
    flx::Ref<flx::FlxObject> target = ps->camFollow;
    ps->endSong();

    EXPECT_EQ(PlayState::storyPlaylist, (std::vector<std::string>{"Fresh", "Dadbattle"}));
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(PlayState::SONG->song, "Fresh");
    EXPECT_EQ(PlayState::SONG->bpm, 120) << "the -hard chart of the next song";
    EXPECT_EQ(PlayState::campaignScore, 1000);
    EXPECT_EQ(PlayState::prevCamFollow.get(), target.get());
    EXPECT_TRUE(flx::FlxTransitionableState::skipNextTransIn);
    EXPECT_TRUE(flx::FlxTransitionableState::skipNextTransOut);
    EXPECT_FALSE(musicPlaying()) << "the finished song's music is stopped";
    // The road to the next play screen is seen through the recorded request: it must ask for a
    // PlayState and leave the music alone.
    ASSERT_EQ(LoadingState::requests().size(), 1u);
    EXPECT_EQ(LoadingState::requests()[0].screen, std::type_index(typeid(PlayState)));
    EXPECT_FALSE(LoadingState::requests()[0].stopMusic);
    EXPECT_EQ(StoryMenuState::weekUnlocked, weeks) << "the week is not over";

    // The old screen goes; the target it handed on stays whole.
    const auto& members = ps->members;
    // The target has to leave the members before the screen is destroyed, because destroying the
    // screen destroys its members, and the next screen would then receive a dead object.
    EXPECT_TRUE(std::none_of(members.begin(), members.end(),
                             [&](const flx::Ref<flx::FlxBasic>& m) { return m.get() == target.get(); }));
    screen->destroy();
    screen = nullptr;
    EXPECT_TRUE(target->exists);
    EXPECT_TRUE(target->alive);

    // The second song of the week adds its score to the first.
    PlayState* second = makeScreen("fresh", "fresh-hard");
    second->songScore = 2500;
    // Ended without startSong, after the first song's music was stopped, so endSong has to manage
    // with no song playing. The total becomes 1000 + 2500 = 3500.
    second->endSong();
    EXPECT_EQ(PlayState::campaignScore, 3500);
    EXPECT_EQ(PlayState::storyPlaylist, std::vector<std::string>{"Dadbattle"});
    EXPECT_EQ(PlayState::SONG->song, "Dadbattle");
    LoadingState::clearRequests();
}

TEST_F(PlayStateSongTest, EggnogGoesDarkBeforeTheNextSongOfItsWeek) {
    Paths::currentLevel = "week5";
    PlayState* ps = makeScreen("eggnog", "eggnog-hard");
    // makeScreen leaves this camera unset, and the ending of this song hides it.
    ps->camHUD = flx::make<flx::FlxCamera>();
    PlayState::isStoryMode = true;
    PlayState::storyDifficulty = 0;
    PlayState::storyWeek = 5;
    PlayState::storyPlaylist = {"Eggnog", "Winter-Horrorland"};
    ps->startSong();
    // One member is added and one removed, so the length alone cannot show the black sprite; the
    // last member is therefore examined as well.
    const int before = ps->length;
    ps->endSong();
    EXPECT_FALSE(ps->camHUD->visible);
    ASSERT_EQ(ps->length, before) << "the black screen in, the camera target out";
    auto* black = dynamic_cast<flx::FlxSprite*>(ps->members.back().get());
    ASSERT_NE(black, nullptr);
    // Three screens wide, 3840, and shifted left by one screen width times the zoom: at zoom 1 it
    // reaches from -1280 to 2560 and covers the view with a screen to spare on each side.
    EXPECT_EQ(black->get_width(), 1280 * 3);
    EXPECT_EQ(black->x, -1280 * flx::FlxG::camera->zoom);
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(PlayState::SONG->song, "Winter-Horrorland") << "the easy chart of the next song";
}

TEST_F(PlayStateSongTest, ANextStoryChartThatCannotBeReadReturnsToTheStoryMenu) {
    PlayState* ps = makeScreen();
    PlayState::isStoryMode = true;
    PlayState::storyDifficulty = 2;
    PlayState::storyPlaylist = {"Bopeebo", "NoSuchSong"};
    ps->startSong();
    flx::Ref<flx::FlxObject> target = ps->camFollow;
    // The failed chart load must be handled inside endSong. No play screen follows, so none is
    // requested and no camera target is kept for it.
    ASSERT_NO_THROW(ps->endSong());
    EXPECT_TRUE(LoadingState::requests().empty()) << "no play screen of a chart that is not there";
    EXPECT_FALSE(PlayState::prevCamFollow);
    screen->destroy();
    screen = nullptr;
    frame();
    StoryMenuState* menu = current<StoryMenuState>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->refusalText);
    // The refusal names the song in lower case, although the playlist spells it "NoSuchSong".
    EXPECT_NE(menu->refusalText->text.find("nosuchsong"), std::string::npos) << menu->refusalText->text;
}

TEST_F(PlayStateSongTest, AnOffsetTestEndsOnTheOptionsWithTheSuggestedOffset) {
    PlayState* ps = makeScreen();
    PlayState::offsetTesting = true;
    // 37.5 is exact in binary, so the value read back from the save data can be compared for
    // equality.
    ps->offsetTest = 37.5;
    ps->startSong();
    ps->endSong();
    EXPECT_FALSE(PlayState::offsetTesting);
    EXPECT_EQ(data().get("offset").asFloat(), 37.5);
    EXPECT_TRUE(musicPlaying());
    // Tells the menu music from the song, which startSong plays unlooped.
    EXPECT_TRUE(flx::FlxG::sound->music->looped) << "the menu music";
    ASSERT_EQ(LoadingState::requests().size(), 1u);
    EXPECT_EQ(LoadingState::requests()[0].screen, std::type_index(typeid(OptionsMenu)));
    EXPECT_FALSE(LoadingState::requests()[0].stopMusic);
}

// The same texts from a running play screen: the song start and death.
class PlayStatePresenceTest : public testing::PlayTest {
protected:
    void TearDown() override {
        DiscordClient::shutdown();
        DiscordClient::setSink(nullptr);
        DiscordClient::setTickInterval(std::chrono::milliseconds(2000));
        PlayTest::TearDown();
    }
};

TEST_F(PlayStatePresenceTest, SongStartAndDeathReachThePresenceBackEnd) {
    // Same order as in startPresence: shut down, set the sink and interval, then initialize. It is
    // done before the play screen starts, so the sink is in place for the song-start record.
    DiscordClient::shutdown();
    auto sink = std::make_shared<NullPresence>();
    ASSERT_TRUE(DiscordClient::setSink(sink));
    DiscordClient::setTickInterval(std::chrono::milliseconds(2));
    DiscordClient::initialize();
    freeplay("Bopeebo", 2);
    PlayState* ps = startPlay();
    ASSERT_NE(ps, nullptr);
    // Read before another frame: the next step's presence would replace it.
    ASSERT_TRUE(runToSongTime(0));
    ASSERT_TRUE(ps->songStarted);
    const std::string rank = Ratings::generateRanking(0, 0, 0, 0, 0);
    const std::string started = "Freeplay Bopeebo (Hard) " + rank;
    // Searches all records and not just the last, because a later one may already have followed
    // the song start.
    ASSERT_TRUE(eventually([&] {
        for (const DiscordPresence& p : sink->updates())
            if (p.details == started && p.state == "\nAcc: 0% | Score: 0 | Misses: 0") return true;
        return false;
    })) << "song start";

    // Death is noticed in the next frame. No further frame is run afterwards, so the game-over
    // record remains the last one while its fields are read.
    ps->health = 0;
    frame();
    const std::string died = "GAME OVER -- Bopeebo (Hard) " + rank;
    ASSERT_TRUE(eventually([&] { return !sink->updates().empty() && sink->updates().back().details == died; }));
    EXPECT_EQ(sink->updates().back().state, "\nAcc: 0% | Score: 0 | Misses: 0");
    EXPECT_EQ(sink->updates().back().smallImageKey, ps->iconRPC);
    EXPECT_EQ(sink->updates().back().startTimestamp, 0);
}

}  // namespace
}  // namespace game
