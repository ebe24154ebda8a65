// The chart editor in a real game: the menus' fixture (content tree, fresh
// save, manual mixer, fake clock), window key and mouse reports through the
// platform's seam, and the chart read back from PlayState::SONG, from the
// save slot's autosave and from the files a save writes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/math/FlxPoint.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/ui/FlxButton.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/widgets/FlxUICheckBox.h"
#include "engine/ui/widgets/FlxUIDropDownMenu.h"
#include "engine/ui/widgets/FlxUINumericStepper.h"
#include "engine/ui/widgets/FlxUIInputText.h"
#include "engine/util/FlxSave.h"
#include "source/ChartWriter.h"
#include "source/Highscore.h"
#include "source/ChartingState.h"
#include "source/Conductor.h"
#include "source/HealthIcon.h"
#include "source/ModOverlay.h"
#include "source/Paths.h"
#include "tests/source/MenuTestSupport.h"
#include "tests/support/AllocCounter.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

inline constexpr std::int32_t kKeyLCtrl = 0x400000E0;
inline constexpr std::int32_t kKeyLShift = 0x400000E1;
inline constexpr std::int32_t kKeyLAlt = 0x400000E2;

// A dialog back end that answers as told and keeps what it was given.
class TestDialog : public platform::SaveDialog {
public:
    // Answers at once. The text is copied because data is only a view and the tests look at it
    // after the call has returned.
    platform::SaveAnswer save(std::string_view data, const std::string& name) override {
        texts.emplace_back(data);
        names.push_back(name);
        return answer;
    }
    platform::SaveAnswer answer = platform::SaveAnswer::complete();
    // save fills texts and names; folders is filled by the fixture's factory, which is where the
    // folder name is passed.
    std::vector<std::string> texts, names, folders;
};

// A chart of `sections` 16-step sections at `bpm`, without notes.
Song chartOf(int bpm, int sections = 1, const std::string& name = "Test") {
    Song song(name, {}, bpm);
    for (int i = 0; i < sections; ++i) {
        Section s(16);
        // The section's own tempo is stored but changeBPM is left alone, so it has no effect on
        // the tempo map until a test switches it on.
        s.bpm = bpm;
        song.notes.push_back(s);
    }
    return song;
}

// Opens the editor on a given chart, feeds it input as window events and looks at the results. The
// editor works on PlayState::SONG itself, so song() and notesOf() show an edit without asking the
// editor for it. Several of the values involved are static and outlive a test, which is why SetUp
// and TearDown both reset them.
class ChartEditorTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        ChartingState::lastSection = 0;
        dialog = std::make_shared<TestDialog>();
        // Hands out the same dialog for every save, so that a test can set the answer beforehand
        // and read the texts afterwards. Tests with several rows clear its lists themselves.
        ChartingState::saveDialogFactory = [this](const std::string& folder) {
            dialog->folders.push_back(folder);
            return dialog;
        };
    }
    void TearDown() override {
        // The factory captures this fixture, so leaving it in the static would let a later test
        // call into a destroyed object.
        ChartingState::saveDialogFactory = nullptr;
        ChartingState::lastSection = 0;
        ModOverlay::reset();
        MenuTest::TearDown();
        // The editor changes the conductor's tempo, map and position, which are global; later
        // tests should not start from this chart's values.
        Conductor::changeBPM(100);
        Conductor::bpmChangeMap.clear();
        Conductor::songPosition = 0;
    }

    // Opens the editor on the chart (none: PlayState::SONG left empty) and
    // runs a few frames so that the camera has come to rest.
    ChartingState* open(std::optional<Song> chart) {
        PlayState::SONG = std::move(chart);
        // As free play leaves it: the note sheet comes from the shared library.
        Paths::currentLevel = "week1";
        ChartingState* editor = start<ChartingState>();
        frames(3);
        return editor;
    }
    ChartingState* editor() const { return current<ChartingState>(); }
    Song& song() { return *PlayState::SONG; }
    // The reference points into the chart: adding sections may move it, and replacing
    // PlayState::SONG may end it. Fetch it again after such a step.
    std::vector<SectionNote>& notesOf(int section) {
        return song().notes[static_cast<std::size_t>(section)].sectionNotes;
    }

    void mouse(platform::WindowEvent::Kind kind, double x, double y, int wheel = 0) {
        platform::WindowEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.wheel = wheel;
        // The event is only handed in here; the callers run a frame afterwards so that the editor
        // can react to it.
        platform::dispatchInputToStage(*stage, e);
    }
    // World point to window point through the camera the editor follows.
    double screenX(double worldX) const { return worldX - flx::FlxG::camera->scroll.x; }
    // Takes off the scroll and nothing else, so it fits a camera that is neither zoomed nor moved
    // away from the window's origin.
    double screenY(double worldY) const { return worldY - flx::FlxG::camera->scroll.y; }
    // The mouse over a world point for a frame (the cursor square follows).
    void pointAt(double wx, double wy) {
        mouse(platform::WindowEvent::Kind::MouseMove, screenX(wx), screenY(wy));
        frame();
    }
    // A left click on a world point: pressed for one frame, then released.
    void clickAt(double wx, double wy, bool ctrl = false) {
        pointAt(wx, wy);
        // Control goes down before the press and stays down through the frame that handles it;
        // released earlier, the click would count as a plain one, which adds or deletes.
        if (ctrl) down(kKeyLCtrl);
        // Worked out after pointAt has run its frame, since the camera follows the editor and may
        // have scrolled in it.
        const double x = screenX(wx), y = screenY(wy);
        mouse(platform::WindowEvent::Kind::MouseDown, x, y);
        frame();
        mouse(platform::WindowEvent::Kind::MouseUp, x, y);
        if (ctrl) up(kKeyLCtrl);
        frame();
    }
    // The middle of a grid cell.
    void clickCell(int column, double row, bool ctrl = false) {
        // The grid's corner is the world's origin and a cell is 40 px square: column 5, row 3
        // gives the point (220, 140).
        clickAt(column * 40 + 20, row * 40 + 20, ctrl);
    }
    void ctrlTap(std::int32_t key) {
        down(kKeyLCtrl);
        tap(key);
        up(kKeyLCtrl);
        frame();
    }
    void shiftTap(std::int32_t key) {
        down(kKeyLShift);
        tap(key);
        up(kKeyLShift);
        frame();
    }

    // A click on a window point (the tab box stands fixed on screen).
    void clickScreen(double x, double y) {
        mouse(platform::WindowEvent::Kind::MouseMove, x, y);
        frame();
        mouse(platform::WindowEvent::Kind::MouseDown, x, y);
        frame();
        mouse(platform::WindowEvent::Kind::MouseUp, x, y);
        frame();
    }
    // Uses the sprite's position as a window point, which is right only for things that do not
    // scroll, such as the tab box.
    void clickMiddle(const flx::FlxSprite& s) { clickScreen(s.x + s.width / 2, s.y + s.height / 2); }
    // The text button with that label, on whichever tab.
    flx::FlxButton* button(const std::string& label) const {
        // Looks through the pages in tab order and returns the first match, visible or not. A
        // caller that wants to click the button has to show its tab first. Members that are not
        // text buttons fail the cast and are passed over.
        for (const flx::FlxUI* tab :
             {editor()->tab_group_note.get(), editor()->tab_group_section.get(), editor()->tab_group_song.get()})
            for (const auto& m : tab->group->members)
                if (auto* b = dynamic_cast<flx::FlxButton*>(m.get()); b && b->get_text() == label) return b;
        return nullptr;
    }
    void plus(const flx::FlxUINumericStepper& st, int times = 1) {
        // One click takes three frames, so a large count runs the game on for a while.
        for (int i = 0; i < times; ++i) clickMiddle(*st.button_plus);
    }
    void minus(const flx::FlxUINumericStepper& st, int times = 1) {
        for (int i = 0; i < times; ++i) clickMiddle(*st.button_minus);
    }
    void showTab(int index) {
        // Three presses are enough to reach any of the three tabs. The Tab key does nothing while
        // a text field has the focus, so no field may be focused here.
        for (int i = 0; i < 3 && editor()->selectedTab() != index; ++i) {
            tap('\t');
            frame();
        }
        // A failed ASSERT leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(editor()->selectedTab(), index);
    }
    // Types into the field that has the focus, one key a frame.
    void typeText(const std::string& text) {
        for (char c : text) {
            // The cast keeps a char above 127 from turning into a negative key code.
            tap(static_cast<unsigned char>(c));
            frame();
        }
    }
    // Clicks into a stepper's field, empties it and types the text.
    void typeInto(const flx::FlxUINumericStepper& st, const std::string& text) {
        const flx::FlxText& field = *st.text_field;
        // Two pixels inside the right edge, to put the caret behind the text: backspace deletes to
        // the left, so a caret further in would leave the tail standing.
        clickScreen(field.x + field.width - 2, field.y + field.height / 2);
        // Enough for a text of up to twelve characters; on an emptied field the remaining presses
        // have nothing to delete.
        for (int i = 0; i < 12; ++i) {
            tap('\b');
            frame();
        }
        typeText(text);
    }

    // The chart the slot's autosave holds.
    std::optional<Song> autosaved() {
        const flx::Dynamic& a = flx::FlxG::save->data->get("autosave");
        // An autosave that was never written ends up here. Otherwise the text is parsed anew on
        // each call, so the result is the slot as it is now.
        if (!a.isString()) return std::nullopt;
        return Song::parseJSONshit(a.asString(), "autosave");
    }

    std::shared_ptr<TestDialog> dialog;
};


// The note sprites on the grid, as (x, y, lane drawn, entry lane).
struct Drawn {
    double x, y;
    // noteData is the arrow within one half of the grid, lane the value in the chart. An entry in
    // lane 5 is drawn at x 200 with noteData 1.
    int noteData, lane;
    // The entry's time in milliseconds, by which a test can find a note whatever its place in the
    // group.
    double time;
};
std::vector<Drawn> drawn(const ChartingState& e) {
    std::vector<Drawn> out;
    // length counts the group's slots, and a slot can be empty, so null members are skipped.
    for (int i = 0; i < e.curRenderedNotes->length; ++i)
        if (const ChartNote* n = e.curRenderedNotes->member(i))
            out.push_back({n->x, n->y, n->noteData, n->entryLane, n->entryTime});
    return out;
}
// The sustain bars, as (x, y, height).
std::vector<std::array<double, 3>> bars(const ChartingState& e) {
    std::vector<std::array<double, 3>> out;
    // Entries without a sustain have no bar, so the result can be shorter than the list of notes,
    // and an index here is not an index into the entries.
    for (int i = 0; i < e.curRenderedSustains->length; ++i)
        if (const flx::FlxSprite* b = e.curRenderedSustains->member(i)) out.push_back({b->x, b->y, b->height});
    return out;
}

TEST_F(ChartEditorTest, EntryFindsItsChartAndKeepsOneEmptySectionAtTheEnd) {
    struct Row {
        const char* name;
        std::optional<Song> chart;
        int lastSection;
        int visits;
        std::size_t sections;  // after the visits
        int shown;
    };
    Song withNotes = chartOf(120, 2);
    // At 120 BPM a section lasts 16 * 125 = 2000 ms, so 2100 ms lies in the second section. The
    // chart then ends on notes and the editor has to append a third one.
    withNotes.notes[1].sectionNotes.push_back({2100, 3, 0});
    const Row rows[] = {
        {"no chart: the default", std::nullopt, 0, 1, 1, 0},
        {"a chart ending on notes, entered twice", withNotes, 0, 2, 3, 0},
        {"a chart ending on an empty section", chartOf(120, 3), 0, 2, 3, 0},
        {"the last section shown lies past this chart", chartOf(120, 3), 7, 1, 3, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Set before open, because the editor picks the section to show while it starts. A 7 on a
        // chart of three sections has to come down to index 2.
        ChartingState::lastSection = r.lastSection;
        ChartingState* e = open(r.chart);
        // open was the first visit. Entering again must not append another section, since the
        // chart already ends on an empty one.
        for (int v = 1; v < r.visits; ++v) {
            flx::FlxG::switchState(flx::make<ChartingState>());
            frames(2);
            e = editor();
        }
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(PlayState::SONG);
        // The editor points at the chart itself and not at a copy, so its edits are there for
        // whatever reads PlayState::SONG next.
        EXPECT_EQ(e->_song, &*PlayState::SONG);
        EXPECT_EQ(song().notes.size(), r.sections);
        EXPECT_EQ(e->curSection, r.shown);
        EXPECT_TRUE(song().notes.back().sectionNotes.empty());
        if (!r.chart) {
            EXPECT_EQ(song().song, "Test");
            EXPECT_EQ(song().bpm, 150);
            EXPECT_EQ(song().notes[0].lengthInSteps, 16);
            EXPECT_EQ(song().player1, "bf");
            EXPECT_EQ(song().player2, "dad");
            EXPECT_TRUE(song().needsVoices);
            EXPECT_EQ(song().speed, 1);
            EXPECT_FALSE(song().validScore);
        }
        EXPECT_FALSE(autosaved()) << "entering is no edit";
        // Drops this row's game and stage, so that the next row starts from a new one.
        game = nullptr;
        stage = nullptr;
    }
}

TEST_F(ChartEditorTest, AClickAddsTheEntryUnderTheCursorSelectsItAndAutosaves) {
    struct Row {
        const char* name;
        int column;
        double y;
        bool shift;
        SectionNote entry;
    };
    // 100 BPM: a step is 150 ms, a row 40 px.
    const Row rows[] = {
        {"row 3 of column 5", 5, 3 * 40 + 20, false, {450, 5, 0}},
        {"row 0 of column 0", 0, 20, false, {0, 0, 0}},
        {"with Shift, between two rows", 2, 130, true, {130.0 / 40 * 150, 2, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ChartingState* e = open(chartOf(100, 2));
        // Without Shift the time snaps to the top of the row: y 140 lies in row 3, which gives 3 *
        // 150 = 450 ms. With Shift the height counts as it is: 130 / 40 = 3.25 steps, which gives
        // 487.5 ms.
        if (r.shift) down(kKeyLShift);
        clickAt(r.column * 40 + 20, r.y);
        if (r.shift) up(kKeyLShift);
        ASSERT_EQ(notesOf(0).size(), 1u);
        EXPECT_EQ(notesOf(0)[0], r.entry);
        ASSERT_NE(e->selectedEntry(), nullptr);
        // The selection is the entry inside the chart, not a copy of it, which is how later edits
        // reach the chart.
        EXPECT_EQ(e->selectedEntry(), &notesOf(0)[0]);
        std::optional<Song> saved = autosaved();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->notes[0].sectionNotes, notesOf(0));
        const std::vector<Drawn> d = drawn(*e);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].x, r.column * 40);
        // The way back from time to height: 487.5 / 150 * 40 is 130, so the note appears where the
        // click was.
        EXPECT_EQ(d[0].y, std::floor(r.entry[0] / 150 * 40));
        game = nullptr;
        stage = nullptr;
    }
}

TEST_F(ChartEditorTest, ControlClickSelectsAndEAndQChangeTheSustainByASteps40Pixels) {
    Song chart = chartOf(100);
    // At 150 ms a step these lie in rows 2 and 4, the cells clicked below. The second one's 75 ms
    // is half a step.
    chart.notes[0].sectionNotes = {{300, 1, 0}, {600, 6, 75}};
    ChartingState* e = open(chart);
    clickCell(1, 2, true);
    ASSERT_EQ(e->selectedEntry(), &notesOf(0)[0]);
    EXPECT_EQ(notesOf(0).size(), 2u) << "Control selects, it does not delete";

    tap('e');
    frame();
    // E adds one step, which is 150 ms at 100 BPM.
    EXPECT_EQ(notesOf(0)[0][2], 150);
    std::vector<std::array<double, 3>> b = bars(*e);
    ASSERT_EQ(b.size(), 2u);
    // In entry order: under the selected note, and half a step's bar.
    EXPECT_EQ(b[0], (std::array<double, 3>{40 + 20, 80 + 40, 40}));
    EXPECT_EQ(b[1], (std::array<double, 3>{6 * 40 + 20, 160 + 40, 20}));
    tap('e');
    frame();
    EXPECT_EQ(notesOf(0)[0][2], 300);
    // 300 ms are two steps, and a step is 40 px tall.
    EXPECT_EQ(bars(*e)[0][2], 80);
    EXPECT_EQ(autosaved()->notes[0].sectionNotes[0][2], 300);

    // One press more than needed: 300 goes to 150, then to 0, and the third press has to stay
    // there.
    for (int i = 0; i < 3; ++i) {
        tap('q');
        frame();
    }
    EXPECT_EQ(notesOf(0)[0][2], 0) << "never below 0";
    // The first entry's sustain is now 0 and its bar is gone; the one left belongs to the second
    // entry.
    EXPECT_EQ(bars(*e).size(), 1u);

    // Half a step less than nothing is still nothing.
    clickCell(6, 4, true);
    // 75 - 150 would be -75, so a clamp that tested for exactly 0 would miss this case.
    tap('q');
    frame();
    EXPECT_EQ(notesOf(0)[1][2], 0);
}

TEST_F(ChartEditorTest, AClickDeletesOnlyTheClickedEntryAndUndoRestoresItInItsHalf) {
    Song chart = chartOf(100);
    // The two sides at the same time, in mirrored lanes.
    chart.notes[0].sectionNotes = {{300, 1, 0}, {300, 5, 0}, {900, 2, 0}};
    ChartingState* e = open(chart);
    // Both entries at 300 ms are in row 2 and map to the same arrow, so matching by time and arrow
    // alone could remove the wrong one.
    clickCell(5, 2);
    EXPECT_EQ(notesOf(0), (std::vector<SectionNote>{{300, 1, 0}, {900, 2, 0}}));
    EXPECT_EQ(autosaved()->notes[0].sectionNotes, notesOf(0)) << "a deletion autosaves too";

    ctrlTap('z');
    // The restored entry goes to the end of the list and not back to its old place, so entries are
    // not always in order of time.
    EXPECT_EQ(notesOf(0), (std::vector<SectionNote>{{300, 1, 0}, {900, 2, 0}, {300, 5, 0}}));
    // Starts as false so that the check also fails when the restored note is not drawn at all.
    bool rightHalf = false;
    for (const Drawn& d : drawn(*e))
        if (d.time == 300 && d.lane == 5) rightHalf = d.x == 200 && d.noteData == 1;
    EXPECT_TRUE(rightHalf) << "restored in the right half";

    // There is one step of history: undoing again takes the restored entry out, and a third time
    // puts it back.
    ctrlTap('z');
    EXPECT_EQ(notesOf(0), (std::vector<SectionNote>{{300, 1, 0}, {900, 2, 0}})) << "undo toggles";
    ctrlTap('z');
    EXPECT_EQ(notesOf(0).size(), 3u);
}

TEST_F(ChartEditorTest, KeysDoNothingWhileATextFieldHasTheFocus) {
    struct Row {
        const char* name;
        int tab;
        // A function and not a pointer, because every row opens a new editor and the field does
        // not exist until then.
        flx::FlxText* (*field)(ChartingState&);
    };
    const Row rows[] = {
        {"the song-name field", 2, [](ChartingState& e) -> flx::FlxText* { return e.typingShit.get(); }},
        {"the section-length field", 1, [](ChartingState& e) { return e.stepperLength->text_field.get(); }},
        {"the sustain field", 0, [](ChartingState& e) { return e.stepperSusLength->text_field.get(); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Song chart = chartOf(100, 3);
        chart.notes[0].sectionNotes = {{300, 1, 150}};
        ChartingState* e = open(chart);
        // Selects the entry, so that E and Q would have a sustain to change if they got through.
        clickCell(1, 2, true);
        ASSERT_NE(e->selectedEntry(), nullptr);
        ASSERT_NO_FATAL_FAILURE(showTab(r.tab));
        flx::FlxText& field = *r.field(*e);
        clickScreen(field.x + field.width - 2, field.y + field.height / 2);
        ASSERT_TRUE(e->inputFieldFocused());
        // Without a focused field these keys would change the sustain, the section, the playback,
        // the tab or the writing mode, and Enter would leave the editor. The checks below look for
        // such effects.
        for (std::int32_t key : std::vector<std::int32_t>{'e', 'q', 'd', 'a', ' ', 's', 'w', 'r', '\t', kKeyLAlt, kKeyEnter}) {
            tap(key);
            frame();
        }
        EXPECT_EQ(current<ChartingState>(), e) << "Enter left the editor";
        EXPECT_EQ(notesOf(0)[0], (SectionNote{300, 1, 150}));
        EXPECT_EQ(song().notes[0].lengthInSteps, 16);
        EXPECT_EQ(e->curSection, 0);
        EXPECT_EQ(e->selectedTab(), r.tab);
        EXPECT_FALSE(e->writingNotes);
        EXPECT_FALSE(musicPlaying());

        // A press elsewhere takes the focus away: the keys work again.
        clickScreen(1100, 650);
        ASSERT_FALSE(e->inputFieldFocused());
        tap('d');
        frame();
        // D moves on to the next section again, which shows that the keys were held back by the
        // focus alone.
        EXPECT_EQ(e->curSection, 1);
        game = nullptr;
        stage = nullptr;
    }
}

TEST_F(ChartEditorTest, TabAndShiftTabCycleTheTabsAndAltSwitchesWritingOnlyOnTheNoteTab) {
    ChartingState* e = open(chartOf(100, 2));
    // Lists every visible page, so two pages shown at once would give "Note,Section" and fail the
    // comparison.
    auto shown = [&] {
        std::string out;
        for (const flx::FlxUI* tab : {e->tab_group_note.get(), e->tab_group_section.get(), e->tab_group_song.get()})
            if (tab && tab->visible) out += (out.empty() ? "" : ",") + tab->name;
        return out;
    };
    EXPECT_EQ(e->selectedTab(), 0);
    EXPECT_EQ(shown(), "Note");
    const char* forwards[] = {"Section", "Song", "Note"};
    for (int i = 0; i < 3; ++i) {
        tap('\t');
        frame();
        // The index runs 1, 2 and then back to 0.
        EXPECT_EQ(e->selectedTab(), (i + 1) % 3);
        EXPECT_EQ(shown(), forwards[i]);
    }
    const char* backwards[] = {"Song", "Section", "Note"};
    for (const char* want : backwards) {
        shiftTap('\t');
        EXPECT_EQ(shown(), want);
    }

    // Alt: writing mode on and off on the "Note" tab, nothing elsewhere.
    struct Row {
        int tab;
        bool toggles;
    };
    for (const Row r : {Row{0, true}, Row{1, false}, Row{2, false}}) {
        // Starts from the "Note" tab, where the loop above ended, and presses Tab until the row's
        // tab is up.
        while (e->selectedTab() != r.tab) {
            tap('\t');
            frame();
        }
        tap(kKeyLAlt);
        frame();
        EXPECT_EQ(e->writingNotes, r.toggles) << "tab " << r.tab;
        EXPECT_EQ(e->writingNotesText->text, r.toggles ? "WRITING NOTES" : "") << "tab " << r.tab;
        // Switched off again because the next rows expect the mode to be off.
        if (e->writingNotes) {
            tap(kKeyLAlt);
            frame();
            EXPECT_FALSE(e->writingNotes);
        }
    }
}

// The "Section" tab as a charter uses it: the steppers' buttons and typed
// values, the check boxes, and the tab following the section shown.
TEST_F(ChartEditorTest, TheSectionTabEditsTheSectionShown) {
    Song chart = chartOf(100, 3);
    chart.notes[1].mustHitSection = false;
    chart.notes[1].altAnim = true;
    // Differs from section 0 in each value the tab shows except the tempo, so that a tab which
    // failed to follow the section would be noticed.
    chart.notes[1].lengthInSteps = 8;
    ChartingState* e = open(chart);
    ASSERT_NO_FATAL_FAILURE(showTab(1));
    flx::FlxUINumericStepper& length = *e->stepperLength;
    flx::FlxUINumericStepper& tempo = *e->stepperSectionBPM;
    EXPECT_EQ(length.value, 16);
    EXPECT_TRUE(e->check_mustHitSection->checked);
    EXPECT_EQ(tempo.value, 100);

    // A section change shows the new section on the tab.
    tap('d');
    frame();
    ASSERT_EQ(e->curSection, 1);
    EXPECT_EQ(length.value, 8);
    EXPECT_FALSE(e->check_mustHitSection->checked);
    EXPECT_TRUE(e->check_altAnim->checked);
    EXPECT_FALSE(e->check_changeBPM->checked);
    // With mustHitSection off the opponent's head is on the left.
    EXPECT_EQ(e->leftIcon->animation->get_curAnim()->name, std::optional<std::string>("dad"));
    tap('a');
    frame();
    ASSERT_EQ(e->curSection, 0);

    // The length: steps of 4, never below 4, the grid 40 px a step.
    struct LengthRow {
        int minusClicks, plusClicks;
        int steps;
    };
    // The rows build on each other: 16 - 4 = 12, then 12 - 8 = 4, then one more click that is held
    // at 4, then 4 + 12 = 16.
    for (const LengthRow r : {LengthRow{1, 0, 12}, LengthRow{2, 0, 4}, LengthRow{1, 0, 4}, LengthRow{0, 3, 16}}) {
        minus(length, r.minusClicks);
        plus(length, r.plusClicks);
        EXPECT_EQ(length.value, r.steps);
        EXPECT_EQ(song().notes[0].lengthInSteps, r.steps);
        EXPECT_EQ(e->gridBG->height, 40 * r.steps);
    }
    EXPECT_EQ(autosaved()->notes[0].lengthInSteps, 16);

    // The tempo: typed 0 is stored as 1, and the stepper shows it; the
    // tempo map has it at the end of the frame.
    ASSERT_FALSE(song().notes[0].changeBPM);
    // The section's tempo reaches the map only with this box ticked, so it comes before the tempo
    // edits.
    clickMiddle(*e->check_changeBPM->box);
    EXPECT_TRUE(song().notes[0].changeBPM);
    typeInto(tempo, "0");
    EXPECT_EQ(song().notes[0].bpm, 1);
    EXPECT_EQ(tempo.value, 1);
    // The buttons change the tempo by 1 a click: 1 + 119 = 120.
    plus(tempo, 119);
    EXPECT_EQ(song().notes[0].bpm, 120);
    ASSERT_FALSE(Conductor::bpmChangeMap.empty());
    EXPECT_EQ(Conductor::bpmChangeMap.front().bpm, 120);
    EXPECT_EQ(autosaved()->notes[0].bpm, 120);

    // The check boxes change their own field only; "Must hit section" also
    // swaps the heads at once.
    struct BoxRow {
        flx::FlxUICheckBox* box;
        // A pointer to the member lets one loop flip and compare whichever flag belongs to the
        // row's box.
        bool Section::*field;
        const char* leftHead;
    };
    const BoxRow boxes[] = {
        {e->check_mustHitSection.get(), &Section::mustHitSection, "dad"},
        {e->check_altAnim.get(), &Section::altAnim, "dad"},
        {e->check_mustHitSection.get(), &Section::mustHitSection, "bf"},
    };
    for (const BoxRow& r : boxes) {
        // A copy taken before the click. Only the row's flag is flipped in the expected section,
        // so a box that touched a second field would fail one of the comparisons below.
        const Section before = song().notes[0];
        clickMiddle(*r.box->box);
        Section want = before;
        want.*r.field = !(before.*r.field);
        EXPECT_EQ(song().notes[0].mustHitSection, want.mustHitSection);
        EXPECT_EQ(song().notes[0].altAnim, want.altAnim);
        EXPECT_EQ(song().notes[0].changeBPM, want.changeBPM);
        EXPECT_EQ(song().notes[0].bpm, want.bpm);
        EXPECT_EQ(r.box->checked, want.*r.field);
        EXPECT_EQ(e->leftIcon->animation->get_curAnim()->name, std::optional<std::string>(r.leftHead));
        EXPECT_EQ(autosaved()->notes[0].altAnim, want.altAnim);
    }

    // "Copy last section" copies from as many sections back as its stepper
    // says.
    notesOf(0) = {{300, 1, 0}};
    tap('d');
    frame();
    tap('d');
    frame();
    ASSERT_EQ(e->curSection, 2);
    // The stepper starts at 1, so one click reaches back to section 0. Section 1 is 8 steps long,
    // yet the copy counts 16 steps for it too: 300 + 32 * 125 = 4300 ms.
    plus(*e->stepperCopy);
    EXPECT_EQ(e->stepperCopy->value, 2);
    flx::FlxButton* copy = button("Copy last section");
    ASSERT_NE(copy, nullptr);
    clickMiddle(*copy);
    // Two 16-step sections on at 120 bpm (section 0's tempo from here on).
    EXPECT_EQ(notesOf(2), (std::vector<SectionNote>{{300 + 2 * 16 * 125.0, 1, 0}}));
}

// The "Note" tab's sustain stepper edits the selected entry, and nothing
// without one; the "Song" tab's boxes and steppers edit the chart.
TEST_F(ChartEditorTest, TheNoteAndSongTabsEditTheSelectedEntryAndTheChart) {
    Song chart = chartOf(100, 2);
    chart.notes[0].sectionNotes = {{300, 1, 0}};
    ChartingState* e = open(chart);
    flx::FlxUINumericStepper& sustain = *e->stepperSusLength;
    // Half a step at 100 BPM.
    EXPECT_EQ(sustain.stepSize, 75);
    EXPECT_EQ(sustain.max, 150 * 16 * 4);
    // With nothing selected the click must change neither the chart nor the autosave.
    plus(sustain);
    EXPECT_EQ(notesOf(0)[0][2], 0) << "no entry is selected";
    EXPECT_FALSE(autosaved());

    clickCell(1, 2, true);
    ASSERT_EQ(e->selectedEntry(), &notesOf(0)[0]);
    // Three times 75 on the entry's own 0 gives 225, so selecting it has put the stepper back to
    // the entry's sustain after the earlier click.
    plus(sustain, 3);
    EXPECT_EQ(notesOf(0)[0][2], 225);
    ASSERT_EQ(bars(*e).size(), 1u);
    // 225 ms are 1.5 steps, and 1.5 * 40 = 60 px.
    EXPECT_EQ(bars(*e)[0][2], 60);
    EXPECT_EQ(autosaved()->notes[0].sectionNotes[0][2], 225);
    tap('e');
    frame();
    EXPECT_EQ(sustain.value, 375) << "the stepper follows E";
    // 375 - 6 * 75 would be -75; the stepper stops at 0.
    minus(sustain, 6);
    EXPECT_EQ(notesOf(0)[0][2], 0);

    ASSERT_NO_FATAL_FAILURE(showTab(2));
    // "Has voice track" and "Mute Instrumental (in editor)".
    EXPECT_TRUE(e->check_voices->checked);
    clickMiddle(*e->check_voices->box);
    EXPECT_FALSE(song().needsVoices);
    EXPECT_FALSE(autosaved()->needsVoices);
    // The mute box acts on this sound's volume, so the test needs the instrumental to be there.
    ASSERT_TRUE(flx::FlxG::sound->music);
    clickMiddle(*e->check_mute_inst->box);
    EXPECT_EQ(flx::FlxG::sound->music->get_volume(), 0);
    clickMiddle(*e->check_mute_inst->box);
    EXPECT_EQ(flx::FlxG::sound->music->get_volume(), 1);

    // "Reload Audio" while playing: both new tracks wait at 0, no other
    // track plays, and the instrumental is back at 0.6 though the mute box
    // stays ticked.
    clickMiddle(*e->check_mute_inst->box);
    // Playing before the reload, so that a track left running would be caught by the count below.
    tap(' ');
    frame();
    run(0.3);
    ASSERT_TRUE(musicPlaying());
    ASSERT_NE(button("Reload Audio"), nullptr);
    clickMiddle(*button("Reload Audio"));
    // Fetched again after the reload, because the instrumental may now be a different sound.
    flx::FlxSound& inst = *flx::FlxG::sound->music;
    EXPECT_FALSE(inst.get_playing());
    EXPECT_EQ(inst.get_time(), 0);
    EXPECT_DOUBLE_EQ(inst.get_volume(), 0.6);
    EXPECT_TRUE(e->check_mute_inst->checked);
    ASSERT_TRUE(e->vocals);
    EXPECT_FALSE(e->vocals->get_playing());
    EXPECT_EQ(e->vocals->get_time(), 0);
    // Counts over the whole sound list and not just the editor's vocals, which would also find an
    // old vocal track that was replaced but never stopped.
    int playing = 0;
    for (int i = 0; i < flx::FlxG::sound->list->length; ++i)
        if (flx::FlxSound* snd = flx::FlxG::sound->list->member(i); snd && snd->get_playing()) ++playing;
    EXPECT_EQ(playing, 0);

    // The song's tempo: tenths on the stepper, whole numbers in the chart at
    // the end of the frame, and the tempo map from it.
    EXPECT_EQ(e->stepperSongBPM->value, 100);
    plus(*e->stepperSongBPM, 4);
    EXPECT_EQ(song().bpm, 100) << "100.4 is cut to 100";
    plus(*e->stepperSongBPM, 6);
    EXPECT_EQ(e->stepperSongBPM->text_field->text, "101");
    EXPECT_EQ(song().bpm, 101) << "cut as shown, though ten tenths add up to a little less";
    EXPECT_EQ(Conductor::bpm, 101);
    EXPECT_EQ(autosaved()->bpm, 101);

    // The scroll speed.
    EXPECT_EQ(e->stepperSpeed->value, 1);
    plus(*e->stepperSpeed, 3);
    // Compared with a tolerance, since tenths have no exact binary form and three of them need not
    // add up to exactly 0.3.
    EXPECT_NEAR(song().speed, 1.3, 1e-9);
    EXPECT_NEAR(autosaved()->speed, 1.3, 1e-9);
}

// The characters' pickers write the chosen character's name; a name the
// list lacks is kept until one is chosen.
TEST_F(ChartEditorTest, TheCharacterPickersWriteTheChosenName) {
    Song chart = chartOf(100, 2);
    chart.player1 = "bf";
    // Not in the picker's list. The header has to show something, but merely opening the editor
    // must not put that name into the chart.
    chart.player2 = "nobody";
    ChartingState* e = open(chart);
    ASSERT_NO_FATAL_FAILURE(showTab(2));
    flx::FlxUIDropDownMenu& p1 = *e->player1DropDown;
    flx::FlxUIDropDownMenu& p2 = *e->player2DropDown;
    EXPECT_EQ(p1.header->text->text, "bf");
    EXPECT_EQ(p2.header->text->text, "bf") << "an unknown name shows the list's first";
    EXPECT_EQ(song().player2, "nobody");

    struct Row {
        flx::FlxUIDropDownMenu* menu;
        const char* pick;
        // The chart stores a name for each player; the pointer to the member picks the one this
        // menu writes.
        std::string Song::*field;
    };
    for (const Row r : {Row{&p2, "pico", &Song::player2}, Row{&p1, "bf-car", &Song::player1}}) {
        SCOPED_TRACE(r.pick);
        // The items can be clicked only while the list is open, and choosing one closes it again.
        clickMiddle(*r.menu->header->button);
        ASSERT_TRUE(r.menu->isOpen());
        flx::FlxUIButton* item = nullptr;
        for (const auto& b : r.menu->list)
            if (b && b->getLabel() && b->getLabel()->text == r.pick) item = b.get();
        // Guards the click below in case the list lacks the row's name.
        ASSERT_NE(item, nullptr);
        clickMiddle(*item);
        EXPECT_FALSE(r.menu->isOpen());
        EXPECT_EQ(song().*r.field, r.pick) << "the name, not the index";
        EXPECT_EQ(r.menu->header->text->text, r.pick);
        // value() throws when there is no autosave, so that case ends as a failed test.
        EXPECT_EQ(autosaved().value().*r.field, r.pick);
    }
}

TEST_F(ChartEditorTest, SectionsOfAnyLengthDrawWithinTheBitmapLimit) {
    struct Row {
        int length;
        double gridHeight;
        int rows;
    };
    // The drawn rows are held between 1 and 400, and 400 rows of 40 px make 16000 px. The lengths
    // 0 and -5 still get one row.
    const Row rows[] = {{0, 40, 1}, {8, 320, 8}, {400, 16000, 400}, {5000, 16000, 400}, {-5, 40, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE("length " + std::to_string(r.length));
        Song chart = chartOf(100, 2);
        chart.notes[0].lengthInSteps = r.length;
        // Four steps into the section.
        chart.notes[0].sectionNotes = {{600, 3, 0}};
        ChartingState* e = open(chart);
        EXPECT_EQ(e->gridBG->height, r.gridHeight);
        EXPECT_EQ(e->gridBG->width, 320);
        EXPECT_EQ(e->gridBlackLine->height, r.gridHeight);
        EXPECT_EQ(e->drawnSteps(), r.rows);
        EXPECT_EQ(song().notes[0].lengthInSteps, r.length) << "the chart keeps its length";
        const std::vector<Drawn> d = drawn(*e);
        ASSERT_EQ(d.size(), 1u);
        // The grid is 8 * 40 = 320 px tall and stands for 16 steps, so a step is 20 px here and
        // the note four steps in lies at 80.
        if (r.length == 8) {
            EXPECT_EQ(d[0].y, 80) << "16 steps span the whole grid";
        }
        // Lengths of zero or less must not lead to a division that leaves the note without a real
        // position.
        EXPECT_TRUE(std::isfinite(d[0].y));
        // Starts the save; the dialog's answer is handled in the frame that follows.
        e->saveLevel();
        frame();
        ASSERT_EQ(dialog->texts.size(), 1u);
        EXPECT_EQ(Song::parseJSONshit(dialog->texts[0]).notes[0].lengthInSteps, r.length);
        // The dialog serves all rows, and each of them expects exactly one text.
        dialog->texts.clear();
        game = nullptr;
        stage = nullptr;
    }
}

TEST_F(ChartEditorTest, EntriesWithLanesOffTheGridAreKeptButNeitherDrawnNorChanged) {
    Song chart = chartOf(100, 2);
    // A lane can be drawn when it is a whole number from 0 to 7, so of these four only the last
    // qualifies.
    chart.notes[0].sectionNotes = {{150, -1, 0}, {300, 8, 0}, {450, 2.5, 0}, {600, 2, 0}};
    ChartingState* e = open(chart);
    const std::vector<Drawn> d = drawn(*e);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].lane, 2);
    // A click where the 2.5 entry would be adds a note in lane 2; swap
    // moves only the drawable entry.
    clickCell(2, 3);
    // Both notes in lane 2 move to lane 6, the old one at 600 ms and the one just added at 450 ms.
    // The other three keep their lanes.
    e->swapSection();
    frame();
    EXPECT_EQ(notesOf(0), (std::vector<SectionNote>{{150, -1, 0}, {300, 8, 0}, {450, 2.5, 0}, {600, 6, 0}, {450, 6, 0}}));
    e->saveLevel();
    frame();
    ASSERT_EQ(dialog->texts.size(), 1u);
    EXPECT_EQ(Song::parseJSONshit(dialog->texts[0]).notes[0].sectionNotes, notesOf(0));
    // The autosave must keep the odd lanes as well, not just the saved file.
    EXPECT_EQ(autosaved()->notes[0].sectionNotes, notesOf(0));
}

TEST_F(ChartEditorTest, SectionStartTimesCountFourBeatsAtEachSectionsTempo) {
    Song chart = chartOf(150, 5);
    chart.notes[2].changeBPM = true;
    chart.notes[2].bpm = 100;
    // Twice the usual length, and still the next section starts 1600 ms later: the start times
    // count four beats whatever the length.
    chart.notes[1].lengthInSteps = 32;
    ChartingState* e = open(chart);
    // Four beats are 1600 ms at 150 BPM and 2400 ms at 100 BPM. Section 2 switches to 100 and the
    // sections after it stay there: 3200 + 2400 = 5600, then 8000.
    const double starts[] = {0, 1600, 3200, 5600, 8000};
    for (int s = 0; s < 5; ++s) {
        // Set directly, since sectionStartTime works from curSection and nothing else about
        // changing sections matters here.
        e->curSection = s;
        EXPECT_EQ(e->sectionStartTime(), starts[s]) << "section " << s;
    }
    e->curSection = 0;

    // With 16-step sections the editor's section starts are the tempo map's.
    Song plain = chartOf(150, 5);
    plain.notes[2].changeBPM = true;
    plain.notes[2].bpm = 100;
    plain.notes[4].changeBPM = true;
    plain.notes[4].bpm = 180;
    PlayState::SONG = plain;
    e->_song = &*PlayState::SONG;
    // The map still describes the earlier chart, so it is rebuilt before the two are compared.
    Conductor::mapBPMChanges(song());
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 2u);
    for (const TempoChange& change : Conductor::bpmChangeMap) {
        // stepTime / 16 is the section's index: the change at step 32 belongs to section 2 and the
        // one at step 64 to section 4.
        e->curSection = static_cast<int>(change.stepTime / 16);
        EXPECT_DOUBLE_EQ(e->sectionStartTime(), change.songTime);
    }
}

TEST_F(ChartEditorTest, ASectionTempoIsAtLeastOneAndReachesTheTempoMapInItsFrame) {
    struct Row {
        double value;
        double stored;
    };
    // Fractions are cut off, anything below 1 or not a number becomes 1, and a value too large for
    // an int is held at its maximum.
    const Row rows[] = {{0, 1}, {0.5, 1}, {-20, 1}, {150.9, 150}, {std::nan(""), 1}, {1e300, 2147483647}};
    ChartingState* e = open(chartOf(100, 3));
    e->changeSection(1);
    // Without this flag the section's tempo is not a tempo change and the map would stay empty.
    song().notes[1].changeBPM = true;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        e->setSectionTempo(r.value);
        frame();
        EXPECT_EQ(song().notes[1].bpm, r.stored);
        ASSERT_EQ(Conductor::bpmChangeMap.size(), r.stored == 100 ? 0u : 1u);
        EXPECT_EQ(Conductor::bpmChangeMap[0].bpm, static_cast<int>(r.stored));
        EXPECT_TRUE(std::isfinite(e->sectionStartTime()));
        // Section 1's start depends only on the section before it. The start of section 2 has
        // section 1's tempo in it, so this is where a tempo of 0 would give infinity.
        e->curSection = 2;
        EXPECT_TRUE(std::isfinite(e->sectionStartTime()));
        // setSectionTempo edits the current section, so the next row needs section 1 to be current
        // again.
        e->curSection = 1;
    }
}

TEST_F(ChartEditorTest, CopyClearAndSwapEditTheCurrentSection) {
    auto base = [] {
        Song chart = chartOf(100, 4);
        chart.notes[0].sectionNotes = {{150, 1, 0}};
        chart.notes[1].sectionNotes = {{2400, 1, 0}, {2700.5, 6, 75.5}};
        return chart;
    };
    ChartingState* e = open(base());
    e->changeSection(2);
    // Copies from one section back: 16 steps of 150 ms move the times by 2400, so 2400 becomes
    // 4800 and 2700.5 becomes 5100.5. Lanes and sustains stay.
    e->copySection(1);
    EXPECT_EQ(notesOf(2), (std::vector<SectionNote>{{4800, 1, 0}, {5100.5, 6, 75.5}}));
    e->copySection(1);
    EXPECT_EQ(notesOf(2).size(), 4u) << "twice: twice the notes";

    // A count of 0 copies the section onto itself once; a source or target
    // that does not exist copies nothing.
    e->copySection(0);
    // Four entries become eight. The source is also the target here, so a loop that kept reading
    // the growing list would never end.
    EXPECT_EQ(notesOf(2).size(), 8u);
    const Song before = song();
    // From section 2 these ask for the sections -2, -997, 1001 and 4. The last one lies just past
    // the end of a chart with four sections.
    for (int count : {4, 999, -999, -2}) {
        e->copySection(count);
        for (std::size_t s = 0; s < 4; ++s)
            EXPECT_EQ(song().notes[s].sectionNotes, before.notes[s].sectionNotes) << "count " << count;
    }

    e->changeSection(1);
    e->swapSection();
    // A swap moves a lane by 4 into the other half: 1 becomes 5 and 6 becomes 2.
    EXPECT_EQ(notesOf(1), (std::vector<SectionNote>{{2400, 5, 0}, {2700.5, 2, 75.5}})) << "only the lanes";
    e->clearSection();
    EXPECT_TRUE(notesOf(1).empty());
    EXPECT_EQ(notesOf(0).size(), 1u);
    // The section was cleared by a direct call; the frame gives the editor the chance to write the
    // autosave.
    frame();
    EXPECT_TRUE(autosaved()->notes[1].sectionNotes.empty());
}

TEST_F(ChartEditorTest, ACopyPastTheNoteLimitIsRefusedAndChangesNothing) {
    Song chart = chartOf(100, 2);
    // Two heads and two holds of 499,999 steps: exactly the most a chart
    // may have.
    chart.notes[0].sectionNotes = {{0, 0, 150.0 * 499999}, {0, 1, 150.0 * 499999}};
    ChartingState* e = open(chart);
    e->changeSection(1);
    e->copySection(1);
    frame();
    // The copy is refused as a whole; the entries that come first are not added either.
    EXPECT_TRUE(notesOf(1).empty());
    EXPECT_TRUE(e->messageText->visible);
    EXPECT_EQ(e->messageText->text, "Chart too large: more than 1000000 notes");
    // A sustain that would pass it is refused alike.
    e->changeSection(0);
    clickCell(0, 0, true);
    // One step more would make 1000001 notes, so the sustain has to stay as it was.
    tap('e');
    frame();
    EXPECT_EQ(notesOf(0)[0][2], 150.0 * 499999);
}

TEST_F(ChartEditorTest, RAndShiftRMoveTheMusicToTheSectionOrTheSongsStart) {
    PlayState::storyDifficulty = 2;
    ChartingState* e = open(Song::loadFromJson("bopeebo-hard", "bopeebo"));
    flx::FlxSound* music = flx::FlxG::sound->music.get();
    tap('d');
    tap('d');
    frame();
    ASSERT_EQ(e->curSection, 2);
    // Two sections of 2400 ms at 100 BPM. Changing the section moves the music along with it.
    EXPECT_EQ(music->get_time(), 4800);
    tap(' ');
    // Moves the music on from the section's start, so that R has a distance to go back.
    run(0.3);
    EXPECT_GT(music->get_time(), 4800);
    tap('r');
    frame();
    // Plain R stays in the section and goes to its start; with Shift the section changes to 0 as
    // well.
    EXPECT_EQ(e->curSection, 2);
    EXPECT_FALSE(music->get_playing());
    EXPECT_EQ(music->get_time(), 4800);
    EXPECT_EQ(e->vocals->get_time(), 4800);
    shiftTap('r');
    EXPECT_EQ(e->curSection, 0);
    EXPECT_EQ(music->get_time(), 0);
    EXPECT_EQ(e->vocals->get_time(), 0);
}

TEST_F(ChartEditorTest, SpaceWheelAndWSKeepBothTracksInStep) {
    ChartingState* e = open(Song::loadFromJson("bopeebo-hard", "bopeebo"));
    flx::FlxSound* music = flx::FlxG::sound->music.get();
    ASSERT_TRUE(e->vocals);
    EXPECT_FALSE(music->get_playing());
    EXPECT_FALSE(e->vocals->get_playing());

    // The checks follow without another frame, because tap already lets the editor handle the key.
    tap(' ');
    EXPECT_TRUE(music->get_playing());
    EXPECT_TRUE(e->vocals->get_playing());
    run(0.5);
    tap(' ');
    EXPECT_FALSE(music->get_playing());
    EXPECT_FALSE(e->vocals->get_playing());
    const double paused = music->get_time();
    EXPECT_GT(paused, 300);
    // While they play the two tracks may drift a little apart, hence the 30 ms. After a seek below
    // they have to agree exactly.
    EXPECT_NEAR(e->vocals->get_time(), paused, 30);

    // The wheel: 0.4 of a step per notch, towards the start for a notch up.
    mouse(platform::WindowEvent::Kind::MouseWheel, 100, 100, 1);
    frame();
    // A notch up goes back by 0.4 * 150 = 60 ms.
    EXPECT_DOUBLE_EQ(music->get_time(), paused - 0.4 * 150);
    EXPECT_DOUBLE_EQ(e->vocals->get_time(), music->get_time());

    // S held: 700 ms of song per second.
    double t = music->get_time();
    down('s');
    frames(10);
    // Released before the last frame runs, so ten frames count: 700 * 0.007 = 4.9 ms each, 49 ms
    // in all.
    up('s');
    frame();
    EXPECT_NEAR(music->get_time(), t + 700 * 0.007 * 10, 1e-9);
    EXPECT_DOUBLE_EQ(e->vocals->get_time(), music->get_time());
    // Shift+W: two steps back per press.
    t = music->get_time();
    shiftTap('w');
    // Two steps of 150 ms. The key is down for a whole tap, yet the jump happens once.
    EXPECT_DOUBLE_EQ(music->get_time(), t - 300);
    EXPECT_DOUBLE_EQ(e->vocals->get_time(), music->get_time());
    // Seeking while paused must not set the music going.
    EXPECT_FALSE(music->get_playing());

    // Played on, both stay together.
    tap(' ');
    run(1);
    EXPECT_NEAR(e->vocals->get_time(), music->get_time(), 30);
}

TEST_F(ChartEditorTest, AtTheEndOfTheInstrumentalBothTracksWaitAtTheStart) {
    ChartingState* e = open(Song::loadFromJson("bopeebo-hard", "bopeebo"));
    flx::FlxSound* music = flx::FlxG::sound->music.get();
    // Makes sure that the position 200 ms before the end lies well inside the track.
    ASSERT_GT(music->get_length(), 1000);
    const double nearEnd = music->get_length() - 200;
    music->set_time(nearEnd);
    // Both tracks are moved by hand, since setting the music's time directly goes past the
    // editor's own syncing.
    e->vocals->set_time(nearEnd);
    tap(' ');
    // Far longer than the 200 ms left, so the end is passed within this run.
    run(1);
    EXPECT_FALSE(music->get_playing());
    EXPECT_FALSE(e->vocals->get_playing());
    EXPECT_EQ(music->get_time(), 0);
    EXPECT_EQ(e->vocals->get_time(), 0);
    EXPECT_EQ(e->curSection, 0);
    run(0.5);
    EXPECT_FALSE(music->get_playing()) << "the instrumental does not start again on its own";
    EXPECT_EQ(music->get_time(), 0);
}

std::string readFile(const fs::path& p) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ChartEditorTest, SaveHandsTheDialogTheWholeChartUnderTheSongsFileName) {
    // Carries two keys without a typed field, stage in the song and zoom in the section, which
    // must come out of the save again.
    const std::string file = R"({"song":{"song":"Bopeebo","bpm":100,"stage":"stage","notes":[)"
                             R"({"sectionNotes":[[0,1,0]],"lengthInSteps":16,"mustHitSection":true,"zoom":2}],)"
                             R"("needsVoices":true,"speed":1.1,"player1":"bf","player2":"dad"}})";
    struct Row {
        int difficulty;
        const char* name;
    };
    const Row rows[] = {{0, "bopeebo-easy.json"}, {1, "bopeebo.json"}, {2, "bopeebo-hard.json"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PlayState::storyDifficulty = r.difficulty;
        dialog->texts.clear();
        dialog->names.clear();
        dialog->folders.clear();
        ChartingState* e = open(Song::parseJSONshit(file, "file"));
        // Adds {600, 6, 0}: row 4 at 150 ms a row. The saved text has to hold the edit, not just
        // what was read.
        clickCell(6, 4);
        e->saveLevel();
        EXPECT_NE(e->_file, nullptr) << "the answer comes next frame";
        frame();
        EXPECT_EQ(e->_file, nullptr);
        ASSERT_EQ(dialog->names, std::vector<std::string>{r.name});
        // The folder is the song's name in lower case and has no difficulty suffix, unlike the
        // file name.
        EXPECT_EQ(dialog->folders, std::vector<std::string>{"bopeebo"});
        const std::string& text = dialog->texts[0];
        // rfind with position 0 can match only at the very start, so this tests for the prefix.
        EXPECT_EQ(text.rfind("{\"song\":{", 0), 0u) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos);
        const nlohmann::ordered_json rec = nlohmann::ordered_json::parse(text).at("song");
        EXPECT_EQ(rec.at("stage"), "stage");
        EXPECT_EQ(rec.at("notes").at(0).at("zoom"), 2);
        EXPECT_EQ(rec.at("notes").at(0).at("sectionNotes"), nlohmann::ordered_json::parse("[[0,1,0],[600,6,0]]"));
        EXPECT_FALSE(e->messageText->visible);
        game = nullptr;
        stage = nullptr;
    }
}

TEST_F(ChartEditorTest, ACancelledOrFailedSaveLeavesTheChartAndSaysWhy) {
    struct Row {
        platform::SaveAnswer answer;
        const char* message;  // none for a cancel
    };
    const Row rows[] = {
        {platform::SaveAnswer::cancel(), nullptr},
        {platform::SaveAnswer::ioError("No space left on device"),
         "Could not save bopeebo-hard.json: No space left on device"},
    };
    PlayState::storyDifficulty = 2;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message ? r.message : "cancel");
        ChartingState* e = open(Song::loadFromJson("bopeebo-hard", "bopeebo"));
        clickCell(6, 4);
        // A copy, because song() is the chart that the save must leave alone. Comparing the
        // written texts also covers the keys without typed fields.
        const Song before = song();
        dialog->answer = r.answer;
        ::testing::internal::CaptureStderr();
        e->saveLevel();
        frame();
        // Read after the frame, since the dialog's answer is taken up there and the warning comes
        // with it.
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(e->_file, nullptr);
        EXPECT_EQ(ChartWriter::text(song()), ChartWriter::text(before));
        EXPECT_EQ(e->messageText->visible, r.message != nullptr);
        if (r.message) {
            EXPECT_EQ(e->messageText->text, r.message);
            // A scroll factor of 0 holds the message in place on screen while the camera follows
            // the grid.
            EXPECT_EQ(e->messageText->scrollFactor->x, 0);
            EXPECT_EQ(e->messageText->scrollFactor->y, 0);
            EXPECT_NE(err.find(std::string("[WARNING] ") + r.message), std::string::npos) << err;
            // Slightly longer than the message's time, so rounding in the frame times cannot leave
            // it on.
            run(ChartingState::kMessageSeconds + 0.1);
            EXPECT_FALSE(e->messageText->visible) << "shown for its time";
        }
        game = nullptr;
        stage = nullptr;
    }
}

TEST_F(ChartEditorTest, ReloadJsonAfterASaveReadsTheSavedFileBack) {
    char tmpl[] = "/tmp/torv-editor-mods-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path mods = tmpl;
    ModOverlay::init(mods.string(), {"introMod"});
    // Without a factory the editor uses its own dialog, so this test writes real files into the
    // mod folder set up above.
    ChartingState::saveDialogFactory = nullptr;
    PlayState::storyDifficulty = 2;

    ChartingState* e = open(Song::loadFromJson("bopeebo-hard", "bopeebo"));
    clickCell(6, 4);
    e->saveLevel();
    frame();
    const fs::path saved = mods / "introMod/data/bopeebo/bopeebo-hard.json";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_FALSE(fs::exists(saved.string() + ".bak"));
    const std::string first = readFile(saved);
    // A different cell, so that the second file differs from the first and the backup can be told
    // apart from it.
    clickCell(7, 5);
    e->saveLevel();
    frame();
    EXPECT_EQ(readFile(saved.string() + ".bak"), first);

    // Copied before the reload, which replaces the chart in PlayState::SONG.
    const Song edited = song();
    e->loadJson("bopeebo");
    frames(2);
    ChartingState* reloaded = editor();
    // A reload enters the editor anew. From here on e is good for comparing and must not be used.
    ASSERT_NE(reloaded, e);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(ChartWriter::text(song()), ChartWriter::text(edited));
    // The overlay is reset and the game dropped before the folder they were using is deleted.
    ModOverlay::reset();
    game = nullptr;
    stage = nullptr;
    std::error_code ec;
    fs::remove_all(mods, ec);
}

TEST_F(ChartEditorTest, ReloadJsonReadsTheChartOfTheDifficultyPlayed) {
    for (int difficulty : {0, 1, 2}) {
        SCOPED_TRACE(difficulty);
        PlayState::storyDifficulty = difficulty;
        // Starts from an empty one-section chart, so a match with the expected text can come only
        // from the file.
        ChartingState* e = open(chartOf(100, 1, "Bopeebo"));
        e->loadJson("bopeebo");
        frames(2);
        ASSERT_NE(editor(), e);
        const Song expected =
            Song::loadFromJson(Highscore::formatSong("bopeebo", difficulty), "bopeebo");
        EXPECT_EQ(ChartWriter::text(song()), ChartWriter::text(expected));
        game = nullptr;
        stage = nullptr;
    }
}

TEST_F(ChartEditorTest, ASongNameWithAPathInItIsRefusedAndNothingIsReadOrWritten) {
    ChartingState* e = open(chartOf(100));
    e->typingShit->set_text("../x");
    // The chart takes the field's new text within a frame; the check below makes sure that it did
    // before any action runs.
    frame();
    ASSERT_EQ(song().song, "../x");
    const std::string before = ChartWriter::text(song());
    struct Row {
        const char* name;
        std::function<void()> act;
    };
    const Row rows[] = {
        {"Save", [&] { e->saveLevel(); }},
        {"Reload JSON", [&] { e->loadJson(song().song); }},
        {"Reload Audio", [&] { e->loadSong(song().song); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Hidden before each action, so a message left from the row before cannot pass for this
        // one's.
        e->messageText->set_visible(false);
        r.act();
        frames(2);
        // The same editor is still running: a refused reload must not restart it.
        EXPECT_EQ(editor(), e);
        EXPECT_TRUE(e->messageText->visible);
        EXPECT_EQ(e->messageText->text, "Song name not allowed: ../x");
        EXPECT_TRUE(dialog->texts.empty());
        EXPECT_EQ(ChartWriter::text(song()), before);
    }
}

TEST_F(ChartEditorTest, LoadAutosaveBringsBackTheLastEditsAndSaysWhenThereAreNone) {
    PlayState::storyDifficulty = 2;
    ChartingState* e = open(Song::loadFromJson("bopeebo-hard", "bopeebo"));
    EXPECT_FALSE(autosaved());
    e->loadAutosave();
    frame();
    EXPECT_EQ(editor(), e);
    EXPECT_EQ(e->messageText->text, "No autosave to load");

    tap('d');
    frame();
    ASSERT_EQ(e->curSection, 1);
    // Add one, delete one of the chart's (2400 ms, lane 1, row 0).
    clickCell(7, 5);
    // Makes sure that the click below hits an entry; on an empty cell it would add one.
    ASSERT_EQ(notesOf(1).front(), (SectionNote{2400, 1, 0}));
    clickCell(1, 0);
    const Song edited = song();
    // Section 1 starts at 2400 ms and row 5 is 5 * 150 = 750 ms further, so the new entry is at
    // 3150 ms.
    ASSERT_EQ(edited.notes[1].sectionNotes.back(), (SectionNote{2400 + 5 * 150, 7, 0}));

    // Reload JSON drops the edits, the autosave brings them back.
    e->loadJson("bopeebo");
    frames(2);
    ChartingState* reloaded = editor();
    ASSERT_NE(reloaded, e);
    // Without this difference the later comparison would pass even if the autosave had changed
    // nothing.
    EXPECT_NE(song().notes[1].sectionNotes, edited.notes[1].sectionNotes);
    reloaded->loadAutosave();
    frames(2);
    ChartingState* restored = editor();
    ASSERT_NE(restored, reloaded);
    EXPECT_EQ(song().notes[1].sectionNotes, edited.notes[1].sectionNotes);
    EXPECT_TRUE(song().validScore);

    // A damaged autosave leaves the chart.
    flx::FlxG::save->data->set("autosave", "{\"song\":{\"bpm\":");
    restored->loadAutosave();
    frames(2);
    EXPECT_EQ(editor(), restored);
    EXPECT_EQ(restored->messageText->text, "No autosave to load");
    EXPECT_EQ(song().notes[1].sectionNotes, edited.notes[1].sectionNotes);
}

TEST_F(ChartEditorTest, AFrameWithoutEditsAndARebuildOfTheGridAllocateNothing) {
    Song chart = chartOf(120, 2);
    // Four rounds over the 16 steps of 125 ms, so every entry lies in section 0. The lanes run
    // from 0 to 7, and every second entry has a hold of two steps, so bars are rebuilt as well as
    // notes.
    for (int i = 0; i < 64; ++i)
        chart.notes[0].sectionNotes.push_back({(i % 16) * 125.0, static_cast<double>(i % 8), i % 2 ? 250.0 : 0});
    ChartingState* e = open(chart);
    // Lets one-time setup and first growth of the buffers happen before counting starts.
    frames(5);
    testsupport::AllocCounter counter;
    e->updateGrid();
    EXPECT_EQ(counter.allocations(), 0u) << "a rebuild of the grid";
    // Starts again from zero so that the idle frames are judged apart from the rebuild.
    counter.reset();
    frames(5);
    EXPECT_EQ(counter.allocations(), 0u) << "idle frames";
}

}  // namespace
}  // namespace game::testing
