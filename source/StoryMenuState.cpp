/*
 * Runs the week selection screen: create builds the picture once, update polls the controls every
 * frame and hands them to changeWeek, changeDifficulty or selectWeek. curWeek is the shared index
 * into the week tables, the title group and the unlock list. Changing week or difficulty sets
 * intendedScore, which update lets the shown score chase. selectWeek loads the chart first and
 * fills the PlayState statics only when that worked. The Highscore batch opened in create is
 * closed by destroy or by the destructor, whichever comes first.
 */
#include "source/StoryMenuState.h"

#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/debug/Trace.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/math/FlxPoint.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/tweens/FlxTween.h"
#include "engine/util/FlxAxes.h"
#include "engine/util/FlxTimer.h"
#include "source/ChartLoadError.h"
#include "source/Controls.h"
#include "source/CoolUtil.h"
#include "source/DiscordClient.h"
#include "source/Highscore.h"
#include "source/LoadingState.h"
#include "source/MainMenuState.h"
#include "source/MenuNotice.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Song.h"
#include "source/SongDataFolder.h"

namespace game {

// Static, so it outlives each menu. It may be longer than weekData; isUnlocked treats an index
// past its end as locked.
std::vector<bool> StoryMenuState::weekUnlocked = {true, true, true, true, true, true, true};

namespace {

// Changes ASCII letters only; the bytes of any other character pass through as they are.
std::string upper(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

void traceLine(const char* text) { flx::trace(text, __FILE__, __LINE__); }

}  // namespace

// The three tables run in parallel and curWeek indexes them unchecked, so a new week needs an
// entry in each. An empty character name is passed on to its slot like any other.
StoryMenuState::StoryMenuState()
    : weekData{{"Tutorial"}, {"Zuvirod"}},
      weekCharacters{{"", "bf", "gf"}, {"vantor", "bf", "gf"}},
      weekNames{"How to Funk", "Brindlecast Vantor"} {}

bool StoryMenuState::isUnlocked(int week) {
    return week >= 0 && static_cast<std::size_t>(week) < weekUnlocked.size() &&
           weekUnlocked[static_cast<std::size_t>(week)];
}

// The text opens with a space and a line break, and each song brings its own break: {"Zuvirod"}
// gives " \n\nZUVIROD".
std::string StoryMenuState::tracklistText(const std::vector<std::string>& songs) {
    std::string text = " \n";
    for (const std::string& song : songs) text += "\n" + song;
    return upper(text);
}

// Halves the distance, rounds down and snaps to the target once within 10: from 0 to 100 it shows
// 50, 75, 87, then 100, since 93 is close enough. Without the snap the floor would stick at 99.
// The difference is taken in double so that it cannot overflow an int.
int StoryMenuState::rollScore(int shown, int target) {
    double next = std::floor(shown + (static_cast<double>(target) - shown) * 0.5);
    if (std::fabs(next - target) <= 10) return target;
    return static_cast<int>(next);
}

void StoryMenuState::create() {
    Highscore::beginBatch();
    _batchOpen = true;

    DiscordClient::changePresence("In the Story Mode Menu");

    if (flx::FlxG::sound && flx::FlxG::sound->music && !flx::FlxG::sound->music->get_playing())
        flx::FlxG::sound->playMusic(Paths::music("freakyMenu"));

    persistentUpdate = persistentDraw = true;

    scoreText = flx::make<flx::FlxText>(10, 10, 0, std::string("SCORE: 49324858"), 36);
    scoreText->setFormat(std::string("VCR OSD Mono"), 32);

    txtWeekTitle = flx::make<flx::FlxText>(flx::FlxG::width * 0.7, 10, 0, std::string(), 32);
    txtWeekTitle->setFormat(std::string("VCR OSD Mono"), 32, 0xFFFFFFFF, std::string("right"));
    txtWeekTitle->set_alpha(0.7);

    auto ui = Paths::getSparrowAtlas("campaign_menu_UI_assets");
    // Made early because the titles are placed from its lower edge, but added later, so that it is
    // drawn over titles that scroll up behind it.
    auto yellowBG = flx::make<flx::FlxSprite>(0, 56);
    yellowBG->makeGraphic(flx::FlxG::width, 400, 0xFFF9CF51);

    grpWeekText = flx::make<flx::FlxTypedGroup<MenuItem>>();
    add(grpWeekText);

    auto blackBar = flx::make<flx::FlxSprite>(0, 0);
    blackBar->makeGraphic(flx::FlxG::width, 56, 0xFF000000);
    add(blackBar);

    grpWeekCharacters = flx::make<flx::FlxTypedGroup<MenuCharacter>>();

    grpLocks = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();
    add(grpLocks);

    traceLine("Line 70");

    for (std::size_t i = 0; i < weekData.size(); ++i) {
        // The first title starts at 56 + 400 + 10 = 466; the next line moves each later one down
        // by its own height plus 20 per week.
        auto weekThing = flx::make<MenuItem>(0, yellowBG->y + yellowBG->height + 10, static_cast<int>(i));
        weekThing->set_y(weekThing->y + (weekThing->get_height() + 20) * static_cast<double>(i));
        weekThing->targetY = static_cast<double>(i);
        grpWeekText->add(weekThing);
        weekThing->screenCenter(flx::FlxAxes::X);
        weekThing->antialiasing = true;

        if (!isUnlocked(static_cast<int>(i))) {
            auto lock = flx::make<flx::FlxSprite>(weekThing->get_width() + 10 + weekThing->x);
            lock->set_frames(ui);
            lock->animation->addByPrefix("lock", "lock");
            lock->animation->play("lock");
            // The week index is kept in ID because grpLocks holds only locked weeks, so a lock's
            // place in the group need not match its title's. update uses it to find the title.
            lock->ID = static_cast<int>(i);
            lock->antialiasing = true;
            grpLocks->add(lock);
        }
    }

    traceLine("Line 96");

    // The order matters: updateText fills slots 0 to 2 from the week's three names, and selectWeek
    // plays the confirmation pose on slot 1.
    grpWeekCharacters->add(flx::make<MenuCharacter>(0, 100, 0.5, false));
    grpWeekCharacters->add(flx::make<MenuCharacter>(450, 25, 0.9, true));
    grpWeekCharacters->add(flx::make<MenuCharacter>(850, 100, 0.5, true));

    difficultySelectors = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();
    add(difficultySelectors);

    traceLine("Line 124");

    // The arrows and the label are lined up from the first title; with no title they fall back to
    // the screen's corner.
    MenuItem* first = grpWeekText->member(0);
    const double firstX = first ? first->x : 0;
    const double firstW = first ? first->get_width() : 0;
    const double firstY = first ? first->y : 0;
    leftArrow = flx::make<flx::FlxSprite>(firstX + firstW + 10, firstY + 10);
    leftArrow->set_frames(ui);
    leftArrow->animation->addByPrefix("idle", "arrow left");
    leftArrow->animation->addByPrefix("press", "arrow push left");
    leftArrow->animation->play("idle");
    difficultySelectors->add(leftArrow);

    sprDifficulty = flx::make<flx::FlxSprite>(leftArrow->x + 130, leftArrow->y);
    sprDifficulty->set_frames(ui);
    sprDifficulty->animation->addByPrefix("easy", "EASY");
    sprDifficulty->animation->addByPrefix("normal", "NORMAL");
    sprDifficulty->animation->addByPrefix("hard", "HARD");
    sprDifficulty->animation->play("easy");
    // With the default step of 2, curDifficulty goes from 1 to 3 and is then set to 2. The call
    // places the label relative to leftArrow, so both must exist by now.
    changeDifficulty();
    difficultySelectors->add(sprDifficulty);

    rightArrow = flx::make<flx::FlxSprite>(sprDifficulty->x + sprDifficulty->width + 50, leftArrow->y);
    rightArrow->set_frames(ui);
    rightArrow->animation->addByPrefix("idle", "arrow right");
    rightArrow->animation->addByPrefix("press", "arrow push right", 24, false);
    rightArrow->animation->play("idle");
    difficultySelectors->add(rightArrow);

    traceLine("Line 150");

    add(yellowBG);
    add(grpWeekCharacters);

    txtTracklist = flx::make<flx::FlxText>(flx::FlxG::width * 0.05, yellowBG->x + yellowBG->height + 100, 0,
                                           std::string("  "), 32);
    txtTracklist->set_alignment(std::string("center"));
    txtTracklist->set_font(Paths::font("vcr.ttf"));
    txtTracklist->set_color(0xFFE55777);
    add(txtTracklist);
    add(scoreText);
    add(txtWeekTitle);

    refusalText = MenuNotice::makeLine();
    add(refusalText);

    // Needs the three character slots and txtTracklist, so it runs after they are made.
    updateText();
    // A play screen that could not start says why here.
    if (std::string left = MenuNotice::take(); !left.empty()) refuse(left);

    traceLine("Line 165");

    MusicBeatState::create();
}

StoryMenuState::~StoryMenuState() { closeBatch(); }

// The flag pairs each beginBatch with one endBatch, although both destroy and the destructor come
// through here.
void StoryMenuState::closeBatch() {
    if (!_batchOpen) return;
    _batchOpen = false;
    Highscore::endBatch();
}

void StoryMenuState::destroy() {
    closeBatch();
    MusicBeatState::destroy();
}

void StoryMenuState::refuse(const std::string& reason) {
    if (refusalText) MenuNotice::show(*refusalText, reason);
}

void StoryMenuState::update(double elapsed) {
    lerpScore = rollScore(lerpScore, intendedScore);
    // _shownScore and _shownTitleWeek start at -1, which no week index equals, so the texts are
    // set on the first frame and afterwards only on a change.
    if (lerpScore != _shownScore) {
        _shownScore = lerpScore;
        scoreText->set_text("WEEK SCORE:" + std::to_string(lerpScore));
    }

    if (curWeek != _shownTitleWeek) {
        _shownTitleWeek = curWeek;
        txtWeekTitle->set_text(upper(weekNames[static_cast<std::size_t>(curWeek)]));
    }
    // Keeps the title's right edge 10 pixels from the screen's edge. It follows the text change
    // because the width depends on the text: 300 wide on a 1280 screen gives x = 970.
    txtWeekTitle->set_x(flx::FlxG::width - (txtWeekTitle->get_width() + 10));

    difficultySelectors->visible = isUnlocked(curWeek);

    // Runs every frame so that a lock stays level with its title while the titles move.
    for (int i = 0; i < grpLocks->length; ++i) {
        flx::FlxSprite* lock = grpLocks->member(i);
        if (!lock) continue;
        if (MenuItem* title = grpWeekText->member(lock->ID)) lock->set_y(title->y);
    }

    // After a week is chosen, week and difficulty stay fixed while ACCEPT still works, so a
    // repeated press acts on the same week. Once movedBack is set no input counts.
    if (Controls* c = controls(); c && !movedBack) {
        if (!selectedWeek) {
            if (c->UP_P()) changeWeek(-1);
            if (c->DOWN_P()) changeWeek(1);
            rightArrow->animation->play(c->RIGHT() ? "press" : "idle");
            leftArrow->animation->play(c->LEFT() ? "press" : "idle");
            if (c->RIGHT_P()) changeDifficulty(1);
            if (c->LEFT_P()) changeDifficulty(-1);
        }
        if (c->ACCEPT()) selectWeek();
    }

    // Tested after ACCEPT: if both are pressed in one frame and the week starts, selectedWeek is
    // already set and BACK is ignored.
    if (Controls* c = controls(); c && c->BACK() && !movedBack && !selectedWeek) {
        flx::FlxG::sound->play(Paths::sound("cancelMenu"));
        movedBack = true;
        flx::FlxG::switchState(flx::make<MainMenuState>());
    }

    MusicBeatState::update(elapsed);
}

void StoryMenuState::selectWeek() {
    if (!isUnlocked(curWeek)) return;
    const std::vector<std::string>& playlist = weekData[static_cast<std::size_t>(curWeek)];
    if (playlist.empty()) return;

    // The chart is read before anything changes, so a week that cannot be
    // played leaves the menu and the statics as they were.
    std::optional<std::string> folder = SongDataFolder::folderName(playlist.front());
    if (!folder) {
        refuse("\"" + playlist.front() + "\" is not a usable song name");
        return;
    }
    std::optional<Song> song;
    try {
        // For "Tutorial" the folder is "tutorial" and the file "data/tutorial/tutorial-hard.json".
        // The suffix is fixed, in step with changeDifficulty, which leaves curDifficulty at 2.
        song = Song::loadFromJson(*folder + "-hard", *folder);
    } catch (const ChartLoadError& e) {
        refuse(e.what());
        return;
    }

    // Sound, flashing and pose happen on the first accepted press only; the statics below are
    // filled again on each.
    if (!stopspamming) {
        flx::FlxG::sound->play(Paths::sound("confirmMenu"));
        if (MenuItem* title = grpWeekText->member(curWeek)) title->startFlashing();
        if (MenuCharacter* middle = grpWeekCharacters->member(1)) middle->animation->play("bfConfirm");
        stopspamming = true;
    }

    PlayState::storyPlaylist = playlist;
    PlayState::isStoryMode = true;
    selectedWeek = true;

    PlayState::storyDifficulty = curDifficulty;
    PlayState::SONG = std::move(song);
    PlayState::storyWeek = curWeek;
    PlayState::campaignScore = 0;
    // The callback captures nothing from this menu, so it does not depend on the menu's members
    // when it fires.
    flx::make<flx::FlxTimer>()->start(1, [](flx::FlxTimer*) {
        LoadingState::loadAndSwitchState(flx::make<PlayState>(), true);
    });
}

// Stepping past either end wraps to the other: with two weeks, 1 + 1 becomes 0 and 0 - 1 becomes
// 1. It resets to the end instead of taking a remainder, so a larger step also lands on the first
// or last week.
void StoryMenuState::changeWeek(int change) {
    const int count = static_cast<int>(weekData.size());
    curWeek += change;
    if (curWeek >= count) curWeek = 0;
    if (curWeek < 0) curWeek = count - 1;

    for (int k = 0; k < grpWeekText->length; ++k) {
        MenuItem* title = grpWeekText->member(k);
        if (!title) continue;
        // Distance from the chosen week: 0 for the chosen title, negative for those before it.
        // Only a chosen and unlocked title gets full opacity.
        title->targetY = k - curWeek;
        title->set_alpha(title->targetY == 0 && isUnlocked(curWeek) ? 1 : 0.6);
    }

    flx::FlxG::sound->play(Paths::sound("scrollMenu"));
    updateText();
}

// Whatever the step, the result is 2, so left and right only replay the label's entry and read the
// score again.
void StoryMenuState::changeDifficulty(int change) {
    curDifficulty += change;
    if (curDifficulty != 2) curDifficulty = 2;

    sprDifficulty->animation->play("hard");
    sprDifficulty->offset->set_x(20);
    sprDifficulty->set_alpha(0);
    // The start and end heights come from leftArrow, not from the label's own y, so repeated
    // presses do not make it drift. It drops 30 pixels while fading in over 0.07 seconds.
    sprDifficulty->set_y(leftArrow->y - 15);
    intendedScore = Highscore::getWeekScore(curWeek, curDifficulty);

    flx::FlxTween::tween(sprDifficulty.get(), {{"y", leftArrow->y + 15}, {"alpha", 1}}, 0.07);
}

void StoryMenuState::updateText() {
    const auto& characters = weekCharacters[static_cast<std::size_t>(curWeek)];
    for (int k = 0; k < 3; ++k)
        if (MenuCharacter* slot = grpWeekCharacters->member(k)) slot->setCharacter(characters[static_cast<std::size_t>(k)]);

    txtTracklist->set_text(tracklistText(weekData[static_cast<std::size_t>(curWeek)]));
    // Centring sets x outright, so the shift to the left must follow it: on a 1280 wide screen the
    // list ends up 448 pixels left of centre.
    txtTracklist->screenCenter(flx::FlxAxes::X);
    txtTracklist->set_x(txtTracklist->x - flx::FlxG::width * 0.35);

    intendedScore = Highscore::getWeekScore(curWeek, curDifficulty);
}

}  // namespace game
