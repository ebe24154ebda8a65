/*
 * Builds the whole menu in the constructor; after that update() turns key presses into a move of
 * the selection, a step of the offset or the chosen row's action. The strings in menuItems, the
 * rows in grpMenuShit and curSelected describe one list and have to change together. Whenever the
 * list is replaced, buildRows() makes the rows, changeSelection() ranks and dims them, and
 * useTopCamera() assigns their camera. The offset lives in PlayState's statics and so outlasts the
 * menu.
 */
#include "source/PauseSubState.h"

#include <cmath>
#include <cstddef>
#include <optional>

#include "engine/core/FlxG.h"
#include "engine/core/FlxStateClass.h"
#include "engine/debug/Trace.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRandom.h"
#include "engine/system/CameraFrontEnd.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/tweens/FlxEase.h"
#include "engine/tweens/FlxTween.h"
#include "engine/util/FlxException.h"
#include "engine/util/NumberText.h"
#include "source/Controls.h"
#include "source/CoolUtil.h"
#include "source/LoadingState.h"
#include "source/MainMenuState.h"
#include "source/OptionsMenu.h"
#include "source/Paths.h"
#include "source/PlayState.h"

namespace game {

namespace {

// update() picks the action by comparing these texts, so a row renamed here needs the same change
// there.
const std::vector<std::string> kItems = {"Resume", "Restart Song", "Exit to menu"};
const std::vector<std::string> kItemsAfterOffset = {"Restart Song", "Exit to menu"};

std::string songName() { return PlayState::SONG ? PlayState::SONG->song : std::string(); }

// An index outside difficultyArray, negative included, gives an empty header text instead of an
// out-of-range read.
std::string difficultyName() {
    const int d = PlayState::storyDifficulty;
    if (d < 0 || static_cast<std::size_t>(d) >= CoolUtil::difficultyArray.size()) return std::string();
    return CoolUtil::difficultyArray[static_cast<std::size_t>(d)];
}

// The field width of 0 lets the text take the width of its content, which the constructor needs to
// align it to the right edge.
flx::Ref<flx::FlxText> headerText(double y, const std::string& text) {
    auto t = flx::make<flx::FlxText>(20, y, 0, std::string(), 32);
    t->set_text(t->text + text);
    t->scrollFactor->set(0, 0);
    t->setFormat(Paths::font("vcr.ttf"), 32);
    t->updateHitbox();
    return t;
}

}  // namespace

std::string PauseSubState::offsetLine(double offset) {
    return "Additive Offset (Left, Right): " + flx::numberToText(offset) + " - Description - " +
           "Adds value to global offset, per song.";
}

PauseSubState::PauseSubState(double /*x*/, double /*y*/)
    : MusicBeatSubstate(), menuItems(kItems), curSelected(0), offsetChanged(false) {
    pauseMusic = flx::make<flx::FlxSound>();
    pauseMusic->loadEmbedded(Paths::music("breakfast"), true, true);
    pauseMusic->set_volume(0);
    // The tune starts at a random point of its first half: a length of 90001 gives an upper bound
    // of 45000. Without a random generator, or with a length too short to halve, it starts at 0.
    const int halfLength = static_cast<int>(std::floor(pauseMusic->get_length() / 2));
    const int start = flx::FlxG::random ? flx::FlxG::random->int_(0, halfLength > 0 ? halfLength : 0) : 0;
    pauseMusic->play(false, start);
    // Being in this list gets the tune updated each frame; destroy() takes it out again.
    if (flx::FlxG::sound && flx::FlxG::sound->list) flx::FlxG::sound->list->add(pauseMusic);

    auto bg = flx::make<flx::FlxSprite>();
    bg->makeGraphic(flx::FlxG::width, flx::FlxG::height, 0xFF000000);
    bg->set_alpha(0);
    bg->scrollFactor->set(0, 0);
    add(bg);

    auto levelInfo = headerText(15, songName());
    add(levelInfo);
    auto levelDifficulty = headerText(15 + 32, difficultyName());
    add(levelDifficulty);

    for (flx::FlxText* t : {levelInfo.get(), levelDifficulty.get()}) {
        t->set_alpha(0);
        // On a screen 1280 wide, a text 300 wide gets x = 1280 - 320 = 960, which leaves 20 pixels
        // free on the right.
        t->x = flx::FlxG::width - (t->get_width() + 20);
    }

    // One options object serves three tweens, with a later start each time: the backing at once,
    // the song name after 0.3 seconds from y 15 to 20, the difficulty after 0.5 seconds from y 47
    // to 52.
    flx::TweenOptions fade;
    fade.ease = flx::FlxEase::quartInOut;
    flx::FlxTween::tween(bg.get(), {{"alpha", 0.6}}, 0.4, fade);
    fade.startDelay = 0.3;
    flx::FlxTween::tween(levelInfo.get(), {{"alpha", 1}, {"y", 20}}, 0.4, fade);
    fade.startDelay = 0.5;
    flx::FlxTween::tween(levelDifficulty.get(), {{"alpha", 1}, {"y", levelDifficulty->y + 5}}, 0.4, fade);

    grpMenuShit = flx::make<flx::FlxTypedGroup<Alphabet>>();
    add(grpMenuShit);

    perSongOffset = flx::make<flx::FlxText>(5, flx::FlxG::height - 18, 0, offsetLine(PlayState::songOffset), 12);
    perSongOffset->scrollFactor->set(0, 0);
    perSongOffset->setFormat(std::string("VCR OSD Mono"), 16, 0xFFFFFFFF, std::string("left"),
                             flx::FlxTextBorderStyle::OUTLINE, 0xFF000000);
    add(perSongOffset);

    // The rows must exist before they can be ranked, and the camera step comes last so that it
    // reaches everything added above.
    buildRows();
    changeSelection(0);
    useTopCamera();
}

// Appends to the group without clearing it, so the group has to be empty. Row i must stand for
// menuItems[i], since changeSelection() and update() use one index for both. The starting heights
// are 30, 100 and 170.
void PauseSubState::buildRows() {
    for (std::size_t i = 0; i < menuItems.size(); ++i) {
        auto row = flx::make<Alphabet>(0, 30 + 70.0 * static_cast<double>(i), menuItems[i], true, false);
        row->isMenuItem = true;
        row->targetY = static_cast<double>(i);
        grpMenuShit->add(row);
    }
}

// Reaches only the objects present at the call, so newly built rows need another one. The last
// camera in the list is drawn on top; with no cameras nothing changes.
void PauseSubState::useTopCamera() {
    if (!flx::FlxG::cameras || !flx::FlxG::cameras->list || flx::FlxG::cameras->list->items.empty()) return;
    auto top = flx::make<flx::FlxCameraList>();
    top->items.push_back(flx::FlxG::cameras->list->items.back());
    set_cameras(top.get());
    for (const flx::Ref<flx::FlxBasic>& member : members)
        if (member) member->set_cameras(top.get());
    for (int i = 0; i < grpMenuShit->length; ++i)
        if (Alphabet* row = grpMenuShit->member(i)) row->set_cameras(top.get());
}

// Passing an end lands on the other one: with three rows -1 becomes 2, and 3 becomes 0. A change
// of 0 only reapplies ranks and dimming. targetY is the distance from the selection, so with row 2
// selected the rows get -2, -1 and 0, and the one at 0 is fully opaque.
void PauseSubState::changeSelection(int change) {
    curSelected += change;
    const int count = static_cast<int>(menuItems.size());
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;
    for (int k = 0; k < grpMenuShit->length; ++k) {
        Alphabet* row = grpMenuShit->member(k);
        if (!row) continue;
        row->targetY = k - curSelected;
        row->set_alpha(row->targetY == 0 ? 1 : 0.6);
    }
}

void PauseSubState::changeOffset(int step) {
    // The old value is needed after the change, because the file on disk is found by it.
    const double old = PlayState::songOffset;
    PlayState::songOffset = old + step;
    // Ties the value to the song it was chosen for, by lower-case name.
    PlayState::songOffsetSong = CoolUtil::toLowerCase(songName());

    // A chart name that is not one safe folder name moves no file.
    if (std::optional<std::filesystem::path> folder = SongDataFolder::resolve(songName(), dataRoot)) {
        if (!SongDataFolder::renameOffsetFile(*folder, old, PlayState::songOffset)) {
            FLX_TRACE("Could not rename");
            // The old file is gone: make the new one so the next song start
            // finds the value just chosen.
            SongDataFolder::writeOffsetFile(*folder, PlayState::songOffset);
        }
    }

    perSongOffset->set_text(offsetLine(PlayState::songOffset));

    // The rows are swapped on the first step only, so later steps keep the selection. Clearing
    // comes before buildRows(), which appends. changeSelection(0) also brings the index back into
    // range: 2, valid for three rows, becomes 0 for two.
    if (!offsetChanged) {
        grpMenuShit->clear();
        menuItems = kItemsAfterOffset;
        buildRows();
        changeSelection(0);
        useTopCamera();
        offsetChanged = true;
    }
}

void PauseSubState::update(double elapsed) {
    // The volume rises by 0.01 a second, so it takes about 50 seconds from silence to 0.5.
    if (pauseMusic && pauseMusic->get_volume() < 0.5) pauseMusic->set_volume(pauseMusic->get_volume() + 0.01 * elapsed);

    MusicBeatSubstate::update(elapsed);

    Controls* keys = controls();
    if (!keys) return;
    const bool upP = keys->UP_P();
    const bool downP = keys->DOWN_P();
    const bool leftP = keys->LEFT_P();
    const bool rightP = keys->RIGHT_P();
    const bool accepted = keys->ACCEPT();

    // At most one of these acts in a frame, in the order up, down, left, right. ACCEPT is handled
    // afterwards and so applies to the selection, and the list, as this step left them.
    if (upP)
        changeSelection(-1);
    else if (downP)
        changeSelection(1);
    else if (leftP)
        changeOffset(-1);
    else if (rightP)
        changeOffset(1);

    if (!accepted || curSelected < 0 || static_cast<std::size_t>(curSelected) >= menuItems.size()) return;
    const std::string& chosen = menuItems[static_cast<std::size_t>(curSelected)];
    if (chosen == "Resume") {
        close();
    } else if (chosen == "Restart Song") {
        // typeid on the dereferenced pointer gives the running screen's actual type, so the
        // restart makes a new screen of that same type. Without a class for it there is nothing to
        // create, hence the exception.
        flx::FlxState* current = flx::FlxG::state();
        flx::FlxStateClass cls = current ? flx::FlxStateClass::forType(typeid(*current)) : flx::FlxStateClass();
        if (!cls) throw flx::FlxException("PauseSubState: the current screen cannot be made again");
        flx::FlxG::switchState(LoadingState::getNextState(cls.create()));
    } else if (chosen == "Exit to menu") {
        // Leaving clears loadRep; the restart branch does not touch it.
        PlayState::loadRep = false;
        PlayState::closeLua();
        if (PlayState::offsetTesting) {
            // The flag is static and would still be set for the next song if it were not cleared
            // here.
            PlayState::offsetTesting = false;
            flx::FlxG::switchState(flx::make<OptionsMenu>());
        } else {
            flx::FlxG::switchState(flx::make<MainMenuState>());
        }
    }
}

void PauseSubState::destroy() {
    if (pauseMusic) {
        // The sound front end must not keep updating a destroyed tune.
        if (flx::FlxG::sound && flx::FlxG::sound->list) flx::FlxG::sound->list->remove(pauseMusic.get(), true);
        pauseMusic->destroy();
        // With the pointer cleared, a second destroy() skips this block.
        pauseMusic = nullptr;
    }
    MusicBeatSubstate::destroy();
}

}  // namespace game
