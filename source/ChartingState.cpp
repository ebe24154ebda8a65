/*
 * Builds the chart editor's screen and turns its widget events into chart edits. create() settles
 * the chart, the section and the tempo before the widgets are built, because their starting values
 * come from these. After that, getEvent() handles the steppers and the section's check boxes,
 * while buttons, character pickers and the voice box act through their own callbacks. Edits go
 * straight into the chart behind _song, and updateSectionUI() and updateNoteUI() carry its values
 * back into the widgets.
 */
#include "source/ChartingState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/addons/display/FlxGridOverlay.h"
#include "engine/core/FlxG.h"
#include "engine/debug/Trace.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/math/FlxPoint.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/ui/FlxButton.h"
#include "engine/ui/StrNameLabel.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/layout/XmlElement.h"
#include "engine/ui/widgets/FlxUICheckBox.h"
#include "engine/ui/widgets/FlxUIDropDownMenu.h"
#include "engine/ui/widgets/FlxUIInputText.h"
#include "engine/ui/widgets/FlxUINumericStepper.h"
#include "engine/ui/widgets/FlxUITabMenu.h"
#include "engine/ui/widgets/FlxUIText.h"
#include "engine/util/FlxSave.h"
#include "engine/util/SaturatingCast.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "source/HealthIcon.h"
#include "source/Paths.h"
#include "source/PlayState.h"

namespace game {

// Static, so the section survives from one editor state to the next. The next chart may be
// shorter, which is why create() clamps it.
int ChartingState::lastSection = 0;
ChartingState::SaveDialogFactory ChartingState::saveDialogFactory;

ChartingState::ChartingState(const flx::Ref<flx::TransitionData>& transIn,
                             const flx::Ref<flx::TransitionData>& transOut)
    : MusicBeatState(transIn, transOut) {}

// Also runs after destroy() has already detached the file, so detachFile() has to bear a second
// call.
ChartingState::~ChartingState() { detachFile(); }

// Looks the entry up again on each call, because a stored pointer would dangle once the section or
// note lists move their storage. Callers should use the result at once and not keep it across an
// edit that adds or removes entries. Null when nothing is selected or the reference has fallen out
// of range.
SectionNote* ChartingState::selectedEntry() {
    if (!_song || curSelectedNote.section < 0) return nullptr;
    const auto s = static_cast<std::size_t>(curSelectedNote.section);
    if (s >= _song->notes.size() || curSelectedNote.index >= _song->notes[s].sectionNotes.size()) return nullptr;
    return &_song->notes[s].sectionNotes[curSelectedNote.index];
}

// The order matters: the chart comes first, then a valid section, then the grid and tempo, then
// the widgets that read them. Members added later are drawn above earlier ones.
void ChartingState::create() {
    curSection = lastSection;

    // Eight columns by 16 rows of 40 px, so 320 by 640. _gridSteps notes the 16 rows, so that a
    // later rebuild can tell whether the length differs.
    gridBG = flx::FlxGridOverlay::create(GRID_SIZE, GRID_SIZE, GRID_SIZE * 8, GRID_SIZE * 16);
    add(gridBG);
    _gridSteps = 16;

    leftIcon = flx::make<HealthIcon>("bf");
    rightIcon = flx::make<HealthIcon>("dad");
    for (HealthIcon* icon : {leftIcon.get(), rightIcon.get()}) {
        icon->scrollFactor->set(1, 1);
        icon->setGraphicSize(0, 45);
        add(flx::Ref<flx::FlxBasic>(icon));
    }
    leftIcon->setPosition(0, -100);
    rightIcon->setPosition(gridBG->width / 2, -100);

    gridBlackLine = flx::make<flx::FlxSprite>(gridBG->x + gridBG->width / 2, 0);
    gridBlackLine->makeGraphic(2, flx::saturatingToInt32(gridBG->height), 0xFF000000);
    add(gridBlackLine);

    // Made here so that updateGrid() has them to work with, but added to the state only after the
    // tab box, which sets where they are drawn.
    curRenderedNotes = flx::make<flx::FlxTypedGroup<ChartNote>>();
    curRenderedSustains = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();

    if (!PlayState::SONG) {
        Song chart("Test", {}, 150);
        chart.needsVoices = true;
        chart.player1 = "bf";
        chart.player2 = "dad";
        chart.speed = 1;
        chart.validScore = false;
        PlayState::SONG = std::move(chart);
    }
    // Points into PlayState::SONG, so it is good only while that holds this chart. Emptying it
    // would leave the pointer dangling.
    _song = &*PlayState::SONG;

    if (flx::FlxG::mouse) flx::FlxG::mouse->set_visible(true);

    if (flx::FlxG::save && (flx::FlxG::save->name != kSaveName || flx::FlxG::save->path != kSavePath))
        flx::FlxG::save->bind(kSaveName, kSavePath);

    tempBpm = flx::saturatingToInt32(_song->bpm);

    // A visit adds a section to work on only when the chart ends on one
    // that holds notes (or has none), so visits do not pile up empty ones.
    // It is no edit of the player's: nothing is autosaved for it.
    if (_song->notes.empty() || !_song->notes.back().sectionNotes.empty()) addSection();
    _chartChanged = false;
    // std::clamp needs its upper bound to be no less than the lower one, so the chart must have a
    // section by now, which the step above sees to. A lastSection of 12 on a chart of 5 sections
    // becomes 4.
    curSection = std::clamp(curSection, 0, static_cast<int>(_song->notes.size()) - 1);
    warnSections();

    updateGrid();
    loadSong(_song->song);
    // Has to come before buildScreen(): the tempo steppers start from Conductor::bpm, and the
    // sustain stepper takes its step and range from Conductor::stepCrochet.
    Conductor::changeBPM(tempBpm);
    Conductor::mapBPMChanges(*_song);

    bpmTxt = flx::make<flx::FlxText>(1000, 50, 0, "", 16);
    bpmTxt->scrollFactor->set(0, 0);
    add(bpmTxt);

    strumLine = flx::make<flx::FlxSprite>(0, 50);
    strumLine->makeGraphic(flx::FlxG::width / 2, 4);
    add(strumLine);

    dummyArrow = flx::make<flx::FlxSprite>();
    dummyArrow->makeGraphic(GRID_SIZE, GRID_SIZE);
    add(dummyArrow);

    buildScreen();

    add(curRenderedNotes);
    add(curRenderedSustains);

    // Above the grid and the tab box, fixed on screen: the editor has one
    // camera.
    messageText = flx::make<flx::FlxText>(0, 8, flx::FlxG::width, "", 16);
    messageText->setFormat(std::nullopt, 16, 0xFFFFFFFF, "center", flx::FlxTextBorderStyle::OUTLINE, 0xFF000000);
    messageText->scrollFactor->set(0, 0);
    messageText->set_visible(false);
    add(messageText);

    if (flx::FlxG::camera) flx::FlxG::camera->follow(strumLine.get());

    MusicBeatState::create();
}

// Needs _song, curSection and the Conductor's tempo to be set. Each group is filled with its
// widgets before the tab box receives it.
void ChartingState::buildScreen() {
    // The tab box orders its tabs by name: 0 "Note", 1 "Section", 2 "Song".
    UI_box = flx::make<flx::FlxUITabMenu>(
        nullptr, std::nullopt,
        std::vector<flx::StrNameLabel>{flx::StrNameLabel("Song", "Song"), flx::StrNameLabel("Section", "Section"),
                                       flx::StrNameLabel("Note", "Note")},
        nullptr, true);
    UI_box->resize(300, 400);
    UI_box->set_x(flx::FlxG::width / 2.0);
    UI_box->set_y(20);
    add(UI_box);

    // Widget positions are relative to their tab's group, which the tab box
    // stands in its panel; the first group given selects "Note".
    auto makeTab = [this](const char* name) {
        auto tab = flx::make<flx::FlxUI>(flx::XmlElement{}, UI_box.get());
        // The name matches the tab's own name given to UI_box above; this is what ties a group to
        // its tab.
        tab->name = name;
        return tab;
    };
    tab_group_song = makeTab("Song");
    addSongUI();
    UI_box->addGroup(tab_group_song);
    // Fixed on screen while the camera follows the strum line.
    UI_box->scrollFactor->set(0, 0);
    tab_group_section = makeTab("Section");
    addSectionUI();
    UI_box->addGroup(tab_group_section);
    tab_group_note = makeTab("Note");
    addNoteUI();
    UI_box->addGroup(tab_group_note);
    // Replaces the provisional values from addSectionUI(), such as "Must hit section" being
    // checked and the Conductor's tempo, with those of the current section.
    updateSectionUI();
}

void ChartingState::addSongUI() {
    flx::FlxUI& tab = *tab_group_song;
    typingShit = flx::make<flx::FlxUIInputText>(10, 10, 70, _song->song, 8);
    tab.add(typingShit);

    tab.add(flx::make<flx::FlxButton>(10, 140, "Reset", [this] { resetChart(); }));

    check_voices = flx::make<flx::FlxUICheckBox>(10, 25, nullptr, nullptr, "Has voice track", 100);
    check_voices->set_checked(_song->needsVoices);
    // Acts only when the box and the chart differ, so a call that changes nothing causes no
    // autosave.
    check_voices->callback = [this] {
        if (!_song || _song->needsVoices == check_voices->checked) return;
        _song->needsVoices = check_voices->checked;
        FLX_TRACE(flx::Dynamic(std::string("voice track ") + (_song->needsVoices ? "on" : "off")));
        markChanged();
    };
    tab.add(check_voices);

    check_mute_inst = flx::make<flx::FlxUICheckBox>(10, 200, nullptr, nullptr, "Mute Instrumental (in editor)", 100);
    check_mute_inst->set_checked(false);
    // Changes only the playback volume and nothing in the chart, so the chart is not marked as
    // changed. The music can be null when no track is loaded.
    check_mute_inst->callback = [this] {
        if (flx::FlxG::sound && flx::FlxG::sound->music)
            flx::FlxG::sound->music->set_volume(check_mute_inst->checked ? 0 : 1);
    };
    tab.add(check_mute_inst);

    auto save = flx::make<flx::FlxButton>(110, 8, "Save", [this] { saveLevel(); });
    tab.add(save);
    // Positions relative to the group: the group's add moved the button.
    const double saveX = save->x - tab.x, saveY = save->y - tab.y;
    auto reloadAudio = flx::make<flx::FlxButton>(saveX + save->width + 10, saveY, "Reload Audio",
                                                 [this] { loadSong(_song->song); });
    const double reloadX = saveX + save->width + 10;
    // The song name is read at the click and not when the button is made, so both reload buttons
    // follow a later change of name.
    auto reloadJson = flx::make<flx::FlxButton>(reloadX, saveY + 30, "Reload JSON",
                                                [this] { loadJson(CoolUtil::toLowerCase(_song->song)); });
    auto autosave = flx::make<flx::FlxButton>(reloadX, saveY + 60, "load autosave", [this] { loadAutosave(); });
    tab.add(reloadAudio);
    tab.add(reloadJson);
    tab.add(autosave);

    stepperSongBPM = flx::make<flx::FlxUINumericStepper>(10, 65, 0.1, 1, 1, 5000, 1);
    stepperSongBPM->set_value(Conductor::bpm);
    // getEvent() chooses what to write by this name, so the two must be changed together. A
    // stepper whose name it does not know changes nothing.
    stepperSongBPM->name = "song_bpm";
    tab.add(stepperSongBPM);

    stepperSpeed = flx::make<flx::FlxUINumericStepper>(10, 80, 0.1, 1, 0.1, 10, 1);
    stepperSpeed->set_value(_song->speed);
    stepperSpeed->name = "song_speed";
    tab.add(stepperSpeed);

    // The characters' pickers: ids are list indexes; a chart's name that
    // the list lacks stays in the chart until one is chosen.
    const std::vector<std::string> characters =
        CoolUtil::coolTextFile(Paths::getPath("data/characterList.txt", platform::AssetType::TEXT));
    const std::vector<flx::StrNameLabel> items = flx::FlxUIDropDownMenu::makeStrIdLabelArray(characters, true);
    // One builder serves both players, with `player` as a pointer to the Song field to write. The
    // inner callback copies `characters` because it outlives this method; `items` can be a
    // reference because it is used only while the menus are made.
    auto picker = [this, characters, &items](double x, std::string Song::*player) {
        auto menu = flx::make<flx::FlxUIDropDownMenu>(x, 100, items, [this, characters, player](const std::string& id) {
            char* end = nullptr;
            const long index = std::strtol(id.c_str(), &end, 10);
            // No digits, a negative number or an index past the list is ignored. With three
            // characters, "2" picks the last one, while "3", "-1" and "x" do nothing.
            if (end == id.c_str() || index < 0 || static_cast<std::size_t>(index) >= characters.size()) return;
            const std::string& name = characters[static_cast<std::size_t>(index)];
            // Choosing the name the chart already has is no edit.
            if (!_song || (*_song).*player == name) return;
            (*_song).*player = name;
            markChanged();
        });
        menu->set_selectedLabel((*_song).*player);
        return menu;
    };
    player1DropDown = picker(10, &Song::player1);
    player2DropDown = picker(140, &Song::player2);
    tab.add(player1DropDown);
    tab.add(player2DropDown);
}

void ChartingState::addSectionUI() {
    flx::FlxUI& tab = *tab_group_section;
    const Section* section = sectionAt(curSection);

    // Moves in steps of 4 from 0 to kMaxDrawnSteps. getEvent() raises 4 or less to 4, so the 0 at
    // the lower end is never passed on as a length.
    stepperLength = flx::make<flx::FlxUINumericStepper>(10, 10, 4, 0, 0, kMaxDrawnSteps, 0);
    stepperLength->set_value(section ? section->lengthInSteps : 16);
    stepperLength->name = "section_length";
    tab.add(stepperLength);

    stepperSectionBPM = flx::make<flx::FlxUINumericStepper>(10, 80, 1, Conductor::bpm, 0, 999, 0);
    stepperSectionBPM->set_value(Conductor::bpm);
    stepperSectionBPM->name = "section_bpm";
    tab.add(stepperSectionBPM);

    // Left without a name, since getEvent() has nothing to do for it: the value is read when "Copy
    // last section" is pressed.
    stepperCopy = flx::make<flx::FlxUINumericStepper>(110, 130, 1, 1, -999, 999, 0);
    tab.add(stepperCopy);

    check_mustHitSection = flx::make<flx::FlxUICheckBox>(10, 30, nullptr, nullptr, "Must hit section", 100);
    check_mustHitSection->name = "check_mustHit";
    check_mustHitSection->set_checked(true);
    tab.add(check_mustHitSection);

    check_altAnim = flx::make<flx::FlxUICheckBox>(10, 400, nullptr, nullptr, "Alt Animation", 100);
    check_altAnim->name = "check_altAnim";
    tab.add(check_altAnim);

    check_changeBPM = flx::make<flx::FlxUICheckBox>(10, 60, nullptr, nullptr, "Change BPM", 100);
    check_changeBPM->name = "check_changeBPM";
    tab.add(check_changeBPM);

    // The stepper's value is a double, so it is rounded first; a value a hair below 2 still counts
    // as 2.
    tab.add(flx::make<flx::FlxButton>(10, 130, "Copy last section",
                                      [this] { copySection(flx::saturatingToInt32(std::round(stepperCopy->value))); }));
    tab.add(flx::make<flx::FlxButton>(10, 150, "Clear", [this] { clearSection(); }));
    tab.add(flx::make<flx::FlxButton>(10, 170, "Swap section", [this] { swapSection(); }));
}

// The sustain stepper moves by half a step and reaches four times the drawn section. With a
// stepCrochet of 100 and 16 drawn steps, it goes up by 50 at a time to at most 6400.
void ChartingState::addNoteUI() {
    flx::FlxUI& tab = *tab_group_note;
    writingNotesText = flx::make<flx::FlxUIText>(20, 100, 0, "");
    writingNotesText->setFormat("Arial", 20, 0xFFFFFFFF, "left", flx::FlxTextBorderStyle::OUTLINE, 0xFF000000);
    tab.add(writingNotesText);

    // Step and range from the tempo and the section shown now.
    stepperSusLength = flx::make<flx::FlxUINumericStepper>(10, 10, Conductor::stepCrochet / 2, 0, 0,
                                                           Conductor::stepCrochet * drawnSteps() * 4);
    stepperSusLength->set_value(0);
    stepperSusLength->name = "note_susLength";
    tab.add(stepperSusLength);

    tab.add(flx::make<flx::FlxButton>(100, 10, "Apply"));
}

void ChartingState::getEvent(std::string_view name, flx::FlxBasic* sender, const flx::Dynamic& data,
                             const flx::Dynamic& params) {
    MusicBeatState::getEvent(name, sender, data, params);
    // The base class has seen the event by now, but once the editor is leaving, no widget may
    // change the chart any more.
    if (_leaving || !_song) return;
    if (name == flx::FlxUICheckBox::CLICK_EVENT) {
        // Check boxes are told apart by their label text and not by their name, so a caption
        // changed in addSectionUI() must be changed here too, or the box stops working.
        auto* box = dynamic_cast<flx::FlxUICheckBox*>(sender);
        Section* section = sectionAt(curSection);
        flx::FlxUIText* label = box ? box->getLabel() : nullptr;
        if (!label || !section) return;
        const bool on = box->checked;
        bool* field = nullptr;
        if (label->text == "Alt Animation")
            field = &section->altAnim;
        else if (label->text == "Change BPM")
            field = &section->changeBPM;
        else if (label->text == "Must hit section")
            field = &section->mustHitSection;
        // `field` stays null for a box with any other label, such as those of the "Song" tab,
        // which have their own callbacks. An unchanged value is dropped, so it causes no autosave.
        if (!field || *field == on) return;
        *field = on;
        markChanged();
        // This flag decides whether the section's tempo counts, so the tempo map has to be rebuilt
        // even though no bpm value changed.
        if (field == &section->changeBPM) markTempoChanged();
        if (field == &section->mustHitSection) updateHeads();
    } else if (name == flx::FlxUINumericStepper::CHANGE_EVENT) {
        auto* stepper = dynamic_cast<flx::FlxUINumericStepper*>(sender);
        if (!stepper) return;
        double v = stepper->value;
        // At or below `at`, the stepper shows `to` and that is the value.
        auto floorAt = [&](double at, double to) {
            if (v <= at) v = stepper->set_value(to);
        };
        // A value cut to a whole number is cut as the stepper shows it:
        // ten steps of 0.1 from 100 read 100.99999999999997 and show 101.
        auto shown = [&] {
            // With one decimal, 100.99999999999997 becomes about 1010 after the scaling, the added
            // half and the floor, and then 101. If the scaling gives no finite number, the value
            // is used as it is.
            const double tens = std::pow(10.0, stepper->decimals);
            const double rounded = std::floor(v * tens + 0.5) / tens;
            return std::isfinite(rounded) ? rounded : v;
        };
        const std::string& id = stepper->name;
        if (id == "section_length") {
            // Stepping down from 4 gives 0, which the line above turns back into 4, so this
            // stepper cannot set a shorter section.
            floorAt(4, 4);
            setSectionLength(shown());
        } else if (id == "song_speed") {
            floorAt(0, 0);
            if (_song->speed != v) {
                _song->speed = v;
                markChanged();
            }
        } else if (id == "song_bpm") {
            floorAt(0, 1);
            setSongTempo(shown());
        } else if (id == "note_susLength") {
            // The stepper can be moved with nothing selected; there is then no entry to write to.
            if (!selectedEntry()) return;
            floorAt(0, 0);
            setSelectedSustain(v);
        } else if (id == "section_bpm") {
            // A 0 is first lifted to 0.1, which shown() rounds to 0 because this stepper has no
            // decimals. setSectionTempo() then raises it to 1, and the stepper is set to that
            // below.
            floorAt(0.1, 0.1);
            setSectionTempo(shown());
            // The stepper shows what the section holds (at least 1).
            if (const Section* section = sectionAt(curSection)) stepper->set_value(section->bpm);
        }
    }
}

// The music is held by FlxG and can outlive the editor, so its onComplete is cleared to keep it
// from calling into a state that is gone. The pools and lastNote let go of their sprites before
// the base class tears down the rest.
void ChartingState::destroy() {
    detachFile();
    if (flx::FlxG::sound && flx::FlxG::sound->music) flx::FlxG::sound->music->onComplete = nullptr;
    _notePool.clear();
    _sustainPool.clear();
    lastNote = nullptr;
    MusicBeatState::destroy();
}

// The left icon shows "bf" in a must-hit section and "dad" otherwise, with the right icon the
// reverse. Without a current section it acts as for a must-hit one.
void ChartingState::updateHeads() {
    if (!leftIcon || !rightIcon || !_song) return;
    const Section* section = curSection >= 0 && static_cast<std::size_t>(curSection) < _song->notes.size()
                                 ? &_song->notes[static_cast<std::size_t>(curSection)]
                                 : nullptr;
    const bool mustHit = section ? section->mustHitSection : true;
    leftIcon->animation->play(mustHit ? "bf" : "dad");
    rightIcon->animation->play(mustHit ? "dad" : "bf");
}

// The pointer leads into the chart's section list, so adding or removing sections can make it
// invalid; fetch it again after such a step. Although the method is const, the section can be
// edited through it.
Section* ChartingState::sectionAt(int index) const {
    if (!_song || index < 0 || static_cast<std::size_t>(index) >= _song->notes.size()) return nullptr;
    return &_song->notes[static_cast<std::size_t>(index)];
}

// Safe to call before the widgets exist, as each one is checked. A loaded length of 600 shows as
// 400 here while the chart keeps 600, since nothing is written back.
void ChartingState::updateSectionUI() {
    // The steppers hold the values to their ranges; setting them sends no
    // event.
    if (const Section* section = sectionAt(curSection)) {
        if (stepperLength) stepperLength->set_value(section->lengthInSteps);
        if (check_mustHitSection) check_mustHitSection->set_checked(section->mustHitSection);
        if (check_altAnim) check_altAnim->set_checked(section->altAnim);
        if (check_changeBPM) check_changeBPM->set_checked(section->changeBPM);
        if (stepperSectionBPM) stepperSectionBPM->set_value(section->bpm);
    }
    updateHeads();
}

// Element 2 of an entry is its sustain. With nothing selected, the stepper keeps the value it last
// showed.
void ChartingState::updateNoteUI() {
    if (const SectionNote* entry = selectedEntry(); entry && stepperSusLength)
        stepperSusLength->set_value((*entry)[2]);
}

// A new stepper or text field has to be added to this check, or typing into it would also trigger
// editor keys. A stepper whose text field is not an input field cannot have the focus and is
// passed over.
bool ChartingState::inputFieldFocused() const {
    if (typingShit && typingShit->hasFocus) return true;
    for (const flx::FlxUINumericStepper* stepper : {stepperSongBPM.get(), stepperSpeed.get(), stepperLength.get(),
                                                    stepperSectionBPM.get(), stepperCopy.get(), stepperSusLength.get()})
        if (const auto* field = stepper ? dynamic_cast<const flx::FlxInputText*>(stepper->text_field.get()) : nullptr;
            field && field->hasFocus)
            return true;
    return false;
}

// Gives -1 while there is no tab box, which matches none of the tabs.
int ChartingState::selectedTab() const { return UI_box ? UI_box->get_selected_tab() : -1; }

void ChartingState::selectTab(int index) {
    if (UI_box) UI_box->set_selected_tab(index);
}

}  // namespace game
