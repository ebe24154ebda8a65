// The per-song script on a real play screen: a song's modchart.lua written
// into a private copy of the content tree, the song opened the way the menus
// open it, and the script's effects read from the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/math/FlxPoint.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/AudioService.h"
#include "platform/display/BitmapData.h"
#include "source/GameOverSubstate.h"
#include "source/PauseSubState.h"
#include "source/PlayStateScript.h"
#include "source/Section.h"
#include "source/StoryMenuState.h"
#include "tests/source/ContentTreeCopy.h"
#include "tests/source/PlayTestSupport.h"
#include "tests/source/ScriptTestSupport.h"

namespace {

namespace fs = std::filesystem;
using game::Conductor;
using game::PlayState;
using game::PlayStateScript;
using game::testing::ScriptLog;

// Fixture for the script tests. SetUp gives each test a private content tree, so a modchart.lua or
// picture written by one test cannot reach another. The open script state, the script sprites and
// the unlocked weeks are static members that outlive a screen, so TearDown clears or restores
// them. Tests write their files first, open the song next, and then step frames and compare the
// screen with what the script asked for.
class PlayStateLuaTest : public game::testing::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // Kept so that TearDown can put it back: the list is static, and a song finished in story
        // mode would otherwise be able to leave its mark on later tests.
        savedWeeks = game::StoryMenuState::weekUnlocked;
        tree.make(oldCwd);
        flx::AudioService::useMixer(&mixer);
    }
    void TearDown() override {
        // Closed before the base class tears down, so that no script state is still open while the
        // rest of the play environment goes away.
        PlayState::closeLua();
        PlayState::luaSprites.clear();
        PlayTest::TearDown();
        tree.drop();
        game::StoryMenuState::weekUnlocked = savedWeeks;
    }

    // Replaces the song's script on disk. A state that is already open is unaffected, so tests
    // call this before they open the song.
    void writeScript(const std::string& folder, const std::string& text) {
        tree.write("assets/data/" + folder + "/modchart.lua", text);
    }
    // Writes a one-colour picture, creating its folder first. The top byte of argb is the opacity,
    // so the default is fully opaque. A failed ASSERT leaves only this helper: the test is marked
    // as failed but goes on running.
    void writePicture(const std::string& rel, int w, int h, std::uint32_t argb = 0xFF3080C0) {
        fs::create_directories((tree / rel).parent_path());
        ASSERT_TRUE(game::testing::writeSolidPng((tree / rel).string(), w, h, argb));
    }

    // Bopeebo in free play (normal) with `text` as its script.
    PlayState* openBopeebo(const std::string& text) {
        writeScript("bopeebo", text);
        freeplay("Bopeebo", 1);
        return startPlay();
    }

    // Runs a chunk in the open state, with the host functions acting on the
    // current screen.
    void lua(const std::string& text) {
        // The null test comes first because a closed state leaves the pointer null. As in the
        // other helpers, a failed ASSERT returns from here and not from the calling test.
        ASSERT_TRUE(PlayState::lua && PlayState::lua->isOpen()) << "no open script state";
        std::string error;
        // The chunk shares the state's globals, so what it sets stays set for later frames and
        // later chunks. By Lua's convention the leading "=" makes "test" the chunk's name as it
        // stands in error messages.
        ASSERT_TRUE(PlayState::lua->runText(text, "=test", error)) << error;
    }
    // With no open state this gives a null value instead of crashing. A null result therefore does
    // not by itself prove that the script left the global unset.
    flx::Dynamic global(const char* name) { return PlayState::lua ? PlayState::lua->getVar(name) : flx::Dynamic(); }

    // Place in the screen's top-level member list, or -1 if the object is not there or no play
    // screen is up. Members are drawn in list order, so a smaller index means further back.
    int memberIndex(const flx::FlxBasic* b) const {
        PlayState* ps = playScreen();
        for (std::size_t i = 0; ps && i < ps->members.size(); ++i)
            if (ps->members[i].get() == b) return static_cast<int>(i);
        return -1;
    }

    ScriptLog log;
    game::testing::ContentTreeCopy tree;
    std::vector<bool> savedWeeks;
};

// A few notes of the player at 100 bpm, in Tutorial's folder and with its
// instrumental, played in story mode so the receptors stand still (free play
// tweens them in, which would take over their y and alpha).
game::Song fewNotes() {
    // At 100 bpm a beat lasts 600 ms, a step 150 ms and a section of 16 steps 2400 ms. Dividing a
    // note's time by 2400 and dropping the fraction gives its section: 6000 / 2400 = 2.5 goes to
    // section 2, 8400 to 3 and 10800 to 4. Six sections leave one empty after the last note.
    std::vector<game::Section> sections(6);
    for (game::Section& s : sections) s.mustHitSection = true;
    for (double t : {6000.0, 8400.0, 10800.0})
        sections[static_cast<std::size_t>(t / 2400)].sectionNotes.push_back({t, 0, 0});
    game::Song song("Tutorial", std::move(sections), 100);
    song.needsVoices = false;
    song.validScore = false;
    return song;
}

// One script is followed through the whole life of a song: opening, a sprite, a tween with its
// callback, a camera change on a beat, and the closing of the state at the end.
TEST_F(PlayStateLuaTest, AScriptedSongPlaysThroughFromStartUpToEndSong) {
    writePicture("assets/data/tutorial/wide.png", 2000, 500);
    // The callback both records its actor and hides receptor 4, so its effect can be checked in
    // the script and on the screen. The empty update and stepHit are needed because a missing
    // entry point logs a call error, and this test expects none.
    writeScript("tutorial", R"(
        doneWith = {}
        function start(song)
            tweenPos("4", 100, 200, 0.5, "done")
            makeSprite("wide", "banner", true)
            return "started " .. song
        end
        function done(actor)
            doneWith[#doneWith + 1] = actor
            setActorAlpha(0, "4")
        end
        function beatHit(beat)
            if beat == 4 then cameraAngle = 90 end
        end
        function update(elapsed) end
        function stepHit(step) end
    )");
    // With a single song in the playlist, the end of the song leads back to the story menu, which
    // the last part of the test waits for. These statics are set before startPlay so that the new
    // screen finds them.
    PlayState::storyPlaylist = {"Tutorial"};
    PlayState::isStoryMode = true;
    PlayState::storyDifficulty = 1;
    PlayState::storyWeek = 0;
    PlayState::campaignScore = 0;
    PlayState::SONG = fewNotes();
    PlayState* ps = startPlay();
    ASSERT_NE(ps, nullptr);

    // Start-up, in its order.
    const int opening = log.find("opening a lua state (because we are cool :))");
    // A line that was not found gives a negative index. Raising it to 0 keeps the next search
    // valid, and the expectations below then report the missing line.
    const int calling = log.find("calling start function", std::max(opening, 0));
    const int returned = log.find("return: started Tutorial", std::max(calling, 0));
    EXPECT_GE(opening, 0) << log.all();
    EXPECT_GT(calling, opening);
    // The result is logged directly after the call, so nothing else may be logged in between.
    EXPECT_EQ(returned, calling + 1) << log.all();
    EXPECT_EQ(log.count("LUA CALL ERROR"), 0) << log.all();
    ASSERT_TRUE(PlayState::lua);

    // The picture, shrunk to the screen's width, behind the three characters.
    flx::FlxSprite* banner = ps->getActorByName("banner");
    ASSERT_NE(banner, nullptr);
    // The 2000 x 500 picture is scaled by 1280 / 2000 = 0.64, which makes it 1280 x 320. The frame
    // itself has the new size, not just the sprite's scale.
    EXPECT_EQ(banner->frameWidth, 1280);
    EXPECT_EQ(banner->frameHeight, 320);
    ASSERT_GE(memberIndex(banner), 0);
    for (const flx::FlxBasic* c : {static_cast<flx::FlxBasic*>(ps->gf.get()),
                                   static_cast<flx::FlxBasic*>(ps->boyfriend.get()),
                                   static_cast<flx::FlxBasic*>(ps->dad.get())})
        EXPECT_LT(memberIndex(banner), memberIndex(c));
    // The centre of the 1280 x 320 result: a solid picture must keep its colour through the
    // scaling.
    EXPECT_EQ(banner->get_pixels()->getPixel32(640, 160), 0xFF3080C0u);

    // The tween, then its completion.
    run(0.7);
    // Receptors 0 to 3 are the opponent's and 4 to 7 the player's, so actor "4" is the player's
    // first. The tween takes 0.5 s and 0.7 s have been run, which leaves room for the callback.
    flx::FlxSprite* receptor = ps->strumLineNotes->member(4);
    EXPECT_EQ(receptor->x, 100);
    EXPECT_EQ(receptor->y, 200);
    EXPECT_EQ(receptor->alpha, 0);
    // Exactly one entry shows that the callback ran once and was given the actor's name as text.
    EXPECT_EQ(global("doneWith"), flx::Dynamic(flx::Dynamic::Array{flx::Dynamic("4")}));

    // The camera turns from the frame after beat 4's event.
    flx::FlxCamera* cam = flx::FlxG::camera;
    ASSERT_TRUE(runToSongTime(0));
    // The angle is checked before each frame while the beat is below 4. The frame that reaches
    // beat 4 calls beatHit, but the camera takes the new value one frame later, hence the extra
    // frame after the loop. The limit of 2000 makes a stalled song fail the assertion below
    // instead of hanging.
    for (int i = 0; i < 2000 && ps->curBeat < 4; ++i) {
        EXPECT_EQ(cam->angle, 0) << "beat " << ps->curBeat;
        frame();
    }
    ASSERT_EQ(ps->curBeat, 4);
    frame();
    EXPECT_EQ(cam->angle, 90);

    game::testing::SongRun r = playToEnd();
    EXPECT_TRUE(r.ended);
    EXPECT_GE(r.lastSongTime, 10800) << "the song played to its end";
    EXPECT_NE(runUntil<game::StoryMenuState>(5), nullptr);
    EXPECT_EQ(PlayState::lua, nullptr) << "endSong closes the state";
    EXPECT_EQ(PlayStateScript::openStates(), 0);
    // The notes belong to the receptor that the script moved and hid, so its place and opacity
    // must not affect the hits.
    EXPECT_EQ(r.misses, 0);
}

// Checks which entry point runs when: start on opening, update once the song has started, and the
// beat and step events as they are crossed.
TEST_F(PlayStateLuaTest, EntryPointsRunInTheirOrder) {
    // The global "seen" lets update print only once, and the limits on s and b keep the list of
    // events short. Printing curStep and curBeat beside the argument shows that the globals are
    // already up to date when the event is called.
    PlayState* ps = openBopeebo(R"(
        function start() print("start") end
        function update() if not seen then seen = true print("update at " .. songPos) end end
        function stepHit(s) if s <= 9 then print("step " .. s .. " " .. curStep) end end
        function beatHit(b) if b <= 2 then print("beat " .. b .. " " .. curBeat) end end
    )");
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "start"), 1);
    // The countdown's timer has not ticked yet.
    ASSERT_TRUE(ps->startTimer);
    EXPECT_EQ(ps->startTimer->get_elapsedLoops(), 0);

    bool updateSeen = false;
    for (int i = 0; i < 3000 && ps->curStep < 10; ++i) {
        // Taken before the frame, because the song may start within it. The first update has to
        // come in a frame that began with the song already started.
        const bool startedBefore = ps->songStarted;
        frame();
        if (!updateSeen && log.has("update at ")) {
            updateSeen = true;
            EXPECT_TRUE(startedBefore) << "update before the song started";
            EXPECT_TRUE(ps->songStarted);
        }
        if (!startedBefore) {
            EXPECT_FALSE(log.has("update at ")) << "update before the song started";
        }
    }
    EXPECT_TRUE(updateSeen);
    std::vector<std::string> events;
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    for (const std::string& l : log.lines)
        if (l.rfind("step ", 0) == 0 || l.rfind("beat ", 0) == 0) events.push_back(l);
    // Where a beat and a step fall together the beat comes first: with four steps to a beat, "beat
    // 1" precedes "step 4" and "beat 2" precedes "step 8".
    const std::vector<std::string> want{"step 1 1", "step 2 2", "step 3 3", "beat 1 1", "step 4 4", "step 5 5",
                                        "step 6 6", "step 7 7", "beat 2 2", "step 8 8", "step 9 9"};
    EXPECT_EQ(events, want);
}

TEST_F(PlayStateLuaTest, AScriptWithOnlyStartLogsEveryMissingEntryAndChangesNothing) {
    // The failing call stands last on purpose. Host functions are not there yet while the main
    // chunk runs, so getActorX stops it, but by then start is defined and can still be called.
    PlayState* ps = openBopeebo(R"(
        function start() print("start ran") end
        topBpm = bpm
        getActorX("4")
    )");
    ASSERT_NE(ps, nullptr);
    const int compile = log.find("COMPILE ERROR\n");
    ASSERT_GE(compile, 0) << log.all();
    EXPECT_NE(log.lines[static_cast<std::size_t>(compile)].find("getActorX"), std::string::npos);
    EXPECT_GT(log.find("start ran"), compile) << "start still runs";
    EXPECT_TRUE(global("topBpm").isNull()) << "the start-up globals come after the main chunk";
    // Also proves that a state is open, which the null check before it could not tell apart from a
    // closed one.
    EXPECT_EQ(global("bpm"), flx::Dynamic(100.0));

    ASSERT_TRUE(runToSongTime(0));
    // Drops what was logged before the song started, so the counts below cover just the frames run
    // here.
    log.clear();
    int framesRun = 0;
    for (; framesRun < 300; ++framesRun) frame();
    // One failed call per frame: update is tried again each time and not given up after the first
    // error.
    EXPECT_EQ(log.count("update LUA CALL ERROR "), framesRun);
    EXPECT_GT(log.count("stepHit LUA CALL ERROR "), 0);
    EXPECT_GT(log.count("beatHit LUA CALL ERROR "), 0);
    // A missing function leaves the state open, unlike an update that runs too long, which closes
    // it.
    EXPECT_TRUE(PlayState::lua && PlayState::lua->isOpen());
    EXPECT_TRUE(ps->scoreTxt->visible);
    EXPECT_TRUE(ps->strumLineNotes->member(0)->visible);
    EXPECT_EQ(flx::FlxG::camera->angle, 0);
}

TEST_F(PlayStateLuaTest, WhatTheScriptSetsIsReadBackEveryFrame) {
    PlayState* ps = openBopeebo("function update() end function stepHit() end function beatHit() end");
    ASSERT_NE(ps, nullptr);
    ASSERT_TRUE(runToSongTime(500));
    // One step of the table: the code to run, then whether the health bar, icons and texts show,
    // the camera's angle, and whether each side's receptors show.
    struct Row {
        const char* code;
        bool hud;
        double angle;
        bool opponent;
        bool player;
    };
    // The rows share one state and build on each other, so their order matters: the angle of 90
    // set in the fifth row has to be cleared by the sixth. For these switches 1, true and 'true'
    // count as on, while 0, 0.5, false and 'yes' count as off. Setting showOnlyStrums to nil
    // brings the hidden parts back.
    const Row rows[] = {
        {"showOnlyStrums = 1", false, 0, true, true},
        {"showOnlyStrums = true", false, 0, true, true},
        {"showOnlyStrums = 'true'", false, 0, true, true},
        {"showOnlyStrums = 0.5", true, 0, true, true},
        {"showOnlyStrums = nil cameraAngle = 90", true, 90, true, true},
        {"cameraAngle = nil", true, 0, true, true},
        {"strumLine1Visible = false", true, 0, false, true},
        {"strumLine1Visible = 1 strumLine2Visible = 0", true, 0, true, false},
        {"strumLine2Visible = 'yes'", true, 0, true, false},
        {"strumLine2Visible = 'true'", true, 0, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        lua(r.code);
        frame();
        for (flx::FlxBasic* part : {static_cast<flx::FlxBasic*>(ps->healthBarBG.get()),
                                    static_cast<flx::FlxBasic*>(ps->torvEngineWatermark.get()),
                                    static_cast<flx::FlxBasic*>(ps->healthBar.get()),
                                    static_cast<flx::FlxBasic*>(ps->iconP1.get()),
                                    static_cast<flx::FlxBasic*>(ps->iconP2.get()),
                                    static_cast<flx::FlxBasic*>(ps->scoreTxt.get())})
            EXPECT_EQ(part->visible, r.hud);
        EXPECT_EQ(flx::FlxG::camera->angle, r.angle);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(ps->strumLineNotes->member(i)->visible, r.opponent) << i;
            EXPECT_EQ(ps->playerStrums->member(i)->visible, r.player) << i;
        }
    }
    // The HUD camera has an angle of its own, apart from cameraAngle.
    lua("camHudAngle = 45");
    frame();
    EXPECT_EQ(ps->camHUD->angle, 45);

    // The follow offsets move the camera target by whole pixels, from the
    // next time it moves to a section's singer.
    lua("followXOffset = 10.9 followYOffset = -3.5");
    // Looks up the current section anew at each call, at 16 steps to a section: step 35 gives 35 /
    // 16 = 2.
    auto section = [&]() -> const game::Section& {
        return PlayState::SONG->notes[static_cast<std::size_t>(ps->curStep / 16)];
    };
    const bool singer = section().mustHitSection;
    // The target is moved when the singer changes, so offsets set in the middle of a section show
    // up only after the next change. The frame after this loop lets the screen act on the new
    // section.
    for (int i = 0; i < 3000 && section().mustHitSection == singer; ++i) frame();
    ASSERT_NE(section().mustHitSection, singer) << "no change of singer";
    frame();
    flx::FlxPoint* mid = section().mustHitSection ? ps->boyfriend->getMidpoint() : ps->dad->getMidpoint();
    // Fractions are cut towards zero: 10.9 adds 10, and -3.5 adds -3 where rounding down would
    // give -4. The player's view lies 100 pixels left of his midpoint and the opponent's 150
    // pixels right of it.
    const double wantX = section().mustHitSection ? mid->x - 100 + 10 : mid->x + 150 + 10;
    const double wantY = mid->y - 100 - 3;
    // The midpoint comes from a pool of points, so its coordinates are read before it is handed
    // back.
    mid->put();
    EXPECT_EQ(ps->camFollow->x, wantX);
    EXPECT_EQ(ps->camFollow->y, wantY);
}

// The defaultStrum globals are a snapshot from the opening of the script. They do not follow the
// receptors when those move later.
TEST_F(PlayStateLuaTest, StartUpGlobalsHoldTheReceptorsAsTheyStoodThen) {
    PlayState* ps = openBopeebo("function update() end function stepHit() end function beatHit() end");
    ASSERT_NE(ps, nullptr);
    ASSERT_TRUE(runToSongTime(0)) << "the receptors' entrance tweens have ended";
    ASSERT_EQ(ps->strumLineNotes->length, 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const flx::FlxSprite* r = ps->strumLineNotes->member(i);
        const std::string n = std::to_string(i);
        // The snapshot holds whole numbers, so the receptor's present position is rounded down
        // before comparing.
        EXPECT_EQ(PlayState::lua->getFloat(("defaultStrum" + n + "X").c_str()), std::floor(r->x));
        // Outside story mode they waited 10 pixels above their place.
        EXPECT_EQ(PlayState::lua->getFloat(("defaultStrum" + n + "Y").c_str()), std::floor(r->y) - 10);
        EXPECT_EQ(PlayState::lua->getFloat(("defaultStrum" + n + "Angle").c_str()), std::floor(r->angle));
    }
    EXPECT_EQ(global("screenWidth"), flx::Dynamic(1280.0));
    EXPECT_EQ(global("hudHeight"), flx::Dynamic(720.0));
    // The script sees a number here, not a boolean. In Lua 0 counts as true, so a script has to
    // compare it with 0.
    EXPECT_EQ(global("downscroll"), flx::Dynamic(0.0));
}

TEST_F(PlayStateLuaTest, ActorsCamerasAndNotesAnswerTheHostFunctions) {
    PlayState* ps = openBopeebo(R"(
        function start() notesAtStart = getRenderedNotes() end
        function update() end function stepHit() end function beatHit() end
    )");
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(global("notesAtStart"), flx::Dynamic(0.0)) << "no note has spawned yet";
    flx::FlxSprite* r0 = ps->strumLineNotes->member(0);
    flx::FlxSprite* r4 = ps->strumLineNotes->member(4);
    // Two distinct values, so that each lookup below shows which receptor it reached.
    r0->x = 11;
    r4->x = 44;
    // pcall catches the two expected errors and returns false with the message, so the rest of the
    // chunk still runs. Without it the first error would end the chunk and fail the helper.
    lua(R"(
        x4text, x4number, xDad = getActorX("4"), getActorX(4), getActorX("Dad")
        ok9, err9 = pcall(getActorX, "9")
        okNote, errNote = pcall(getRenderedNoteX, 0)
        setActorAlpha(0.5, "dad") alphaHalf = getActorAlpha("dad")
        setActorAlpha(1, "dad") alphaOne = getActorAlpha("dad")
        setActorX(300.7, "boyfriend") setActorY(-20, "girlfriend") setActorAngle(45.9, "7")
        setActorScaleX(2, "6") scaleX6 = getActorScaleX("6")
        setHudPosition(5, 6) hud = {getHudX(), getHudY()}
    )");
    EXPECT_EQ(global("x4text"), flx::Dynamic(44.0));
    EXPECT_EQ(global("x4number"), flx::Dynamic(44.0));
    // Names are case-sensitive: "Dad" is not "dad", so the lookup falls back to receptor 0 and its
    // x of 11. The number "9", which is past the last receptor, is an error instead.
    EXPECT_EQ(global("xDad"), flx::Dynamic(11.0)) << "any other name is receptor 0";
    EXPECT_EQ(global("ok9"), flx::Dynamic(false));
    EXPECT_EQ(global("err9"), flx::Dynamic("no actor '9'"));
    EXPECT_EQ(global("okNote"), flx::Dynamic(false));
    EXPECT_EQ(global("errNote"), flx::Dynamic("no rendered note 0"));
    EXPECT_EQ(global("alphaHalf"), flx::Dynamic(0.0)) << "alphas are whole numbers";
    EXPECT_EQ(global("alphaOne"), flx::Dynamic(1.0));
    // Positions and angles lose their fraction on the way in: 300.7 becomes 300, and 45.9 becomes
    // 45 below.
    EXPECT_EQ(ps->boyfriend->x, 300);
    EXPECT_EQ(ps->gf->y, -20);
    EXPECT_EQ(ps->strumLineNotes->member(7)->angle, 45);
    EXPECT_EQ(global("scaleX6"), flx::Dynamic(2.0));
    EXPECT_EQ(global("hud"), flx::Dynamic(flx::Dynamic::Array{flx::Dynamic(5.0), flx::Dynamic(6.0)}));

    lua("setCamZoom(1.5)");
    // The zoom is cut to a whole number too: 1.5 becomes 1, and the 0.8 below becomes 0, which the
    // camera takes as its default zoom.
    EXPECT_EQ(flx::FlxG::camera->zoom, 1);
    lua("setCamZoom(0.8)");
    EXPECT_EQ(flx::FlxG::camera->zoom, flx::FlxG::camera->defaultZoom) << "0 is the default zoom";

    // A note the script placed keeps its x; its y still follows the clock.
    for (int i = 0; i < 3000 && ps->notes->length == 0; ++i) frame();
    ASSERT_GT(ps->notes->length, 0);
    // Finds the first note that is not a piece of a held note. The script addresses notes by their
    // index in this group, so the index is passed on to it.
    int index = 0;
    while (index < ps->notes->length && ps->notes->member(index)->isSustainNote) ++index;
    ASSERT_LT(index, ps->notes->length);
    game::Note* note = ps->notes->member(index);
    const std::string i = std::to_string(index);
    lua("setRenderedNotePos(123, 0, " + i + ") setRenderedNoteAlpha(0.25, " + i + ") noteAlpha = getRenderedNoteAlpha(" +
        i + ")");
    EXPECT_TRUE(note->modifiedByLua);
    // Unlike an actor's alpha, a note's alpha keeps its fraction.
    EXPECT_EQ(global("noteAlpha"), flx::Dynamic(0.25));
    // Read after the script set y to 0. Two frames later it must have changed, because y is worked
    // out again from the song's time while x and alpha stay as the script left them.
    const double y0 = note->y;
    frame();
    frame();
    EXPECT_EQ(note->x, 123);
    EXPECT_EQ(note->alpha, 0.25);
    EXPECT_NE(note->y, y0);
}

TEST_F(PlayStateLuaTest, ScriptSpritesFitTheScreenAndKeepTheirNames) {
    writePicture("assets/data/bopeebo/wide.png", 2000, 500);
    writePicture("assets/data/bopeebo/small.png", 400, 300, 0xFFFF0000);
    writePicture("assets/data/bopeebo/sub/pic.png", 8, 8);
    writePicture("assets/images/outside.png", 8, 8);
    // The link lies in the song's folder but leads out of it. It must be refused below although
    // its name looks harmless.
    fs::create_symlink(tree / "assets/images/outside.png", tree / "assets/data/bopeebo/link.png");
    PlayState* ps = openBopeebo("function update() end function stepHit() end function beatHit() end");
    ASSERT_NE(ps, nullptr);

    // The last argument chooses the layer: true puts the sprite behind the characters, false on
    // top. A name with a subfolder is allowed.
    lua(R"(
        wideName = makeSprite("wide", "wide", true)
        makeSprite("small", "small", false)
        makeSprite("sub/pic", "sub", false)
    )");
    EXPECT_EQ(global("wideName"), flx::Dynamic("wide"));
    flx::FlxSprite* wide = ps->getActorByName("wide");
    flx::FlxSprite* small = ps->getActorByName("small");
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(ps->getActorByName("sub"), nullptr);
    EXPECT_EQ(wide->frameWidth, 1280);
    EXPECT_EQ(wide->frameHeight, 320);
    EXPECT_EQ(small->frameWidth, 400) << "never enlarged";
    EXPECT_EQ(small->frameHeight, 300);
    EXPECT_EQ(small->get_pixels()->getPixel32(200, 150), 0xFFFF0000u);
    EXPECT_LT(memberIndex(wide), memberIndex(ps->gf.get()));
    EXPECT_LT(memberIndex(wide), memberIndex(ps->boyfriend.get()));
    EXPECT_LT(memberIndex(wide), memberIndex(ps->dad.get()));
    EXPECT_GT(memberIndex(small), memberIndex(ps->dad.get())) << "not behind: added on top";

    // A used name now means the new sprite; the old one stays on screen.
    lua(R"(makeSprite("small", "small", false) setActorX(50, "small"))");
    // Looking the name up again gives the second sprite, while the pointer taken earlier still
    // leads to the first.
    flx::FlxSprite* small2 = ps->getActorByName("small");
    ASSERT_NE(small2, small);
    EXPECT_GE(memberIndex(small), 0);
    EXPECT_GE(memberIndex(small2), 0);
    EXPECT_EQ(small2->x, 50);
    // The move reached only the sprite that now holds the name.
    EXPECT_EQ(small->x, 0);

    // Taken off the screen, still reachable by name.
    lua(R"(
        d1, d2, dUnknown = destroySprite("wide"), destroySprite("wide"), destroySprite("nope")
        setActorY(77, "wide")
    )");
    EXPECT_EQ(global("d1"), flx::Dynamic(true));
    // The name stays registered after the sprite is taken off, so a second call succeeds as well.
    // Only a name that was never used gives false.
    EXPECT_EQ(global("d2"), flx::Dynamic(true));
    EXPECT_EQ(global("dUnknown"), flx::Dynamic(false));
    EXPECT_EQ(memberIndex(wide), -1);
    EXPECT_EQ(wide->y, 77);

    // Pictures outside the song's folder, or that are not pictures.
    lua(R"(
        refused = {}
        for _, p in ipairs({"../x", "/etc/x", "a\\b", "a:b", "", "sub/../wide", "link", "missing", "modchart"}) do
            local ok, err = pcall(makeSprite, p, "bad", false)
            refused[#refused + 1] = tostring(ok) .. " " .. tostring(err)
        end
    )");
    // "sub/../wide" would lead to a picture that exists inside the folder, so its refusal shows
    // that ".." is rejected as such and not just when it leaves the folder.
    const flx::Dynamic refused = global("refused");
    ASSERT_EQ(refused.size(), 9u);
    // Has to stay in the same order as the list in the script, since entries are compared by
    // index.
    const char* names[] = {"../x", "/etc/x", "a\\b", "a:b", "", "sub/../wide", "link", "missing", "modchart"};
    for (std::size_t i = 0; i < refused.size(); ++i)
        EXPECT_EQ(refused.at(i), flx::Dynamic(std::string("false cannot load picture '") + names[i] + "'"));
    // An unknown name falls back to receptor 0, so getting that receptor means that "bad" was
    // never stored.
    EXPECT_EQ(ps->getActorByName("bad"), ps->strumLineNotes->member(0)) << "no sprite was registered";
}

TEST_F(PlayStateLuaTest, TweensCallBackOnlyIntoTheStateThatStartedThem) {
    PlayState* ps = openBopeebo(R"(
        function done(actor) print("done " .. actor) end
        function update() end function stepHit() end function beatHit() end
    )");
    ASSERT_NE(ps, nullptr);
    lua(R"(tweenFadeOut("dad", 0, 1.5, ""))");
    // Stops 0.1 s before the end of the 1.5 s fade; the next run goes 0.1 s past it. The pair
    // shows that the duration is kept.
    run(1.4);
    EXPECT_GT(ps->dad->alpha, 0);
    run(0.2);
    EXPECT_EQ(ps->dad->alpha, 0);
    EXPECT_FALSE(log.has("done ")) << "an empty callback name calls nothing";

    lua(R"(tweenFadeIn("dad", 1, 1.5, "done"))");
    run(1.4);
    EXPECT_FALSE(log.has("done "));
    run(0.2);
    EXPECT_EQ(log.count("done dad"), 1);
    EXPECT_EQ(ps->dad->alpha, 1);

    // A tween of a state that has been closed (and replaced) calls nothing.
    lua(R"(tweenAngle("boyfriend", 30, 0.5, "done"))");
    const std::uint64_t first = PlayState::lua->generation();
    // The new state loads the same script and so has its own "done". Finding the function by name
    // would therefore succeed, and only the generation tells the tween that its own state is gone.
    PlayState::closeLua();
    ps->openScript();
    ASSERT_TRUE(PlayState::lua);
    EXPECT_NE(PlayState::lua->generation(), first);
    log.clear();
    run(0.7);
    EXPECT_EQ(ps->boyfriend->angle, 30) << "the tween itself ran";
    EXPECT_FALSE(log.has("done ")) << log.all();
}

// An endless loop in update costs the script its state, but not the player the song.
TEST_F(PlayStateLuaTest, ARunawayUpdateIsStoppedAndTheSongGoesOn) {
    PlayState* ps = openBopeebo("function update() local i = 0 while true do i = i + 1 end end");
    ASSERT_NE(ps, nullptr);
    ASSERT_TRUE(runToSongTime(0));
    frames(3);
    // Three frames but a single error: the first overrun closes the state, so the later frames
    // have nothing to call.
    EXPECT_EQ(log.count("update LUA CALL ERROR script ran too long"), 1) << log.all();
    EXPECT_EQ(PlayState::lua, nullptr);
    EXPECT_EQ(PlayStateScript::openStates(), 0);
    ASSERT_TRUE(runToSongTime(3000)) << "the song plays on";
    EXPECT_TRUE(ps->scoreTxt->visible);
    // The pause menu still opening shows that the screen goes on handling keys.
    tap(game::testing::kKeyEnter);
    EXPECT_NE(runUntilSubState<game::PauseSubState>(2), nullptr);
}

// Restarts from the pause menu and from the game-over screen must each replace the old state, not
// add one beside it.
TEST_F(PlayStateLuaTest, RestartsLeaveExactlyOneOpenState) {
    const std::string script = R"(
        function start() tweenPos("4", 100, 200, 3, "done") end
        function done(actor) print("done " .. actor) end
        function update() end function stepHit() end function beatHit() end
    )";
    PlayState* first = openBopeebo(script);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(PlayState::lua);
    const std::uint64_t firstGeneration = PlayState::lua->generation();
    run(1);

    // From the pause menu.
    tap(game::testing::kKeyEnter);
    ASSERT_NE(runUntilSubState<game::PauseSubState>(2), nullptr);
    tap(game::testing::kKeyDown);
    tap(game::testing::kKeyEnter);
    PlayState* second = nullptr;
    // During the change the play screen may be missing or still be the old one, so the loop waits
    // for one that is neither.
    for (int i = 0; i < 1000 && (!second || second == first); ++i) {
        frame();
        second = playScreen();
    }
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(PlayStateScript::openStates(), 1);
    ASSERT_TRUE(PlayState::lua);
    EXPECT_NE(PlayState::lua->generation(), firstGeneration);
    log.clear();
    // The first tween had run about 1 s of its 3 s, so after 2.5 s more it would have ended, while
    // the second still has about 0.5 s to go. A "done" here could come only from the first. The
    // extra second then lets the second finish.
    run(2.5);
    EXPECT_FALSE(log.has("done ")) << "the first state's tween called nothing";
    run(1);
    EXPECT_EQ(log.count("done 4"), 1) << "the second state's own tween";

    // From the game-over screen.
    second->health = 0;
    ASSERT_NE(runUntilSubState<game::GameOverSubstate>(2), nullptr);
    // Dying does not close the script state; it is still open behind the game-over screen.
    EXPECT_EQ(PlayStateScript::openStates(), 1);
    tap(game::testing::kKeyEnter);
    PlayState* third = nullptr;
    for (int i = 0; i < 2000 && (!third || third == second); ++i) {
        frame();
        third = playScreen();
    }
    ASSERT_NE(third, nullptr);
    ASSERT_NE(third, second);
    EXPECT_EQ(PlayStateScript::openStates(), 1);
}

TEST_F(PlayStateLuaTest, OnlyTheSongsOwnFolderHoldsItsScript) {
    writeScript("bopeebo", "function start() end");
    // Only the path matters in this test, so a small picture under the script's name will do as a
    // file outside the song's folder.
    writePicture("assets/images/elsewhere/modchart.lua", 1, 1);
    fs::create_directories(tree / "assets/data/linked");
    fs::create_symlink(tree / "assets/images/elsewhere/modchart.lua", tree / "assets/data/linked/modchart.lua");
    // An empty file means that the song name must yield no script.
    struct Row {
        const char* song;
        std::optional<std::string> file;
    };
    // The folder is the song's name in lower case. "../data/bopeebo" would lead back to a script
    // that exists and is refused all the same, and "linked" holds only a link that points outside.
    const Row rows[] = {
        {"Bopeebo", std::string("assets/data/bopeebo/modchart.lua")},
        {"../data/bopeebo", std::nullopt},
        {"bopeebo/..", std::nullopt},
        {"/bopeebo", std::nullopt},
        {"linked", std::nullopt},
    };
    for (const Row& r : rows) EXPECT_EQ(PlayState::modchartFile(r.song), r.file) << r.song;

    // A chart whose song name is refused runs no script.
    freeplay("Bopeebo", 1);
    // Changed between choosing the song and opening it, so the chart itself is loaded normally and
    // only the search for the script meets the odd name.
    PlayState::SONG->song = "../data/bopeebo";
    startPlay(10, false, 1);
    EXPECT_TRUE(log.has("Mod chart: false - ")) << log.all();
    EXPECT_FALSE(log.has("opening a lua state"));
    EXPECT_EQ(PlayState::lua, nullptr);
}

}  // namespace
