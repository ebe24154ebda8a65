#pragma once
// The play screen in a real game: the menus' fixture (content tree, fresh
// save, manual mixer, fake clock) plus what a song needs.
//
//   class MyTest : public game::testing::PlayTest {};   // a TEST_F fixture
//   TEST_F(MyTest, Something) {
//       freeplay("Bopeebo", 2);             // the free-play opener's statics
//       PlayState* ps = startPlay();        // through the loading road
//       runToSongTime(0);                   // countdown done, music started
//       press(0); frame(); release(0);      // lane 0 (left arrow)
//       SongRun r = playToEnd();            // hits every note, to the switch
//   }
//
// - freeplay(song, diff, week) / story(playlist, diff, week) set the statics
//   as the two menus do, with SONG loaded by Song::loadFromJson from the
//   generated charts ("data/<song>/<song>[-easy|-hard].json").
// - startPlay() starts the game on an empty screen, seeds FlxG.random with
//   kSeed, asks LoadingState for a new PlayState and runs until it is the
//   current screen (its create has run).
// - frame()/frames()/run()/runUntil<T>()/runUntilUncovered()/tap(key) are
//   the menus' helpers (use startPlay, not the menus' start); every frame
//   first pumps the window's event queue when useRealKeys() made a window. down(key)/up(key) still send any window key
//   through the key bridge.
// - useRealKeys() (before startPlay) makes a hidden window; false without one.
// - press(lane)/release(lane) press the lane's arrow key (0 left, 1 down,
//   2 up, 3 right; the arrows are bound in every key scheme). After
//   useRealKeys() they are real window events pushed into the windowing
//   library's queue, taken by the application's own pump at the next frame;
//   otherwise they go through the platform's key bridge.
// - runToSongTime(ms) runs frames until Conductor.songPosition reaches ms.
// - playToEnd() presses each of the player's head notes at its time and holds
//   it to the end of its hold, until the screen is no longer the same play
//   screen; it answers what the run saw (SongRun). playPlan(plan) does the
//   same with key actions of the caller's (keyPlan's, moved, say).
// - playScreen() / subStateOf<T>() find the play screen and its sub-state.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FlxState.h"
#include "engine/core/FlxSubState.h"
#include "engine/math/FlxRandom.h"
#include "platform/Application.h"
#include "platform/WindowEventQueue.h"
#include "source/Conductor.h"
#include "tests/source/MenuTestSupport.h"

namespace game::testing {

// Every play test draws the same random numbers.
inline constexpr int kSeed = 20261216;

// Arrow keys by lane.
inline constexpr std::array<std::int32_t, 4> kLaneKeys{kKeyLeft, kKeyDown, kKeyUp, kKeyRight};

// What playToEnd saw of one song, read from the screen while it was current.
struct SongRun {
    // The screen itself, kept alive past its switch so its counters can
    // still be read (its members are destroyed).
    flx::Ref<PlayState> screen;
    std::string song;          // SONG's name when the run began
    int heads = 0;             // the player's notes that are not hold pieces
    int pieces = 0;            // the player's hold pieces
    int songScore = 0;         // as of the screen's last frame
    // The judgement counters as of that frame (the next play screen of a
    // story week zeroes the statics when it is made).
    int sicks = 0, goods = 0, bads = 0, shits = 0, misses = 0;
    std::string scoreLine;     // scoreTxt's text of its last frame
    flx::Ref<flx::FlxObject> camFollow;  // the screen's camera target
    bool ended = false;        // another screen (or none) took over
    // Conductor.songPosition in the last frame before the end of the song
    // (which turns canPause off).
    double lastSongTime = 0;
    double lastNoteTime = 0;   // the chart's last note (any side)
};

class PlayTest : public MenuTest {
protected:
    struct KeyAction {
        double time;
        int lane;
        bool down;
    };

    void TearDown() override {
        // Keys still queued (the releases after a run) must not reach the
        // next test's window.
        if (app) app->pumpEvents();
        // The game goes before the window's stage: a game on the window's
        // stage would otherwise outlive the save and the asset libraries.
        if (game && stage) stage->removeChild(game.get());
        MenuTest::TearDown();
        app.reset();
        PlayState::prevCamFollow = nullptr;
        PlayState::rep.reset();
        PlayState::offsetTesting = false;
        PlayState::curStage.clear();
        Conductor::songPosition = 0;
        flx::FlxG::autoPause = oldAutoPause;
    }

    // ---- openers -------------------------------------------------------
    static std::string chartName(const std::string& folder, int difficulty) {
        return Highscore::formatSong(folder, difficulty);
    }
    static std::string lower(std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    }
    // As the free-play list does for a song of that week.
    static void freeplay(const std::string& song, int difficulty, int week = 1) {
        PlayState::SONG = Song::loadFromJson(chartName(lower(song), difficulty), lower(song));
        PlayState::isStoryMode = false;
        PlayState::storyDifficulty = difficulty;
        PlayState::storyWeek = week;
    }
    // As the story menu does for a week.
    static void story(const std::vector<std::string>& playlist, int difficulty, int week) {
        PlayState::storyPlaylist = playlist;
        PlayState::isStoryMode = true;
        PlayState::storyDifficulty = difficulty;
        PlayState::SONG = Song::loadFromJson(chartName(lower(playlist.front()), difficulty), lower(playlist.front()));
        PlayState::storyWeek = week;
        PlayState::campaignScore = 0;
    }

    // ---- the game --------------------------------------------------------
    // Makes a hidden window whose event queue carries the keys from then on.
    // Call before startPlay. False (test skipped by the caller) without one.
    bool useRealKeys() {
        app = std::make_unique<platform::Application>();
        platform::WindowAttributes attrs;
        attrs.title = "play test";
        attrs.hidden = true;
        try {
            app->createWindow(attrs);
        } catch (const std::exception& e) {
            app.reset();
            noWindowReason = e.what();
            return false;
        }
        return true;
    }

    // Starts the game on an empty screen, then opens a new play screen the
    // way the menus do. Answers the play screen once it is current (null
    // when it never became so within maxSeconds).
    PlayState* startPlay(int frameMs = 10, bool stopMusic = false, double maxSeconds = 5) {
        oldAutoPause = flx::FlxG::autoPause;
        // A window may report focus changes; they must not pause the run.
        flx::FlxG::autoPause = false;
        bootGame(flx::FlxStateClass::of<flx::FlxState>(), frameMs,
                 app ? flx::Ref<platform::Stage>(app->stage()) : nullptr);
        flx::FlxG::random->set_initialSeed(kSeed);
        LoadingState::loadAndSwitchState(flx::make<PlayState>(), stopMusic);
        return runUntil<PlayState>(maxSeconds);
    }

    // Keys pushed into the window's queue arrive through its own pump.
    void beforeFrame() override {
        if (app) app->pumpEvents();
    }

    // Runs until the current screen's open sub-state is a T.
    template <class T>
    T* runUntilSubState(double maxSeconds) {
        for (int i = static_cast<int>(maxSeconds * 1000 / stepMs) + 1; i > 0 && !subStateOf<T>(); --i) frame();
        return subStateOf<T>();
    }
    // Runs until the song clock reaches `ms`; false when the screen changed
    // first or maxSeconds ran out.
    bool runToSongTime(double ms, double maxSeconds = 30) {
        PlayState* ps = playScreen();
        for (int i = static_cast<int>(maxSeconds * 1000 / stepMs) + 1; i > 0; --i) {
            if (!ps || playScreen() != ps) return false;
            if (Conductor::songPosition >= ms) return true;
            frame();
        }
        return playScreen() == ps && Conductor::songPosition >= ms;
    }

    PlayState* playScreen() const { return current<PlayState>(); }
    template <class T>
    T* subStateOf() const {
        flx::FlxState* s = flx::FlxG::state();
        return s ? dynamic_cast<T*>(s->subState.get()) : nullptr;
    }

    // ---- keys ------------------------------------------------------------
    void press(int lane) { key(lane, true); }
    void release(int lane) { key(lane, false); }
    bool held(int lane) const { return lanesHeld[static_cast<std::size_t>(lane)]; }

    // The player's key actions for a whole chart: each head note pressed at
    // its time and released after the last piece of its hold (a plain note
    // after two frames), never later than a frame before the lane's next
    // head. Chords press together.
    std::vector<KeyAction> keyPlan(const PlayState& ps, int* heads = nullptr, int* pieces = nullptr) const {
        std::vector<KeyAction> out;
        std::array<int, 4> open{-1, -1, -1, -1};  // index into out of the lane's open release
        int h = 0, p = 0;
        for (const flx::Ref<Note>& n : ps.unspawnNotes) {
            if (!n || !n->mustPress || n->noteData < 0 || n->noteData > 3) continue;
            const auto lane = static_cast<std::size_t>(n->noteData);
            if (n->isSustainNote) {
                ++p;
                if (open[lane] >= 0) {
                    KeyAction& up = out[static_cast<std::size_t>(open[lane])];
                    up.time = std::max(up.time, n->strumTime + stepMs);
                }
                continue;
            }
            ++h;
            if (open[lane] >= 0) {
                KeyAction& up = out[static_cast<std::size_t>(open[lane])];
                up.time = std::min(up.time, n->strumTime - stepMs);
            }
            out.push_back({n->strumTime, n->noteData, true});
            out.push_back({n->strumTime + 2.0 * stepMs, n->noteData, false});
            open[lane] = static_cast<int>(out.size()) - 1;
        }
        std::stable_sort(out.begin(), out.end(),
                         [](const KeyAction& a, const KeyAction& b) { return a.time < b.time; });
        if (heads) *heads = h;
        if (pieces) *pieces = p;
        return out;
    }

    // Plays the current play screen to its end with every note hit (or, with
    // pressNothing, with no key at all), for at most maxSeconds of game time.
    SongRun playToEnd(double maxSeconds = 240, bool pressNothing = false) {
        PlayState* ps = playScreen();
        if (!ps) return SongRun{};
        int heads = 0, pieces = 0;
        std::vector<KeyAction> plan = keyPlan(*ps, &heads, &pieces);
        if (pressNothing) plan.clear();
        SongRun r = playPlan(plan, maxSeconds);
        r.heads = heads;
        r.pieces = pieces;
        return r;
    }

    // Sends the plan's actions from `next` on that are due by the clock the
    // next frame's key step reads (none before the countdown has started);
    // answers the index of the first action not sent.
    std::size_t sendDueKeys(const PlayState& ps, const std::vector<KeyAction>& plan, std::size_t next) {
        const double ahead = Conductor::songPosition + stepMs;
        if (!ps.startedCountdown) return next;
        for (; next < plan.size() && plan[next].time <= ahead; ++next) key(plan[next].lane, plan[next].down);
        return next;
    }

    // Plays the current play screen to its end with the given key actions
    // (sorted by time), each sent in time for the first frame whose key step
    // reads a song time at or after it.
    SongRun playPlan(const std::vector<KeyAction>& plan, double maxSeconds = 240) {
        SongRun r;
        PlayState* ps = playScreen();
        if (!ps) return r;
        r.screen = flx::Ref<PlayState>(ps);
        if (PlayState::SONG) r.song = PlayState::SONG->song;
        for (const flx::Ref<Note>& n : ps->unspawnNotes)
            if (n) r.lastNoteTime = std::max(r.lastNoteTime, n->strumTime);
        std::size_t next = 0;
        for (int i = static_cast<int>(maxSeconds * 1000 / stepMs) + 1; i > 0; --i) {
            next = sendDueKeys(*ps, plan, next);
            frame();
            if (playScreen() != ps) {
                r.ended = true;
                break;
            }
            if (ps->canPause) r.lastSongTime = Conductor::songPosition;
            r.songScore = ps->songScore;
            r.sicks = PlayState::sicks;
            r.goods = PlayState::goods;
            r.bads = PlayState::bads;
            r.shits = PlayState::shits;
            r.misses = PlayState::misses;
            if (ps->scoreTxt) r.scoreLine = ps->scoreTxt->text;
            r.camFollow = ps->camFollow;
        }
        for (int lane = 0; lane < 4; ++lane)
            if (held(lane)) release(lane);
        return r;
    }

    std::unique_ptr<platform::Application> app;
    std::string noWindowReason;

private:
    void key(int lane, bool down) {
        const std::int32_t k = kLaneKeys[static_cast<std::size_t>(lane)];
        lanesHeld[static_cast<std::size_t>(lane)] = down;
        const auto kind = down ? platform::WindowEvent::Kind::KeyDown : platform::WindowEvent::Kind::KeyUp;
        if (app) {
            EXPECT_TRUE(platform::pushWindowKeyEvent(kind, k)) << "the window's event queue refused a key";
        } else if (down) {
            MenuTest::down(k);
        } else {
            MenuTest::up(k);
        }
    }

    std::array<bool, 4> lanesHeld{};
    bool oldAutoPause = true;
};

}  // namespace game::testing
