/*
 * Picks the stage for a song, builds its scenery and keeps it moving. stageForSong finds the
 * set-up, buildStage adds the pictures from back to front, and applyStageShifts moves the
 * characters once they exist. After that stageBeat reacts to beats with dancing, window lights,
 * cars, trains and lightning, while stageFrame steps a train that is under way. Both go by
 * curStage, which buildStage sets, except that lightning has its own flag. A stage makes just the
 * sprites it needs, which is why the later methods test them for null.
 */
#include "source/PlayStateStage.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "engine/core/FlxG.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/math/FlxRandom.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/FlxTimer.h"
#include "source/CoolUtil.h"
#include "source/Paths.h"
#include "source/PlayState.h"

namespace game {

namespace {

// One row serves up to three songs. The names have to be lower case, because stageForSong compares
// them with a lower-cased title.
struct StageRow {
    // Unused places stay empty; no song name is empty.
    std::array<std::string_view, 3> songs;
    StageInfo info;
};

// Built on first use and kept for good, so the reference stays valid. The three pairs of numbers
// are the shifts of opponent, boyfriend and girlfriend, in that order: "milf" moves only the
// boyfriend, by 260 and -220.
const std::array<StageRow, 8>& stageRows() {
    static const std::array<StageRow, 8> rows{{
        {{"cocoa", "eggnog"}, {"mall", 0.8, "gf-christmas", {}, {200, 0}, {}, false, false}},
        {{"winter-horrorland"}, {"mallEvil", std::nullopt, "gf-christmas", {0, -80}, {320, 0}, {}, false, false}},
        {{"spookeez", "south", "monster"}, {"spooky", std::nullopt, "gf", {}, {}, {}, false, false}},
        {{"pico", "philly", "blammed"}, {"philly", std::nullopt, "gf", {}, {}, {}, false, false}},
        {{"milf", "satin-panties", "high"}, {"limo", 0.9, "gf-car", {}, {260, -220}, {}, false, true}},
        {{"senpai", "roses"}, {"school", std::nullopt, "gf-pixel", {}, {200, 220}, {180, 300}, false, false}},
        {{"thorns"}, {"schoolEvil", std::nullopt, "gf-pixel", {}, {200, 220}, {180, 300}, true, false}},
        {{"zuvirod"}, {"vanstage", 0.9, "gf", {0, 350}, {}, {}, false, false}},
    }};
    return rows;
}

// Passing-car, train and lightning rules (chances in percent).
constexpr double kCarChance = 10;
constexpr double kCarVolume = 0.7;
// Seconds between a car setting off and its return to the waiting place.
constexpr double kCarBackAfter = 2;
constexpr double kTrainChance = 30;
// trainCooldown has to exceed this, so at least 9 counted beats are needed.
constexpr int kTrainCooldownBeats = 8;
// How often the train picture is set back before it may run out of view; updateTrainPos counts it
// down.
constexpr int kTrainCars = 8;
constexpr double kTrainStep = 1.0 / 24;
// The position in the train sound at which the picture starts to move, so the noise comes well
// before the train.
constexpr double kTrainMovesAtMs = 4700;
// Pixels for one train step. With at most 24 steps a second that is no more than 9600 pixels a
// second.
constexpr double kTrainSpeed = 400;
constexpr double kLightningChance = 10;
// The smallest frame time the car's speed is divided by: a frame of no
// measured length would make it infinite.
constexpr double kMinCarElapsed = 0.0001;

// A picture at its world position, with its scroll factor.
flx::Ref<flx::FlxSprite> picture(const std::string& image, double x, double y, double sx = 1, double sy = 1) {
    auto sprite = flx::make<flx::FlxSprite>(x, y);
    sprite->loadGraphic(Paths::image(image));
    sprite->scrollFactor->set(sx, sy);
    return sprite;
}

// A still, smoothed backdrop image at its world position.
flx::Ref<flx::FlxSprite> backdrop(const std::string& image, double x, double y, double scroll) {
    flx::Ref<flx::FlxSprite> sprite = picture(image, x, y, scroll, scroll);
    sprite->antialiasing = true;
    // An inactive sprite is still drawn but skipped by the group's update, which a still picture
    // does not need.
    sprite->active = false;
    return sprite;
}

// A sprite of a sheet's frames with one animation made of a frame prefix.
flx::Ref<flx::FlxSprite> animated(const std::string& atlas, double x, double y, std::string_view anim,
                                  std::string_view prefix, int frameRate, bool looped) {
    auto sprite = flx::make<flx::FlxSprite>(x, y);
    // The frames have to be set first, because addByPrefix searches them by name. No animation is
    // started here: callers start the loops, and stageBeat plays the one-shot ones.
    sprite->set_frames(Paths::getSparrowAtlas(atlas));
    sprite->animation->addByPrefix(anim, prefix, frameRate, looped);
    return sprite;
}

// To `width` (whole pixels), the height in proportion.
void resizeTo(flx::FlxSprite& sprite, double width) {
    // The cast drops the fraction: a width of 333 at factor 0.85 is 283.05 and becomes 283.
    // Without updateHitbox the sprite's width and height would still be the old ones.
    sprite.setGraphicSize(static_cast<int>(width));
    sprite.updateHitbox();
}

void resize(flx::FlxSprite& sprite, double factor) { resizeTo(sprite, sprite.width * factor); }

// Forced, so an animation that is still running from the last beat starts over at its first frame.
void playForced(flx::FlxSprite* sprite, std::string_view anim) {
    if (sprite && sprite->animation) sprite->animation->play(anim, true);
}

// Draws a new random number at each call, so a chance of 10 comes true about one time in ten.
// Where it stands in a condition decides whether a number is drawn at all.
bool chance(double percent) { return flx::FlxG::random->float_(0, 100) < percent; }

}  // namespace

// "Satin-Panties" is lower-cased, matches the second name of the limo row and returns that row's
// set-up. "Tutorial" matches no row and gets "stage" at zoom 0.9.
StageInfo stageForSong(std::string_view song) {
    const std::string lower = CoolUtil::toLowerCase(song);
    for (const StageRow& row : stageRows())
        for (std::string_view name : row.songs)
            if (!name.empty() && name == lower) return row.info;
    return {"stage", 0.9, "gf", {}, {}, {}, false, false};
}

// A second list beside the loads in buildStage: a picture added there has to be named here too, or
// it is not decoded ahead.
const std::vector<std::string>& stagePictures(std::string_view stage) {
    struct Row {
        std::string_view stage;
        std::vector<std::string> pictures;
    };
    static const std::vector<Row> rows = {
        {"mall",
         {"christmas/bgWalls", "christmas/upperBop", "christmas/bgEscalator", "christmas/christmasTree",
          "christmas/bottomBop", "christmas/fgSnow", "christmas/santa"}},
        {"mallEvil", {"christmas/evilBG", "christmas/evilTree", "christmas/evilSnow"}},
        {"spooky", {"halloween_bg"}},
        {"philly",
         {"philly/sky", "philly/city", "philly/win0", "philly/win1", "philly/win2", "philly/win3", "philly/win4",
          "philly/behindTrain", "philly/train", "philly/street"}},
        {"limo", {"limo/limoSunset", "limo/bgLimo", "limo/limoDancer", "limo/limoDrive", "limo/fastCarLol"}},
        {"school",
         {"weeb/weebSky", "weeb/weebSchool", "weeb/weebStreet", "weeb/weebTreesBack", "weeb/weebTrees", "weeb/petals",
          "weeb/bgFreaks"}},
        {"schoolEvil", {"weeb/animatedEvilSchool"}},
        {"stage", {"stageback", "stagefront", "stagecurtains"}},
        {"vanstage", {"stage1"}},
    };
    // Static, because the function returns a reference: an unknown stage gets this lasting empty
    // list.
    static const std::vector<std::string> none;
    for (const Row& row : rows)
        if (row.stage == stage) return row.pictures;
    return none;
}

// The order of the add calls is the drawing order, so what is added first lies furthest back. The
// characters are placed later, apart from the hidden one on "vanstage".
void PlayState::buildStage(const StageInfo& stage) {
    curStage = stage.curStage;
    if (stage.defaultCamZoom) defaultCamZoom = *stage.defaultCamZoom;

    if (curStage == "mall") {
        flx::Ref<flx::FlxSprite> walls = backdrop("christmas/bgWalls", -1000, -500, 0.2);
        resize(*walls, 0.8);
        add(walls);

        // Kept in a member because stageBeat restarts it. Scenery that is never touched again
        // lives only in the screen's group.
        upperBoppers = animated("christmas/upperBop", -240, -90, "bop", "Upper Crowd Bob", 24, false);
        upperBoppers->antialiasing = true;
        upperBoppers->scrollFactor->set(0.33, 0.33);
        resize(*upperBoppers, 0.85);
        add(upperBoppers);

        flx::Ref<flx::FlxSprite> escalator = backdrop("christmas/bgEscalator", -1100, -600, 0.3);
        resize(*escalator, 0.9);
        add(escalator);

        flx::Ref<flx::FlxSprite> tree = picture("christmas/christmasTree", 370, -250, 0.4, 0.4);
        tree->antialiasing = true;
        add(tree);

        bottomBoppers = animated("christmas/bottomBop", -300, 140, "bop", "Bottom Level Boppers", 24, false);
        bottomBoppers->antialiasing = true;
        bottomBoppers->scrollFactor->set(0.9, 0.9);
        resize(*bottomBoppers, 1);
        add(bottomBoppers);

        add(backdrop("christmas/fgSnow", -600, 700, 1));

        santa = animated("christmas/santa", -840, 150, "idle", "santa idle in fear", 24, false);
        santa->antialiasing = true;
        add(santa);
    } else if (curStage == "mallEvil") {
        flx::Ref<flx::FlxSprite> bg = backdrop("christmas/evilBG", -400, -500, 0.2);
        resize(*bg, 0.8);
        add(bg);
        flx::Ref<flx::FlxSprite> tree = picture("christmas/evilTree", 300, -300, 0.2, 0.2);
        tree->antialiasing = true;
        add(tree);
        flx::Ref<flx::FlxSprite> snow = picture("christmas/evilSnow", -200, 700);
        snow->antialiasing = true;
        add(snow);
    } else if (curStage == "spooky") {
        // stageBeat goes by this flag, not by the stage name, when it rolls for lightning.
        isHalloween = true;
        halloweenBG = animated("halloween_bg", -200, -100, "idle", "halloweem bg0", 30, true);
        halloweenBG->animation->addByPrefix("lightning", "halloweem bg lightning strike", 24, false);
        halloweenBG->animation->play(std::string_view("idle"));
        halloweenBG->antialiasing = true;
        add(halloweenBG);
    } else if (curStage == "philly") {
        add(picture("philly/sky", -100, 0, 0.1, 0.1));
        flx::Ref<flx::FlxSprite> city = picture("philly/city", -10, 0, 0.3, 0.3);
        resize(*city, 0.85);
        add(city);

        // The group joins the screen while still empty, which fixes its layer between the city and
        // what stands behind the train. Lights added to it later are drawn in that layer.
        phillyCityLights = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();
        add(phillyCityLights);
        for (int i = 0; i < 5; ++i) {
            // The five lights share the city's x, scroll factor and scale, so they stay on its
            // windows. All start hidden, and stageBeat shows one at a time.
            flx::Ref<flx::FlxSprite> light = picture("philly/win" + std::to_string(i), city->x, 0, 0.3, 0.3);
            light->set_visible(false);
            resize(*light, 0.85);
            light->antialiasing = true;
            phillyCityLights->add(light);
        }

        flx::Ref<flx::FlxSprite> behindTrain = picture("philly/behindTrain", -40, 50);
        add(behindTrain);
        // Added between the scenery behind the tracks and the street, so it passes between the
        // two. It waits at x 2000 until updateTrainPos moves it left.
        phillyTrain = picture("philly/train", 2000, 360);
        add(phillyTrain);

        // Held as an object of its own because updateTrainPos reads its playing time as the
        // train's clock. Being in the sound list gets it updated along with the other sounds.
        trainSound = flx::make<flx::FlxSound>();
        trainSound->loadEmbedded(Paths::sound("train_passes"));
        if (flx::FlxG::sound && flx::FlxG::sound->list) flx::FlxG::sound->list->add(trainSound);

        add(picture("philly/street", -40, behindTrain->y));
    } else if (curStage == "limo") {
        add(picture("limo/limoSunset", -120, -50, 0.1, 0.1));

        flx::Ref<flx::FlxSprite> bgLimo = animated("limo/bgLimo", -200, 480, "drive", "background limo pink", 24, true);
        bgLimo->scrollFactor->set(0.4, 0.4);
        bgLimo->animation->play(std::string_view("drive"));
        add(bgLimo);

        grpLimoDancers = flx::make<flx::FlxTypedGroup<BackgroundDancer>>();
        add(grpLimoDancers);
        for (int i = 0; i < 5; ++i) {
            // The five stand 370 apart at x 130, 500, 870, 1240 and 1610, and 400 above the rear
            // car's top, at y 80.
            auto dancer = flx::make<BackgroundDancer>(130 + 370 * i, bgLimo->y - 400);
            dancer->scrollFactor->set(0.4, 0.4);
            grpLimoDancers->add(dancer);
        }

        // Added by create, between the girlfriend and the opponent.
        limo = animated("limo/limoDrive", -120, 550, "drive", "Limo stage", 24, true);
        limo->animation->play(std::string_view("drive"));
        limo->antialiasing = true;

        // Reset and added with the character shifts.
        fastCar = picture("limo/fastCarLol", -300, 160);
    } else if (curStage == "school") {
        // Pixel art: nothing here is smoothed.
        flx::Ref<flx::FlxSprite> sky = picture("weeb/weebSky", 0, 0, 0.1, 0.1);
        add(sky);
        flx::Ref<flx::FlxSprite> school = picture("weeb/weebSchool", -200, 0, 0.6, 0.9);
        add(school);
        flx::Ref<flx::FlxSprite> street = picture("weeb/weebStreet", -200, 0, 0.95, 0.95);
        add(street);
        flx::Ref<flx::FlxSprite> treesBack = picture("weeb/weebTreesBack", -30, 130, 0.9, 0.9);
        add(treesBack);

        auto trees = flx::make<flx::FlxSprite>(-580, -800);
        trees->set_frames(Paths::getPackerAtlas("weeb/weebTrees"));
        // The tree frames are chosen by number here, unlike the other sheets, whose animations are
        // found by name prefix.
        trees->animation->add("treeLoop", CoolUtil::numberArray(19), 12, true);
        trees->animation->play(std::string_view("treeLoop"));
        trees->scrollFactor->set(0.85, 0.85);
        add(trees);

        flx::Ref<flx::FlxSprite> petals = animated("weeb/petals", -200, -40, "leaves", "PETALS ALL", 24, true);
        petals->animation->play(std::string_view("leaves"));
        petals->scrollFactor->set(0.85, 0.85);
        add(petals);

        // Every layer takes its width from the sky as loaded, once all are
        // made.
        const double S = static_cast<int>(sky->width * 6);
        for (auto [sprite, width] : std::initializer_list<std::pair<flx::FlxSprite*, double>>{
                 {sky.get(), S}, {school.get(), S}, {street.get(), S}, {trees.get(), S * 1.4},
                 {treesBack.get(), S * 0.8}, {petals.get(), S}})
            resizeTo(*sprite, width);

        bgGirls = flx::make<BackgroundGirls>(-100, 190);
        bgGirls->scrollFactor->set(0.9, 0.9);
        // "Roses" shares this stage with "Senpai", so the song name decides whether the girls are
        // frightened.
        if (SONG && CoolUtil::equalsLowerCase(SONG->song, "roses")) bgGirls->getScared();
        resize(*bgGirls, daPixelZoom);
        add(bgGirls);
    } else if (curStage == "schoolEvil") {
        flx::Ref<flx::FlxSprite> bg =
            animated("weeb/animatedEvilSchool", 400, 200, "idle", "background 2", 24, true);
        bg->animation->play(std::string_view("idle"));
        bg->scrollFactor->set(0.8, 0.9);
        // Only the drawing is scaled. The hitbox keeps the loaded size, so the position 400, 200
        // belongs to the small frame and the picture grows around it.
        bg->scale->set(6, 6);
        add(bg);
    } else if (curStage == "stage") {
        add(backdrop("stageback", -600, -200, 0.9));
        flx::Ref<flx::FlxSprite> front = backdrop("stagefront", -650, 600, 0.9);
        resize(*front, 1.1);
        add(front);
        flx::Ref<flx::FlxSprite> curtains = backdrop("stagecurtains", -500, -300, 1.3);
        resize(*curtains, 0.9);
        add(curtains);
    } else if (curStage == "vanstage") {
        add(backdrop("stage1", -600, -200, 0.9));
        // Made now so it stays, invisible, behind the girlfriend; the step
        // events later bring a character of this name forward as opponent.
        auto ghost = flx::make<Character>(400, 130, "vantorghosty");
        ghost->set_alpha(0);
        add(ghost);
        dad = ghost;
    }
}

// Opponent, boyfriend and girlfriend must all exist by now, as they are used without a test. The
// shifts are added to the current positions, so a second call would move everyone twice.
void PlayState::applyStageShifts(const StageInfo& stage) {
    if (stage.dadTrail) {
        // Four after-images, each fainter than the one before: 0.3, 0.231, 0.162 and 0.093.
        evilTrail = flx::make<flx::FlxTrail>(dad, flx::FlxGraphicAsset{}, 4, 24, 0.3, 0.069);
        add(evilTrail);
    }
    dad->x += stage.dad.x;
    dad->y += stage.dad.y;
    boyfriend->x += stage.boyfriend.x;
    boyfriend->y += stage.boyfriend.y;
    gf->x += stage.gf.x;
    gf->y += stage.gf.y;
    if (stage.fastCar && fastCar) {
        // Reset before it is added, so the car enters the screen's group already parked far to the
        // left and at rest.
        resetFastCar();
        add(fastCar);
    }
}

// Each call counts as one beat; the train's cooldown is measured in calls. Lightning is tested
// after the stage branches because it depends on its own flag.
void PlayState::stageBeat() {
    if (curStage == "school") {
        if (bgGirls) bgGirls->dance();
    } else if (curStage == "mall") {
        playForced(upperBoppers.get(), "bop");
        playForced(bottomBoppers.get(), "bop");
        playForced(santa.get(), "idle");
    } else if (curStage == "limo") {
        if (grpLimoDancers)
            for (int i = 0; i < grpLimoDancers->length; ++i)
                if (BackgroundDancer* dancer = grpLimoDancers->member(i)) dancer->dance();
        // fastCarCanDrive is false from the moment a car sets off until its timer resets it, so
        // two drives never overlap.
        if (chance(kCarChance) && fastCarCanDrive) fastCarDrive();
    } else if (curStage == "philly") {
        // Beats during a passing train do not count, so the pause begins when the train is gone.
        if (!trainMoving) ++trainCooldown;
        // Every fourth beat all lights go out and a random one comes on, possibly the same as
        // before. An empty group is skipped, since there would be no index to draw.
        if (curBeat % 4 == 0 && phillyCityLights && phillyCityLights->length > 0) {
            for (int i = 0; i < phillyCityLights->length; ++i)
                if (flx::FlxSprite* light = phillyCityLights->member(i)) light->set_visible(false);
            curLight = flx::FlxG::random->int_(0, phillyCityLights->length - 1);
            if (flx::FlxSprite* light = phillyCityLights->member(curLight)) light->set_visible(true);
        }
        // Possible on beats 4, 12, 20 and so on. The cooldown restarts at -4 to 0 and has to reach
        // 9, so 9 to 13 beats pass after a train before another can come.
        if (curBeat % 8 == 4 && chance(kTrainChance) && !trainMoving && trainCooldown > kTrainCooldownBeats) {
            trainCooldown = flx::FlxG::random->int_(-4, 0);
            trainStart();
        }
    }

    // After a strike on beat 40 with an offset of 12 the next one is possible from beat 53, and
    // then with a chance of one in ten on each beat.
    if (isHalloween && chance(kLightningChance) && curBeat > lightningStrikeBeat + lightningOffset)
        lightningStrikeShit();
}

// Moves the train in steps, not every frame. At 60 frames a second the sum passes 1/24 on the
// third frame and starts again from 0, giving 20 steps a second. A long frame still makes one
// step.
void PlayState::stageFrame(double elapsed) {
    if (curStage != "philly" || !trainMoving) return;
    trainFrameTiming += elapsed;
    if (trainFrameTiming >= kTrainStep) {
        updateTrainPos();
        trainFrameTiming = 0;
    }
}

// Parks the car far to the left at a random height and allows the next drive. Used for the set-up
// as well as by the timer of fastCarDrive.
void PlayState::resetFastCar() {
    if (!fastCar) return;
    fastCar->x = -12600;
    fastCar->y = flx::FlxG::random->int_(140, 250);
    fastCar->velocity->x = 0;
    fastCarCanDrive = true;
}

void PlayState::fastCarDrive() {
    if (!fastCar) return;
    if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::soundRandom("carPass", 0, 1), kCarVolume);
    const int speed = flx::FlxG::random->int_(170, 220);
    // Dividing by the frame time gives a fixed distance per frame: a speed of 200 at 60 frames a
    // second is 36000 pixels a second, or 600 a frame. From -12600 the car reaches x 0 after 21
    // such frames.
    fastCar->velocity->x = speed / std::max(flx::FlxG::elapsed, kMinCarElapsed) * 3;
    fastCarCanDrive = false;
    // A switch empties the timer manager, so the timer never outlives the
    // screen's frames; destroy cancels it for a screen ended without one.
    _fastCarTimer = flx::make<flx::FlxTimer>();
    _fastCarTimer->start(kCarBackAfter, [this](flx::FlxTimer*) { resetFastCar(); });
}

// Starts the sound and lets stageFrame take steps, but the picture stays put until the sound has
// reached kTrainMovesAtMs.
void PlayState::trainStart() {
    trainMoving = true;
    if (trainSound && !trainSound->get_playing()) trainSound->play(true);
}

// From x 2000 the train moves left until it falls below -2000, then jumps back to -1150, which
// makes one picture look like a long train. Each later jump takes three steps: -1550, -1950,
// -2350. After the last jump it runs on to -4350, eight steps, and is reset.
void PlayState::updateTrainPos() {
    if (!phillyTrain) return;
    if (trainSound && trainSound->get_time() >= kTrainMovesAtMs) {
        // Stays set until trainReset, so the train goes on even if the sound's time no longer
        // passes the mark.
        startedMoving = true;
        if (gf) gf->playAnim("hairBlow");
    }
    if (!startedMoving) return;
    phillyTrain->x -= kTrainSpeed;
    if (phillyTrain->x < -2000 && !trainFinishing) {
        phillyTrain->x = -1150;
        if (--trainCars <= 0) trainFinishing = true;
    }
    if (phillyTrain->x < -4000 && trainFinishing) trainReset();
}

// Puts the train 200 pixels past the right edge, at 1480 for a width of 1280, and restores the
// counters for the next pass. The cooldown was already drawn when this train started.
void PlayState::trainReset() {
    if (gf) gf->playAnim("hairFall");
    if (phillyTrain) phillyTrain->x = flx::FlxG::width + 200;
    trainMoving = false;
    trainCars = kTrainCars;
    trainFinishing = false;
    startedMoving = false;
}

void PlayState::lightningStrikeShit() {
    if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::soundRandom("thunder_", 1, 2));
    if (halloweenBG && halloweenBG->animation) halloweenBG->animation->play(std::string_view("lightning"));
    // The strike's beat and a fresh wait of 8 to 24 beats are what stageBeat checks before it
    // rolls again.
    lightningStrikeBeat = curBeat;
    lightningOffset = flx::FlxG::random->int_(8, 24);
    if (boyfriend) boyfriend->playAnim("scared", true);
    if (gf) gf->playAnim("scared", true);
}

}  // namespace game
