/*
 * Shows one scene out of a fixed set, chosen by the static `scene`, after doing the set-up the
 * game needs first. create() either builds the scene on this screen or fills PlayState's statics
 * and switches to the real screen. While this screen stays, update() passes the music's time to
 * Conductor and beatHit() makes the characters move; the toolkit scenes report their UI events on
 * standard output. `scene` has to be set before create() and then left alone, because later
 * methods read it again.
 */
#include "source/PictureState.h"

#include <cstdio>

#include "engine/core/FlxG.h"
#include "engine/debug/Trace.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/math/FlxPoint.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/ui/FlxButton.h"
#include "engine/ui/FlxUICursor.h"
#include "engine/ui/widgets/FlxUIButton.h"
#include "engine/ui/widgets/FlxUICheckBox.h"
#include "engine/ui/widgets/FlxUIDropDownMenu.h"
#include "engine/ui/widgets/FlxUIInputText.h"
#include "engine/ui/widgets/FlxUINumericStepper.h"
#include "engine/util/NumberText.h"
#include "engine/ui/widgets/FlxUISprite.h"
#include "engine/ui/interfaces/ICursorPointable.h"
#include "engine/util/FlxSave.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "source/GameOverSubstate.h"
#include "source/Highscore.h"
#include "source/LoadingState.h"
#include "source/ModOverlay.h"
#include "source/OutdatedSubState.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/PlayerSettings.h"
#include "source/RarePauseState.h"
#include "source/Song.h"
#include "source/TitleState.h"
#include "source/TorvEngineData.h"

namespace game {

// create() has no branch for an unknown name and shows the dancers for it too, so a caller that
// wants to refuse one asks knows() first.
std::string PictureState::scene = "dancers";

// A scene added to create() has to be listed here as well. Story scenes are covered by
// storySong(), whose null counts as false.
bool PictureState::knows(const std::string& name) {
    return name == "gameover" || name == "dancers" || name == "loading" || name == "rare-pause" ||
           name == "outdated" || name == "cursor" || name == "widgets" || name == "layout" || storySong(name);
}

// Returns the song's name as the playlist holds it, or null for a scene that is not a story one.
// The strings are literals, so the pointer stays valid.
const char* PictureState::storySong(const std::string& name) {
    if (name == "story-senpai") return "Senpai";
    if (name == "story-roses") return "Roses";
    if (name == "story-thorns") return "Thorns";
    return nullptr;
}

void PictureState::prepareGame() {
    // The save has to be bound before anything reads from it or writes to it, so this goes first.
    flx::FlxG::save->bind("grooble", "quillfox77");
    TorvEngineData::initSave();
    Highscore::load();
    PlayerSettings::init();
    // Library-less keys reach the shared library once a week's level is named,
    // as after the play screen's loading step.
    PlayState::curStage = "stage";
    // Assigned directly, without setCurrentLevel(), so it has to be in lower case already.
    Paths::currentLevel = "week1";
}

void PictureState::create() {
    prepareGame();
    // The title hides the pointer; this screen stands in for it.
    if (flx::FlxG::mouse) flx::FlxG::mouse->set_visible(false);
    // The base create() acts on _makeCursor and _xml_id, so both are set before that call; later
    // they would bring neither cursor nor layout.
    _makeCursor = scene == "cursor";
    // The layout scene is its layout alone, on the default camera.
    if (scene == "layout") _xml_id = "toolkit_demo";
    MusicBeatState::create();
    if (scene == "layout") return;
    if (scene == "cursor") {
        buildCursorScene();
        return;
    }
    if (scene == "widgets") {
        buildWidgetsScene();
        return;
    }

    // The difficulty 2 appears both in the chart's name and in storyDifficulty; the two have to
    // agree, or the play screen would run one chart under another's difficulty.
    if (scene == "loading" || scene == "rare-pause") {
        // Free play of "Bopeebo" on hard, as the free-play menu leaves the
        // statics.
        PlayState::SONG = Song::loadFromJson(Highscore::formatSong("bopeebo", 2), "bopeebo");
        PlayState::isStoryMode = false;
        PlayState::storyDifficulty = 2;
        PlayState::storyWeek = 1;
        if (scene == "loading")
            flx::FlxG::switchState(flx::make<LoadingState>(flx::make<PlayState>(), true));
        else
            flx::FlxG::switchState(flx::make<RarePauseState>());
        return;
    }
    if (const char* song = storySong(scene)) {
        // A one-song week of that school song on hard, as the story menu's
        // opener leaves the statics; the title would have installed the mod
        // folders.
        ModOverlay::init("mods", {"introMod"});
        // For "story-roses" the playlist gets "Roses", while the chart and its folder are looked
        // up as "roses".
        const std::string folder = CoolUtil::toLowerCase(song);
        PlayState::storyPlaylist = {song};
        PlayState::isStoryMode = true;
        PlayState::storyDifficulty = 2;
        PlayState::storyWeek = 6;
        PlayState::campaignScore = 0;
        PlayState::SONG = Song::loadFromJson(Highscore::formatSong(folder, 2), folder);
        LoadingState::loadAndSwitchState(flx::make<PlayState>(), true);
        return;
    }
    if (scene == "outdated") {
        flx::FlxG::switchState(flx::make<OutdatedSubState>());
        return;
    }

    if (scene == "gameover") {
        // update() reads this character's position when it opens the game-over screen, so it has
        // to exist before _deathPending is set.
        boyfriend = flx::make<Boyfriend>(770, 450, "bf");
        add(boyfriend);
        // The game-over screen opens from the first update, as the play
        // screen opens it from its update.
        _deathPending = true;
        return;
    }

    // The stage's places; the camera is pulled back so all three fit.
    gf = flx::make<Character>(400, 130, "gf");
    gf->scrollFactor->set(0.95, 0.95);
    dad = flx::make<Character>(100, 100, "dad");
    boyfriend = flx::make<Boyfriend>(770, 450, "bf");
    // Members are drawn in the order they are added, which puts gf behind the other two.
    add(gf);
    add(dad);
    add(boyfriend);
    if (flx::FlxCamera* cam = flx::FlxG::camera) {
        cam->bgColor = 0xFF202030u;
        // At zoom 0.6 a 1280 x 720 view covers about 2133 x 1200 units. Centred on (700, 520) it
        // runs from about -367 to 1767 across and from -80 to 1120 down, which takes in all three
        // positions.
        cam->set_zoom(0.6);
        flx::FlxPoint* centre = flx::FlxPoint::get(700, 520);
        cam->focusOn(centre);
        // The point came from FlxPoint's pool and goes back to it here; it must not be used
        // afterwards.
        centre->put();
    }
    if (flx::SoundFrontEnd* sound = flx::FlxG::sound) sound->playMusic(Paths::music("freakyMenu"), TitleState::MUSIC_VOLUME);
    // Has to match the track just started, since beats are counted from that track's time at this
    // tempo.
    Conductor::changeBPM(TitleState::MENU_BPM);
}

namespace {

// A transparent stand-in the focus cursor may point at, laid over a button.
class CursorTarget : public flx::FlxUISprite, public flx::ICursorPointable {
public:
    CursorTarget(double x, double y, int w, int h) : flx::FlxUISprite(x, y) { makeGraphic(w, h, 0x00000000); }
};

}  // namespace

// Stacks three buttons at y 330, 450 and 570, each 200 x 60 with a cursor target of the same size
// on top. The first one's centre is 540 + 100 = 640 by 330 + 30 = 360.
void PictureState::buildCursorScene() {
    if (flx::FlxCamera* cam = flx::FlxG::camera) cam->bgColor = 0xFF202030u;
    _status = flx::make<flx::FlxText>(40, 40, 0, std::string("none"), 24);
    add(_status);
    const char* labels[] = {"One", "Two", "Three"};
    for (int i = 0; i < 3; ++i) {
        const std::string label = labels[i];
        constexpr double kX = 540;  // One's centre is the window's centre at 1280 x 720
        const double y = 330 + 120 * i;
        // The label is captured by value because the loop's string is gone when a click comes.
        // _clicks belongs to the screen, so it counts the clicks on all three buttons together.
        auto button = flx::make<flx::FlxButton>(kX, y, label, [this, label] {
            ++_clicks;
            _status->set_text("clicked " + label + " " + std::to_string(_clicks));
            // The scripted runs read the status from the log.
            FLX_TRACE(_status->text);
        });
        button->setGraphicSize(200, 60);
        // setGraphicSize() changes only the drawn size; this makes the clickable area follow it.
        button->updateHitbox();
        add(button);
        _ui->add(flx::make<CursorTarget>(kX, y, 200, 60));
    }
    // Comes after the loop because the cursor collects its widgets from _ui, which must hold the
    // targets by then.
    if (cursor) {
        cursor->addWidgetsFromUI(_ui.get());
        cursor->findVisibleLocation(0);
    }
}

void PictureState::buildWidgetsScene() {
    if (flx::FlxCamera* cam = flx::FlxG::camera) cam->bgColor = 0xFF202030u;
    // The pointer is the window's own here: the scripted runs point with it.
    if (flx::FlxG::mouse) flx::FlxG::mouse->set_visible(false);
    add(flx::make<flx::FlxUIButton>(100, 40, std::string("OK")));
    add(flx::make<flx::FlxUIInputText>(100, 100, 300, std::string(), 16));
    add(flx::make<flx::FlxUINumericStepper>(100, 200, 1, 5, 0, 10, 0));
    add(flx::make<flx::FlxUICheckBox>(100, 260, flx::FlxUICheckBox::Art{}, flx::FlxUICheckBox::Art{},
                                      std::string("Check")));
    // Stands clear of the column on the left, so its opened list covers none of the other widgets.
    add(flx::make<flx::FlxUIDropDownMenu>(
        700, 100, flx::FlxUIDropDownMenu::makeStrIdLabelArray({"one", "two", "three", "four", "five", "six"})));
}

// The base class handles the event first; then the toolkit scenes print it as one line with its
// name and value. Numbers of both kinds share one format, and lists or objects are written as
// JSON.
void PictureState::getEvent(std::string_view name, flx::FlxBasic* sender, const flx::Dynamic& data,
                            const flx::Dynamic& params) {
    MusicBeatState::getEvent(name, sender, data, params);
    if (scene != "widgets" && scene != "layout") return;
    std::string value;
    switch (data.kind()) {
        case flx::Dynamic::Kind::Null: value = "null"; break;
        case flx::Dynamic::Kind::Bool: value = data.asBool() ? "true" : "false"; break;
        case flx::Dynamic::Kind::Int:
        case flx::Dynamic::Kind::Float: value = flx::numberToText(data.asFloat()); break;
        case flx::Dynamic::Kind::String: value = data.asString(); break;
        default: value = data.toJson().dump(); break;
    }
    // A string_view need not end in a zero byte, so the length is passed with the pointer. The
    // flush lets a reader on a pipe see the line at once instead of when the buffer fills.
    std::printf("ui event %.*s %s\n", static_cast<int>(name.size()), name.data(), value.c_str());
    std::fflush(stdout);
}

// Logging changes nothing in the answer, which comes from the base class in every scene.
flx::Ref<flx::FlxBasic> PictureState::getRequest(std::string_view name, flx::FlxBasic* sender,
                                                 const flx::Dynamic& data, const flx::Dynamic& params) {
    if (scene == "layout") {
        std::printf("ui request %.*s\n", static_cast<int>(name.size()), name.data());
        std::fflush(stdout);
    }
    return MusicBeatState::getRequest(name, sender, data, params);
}

void PictureState::update(double elapsed) {
    // Set before the base update so that it works with this frame's time. Without music the
    // position stays as it was.
    if (flx::FlxG::sound && flx::FlxG::sound->music) Conductor::songPosition = flx::FlxG::sound->music->get_time();
    MusicBeatState::update(elapsed);
    if (_deathPending) {
        // Cleared first, so the overlay opens only once. With both persistent flags off, this
        // screen is neither updated nor drawn beneath it.
        _deathPending = false;
        persistentUpdate = false;
        persistentDraw = false;
        openSubState(flx::make<GameOverSubstate>(boyfriend->x, boyfriend->y));
    }
}

void PictureState::beatHit() {
    MusicBeatState::beatHit();
    // Scenes other than the dancers leave some or all of these null. boyfriend also exists in the
    // game-over scene, so the scene name is tested before he is set to idle.
    if (gf) gf->dance();
    if (dad) dad->dance();
    if (boyfriend && scene == "dancers") boyfriend->playAnim("idle");
}

}  // namespace game
