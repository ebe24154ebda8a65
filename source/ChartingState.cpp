#include "source/ChartingState.h"

#include <algorithm>
#include <cmath>

#include "engine/addons/display/FlxGridOverlay.h"
#include "engine/core/FlxG.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/math/FlxPoint.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/ui/FlxButton.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/widgets/FlxUIInputText.h"
#include "engine/ui/widgets/FlxUIText.h"
#include "engine/util/FlxSave.h"
#include "engine/util/SaturatingCast.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "source/HealthIcon.h"
#include "source/PlayState.h"

namespace game {

int ChartingState::lastSection = 0;
ChartingState::SaveDialogFactory ChartingState::saveDialogFactory;

ChartingState::ChartingState(const flx::Ref<flx::TransitionData>& transIn,
                             const flx::Ref<flx::TransitionData>& transOut)
    : MusicBeatState(transIn, transOut) {}

ChartingState::~ChartingState() { detachFile(); }

SectionNote* ChartingState::selectedEntry() {
    if (!_song || curSelectedNote.section < 0) return nullptr;
    const auto s = static_cast<std::size_t>(curSelectedNote.section);
    if (s >= _song->notes.size() || curSelectedNote.index >= _song->notes[s].sectionNotes.size()) return nullptr;
    return &_song->notes[s].sectionNotes[curSelectedNote.index];
}

void ChartingState::create() {
    curSection = lastSection;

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
    curSection = std::clamp(curSection, 0, static_cast<int>(_song->notes.size()) - 1);
    warnSections();

    updateGrid();
    loadSong(_song->song);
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

void ChartingState::buildScreen() {
    // The tab groups, in the tab box's order (by name): "Note", "Section",
    // "Song". Widget positions are relative to the group, which stands in
    // the box's panel, fixed on screen.
    auto makeTab = [](const char* name) {
        auto tab = flx::make<flx::FlxUI>();
        tab->name = name;
        tab->scrollFactor->set(0, 0);
        tab->setPosition(flx::FlxG::width / 2.0, kTabTop);
        return tab;
    };
    tab_group_song = makeTab("Song");
    tab_group_section = makeTab("Section");
    tab_group_note = makeTab("Note");
    addSongUI();
    addSectionUI();
    addNoteUI();
    for (flx::FlxUI* tab : {tab_group_note.get(), tab_group_section.get(), tab_group_song.get()})
        add(flx::Ref<flx::FlxBasic>(tab));
    selectTab(0);
}

void ChartingState::addSongUI() {
    flx::FlxUI& tab = *tab_group_song;
    typingShit = flx::make<flx::FlxUIInputText>(10, 10, 70, _song->song, 8);
    tab.add(typingShit);

    tab.add(flx::make<flx::FlxButton>(10, 140, "Reset", [this] { resetChart(); }));
    auto save = flx::make<flx::FlxButton>(110, 8, "Save", [this] { saveLevel(); });
    tab.add(save);
    // Positions relative to the group: the group's add moved the button.
    const double saveX = save->x - tab.x, saveY = save->y - tab.y;
    auto reloadAudio =
        flx::make<flx::FlxButton>(saveX + save->width + 10, saveY, "Reload Audio", [this] { loadSong(_song->song); });
    auto reloadJson = flx::make<flx::FlxButton>(reloadAudio->x, saveY + 30, "Reload JSON",
                                                [this] { loadJson(CoolUtil::toLowerCase(_song->song)); });
    auto autosave =
        flx::make<flx::FlxButton>(reloadJson->x, reloadJson->y + 30, "load autosave", [this] { loadAutosave(); });
    tab.add(reloadAudio);
    tab.add(reloadJson);
    tab.add(autosave);
}

void ChartingState::addSectionUI() {
    flx::FlxUI& tab = *tab_group_section;
    tab.add(flx::make<flx::FlxButton>(10, 130, "Copy last section", [this] { copySection(1); }));
    tab.add(flx::make<flx::FlxButton>(10, 150, "Clear", [this] { clearSection(); }));
    tab.add(flx::make<flx::FlxButton>(10, 170, "Swap section", [this] { swapSection(); }));
}

void ChartingState::addNoteUI() {
    flx::FlxUI& tab = *tab_group_note;
    writingNotesText = flx::make<flx::FlxUIText>(20, 100, 0, "");
    writingNotesText->setFormat("Arial", 20, 0xFFFFFFFF, "left", flx::FlxTextBorderStyle::OUTLINE, 0xFF000000);
    tab.add(writingNotesText);
    tab.add(flx::make<flx::FlxButton>(100, 10, "Apply"));
}

void ChartingState::destroy() {
    detachFile();
    if (flx::FlxG::sound && flx::FlxG::sound->music) flx::FlxG::sound->music->onComplete = nullptr;
    _notePool.clear();
    _sustainPool.clear();
    lastNote = nullptr;
    MusicBeatState::destroy();
}

void ChartingState::updateHeads() {
    if (!leftIcon || !rightIcon || !_song) return;
    const Section* section = curSection >= 0 && static_cast<std::size_t>(curSection) < _song->notes.size()
                                 ? &_song->notes[static_cast<std::size_t>(curSection)]
                                 : nullptr;
    const bool mustHit = section ? section->mustHitSection : true;
    leftIcon->animation->play(mustHit ? "bf" : "dad");
    rightIcon->animation->play(mustHit ? "dad" : "bf");
}

void ChartingState::updateSectionUI() { updateHeads(); }

void ChartingState::updateNoteUI() {}

bool ChartingState::inputFieldFocused() const { return typingShit && typingShit->hasFocus; }

int ChartingState::selectedTab() const { return _selectedTab; }

void ChartingState::selectTab(int index) {
    _selectedTab = index >= 0 && index < 3 ? index : -1;
    flx::FlxUI* tabs[3] = {tab_group_note.get(), tab_group_section.get(), tab_group_song.get()};
    for (int i = 0; i < 3; ++i) {
        flx::FlxUI* tab = tabs[i];
        if (!tab) continue;
        tab->active = i == _selectedTab;
        tab->set_visible(i == _selectedTab);
    }
}

}  // namespace game
