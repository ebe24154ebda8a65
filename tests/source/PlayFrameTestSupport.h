#pragma once
// A play screen assembled by hand inside a running game, for the frame,
// step and beat tests: the chart, the three characters, both strum lines,
// the note group, the cameras and the score line are set as create would
// leave them, but nothing else runs (no countdown, no intro, no music
// unless a test starts it). The screen is not the game's current state; a
// test drives it with frame(ms), which is one tryUpdate, so an opened
// sub-screen shows up in `subState` right after the frame.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FlxState.h"
#include "engine/core/FlxSubState.h"
#include "engine/math/FlxRandom.h"
#include "engine/render/FlxCamera.h"
#include "source/Conductor.h"
#include "source/Note.h"
#include "source/PlayState.h"
#include "tests/source/MenuTestSupport.h"

namespace game::testing {

// The game's current state while the hand-made play screen is driven.
class BlankState : public flx::FlxState {};

class PlayFrameTest : public MenuTest {
protected:
    static constexpr int kSeed = 4242;

    void SetUp() override {
        MenuTest::SetUp();
        start<BlankState>();
        flx::FlxG::random->set_initialSeed(kSeed);
        resetPlayStatics();
    }

    void TearDown() override {
        ps = nullptr;
        resetPlayStatics();
        MenuTest::TearDown();
    }

    static void resetPlayStatics() {
        PlayState::curStage.clear();
        PlayState::offsetTesting = false;
        PlayState::theFunne = true;
        PlayState::isStoryMode = false;
        PlayState::misses = PlayState::shits = PlayState::bads = PlayState::goods = PlayState::sicks = 0;
        Conductor::bpmChangeMap.clear();
        Conductor::changeBPM(100);
        Conductor::songPosition = 0;
        Conductor::safeFrames = 10;
    }

    // A chart of `sections` player sections (lane notes left empty).
    static Song chart(const std::string& name, int sections = 4, const std::string& opponent = "dad") {
        std::vector<Section> s(static_cast<std::size_t>(sections));
        Song song(name, std::move(s), 100);
        song.needsVoices = false;
        song.player2 = opponent;
        return song;
    }

    PlayState* build(Song song) {
        PlayState::SONG = std::move(song);
        PlayState::curStage = "stage";
        // As the loading road leaves it: week art, then the shared library.
        Paths::currentLevel = "week1";
        // Receptors appear at once (no fade-in tweens).
        PlayState::isStoryMode = true;
        Conductor::changeBPM(static_cast<int>(PlayState::SONG->bpm));
        Conductor::mapBPMChanges(*PlayState::SONG);

        ps = flx::make<PlayState>();
        ps->MusicBeatState::create();
        ps->curSong = PlayState::SONG->song;

        ps->gf = flx::make<Character>(400, 130, "gf");
        ps->add(ps->gf);
        ps->dad = flx::make<Character>(100, 100, PlayState::SONG->player2);
        ps->add(ps->dad);
        ps->boyfriend = flx::make<Boyfriend>(770, 450, PlayState::SONG->player1);
        ps->add(ps->boyfriend);

        ps->strumLine = flx::make<flx::FlxSprite>(0, 50);
        ps->strumLine->makeGraphic(flx::FlxG::width, 10);
        ps->strumLineNotes = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();
        ps->add(ps->strumLineNotes);
        ps->playerStrums = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();
        ps->generateStaticArrows(0);
        ps->generateStaticArrows(1);

        ps->notes = flx::make<flx::FlxTypedGroup<Note>>();
        ps->add(ps->notes);

        ps->camFollow = flx::make<flx::FlxObject>(0, 0, 1, 1);
        ps->camHUD = flx::make<flx::FlxCamera>();
        ps->scoreTxt = flx::make<flx::FlxText>(0, 0, 0, std::string(), 20);
        ps->add(ps->scoreTxt);
        ps->vocals = flx::make<flx::FlxSound>();
        ps->generatedMusic = true;
        return ps.get();
    }

    // A note of the chart list, not yet in play (the list must stay sorted).
    Note* chartNote(double strumTime, int lane, bool mustPress = true, bool sustain = false) {
        Note* previous = ps->unspawnNotes.empty() ? nullptr : ps->unspawnNotes.back().get();
        auto note = flx::make<Note>(strumTime, lane, previous, sustain);
        note->mustPress = mustPress;
        note->scrollFactor->set(0, 0);
        ps->unspawnNotes.push_back(note);
        return note.get();
    }

    // A note already in play.
    Note* liveNote(double strumTime, int lane, bool mustPress = true, bool sustain = false) {
        Note* n = chartNote(strumTime, lane, mustPress, sustain);
        ps->notes->add(ps->unspawnNotes.back());
        ps->unspawnIndex = ps->unspawnNotes.size();
        return n;
    }

    std::vector<Note*> inPlay() const {
        std::vector<Note*> out;
        for (int i = 0; i < ps->notes->length; ++i)
            if (Note* n = ps->notes->member(i)) out.push_back(n);
        return out;
    }

    // One frame of the play screen alone.
    void playFrame(double ms = 0) { ps->tryUpdate(ms / 1000); }

    // A key held through one game frame, then one play-screen frame while it
    // still reads as just pressed.
    void pressDuringPlayFrame(std::int32_t key) {
        down(key);
        MenuTest::frame();
        playFrame();
        up(key);
    }

    template <class T>
    T* openSub() const {
        return dynamic_cast<T*>(ps->subState.get());
    }

    flx::Ref<PlayState> ps;
};

}  // namespace game::testing
