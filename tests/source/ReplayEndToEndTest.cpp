// Replays as a player makes and watches them, in a private copy of the
// content tree (replay files are written to its assets/replays/): a song
// played from free play with presses of every kind saves one replay file;
// the options' "Load replays" picker plays it back with no key pressed, and
// the play-back judges every note as the run did, frame for frame. Played
// back under another frame time, every head is still judged as recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/util/FlxSave.h"
#include "source/Highscore.h"
#include "source/DiscordClient.h"
#include "source/FakeHttpClient.h"
#include "source/FreeplayState.h"
#include "source/HttpClient.h"
#include "source/LoadReplayState.h"
#include "source/MainMenuState.h"
#include "source/OptionsMenu.h"
#include "source/Replay.h"
#include "source/TitleState.h"
#include "tests/source/ContentTreeCopy.h"
#include "tests/source/PlayTestSupport.h"
#include "tests/support/NoFileWrites.h"
#include "tests/support/StderrPipe.h"

namespace {

using game::PlayState;
using game::Replay;
using game::testing::kKeyDown;
using game::testing::kKeyEnter;
using game::testing::kKeyEscape;

namespace fs = std::filesystem;

// What one run of a song showed, note by note and frame by frame.
struct Watched {
    // Per player note in chart order: a head's rating or "miss", a hold
    // piece's "hit" or "-".
    std::vector<std::string> notes;
    std::vector<double> health;  // after every frame of the screen
    // These totals keep the values of the last frame in which the screen was still showing.
    int songScore = 0, combo = 0, misses = 0;
    int sicks = 0, goods = 0, bads = 0, shits = 0;
    double accuracy = 0;
    // Stays false when the time limit ran out or there was no play screen to watch, so callers
    // check it before they trust the rest.
    bool ended = false;
};

class ReplayEndToEndTest : public game::testing::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        game::TitleState::initialized = false;
        http = std::make_shared<game::FakeHttpClient>();
        game::HttpClient::setCurrent(http);
        // The replay folder is a relative path, so the private copy has to be in place before that
        // folder is created below.
        tree.make(oldCwd);
        flx::AudioService::useMixer(&mixer);
        // The game's own folder, in the copy.
        Replay::folder = "assets/replays/";
        fs::create_directories(Replay::folder);
    }
    void TearDown() override {
        // A key left down by a test that stopped early would otherwise count as held when the next
        // one starts.
        for (int lane = 0; lane < 4; ++lane)
            if (held(lane)) release(lane);
        PlayTest::TearDown();
        tree.drop();
        game::DiscordClient::shutdown();
        game::HttpClient::setCurrent(nullptr);
        game::TitleState::initialized = false;
        // The tempo is shared state that the played song has changed, so it goes back to a fixed
        // value.
        game::Conductor::changeBPM(100);
    }

    static std::vector<std::string> replayFiles() {
        std::vector<std::string> out;
        // A directory is listed in no particular order, so the names are sorted to let two
        // listings be compared directly.
        for (const auto& e : fs::directory_iterator(Replay::folder)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    // A key plan of every kind of press, from the chart: on time, early and
    // late presses (each judgement), skipped heads, a press in a lane
    // without a note, a three-lane mash, holds let go early and holds held
    // to their end (all of them with `holdsToEnd`).
    std::vector<KeyAction> mixedPlan(const PlayState& ps, bool holdsToEnd) const {
        // A head with the stretch its key should be held. Without hold pieces the end equals the
        // start, which later tells a lone note from a hold.
        struct Head {
            double time;
            int lane;
            double holdEnd;
        };
        std::vector<Head> heads;
        // The index of the latest head in each lane, or -1 before the first. A hold piece carries
        // no link used here, so it is credited to the head that came last in its lane, which needs
        // the chart in time order.
        std::array<int, 4> last{-1, -1, -1, -1};
        for (const flx::Ref<game::Note>& n : ps.unspawnNotes) {
            // Notes of the other side are not the player's to press, and a lane outside 0 to 3
            // would index past the arrays.
            if (!n || !n->mustPress || n->noteData < 0 || n->noteData > 3) continue;
            const auto lane = static_cast<std::size_t>(n->noteData);
            if (n->isSustainNote) {
                // Each further piece overwrites the end, so the last one decides how long the key
                // is held.
                if (last[lane] >= 0) heads[static_cast<std::size_t>(last[lane])].holdEnd = n->strumTime;
                continue;
            }
            heads.push_back({n->strumTime, n->noteData, n->strumTime});
            last[lane] = static_cast<int>(heads.size()) - 1;
        }
        // Lanes free of heads around a time.
        auto laneFree = [&](int lane, double t, double margin) {
            // A lane is taken from the margin before a head until the margin after its hold ends.
            // A head at 1000 held to 1400 blocks 600 to 1800 with a margin of 400.
            for (const Head& h : heads)
                if (h.lane == lane && t > h.time - margin && t < h.holdEnd + margin) return false;
            return true;
        };
        std::vector<KeyAction> out;
        // Far before any song time, so the first press in each lane is never held back.
        std::array<double, 4> laneBusyUntil{-1e9, -1e9, -1e9, -1e9};
        bool mashed = false, strayPressed = false;
        for (std::size_t i = 0; i < heads.size(); ++i) {
            const Head& h = heads[i];
            const auto lane = static_cast<std::size_t>(h.lane);
            double nextInLane = 1e12;
            // The heads are in time order, so the first later one in this lane is the nearest.
            // With none, the limit stays too far off to matter.
            for (std::size_t k = i + 1; k < heads.size(); ++k)
                if (heads[k].lane == h.lane) {
                    nextInLane = heads[k].time;
                    break;
                }
            // The kinds repeat every ten heads: 1, 2, 3 and 5 are off time, 6 is skipped, 7 may
            // let a hold go early, and the rest are pressed on time.
            const int kind = static_cast<int>(i % 10);
            if (kind == 6) continue;  // skipped: a miss
            double offset = 0;
            if (kind == 1) offset = -60;  // early: good
            if (kind == 2) offset = 65;   // late: good
            if (kind == 3) offset = 110;  // late: bad
            if (kind == 5) offset = 145;  // late: shit
            double press = h.time + offset;
            // A press needs more than two frames since the lane was last released. At 10 ms a
            // frame, with the lane busy until 1000, an early press at 990 falls back to its head
            // at 1050.
            if (press <= laneBusyUntil[lane] + 2 * stepMs) press = h.time;
            // Even the on-time press comes too soon after the last release, so this head gets no
            // key and counts as a miss.
            if (press <= laneBusyUntil[lane] + 2 * stepMs) continue;
            // The key stays down for at least two frames, and for a hold until one frame past its
            // last piece.
            double up = std::max(press + 2.0 * stepMs, h.holdEnd + stepMs);
            if (!holdsToEnd && kind == 7 && h.holdEnd > h.time) up = press + 3.0 * stepMs;  // let go early
            // Leaves the lane clear for the next head, even one pressed 60 ms early. With that
            // head at 2000 and 10 ms frames the key is up by 1910, so a press at 1940 still keeps
            // the two-frame gap.
            up = std::min(up, nextInLane - 60 - 3.0 * stepMs);
            // When the next head is so close that the key could not stay down for more than a
            // frame, the press is dropped.
            if (up <= press + stepMs) continue;
            out.push_back({press, h.lane, true});
            out.push_back({up, h.lane, false});
            laneBusyUntil[lane] = up;

            // Once: a mash of three lanes on a lone note, its two other
            // lanes free for a while.
            if (!mashed && i > 20 && kind == 0 && h.holdEnd == h.time) {
                std::vector<int> others;
                // Takes the first two other lanes that have no head or hold within 400 ms and
                // whose key has been up for over 100 ms, so that the mash costs no other note.
                for (int l = 0; l < 4 && others.size() < 2; ++l)
                    if (l != h.lane && laneFree(l, h.time, 400) && laneBusyUntil[static_cast<std::size_t>(l)] < press - 100)
                        others.push_back(l);
                if (others.size() == 2) {
                    for (int l : others) {
                        // The same time as the head's own press, so all three keys go down in one
                        // frame.
                        out.push_back({press, l, true});
                        out.push_back({press + 2.0 * stepMs, l, false});
                        laneBusyUntil[static_cast<std::size_t>(l)] = press + 2.0 * stepMs;
                    }
                    // Set only once two lanes were found; otherwise a later lone head gets its
                    // chance.
                    mashed = true;
                }
            }
            // Once: a press in a lane with no note near.
            if (!strayPressed && i > 30) {
                // The press falls 200 ms after the head's own, in another lane with nothing within
                // 300 ms, so no note can take it.
                const double t = press + 200;
                for (int l = 0; l < 4; ++l)
                    if (l != h.lane && laneFree(l, t, 300) && laneBusyUntil[static_cast<std::size_t>(l)] < t - 100) {
                        out.push_back({t, l, true});
                        out.push_back({t + 2.0 * stepMs, l, false});
                        laneBusyUntil[static_cast<std::size_t>(l)] = t + 2.0 * stepMs;
                        strayPressed = true;
                        break;
                    }
            }
        }
        // A chart with no room would quietly yield a plan that tests less, so that counts as a
        // failure.
        EXPECT_TRUE(mashed) << "no place for the mash";
        EXPECT_TRUE(strayPressed) << "no place for a press without a note";
        // The extra presses and the releases were added out of order, while the plan is sent from
        // front to back. Keeping equal times in their order of entry makes the result repeatable.
        std::stable_sort(out.begin(), out.end(), [](const KeyAction& a, const KeyAction& b) { return a.time < b.time; });
        return out;
    }

    // Plays the current play screen to its end with `plan` (empty: no key
    // at all), watching every frame.
    Watched watch(const std::vector<KeyAction>& plan, const std::function<void()>& beforeFrame = {},
                  double maxSeconds = 200) {
        Watched w;
        PlayState* ps = playScreen();
        if (!ps) return w;
        // Keeps the screen alive after the game has left it. Otherwise a new screen might get the
        // same address and the change of screen below would go unnoticed.
        flx::Ref<PlayState> keep(ps);
        std::vector<flx::Ref<game::Note>> notes;
        // Collected before the first frame, so the notes can still be judged at the end, whatever
        // the screen has done with its own lists by then.
        for (const flx::Ref<game::Note>& n : ps->unspawnNotes)
            if (n && n->mustPress) notes.push_back(n);
        std::size_t next = 0;
        // The time limit counted in frames: 200 s at 10 ms gives 20001. It stops a song that never
        // ends from hanging the test.
        for (int i = static_cast<int>(maxSeconds * 1000 / stepMs) + 1; i > 0; --i) {
            // Keys go in before the frame that should see them. The returned index is where the
            // next frame goes on in the plan.
            next = sendDueKeys(*ps, plan, next);
            if (beforeFrame) beforeFrame();
            frame();
            // Checked before anything is copied, so nothing is taken from a frame in which the
            // screen has already changed.
            if (playScreen() != ps) {
                w.ended = true;
                break;
            }
            w.health.push_back(ps->health);
            w.songScore = ps->songScore;
            w.combo = ps->combo;
            w.misses = PlayState::misses;
            w.sicks = PlayState::sicks;
            w.goods = PlayState::goods;
            w.bads = PlayState::bads;
            w.shits = PlayState::shits;
            w.accuracy = ps->accuracy;
        }
        // The song may end before the plan's last releases were due.
        for (int lane = 0; lane < 4; ++lane)
            if (held(lane)) release(lane);
        for (const flx::Ref<game::Note>& n : notes) {
            // The verdict is read off the note itself: a hold piece only knows hit or not, while a
            // head that was never hit becomes "miss" whatever its rating says.
            if (n->isSustainNote)
                w.notes.push_back(n->wasGoodHit ? "hit" : "-");
            else
                w.notes.push_back(n->wasGoodHit ? n->rating : "miss");
        }
        return w;
    }

    static void print(const char* what, const Watched& w) {
        std::printf("[ replay   ] %s: %zu notes, %zu frames, sick %d good %d bad %d shit %d, misses %d, score %d\n", what,
                    w.notes.size(), w.health.size(), w.sicks, w.goods, w.bads, w.shits, w.misses, w.songScore);
    }

    static void expectSameRun(const Watched& a, const Watched& b, bool everyFrame) {
        // The loop below indexes both lists by the length of the first. A failure here leaves only
        // this helper, and the calling test goes on.
        ASSERT_EQ(a.notes.size(), b.notes.size());
        for (std::size_t i = 0; i < a.notes.size(); ++i) EXPECT_EQ(a.notes[i], b.notes[i]) << "note " << i;
        EXPECT_EQ(a.songScore, b.songScore);
        EXPECT_EQ(a.sicks, b.sicks);
        EXPECT_EQ(a.goods, b.goods);
        EXPECT_EQ(a.bads, b.bads);
        EXPECT_EQ(a.shits, b.shits);
        EXPECT_EQ(a.misses, b.misses);
        EXPECT_EQ(a.combo, b.combo);
        EXPECT_DOUBLE_EQ(a.accuracy, b.accuracy);
        if (everyFrame) {
            ASSERT_EQ(a.health.size(), b.health.size());
            // Compared bit for bit, but only the first difference is reported, as one wrong
            // judgement shifts the health in the frames after it. Only runs with the same frame
            // time can be compared this way.
            for (std::size_t i = 0; i < a.health.size(); ++i)
                if (a.health[i] != b.health[i]) {
                    ADD_FAILURE() << "health differs first at frame " << i << ": " << a.health[i] << " vs "
                                  << b.health[i];
                    break;
                }
        }
    }

    // Heads only: a rating (or "miss") per head note.
    static std::vector<std::string> heads(const Watched& w) {
        // The two marks of hold pieces are dropped, since how a hold is split over frames is not
        // what the recording has to reproduce.
        std::vector<std::string> out;
        for (const std::string& s : w.notes)
            if (s != "hit" && s != "-") out.push_back(s);
        return out;
    }

    // Press and release each get a frame of their own, so the game sees one complete tap and the
    // next one counts as a new press.
    void realTap(std::int32_t key) {
        down(key);
        frame();
        up(key);
        frame();
    }
    // Keys reach the window's queue once it exists.
    void down(std::int32_t key) {
        EXPECT_TRUE(platform::pushWindowKeyEvent(platform::WindowEvent::Kind::KeyDown, key));
    }
    void up(std::int32_t key) { EXPECT_TRUE(platform::pushWindowKeyEvent(platform::WindowEvent::Kind::KeyUp, key)); }

    template <class Menu>
    void moveTo(Menu* menu, int wanted, int count) {
        // Walks downwards only and gives up after the given number of taps. The check that follows
        // leaves just this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        for (int i = 0; i < count && menu->curSelected != wanted; ++i) realTap(kKeyDown);
        ASSERT_EQ(menu->curSelected, wanted);
    }

    void bootAtMainMenu() {
        // Focus changes reported by the window must not pause the game in the middle of a song.
        flx::FlxG::autoPause = false;
        bootGame(flx::FlxStateClass::of<game::MainMenuState>(), 10, flx::Ref<platform::Stage>(app->stage()));
        // A fixed seed, so that whatever the game draws at random is the same from one test run to
        // the next.
        flx::FlxG::random->set_initialSeed(game::testing::kSeed);
    }

    game::MainMenuState* mainMenu() {
        game::MainMenuState* menu = runUntil<game::MainMenuState>(6);
        EXPECT_NE(menu, nullptr);
        if (menu) {
            // Waits until nothing covers the menu any more, so that the taps that follow reach it.
            EXPECT_TRUE(runUntilUncovered(3));
        }
        return menu;
    }
    void chooseMain(const std::string& item) {
        game::MainMenuState* menu = mainMenu();
        ASSERT_NE(menu, nullptr);
        // The entry is found by its label, so the order of the main menu may change without
        // touching the tests.
        const auto at = std::find(menu->optionShit.begin(), menu->optionShit.end(), item);
        ASSERT_NE(at, menu->optionShit.end());
        ASSERT_NO_FATAL_FAILURE(moveTo(menu, static_cast<int>(at - menu->optionShit.begin()), 8));
        realTap(kKeyEnter);
    }

    game::testing::ContentTreeCopy tree;
    std::shared_ptr<game::FakeHttpClient> http;
};

TEST_F(ReplayEndToEndTest, ARunFromFreePlayIsSavedAndThePickerPlaysItBackNoteForNote) {
    if (!useRealKeys()) GTEST_SKIP() << "no window for real key events: " << noWindowReason;
    bootAtMainMenu();
    ASSERT_NO_FATAL_FAILURE(chooseMain("freeplay"));
    game::FreeplayState* list = runUntil<game::FreeplayState>(5);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(runUntilUncovered(3));
    int wanted = -1;
    // The song's row is looked up by name, as its place depends on what else the list holds.
    for (std::size_t i = 0; i < list->songs.size(); ++i)
        if (list->songs[i].songName == "Bopeebo") wanted = static_cast<int>(i);
    ASSERT_GE(wanted, 0);
    ASSERT_NO_FATAL_FAILURE(moveTo(list, wanted, static_cast<int>(list->songs.size())));
    down(kKeyEnter);
    frame();
    // Released without a frame of its own: the frames run while waiting for the play screen
    // deliver it.
    up(kKeyEnter);
    PlayState* ps = runUntil<PlayState>(10);
    ASSERT_NE(ps, nullptr);
    ASSERT_EQ(PlayState::SONG->song, "Bopeebo");
    ASSERT_EQ(PlayState::storyDifficulty, 2);
    EXPECT_FALSE(PlayState::loadRep);

    // With holds let go early too, so the recording contains every kind of press the plan knows.
    const Watched played = watch(mixedPlan(*ps, false));
    print("played", played);
    ASSERT_TRUE(played.ended);
    ASSERT_NE(runUntil<game::FreeplayState>(5), nullptr) << "the song ends in free play";
    EXPECT_GT(played.sicks, 0);
    EXPECT_GT(played.goods, 0);
    EXPECT_GT(played.bads, 0);
    EXPECT_GT(played.shits, 0);
    EXPECT_GT(played.misses, played.shits) << "skipped heads and the mash are misses too";
    EXPECT_NE(std::find(played.notes.begin(), played.notes.end(), "-"), played.notes.end())
        << "some hold pieces were let go";

    const std::vector<std::string> files = replayFiles();
    ASSERT_EQ(files.size(), 1u);
    // The number in the name changes from run to run, so only its length and the rest of the name
    // are pinned.
    EXPECT_TRUE(std::regex_match(files[0], std::regex(R"(replay-Bopeebo-time\d{13}\.torvReplay)"))) << files[0];

    // Back to the main menu, the options, "Misc", "Load replays".
    realTap(kKeyEscape);
    ASSERT_NO_FATAL_FAILURE(chooseMain("options"));
    game::OptionsMenu* options = runUntil<game::OptionsMenu>(5);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(runUntilUncovered(3));
    // The same menu object serves both levels: row 2 opens the category, and the next move works
    // on the same selection inside it.
    ASSERT_NO_FATAL_FAILURE(moveTo(options, 2, 3));
    realTap(kKeyEnter);
    ASSERT_NO_FATAL_FAILURE(moveTo(options, 1, 3));
    realTap(kKeyEnter);
    game::LoadReplayState* picker = runUntil<game::LoadReplayState>(5);
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->grpControls->length, 1);
    // The row shows the file name up to its time part, followed by the difficulty read from the
    // file.
    EXPECT_EQ(picker->grpControls->member(0)->text, "replay-Bopeebo- HARD");
    EXPECT_EQ(picker->poggerDetails->text.find("Cannot be played"), std::string::npos);

    down(kKeyEnter);
    frame();
    up(kKeyEnter);
    ps = runUntil<PlayState>(10);
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(PlayState::loadRep);
    // Looks for the very object among the screen's members, because a text that exists but was
    // never added would not be drawn.
    EXPECT_TRUE(std::any_of(ps->members.begin(), ps->members.end(),
                            [&](const auto& m) { return m.get() == ps->replayTxt.get(); }))
        << "\"REPLAY\" is shown";
    const Watched replayed = watch({});
    print("played back", replayed);
    ASSERT_TRUE(replayed.ended);
    ASSERT_NE(runUntil<game::FreeplayState>(5), nullptr);
    // Both runs used 10 ms frames, so even the health of every single frame has to agree.
    expectSameRun(played, replayed, true);
    EXPECT_EQ(replayFiles(), files) << "a play-back saves no replay";
    EXPECT_FALSE(PlayState::loadRep);
    EXPECT_FALSE(PlayState::rep);
}

TEST_F(ReplayEndToEndTest, PlayBackUnderAnotherFrameTimeJudgesEveryHeadAsRecorded) {
    freeplay("Bopeebo", 2);
    PlayState* ps = startPlay(10);
    ASSERT_NE(ps, nullptr);
    // Holds are kept to their end here, because only heads and score are compared across different
    // frame times.
    const Watched played = watch(mixedPlan(*ps, true));
    print("played at 10 ms", played);
    ASSERT_TRUE(played.ended);
    const std::vector<std::string> files = replayFiles();
    ASSERT_EQ(files.size(), 1u);

    std::vector<Watched> runs;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Loaded afresh in each round, since the end of a playback clears the replay. It has to be
        // in place, with the flag on, before the play screen starts, as the picker would have left
        // it.
        PlayState::rep = Replay::LoadReplay(files[0]);
        ASSERT_TRUE(PlayState::rep->playable());
        PlayState::loadRep = true;
        freeplay("Bopeebo", 2);
        ASSERT_NE(startPlay(33), nullptr);
        runs.push_back(watch({}));
        print("played back at 33 ms", runs.back());
        ASSERT_TRUE(runs.back().ended);
        EXPECT_FALSE(PlayState::loadRep);
    }
    // Only the first playback is held against the recording. The second is compared with the
    // first, frame by frame, as both ran at 33 ms.
    EXPECT_EQ(heads(runs[0]), heads(played));
    EXPECT_EQ(runs[0].songScore, played.songScore);
    expectSameRun(runs[0], runs[1], true);
    // Neither playback may write a replay of its own.
    EXPECT_EQ(replayFiles(), files);
}

TEST_F(ReplayEndToEndTest, AReplaysFolderThatCannotBeWrittenLosesNothingAndTheSongEnds) {
    const std::string kept = R"({"songName":"bopeebo","songDiff":2,"keyPresses":[],"keyReleases":[]})";
    const fs::path old = fs::path(Replay::folder) / "replay-Old-time1.torvReplay";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // folder becomes read-only.
    std::ofstream(old, std::ios::binary) << kept;
    // The folder can still be listed and its files read, but no new one can be made in it.
    fs::permissions(Replay::folder, fs::perms::owner_read | fs::perms::owner_exec);
    freeplay("Tutorial", 1, 0);
    PlayState* ps = startPlay(10);
    ASSERT_NE(ps, nullptr);
    double lastNote = 0;
    for (const flx::Ref<game::Note>& n : ps->unspawnNotes) lastNote = std::max(lastNote, n->strumTime);

    // Modes do not bind root: there, no file can grow while the song ends.
    testsupport::StderrPipe err;
    // Empty until the block is switched on, so it also tells the callback below that this has
    // happened.
    std::optional<testsupport::NoFileWrites> noWrites;
    const Watched run = watch(keyPlan(*ps), [&] {
        // Waits until 200 ms after the last note, so the song itself plays undisturbed and only
        // the writing at its end is blocked.
        if (!noWrites && ::geteuid() == 0 && game::Conductor::songPosition > lastNote + 200) noWrites.emplace();
    });
    // Lifted before the checks, which may have to write output of their own.
    noWrites.reset();
    const std::string warnings = err.take();
    // Given back before the first check that can end the test, or the private copy could not be
    // removed afterwards.
    fs::permissions(Replay::folder, fs::perms::owner_all);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.misses, 0);
    EXPECT_NE(runUntil<game::FreeplayState>(5), nullptr) << "the end of the song goes on to free play";
    EXPECT_NE(warnings.find("[WARNING] Replay not saved: \"" + Replay::folder + "replay-Tutorial-time"),
              std::string::npos)
        << warnings;
    EXPECT_EQ(game::Highscore::songScores.count("Tutorial"), 1u) << "the score is stored";
    EXPECT_EQ(replayFiles(), std::vector<std::string>{"replay-Old-time1.torvReplay"});
    std::ifstream in(old, std::ios::binary);
    // The older replay must still hold exactly its bytes: the failed save may neither truncate nor
    // replace it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kept);
}

TEST_F(ReplayEndToEndTest, ThePickerListsBadFilesBesideAGoodOneAndPlaysOnlyTheGoodOne) {
    auto put = [](const std::string& name, const std::string& text) {
        std::ofstream(fs::path(Replay::folder) / name, std::ios::binary) << text;
    };
    put("replay-Bad-time1.torvReplay", "this is not a replay");
    // This one parses well, and its difficulty even shows in the list, but a song name that climbs
    // out of its folder makes it unplayable.
    put("replay-Escape-time2.torvReplay", R"({"songName":"../../etc","songDiff":2,"keyPresses":[],"keyReleases":[]})");
    // 17 MiB of blanks, which the picker must list as unplayable like the other bad files.
    put("replay-Huge-time3.torvReplay", std::string(17u << 20, ' '));
    put("replay-Bopeebo-time4.torvReplay",
        R"({"timestamp":"2026-12-16 16:15:00","keyPresses":[{"key":"left","time":600}],"keyReleases":[{"key":"left","time":700}],)"
        R"("replayGameVer":"1.0","songDiff":2,"songName":"bopeebo"})");
    game::LoadReplayState* picker = start<game::LoadReplayState>(10);
    ASSERT_NE(picker, nullptr);
    std::vector<std::string> rows;
    for (int i = 0; i < picker->grpControls->length; ++i) rows.push_back(picker->grpControls->member(i)->text);
    // The rows are sorted by file name, not by the number in it. Where no difficulty could be read
    // the row says NORMAL.
    EXPECT_EQ(rows, (std::vector<std::string>{"replay-Bad- NORMAL", "replay-Bopeebo- HARD", "replay-Escape- HARD",
                                              "replay-Huge- NORMAL"}));
    for (int i : {0, 2, 3}) {
        SCOPED_TRACE(rows[static_cast<std::size_t>(i)]);
        while (picker->curSelected != i) tap(kKeyDown);
        EXPECT_NE(picker->poggerDetails->text.find("\nCannot be played"), std::string::npos);
        tap(kKeyEnter);
        // A few frames of grace, so that a song wrongly started by the tap would have replaced the
        // picker by now.
        frames(3);
        EXPECT_EQ(current<game::LoadReplayState>(), picker);
        EXPECT_FALSE(PlayState::loadRep);
    }
    while (picker->curSelected != 1) tap(kKeyDown);
    EXPECT_EQ(picker->poggerDetails->text.find("Cannot be played"), std::string::npos);
    tap(kKeyEnter);
    PlayState* ps = runUntil<PlayState>(5);
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(PlayState::loadRep);
    EXPECT_EQ(PlayState::SONG->song, "Bopeebo");
    ASSERT_EQ(PlayState::rep->path, "replay-Bopeebo-time4.torvReplay");
    // The file holds one press at 600 ms and one release at 700 ms, so by 800 ms both must have
    // been played, once each.
    ASSERT_TRUE(runToSongTime(800));
    EXPECT_EQ(PlayState::repPresses, 1);
    EXPECT_EQ(PlayState::repReleases, 1);
}

}  // namespace
