// Sections, tempo and the two tracks of the chart editor.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/debug/Trace.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/SaturatingCast.h"
#include "source/ChartingState.h"
#include "source/Conductor.h"
#include "source/LoadingState.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/SongDataFolder.h"

namespace game {

namespace {

// Moves the editor between sections, changes their notes, length and tempo, and keeps the
// instrumental and the vocals at the same position. curSection is the shared state: the grid, the
// start time and the section panel follow from it, so it is set before they are refreshed. Edits
// that change the chart call markChanged and leave saving to the end of the frame. loadSong sets
// up both tracks paused, and leaveEditor stops them again.
flx::FlxSound* music() { return flx::FlxG::sound ? flx::FlxG::sound->music.get() : nullptr; }

}  // namespace

// The song's tempo is stored but stays without effect while changeBPM is false. Marking the chart
// as changed is left to the caller.
void ChartingState::addSection(int lengthInSteps) {
    Section section(lengthInSteps);
    section.bpm = _song->bpm;
    section.changeBPM = false;
    section.mustHitSection = true;
    section.typeOfSection = 0;
    section.altAnim = false;
    _song->notes.push_back(std::move(section));
}

void ChartingState::pauseTracks() {
    if (flx::FlxSound* m = music()) m->pause();
    if (vocals) vocals->pause();
}

void ChartingState::seekTracks(double t) {
    flx::FlxSound* m = music();
    if (m) m->set_time(t);
    // The vocals take the position the instrumental reports after its seek, so the two agree even
    // if it settled on a time other than t.
    if (vocals) vocals->set_time(m ? m->get_time() : t);
}

// An index out of range is ignored, so stepping past either end does nothing. updateMusic is false
// when playback itself has reached the next section.
void ChartingState::changeSection(int sec, bool updateMusic) {
    FLX_TRACE(flx::Dynamic("changing to section " + std::to_string(sec)));
    if (sec < 0 || static_cast<std::size_t>(sec) >= _song->notes.size()) {
        FLX_TRACE(flx::Dynamic("there is no section " + std::to_string(sec)));
        return;
    }
    curSection = sec;
    updateGrid();
    if (updateMusic) {
        pauseTracks();
        seekTracks(sectionStartTime());
        updateCurStep();
    }
    updateSectionUI();
}

void ChartingState::resetSection(bool songBeginning) {
    updateGrid();
    pauseTracks();
    double t = sectionStartTime();
    if (songBeginning) {
        t = 0;
        curSection = 0;
    }
    seekTracks(t);
    updateCurStep();
    // Drawn again because curSection may have become 0 since the first rebuild.
    updateGrid();
    updateSectionUI();
}

// Adds four beats for each section before curSection, at the tempo in force there. With 120 in
// section 0 and a change to 150 in section 1, section 2 starts at 2000 + 1600 = 3600 ms. The
// current section's own change has no part in it.
double ChartingState::sectionStartTime() const {
    double t = 0;
    int tempo = flx::saturatingToInt32(_song->bpm);
    const int end = std::min(curSection, static_cast<int>(_song->notes.size()));
    for (int i = 0; i < end; ++i) {
        const Section& s = _song->notes[static_cast<std::size_t>(i)];
        if (s.changeBPM) tempo = flx::saturatingToInt32(s.bpm);
        t += 4 * 60000.0 / std::max(tempo, 1);
    }
    return t;
}

// Finds the last tempo change before the playback time and counts whole steps from it. For a
// change at 4000 ms and step 32, with a stepCrochet of 100, a time of 4250 gives step 34. This
// relies on bpmChangeMap being in order of time.
int ChartingState::recalculateSteps() {
    TempoChange last;
    const double t = musicTime();
    for (const TempoChange& change : Conductor::bpmChangeMap)
        if (change.songTime < t) last = change;
    curStep = flx::saturatingToInt32(static_cast<double>(last.stepTime) +
                                     std::floor((t - last.songTime) / Conductor::stepCrochet));
    updateBeat();
    return curStep;
}

// Copies from sectionNum sections back into the current one: from section 5 with 2, section 3 is
// the source. If that would go below 0 the target moves up instead: from section 1 with 3, section
// 0 is copied into section 3.
void ChartingState::copySection(int sectionNum) {
    const int target = std::max(curSection, sectionNum);
    // Worked out in long long because subtracting a large negative sectionNum would overflow an
    // int.
    const long long source = static_cast<long long>(target) - sectionNum;
    const long long count = static_cast<long long>(_song->notes.size());
    if (target < 0 || target >= count || source < 0 || source >= count) return;
    Section& to = _song->notes[static_cast<std::size_t>(target)];
    const std::vector<SectionNote>& from = _song->notes[static_cast<std::size_t>(source)].sectionNotes;
    const double shift = Conductor::stepCrochet * (static_cast<double>(to.lengthInSteps) * sectionNum);
    // The entries present now: a section copied into itself ends.
    const std::size_t copies = from.size();
    const std::size_t before = to.sectionNotes.size();
    to.sectionNotes.reserve(before + copies);
    for (std::size_t i = 0; i < copies; ++i) {
        // Taken by value, since with sectionNum 0 from and to.sectionNotes are the same vector.
        const SectionNote e = from[i];
        to.sectionNotes.push_back({e[0] + shift, e[1], e[2]});
    }
    if (copies > 0) {
        if (chartTooLarge()) {
            // The copies were appended, so cutting back to the old size removes exactly those.
            to.sectionNotes.resize(before);
            tooLarge();
        } else {
            markChanged();
        }
    }
    updateGrid();
}

void ChartingState::clearSection() {
    removeEntries(curSection, [](const SectionNote&) { return true; });
    updateGrid();
}

void ChartingState::clearSong() {
    for (std::size_t i = 0; i < _song->notes.size(); ++i)
        removeEntries(static_cast<int>(i), [](const SectionNote&) { return true; });
    updateGrid();
}

// Empties the sections but keeps them with their lengths and tempos, then goes back to the start
// of the song.
void ChartingState::resetChart() {
    for (std::size_t i = 0; i < _song->notes.size(); ++i)
        removeEntries(static_cast<int>(i), [](const SectionNote&) { return true; });
    resetSection(true);
}

void ChartingState::swapSection() {
    if (curSection < 0 || static_cast<std::size_t>(curSection) >= _song->notes.size()) return;
    bool swapped = false;
    for (SectionNote& e : _song->notes[static_cast<std::size_t>(curSection)].sectionNotes) {
        // Only the lane changes; an entry that cannot be drawn is left alone.
        if (!editableLane(e[1])) continue;
        // Swaps the two halves: lane 1 becomes 5 and lane 6 becomes 2. Doing it twice restores the
        // section.
        e[1] = std::fmod(e[1] + 4, 8);
        swapped = true;
    }
    if (swapped) markChanged();
    updateGrid();
}

void ChartingState::setSectionTempo(double value) {
    if (curSection < 0 || static_cast<std::size_t>(curSection) >= _song->notes.size()) return;
    // Below 1 a section's start time and the tempo map would divide by 0.
    const int tempo = std::max(1, flx::saturatingToInt32(value));
    Section& section = _song->notes[static_cast<std::size_t>(curSection)];
    if (section.bpm != tempo) {
        section.bpm = tempo;
        markChanged();
        markTempoChanged();
    }
    updateGrid();
}

// The length is stored as given, even outside the range that can be drawn; drawnSteps limits it
// for the grid.
void ChartingState::setSectionLength(double value) {
    if (curSection < 0 || static_cast<std::size_t>(curSection) >= _song->notes.size()) return;
    const int length = flx::saturatingToInt32(value);
    Section& section = _song->notes[static_cast<std::size_t>(curSection)];
    if (section.lengthInSteps != length) {
        section.lengthInSteps = length;
        markChanged();
        markTempoChanged();
    }
    updateGrid();
}

void ChartingState::setSongTempo(double value) {
    const int tempo = std::max(1, flx::saturatingToInt32(value));
    // A faster tempo cuts holds into more pieces.
    const double before = _song->bpm;
    // The new tempo is put in just for the count, because chartTooLarge reads _song. The old value
    // returns at once, and update later copies tempBpm over it.
    _song->bpm = tempo;
    const bool refused = chartTooLarge();
    _song->bpm = before;
    if (refused) {
        tooLarge();
        return;
    }
    if (tempBpm != tempo) {
        tempBpm = tempo;
        markChanged();
        markTempoChanged();
    }
    Conductor::mapBPMChanges(*_song);
    Conductor::changeBPM(tempo);
}

void ChartingState::setSelectedSustain(double value) {
    SectionNote* entry = selectedEntry();
    // A NaN or infinite value is dropped here, before it can reach the chart.
    if (!entry || !std::isfinite(value)) return;
    const double old = (*entry)[2];
    (*entry)[2] = std::max(0.0, value);
    if ((*entry)[2] > old && chartTooLarge()) {
        (*entry)[2] = old;
        tooLarge();
    } else if ((*entry)[2] != old) {
        markChanged();
    }
    updateGrid();
}

// The old tracks are stopped and the old vocals released before the name is checked, so a refused
// name leaves the editor silent.
void ChartingState::loadSong(const std::string& daSong) {
    flx::FlxSound* m = music();
    if (m) m->stop();
    if (vocals) {
        vocals->stop();
        if (flx::FlxG::sound && flx::FlxG::sound->list) flx::FlxG::sound->list->remove(vocals.get(), true);
        vocals = nullptr;
    }
    // The name becomes a path of the songs library.
    if (!SongDataFolder::folderName(daSong)) {
        showMessage("Song name not allowed: " + daSong);
        return;
    }
    if (!flx::FlxG::sound) return;
    // Not looping: at its end the instrumental stops where the vocals do,
    // and both wait at the start (onMusicComplete).
    flx::FlxG::sound->playMusic(Paths::inst(daSong), 0.6, false);
    vocals = flx::make<flx::FlxSound>();
    vocals->loadEmbedded(Paths::voices(daSong));
    if (flx::FlxG::sound->list) flx::FlxG::sound->list->add(vocals);
    m = music();
    // playMusic starts the instrumental, so it is paused here and both tracks wait for the user.
    if (m) m->pause();
    vocals->pause();
    // The callback holds this, so leaveEditor has to clear it before the editor goes away.
    if (m) m->onComplete = [this] { onMusicComplete(); };
}

// Pauses and rewinds both tracks, so the next play starts them together from 0.
void ChartingState::onMusicComplete() {
    if (vocals) {
        vocals->pause();
        vocals->set_time(0);
    }
    if (flx::FlxSound* m = music()) {
        m->pause();
        m->set_time(0);
    }
    changeSection();
}

void ChartingState::leaveEditor() {
    lastSection = curSection;
    _leaving = true;
    if (flx::FlxSound* m = music()) {
        // Cleared before stop so that onMusicComplete cannot run on an editor that is being left.
        m->onComplete = nullptr;
        m->stop();
    }
    if (vocals) vocals->stop();
    LoadingState::loadAndSwitchState(flx::make<PlayState>());
}

}  // namespace game
