#pragma once
// The chart editor: one section of the chart at a time on a note grid of 8
// columns (the four lanes of each side) by one 40-pixel row per step, the
// song's two tracks played in step with it, and a tab box ("Song",
// "Section", "Note") of the chart's and the section's settings.
//
// [SECTION] screen: fields, create, the tab box, widget events (ChartingState.cpp)
// [SECTION] grid: rebuild, note editing, the frame step (ChartingStateGrid.cpp)
// [SECTION] sections: section operations, tempo, playback (ChartingStateSections.cpp)
// [SECTION] saving: save, autosave, reloads, messages (ChartingStateSave.cpp)
//
// The chart is the player's work, so nothing of it is lost or changed
// unseen:
// - The editor edits PlayState::SONG in place (the default chart "Test" is
//   put there when it is empty), so the play screen started on Enter plays
//   every edit. It leaves through the loading road.
// - Every frame in which the chart changed ends with an autosave into the
//   game's save slot (the slot writes atomically and skips unchanged bytes),
//   and every frame in which a tempo changed ends with the tempo map
//   rebuilt.
// - A rendered note keeps its entry's exact time and full lane (0-7), so a
//   click deletes, selects or restores only that entry, in its own half.
//   An entry whose lane is not a whole number in 0..7 is neither drawn nor
//   matched nor swapped; it stays in the chart as it is (one warning per
//   section shown).
// - Sections draw with their length held to 1..400 steps (a row is 40 px
//   and a bitmap side at most 16,384 px); a loaded length outside stays in
//   the chart until the length stepper sets it (one warning per entry).
// - A section tempo is at least 1 once cut to a whole number; an edit that
//   would take the chart past kMaxChartNotes is refused with a message.
// - While one of the editor's text fields has the keyboard focus, no editor
//   key acts.
// - Song names pass SongDataFolder::folderName before they name a file or
//   an asset; a refused name is shown, and nothing is read or written.
// - Failures (a save that could not be written, no autosave, a chart the
//   loader refuses) are shown for 5 s at the top of the screen and written
//   to stderr as warnings; the chart stays as it is.
//
// Time and vertical position map linearly over 16 steps whatever the
// section's length, and every section counts 4 beats for its start time:
// charts of this system use 16-step sections, and saved charts rely on the
// mapping.
//
// Sprites are pooled: the grid is remade only when the section's length
// changes, note and sustain sprites are reused (never the one Ctrl+Z holds),
// and one rebuild serves a whole click or swap. A frame without edits
// allocates nothing but the info text's change.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/FlxTypedGroup.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/text/FlxText.h"
#include "engine/util/Ref.h"
#include "platform/FileReference.h"
#include "source/MusicBeatState.h"
#include "source/Note.h"
#include "source/Section.h"
#include "source/Song.h"

namespace flx {
class FlxSound;
class FlxUI;
class FlxUICheckBox;
class FlxUIDropDownMenu;
class FlxUIInputText;
class FlxUINumericStepper;
class FlxUITabMenu;
class FlxUIText;
}  // namespace flx

namespace game {

class HealthIcon;

// A note drawn on the grid: the Note sprite (lane modulo 4) plus the entry
// it stands for, exactly.
class ChartNote : public Note {
public:
    ChartNote() : Note(0, 0) {}

    // The entry's time (a Note moves a negative time to 0) and full lane.
    double entryTime = 0;
    int entryLane = 0;
};

class ChartingState : public MusicBeatState {
public:
    static constexpr int GRID_SIZE = 40;
    // The longest section drawn: 400 rows of 40 px stay under the bitmap
    // side limit of 16,384.
    static constexpr int kMaxDrawnSteps = 400;
    static constexpr double kMessageSeconds = 5;
    // The save slot the editor autosaves into (the title's).
    static constexpr const char* kSaveName = "grooble";
    static constexpr const char* kSavePath = "quillfox77";

    // Makes the dialog back end for one save into the song folder given
    // (SongDataFolder::folderName of the chart's song). Null: ChartSaveDialog,
    // which writes into the mod folder. Tests put their own here.
    using SaveDialogFactory = std::function<std::shared_ptr<platform::SaveDialog>(const std::string& songFolder)>;
    static SaveDialogFactory saveDialogFactory;

    // The section shown when the editor was last left with Enter.
    static int lastSection;

    explicit ChartingState(const flx::Ref<flx::TransitionData>& transIn = nullptr,
                           const flx::Ref<flx::TransitionData>& transOut = nullptr);
    ~ChartingState() override;

    // ---- fields ----
    flx::Ref<platform::FileReference> _file;
    int curSection = 0;
    flx::Ref<flx::FlxText> bpmTxt;
    flx::Ref<flx::FlxSprite> strumLine;
    flx::Ref<flx::FlxUIText> writingNotesText;
    flx::Ref<flx::FlxSprite> dummyArrow;
    flx::Ref<flx::FlxTypedGroup<ChartNote>> curRenderedNotes;
    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> curRenderedSustains;
    flx::Ref<flx::FlxSprite> gridBG;
    // PlayState::SONG's chart, edited in place.
    Song* _song = nullptr;
    flx::Ref<flx::FlxUIInputText> typingShit;
    // The tab box ("Note", "Section", "Song") and its groups.
    flx::Ref<flx::FlxUITabMenu> UI_box;
    flx::Ref<flx::FlxUI> tab_group_song;
    flx::Ref<flx::FlxUI> tab_group_section;
    flx::Ref<flx::FlxUI> tab_group_note;
    // "Song" tab.
    flx::Ref<flx::FlxUICheckBox> check_voices;
    flx::Ref<flx::FlxUICheckBox> check_mute_inst;
    flx::Ref<flx::FlxUINumericStepper> stepperSongBPM;
    flx::Ref<flx::FlxUINumericStepper> stepperSpeed;
    flx::Ref<flx::FlxUIDropDownMenu> player1DropDown;
    flx::Ref<flx::FlxUIDropDownMenu> player2DropDown;
    // "Section" tab.
    flx::Ref<flx::FlxUINumericStepper> stepperLength;
    flx::Ref<flx::FlxUICheckBox> check_mustHitSection;
    flx::Ref<flx::FlxUICheckBox> check_changeBPM;
    flx::Ref<flx::FlxUINumericStepper> stepperSectionBPM;
    flx::Ref<flx::FlxUICheckBox> check_altAnim;
    // The count of sections back that "Copy last section" copies from.
    flx::Ref<flx::FlxUINumericStepper> stepperCopy;
    // "Note" tab.
    flx::Ref<flx::FlxUINumericStepper> stepperSusLength;
    int tempBpm = 0;
    flx::Ref<flx::FlxSprite> gridBlackLine;
    flx::Ref<flx::FlxSound> vocals;
    flx::Ref<HealthIcon> leftIcon;
    flx::Ref<HealthIcon> rightIcon;
    flx::Ref<ChartNote> lastNote;
    bool writingNotes = false;
    // The line of the last failure or refusal, fixed at the top of the
    // screen while its time lasts.
    flx::Ref<flx::FlxText> messageText;
    double messageTime = 0;

    // The selected entry, as (section, index) into the chart; none when
    // nothing is selected. Entries removed before it move it down; removing
    // the entry itself ends the selection.
    struct NoteRef {
        int section = -1;
        std::size_t index = 0;
    };
    NoteRef curSelectedNote;
    SectionNote* selectedEntry();
    // The chart's section at that index, or null.
    Section* sectionAt(int index) const;

    // ---- screen (ChartingState.cpp) ----
    void create() override;
    void destroy() override;
    void updateHeads();
    void addSongUI();
    void addSectionUI();
    void addNoteUI();
    // The tab box's check boxes and steppers.
    void getEvent(std::string_view name, flx::FlxBasic* sender, const flx::Dynamic& data,
                  const flx::Dynamic& params) override;
    // The "Section" tab shows the current section; the "Note" tab the
    // selected entry's sustain.
    void updateSectionUI();
    void updateNoteUI();
    // Whether one of the editor's text fields has the keyboard focus.
    bool inputFieldFocused() const;
    // The tab box's selected tab (0 "Note", 1 "Section", 2 "Song").
    int selectedTab() const;
    void selectTab(int index);

    // ---- grid (ChartingStateGrid.cpp) ----
    void update(double elapsed) override;
    void updateGrid();
    double getYfromStrum(double strumTime) const;
    double getStrumTime(double yPos) const;
    // With no note: at the cursor square, in the column under the mouse.
    void addNote(ChartNote* n = nullptr);
    void deleteNote(ChartNote* note);
    void selectNote(ChartNote* note);
    void changeNoteSustain(double value);
    // The current section's length as drawn: held to 1..kMaxDrawnSteps.
    int drawnSteps() const;
    static int drawnSteps(const Section& section);
    // Whether an entry's lane can be drawn and edited: a whole number 0..7.
    static bool editableLane(double lane);
    // Note-writing: an entry in lane `lane` (0-3) at the song position,
    // replacing the one there.
    void writeNote(int lane);

    // ---- sections (ChartingStateSections.cpp) ----
    void addSection(int lengthInSteps = 16);
    void changeSection(int sec = 0, bool updateMusic = true);
    void resetSection(bool songBeginning = false);
    double sectionStartTime() const;
    int recalculateSteps();
    void copySection(int sectionNum = 1);
    void clearSection();
    void clearSong();
    void swapSection();
    // Every section emptied, back to the song's start.
    void resetChart();
    void loadSong(const std::string& daSong);
    // Sets a section tempo from a stepper value: cut to a whole number, at
    // least 1.
    void setSectionTempo(double value);
    void setSectionLength(double value);
    void setSongTempo(double value);
    void setSelectedSustain(double value);
    void leaveEditor();

    // ---- saving (ChartingStateSave.cpp) ----
    void saveLevel();
    void onSaveComplete();
    void onSaveCancel();
    void onSaveError(const std::string& reason);
    void autosaveSong();
    void loadAutosave();
    void loadJson(const std::string& song);
    // Shows a line at the top of the screen for kMessageSeconds and writes
    // it to stderr as a warning.
    void showMessage(const std::string& line);
    // The chart's song name as a folder name, or the refusal shown.
    std::optional<std::string> songFolder();
    // "-easy", "" or "-hard" for PlayState::storyDifficulty.
    static std::string difficultySuffix();

    // The chart changed / a tempo changed in this frame: autosave / tempo map
    // at its end.
    void markChanged() { _chartChanged = true; }
    void markTempoChanged() { _tempoChanged = true; }
    // Heads plus sustain pieces of the chart; an edit past kMaxChartNotes is
    // taken back with tooLarge().
    bool chartTooLarge() const;
    void tooLarge();

private:
    void buildScreen();
    void endFrame();
    void removeEntries(int section, const std::function<bool(const SectionNote&)>& remove);
    ChartNote* takeNote();
    flx::FlxSprite* takeSustain();
    void warnSections();
    void warnLanes();
    void updateInfoText();
    void pauseTracks();
    // Instrumental time := t, vocals to the same, both paused.
    void seekTracks(double t);
    double musicTime() const;
    bool keyJustPressed(int key) const;
    bool keyPressed(int key) const;
    void detachFile();
    void onMusicComplete();

    bool _chartChanged = false;
    bool _tempoChanged = false;
    // Set once the editor leaves (no more edits) or restarts on another
    // chart (no more autosaves either: the autosave keeps the edits).
    bool _leaving = false;
    bool _restarting = false;
    // While set, updateGrid only marks the grid dirty (one rebuild at the
    // end of a click or swap).
    int _gridDeferred = 0;
    bool _gridDirty = false;
    int _gridSteps = -1;
    std::vector<flx::Ref<ChartNote>> _notePool;
    std::vector<flx::Ref<flx::FlxSprite>> _sustainPool;
    std::size_t _notesUsed = 0;
    std::size_t _sustainsUsed = 0;
    // Sections named by a length warning in this visit; the section whose
    // lanes were last checked.
    std::set<int> _lengthWarned;
    int _lanesWarnedFor = -1;
    // Reused by the info text.
    std::string _infoScratch;
    int _fileListeners[3] = {0, 0, 0};
};

}  // namespace game
