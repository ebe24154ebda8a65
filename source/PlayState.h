#pragma once
// The screen on which one song is played: the stage, the three characters,
// the two strum lines, the notes, the HUD, the countdown, the player's keys
// and their judgement, the beat and step events and the end of the song.
//
// The statics outlive one screen: a menu fills them in before it opens the
// screen, and the next song of a week or a retry reads them again. Objects
// that a static hands from one screen to the next (the camera target of a
// story week) are taken out of the old screen's member list first, so the
// old screen's destroy never frees what the next one adopts.
//
// The work is spread over several files, one per concern:
//   PlayState.cpp           statics, chart to notes, strum arrows
//   PlayStateCreate.cpp     create: cameras, characters, HUD, intro choice
//   PlayStateStage.cpp      the stage table and the props of the stages
//   PlayStateCountdown.cpp  startCountdown
//   PlayStateIntro.cpp      schoolIntro: the school songs' story opening
//   PlayStateInput.cpp      keyShit, hits, misses, judgement popups
//   PlayStateUpdate.cpp     the frame update and the per-note pass
//   PlayStateBeat.cpp       stepHit, beatHit, camera tween
//   PlayStateSong.cpp       startSong, resync, sub-screens, endSong, destroy
//   PlayStateLua.cpp        the per-song script: start-up, hand-offs, actors
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/addons/effects/FlxTrail.h"
#include "engine/core/FlxObject.h"
#include "engine/core/FlxTypedGroup.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/text/FlxText.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/FlxSound.h"
#include "engine/ui/FlxBar.h"
#include "engine/util/FlxTimer.h"
#include "engine/util/Reflect.h"
#include "engine/util/Ref.h"
#include "source/BackgroundDancer.h"
#include "source/BackgroundGirls.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/HealthIcon.h"
#include "source/MusicBeatState.h"
#include "source/Note.h"
#include "source/PopupPool.h"
#include "source/Replay.h"
#include "source/Song.h"
#include "source/WiggleEffect.h"

namespace game {

class DialogueBox;
struct StageInfo;
class PlayStateScript;

class PlayState : public MusicBeatState {
public:
    // ---- statics: what the openers set and what survives one song --------
    static std::optional<Song> SONG;
    static std::string curStage;
    static bool isStoryMode;
    static int storyWeek;
    static std::vector<std::string> storyPlaylist;
    // 0 easy, 1 normal, 2 hard.
    static int storyDifficulty;
    // Judgement counters of the current song; create zeroes them.
    static int shits;
    static int bads;
    static int goods;
    static int sicks;
    // Combo breaks of the current song; create zeroes it.
    static int misses;
    static bool loadRep;
    // The song was started from the options menu's offset test; leaving it
    // through the pause menu goes back there.
    static bool offsetTesting;
    static int campaignScore;
    static double daPixelZoom;
    // While set, a player note that passes unhit counts as a miss.
    static bool theFunne;
    // Replay playback cursors; create zeroes them.
    static int repPresses;
    static int repReleases;
    // Per-song timing offset in ms, read from the song's offset file; not
    // reset between songs.
    static double songOffset;
    // The lower-cased song whose offset `songOffset` holds: the one last read
    // from a file, created, or stepped by the pause menu. A song without an
    // offset file starts from 0 unless it is this song (a restart).
    static std::string songOffsetSong;
    // The replay being recorded, or played back when loadRep is set.
    static std::shared_ptr<Replay> rep;
    // The camera target handed from one story song to the next. The object
    // has already left the old screen's member list; create adopts it and
    // clears this.
    static flx::Ref<flx::FlxObject> prevCamFollow;

    PlayState();
    ~PlayState() override;

    // Reflection: the bars follow "health" and "songPositionBar".
    static const flx::PropertyTable& propertyTable();
    const flx::PropertyTable& properties() const override { return propertyTable(); }
    void* reflectSelf() override { return static_cast<PlayState*>(this); }

    // ---- instance fields ---------------------------------------------------
    double songLength = 0;
    flx::Ref<flx::FlxText> torvEngineWatermark;
    std::string storyDifficultyText;
    std::string iconRPC;
    std::string detailsText;
    flx::Ref<flx::FlxSound> vocals;
    flx::Ref<Character> dad;
    flx::Ref<Character> gf;
    flx::Ref<Boyfriend> boyfriend;
    flx::Ref<flx::FlxTypedGroup<Note>> notes;
    // Every note of the chart, sorted by time; the ones before
    // `unspawnIndex` have entered `notes` (or already left it).
    std::vector<flx::Ref<Note>> unspawnNotes;
    std::size_t unspawnIndex = 0;
    flx::Ref<flx::FlxSprite> strumLine;
    flx::Ref<flx::FlxObject> camFollow;
    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> strumLineNotes;
    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> playerStrums;
    bool camZooming = false;
    std::string curSong;
    int gfSpeed = 1;
    double health = 1.0;
    int combo = 0;
    double accuracy = 0;
    double totalNotesHit = 0;
    int totalPlayed = 0;
    flx::Ref<flx::FlxSprite> healthBarBG;
    flx::Ref<flx::FlxBar> healthBar;
    double songPositionBar = 0;
    bool generatedMusic = false;
    bool startingSong = false;
    flx::Ref<HealthIcon> iconP1;
    flx::Ref<HealthIcon> iconP2;
    flx::Ref<flx::FlxCamera> camHUD;
    flx::Ref<flx::FlxCamera> camGame;
    // Steady-clock milliseconds of recent hits, newest first.
    std::vector<double> notesHitArray;
    int currentFrames = 0;
    std::vector<std::string> dialogue{"blah blah blah", "coolswag"};
    flx::Ref<DialogueBox> doof;
    // The song-position bar of this screen, when the option shows it.
    flx::Ref<flx::FlxSprite> songPosBG;
    flx::Ref<flx::FlxBar> songPosBar;
    flx::Ref<flx::FlxText> songName;
    std::unique_ptr<WiggleEffect> wiggleShit;
    int songScore = 0;
    int songScoreDef = 0;
    flx::Ref<flx::FlxText> scoreTxt;
    flx::Ref<flx::FlxText> replayTxt;
    double defaultCamZoom = 1.05;
    bool inCutscene = false;
    bool triggeredAlready = false;
    bool allowedToHeadbang = false;
    bool executeModchart = false;
    flx::Ref<flx::FlxTimer> startTimer;
    bool songStarted = false;
    bool paused = false;
    bool startedCountdown = false;
    bool canPause = true;
    // Offset test: every timing sample (song position - note time, so late
    // is positive), the global offset the notes were built with, and the
    // suggestion: that offset plus the samples' mean, so the end of the test
    // stores what corrects the timing that is left.
    std::vector<double> hits;
    double testStartOffset = 0;
    double offsetTest = 0;
    int timeShown = 0;
    // The text of the last hit's timing while it is shown, null once its
    // fade has cleared it. Every hit shows the screen's one timing text.
    flx::Ref<flx::FlxText> currentTimingShown;
    bool upHold = false;
    bool downHold = false;
    bool rightHold = false;
    bool leftHold = false;
    int mashing = 0;
    int mashViolations = 0;
    int nps = 0;
    // Opponents replaced during the song stay owned until the screen ends.
    std::vector<flx::Ref<Character>> retiredCharacters;

    // ---- stage props (PlayStateStage.cpp) ------------------------------------
    // Each is a member of the screen (or of a group that is) on its stage
    // and null elsewhere.
    // "spooky": the haunted house, whose lightning the beat may strike.
    flx::Ref<flx::FlxSprite> halloweenBG;
    bool isHalloween = false;
    int lightningStrikeBeat = 0;
    int lightningOffset = 8;
    // "philly": five window lights (one visible at a time) and the train.
    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> phillyCityLights;
    int curLight = 0;
    flx::Ref<flx::FlxSprite> phillyTrain;
    // Also in FlxG.sound.list, whose non-persistent sounds a switch destroys.
    flx::Ref<flx::FlxSound> trainSound;
    bool trainMoving = false;
    double trainFrameTiming = 0;
    int trainCars = 8;
    bool trainFinishing = false;
    int trainCooldown = 0;
    bool startedMoving = false;
    // "limo": the limousine under the player (added between the girlfriend
    // and the opponent), the dancers on the car behind, the passing car.
    flx::Ref<flx::FlxSprite> limo;
    flx::Ref<flx::FlxTypedGroup<BackgroundDancer>> grpLimoDancers;
    flx::Ref<flx::FlxSprite> fastCar;
    bool fastCarCanDrive = true;
    // "mall": the two crowds and Santa.
    flx::Ref<flx::FlxSprite> upperBoppers;
    flx::Ref<flx::FlxSprite> bottomBoppers;
    flx::Ref<flx::FlxSprite> santa;
    // "school": the girls behind the singers.
    flx::Ref<BackgroundGirls> bgGirls;
    // "schoolEvil": the after-images behind the opponent.
    flx::Ref<flx::FlxTrail> evilTrail;

    void fastCarDrive();
    void resetFastCar();
    void trainStart();
    void trainReset();
    void updateTrainPos();
    void lightningStrikeShit();

    // ---- set-up (create, stage, countdown) ---------------------------------
    void create() override;
    void destroy() override;
    // The four receptors of one side (0 the opponent, 1 the player).
    void generateStaticArrows(int player);
    // Tempo, vocals, the per-song offset and every note of SONG, sorted by
    // time. Throws ChartLoadError before any note is made when the chart
    // would make more than kMaxChartNotes notes.
    void generateSong(const std::string& dataPath);
    void startCountdown();
    // The story opening of the school songs: the fade from black (a red
    // screen and the dying figure for "thorns"), then the dialogue box, which
    // calls startCountdown when it is done; with no box the countdown starts
    // when the fade is over. Returns at once.
    void schoolIntro(const flx::Ref<DialogueBox>& dialogueBox);

    // ---- judgement and input -----------------------------------------------
    void updateAccuracy();
    void keyShit();
    void noteCheck(const bool (&pressed)[4], Note* note);
    void goodNoteHit(Note* note, bool resetMashViolation = true);
    void noteMiss(int direction, Note* daNote);
    void popUpScore(Note* daNote);
    int getKeyPresses(Note* note) const;
    static bool NearlyEquals(double a, double b, double tolerance = 10);
    // While a replay plays, the lanes its events hold down (left, down, up,
    // right); see keyShit for the playback rule.
    std::array<bool, 4> replayHeld{};

    // ---- frame, step and beat ----------------------------------------------
    void update(double elapsed) override;
    void stepHit() override;
    void beatHit() override;
    void tweenCamIn();

    // ---- song start, sub-screens, end --------------------------------------
    void startSong();
    void resyncVocals();
    void openSubState(const flx::Ref<flx::FlxSubState>& subState) override;
    void closeSubState() override;
    void endSong();

    // ---- per-song script (PlayStateLua.cpp) -------------------------------
    // The open script state; null while no script runs. Closed by endSong,
    // by opening the chart editor, by the pause menu's exit, by the end of
    // the screen that opened it and by the next screen's create.
    static std::unique_ptr<PlayStateScript> lua;
    // A script sprite's screen and its slot in that screen's store: a name
    // made by an ended screen resolves to nothing.
    struct ScriptSpriteHandle {
        std::uint64_t screen = 0;
        std::size_t slot = 0;
    };
    // Script sprites by name, across screens.
    static std::unordered_map<std::string, ScriptSpriteHandle> luaSprites;
    // This screen's script sprites, owned here; one taken off the screen
    // stays reachable by name until the screen ends.
    std::vector<flx::Ref<flx::FlxSprite>> scriptSprites;
    // The song's modchart.lua (inside its data folder) or "" when the song
    // name names no safe folder; set by create.
    std::string modchartPath;
    // The song's script file, when the song names one safe data folder and
    // the file stays inside it.
    static std::optional<std::string> modchartFile(const std::string& song);
    // The script's start-up (part of the countdown): opens the state, runs
    // the file, sets the globals, registers the host functions, calls
    // "start".
    void openScript();
    static void closeLua();
    // Receptor n for a name that is none of "boyfriend", "dad", "girlfriend"
    // or a script sprite's; null when nothing answers.
    flx::FlxSprite* getActorByName(const std::string& name);
    // Throws ScriptError for a picture that is refused or cannot be read.
    std::string makeLuaSprite(const std::string& picture, const std::string& name, bool behind);
    bool destroyLuaSprite(const std::string& name);
    // A script tween's completion: calls `callback` with the actor's name
    // when the state that started the tween is still the open one.
    static void scriptTweenDone(std::uint64_t generation, const std::string& callback, const std::string& actor);

    // ---- song: replay save, resync count, presence texts ----
    // The end of the song's replay step: a recording is saved (unless the
    // chart was edited); a played-back replay is dropped and loadRep cleared.
    void saveOrDropReplay(const std::string& song, bool validScore);
    // Resyncs of the clock to the music since create (tests, debugger).
    int resyncCount = 0;
    // lead + " " + song + " (" + difficulty text + ") " + ranking.
    std::string presenceDetails(const std::string& lead) const;
    // "Acc: " ... " | Misses: " n, after a line break when asked.
    std::string presenceScore(bool lineBreak) const;
    // The same texts written over `out`, reusing its storage (every step
    // sends them).
    void buildPresenceDetails(std::string& out, std::string_view lead) const;
    void buildPresenceScore(std::string& out, bool lineBreak) const;

    // -1, 0 or 1 by strumTime; the order of equal times is left alone.
    static int sortByShit(const Note* a, const Note* b);

    // "Hard", "Normal" or "Easy" (any other value) for the watermark.
    static std::string difficultyName(int difficulty);

    // Why the song's instrumental cannot be played (its asset is unknown or
    // its file is gone), or none when it is there; the file is named on
    // stderr. A screen without it would never reach its end, so it does not
    // start.
    static std::optional<std::string> missingInstrumental(const std::string& song);
    // Back to the menu the song came from (the story menu, free play, or the
    // options after an offset test), which shows `message`. The file behind
    // it has been named on stderr by whoever found it.
    void leaveForMenu(const std::string& message);

private:
    void readSongOffset();
    // Marks a note for removal from `notes`; the per-note pass and input
    // compact the group at a safe point, so no pass skips a member.
    void retireNote(Note* note);
    void compactNotes();

    // ---- frame: per-note pass, spawn, score line ----
    // Set while the per-note pass walks `notes`: compaction waits for its end.
    bool _inNotePass = false;
    // Notes marked by retireNote, destroyed once when compacted.
    std::vector<flx::Ref<Note>> _retiredNotes;
    // The score line, rebuilt in place every frame.
    std::string _scoreLine;
    void spawnNotes();
    void updateNote(Note* note, double speed, bool downscroll, const Section* section);
    void followSection(const Section& section);
    void buildScoreLine();

    // ---- beat: the step's presence texts, rebuilt in place ----
    std::string _stepPresenceDetails;
    std::string _stepPresenceState;

    // ---- song: whether this screen set the music's completion ----
    bool _setMusicCompletion = false;

    // ---- per-song script ----
    static std::uint64_t nextScreenSerial();
    // The current screen when it is the play screen of that serial, else
    // null: callbacks that outlive a switch act only on their own screen.
    static PlayState* currentScreen(std::uint64_t serial);
    // Which screen a script sprite handle and the open state belong to.
    std::uint64_t _screenSerial = nextScreenSerial();
    static std::uint64_t _luaScreen;
    void scriptFrame(double elapsed);
    void scriptCount(const char* counter, const char* entry, int value);
    void scriptFollowOffsets(double& x, double& y);
    static void dropStoppedScript();
    void destroyScriptSprites();
    flx::FlxSprite* scriptSprite(const ScriptSpriteHandle& handle) const;

    // ---- setup: stage, intro, countdown ----
    void buildStage(const StageInfo& stage);
    void applyStageShifts(const StageInfo& stage);
    // The stage's part of the beat event: dancers, crowds, lights, the car
    // and train chances, the lightning.
    void stageBeat();
    // The frame's train timer: one train step per 1/24 s while it moves.
    void stageFrame(double elapsed);
    // The passing car's way back; cancelled with the screen.
    flx::Ref<flx::FlxTimer> _fastCarTimer;
    void makeHud(bool downscroll);
    void startLightsOnIntro();
    void countdownTick(int step);

    // ---- input: hit gathering buffer and popup pool ----
public:
    // The judgement, combo and digit sprites of recent hits, reused.
    PopupPool popups;

private:
    // The hittable notes of one press, gathered into the same buffer each
    // time so a frame allocates nothing.
    std::vector<Note*> _hittable;
    void gatherHittable();
    // Step 5 of the key step: one press of the lanes set in `pressed`.
    void pressNotes(const bool (&pressed)[4]);
    // Playback: replaces the frame's key states with the replay's events;
    // false once both of its lists are used up (the controls count again).
    bool playbackKeys(bool (&held)[4], bool (&pressed)[4], bool (&released)[4]);
    // The song time a press is judged at: its event's time while a replay
    // press applied after its time is judged, else the clock.
    std::optional<double> _judgeAt;
    double judgeTime() const;
    // Whether a note can be hit by the press being judged: the note's own
    // flags, or for a late replay press the hit window at its time.
    bool hittable(const Note* n) const;
    // Song time of each lane's latest applied replay press.
    std::array<double, 4> _replayPressTime{};
    // The one timing text, made on the first hit and reset by each later
    // one, with the line it shows built in place.
    flx::Ref<flx::FlxText> _timingText;
    std::string _timingLine;
    flx::FlxText* timingText();
    static flx::Ref<flx::FlxSprite> makePopup(void* self, PopupPool::Image image, bool pixel);
    void onComboFaded(PopupPool::Handle combo);

    friend class PlayStateTestAccess;
};

}  // namespace game
