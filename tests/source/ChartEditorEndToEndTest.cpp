// The chart editor as a charter meets it, in a run of the real game driven
// only by key and mouse reports put into the window's own event queue: from
// the title through free play to the play screen, SEVEN into the editor,
// edits on the grid and in the tab box, "Save" into the mod folder, Enter
// back to a play screen, and the saved chart played from free play again.
// What is asserted is read from the game: the screen, the drawn pixels, the
// chart in PlayState::SONG, the save slot and the files on disk.
//
// Every run has its own copy of the content tree (hard links; see
// ContentTreeCopy.h), so the charts it saves reach no other test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FlxG.h"
#include "engine/graphics/text/FlxText.h"
#include "engine/render/FlxCamera.h"
#include "engine/ui/FlxButton.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/widgets/FlxUICheckBox.h"
#include "engine/ui/widgets/FlxUIInputText.h"
#include "engine/ui/widgets/FlxUINumericStepper.h"
#include "engine/ui/widgets/FlxUITabMenu.h"
#include "engine/util/Dynamic.h"
#include "engine/util/FlxSave.h"
#include "platform/WindowEventQueue.h"
#include "source/ChartWriter.h"
#include "source/ChartingState.h"
#include "source/Conductor.h"
#include "source/DiscordClient.h"
#include "source/FakeHttpClient.h"
#include "source/FreeplayState.h"
#include "source/HealthIcon.h"
#include "source/Highscore.h"
#include "source/HttpClient.h"
#include "source/MainMenuState.h"
#include "source/ModOverlay.h"
#include "source/PauseSubState.h"
#include "source/TitleState.h"
#include "tests/source/ContentTreeCopy.h"
#include "tests/source/PlayTestSupport.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kKeyLCtrl = 0x400000E0;
constexpr std::int32_t kKeyTab = '\t';
constexpr std::int32_t kKeyBackspace = '\b';
constexpr const char* kSavedChart = "mods/introMod/data/bopeebo/bopeebo-hard.json";

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    Rgb at(double x, double y) const {
        const int ix = std::clamp(static_cast<int>(x), 0, w - 1);
        const int iy = std::clamp(static_cast<int>(y), 0, h - 1);
        const std::size_t i = (static_cast<std::size_t>(iy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(ix)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
};

bool near(const Rgb& c, std::uint32_t rgb, int tolerance = 3) {
    return std::abs(c.r - static_cast<int>(rgb >> 16 & 0xFF)) <= tolerance &&
           std::abs(c.g - static_cast<int>(rgb >> 8 & 0xFF)) <= tolerance &&
           std::abs(c.b - static_cast<int>(rgb & 0xFF)) <= tolerance;
}
bool white(const Rgb& c) { return c.r >= 250 && c.g >= 250 && c.b >= 250; }
std::string show(const Rgb& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The player's half of a section: lanes 0-3 when it is the player's
// section, 4-7 otherwise.
bool playersLane(const Section& s, double lane) { return s.mustHitSection ? lane < 4 : lane >= 4; }

int playerHeads(const Song& song) {
    int n = 0;
    for (const Section& s : song.notes)
        for (const SectionNote& e : s.sectionNotes)
            if (e[1] >= 0 && e[1] <= 7 && playersLane(s, e[1])) ++n;
    return n;
}

class ChartEditorEndToEndTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        TitleState::initialized = false;
        ChartingState::lastSection = 0;
        http = std::make_shared<FakeHttpClient>();
        HttpClient::setCurrent(http);
        tree.make(oldCwd);
    }

    void TearDown() override {
        PlayTest::TearDown();
        ModOverlay::reset();
        DiscordClient::shutdown();
        HttpClient::setCurrent(nullptr);
        TitleState::initialized = false;
        ChartingState::lastSection = 0;
        Conductor::changeBPM(100);
        Conductor::bpmChangeMap.clear();
        tree.drop();
    }

    void pushKey(std::int32_t key, bool down) {
        const auto kind = down ? platform::WindowEvent::Kind::KeyDown : platform::WindowEvent::Kind::KeyUp;
        EXPECT_TRUE(platform::pushWindowKeyEvent(kind, key)) << "the window's event queue refused a key";
    }
    void realTap(std::int32_t key) {
        pushKey(key, true);
        frame();
        pushKey(key, false);
        frame();
    }
    // Typed as a keyboard does: each key's down with the text it makes.
    void realType(const std::string& text) {
        for (char c : text) {
            pushKey(static_cast<unsigned char>(c), true);
            EXPECT_TRUE(platform::pushWindowTextEvent(std::string(1, c)));
            frame();
            pushKey(static_cast<unsigned char>(c), false);
            frame();
        }
    }
    void pushMouse(platform::WindowEvent::Kind kind, double x, double y) {
        EXPECT_TRUE(platform::pushWindowMouseEvent(kind, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))))
            << "the window's event queue refused a mouse report";
    }
    // A player's click: the pointer there for a frame, then down for a
    // frame, then up.
    void realClick(double x, double y, bool ctrl = false) {
        pushMouse(platform::WindowEvent::Kind::MouseMove, x, y);
        frame();
        if (ctrl) pushKey(kKeyLCtrl, true);
        pushMouse(platform::WindowEvent::Kind::MouseDown, x, y);
        frame();
        pushMouse(platform::WindowEvent::Kind::MouseUp, x, y);
        if (ctrl) pushKey(kKeyLCtrl, false);
        frame();
    }

    bool shoot(Shot& s) {
        app->render();
        if (!app->drawableSize(s.w, s.h)) return false;
        return app->readPixels(0, 0, s.w, s.h, s.px);
    }

    template <class Pred>
    bool runWhile(Pred stillWaiting, double maxSeconds) {
        for (int i = static_cast<int>(maxSeconds * 1000 / stepMs) + 1; i > 0 && stillWaiting(); --i) frame();
        return !stillWaiting();
    }

    // ---- the road to the editor ------------------------------------------
    void titleToFreeplay() {
        flx::FlxG::autoPause = false;
        bootGame(flx::FlxStateClass::of<TitleState>(), 10, flx::Ref<platform::Stage>(app->stage()));
        TitleState* title = current<TitleState>();
        ASSERT_NE(title, nullptr);
        ASSERT_TRUE(runWhile([&] { return !title->introBuilt(); }, 3)) << "the title's intro never came";
        realTap(kKeyEnter);
        ASSERT_TRUE(title->skippedIntro);
        run(0.5);
        realTap(kKeyEnter);
        ASSERT_TRUE(title->transitioning);
        mainMenuToFreeplay();
    }

    void mainMenuToFreeplay() {
        MainMenuState* menu = runUntil<MainMenuState>(6);
        ASSERT_NE(menu, nullptr) << "the main menu never opened";
        ASSERT_TRUE(runUntilUncovered(3));
        const auto at = std::find(menu->optionShit.begin(), menu->optionShit.end(), "freeplay");
        ASSERT_NE(at, menu->optionShit.end());
        const int wanted = static_cast<int>(at - menu->optionShit.begin());
        for (int i = 0; i < 8 && menu->curSelected != wanted; ++i) realTap(kKeyDown);
        ASSERT_EQ(menu->curSelected, wanted);
        realTap(kKeyEnter);
        ASSERT_NE(runUntil<FreeplayState>(5), nullptr) << "free play never opened";
    }

    // Free play on "Bopeebo", hard, up to its play screen.
    PlayState* openBopeeboHard() {
        FreeplayState* list = current<FreeplayState>();
        if (!list || !runUntilUncovered(3)) return nullptr;
        std::size_t wanted = list->songs.size();
        for (std::size_t i = 0; i < list->songs.size(); ++i)
            if (list->songs[i].songName == "Bopeebo") wanted = i;
        if (wanted == list->songs.size()) return nullptr;
        for (std::size_t i = 0; i < list->songs.size() && list->curSelected != static_cast<int>(wanted); ++i)
            realTap(kKeyDown);
        realTap(kKeyLeft);
        realTap(kKeyRight);
        if (list->curDifficulty != 2) return nullptr;
        pushKey(kKeyEnter, true);
        frame();
        pushKey(kKeyEnter, false);
        return runUntil<PlayState>(10);
    }

    // SEVEN on the play screen, then a few frames for the camera to settle.
    ChartingState* openEditor() {
        realTap('7');
        ChartingState* editor = runUntil<ChartingState>(3);
        if (!editor || !runUntilUncovered(3)) return nullptr;  // its fade-in
        frames(5);
        return editor;
    }

    ChartingState* editor() const { return current<ChartingState>(); }

    // ---- the editor's screen ----------------------------------------------
    // A world point of the grid as a window pixel (the camera follows the
    // strum line).
    double screenX(double wx) const { return wx - flx::FlxG::camera->scroll.x; }
    double screenY(double wy) const { return wy - flx::FlxG::camera->scroll.y; }
    void clickCell(int column, int row, bool ctrl = false) {
        realClick(screenX(column * 40 + 20), screenY(row * 40 + 20), ctrl);
    }

    // The tab box's text button with that label, on whichever tab.
    flx::FlxButton* button(const std::string& label) const {
        ChartingState* e = editor();
        if (!e) return nullptr;
        for (flx::FlxUI* tab : {e->tab_group_note.get(), e->tab_group_section.get(), e->tab_group_song.get()}) {
            if (!tab || !tab->group) continue;
            for (const auto& m : tab->group->members)
                if (auto* b = dynamic_cast<flx::FlxButton*>(m.get()); b && b->get_text() == label) return b;
        }
        return nullptr;
    }
    // Shows the tab (0 "Note", 1 "Section", 2 "Song") with a click on it.
    void showTab(int index) {
        static const char* const kNames[] = {"Note", "Section", "Song"};
        ChartingState* e = editor();
        ASSERT_TRUE(e && e->UI_box);
        flx::FlxUITypedButton* tab = e->UI_box->getTab(std::string(kNames[index]));
        ASSERT_NE(tab, nullptr);
        realClick(tab->x + tab->width / 2, tab->y + tab->height / 2);
        ASSERT_EQ(e->selectedTab(), index);
    }
    // Clicks a button of the tab box (fixed on screen) in its middle.
    void clickButton(const std::string& label) {
        flx::FlxButton* b = button(label);
        ASSERT_NE(b, nullptr) << "no button \"" << label << "\"";
        ASSERT_TRUE(b->visible) << "\"" << label << "\" is not on the tab shown";
        realClick(b->x + b->width / 2, b->y + b->height / 2);
    }

    // The chart of the generated file.
    Song generatedChart() const {
        return Song::parseJSONshit(readAll(tree / "assets/data/bopeebo/bopeebo-hard.json"), "generated");
    }

    // An empty cell of the player's half in section `sec`: no entry of that
    // lane within three rows of it, none holding through it, and the two
    // rows below it free too (the cell itself not in `taken`).
    std::optional<std::pair<int, int>> emptyPlayerCell(const Song& song, int sec,
                                                       const std::vector<std::pair<int, int>>& taken) const {
        const Section& s = song.notes[static_cast<std::size_t>(sec)];
        double start = 0;
        for (int i = 0; i < sec; ++i) start += 4 * 60000.0 / song.bpm;
        const double step = 60000.0 / song.bpm / 4;
        for (int lane = s.mustHitSection ? 0 : 4, end = lane + 4; lane < end; ++lane)
            for (int row = 3; row < 12; ++row) {
                const double t = start + row * step;
                bool free = true;
                for (const auto& [c, r] : taken)
                    if (c == lane && std::abs(r - row) < 4) free = false;
                for (const Section& other : song.notes)
                    for (const SectionNote& e : other.sectionNotes)
                        if (e[1] == lane && e[0] > t - 4 * step && e[0] < t + 4 * step + e[2]) free = false;
                if (free) return std::make_pair(lane, row);
            }
        return std::nullopt;
    }

    ContentTreeCopy tree;
    std::shared_ptr<FakeHttpClient> http;
};

TEST_F(ChartEditorEndToEndTest, EditSaveAndPlayTheSavedChartFromFreePlay) {
    if (!useRealKeys()) GTEST_SKIP() << "no window for real key events: " << noWindowReason;
    ASSERT_NO_FATAL_FAILURE(titleToFreeplay());
    PlayState* ps = openBopeeboHard();
    ASSERT_NE(ps, nullptr) << "the play screen never opened";
    const Song generated = generatedChart();
    ASSERT_GT(generated.notes.size(), 3u);

    // SEVEN: the editor on the chart being played, on the "Note" tab, with
    // section 0 on the grid.
    ChartingState* e = openEditor();
    ASSERT_NE(e, nullptr) << "SEVEN did not open the chart editor";
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(PlayState::SONG->song, "Bopeebo");
    EXPECT_EQ(e->_song, &*PlayState::SONG) << "the editor does not edit the chart being played";
    EXPECT_EQ(e->selectedTab(), 0);
    ASSERT_TRUE(e->tab_group_note);
    EXPECT_TRUE(e->tab_group_note->visible) << "the \"Note\" tab is not shown";
    EXPECT_FALSE(e->tab_group_song->visible);
    EXPECT_EQ(e->curSection, 0);
    {
        Shot shot;
        ASSERT_TRUE(shoot(shot));
        // The grid's two colours, read from cells without a note.
        const Section& s0 = PlayState::SONG->notes[0];
        int seen[2] = {0, 0};
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 8; ++col) {
                bool holds = false;
                for (const SectionNote& n : s0.sectionNotes)
                    if (std::abs(n[0] - row * Conductor::stepCrochet) < Conductor::stepCrochet * 2 && n[1] == col)
                        holds = true;
                // Notes, holds, the middle line and the cursor square.
                if (holds || col == 3 || col == 4 || (col == 0 && row == 0)) continue;
                const Rgb c = shot.at(screenX(col * 40 + 10), screenY(row * 40 + 10));
                if (near(c, 0xE7E6E6)) ++seen[0];
                else if (near(c, 0xD9D5D5)) ++seen[1];
                else ADD_FAILURE() << "cell (" << col << ", " << row << ") drawn " << show(c);
            }
        EXPECT_GT(seen[0], 10);
        EXPECT_GT(seen[1], 10);
        // Both heads above the grid: drawn, over the black background.
        for (HealthIcon* icon : {e->leftIcon.get(), e->rightIcon.get()}) {
            ASSERT_NE(icon, nullptr);
            // Scaled about its middle to 45 pixels high.
            const double h = icon->frameHeight * icon->scale->y, w = icon->frameWidth * icon->scale->x;
            const double left = icon->x + (icon->width - w) / 2, top = icon->y + (icon->height - h) / 2;
            EXPECT_NEAR(h, 45, 0.5);
            EXPECT_LT(top + h, 0) << "a head is not above the grid";
            int drawn = 0, sampled = 0;
            for (double fy = 0.1; fy < 1; fy += 0.1)
                for (double fx = 0.1; fx < 1; fx += 0.1) {
                    const Rgb c = shot.at(screenX(left + w * fx), screenY(top + h * fy));
                    ++sampled;
                    if (c.r + c.g + c.b > 60) ++drawn;
                }
            EXPECT_GT(drawn, sampled / 5) << "a head is not drawn";
        }
    }

    // D: section 1.
    realTap('d');
    ASSERT_EQ(e->curSection, 1);
    frames(5);
    const double stepMsOfChart = Conductor::stepCrochet;
    EXPECT_DOUBLE_EQ(stepMsOfChart, 60000.0 / generated.bpm / 4);

    // Two clicks on empty cells of the player's half add two entries.
    std::vector<std::pair<int, int>> taken;
    const auto first = emptyPlayerCell(*PlayState::SONG, 1, taken);
    ASSERT_TRUE(first);
    taken.push_back(*first);
    const auto second = emptyPlayerCell(*PlayState::SONG, 1, taken);
    ASSERT_TRUE(second);
    const double sectionStart = 4 * 60000.0 / generated.bpm;
    const std::size_t before = PlayState::SONG->notes[1].sectionNotes.size();
    clickCell(first->first, first->second);
    clickCell(second->first, second->second);
    const std::vector<SectionNote>& notes1 = PlayState::SONG->notes[1].sectionNotes;
    ASSERT_EQ(notes1.size(), before + 2) << "two clicks did not add two entries";
    const SectionNote addedA = notes1[before], addedB = notes1[before + 1];
    EXPECT_NEAR(addedA[0], sectionStart + first->second * stepMsOfChart, 1e-6);
    EXPECT_EQ(addedA[1], first->first);
    EXPECT_NEAR(addedB[0], sectionStart + second->second * stepMsOfChart, 1e-6);
    EXPECT_EQ(addedB[1], second->first);

    // Ctrl+click selects the first; E lengthens it by one step, and its
    // white bar, 40 pixels long, hangs below it.
    clickCell(first->first, first->second, true);
    ASSERT_EQ(e->selectedEntry(), &PlayState::SONG->notes[1].sectionNotes[before]);
    realTap('e');
    EXPECT_DOUBLE_EQ(PlayState::SONG->notes[1].sectionNotes[before][2], stepMsOfChart);
    {
        Shot shot;
        ASSERT_TRUE(shoot(shot));
        const double x = screenX(first->first * 40 + 24), top = screenY(first->second * 40 + 40);
        // (Its first pixels lie under the head's outline.)
        for (double dy : {8.0, 20.0, 39.0})
            EXPECT_TRUE(white(shot.at(x, top + dy))) << "no sustain bar " << dy << " px below the note: "
                                                     << show(shot.at(x, top + dy));
        EXPECT_FALSE(white(shot.at(x, top + 41))) << "the sustain bar is longer than one step";
        EXPECT_FALSE(white(shot.at(x - 8, top + 20))) << "the sustain bar is wider than 8 px";
    }

    // A click on a generated note deletes that entry only.
    ASSERT_FALSE(generated.notes[1].sectionNotes.empty());
    const std::optional<SectionNote> deleted = generated.notes[1].sectionNotes.front();
    const int deletedRow = static_cast<int>(std::lround((*deleted)[0] - sectionStart) / stepMsOfChart);
    clickCell(static_cast<int>((*deleted)[1]), deletedRow);
    EXPECT_EQ(PlayState::SONG->notes[1].sectionNotes.size(), before + 1);
    for (const SectionNote& n : PlayState::SONG->notes[1].sectionNotes)
        EXPECT_FALSE(n[0] == (*deleted)[0] && n[1] == (*deleted)[1]) << "the clicked entry is still there";

    // On the "Section" tab, the last section gets "Change BPM" ticked and
    // its tempo one higher with the stepper's plus button.
    ASSERT_NO_FATAL_FAILURE(showTab(1));
    EXPECT_TRUE(e->tab_group_section->visible);
    const int last = static_cast<int>(PlayState::SONG->notes.size()) - 1;
    for (int i = 0; i < 200 && e->curSection < last; ++i) realTap('d');
    ASSERT_EQ(e->curSection, last);
    frames(3);
    ASSERT_TRUE(e->check_changeBPM && e->stepperSectionBPM);
    EXPECT_FALSE(e->check_changeBPM->checked);
    EXPECT_EQ(e->stepperSectionBPM->value, generated.bpm);
    const flx::FlxSprite& box = *e->check_changeBPM->box;
    realClick(box.x + box.width / 2, box.y + box.height / 2);
    EXPECT_TRUE(e->check_changeBPM->checked);
    const flx::FlxSprite& plus = *e->stepperSectionBPM->button_plus;
    realClick(plus.x + plus.width / 2, plus.y + plus.height / 2);
    EXPECT_TRUE(PlayState::SONG->notes.back().changeBPM);
    EXPECT_EQ(PlayState::SONG->notes.back().bpm, generated.bpm + 1);

    // "Save" on the "Song" tab writes the chart into the mod folder.
    ASSERT_NO_FATAL_FAILURE(showTab(2));
    EXPECT_TRUE(e->tab_group_song->visible);
    EXPECT_FALSE(e->tab_group_note->visible);
    ASSERT_NO_FATAL_FAILURE(clickButton("Save"));
    frames(2);
    const fs::path savedFile = tree / kSavedChart;
    ASSERT_TRUE(fs::is_regular_file(savedFile)) << "Save wrote no " << kSavedChart;
    EXPECT_EQ(e->_file, nullptr);
    const Song saved = Song::parseJSONshit(readAll(savedFile), kSavedChart);

    // What the file should hold: the generated chart with these edits (and
    // the empty section a visit adds after a last section with notes).
    Song expected = generated;
    std::vector<SectionNote>& want1 = expected.notes[1].sectionNotes;
    std::erase_if(want1, [&](const SectionNote& n) { return n[0] == (*deleted)[0] && n[1] == (*deleted)[1]; });
    want1.push_back({addedA[0], addedA[1], stepMsOfChart});
    want1.push_back(addedB);
    if (!expected.notes.back().sectionNotes.empty()) {
        Section empty(16);
        empty.bpm = expected.bpm;
        expected.notes.push_back(empty);
    }
    expected.notes.back().changeBPM = true;
    expected.notes.back().bpm = generated.bpm + 1;
    EXPECT_EQ(ChartWriter::text(saved), ChartWriter::text(expected));
    // The document the file was written from kept every field of the
    // generated one.
    const auto& generatedRecord = generated.document.at("song");
    const auto& savedRecord = saved.document.at("song");
    for (const auto& [key, value] : generatedRecord.items()) {
        if (key == "notes") continue;
        ASSERT_TRUE(savedRecord.contains(key)) << key;
        EXPECT_EQ(savedRecord.at(key), value) << key;
    }
    // The autosave holds the same chart.
    const flx::Dynamic& autosave = flx::FlxG::save->data->get("autosave");
    ASSERT_TRUE(autosave.isString());
    EXPECT_EQ(ChartWriter::text(Song::parseJSONshit(autosave.asString(), "autosave")), ChartWriter::text(saved));

    // ESCAPE does nothing; Enter leaves for a new play screen whose notes
    // include the added ones.
    realTap(kKeyEscape);
    frames(3);
    ASSERT_EQ(current<ChartingState>(), e) << "ESCAPE left the editor";
    realTap(kKeyEnter);
    ps = runUntil<PlayState>(10);
    ASSERT_NE(ps, nullptr) << "Enter did not lead to a play screen";
    for (const SectionNote& added : {addedA, addedB}) {
        bool found = false;
        for (const flx::Ref<Note>& n : ps->unspawnNotes)
            if (n && !n->isSustainNote && n->mustPress && n->noteData == static_cast<int>(added[1]) % 4 &&
                std::abs(n->strumTime - added[0]) < 1e-6)
                found = true;
        EXPECT_TRUE(found) << "no note of the player's at " << added[0];
    }

    // Paused, out to the menu, and back through free play: the play screen
    // reads the saved file, and the edited chart is played whole.
    ASSERT_TRUE(runWhile([&] { return !ps->startedCountdown; }, 5));
    run(0.3);
    realTap(kKeyEnter);
    PauseSubState* pause = runUntilSubState<PauseSubState>(2);
    ASSERT_NE(pause, nullptr) << "ENTER did not pause";
    run(0.3);
    realTap(kKeyDown);
    realTap(kKeyDown);
    realTap(kKeyEnter);
    ASSERT_NO_FATAL_FAILURE(mainMenuToFreeplay());
    ps = openBopeeboHard();
    ASSERT_NE(ps, nullptr);
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(ChartWriter::text(*PlayState::SONG), ChartWriter::text(saved)) << "free play did not read the saved chart";
    const SongRun r = playToEnd();
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.heads, playerHeads(saved));
    EXPECT_EQ(r.sicks, playerHeads(saved));
    EXPECT_EQ(r.misses, 0);
    ASSERT_EQ(Highscore::songScores.count("Bopeebo-hard"), 1u);
    EXPECT_EQ(Highscore::songScores["Bopeebo-hard"], r.songScore);
}

// A failed save, a song name with a path in it: the editor says why, on
// the screen and on stderr, and nothing of the chart is lost.
TEST_F(ChartEditorEndToEndTest, FailedSavesAndRefusedNamesLoseNothing) {
    if (!useRealKeys()) GTEST_SKIP() << "no window for real key events: " << noWindowReason;
    ASSERT_NO_FATAL_FAILURE(titleToFreeplay());
    ASSERT_NE(openBopeeboHard(), nullptr);
    ChartingState* e = openEditor();
    ASSERT_NE(e, nullptr);
    const fs::path file = tree / kSavedChart;
    fs::create_directories(file);  // a folder where the file goes

    realTap('d');
    ASSERT_EQ(e->curSection, 1);
    frames(5);
    auto cellA = emptyPlayerCell(*PlayState::SONG, 1, {});
    ASSERT_TRUE(cellA);
    clickCell(cellA->first, cellA->second);
    const SectionNote added = PlayState::SONG->notes[1].sectionNotes.back();
    ASSERT_EQ(added[1], cellA->first);
    auto holds = [](const SectionNote& entry) {
        for (const SectionNote& n : PlayState::SONG->notes[1].sectionNotes)
            if (n == entry) return true;
        return false;
    };

    // "Save": the system's reason at the top of the screen and on stderr.
    ASSERT_NO_FATAL_FAILURE(showTab(2));
    ::testing::internal::CaptureStderr();
    clickButton("Save");
    frames(2);
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(e->messageText);
    const std::string prefix = "Could not save bopeebo-hard.json: ";
    const std::string line = e->messageText->text;
    EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
    EXPECT_GT(line.size(), prefix.size()) << "no reason given";
    EXPECT_NE(err.find("[WARNING] " + line), std::string::npos) << err;
    EXPECT_TRUE(e->messageText->visible);
    {
        Shot shot;
        ASSERT_TRUE(shoot(shot));
        const flx::FlxText& t = *e->messageText;
        EXPECT_LT(t.y, 40) << "the message is not at the top";
        int lit = 0;
        for (double y = t.y; y < t.y + t.height; y += 1)
            for (double x = 400; x < 880; x += 1)
                if (white(shot.at(x, y))) ++lit;
        EXPECT_GT(lit, 100) << "the message's white letters are not drawn";
    }
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(holds(added)) << "the failed save lost the edit";
    EXPECT_EQ(current<ChartingState>(), e);

    // "Reload JSON" drops the edit, "load autosave" brings it back.
    clickButton("Reload JSON");
    ASSERT_TRUE(runWhile([&] { return current<ChartingState>() == e; }, 2)) << "Reload JSON did not restart";
    e = current<ChartingState>();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(runUntilUncovered(3));
    frames(5);
    EXPECT_FALSE(holds(added)) << "Reload JSON kept an unsaved edit";
    ASSERT_NO_FATAL_FAILURE(showTab(2));
    clickButton("load autosave");
    ASSERT_TRUE(runWhile([&] { return current<ChartingState>() == e; }, 2)) << "load autosave did not restart";
    e = current<ChartingState>();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(runUntilUncovered(3));
    frames(5);
    EXPECT_TRUE(holds(added)) << "load autosave did not bring the edit back";

    // The folder gone, "Save" writes the file; the next keeps it as .bak.
    fs::remove(file);
    ASSERT_NO_FATAL_FAILURE(showTab(2));
    clickButton("Save");
    frames(2);
    ASSERT_TRUE(fs::is_regular_file(file));
    const std::string firstSave = readAll(file);
    EXPECT_NE(firstSave.find("\"song\":\"Bopeebo\""), std::string::npos);
    realTap('d');
    frames(5);
    auto cellB = emptyPlayerCell(*PlayState::SONG, 1, {*cellA});
    ASSERT_TRUE(cellB);
    clickCell(cellB->first, cellB->second);
    clickButton("Save");
    frames(2);
    const std::string secondSave = readAll(file);
    EXPECT_NE(secondSave, firstSave);
    EXPECT_EQ(readAll(tree / (std::string(kSavedChart) + ".bak")), firstSave);
    EXPECT_EQ(ChartWriter::text(Song::parseJSONshit(secondSave, "saved")), ChartWriter::text(*PlayState::SONG));

    // The song name typed to "../x": "Save" and "Reload JSON" refuse it and
    // read or write nothing.
    ASSERT_TRUE(e->typingShit);
    flx::FlxUIInputText& field = *e->typingShit;
    realClick(field.x + field.width - 3, field.y + field.height / 2);
    ASSERT_TRUE(field.hasFocus);
    for (std::size_t i = 0, n = field.text.size() + 2; i < n; ++i) realTap(kKeyBackspace);
    realType("../x");
    frame();
    EXPECT_EQ(field.text, "../x");
    EXPECT_EQ(PlayState::SONG->song, "../x");
    auto listing = [&] {
        std::vector<std::string> out;
        for (const fs::directory_entry& d : fs::recursive_directory_iterator(tree / "mods"))
            out.push_back(d.path().string() + " " + std::to_string(d.is_regular_file() ? fs::file_size(d) : 0));
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> filesBefore = listing();
    for (const char* action : {"Save", "Reload JSON"}) {
        ::testing::internal::CaptureStderr();
        clickButton(action);
        frames(2);
        err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(current<ChartingState>(), e) << action << " restarted the editor";
        EXPECT_EQ(e->messageText->text, "Song name not allowed: ../x") << action;
        EXPECT_NE(err.find("Song name not allowed: ../x"), std::string::npos) << action << ": " << err;
        EXPECT_TRUE(holds(added)) << action;
    }
    EXPECT_EQ(listing(), filesBefore) << "a refused name wrote a file";
    EXPECT_EQ(readAll(file), secondSave);
}

// Sections of 0 and 5000 steps, which the loader accepts: the editor opens
// on them, draws them within the bitmap limit and saves them as they are.
TEST_F(ChartEditorEndToEndTest, SectionsOfZeroAndFiveThousandStepsOpenDrawAndSave) {
    if (!useRealKeys()) GTEST_SKIP() << "no window for real key events: " << noWindowReason;
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(readAll(tree / "assets/data/bopeebo/bopeebo-hard.json"));
    doc["song"]["notes"][1]["lengthInSteps"] = 0;
    doc["song"]["notes"][2]["lengthInSteps"] = 5000;
    tree.write(kSavedChart, doc.dump());

    ASSERT_NO_FATAL_FAILURE(titleToFreeplay());
    ASSERT_NE(openBopeeboHard(), nullptr);
    ASSERT_TRUE(PlayState::SONG);
    ASSERT_EQ(PlayState::SONG->notes[1].lengthInSteps, 0) << "free play did not read the mod folder's chart";
    ::testing::internal::CaptureStderr();
    ChartingState* e = openEditor();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(e, nullptr);
    EXPECT_NE(err.find("chart section 1: length of 0 steps"), std::string::npos) << err;
    EXPECT_NE(err.find("chart section 2: length of 5000 steps"), std::string::npos) << err;

    struct Case {
        int section;
        double gridHeight;
    };
    for (const Case c : {Case{1, 40}, Case{2, 400 * 40}}) {
        realTap('d');
        frames(5);
        ASSERT_EQ(e->curSection, c.section);
        ASSERT_TRUE(e->gridBG);
        EXPECT_EQ(e->gridBG->height, c.gridHeight) << "section " << c.section;
        Shot shot;
        ASSERT_TRUE(shoot(shot));
        // Column 6 holds no note in these sections; its first row is the
        // grid's second colour.
        const Rgb cell = shot.at(screenX(e->gridBG->x + 6 * 40 + 20), screenY(e->gridBG->y + 20));
        EXPECT_TRUE(near(cell, 0xE7E6E6) || near(cell, 0xD9D5D5))
            << "section " << c.section << ": the grid is not drawn: " << show(cell);
    }

    ASSERT_NO_FATAL_FAILURE(showTab(2));
    const std::string before = readAll(tree / kSavedChart);
    clickButton("Save");
    frames(2);
    const std::string after = readAll(tree / kSavedChart);
    EXPECT_EQ(readAll(tree / (std::string(kSavedChart) + ".bak")), before) << "Save did not replace the file";
    const Song saved = Song::parseJSONshit(after, kSavedChart);
    EXPECT_EQ(saved.notes[1].lengthInSteps, 0);
    EXPECT_EQ(saved.notes[2].lengthInSteps, 5000);
    EXPECT_EQ(saved.notes[2].sectionNotes, PlayState::SONG->notes[2].sectionNotes);
}

}  // namespace
}  // namespace game::testing
