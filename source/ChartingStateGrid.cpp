// The note grid of the current section, note editing and the frame step.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/addons/display/FlxGridOverlay.h"
#include "engine/core/FlxG.h"
#include "engine/debug/EngineWarning.h"
#include "engine/debug/Trace.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/input/FlxInputState.h"
#include "engine/input/FlxKey.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/math/FlxMath.h"
#include "engine/math/FlxPoint.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/ui/widgets/FlxUIInputText.h"
#include "engine/ui/widgets/FlxUIText.h"
#include "engine/util/NumberText.h"
#include "engine/util/SaturatingCast.h"
#include "source/ChartNotes.h"
#include "source/ChartingState.h"
#include "source/Conductor.h"
#include "source/Controls.h"
#include "source/HealthIcon.h"

namespace game {

namespace {

// Draws the current section as a grid of pooled sprites and turns mouse and key input into edits
// of that section. An edit changes the section's sectionNotes first, then updateGrid rebuilds the
// sprites from that data, so the sprites are a view and the entries are the truth. Each head
// carries the raw time and lane of its entry, which is how a click finds its way back to the data.
// update runs once per frame in a fixed order: playback position, typed notes, section change,
// mouse, keys, then endFrame, which rebuilds the tempo map and autosaves if something was marked
// as changed.
constexpr std::array<const char*, 4> kHeads{"purpleScroll", "blueScroll", "greenScroll", "redScroll"};
// Side of the square bar graphic in pixels. updateGrid stretches it by height / 8, so a bar 120
// pixels high gets a vertical scale of 15.
constexpr int kSustainWidth = 8;

}  // namespace

// Limits what is drawn, not what is stored: a section with a length of 0 gets one row, and its
// lengthInSteps stays 0 in the chart.
int ChartingState::drawnSteps(const Section& section) {
    return std::clamp(section.lengthInSteps, 1, kMaxDrawnSteps);
}

int ChartingState::drawnSteps() const {
    const Section* section = sectionAt(curSection);
    return section ? drawnSteps(*section) : 16;
}

// Whole lanes 0 to 7 pass. A NaN fails the comparisons and 3.5 fails the trunc test, so callers
// may cast an accepted lane to int without losing anything.
bool ChartingState::editableLane(double lane) { return lane >= 0 && lane <= 7 && std::trunc(lane) == lane; }

// Takes a time relative to the section's start and spreads 16 steps over the height of gridBG,
// which must exist. With a stepCrochet of 125 the range is 2000 ms, so 1000 lands halfway down.
double ChartingState::getYfromStrum(double strumTime) const {
    return flx::FlxMath::remapToRange(strumTime, 0, 16 * Conductor::stepCrochet, gridBG->y,
                                      gridBG->y + gridBG->height);
}

// Inverse of getYfromStrum. The result is still relative to the section, so addNote adds
// sectionStartTime to get a song time.
double ChartingState::getStrumTime(double yPos) const {
    return flx::FlxMath::remapToRange(yPos, gridBG->y, gridBG->y + gridBG->height, 0, 16 * Conductor::stepCrochet);
}

// Deals heads from a pool that updateGrid rewinds by setting _notesUsed to 0. With three heads in
// the pool and the second one held, two calls return the first and the third. The pool keeps
// ownership of the returned pointer.
ChartNote* ChartingState::takeNote() {
    // The note Ctrl+Z holds keeps its identity: it is never handed out again
    // while held, so "is it on the grid" stays a true answer.
    while (_notesUsed < _notePool.size() && _notePool[_notesUsed] == lastNote) ++_notesUsed;
    if (_notesUsed == _notePool.size()) _notePool.push_back(flx::make<ChartNote>());
    return _notePool[_notesUsed++].get();
}

// Same pooling as takeNote, without a held bar to skip. The graphic is made once per bar, and
// later uses change just its scale and position.
flx::FlxSprite* ChartingState::takeSustain() {
    if (_sustainsUsed == _sustainPool.size()) {
        auto bar = flx::make<flx::FlxSprite>();
        bar->makeGraphic(kSustainWidth, kSustainWidth);
        _sustainPool.push_back(bar);
    }
    return _sustainPool[_sustainsUsed++].get();
}

// Rebuilds the view of curSection and sets the Conductor's tempo for it. While _gridDeferred is
// above 0 it just notes that a rebuild is due, and the code that raised the counter must call it
// again afterwards.
void ChartingState::updateGrid() {
    if (_gridDeferred > 0) {
        _gridDirty = true;
        return;
    }
    _gridDirty = false;
    Section* section = sectionAt(curSection);
    if (!section || !gridBG) return;

    const int steps = drawnSteps(*section);
    if (steps != _gridSteps) {
        // The new grid takes the old one's slot, below the heads, the notes
        // and the tab box.
        flx::Ref<flx::FlxSprite> grid = flx::FlxGridOverlay::create(GRID_SIZE, GRID_SIZE, GRID_SIZE * 8, GRID_SIZE * steps);
        // This reference keeps the old sprite alive after gridBG moves on, so it can be taken out
        // of the state first and destroyed after that.
        flx::Ref<flx::FlxSprite> old = gridBG;
        replace(old.get(), grid);
        gridBG = grid;
        old->destroy();
        gridBlackLine->makeGraphic(2, flx::saturatingToInt32(gridBG->height), 0xFF000000);
        gridBlackLine->setPosition(gridBG->x + gridBG->width / 2, 0);
        _gridSteps = steps;
    }

    // The groups are emptied before the pool counters go back to 0; otherwise a reused sprite
    // could still sit in a group from the last build.
    curRenderedNotes->clear();
    curRenderedSustains->clear();
    _notesUsed = 0;
    _sustainsUsed = 0;

    // The tempo is settled before the span and the positions below are worked out, as both are
    // based on the Conductor's step length.
    if (section->changeBPM && section->bpm > 0) {
        Conductor::changeBPM(flx::saturatingToInt32(section->bpm));
    } else {
        int tempo = flx::saturatingToInt32(_song->bpm);
        // Without a tempo of its own the section inherits the latest earlier change. If the song
        // has 100, section 0 changes to 150 and section 2 to 120, then section 1 is drawn at 150.
        for (int i = 0; i < curSection; ++i) {
            const Section& earlier = _song->notes[static_cast<std::size_t>(i)];
            if (earlier.changeBPM) tempo = flx::saturatingToInt32(earlier.bpm);
        }
        Conductor::changeBPM(tempo);
    }

    warnLanes();
    const double start = sectionStartTime();
    const double span = Conductor::stepCrochet * steps;
    // Points into sectionNotes and is compared by address below, so the loop must not add or
    // remove entries.
    const SectionNote* selected = selectedEntry();
    for (std::size_t i = 0; i < section->sectionNotes.size(); ++i) {
        const SectionNote& entry = section->sectionNotes[i];
        if (!editableLane(entry[1])) continue;
        const int lane = static_cast<int>(entry[1]);
        ChartNote* note = takeNote();
        // entryTime and entryLane stay exactly as stored, because deleteNote and selectNote
        // compare them with ==. The strumTime below is cut off at 0 and would not match an entry
        // with a negative time.
        note->entryTime = entry[0];
        note->entryLane = lane;
        note->strumTime = entry[0] < 0 ? 0 : entry[0];
        // Both halves of the grid share the four heads: lane 6 becomes 2 and plays greenScroll.
        note->noteData = lane % 4;
        note->sustainLength = entry[2];
        note->set_visible(true);
        note->animation->play(kHeads[static_cast<std::size_t>(lane % 4)], true);
        note->setGraphicSize(GRID_SIZE, GRID_SIZE);
        note->updateHitbox();
        // fmod wraps a time that lies past the section back into it. With a start of 4000 and a
        // span of 2000, entries at 4500 and 6500 both give 500. An entry before the start keeps
        // its negative remainder and lands above the grid.
        note->setPosition(lane * GRID_SIZE, std::floor(getYfromStrum(std::fmod(entry[0] - start, span))));
        // The selected entry's head becomes the one Ctrl+Z acts on, which is why undo right after
        // adding a note takes that note off again.
        if (selected == &entry) lastNote = note;
        curRenderedNotes->add(flx::Ref<ChartNote>(note));

        if (entry[2] > 0) {
            flx::FlxSprite* bar = takeSustain();
            // The hold's share of the span becomes the same share of the grid height: 500 ms in a
            // span of 2000 covers a quarter of it.
            const double height =
                std::floor(flx::FlxMath::remapToRange(entry[2], 0, span, 0, gridBG->height));
            bar->scale->set(1, std::max(0.0, height) / kSustainWidth);
            bar->updateHitbox();
            // The bar starts at the lower edge of its head, from the middle of the lane.
            bar->setPosition(note->x + GRID_SIZE / 2.0, note->y + GRID_SIZE);
            curRenderedSustains->add(flx::Ref<flx::FlxSprite>(bar));
        }
    }
}

// Closes the gaps in place, keeps the order of the remaining entries and moves the selection with
// its entry. With entry 3 selected and entry 1 removed, the selected index becomes 2. It doesn't
// redraw; the callers do that once they are done.
void ChartingState::removeEntries(int sectionIndex, const std::function<bool(const SectionNote&)>& remove) {
    Section* section = sectionAt(sectionIndex);
    if (!section) return;
    std::vector<SectionNote>& notes = section->sectionNotes;
    std::size_t kept = 0;
    const bool selectedHere = curSelectedNote.section == sectionIndex;
    bool selectionGone = false;
    std::size_t newSelected = curSelectedNote.index;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (remove(notes[i])) {
            if (selectedHere && i == curSelectedNote.index) selectionGone = true;
            continue;
        }
        if (selectedHere && i == curSelectedNote.index) newSelected = kept;
        if (kept != i) notes[kept] = notes[i];
        ++kept;
    }
    // Nothing matched, so the chart is not marked as changed and no autosave follows.
    if (kept == notes.size()) return;
    notes.resize(kept);
    markChanged();
    if (!selectedHere) return;
    if (selectionGone)
        curSelectedNote = {};
    else
        curSelectedNote.index = newSelected;
}

// Counts the whole song as it stands, so callers apply their edit first, ask here and take the
// edit back if the answer is true. A count equal to the limit is still accepted.
bool ChartingState::chartTooLarge() const { return _song && ChartNotes::countNotes(*_song) > kMaxChartNotes; }

void ChartingState::tooLarge() { showMessage("Chart too large: more than " + std::to_string(kMaxChartNotes) + " notes"); }

// With a note it puts back the entry that note was built from; without one it makes an entry from
// the pointer. Either way the new entry goes to the end of the list and becomes the selection.
void ChartingState::addNote(ChartNote* n) {
    Section* section = sectionAt(curSection);
    if (!section) return;
    SectionNote entry{0, 0, 0};
    if (n) {
        entry = {n->entryTime, static_cast<double>(n->entryLane), n->sustainLength};
    } else {
        const double mouseX = flx::FlxG::mouse ? flx::FlxG::mouse->x : 0;
        // The time comes from the arrow, which update has snapped to a row or, with shift, left
        // free. The lane comes from the mouse: for a GRID_SIZE of 40, an x of 130 gives lane 3.
        entry = {getStrumTime(dummyArrow->y) + sectionStartTime(), std::floor(mouseX / GRID_SIZE), 0};
    }
    section->sectionNotes.push_back(entry);
    if (chartTooLarge()) {
        section->sectionNotes.pop_back();
        tooLarge();
        return;
    }
    curSelectedNote = {curSection, section->sectionNotes.size() - 1};
    markChanged();
    updateGrid();
    updateNoteUI();
}

void ChartingState::deleteNote(ChartNote* note) {
    if (!note) return;
    flx::Ref<ChartNote> keep(note);
    // Held before the rebuild so that takeNote passes over this head and Ctrl+Z still finds the
    // deleted time, lane and hold in it.
    lastNote = keep;
    const double time = note->entryTime;
    const double lane = note->entryLane;
    // Duplicates at the same time and lane go together, since the head can't tell them apart.
    removeEntries(curSection, [&](const SectionNote& e) { return e[0] == time && e[1] == lane; });
    updateGrid();
}

void ChartingState::selectNote(ChartNote* note) {
    Section* section = sectionAt(curSection);
    if (!section || !note) return;
    // The loop runs to the end, so among duplicates the last one is selected.
    for (std::size_t i = 0; i < section->sectionNotes.size(); ++i) {
        const SectionNote& e = section->sectionNotes[i];
        if (e[0] == note->entryTime && e[1] == note->entryLane) curSelectedNote = {curSection, i};
    }
    updateGrid();
    updateNoteUI();
}

// Changes the selected hold by an amount in milliseconds and stops at 0: a hold of 100 changed by
// -125 becomes 0.
void ChartingState::changeNoteSustain(double value) {
    if (SectionNote* entry = selectedEntry()) {
        const double old = (*entry)[2];
        (*entry)[2] = std::max(0.0, old + value);
        // The limit is tested for a longer hold alone, so a chart already over it can still be
        // shortened.
        if ((*entry)[2] > old && chartTooLarge()) {
            (*entry)[2] = old;
            tooLarge();
        } else if ((*entry)[2] != old) {
            markChanged();
        }
        updateNoteUI();
    }
    updateGrid();
}

// Puts an entry at the playback position, which update has read from the music just before. The
// selection does not move to the new entry.
void ChartingState::writeNote(int lane) {
    Section* section = sectionAt(curSection);
    if (!section) return;
    const double time = Conductor::songPosition;
    // Only the entry in this very lane is replaced; the other side's entry
    // at the same time in the mirrored lane stays.
    removeEntries(curSection, [&](const SectionNote& e) { return e[0] == time && e[1] == lane; });
    section->sectionNotes.push_back({time, static_cast<double>(lane), 0});
    if (chartTooLarge()) {
        section->sectionNotes.pop_back();
        tooLarge();
    } else {
        markChanged();
    }
    updateGrid();
}

void ChartingState::warnLanes() {
    // Remembers one section, so rebuilding the same section stays quiet, while coming back from
    // another one warns again.
    if (_lanesWarnedFor == curSection) return;
    _lanesWarnedFor = curSection;
    const Section* section = sectionAt(curSection);
    if (!section) return;
    for (std::size_t i = 0; i < section->sectionNotes.size(); ++i) {
        const SectionNote& e = section->sectionNotes[i];
        if (editableLane(e[1])) continue;
        flx::engineWarning("chart section " + std::to_string(curSection) + ", note " + std::to_string(i) +
                           ": lane " + flx::numberToText(e[1]) +
                           " is not a whole number from 0 to 7; the entry is kept but not shown");
    }
}

void ChartingState::warnSections() {
    for (std::size_t i = 0; i < _song->notes.size(); ++i) {
        const int length = _song->notes[i].lengthInSteps;
        if (length >= 1 && length <= kMaxDrawnSteps) continue;
        // insert reports false for an index already in the set, which gives one warning per
        // section index, even if its length changes later.
        if (!_lengthWarned.insert(static_cast<int>(i)).second) continue;
        flx::engineWarning("chart section " + std::to_string(i) + ": length of " + std::to_string(length) +
                           " steps drawn as " + std::to_string(std::clamp(length, 1, kMaxDrawnSteps)));
    }
}

bool ChartingState::keyJustPressed(int key) const {
    return flx::FlxG::keys && flx::FlxG::keys->checkStatus(key, flx::FlxInputState::JUST_PRESSED);
}

bool ChartingState::keyPressed(int key) const {
    return flx::FlxG::keys && flx::FlxG::keys->checkStatus(key, flx::FlxInputState::PRESSED);
}

double ChartingState::musicTime() const {
    return flx::FlxG::sound && flx::FlxG::sound->music ? flx::FlxG::sound->music->get_time() : 0;
}

void ChartingState::updateInfoText() {
    if (!bpmTxt) return;
    char pos[32], len[32];
    const double length = flx::FlxG::sound && flx::FlxG::sound->music ? flx::FlxG::sound->music->get_length() : 0;
    flx::numberToText(flx::FlxMath::roundDecimal(Conductor::songPosition / 1000, 2), pos, sizeof pos);
    flx::numberToText(flx::FlxMath::roundDecimal(length / 1000, 2), len, sizeof len);
    char line[160];
    const int n = std::snprintf(line, sizeof line, "%s / %s\nSection: %d\nCurStep: %d", pos, len, curSection, curStep);
    // snprintf returns the length it wanted to write, or a negative value on failure. The clamp
    // turns 200 into 159, the characters that fit beside the terminator, and -1 into an empty
    // line.
    const std::string_view shown(line, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof line) - 1)));
    // The text graphic is redrawn only when the line changed.
    if (bpmTxt->text != shown) {
        _infoScratch.assign(shown);
        bpmTxt->set_text(_infoScratch);
    }
}

void ChartingState::update(double elapsed) {
    // Once the editor is being left, the frame does no input handling, editing or autosaving of
    // its own.
    if (_leaving || !_song) {
        MusicBeatState::update(elapsed);
        return;
    }
    using flx::FlxKey;
    flx::FlxMouse* mouse = flx::FlxG::mouse;
    const bool typing = inputFieldFocused();
    const bool shift = keyPressed(FlxKey::SHIFT);

    curStep = recalculateSteps();

    if (!typing && keyJustPressed(FlxKey::ALT) && selectedTab() == 0) writingNotes = !writingNotes;
    if (writingNotesText) {
        const char* shown = writingNotes ? "WRITING NOTES" : "";
        if (writingNotesText->text != shown) writingNotesText->set_text(shown);
    }

    // Set before the key notes and the strum line below, since both read it.
    Conductor::songPosition = musicTime();

    if (typingShit && typingShit->text != _song->song) {
        _song->song = typingShit->text;
        markChanged();
    }

    if (!typing && writingNotes) {
        if (Controls* c = controls()) {
            // The order gives the lane number, so RIGHT writes lane 3. Lanes 4 to 7 are not
            // reached from here.
            const bool fired[4] = {c->LEFT_P(), c->DOWN_P(), c->UP_P(), c->RIGHT_P()};
            for (int lane = 0; lane < 4; ++lane)
                if (fired[lane]) writeNote(lane);
        }
    }

    const Section* current = sectionAt(curSection);
    const int steps = drawnSteps();
    if (strumLine && current)
        strumLine->set_y(getYfromStrum(std::fmod(Conductor::songPosition - sectionStartTime(),
                                                 Conductor::stepCrochet * steps)));

    // Playback moves the editor along in blocks of 16 steps: section 2 is left at step 48. The
    // false below keeps changeSection from pausing and seeking the music.
    if (curBeat % 4 == 0 && curStep >= 16 * (curSection + 1)) {
        FLX_TRACE(flx::Dynamic("section " + std::to_string(curSection + 1) + " reached at step " +
                               std::to_string(curStep)));
        if (static_cast<std::size_t>(curSection) + 1 >= _song->notes.size()) {
            // Adding a section may move the stored sections in memory, so the pointer in current
            // must not be used from here on.
            addSection();
            markChanged();
        }
        changeSection(curSection + 1, false);
    }

    const double mx = mouse ? mouse->x : 0;
    const double my = mouse ? mouse->y : 0;
    auto insideGrid = [&] {
        return mx > gridBG->x && mx < gridBG->x + gridBG->width && my > gridBG->y &&
               my < gridBG->y + GRID_SIZE * drawnSteps();
    };
    if (mouse && mouse->get_justPressed()) {
        if (mouse->overlaps(curRenderedNotes.get())) {
            // The notes under the mouse, taken before any edit rebuilds the
            // grid; one rebuild at the end.
            const bool ctrl = keyPressed(FlxKey::CONTROL);
            // Room for eight heads; further ones stacked under the pointer are left untouched by
            // this click.
            std::array<flx::Ref<ChartNote>, 8> hit;
            std::size_t hits = 0;
            for (int i = 0; i < curRenderedNotes->length && hits < hit.size(); ++i)
                if (ChartNote* n = curRenderedNotes->member(i); n && mouse->overlaps(n)) hit[hits++] = n;
            // Without the deferral the first deletion would deal the pooled heads out again, and
            // the next head in hit could by then stand for a different entry.
            ++_gridDeferred;
            for (std::size_t i = 0; i < hits; ++i) {
                if (ctrl)
                    selectNote(hit[i].get());
                else
                    deleteNote(hit[i].get());
            }
            --_gridDeferred;
            if (_gridDirty) updateGrid();
        } else if (insideGrid()) {
            addNote();
        }
    }

    if (insideGrid() && dummyArrow) {
        // Snaps to the left edge of the cell: for a GRID_SIZE of 40, an x of 130 becomes 120.
        dummyArrow->set_x(std::floor(mx / GRID_SIZE) * GRID_SIZE);
        dummyArrow->set_y(shift ? my : std::floor(my / GRID_SIZE) * GRID_SIZE);
    }

    if (!typing) {
        if (keyJustPressed(FlxKey::ENTER)) leaveEditor();
        // leaveEditor may have run on the line above and stopped the tracks, so the keys that
        // could start or move them are skipped.
        if (!_leaving) {
            if (keyJustPressed(FlxKey::E)) changeNoteSustain(Conductor::stepCrochet);
            if (keyJustPressed(FlxKey::Q)) changeNoteSustain(-Conductor::stepCrochet);
            if (keyJustPressed(FlxKey::TAB)) {
                int tab = selectedTab() + (shift ? -1 : 1);
                if (tab < 0) tab = 2;
                if (tab >= 3) tab = 0;
                selectTab(tab);
            }

            if (keyPressed(FlxKey::CONTROL) && keyJustPressed(FlxKey::Z) && lastNote) {
                // A separate reference, because both calls below rebuild the grid and may point
                // lastNote at another head.
                flx::Ref<ChartNote> undo = lastNote;
                bool shown = false;
                for (int i = 0; i < curRenderedNotes->length; ++i)
                    if (curRenderedNotes->member(i) == undo.get()) shown = true;
                FLX_TRACE(flx::Dynamic(std::string(shown ? "undo: removing" : "undo: restoring") + " the note at " +
                                       flx::numberToText(undo->entryTime)));
                // A single level of undo that works as a switch: a note on the grid is removed,
                // one that is not is put back.
                if (shown)
                    deleteNote(undo.get());
                else
                    addNote(undo.get());
            }

            const int jump = shift ? 4 : 1;
            if (!writingNotes) {
                if (keyJustPressed(FlxKey::RIGHT) || keyJustPressed(FlxKey::D)) changeSection(curSection + jump);
                if (keyJustPressed(FlxKey::LEFT) || keyJustPressed(FlxKey::A)) changeSection(curSection - jump);
            }

            flx::FlxSound* music = flx::FlxG::sound ? flx::FlxG::sound->music.get() : nullptr;
            if (keyJustPressed(FlxKey::SPACE) && music) {
                if (music->get_playing()) {
                    pauseTracks();
                } else {
                    // Each track resumes from its own position, which pauseTracks and seekTracks
                    // have kept in line.
                    if (vocals) vocals->play(false, vocals->get_time());
                    music->play(false, music->get_time());
                }
            }

            if (keyJustPressed(FlxKey::R)) resetSection(shift);

            if (mouse && mouse->wheel != 0 && music) {
                pauseTracks();
                // A positive wheel value goes back in time. With a stepCrochet of 125, a value of
                // 1 moves by 50 ms.
                seekTracks(music->get_time() - mouse->wheel * Conductor::stepCrochet * 0.4);
            }

            if (music) {
                // With shift, one press is one jump of two steps. Without it, a held key scrolls
                // at 700 ms per second, about 11 ms in a frame of 0.016 s. If both keys are down,
                // W wins.
                const bool w = shift ? keyJustPressed(FlxKey::W) : keyPressed(FlxKey::W);
                const bool s = shift ? keyJustPressed(FlxKey::S) : keyPressed(FlxKey::S);
                if (w || s) {
                    pauseTracks();
                    const double d = shift ? 2 * Conductor::stepCrochet : 700 * elapsed;
                    seekTracks(w ? music->get_time() - d : music->get_time() + d);
                }
            }
        }
    }

    // setSongTempo leaves its result in tempBpm. It has to reach _song before endFrame maps the
    // tempo and saves the chart.
    if (_song->bpm != tempBpm) _song->bpm = tempBpm;

    updateInfoText();

    if (messageTime > 0) {
        messageTime -= elapsed;
        if (messageTime <= 0 && messageText) messageText->set_visible(false);
    }

    // Runs before endFrame so that a change marked during it is handled in this same frame.
    MusicBeatState::update(elapsed);
    endFrame();
}

// Gathers the frame's edits into at most one tempo map and one autosave. It does nothing after a
// reload has begun, because PlayState::SONG then already holds the newly loaded chart.
void ChartingState::endFrame() {
    if (_restarting || !_song) return;
    if (_tempoChanged) Conductor::mapBPMChanges(*_song);
    _tempoChanged = false;
    if (_chartChanged) autosaveSong();
    _chartChanged = false;
}

}  // namespace game
