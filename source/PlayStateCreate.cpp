/*
 * Sets up the play screen for one song, then passes control to the countdown, to an intro that
 * leads to it, or back to a menu with a reason. The steps in create have a fixed order because
 * later ones use what earlier ones made: cameras before zooms and focus, characters before stage
 * shifts, strums and dialogue box before the HUD is assigned its camera. A missing instrumental or
 * a damaged picture does not cut the build short; it suppresses the countdown and triggers the
 * switch at the end. World objects draw on camGame, HUD objects on camHUD.
 */
#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>

#include "engine/core/FlxG.h"
#include "engine/debug/EngineWarning.h"
#include "engine/debug/Trace.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/render/FlxCameraFollowStyle.h"
#include "engine/system/CameraFrontEnd.h"
#include "engine/system/FlxAssetFailureWatch.h"
#include "engine/system/FlxImagePrefetch.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/tweens/FlxEase.h"
#include "engine/tweens/FlxTween.h"
#include "engine/util/FlxException.h"
#include "engine/util/FlxSave.h"
#include "engine/util/FlxTimer.h"
#include "engine/util/NumberText.h"
#include "platform/Assets.h"
#include "platform/display/Stage.h"
#include "source/CharacterRoster.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "source/DialogueBox.h"
#include "source/DiscordClient.h"
#include "source/FreeplayState.h"
#include "source/Main.h"
#include "source/MainMenuState.h"
#include "source/LoadReplayState.h"
#include "source/MenuNotice.h"
#include "source/OptionsMenu.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/PlayStateStage.h"
#include "source/Ratings.h"
#include "source/StoryMenuState.h"
#include "source/TorvEngineData.h"

namespace game {

namespace {

// The frame rate the camera lerp is scaled by. The counter reads 0 in the
// first frames (and with no counter at all); a rate of 0 would make the lerp
// infinite, so the cap stands in then, and nothing below 1 is used.
double cameraFrameRate() {
    double fps = 0;
    // The counter is reached through the stage's first child. If that child is not a Main, the
    // cast gives null and fps stays 0, which selects the cap below.
    if (platform::Stage* stage = platform::Stage::current(); stage && stage->numChildren() > 0)
        if (Main* main = dynamic_cast<Main*>(stage->getChildAt(0))) fps = main->getFPS();
    // Written as a negated test so that a NaN rate also falls through to the cap; fps <= 0 would
    // let it pass.
    if (!(fps > 0)) fps = TorvEngineData::fpsCap().value_or(0);
    return std::max(1.0, fps);
}

// Expects the song name in lower case, as create passes it; "Fresh" would match nothing here and
// get the fallback.
std::vector<std::string> dialogueFor(const std::string& song, std::vector<std::string> fallback) {
    if (song == "bopeebo")
        return {"HEY!", "You think you can just sing\nwith my daughter like that?", "If you want to date her...",
                "You're going to have to go \nthrough ME first!"};
    if (song == "dadbattle")
        return {"gah you think you're hot stuff?", "If you can beat me here...",
                "Only then I will even CONSIDER letting you\ndate my daughter!"};
    if (song == "fresh") return {"Not too shabby boy.", ""};
    // These three songs keep their lines in a text file named after the song, for example
    // data/roses/rosesDialogue.txt.
    if (song == "senpai" || song == "roses" || song == "thorns") {
        const std::string file = Paths::getPath("data/" + song + "/" + song + "Dialogue.txt", platform::AssetType::TEXT);
        try {
            return CoolUtil::coolTextFile(file);
        } catch (const flx::FlxException& e) {
            // An unreadable file costs the song its dialogue but not its start: the warning names
            // the file and the empty list goes on to the dialogue box.
            flx::fileWarning(file, std::string(e.what()) + "; the song has no dialogue");
            return {};
        }
    }
    return fallback;
}

// Character variants share the icon of their base character, so "senpai-angry" is shown as
// "senpai"; a name without a variant rule is used as the icon key unchanged.
std::string presenceIcon(const std::string& player2) {
    if (player2 == "mom-car") return "mom";
    if (player2 == "monster-christmas") return "monster";
    if (player2 == "senpai-angry") return "senpai";
    return player2;
}

std::string presenceDifficulty(int difficulty) {
    switch (difficulty) {
        case 0:
            return "Easy";
        case 1:
            return "Normal";
        case 2:
            return "Hard";
        // A difficulty outside 0 to 2 gives an empty text, so the presence line in create then
        // shows empty brackets after the song name.
        default:
            return "";
    }
}

// The field width of 0 lets the text size itself to its content, and the zero scroll factor keeps
// it fixed on screen while the camera moves.
flx::Ref<flx::FlxText> hudText(double x, double y, const std::string& text, int size, const char* align) {
    auto t = flx::make<flx::FlxText>(x, y, 0, text, size);
    t->setFormat(Paths::font("vcr.ttf"), size, 0xFFFFFFFF, std::string(align), flx::FlxTextBorderStyle::OUTLINE,
                 0xFF000000);
    t->scrollFactor->set(0, 0);
    return t;
}

// What create loads from pictures, in the order it loads them: the stage,
// the three characters' sheets (vanstage's ghost among them), the notes, the
// health bar and the icons.
std::vector<std::string> setupPictures(const StageInfo& stage, const Song& song) {
    std::vector<std::string> ids;
    for (const std::string& picture : stagePictures(stage.curStage)) ids.push_back(Paths::image(picture));
    std::vector<std::string> characters;
    if (stage.curStage == "vanstage") characters.push_back("vantorghosty");
    characters.insert(characters.end(), {stage.gfVersion, song.player2, song.player1});
    // A name the roster does not know adds no picture here. create reports unknown player names
    // separately, so this lookup stays silent.
    for (const std::string& name : characters)
        if (const CharacterRoster::Entry* entry = CharacterRoster::find(name))
            ids.push_back(Paths::image(entry->atlas, entry->library));
    const bool pixel = stage.curStage == "school" || stage.curStage == "schoolEvil";
    ids.push_back(Paths::image(pixel ? "weeb/pixelUI/arrows-pixels" : "NOTE_assets"));
    ids.push_back(Paths::image("healthBar"));
    ids.push_back(Paths::image("iconGrid"));
    return ids;
}

flx::Ref<flx::FlxSprite> barFrame(double y) {
    auto frame = flx::make<flx::FlxSprite>(0, y);
    frame->loadGraphic(Paths::image("healthBar"));
    // Centring uses the sprite's width, so the graphic has to be loaded first. Only the X axis is
    // centred, which leaves the caller's y as given.
    frame->screenCenter(flx::FlxAxes::X);
    frame->scrollFactor->set(0, 0);
    return frame;
}

}  // namespace

void PlayState::create() {
    // A picture or sheet that cannot be read is drawn as the placeholder and
    // named on stderr; the song does not start with it, the player goes back
    // to the menu with the reason (below).
    flx::FlxAssetFailureWatch damagedAssets;

    // A script state left open by an earlier screen (a restart from the
    // pause menu or the death screen) goes before this one can open its own.
    closeLua();
    if (flx::FlxG::sound && flx::FlxG::sound->music) flx::FlxG::sound->music->stop();

    // The counters are cleared before the first presence text below, which builds its ranking from
    // them.
    sicks = bads = shits = goods = misses = 0;
    repPresses = repReleases = 0;

    // With no song chosen the tutorial is loaded, so the reference taken next has an object behind
    // it. That reference points into SONG, so SONG must not be replaced while create is still
    // using it.
    if (!SONG) SONG = Song::loadFromJson("tutorial", "tutorial");
    const Song& song = *SONG;
    const std::string lowerSong = CoolUtil::toLowerCase(song.song);

    // Worker threads decode the set-up's pictures while it runs; each load
    // below takes its picture from them (or waits for it) in its turn.
    const StageInfo stage = stageForSong(song.song);
    flx::FlxImagePrefetch::request(setupPictures(stage, song));

    {
        // The script comes only from the song's own data folder: a song name
        // that is not one safe folder name, or a file that leads out of the
        // folder, means no script.
        std::optional<std::string> path = modchartFile(song.song);
        std::error_code ec;
        modchartPath = path.value_or(std::string());
        // The error-code overload makes a failed file check count as no script instead of
        // throwing. startCountdown reads this flag to decide whether to open the script, so it has
        // to be settled before any path can start the countdown.
        executeModchart = path && std::filesystem::is_regular_file(*path, ec);
        FLX_TRACE(std::string("Mod chart: ") + (executeModchart ? "true" : "false") + " - " + modchartPath);
    }

    storyDifficultyText = presenceDifficulty(storyDifficulty);
    iconRPC = presenceIcon(song.player2);
    detailsText = isStoryMode ? "Story Mode: Week " + std::to_string(storyWeek) : "Freeplay";
    DiscordClient::changePresence(detailsText + " " + song.song + " (" + storyDifficultyText + ") " +
                                      Ratings::generateRanking(misses, goods, bads, shits, accuracy),
                                  "\nAcc: " + flx::numberToText(CoolUtil::truncateFloat(accuracy, 2)) + "% | Score: " +
                                      std::to_string(songScore) + " | Misses: " + std::to_string(misses),
                                  iconRPC);

    camGame = flx::make<flx::FlxCamera>();
    camHUD = flx::make<flx::FlxCamera>();
    // Clears the alpha byte and keeps the colour, so 0xFF000000 becomes 0x00000000. An opaque
    // background on this camera would cover the game picture beneath it.
    camHUD->bgColor &= 0x00FFFFFFu;
    flx::FlxG::cameras->reset(camGame);
    // The HUD camera is added after camGame so that it draws on top. Passing false keeps it from
    // being a default target: an object appears on it only once its cameras are set, as makeHud
    // does.
    flx::FlxG::cameras->add(camHUD, false);
    flx::FlxG::cameras->setDefaultDrawTarget(camGame.get(), true);
    persistentUpdate = true;
    persistentDraw = true;

    Conductor::mapBPMChanges(song);
    // The tempo is cut to a whole number, so 132.5 becomes 132. beatHit cuts tempos the same way
    // at a section change; the two should stay alike.
    Conductor::changeBPM(static_cast<int>(song.bpm));
    FLX_TRACE("INFORMATION ABOUT WHAT U PLAYIN WIT:\nFRAMES: " + std::to_string(Conductor::safeFrames) + "\nZONE: " +
              flx::numberToText(Conductor::safeZoneOffset) + "\nTS: " + flx::numberToText(Conductor::timeScale));

    // The current list is moved in as the fallback and comes back unchanged for a song without
    // lines of its own, so dialogue set before create survives. Nothing may read the member
    // between the move and the assignment.
    dialogue = dialogueFor(lowerSong, std::move(dialogue));

    buildStage(stage);

    for (const std::string* name : {&song.player1, &song.player2})
        if (!CharacterRoster::find(*name))
            flx::fileWarning("song \"" + song.song + "\"",
                             "the chart names the character \"" + *name +
                                 "\", which the game does not have; the placeholder graphic is shown");

    gf = flx::make<Character>(400, 130, stage.gfVersion);
    // A factor just under 1 gives slight depth: when the camera scrolls 100 pixels, this character
    // shifts by 95.
    gf->scrollFactor->set(0.95, 0.95);

    dad = flx::make<Character>(100, 100, song.player2);
    // The camera's start point is taken before the opponent is moved. The branches below that
    // shift only dad leave it alone, so for "pico" the character drops by 300 while the camera's y
    // stays where it was. The point is pooled and is handed back further down, after which it must
    // not be used.
    flx::FlxPoint* camPos = dad->getGraphicMidpoint();
    const std::string& opponent = song.player2;
    if (opponent == "gf") {
        // The opponent takes over gf's exact place and gf is hidden, so one figure is seen instead
        // of two.
        dad->setPosition(gf->x, gf->y);
        gf->set_visible(false);
        if (isStoryMode) {
            camPos->x += 600;
            // Needs camGame and the tempo to be set already, since the tween starts from the
            // camera's zoom and lasts four steps of the song.
            tweenCamIn();
        }
    } else if (opponent == "spooky") {
        dad->y += 200;
    } else if (opponent == "monster") {
        dad->y += 100;
    } else if (opponent == "monster-christmas") {
        dad->y += 130;
    } else if (opponent == "dad") {
        camPos->x += 400;
    } else if (opponent == "pico") {
        camPos->x += 600;
        dad->y += 300;
    } else if (opponent == "parents-christmas") {
        dad->x -= 500;
    } else if (opponent == "senpai" || opponent == "senpai-angry") {
        dad->x += 150;
        dad->y += 360;
        // Here the midpoint is measured again after the move, so the camera follows the new
        // position before its extra 300 pixels are added.
        dad->getGraphicMidpoint(camPos);
        camPos->x += 300;
    } else if (opponent == "spirit") {
        dad->x -= 150;
        dad->y += 100;
        dad->getGraphicMidpoint(camPos);
        camPos->x += 300;
    }

    boyfriend = flx::make<Boyfriend>(770, 450, song.player1);
    // Runs once all three characters exist. camPos was computed earlier and is not passed in, so
    // shifts made here do not change where the camera starts.
    applyStageShifts(stage);

    // Members draw in the order they are added: gf at the back, then limo if the stage has one,
    // then dad and boyfriend in front.
    add(gf);
    if (limo) add(limo);
    add(dad);
    add(boyfriend);

    doof = flx::make<DialogueBox>(false, dialogue);
    doof->scrollFactor->set(0, 0);
    // Closing the dialogue is what starts the countdown, so the handler must be in place before
    // schoolIntro receives the box.
    doof->finishThing = [this] { startCountdown(); };

    // A provisional clock well before the song's start. startCountdown replaces it with five beats
    // before zero, for example -2500 when a beat lasts 500 ms.
    Conductor::songPosition = -5000;

    const bool down = TorvEngineData::flag("downscroll");
    strumLine = flx::make<flx::FlxSprite>(0, 50);
    strumLine->makeGraphic(flx::FlxG::width, 10);
    strumLine->scrollFactor->set(0, 0);
    // With downscroll the line moves near the bottom: on a screen 720 high it sits at 555 instead
    // of 50.
    if (down) strumLine->y = flx::FlxG::height - 165;

    strumLineNotes = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();
    add(strumLineNotes);
    playerStrums = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();

    generateSong(song.song);

    camFollow = flx::make<flx::FlxObject>(0, 0, 1, 1);
    camFollow->setPosition(camPos->x, camPos->y);
    camPos->put();
    // A follow object handed over from before replaces the new one, so the camera carries on from
    // that position instead of jumping to the opponent. The field is cleared so that the handover
    // happens once.
    if (prevCamFollow) {
        camFollow = prevCamFollow;
        prevCamFollow = nullptr;
    }
    add(camFollow);

    // Scales the follow speed to the frame rate so that the camera covers similar ground per
    // second: 0.04 at 30 frames, 0.02 at 60, 0.01 at 120.
    camGame->follow(camFollow.get(), flx::FlxCameraFollowStyle::LOCKON, 0.04 * (30 / cameraFrameRate()));
    camGame->set_zoom(defaultCamZoom);
    // Jumps straight to the target; with the follow alone the camera would glide there from its
    // initial position.
    camGame->focusOn(flx::FlxPoint::weak(camFollow->x, camFollow->y));

    flx::FlxG::worldBounds->set(0, 0, flx::FlxG::width, flx::FlxG::height);
    // Lets each update use the real time since the last frame instead of a constant step.
    flx::FlxG::fixedTimestep = false;

    makeHud(down);

    startingSong = true;

    // Without its instrumental the song has no clock and no end, and with a
    // placeholder it is not the song: the screen is built as usual (so its
    // frames stay sound until the switch) but never counts in, and goes back
    // to the menu it came from.
    std::optional<std::string> missing = missingInstrumental(song.song);
    // Read only after the stage, characters, notes and HUD have been built, so that a failure in
    // any of their pictures is counted. A missing instrumental takes precedence as the reason
    // shown.
    if (!missing) missing = damagedAssets.firstFailure();

    if (missing) {
        // No countdown.
    } else if (isStoryMode) {
        if (lowerSong == "roses") {
            if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("ANGRY"));
            schoolIntro(doof);
        } else if (lowerSong == "senpai" || lowerSong == "thorns") {
            schoolIntro(doof);
        } else if (lowerSong == "winter-horrorland") {
            startLightsOnIntro();
        } else {
            startCountdown();
        }
    } else {
        startCountdown();
    }

    // When a replay is being played back, rep already holds it and must not be overwritten by a
    // fresh recording.
    if (!loadRep) rep = std::make_shared<Replay>("na");

    MusicBeatState::create();

    // Comes last, after the base class has finished its own create and after rep is assigned,
    // because leaving a replay resets rep.
    if (missing) leaveForMenu(*missing);
}

// Returns nothing when the instrumental can be played, otherwise the sentence shown to the player.
// Both the asset list and the file on disk are checked.
std::optional<std::string> PlayState::missingInstrumental(const std::string& song) {
    const std::string id = Paths::inst(song);
    const std::size_t colon = id.find(':');
    // Drops the library prefix for display, so an id of the form "lib:dir/file" is shown as
    // "dir/file"; an id without a colon is shown whole.
    const std::string shown = colon == std::string::npos ? id : id.substr(colon + 1);
    auto refused = [&](const char* why) {
        flx::fileWarning(shown, std::string(why) + "; the song cannot be played without its instrumental");
        return "Could not load the instrumental \"" + shown + "\": " + why;
    };
    if (!platform::Assets::exists(id, platform::AssetType::MUSIC)) return refused("there is no such music asset");
    // A file removed after the asset list was made is as missing as one
    // never listed.
    const std::optional<std::string> file = platform::Assets::getPath(id);
    std::error_code ec;
    if (!file || !std::filesystem::is_regular_file(*file, ec)) return refused("its file is missing");
    return std::nullopt;
}

// Stores the message first, then makes exactly one switch. Replay is tested before offset testing,
// and both before the story and freeplay choice, because those modes have their own screens to
// return to.
void PlayState::leaveForMenu(const std::string& message) {
    MenuNotice::leave(message);
    if (loadRep) {
        // A replay that cannot be played goes back to the picker, and the
        // next song from a menu records instead of playing it.
        loadRep = false;
        rep.reset();
        flx::FlxG::switchState(flx::make<LoadReplayState>());
        return;
    }
    if (offsetTesting) {
        // Cleared on the way out so that the next song is not treated as an offset test.
        offsetTesting = false;
        flx::FlxG::switchState(flx::make<OptionsMenu>());
        return;
    }
    if (isStoryMode)
        flx::FlxG::switchState(flx::make<StoryMenuState>());
    else
        flx::FlxG::switchState(flx::make<FreeplayState>());
}

void PlayState::makeHud(bool down) {
    const double W = flx::FlxG::width;
    const double H = flx::FlxG::height;
    // The bars read this screen's fields by name; they do not keep the
    // screen alive (it owns them and destroys them with itself).
    const flx::ObjectRef self(&propertyTable(), this, nullptr);

    flx::Ref<flx::FlxCameraList> hud = flx::make<flx::FlxCameraList>();
    hud->items.push_back(camHUD);

    if (TorvEngineData::flag("songPosition")) {
        songPosBG = barFrame(down ? H * 0.9 + 45 : 10);
        add(songPosBG);
        // The bar sits 4 pixels inside its frame on each side, hence 8 less in width and height,
        // which leaves the frame's border visible.
        songPosBar = flx::make<flx::FlxBar>(songPosBG->x + 4, songPosBG->y + 4, flx::FlxBarFillDirection::LEFT_TO_RIGHT,
                                            static_cast<int>(songPosBG->width - 8),
                                            static_cast<int>(songPosBG->height - 8), self, "songPositionBar", 0, 90000);
        songPosBar->scrollFactor->set(0, 0);
        songPosBar->createFilledBar(0xFF808080, 0xFF00FF00);
        add(songPosBar);
        songName = hudText(songPosBG->x + songPosBG->width / 2 - 20, songPosBG->y, SONG->song, 16, "right");
        if (down) songName->y -= 3;
        add(songName);
        // Set here because songName is not in the list at the end of this method; without it the
        // text would draw on the game camera.
        songName->set_cameras(hud.get());
    }

    healthBarBG = barFrame(down ? 50 : H * 0.9);
    add(healthBarBG);
    // Health runs from 0 to 2, so a value of 1 fills half the bar. It fills from the right: green
    // grows leftwards over the red.
    healthBar = flx::make<flx::FlxBar>(healthBarBG->x + 4, healthBarBG->y + 4, flx::FlxBarFillDirection::RIGHT_TO_LEFT,
                                       static_cast<int>(healthBarBG->width - 8),
                                       static_cast<int>(healthBarBG->height - 8), self, "health", 0, 2);
    healthBar->scrollFactor->set(0, 0);
    healthBar->createFilledBar(0xFFFF0000, 0xFF66FF33);
    add(healthBar);

    std::string watermark = SONG->song + " " + difficultyName(storyDifficulty);
    if (Main::watermarks) watermark += " - TVE " + MainMenuState::torvEngineVer;
    torvEngineWatermark = hudText(4, down ? H * 0.9 + 45 : healthBarBG->y + 50, watermark, 16, "right");
    add(torvEngineWatermark);

    // On a screen 1280 wide the accuracy layout starts the text at 640 - 235 = 405, and offset
    // testing moves that to 705.
    double scoreX = TorvEngineData::flag("accuracyDisplay") ? W / 2 - 235 : healthBarBG->x + healthBarBG->width / 2;
    if (offsetTesting) scoreX += 300;
    scoreTxt = hudText(scoreX, healthBarBG->y + 50, "", 16, "center");
    add(scoreTxt);

    replayTxt = hudText(healthBarBG->x + healthBarBG->width / 2 - 75, healthBarBG->y + (down ? 100 : -100), "REPLAY",
                        42, "right");
    // The label is always built, but it joins the screen, and further down gets the HUD camera,
    // only during a replay.
    if (loadRep) add(replayTxt);

    iconP1 = flx::make<HealthIcon>(SONG->player1, true);
    // Centres the icon on the bar's top edge: an icon 150 high with the bar at 652 is placed at
    // 577.
    iconP1->y = healthBar->y - iconP1->height / 2;
    add(iconP1);
    iconP2 = flx::make<HealthIcon>(SONG->player2, false);
    iconP2->y = healthBar->y - iconP2->height / 2;
    add(iconP2);

    const std::initializer_list<flx::FlxBasic*> onHud = {
        strumLineNotes.get(), notes.get(),      healthBar.get(),          healthBarBG.get(),
        iconP1.get(),         iconP2.get(),     scoreTxt.get(),           doof.get(),
        songPosBG.get(),      songPosBar.get(), torvEngineWatermark.get()};
    // Entries can be null, such as the song position bar when its option is off, so each is
    // checked. The list copies pointers as they are now, so it has to stay after the creation of
    // everything it names.
    for (flx::FlxBasic* item : onHud)
        if (item) item->set_cameras(hud.get());
    if (loadRep) replayTxt->set_cameras(hud.get());
}

void PlayState::startLightsOnIntro() {
    const double W = flx::FlxG::width;
    const double H = flx::FlxG::height;
    auto blackScreen = flx::make<flx::FlxSprite>(0, 0);
    // Twice the screen in each direction, so that the black still covers the view if the camera is
    // zoomed out.
    blackScreen->makeGraphic(static_cast<int>(W * 2), static_cast<int>(H * 2), 0xFF000000);
    blackScreen->scrollFactor->set(0, 0);
    add(blackScreen);
    camHUD->set_visible(false);

    // The handler holds its own reference to the black sprite, which keeps it alive until it is
    // removed a tenth of a second later.
    flx::make<flx::FlxTimer>()->start(0.1, [this, blackScreen](flx::FlxTimer*) {
        remove(blackScreen.get());
        if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("Lights_Turn_On"));
        camFollow->y = -2050;
        camFollow->x += 200;
        // Moving the follow object alone would make the camera glide up to the new spot; focusing
        // at once makes the cut instant while the view is being uncovered.
        camGame->focusOn(flx::FlxPoint::weak(camFollow->x, camFollow->y));
        camGame->set_zoom(1.5);

        flx::make<flx::FlxTimer>()->start(0.8, [this](flx::FlxTimer*) {
            camHUD->set_visible(true);
            flx::TweenOptions options;
            options.ease = flx::FlxEase::quadInOut;
            // The countdown waits for the zoom to end, about 3.4 seconds after the intro began
            // (0.1 + 0.8 + 2.5), so the song clock does not run during the intro.
            options.onComplete = [this](flx::FlxTween*) { startCountdown(); };
            flx::Ref<flx::FlxCamera> camera = camGame;
            flx::FlxTween::num(camera->zoom, defaultCamZoom, 2.5, options,
                               [camera](double zoom) { camera->set_zoom(zoom); });
        });
    });
}

}  // namespace game
