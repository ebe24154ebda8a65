/*
 * Shows a mock play screen and lets the mouse place the rating sprite. The constructor makes the
 * stage sprites and the default position; create adds them in drawing order, sets up the interface
 * camera, builds the arrows and restores the saved position. Each update lets both cameras settle
 * back to their resting zoom and handles the drag, while beatHit pushes the zoom up again and
 * makes the characters dance. The save fields changedHit, changedHitX and changedHitY carry the
 * result from one visit to the next.
 */
#include "source/GameplayCustomizeState.h"

#include <cstddef>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/core/FlxObject.h"
#include "engine/debug/Trace.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/math/FlxPoint.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/CameraFrontEnd.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/FlxSave.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/Conductor.h"
#include "source/Controls.h"
#include "source/DiscordClient.h"
#include "source/Note.h"
#include "source/OptionsMenu.h"
#include "source/Paths.h"
#include "source/TorvEngineData.h"

namespace game {

namespace {

constexpr int kMenuBpm = 102;       // the tempo of the menu music the characters dance to
constexpr double kGameZoom = 0.9;   // the game camera's resting zoom
constexpr double kZoomKeep = 0.95;  // share of a beat's extra zoom left after each frame

struct ReceptorPrefixes {
    const char* staticPrefix;
    const char* pressed;
    const char* confirm;
};
// The index is the column from left to right and also becomes the arrow's ID, so the order
// matters.
constexpr ReceptorPrefixes kReceptors[4] = {
    {"arrowLEFT", "left press", "left confirm"},
    {"arrowDOWN", "down press", "down confirm"},
    {"arrowUP", "up press", "up confirm"},
    {"arrowRIGHT", "right press", "right confirm"},
};

flx::Ref<flx::FlxSprite> stageSprite(double x, double y, const char* image) {
    return flx::make<flx::FlxSprite>(x, y, Paths::image(image, std::string("shared")));
}

}  // namespace

GameplayCustomizeState::GameplayCustomizeState(const flx::Ref<flx::TransitionData>& transIn,
                                               const flx::Ref<flx::TransitionData>& transOut)
    : MusicBeatState(transIn, transOut) {
    bf = flx::make<Boyfriend>(770, 450, "bf");
    sick = stageSprite(0, 0, "sick");
    front = stageSprite(-650, 600, "stagefront");
    curt = stageSprite(-500, -300, "stagecurtains");
    background = stageSprite(-600, -200, "stageback");
    // On a 1280 x 720 screen the default position is x = 704 - 135 = 569 and y = 360 - 50 = 310.
    defaultY = flx::FlxG::height * 0.5 - 50;
    defaultX = flx::FlxG::width * 0.55 - 135;
}

GameplayCustomizeState::~GameplayCustomizeState() = default;

void GameplayCustomizeState::create() {
    DiscordClient::changePresence("Customizing Gameplay", std::nullopt);
    Conductor::changeBPM(kMenuBpm);
    persistentUpdate = true;
    MusicBeatState::create();

    camHUD = flx::make<flx::FlxCamera>();
    // Clears the alpha byte and keeps the colour, so 0xFF000000 becomes 0. An opaque background
    // would cover the game camera's picture.
    camHUD->bgColor &= 0x00FFFFFFu;
    // Not a default target: the stage and the characters stay on the game
    // camera alone, as in the play screen.
    flx::FlxG::cameras->add(camHUD, false);
    _hudCameras = flx::make<flx::FlxCameraList>();
    _hudCameras->items.push_back(camHUD);

    // The stage scrolls at nine tenths of the camera's movement, which gives it depth: 100 pixels
    // of scroll shift it by 90.
    for (flx::FlxSprite* s : {background.get(), front.get(), curt.get()}) s->scrollFactor->set(0.9, 0.9);
    add(background);
    add(front);
    add(curt);

    auto camFollow = flx::make<flx::FlxObject>(0, 0, 1, 1);
    dad = flx::make<Character>(100, 100, "dad");
    // The point is on loan from a pool, so its values are used before put gives it back.
    flx::FlxPoint* mid = dad->getGraphicMidpoint();
    camFollow->setPosition(mid->x + 400, mid->y);
    mid->put();

    add(bf);
    add(dad);
    add(sick);
    add(camFollow);

    if (flx::FlxCamera* cam = flx::FlxG::camera) {
        // Following at 0.01 is very slow, so focusOn puts the view on the spot at once; otherwise
        // the screen would open with a long drift.
        cam->follow(camFollow.get(), flx::FlxCameraFollowStyle::LOCKON, 0.01);
        cam->set_zoom(kGameZoom);
        flx::FlxPoint* at = camFollow->getPosition();
        cam->focusOn(at);
        at->put();
    }

    strumLine = flx::make<flx::FlxSprite>(0, 25);
    strumLine->makeGraphic(flx::FlxG::width, 10);
    strumLine->scrollFactor->set(0, 0);
    // Has to be settled before generateStaticArrows, which copies this y into each arrow. With a
    // height of 720 the row moves from 25 to 555.
    if (TorvEngineData::flag("downscroll")) strumLine->y = flx::FlxG::height - 165;

    strumLineNotes = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();
    add(strumLineNotes);
    // Not added to the screen itself: the player's arrows are also put in strumLineNotes, which
    // is, and adding both would update and draw them twice.
    playerStrums = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();

    sick->set_cameras(_hudCameras.get());
    strumLine->set_cameras(_hudCameras.get());
    playerStrums->set_cameras(_hudCameras.get());

    generateStaticArrows(0);
    generateStaticArrows(1);

    flx::Dynamic* data = flx::FlxG::save ? flx::FlxG::save->data : nullptr;
    // Until the player has dropped the sprite once, the defaults are written on each visit, before
    // the reads below, so these find numbers even in a new save.
    if (data && !TorvEngineData::flag("changedHit")) {
        data->set("changedHitX", defaultX);
        data->set("changedHitY", defaultY);
    }
    const flx::Dynamic* x = TorvEngineData::field("changedHitX");
    const flx::Dynamic* y = TorvEngineData::field("changedHitY");
    // A save without numbers here (damaged or hand-edited) shows the default.
    sick->x = x && x->isNumber() ? x->asFloat() : defaultX;
    sick->y = y && y->isNumber() ? y->asFloat() : defaultY;
    sick->updateHitbox();

    if (flx::FlxG::mouse) flx::FlxG::mouse->set_visible(true);
}

void GameplayCustomizeState::generateStaticArrows(int player) {
    for (int i = 0; i < 4; ++i) {
        auto babyArrow = flx::make<flx::FlxSprite>(0, strumLine->y);
        // The frames have to be loaded first, since addByPrefix searches them by name.
        babyArrow->setFrames(Paths::getSparrowAtlas("NOTE_assets", std::string("shared")));
        babyArrow->animation->addByPrefix("green", "arrowUP");
        babyArrow->animation->addByPrefix("blue", "arrowDOWN");
        babyArrow->animation->addByPrefix("purple", "arrowLEFT");
        babyArrow->animation->addByPrefix("red", "arrowRIGHT");
        babyArrow->antialiasing = true;
        // Scales to 70 percent of the frame width; updateHitbox further down then fits the hitbox
        // to the new size.
        babyArrow->setGraphicSize(static_cast<int>(babyArrow->width * 0.7));
        babyArrow->x += Note::swagWidth * i;
        const ReceptorPrefixes& p = kReceptors[static_cast<std::size_t>(i)];
        babyArrow->animation->addByPrefix("static", p.staticPrefix);
        babyArrow->animation->addByPrefix("pressed", p.pressed, 24, false);
        babyArrow->animation->addByPrefix("confirm", p.confirm, 24, false);
        babyArrow->updateHitbox();
        babyArrow->scrollFactor->set(0, 0);
        babyArrow->ID = i;
        if (player == 1) playerStrums->add(babyArrow);
        babyArrow->animation->play("static");
        babyArrow->x += 50;
        // Shifts the player's row by half a screen. At a width of 1280 the opponent's first arrow
        // sits at x = 50 and the player's at 690, with later columns Note::swagWidth apart.
        babyArrow->x += flx::FlxG::width / 2.0 * player;
        strumLineNotes->add(babyArrow);
    }
}

void GameplayCustomizeState::update(double elapsed) {
    // Taken ahead of the base update, so code that reads the position there sees this frame's
    // time.
    if (flx::FlxG::sound && flx::FlxG::sound->music) Conductor::songPosition = flx::FlxG::sound->music->get_time();

    MusicBeatState::update(elapsed);

    // Only the part above the resting zoom shrinks: 0.915 becomes 0.9 + 0.015 * 0.95 = 0.91425.
    // The factor applies per frame, so a higher frame rate settles sooner.
    if (flx::FlxCamera* cam = flx::FlxG::camera) cam->set_zoom(kGameZoom + (cam->zoom - kGameZoom) * kZoomKeep);
    camHUD->set_zoom(1 + (camHUD->zoom - 1) * kZoomKeep);

    if (flx::FlxMouse* mouse = flx::FlxG::mouse) {
        // The pointer as the interface camera sees it (the pointer's own
        // overlap test takes its position in the game camera).
        flx::FlxPoint* world = mouse->getWorldPosition(camHUD.get());
        // Tested before the sprite moves, and both dragging and storing depend on it. A pointer
        // that leaves the sprite between two frames therefore lets go of it.
        const bool over = sick->overlapsPoint(world, true, camHUD.get());
        world->put();
        if (over && mouse->get_pressed()) {
            flx::FlxPoint* at = mouse->getScreenPosition(camHUD.get());
            // Centres the sprite under the pointer: at pointer x 500 a sprite 300 wide gets x =
            // 350.
            sick->x = at->x - sick->width / 2;
            sick->y = at->y - sick->height / 2;
            at->put();
        }
        if (over && mouse->get_justReleased()) {
            if (flx::Dynamic* data = flx::FlxG::save ? flx::FlxG::save->data : nullptr) {
                data->set("changedHitX", sick->x);
                data->set("changedHitY", sick->y);
                // Stops create from writing the defaults over this position on the next visit.
                data->set("changedHit", true);
            }
        }
    }

    if (Controls* c = controls(); c && c->BACK()) {
        // create made the pointer visible for this screen, so it is hidden again on leaving.
        if (flx::FlxG::mouse) flx::FlxG::mouse->set_visible(false);
        if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("cancelMenu"));
        flx::FlxG::switchState(flx::make<OptionsMenu>());
    }
}

void GameplayCustomizeState::beatHit() {
    MusicBeatState::beatHit();
    bf->playAnim("idle");
    dad->dance();
    // Adds to the current zoom, and update wears it off. At 102 beats per minute and 60 frames per
    // second, about 35 frames pass between beats, which leaves roughly a sixth of the push.
    if (flx::FlxCamera* cam = flx::FlxG::camera) cam->set_zoom(cam->zoom + 0.015);
    camHUD->set_zoom(camHUD->zoom + 0.01);
    FLX_TRACE("beat");
}

}  // namespace game
