// Sounds, groups and the sound front end on the manual audio back end: the
// test pulls frames, so positions, completions and loops are deterministic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxObject.h"
#include "engine/input/FlxKey.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/system/AudioService.h"
#include "engine/system/FlxAssets.h"
#include "engine/system/FlxSound.h"
#include "engine/system/FlxSoundGroup.h"
#include "engine/system/FlxSoundTray.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/tweens/FlxTween.h"
#include "engine/tweens/FlxTweenManager.h"
#include "engine/util/Dynamic.h"
#include "engine/util/FlxSave.h"
#include "platform/Assets.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundChannel.h"
#include "platform/display/Bitmap.h"
#include "tests/platform/audio/OggWriter.h"

using namespace flx;
namespace fs = std::filesystem;

namespace {

// Every length in these tests converts through this rate: frames / 44.1 gives milliseconds, so
// 22050 frames are 500 ms and one default step of 512 frames is about 11.6 ms.
constexpr int kRate = 44100;
constexpr std::size_t kBuffer = 512;

platform::MixerConfig manualConfig() {
    platform::MixerConfig c;
    c.backend = platform::AudioBackend::Manual;
    return c;
}

// One registered id and the Ogg file behind it. Two ids may name the same file; only the first
// such row writes it, so rows that share a file must agree on the length in seconds.
struct AssetFile {
    const char* id;
    const char* file;
    platform::AssetType type;
    double seconds;
};

// "tone" is a 3 s effect, "short" 1 s, "song" a music asset (streamed).
// "../tone" names a real file but must be refused for its id alone.
const AssetFile kAssets[] = {
    {"tone", "tone.ogg", platform::AssetType::SOUND, 3.0},
    {"short", "short.ogg", platform::AssetType::SOUND, 1.0},
    {"song", "song.ogg", platform::AssetType::MUSIC, 4.0},
    {"flx/sounds/beep.ogg", "short.ogg", platform::AssetType::SOUND, 1.0},
    {"../tone", "tone.ogg", platform::AssetType::SOUND, 3.0},
};

// Swaps the process-wide mixer, tween manager, keyboard, save data and sound front end for
// per-test ones, then puts the old ones back or clears them in TearDown. The audio files are
// encoded once for the whole suite, since the tests only read them.
class FlxSoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/torv-sound-XXXXXX";
        // mkdtemp writes the generated name over the X characters, so the template has to be a
        // writable array and is copied into dir() only afterwards.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir() = tmpl;
        for (const AssetFile& a : kAssets) {
            const fs::path p = fs::path(dir()) / a.file;
            // "short" and the beep share a file, as do "tone" and "../tone"; the second row finds
            // it written and skips the encoding.
            if (fs::exists(p)) continue;
            ASSERT_TRUE(torvtest::writeFile(
                p.string(), torvtest::encodeOgg(torvtest::tone(a.seconds, kRate, 2, 440, 0.5), 2, kRate)));
        }
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(dir(), ec);
    }
    static std::string& dir() {
        static std::string d;
        return d;
    }

    void SetUp() override {
        FlxG::boot();
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // freed.
        platform::setAudioLogSink([this](const std::string& m) { logs.push_back(m); });
        AudioService::useMixer(&mixer);

        platform::AssetManifest m;
        for (const AssetFile& a : kAssets) {
            platform::AssetRecord r;
            r.id = a.id;
            r.path = a.file;
            r.type = a.type;
            // The id and the relative path stay as a game would declare them; only the resolved
            // path points into the temporary directory.
            r.resolvedPath = (fs::path(dir()) / a.file).string();
            m.assets.push_back(r);
        }
        platform::Assets::registerLibrary("default", Ref<platform::AssetLibrary>(new platform::AssetLibrary(m)));

        tweens = make<FlxTweenManager>();
        previousTweens = FlxTween::globalManager;
        FlxTween::globalManager = tweens.get();

        keys = make<FlxKeyboard>(nullptr);
        previousKeys = FlxG::keys;
        FlxG::keys = keys.get();

        previousSave = FlxG::save->data;
        // Has to happen before the front end is built below, because its constructor reads the
        // volume and mute preferences from this map. The map is empty at this point, so each test
        // starts at volume 1 and not muted.
        FlxG::save->data = &saved;

        previousFront = FlxG::sound;
        front = new SoundFrontEnd();
        FlxG::sound = front;
    }

    void TearDown() override {
        // The argument true also drops the music, which a plain destroy() keeps playing. It runs
        // while the test's mixer and tween manager are still installed.
        front->destroy(true);
        FlxG::sound = previousFront;
        delete front;
        FlxG::save->data = previousSave;
        FlxG::keys = previousKeys;
        tweens->clear();
        FlxTween::globalManager = previousTweens;
        // One last buffer and pump run after the sounds are gone but before the mixer is
        // uninstalled and the log sink removed.
        mixer.pull(kBuffer);
        mixer.pump();
        AudioService::useMixer(nullptr);
        platform::Assets::reset();
        platform::setAudioLogSink(nullptr);
    }

    // One frame: the audio device plays `frames`, then the engine steps.
    void step(std::size_t frames = kBuffer) {
        // The pull comes first so that the update reads positions that already include this
        // frame's audio. In the other order each expected time would lag by one step.
        mixer.pull(frames);
        // The cast to double matters: 512 / 44100 in integers would be 0 seconds.
        front->update(frames / double(kRate));
    }

    // A key pressed in one frame and released before the next step.
    void tap(std::initializer_list<int> codes) {
        // Press, update, release, update leaves the keys in the "just released" state that the
        // front end reacts to. The state lasts until the next keys->update(), so front->update()
        // has to follow the tap directly.
        for (int c : codes) keys->updateKeyStates(c, true);
        keys->update();
        for (int c : codes) keys->updateKeyStates(c, false);
        keys->update();
    }

    platform::Mixer mixer{manualConfig()};
    std::vector<std::string> logs;
    Ref<FlxTweenManager> tweens;
    FlxTweenManager* previousTweens = nullptr;
    Ref<FlxKeyboard> keys;
    FlxKeyboard* previousKeys = nullptr;
    // FlxG::save->data points at this member, so a test may assign a new map to it and the engine
    // sees the new contents without being told.
    Dynamic saved = Dynamic::map();
    Dynamic* previousSave = nullptr;
    // Owned by the fixture: created in SetUp and deleted in TearDown. The previous* pointers are
    // only borrowed, to be put back.
    SoundFrontEnd* front = nullptr;
    SoundFrontEnd* previousFront = nullptr;
};

TEST_F(FlxSoundTest, TimeIsTheChannelPositionReadAtUpdate) {
    // A decoded effect and a streamed music asset keep the same clock.
    for (const char* id : {"tone", "song"}) {
        // The final false turns auto-destroy off, so the sound object still exists after it stops
        // or completes and can be inspected.
        FlxSound* s = front->play(id, 1.0, false, nullptr, false);
        ASSERT_TRUE(s->get_playing()) << id;
        EXPECT_EQ(s->platformSound()->streamed(), std::string(id) == "song") << id;
        // Pulling 44100 frames moves the channel by 1000 ms, yet the sound still reports 0 because
        // its time is a copy taken in update.
        mixer.pull(kRate);
        EXPECT_EQ(s->get_time(), 0.0) << "time moves only in update: " << id;
        front->update(1.0);
        EXPECT_EQ(s->get_time(), 1000.0) << id;
        step(kRate / 2);
        EXPECT_EQ(s->get_time(), 1500.0) << id;
        s->stop();
    }
}

TEST_F(FlxSoundTest, PauseKeepsTheTimeAndResumeOrSeekStartsThere) {
    FlxSound* s = front->play("tone", 1.0, false, nullptr, false);
    step(kRate / 2);
    s->pause();
    EXPECT_FALSE(s->get_playing());
    EXPECT_TRUE(s->paused());
    EXPECT_FALSE(s->active);
    EXPECT_EQ(s->get_time(), 500.0);

    // A whole second is pulled here, so a channel left running by pause() would show up as 1500
    // ms.
    step(kRate);  // paused: nothing advances
    EXPECT_EQ(s->get_time(), 500.0);

    s->set_time(2000);
    EXPECT_FALSE(s->get_playing()) << "seeking a paused sound only stores the time";
    s->play(false, 0);  // play on a paused sound resumes, ignoring the start time
    ASSERT_TRUE(s->get_playing());
    // Read before any frame is pulled, so the new channel has to start at the stored 2000 ms
    // exactly, neither at the 500 ms of the pause nor at the 0 passed to play.
    EXPECT_EQ(s->channel()->position(), 2000.0);
    step(kRate / 4);
    EXPECT_EQ(s->get_time(), 2250.0);

    // Seeking a playing sound starts a new play at the new time.
    s->set_time(1000);
    EXPECT_EQ(s->get_time(), 1000.0);
    step(kRate / 10);
    // 4410 frames are 100 ms, counted from the seek target and not from the 2250 ms reached before
    // it.
    EXPECT_EQ(s->get_time(), 1100.0);
}

TEST_F(FlxSoundTest, FocusLossResumesOnlyWhatWasPlaying) {
    FlxSound* pausedByGame = front->play("tone", 1.0, false, nullptr, false);
    FlxSound* playing = front->play("tone", 1.0, false, nullptr, false);
    front->playMusic("song");
    step(kRate / 5);
    // Paused by the game before focus is lost. Focus handling has to remember which sounds it
    // paused itself, or onFocus would start this one too.
    pausedByGame->pause();

    front->onFocusLost();
    EXPECT_FALSE(playing->get_playing());
    EXPECT_FALSE(front->music->get_playing());
    const double at = front->music->get_time();
    // A second of audio goes by without focus; the music must not move during it, which is why its
    // later position is compared with the time saved above.
    step(kRate);

    front->onFocus();
    EXPECT_TRUE(playing->get_playing());
    EXPECT_TRUE(front->music->get_playing());
    EXPECT_EQ(front->music->channel()->position(), at) << "the music resumes at the ms it paused at";
    EXPECT_FALSE(pausedByGame->get_playing());
    EXPECT_TRUE(pausedByGame->paused());
}

TEST_F(FlxSoundTest, LoopRestartsAtTheLoopPointAndCompletesEachPass) {
    int completions = 0;
    FlxSound* s = front->play("tone", 1.0, true, nullptr, false, [&] { ++completions; });
    s->loopTime = 2000;
    // 3 s of audio plus one buffer, which is enough for the platform to reach the end of the file.
    // The overshoot is not carried into the next pass: the time afterwards is exactly 2000.
    step(3 * kRate + kBuffer);  // past the end: the platform completes the play
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(s->get_playing());
    EXPECT_EQ(s->get_time(), 2000.0) << "the loop pass is a new play at the loop point";
    // Only 1 s is left between the loop point at 2000 and the end at 3000, so the second pass
    // needs a third of the first one's frames.
    step(kRate + kBuffer);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(s->get_time(), 2000.0);
    EXPECT_TRUE(s->exists);
}

TEST_F(FlxSoundTest, EndTimeCompletesAtTheFirstUpdateAtOrPastIt) {
    struct Row {
        bool autoDestroy;
        bool existsAfter;
    };
    for (Row r : {Row{false, true}, Row{true, false}}) {
        int completions = 0;
        FlxSound* s = front->load("tone", 1.0, false, nullptr, r.autoDestroy, false, {}, [&] { ++completions; });
        EXPECT_EQ(s->endTime, std::optional<double>(3000.0)) << "loading sets the end time to the length";
        s->play();
        EXPECT_EQ(s->endTime, std::nullopt) << "a plain play clears it";
        // The first argument forces a restart, so the end time of 1500 applies to a fresh play
        // from 0. Without force, a sound that is already playing ignores the call, as the next
        // line checks.
        s->play(true, 0, 1500);
        s->play();  // already playing: changes nothing
        EXPECT_EQ(s->endTime, std::optional<double>(1500.0));

        double last = 0;
        // The time is read before each step because completion resets it to 0. With steps of 11.61
        // ms, 129 of them reach about 1497.7 and the 130th about 1509.3, so last ends just below
        // 1500. The bound of 3000 ends the loop if completion never comes.
        while (completions == 0 && last < 3000) {
            last = s->get_time();
            step();
        }
        ASSERT_EQ(completions, 1);
        EXPECT_LT(last, 1500.0) << "completes at the first update at or past the end";
        // The pointer can still be read after auto-destroy because the front end's list keeps the
        // dead object for recycling.
        EXPECT_EQ(s->exists, r.existsAfter);
        EXPECT_FALSE(s->active);
        EXPECT_FALSE(s->get_playing());
        EXPECT_EQ(s->get_time(), 0.0);
        EXPECT_EQ(static_cast<bool>(s->platformSound()), r.existsAfter)
            << "auto-destroy releases the platform sound";
    }
}

TEST_F(FlxSoundTest, LoopPointAtOrPastTheEndLoopsOncePerUpdate) {
    // The 1 s sound restarted at 2000 ends at once (platform completion), and
    // 2000 is past the end time as well: still one pass per step.
    int completions = 0;
    FlxSound* s = front->play("short", 1.0, true, nullptr, false, [&] { ++completions; });
    s->loopTime = 2000;
    // Replaces the play already running with one that ends at 500 ms. The first completion comes
    // on step 44, since 43 buffers are about 499.2 ms and 44 about 510.8.
    s->play(true, 0, 500);
    while (completions == 0) step();
    // Each further step completes the pass begun by the previous one and starts another, so ten
    // steps add ten completions to the first. Restarting inside the same update without this limit
    // would never return.
    for (int i = 0; i < 10; ++i) step();
    EXPECT_EQ(completions, 11);
    EXPECT_TRUE(s->exists);
}

TEST_F(FlxSoundTest, FadesRunOnTheTweenManager) {
    FlxSound* s = front->load("tone", 1.0, false, nullptr, false);
    s->fadeIn(1.0, 0.0, 1.0);
    ASSERT_TRUE(s->get_playing()) << "fadeIn plays a sound that is not playing";
    // Only the tween manager advances here and no audio is pulled: a fade follows tween time, not
    // the sound's position. Half of a 1 s fade from 0 to 1 gives 0.5.
    tweens->update(0.5);
    EXPECT_NEAR(s->get_volume(), 0.5, 1e-9);
    step();
    EXPECT_NEAR(s->channel()->soundTransform().volume, 0.5, 1e-9);

    bool done = false;
    s->fadeOut(1.0, 0.0, [&](FlxTween*) { done = true; });
    tweens->update(0.5);
    EXPECT_NEAR(s->get_volume(), 0.25, 1e-9) << "fadeOut starts from the current volume";
    // 0.5 + 0.6 runs past the 1 s duration; the volume has to land on exactly 0 and not go below
    // it.
    tweens->update(0.6);
    EXPECT_TRUE(done);
    EXPECT_EQ(s->get_volume(), 0.0);
    EXPECT_TRUE(s->get_playing()) << "fadeOut neither stops nor pauses";
}

TEST_F(FlxSoundTest, TransformIsMasterTimesGroupTimesOwnVolume) {
    Ref<FlxSoundGroup> group = make<FlxSoundGroup>(0.5);
    FlxSound* s = front->play("tone", 0.8, false, group.get(), false);
    // Master 0.5 times group 0.5 times own 0.8 gives the 0.2 expected below.
    front->set_volume(0.5);
    step();
    EXPECT_NEAR(s->transform().volume, 0.2, 1e-12);
    EXPECT_NEAR(s->channel()->soundTransform().volume, 0.2, 1e-12);
    step(2 * kBuffer);  // the new gain ramps in over the next buffer
    // Peaks come after the gain; amplitudes divide it back out.
    EXPECT_NEAR(s->channel()->leftPeak(), 0.5 * 0.2, 0.02);
    // The tone was encoded at amplitude 0.5, so its peak after the gain is about 0.1, and 0.1 /
    // 0.2 gives back 0.5.
    EXPECT_NEAR(s->amplitudeLeft, 0.5, 0.1);

    front->muted = true;
    step();
    // With a gain of 0 the amplitude cannot be found by dividing it out; it has to read exactly 0,
    // not NaN.
    EXPECT_EQ(s->transform().volume, 0.0);
    EXPECT_EQ(s->amplitude, 0.0);
    front->muted = false;

    struct Row {
        double given, stored;
    };
    // The returned value and the stored one differ outside 0 to 1: set_volume(-0.5) returns -0.5
    // while get_volume() gives 0.
    for (Row r : {Row{-0.5, 0.0}, Row{2.0, 1.0}, Row{0.3, 0.3}}) {
        EXPECT_EQ(s->set_volume(r.given), r.given) << "writers return their argument";
        EXPECT_EQ(s->get_volume(), r.stored);
    }
    EXPECT_EQ(front->set_volume(1.5), 1.0) << "the master writer returns the clamped value";
}

TEST_F(FlxSoundTest, GroupsKeepMembershipAndSurviveDestroyedMembers) {
    Ref<FlxSoundGroup> a = make<FlxSoundGroup>();
    Ref<FlxSoundGroup> b = make<FlxSoundGroup>(0.5);
    Ref<FlxSound> s = make<FlxSound>();
    EXPECT_TRUE(a->add(s.get()));
    EXPECT_FALSE(a->add(s.get()));
    EXPECT_TRUE(b->add(s.get()));
    EXPECT_TRUE(a->sounds.empty()) << "joining a group leaves the old one";
    EXPECT_EQ(s->get_group(), b.get());
    EXPECT_NEAR(s->transform().volume, 0.5, 1e-12);

    // A destroyed sound stays a member; its transform is still a value.
    s->destroy();
    // Changing the group's volume reaches its members, including this destroyed one, which no
    // longer has anything to play.
    EXPECT_EQ(b->set_volume(0.25), 0.25);
    EXPECT_NEAR(s->transform().volume, 0.25, 1e-12);
    EXPECT_EQ(s->get_pan(), 0.0);
    EXPECT_TRUE(b->remove(s.get()));
    EXPECT_FALSE(b->remove(s.get()));
    EXPECT_EQ(s->get_group(), nullptr);

    // A freed sound leaves its group.
    a->add(s.get());
    // Drops the last reference. Membership does not keep a sound alive, so a sound being freed has
    // to take itself out of the group's list, or the group would be left with a dangling entry.
    s = nullptr;
    EXPECT_TRUE(a->sounds.empty());
}

TEST_F(FlxSoundTest, ProximityScalesAndPans) {
    struct Row {
        double targetX, targetY, factor, pan;
    };
    // With the sound at the origin and a radius of 100, the factor is 1 - distance / 100, held at
    // 0 from below: a target at distance 300 gives 0, not -2. Pan is the horizontal offset over
    // the radius, so a target 50 to the right gives -0.5 and a purely vertical offset gives 0.
    const Row rows[] = {{0, 0, 1.0, 0.0}, {100, 0, 0.0, -1.0}, {0, 300, 0.0, 0.0}, {50, 0, 0.5, -0.5}};
    for (const Row& r : rows) {
        Ref<FlxObject> target = make<FlxObject>(r.targetX, r.targetY);
        FlxSound* s = front->play("tone", 1.0, false, nullptr, false);
        s->proximity(0, 0, target.get(), 100);
        step();
        EXPECT_NEAR(s->getActualVolume(), r.factor, 1e-12) << r.targetX << "," << r.targetY;
        EXPECT_NEAR(s->get_pan(), r.pan, 1e-12) << r.targetX << "," << r.targetY;
        s->stop();
    }
}

TEST_F(FlxSoundTest, VolumeAndMuteKeysActOnReleaseOncePerFrame) {
    tap({FlxKey::ZERO});
    front->update(0);
    EXPECT_TRUE(front->muted);
    tap({FlxKey::NUMPADZERO});
    front->update(0);
    EXPECT_FALSE(front->muted);

    front->muted = true;
    tap({FlxKey::MINUS});
    front->update(0);
    EXPECT_FALSE(front->muted) << "a volume change unmutes";
    EXPECT_NEAR(front->volume, 0.9, 1e-12);
    // Down one step to about 0.8, then the plus key brings it back to about 0.9. Steps of 0.1 are
    // not exact in binary, hence the tolerance.
    tap({FlxKey::NUMPADMINUS});
    front->update(0);
    tap({FlxKey::PLUS});
    front->update(0);
    EXPECT_NEAR(front->volume, 0.9, 1e-12);

    tap({FlxKey::ZERO, FlxKey::PLUS});
    front->update(0);
    EXPECT_TRUE(front->muted) << "mute wins; the volume key is ignored that frame";
    EXPECT_NEAR(front->volume, 0.9, 1e-12);

    keys->update();  // the next step: nothing just released, nothing happens
    front->update(0);
    EXPECT_TRUE(front->muted);

    front->set_volume(1.0);
    // Already at full volume, so one more step up is clamped to exactly 1.
    front->changeVolume(0.1);
    EXPECT_EQ(front->volume, 1.0);
}

TEST_F(FlxSoundTest, VolumeHandlerHearsZeroWhileMuted) {
    std::vector<double> heard;
    front->volumeHandler = [&](double v) { heard.push_back(v); };
    // Writing the field directly does not call the handler; only set_volume and the two toggles
    // do, which makes three entries.
    front->muted = true;
    front->set_volume(0.5);
    EXPECT_EQ(front->volume, 0.5);
    front->toggleMuted();
    front->toggleMuted();
    // In order: the volume set while muted is heard as 0 though 0.5 is stored, the first toggle
    // unmutes and reports 0.5, and the second mutes again and reports 0.
    EXPECT_EQ(heard, (std::vector<double>{0.0, 0.5, 0.0}));
}

TEST_F(FlxSoundTest, SavedPreferencesAreUsedOnlyWhenValid) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        Dynamic volume, mute;
        double expectVolume;
        bool expectMuted;
    };
    // Text, NaN and infinity are rejected and leave the default of 1, while finite numbers are
    // clamped: 7 to 1 and -2 to 0. Mute counts only as a real boolean, so "yes", 1 and null all
    // leave it off.
    const Row rows[] = {
        {0.3, true, 0.3, true},      {"x", "yes", 1.0, false}, {nan, 1, 1.0, false},
        {inf, nullptr, 1.0, false},  {7, false, 1.0, false},   {-2.0, true, 0.0, true},
    };
    for (const Row& r : rows) {
        saved = Dynamic::map();
        saved.set("volume", r.volume);
        saved.set("mute", r.mute);
        // Built after the preferences are stored, because the constructor is what reads them. It
        // is a separate instance and does not replace FlxG::sound.
        SoundFrontEnd fresh;
        EXPECT_EQ(fresh.volume, r.expectVolume);
        EXPECT_EQ(fresh.muted, r.expectMuted);
    }
}

TEST_F(FlxSoundTest, PlayMusicReusesOneObjectAndSwitchesKeepIt) {
    front->playMusic("song");
    // Holding a reference here keeps the object alive after destroy(true) clears front->music, so
    // the last check can still read it.
    Ref<FlxSound> first = front->music;
    step(kRate / 2);
    EXPECT_EQ(first->get_time(), 500.0);
    front->playMusic("tone", 0.5);
    EXPECT_EQ(front->music.get(), first.get());
    step(kRate / 4);
    EXPECT_EQ(first->get_time(), 250.0) << "the second piece plays from 0";
    EXPECT_EQ(first->get_group(), front->defaultMusicGroup.get());
    EXPECT_TRUE(first->persist);

    FlxSound* effect = front->play("short", 1.0, false, nullptr, false);
    front->destroy();  // a state switch
    // The music object is marked persistent and survives the switch; the effect next to it is
    // destroyed.
    EXPECT_TRUE(front->music->get_playing());
    EXPECT_FALSE(effect->exists);
    EXPECT_FALSE(effect->get_playing());
    EXPECT_EQ(front->list->length, 1) << "destroyed effects stay in the list for recycling";

    front->destroy(true);  // a game reset
    EXPECT_EQ(front->music, nullptr);
    EXPECT_FALSE(first->get_playing());
}

TEST_F(FlxSoundTest, UnknownOrRefusedIdsAreSilentNeverACrash) {
    FlxSound* effect = front->play("tone");
    front->destroy();  // the switch destroys it; it stays in the list
    for (const char* id : {"nope", "../tone", "/tmp/tone.ogg", "C:/tone.ogg", "\\tone", ""}) {
        FlxSound* s = front->play(id);
        ASSERT_NE(s, nullptr) << id;
        EXPECT_EQ(s, effect) << "the dead member is recycled: " << id;
        EXPECT_FALSE(s->get_playing()) << id;
        EXPECT_EQ(s->platformSound(), nullptr) << id;
        s->set_volume(0.5);
        s->set_pan(0.25);
        // Updating a sound that has no platform sound must do no harm, even after its volume and
        // pan were set.
        step();
        EXPECT_EQ(front->cache(id), nullptr) << id;
        // Kills the sound again so that the next id finds a dead member to recycle; otherwise the
        // list would grow and the length check below would fail.
        front->destroy();
    }
    EXPECT_EQ(front->list->length, 1);
    EXPECT_TRUE(AudioService::exists("../tone") == false);
    // A null id with no stream given yields no sound object at all, whereas an unknown id yields a
    // silent one. That is why the next line can dereference the result of stream directly.
    EXPECT_EQ(front->load(nullptr), nullptr);
    EXPECT_EQ(front->stream("nope")->get_playing(), false);
}

TEST_F(FlxSoundTest, AssetLookupsGoThroughTheCache) {
    EXPECT_EQ(front->cache("tone").get(), front->cache("tone").get());
    // getSound takes the id without its extension and adds ".ogg"; both routes must end at the
    // same cached object, so the pointers are compared.
    EXPECT_EQ(FlxAssets::getSound("flx/sounds/beep").get(), front->cache("flx/sounds/beep.ogg").get());
    EXPECT_TRUE(front->cache("song")->streamed()) << "music assets stream";
    EXPECT_FALSE(front->cache("short")->streamed());
}

// A stream's data arrives with the next frame's audio pump: the length is
// known from that event on, the load callback runs once, and auto-play
// starts the sound through it.
TEST_F(FlxSoundTest, AStreamReportsItsLengthAndLoadOnlyWhenItsDataArrives) {
    int loads = 0;
    bool playingAtLoad = false;
    // Declared ahead of the call because the load callback captures it by reference and runs in a
    // later step, when the assignment is done.
    FlxSound* s = nullptr;
    s = front->stream("song", 0.5, false, nullptr, true, nullptr, [&] {
        ++loads;
        playingAtLoad = s->get_playing();
    });
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->exists);
    EXPECT_EQ(s->get_length(), 0.0);
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(s->get_playing()) << "nothing to play before the data";
    ASSERT_NE(s->platformSound(), nullptr);
    EXPECT_FALSE(s->platformSound()->loaded());
    EXPECT_NE(s->platformSound().get(), front->cache("song").get()) << "a stream is its own sound";

    step();
    EXPECT_EQ(s->get_length(), 4000.0);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(playingAtLoad) << "auto-play before the caller's callback";
    EXPECT_TRUE(s->get_playing());
    EXPECT_TRUE(s->platformSound()->streamed());
    EXPECT_DOUBLE_EQ(s->transform().volume, 0.5);
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(loads, 1);
    EXPECT_GT(s->get_time(), 0.0);

    // Without auto-play the loaded stream waits for play().
    int quiet = 0;
    // A null id with "song" in the stream argument loads it as a stream. The second false turns
    // auto-play off.
    FlxSound* later = front->load(nullptr, 1.0, false, nullptr, false, false, "song", nullptr, [&] { ++quiet; });
    step();
    EXPECT_EQ(quiet, 1);
    EXPECT_FALSE(later->get_playing());
    later->play();
    EXPECT_TRUE(later->get_playing());
}

TEST_F(FlxSoundTest, AStreamLoadLetGoOfBeforeItsDataArrivesCallsNothing) {
    std::vector<std::string> calls;
    Ref<FlxSound> s = make<FlxSound>();
    s->loadStream("song", false, false, nullptr, [&] { calls.push_back("song"); });
    // Replaces the stream before the first one's data event has been delivered, so that event must
    // not fire the "song" callback.
    s->loadStream("tone", false, false, nullptr, [&] { calls.push_back("tone"); });
    step();
    EXPECT_EQ(calls, std::vector<std::string>{"tone"}) << "only the stream the sound holds now";
    EXPECT_EQ(s->get_length(), 3000.0);

    // Destroyed, and freed, before the event: the event reaches nobody.
    s->loadStream("song", false, false, nullptr, [&] { calls.push_back("destroyed"); });
    s->destroy();
    Ref<FlxSound> freed = make<FlxSound>();
    freed->loadStream("song", false, false, nullptr, [&] { calls.push_back("freed"); });
    // Freed while its data event is still pending; the event must not reach through a pointer to
    // the freed sound.
    freed = nullptr;
    step();
    EXPECT_EQ(calls, std::vector<std::string>{"tone"});

    // An unknown id has nothing to load.
    s->loadStream("nope", false, false, nullptr, [&] { calls.push_back("nope"); });
    step();
    EXPECT_EQ(s->platformSound(), nullptr);
    EXPECT_EQ(calls, std::vector<std::string>{"tone"});
}

}  // namespace

namespace {

// A lit bar has alpha exactly 1 and an unlit one 0.5; each comparison adds 0 or 1 to the count.
int litBars(const FlxSoundTray& tray) {
    int n = 0;
    for (const auto& bar : tray.bars()) n += bar->alpha == 1.0;
    return n;
}

TEST_F(FlxSoundTest, SoundTrayLightsTenthsOfTheVolumeRoundingHalvesUp) {
    FlxSoundTray tray;
    EXPECT_FALSE(tray.visible);
    EXPECT_FALSE(tray.active);
    EXPECT_DOUBLE_EQ(tray.y, -tray.displayHeight());
    // The number lit is volume times ten, with halves going up: 0.75 gives 7.5 and lights 8, and
    // 0.05 gives 0.5 and lights 1. Muting lights none, whatever the stored volume.
    const struct {
        double volume;
        bool muted;
        int lit;
    } rows[] = {{0.7, false, 7}, {0.75, false, 8}, {0.7, true, 0}, {0.0, false, 0}, {1.0, false, 10}, {0.05, false, 1}};
    for (const auto& r : rows) {
        front->volume = r.volume;
        front->muted = r.muted;
        tray.show(true);
        EXPECT_EQ(litBars(tray), r.lit) << r.volume << (r.muted ? " muted" : "");
        for (const auto& bar : tray.bars()) EXPECT_TRUE(bar->alpha == 1.0 || bar->alpha == 0.5);
    }
    // The bars stand on one baseline and grow by one each.
    for (int i = 0; i < 10; ++i) {
        EXPECT_DOUBLE_EQ(tray.bars()[i]->x, 10 + 6 * i);
        EXPECT_DOUBLE_EQ(tray.bars()[i]->y + tray.bars()[i]->bitmapData->height(), 15);
    }
}

TEST_F(FlxSoundTest, SoundTrayStaysASecondFromTheLastChangeAndSavesOnlyAfterSliding) {
    const int savedHeight = FlxG::height;
    // The slide speed depends on the game height, so it is fixed here: 720 gives 1440 px per
    // second, or 14.4 px per 10 ms update.
    FlxG::height = 720;
    FlxSoundTray tray;
    front->set_volume(0.4);
    tray.show(true);
    tray.update(600);
    tray.show(true);  // a second change restarts the full second
    // Tray updates take milliseconds. 1200 ms have now passed since the first show but only 600
    // since the second.
    tray.update(600);
    EXPECT_DOUBLE_EQ(tray.y, 0) << "still held by the second change";
    // The hold runs out in this update (600 + 500 ms), but the tray has not moved yet; sliding
    // begins with the next update.
    tray.update(500);
    EXPECT_DOUBLE_EQ(tray.y, 0);
    EXPECT_LE(tray.timer(), 0);

    // Sliding at twice the game height per second; the prefs wait until it
    // is out of view.
    int frames = 0;
    while (tray.active && frames < 1000) {
        // Checked before each update, the last one included, so the preferences can be written
        // only by the update that takes the tray out of view.
        EXPECT_TRUE(saved.get("volume").isNull()) << "written while still visible";
        tray.update(10);
        ++frames;
    }
    EXPECT_FALSE(tray.active);
    EXPECT_FALSE(tray.visible);
    EXPECT_LE(tray.y, -tray.displayHeight());
    // 92 px at 14.4 px per 10 ms frame.
    EXPECT_EQ(frames, 7);
    EXPECT_DOUBLE_EQ(saved.get("volume").asFloat(), 0.4);
    EXPECT_FALSE(saved.get("mute").asBool());
    FlxG::height = savedHeight;
}

TEST_F(FlxSoundTest, SoundTrayBeepsUnlessSilentAndLeavesOneBeepInTheList) {
    FlxSoundTray tray;
    tray.show(true);
    EXPECT_EQ(front->list->length, 0) << "a silent show does not beep";
    tray.show();
    ASSERT_EQ(front->list->length, 1);
    // Let the 1 s beep finish; being auto-destroyed it is recycled next time.
    for (int i = 0; i < 100; ++i) step();
    tray.show();
    // The beep started just above is still playing and cannot be recycled, so this one needs a
    // second object. After both have ended, the last show finds a dead one to reuse and the list
    // stays at two or fewer.
    tray.show();
    for (int i = 0; i < 100; ++i) step();
    tray.show();
    EXPECT_LE(front->list->length, 2) << "beeps do not pile up";
}

}  // namespace
