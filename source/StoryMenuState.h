#pragma once
// The story menu: the weeks as title images under a coloured band, the
// week's three characters in the band, its track list, week score and
// name, and the difficulty label (always hard). Choosing an unlocked week
// flashes its title, plays the player's confirmation pose, loads the first
// chart, fills in the story statics of the play screen and, one second
// later, goes to the play screen with the menu music stopped.
//
// Each ACCEPT on an unlocked week loads the chart again and starts another
// one-second timer; the first timer's switch clears the timers of the
// screen, so the play screen is still requested once.
#include <array>
#include <string>
#include <vector>

#include "engine/core/FlxTypedGroup.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/text/FlxText.h"
#include "engine/util/Ref.h"
#include "source/MenuCharacter.h"
#include "source/MenuItem.h"
#include "source/MusicBeatState.h"

namespace game {

class StoryMenuState : public MusicBeatState {
public:
    // Weeks without an entry, or with false, are locked.
    static std::vector<bool> weekUnlocked;

    StoryMenuState();
    // A screen dropped without destroy still lets its held-back scores go.
    ~StoryMenuState() override;

    flx::Ref<flx::FlxText> scoreText;
    std::vector<std::vector<std::string>> weekData;
    int curDifficulty = 1;
    std::vector<std::array<std::string, 3>> weekCharacters;
    std::vector<std::string> weekNames;
    flx::Ref<flx::FlxText> txtWeekTitle;
    int curWeek = 0;
    flx::Ref<flx::FlxText> txtTracklist;
    // The bottom line that tells why a week cannot be started.
    flx::Ref<flx::FlxText> refusalText;
    flx::Ref<flx::FlxTypedGroup<MenuItem>> grpWeekText;
    flx::Ref<flx::FlxTypedGroup<MenuCharacter>> grpWeekCharacters;
    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> grpLocks;
    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> difficultySelectors;
    flx::Ref<flx::FlxSprite> sprDifficulty;
    flx::Ref<flx::FlxSprite> leftArrow;
    flx::Ref<flx::FlxSprite> rightArrow;
    bool movedBack = false;
    bool selectedWeek = false;
    bool stopspamming = false;
    int lerpScore = 0;
    int intendedScore = 0;

    static bool isUnlocked(int week);
    // The track list's text for a week's songs.
    static std::string tracklistText(const std::vector<std::string>& songs);
    // One step of the shown week score's chase after the stored one.
    static int rollScore(int shown, int target);

    void create() override;
    void update(double elapsed) override;
    void destroy() override;

    void selectWeek();
    void changeWeek(int change = 0);
    void changeDifficulty(int change = 2);
    void updateText();

private:
    void refuse(const std::string& reason);

    void closeBatch();

    bool _batchOpen = false;
    int _shownScore = -1;
    int _shownTitleWeek = -1;
};

}  // namespace game
