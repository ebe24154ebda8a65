// The road into the play screen (level of the story week, the music stopped
// only when asked, the real switch), the loading screen run in the game as a
// switch reaches it, and the callback join it waits on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/debug/Trace.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/system/AudioService.h"
#include "source/LoadingState.h"
#include "source/MultiCallback.h"
#include "source/OptionsMenu.h"
#include "source/Song.h"
#include "tests/source/MenuTestSupport.h"

namespace game {
namespace {

// Drives the loading screen inside a running game and, apart from it, the join it waits on;
// LoadingRoadTest itself holds the checks of getNextState and loadAndSwitchState. Song, week,
// level, asset registry and sound cache are process-wide, so a test sets them before it makes the
// screen that reads them. One frame then creates the screen, its update registers the loads under
// numbered ids, and later frames complete them until the target takes over. The MultiCallback
// tests need no game: they fire the join's functions by hand and look at its ids, counts and
// traced lines.
class LoadingRoadTest : public testing::MenuTest {};

TEST_F(LoadingRoadTest, NextStateNamesTheWeekLevelAndStopsTheMusicOnlyWhenAsked) {
    struct Case {
        int week;
        bool stopMusic;
        const char* level;
    };
    const Case cases[] = {{0, false, "week0"}, {3, true, "week3"}, {6, false, "week6"}, {1, true, "week1"}};
    start<OptionsMenu>();
    for (const Case& c : cases) {
        // Started again for each case, because the case before may have stopped it; the frame
        // after it pulls the mixer.
        flx::FlxG::sound->playMusic(Paths::music("freakyMenu"));
        frame();
        ASSERT_TRUE(musicPlaying());
        PlayState::storyWeek = c.week;
        // Cleared so that the level checked below can come only from this call and not from the
        // previous case.
        Paths::currentLevel.reset();
        auto target = flx::make<OptionsMenu>();
        flx::Ref<flx::FlxState> next = LoadingState::getNextState(target, c.stopMusic);
        EXPECT_EQ(next.get(), target.get()) << "no loading screen comes between";
        EXPECT_EQ(Paths::currentLevel.value_or(""), c.level);
        EXPECT_EQ(musicPlaying(), !c.stopMusic) << c.level;
    }
}

TEST_F(LoadingRoadTest, LoadAndSwitchReallySwitchesToTheTarget) {
    start<OptionsMenu>();
    flx::FlxG::sound->playMusic(Paths::music("freakyMenu"));
    PlayState::storyWeek = 2;
    auto target = flx::make<OptionsMenu>();
    LoadingState::loadAndSwitchState(target, false);
    // The switch is only requested by the call above; the new state is in place after the next
    // frame.
    frame();
    EXPECT_EQ(flx::FlxG::state(), target.get());
    EXPECT_TRUE(musicPlaying()) << "the menu music carries on into the target";
    // SetUp empties the request list, so exactly one entry means this call recorded itself once.
    // It must be an ASSERT, since the next line reads element 0.
    ASSERT_EQ(LoadingState::requests().size(), 1u);
    EXPECT_EQ(LoadingState::requests()[0].level, "week2");
}

// The loading screen on its way to a light target (the options screen): the
// asset registry starts with only the fonts, the preload library and the
// built-in "tutorial", as before the preloader ran, so every check has
// something to load.
class LoadingScreenTest : public testing::MenuTest {
protected:
    // The order matters: the base SetUp loads the preload libraries and the first screen is built
    // while they are there. Only then is the registry emptied and refilled with the minimum, and
    // the sound cache dropped so that isCached starts out false.
    void SetUp() override {
        MenuTest::SetUp();
        start<OptionsMenu>();
        platform::Assets::reset();
        ManifestResources::init();
        platform::Assets::loadLibrary("default");
        flx::AudioService::clearCache();
    }

    // Call it before open(): the song and vocal paths and the week library the screen asks for
    // follow from these statics.
    void setSong(const std::string& name, bool needsVoices, int week) {
        Song song(name, {}, 100);
        song.needsVoices = needsVoices;
        PlayState::SONG = song;
        PlayState::storyWeek = week;
    }

    // Switches to a new loading screen and runs the frame that creates it.
    LoadingState* open(bool stopMusic = false) {
        target = flx::make<OptionsMenu>();
        // Held here so a test can still look at the screen after it is gone.
        loading = flx::make<LoadingState>(flx::Ref<flx::FlxState>(target), stopMusic);
        flx::FlxG::switchState(loading);
        frame();
        // Null when the frame did not end on a loading screen, so callers assert the result before
        // using it.
        return current<LoadingState>();
    }

    // Compares the object and not its type: the screen the fixture starts on is an OptionsMenu
    // too, so the type alone would not prove that the switch went to this target. Each open()
    // replaces the target.
    bool reachedTarget() const { return flx::FlxG::state() == target.get(); }

    flx::Ref<OptionsMenu> target;
    flx::Ref<LoadingState> loading;
};

TEST_F(LoadingScreenTest, ShowsTheFigureUnderTheBumpingLogo) {
    setSong("Bopeebo", true, 1);
    LoadingState* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(s->logo->x, -150);
    EXPECT_DOUBLE_EQ(s->logo->y, -100);
    EXPECT_EQ(s->logo->animation->get_curAnim()->name.value_or(""), "bump");
    EXPECT_TRUE(s->logo->animation->getByName("bump")->looped);
    // The figure is placed by fractions of the 1280 x 720 stage: x is 512 and y is 50.4.
    EXPECT_DOUBLE_EQ(s->gfDance->x, 1280 * 0.4);
    EXPECT_DOUBLE_EQ(s->gfDance->y, 720 * 0.07);
    struct Dance {
        const char* name;
        int frames;
    };
    for (const Dance& d : {Dance{"danceLeft", 16}, Dance{"danceRight", 15}}) {
        flx::FlxAnimation* a = s->gfDance->animation->getByName(d.name);
        ASSERT_NE(a, nullptr) << d.name;
        EXPECT_EQ(a->get_numFrames(), d.frames) << d.name;
        EXPECT_FALSE(a->looped) << d.name;
        EXPECT_DOUBLE_EQ(a->frameRate, 24) << d.name;
    }
    ASSERT_EQ(s->members.size(), 2u);
    EXPECT_EQ(s->members[0].get(), s->gfDance.get()) << "the logo draws over the figure";
    EXPECT_EQ(s->members[1].get(), s->logo.get());

    // beatHit is called by hand, so no music has to play. From a false flag the first beat gives
    // danceRight, and each further beat changes sides.
    EXPECT_FALSE(s->danceLeft);
    const char* expected[] = {"danceRight", "danceLeft", "danceRight"};
    for (const char* name : expected) {
        s->beatHit();
        EXPECT_EQ(s->gfDance->animation->get_curAnim()->name.value_or(""), name);
    }
}

TEST_F(LoadingScreenTest, WaitsForEachMissingLoadInRegistrationOrderThenSwitches) {
    struct Case {
        const char* song;
        bool needsVoices;
        int week;
        // Expected ids, each the registration number, a colon and the load's key. Leaving out the
        // vocals moves the later numbers down: "library:shared" is 3 in the first case and 2 in
        // the second.
        std::vector<std::string> pending;
    };
    const Case cases[] = {
        {"Bopeebo", true, 3,
         {"0:introComplete", "1:song:songs:assets/songs/bopeebo/Inst.ogg",
          "2:song:songs:assets/songs/bopeebo/Voices.ogg", "3:library:shared", "4:library:week3"}},
        // No vocals: no vocal entry; week 0 needs the built-in "tutorial",
        // which is always loaded.
        {"Tutorial", false, 0, {"0:introComplete", "1:song:songs:assets/songs/tutorial/Inst.ogg", "2:library:shared"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        // SetUp runs once per test, not per case. Without this second reset the libraries and
        // sounds loaded by the first case would still be there, and the next case would have fewer
        // loads pending.
        platform::Assets::reset();
        ManifestResources::init();
        platform::Assets::loadLibrary("default");
        flx::AudioService::clearCache();
        setSong(c.song, c.needsVoices, c.week);
        LoadingState* s = open();
        ASSERT_NE(s, nullptr);
        // The song library is made ready in the screen's first update, and
        // the loads registered then run in later frames only.
        if (!s->callbacks) frame();
        ASSERT_NE(s->callbacks, nullptr);
        EXPECT_TRUE(platform::Assets::hasLibrary("songs"));
        EXPECT_EQ(s->callbacks->getUnfired(), c.pending);
        EXPECT_TRUE(s->callbacks->getFired().empty()) << "loads complete in later frames, never inside the request";

        // Two seconds is 286 frames of 7 ms, enough for the intro wait of one and a half seconds;
        // the loop ends sooner, on the first frame that shows an OptionsMenu.
        ASSERT_NE(runUntil<OptionsMenu>(2.0), nullptr);
        EXPECT_TRUE(reachedTarget());
        EXPECT_TRUE(flx::AudioService::isCached(LoadingState::getSongPath()));
        EXPECT_EQ(flx::AudioService::isCached(LoadingState::getVocalPath()), c.needsVoices);
        EXPECT_TRUE(platform::Assets::hasLibrary("shared"));
        if (c.week > 0) {
            EXPECT_TRUE(platform::Assets::hasLibrary("week" + std::to_string(c.week)));
        }
    }
}

TEST_F(LoadingScreenTest, WithEverythingLoadedOnlyTheIntroWaitsAndTheSwitchComesAfterOneAndAHalfSeconds) {
    setSong("Bopeebo", true, 1);
    for (const char* library : {"songs", "shared", "week1"}) platform::Assets::loadLibrary(library);
    // Asking for a sound puts it in the cache. Both paths lie in the "songs" library, so the
    // libraries are loaded first.
    flx::AudioService::getSound(LoadingState::getSongPath());
    flx::AudioService::getSound(LoadingState::getVocalPath());
    LoadingState* s = open();
    ASSERT_NE(s, nullptr);
    frame();
    ASSERT_NE(s->callbacks, nullptr);
    EXPECT_EQ(s->callbacks->getUnfired(), std::vector<std::string>{"0:introComplete"});
    EXPECT_EQ(s->pendingLoads(), 0u);
    // Counted in 7 ms frames: one in open(), one after it and 201 here make 1.421 s on the fake
    // clock, still short of 1.5 s. The 29 frames of the next run bring it to 1.624 s, past the
    // limit.
    run(1.4);
    EXPECT_EQ(current<LoadingState>(), s) << "the fade-in and the minimum time are not over yet";
    run(0.2);
    EXPECT_TRUE(reachedTarget());
}

TEST_F(LoadingScreenTest, StopsTheMusicBeforeTheSwitchOnlyWhenAsked) {
    // The registry is not reset between the passes, so the second finds its song and libraries
    // loaded already. It still has to sit through the intro wait, and the music check is made
    // after the switch in both.
    for (bool stopMusic : {false, true}) {
        SCOPED_TRACE(stopMusic);
        setSong("Bopeebo", false, 1);
        flx::FlxG::sound->playMusic(Paths::music("freakyMenu"));
        frame();
        ASSERT_TRUE(musicPlaying());
        ASSERT_NE(open(stopMusic), nullptr);
        ASSERT_NE(runUntil<OptionsMenu>(2.0), nullptr);
        EXPECT_TRUE(reachedTarget());
        EXPECT_EQ(musicPlaying(), !stopMusic);
    }
}

TEST_F(LoadingScreenTest, FailedLoadsAreReportedAndStillReachTheTarget) {
    struct Case {
        const char* what;
        const char* manifest;  // text of the song library's manifest; null: the real one
        const char* song;
        const char* warning;
    };
    // The first expected path shows how a song name becomes a folder: "No Such Song" is lowercased
    // and keeps its spaces.
    const Case cases[] = {
        {"a sound the song library lacks", nullptr, "No Such Song", "Could not load the sound songs:assets/songs/no such song/Inst.ogg"},
        {"an unreadable song manifest", "{ not json", "Bopeebo", "Cannot parse asset manifest for library \"songs\""},
        {"no song manifest at all", "", "Bopeebo", "There is no asset library with an ID of \"songs\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Assets::reset();
        ManifestResources::init();
        platform::Assets::loadLibrary("default");
        flx::AudioService::clearCache();
        // Null and empty text differ here: null leaves the real manifest in use, while empty text
        // points the library at a file that does not exist.
        if (c.manifest) {
            std::filesystem::path file = xdg / "songs-manifest.json";
            // The previous case wrote its broken text to the same path; if it stayed, the case
            // with no manifest would find that file.
            std::filesystem::remove(file);
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before the library reads the file.
            if (*c.manifest) std::ofstream(file) << c.manifest;
            platform::Assets::setLibraryPath("songs", file.string());
        }
        setSong(c.song, false, 1);
        ::testing::internal::CaptureStderr();
        ASSERT_NE(open(), nullptr);
        // Kept in a variable and asserted only after the captured text is fetched, so that a
        // missing switch cannot return from the test with the capture still running.
        OptionsMenu* reached = runUntil<OptionsMenu>(2.0);
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_NE(reached, nullptr);
        EXPECT_TRUE(reachedTarget());
        EXPECT_NE(err.find("[WARNING]"), std::string::npos) << err;
        EXPECT_NE(err.find(c.warning), std::string::npos) << err;
    }
}

TEST_F(LoadingScreenTest, ALibraryTheRegistryDoesNotKnowIsAnError) {
    setSong("Bopeebo", false, 1);
    LoadingState* s = open();
    ASSERT_NE(s, nullptr);
    // The join is made in the screen's first update, and checkLibrary registers with it, so the
    // frame has to come first.
    frame();
    ASSERT_NE(s->callbacks, nullptr);
    try {
        s->checkLibrary("week9");
        // By default FAIL records the failure and returns instead of throwing, so the catch below
        // sees just what checkLibrary threw.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Missing library: week9");
    }
}

TEST_F(LoadingScreenTest, ALoadFinishingAfterTheScreenIsGoneFiresIntoNothing) {
    setSong("Bopeebo", true, 1);
    // This plain pointer stays valid after the switch because the fixture's own reference keeps
    // the screen alive.
    LoadingState* s = open();
    ASSERT_NE(s, nullptr);
    frame();
    ASSERT_NE(s->callbacks, nullptr);
    ASSERT_GT(s->pendingLoads(), 0u);
    // Taken by hand to stand for a load that ends late: it still exists when the screen has
    // dropped its join.
    std::function<void()> late = s->callbacks->add("late");
    // The screen is left for another before its loads are done.
    auto other = flx::make<OptionsMenu>();
    flx::FlxG::switchState(other);
    frame();
    ASSERT_EQ(flx::FlxG::state(), other.get());
    EXPECT_EQ(s->callbacks, nullptr);
    EXPECT_EQ(s->pendingLoads(), 0u);
    late();
    // Longer than the intro's one and a half seconds, so a timer left running would have gone off
    // by now.
    run(2.0);
    EXPECT_EQ(flx::FlxG::state(), other.get()) << "neither the late load nor the intro timer switches to the target";
}

// Collects the traced lines while alive.
class TraceLines {
public:
    // The earlier function is saved before it is replaced, and the destructor puts it back. The
    // object's own address is registered, so it must stay where it is while it is alive.
    TraceLines() : _old(flx::getTraceFunction()) {
        flx::setTraceFunction(flx::TraceFunction{&TraceLines::record, this});
    }
    ~TraceLines() { flx::setTraceFunction(_old); }
    std::vector<std::string> lines;

private:
    // Static because the trace hook takes a plain function plus a pointer, which comes back here
    // as self.
    static void record(void* self, const flx::Dynamic& value, const flx::TracePosition&) {
        static_cast<TraceLines*>(self)->lines.push_back(flx::traceText(value));
    }
    flx::TraceFunction _old;
};

TEST(MultiCallback, IdsAreNumberedInOrderAndTheFinalCallbackRunsOnce) {
    struct Case {
        std::vector<std::optional<std::string>> names;
        std::vector<std::string> ids;
    };
    // A missing name becomes "untitled", and the number keeps equal names apart, as in "2:x" and
    // "3:x".
    const Case cases[] = {
        {{std::string("introComplete"), std::string("song:a"), std::string("library:shared")},
         {"0:introComplete", "1:song:a", "2:library:shared"}},
        {{std::nullopt, std::string("untitled"), std::string("x"), std::string("x")},
         {"0:untitled", "1:untitled", "2:x", "3:x"}},
    };
    for (const Case& c : cases) {
        int done = 0;
        MultiCallback join([&done] { ++done; });
        EXPECT_TRUE(join.getUnfired().empty());
        std::vector<std::function<void()>> fires;
        for (const auto& name : c.names) fires.push_back(join.add(name));
        EXPECT_EQ(join.getUnfired(), c.ids);
        EXPECT_EQ(join.length(), static_cast<int>(c.ids.size()));

        // Fired last to first: the final callback waits for every one.
        std::vector<std::string> firedOrder;
        // Tests the index before lowering it, so three functions are visited as 2, 1, 0 and the
        // unsigned index is not used after it wraps.
        for (std::size_t i = fires.size(); i-- > 0;) {
            EXPECT_EQ(done, 0);
            fires[i]();
            firedOrder.push_back(c.ids[i]);
        }
        EXPECT_EQ(done, 1);
        // Fired ids are listed in the order they fired, not by number: the first case ends with
        // "2:library:shared" in front.
        EXPECT_EQ(join.getFired(), firedOrder);
        EXPECT_TRUE(join.getUnfired().empty());
        EXPECT_EQ(join.numRemaining(), 0);

        // A second call of any fire function changes nothing.
        fires[0]();
        fires.back()();
        EXPECT_EQ(done, 1);
        EXPECT_EQ(join.getFired(), firedOrder);
    }
}

TEST(MultiCallback, LogsOnlyWithALogId) {
    {
        TraceLines trace;
        MultiCallback join([] {}, std::string("load"));
        auto intro = join.add(std::string("introComplete"));
        auto song = join.add(std::string("song:x"));
        intro();
        intro();
        song();
        // A repeated fire is logged but leaves the count alone: two entries go to 1 after the
        // intro, stay at 1 on its second call and reach 0 with the song.
        const std::vector<std::string> expected = {
            "load: fired 0:introComplete, 1 remaining", "load: already fired 0:introComplete",
            "load: fired 1:song:x, 0 remaining", "load: all callbacks fired"};
        EXPECT_EQ(trace.lines, expected);
    }
    {
        TraceLines trace;
        MultiCallback join([] {});
        auto only = join.add();
        only();
        only();
        // Even a direct call to log is silent when the join has no id.
        join.log("anything");
        EXPECT_TRUE(trace.lines.empty());
        EXPECT_EQ(join.getFired(), std::vector<std::string>{"0:untitled"});
    }
}

TEST(MultiCallback, AFireFunctionThatOutlivesItsJoinDoesNothing) {
    int done = 0;
    // Declared outside the block so that it outlives the join. It holds the only entry, so firing
    // it in time would have run the final callback.
    std::function<void()> fire;
    {
        MultiCallback join([&done] { ++done; });
        fire = join.add(std::string("late"));
    }
    fire();
    EXPECT_EQ(done, 0);
}

}  // namespace
}  // namespace game
