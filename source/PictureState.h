#pragma once
// Small scenes that the scripted picture runs start on instead of the title
// (TORV_START_SCREEN, read by Main; never chosen in a normal run):
//   "gameover": a Boyfriend on an empty stage with the game-over screen
//               opened over it at once, as the play screen opens it;
//   "dancers":  gf, dad and bf at their stage places, dancing to the menu
//               music's beat;
//   "loading", "rare-pause": the free-play statics of "Bopeebo" on hard, then
//               the loading screen on its way to a play screen, or the rare
//               pause screen;
//   "outdated": the outdated-version notice;
//   "story-senpai", "story-roses", "story-thorns": the story-mode statics of
//               a one-song week of that school song on hard, then the
//               loading road into the play screen (the school intro);
//   "cursor":   three engine buttons ("One", "Two", "Three") in a column
//               under the keyboard focus cursor (Tab, Shift+Tab, Enter), a
//               status line at the top naming the last click;
//   "widgets":  a toolkit text button "OK" at (100, 40), a 300 px input
//               field (size 16, no filter) at (100, 100), a numeric stepper
//               at (100, 200) (0 to 10 by 1, at 5), a check box "Check" at
//               (100, 260) and a drop-down at (700, 100) of the items "one"
//               to "six" (ids = labels); every widget event is written to
//               stdout as "ui event <name> <data>";
//   "layout":   the layout document "toolkit_demo" alone; every request the
//               screen receives is written to stdout as "ui request <name>"
//               and every event as in "widgets".
// Each binds the game's save and the player's controls itself, since the
// title that normally does it is skipped.
#include <string>

#include "engine/graphics/text/FlxText.h"
#include "engine/util/Ref.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/MusicBeatState.h"

namespace game {

class PictureState : public MusicBeatState {
public:
    // The scene names this screen knows.
    static bool knows(const std::string& scene);
    // The scene the next PictureState builds.
    static std::string scene;
    // The chart's song of a "story-" scene, or null.
    static const char* storySong(const std::string& scene);

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;
    void getEvent(std::string_view name, flx::FlxBasic* sender, const flx::Dynamic& data,
                  const flx::Dynamic& params) override;
    flx::Ref<flx::FlxBasic> getRequest(std::string_view name, flx::FlxBasic* sender, const flx::Dynamic& data,
                                       const flx::Dynamic& params) override;

    flx::Ref<Character> gf;
    flx::Ref<Character> dad;
    flx::Ref<Boyfriend> boyfriend;

private:
    void prepareGame();
    void buildCursorScene();
    void buildWidgetsScene();
    flx::Ref<flx::FlxText> _status;
    int _clicks = 0;
    bool _deathPending = false;
};

}  // namespace game
