#include "engine/core/FlxG.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/FlxGame.h"
#include "engine/core/FlxState.h"
#include "engine/debug/BitmapLogFrontEnd.h"
#include "engine/debug/ConsoleFrontEnd.h"
#include "engine/debug/DebuggerFrontEnd.h"
#include "engine/debug/LogFrontEnd.h"
#include "engine/debug/LogStyle.h"
#include "engine/debug/WatchFrontEnd.h"
#include "engine/input/FlxGamepadManager.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/input/FlxMouse.h"
#include "engine/input/FlxSwipe.h"
#include "engine/input/FlxTouchManager.h"
#include "engine/input/InputFrontEnd.h"
#include "engine/math/FlxRandom.h"
#include "engine/math/FlxRect.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/system/CameraFrontEnd.h"
#include "engine/system/FlxVersion.h"
#include "engine/system/PluginFrontEnd.h"
#include "engine/system/RatioScaleMode.h"
#include "engine/system/SignalFrontEnd.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/system/VCRFrontEnd.h"
#include "engine/util/FlxException.h"
#include "engine/util/FlxSave.h"
#include "platform/display/Stage.h"

namespace flx {

FlxVersion* FlxG::VERSION = nullptr;
FlxGame* FlxG::game = nullptr;
int FlxG::updateFramerate = 0;
int FlxG::drawFramerate = 0;
FlxRenderMethod FlxG::renderMethod = FlxRenderMethod::NONE;
bool FlxG::renderBlit = false;
bool FlxG::renderTile = false;
double FlxG::elapsed = 0;
double FlxG::maxElapsed = 0.1;
double FlxG::timeScale = 1;
bool FlxG::fixedTimestep = true;
bool FlxG::autoPause = true;
int FlxG::worldDivisions = 6;
int FlxG::width = 0;
int FlxG::height = 0;
int FlxG::initialWidth = 0;
int FlxG::initialHeight = 0;
double FlxG::initialZoom = 0;
FlxRect* FlxG::worldBounds = nullptr;
FlxCamera* FlxG::camera = nullptr;
BaseScaleMode* FlxG::scaleMode = nullptr;
FlxSave* FlxG::save = nullptr;
FlxRandom* FlxG::random = nullptr;
std::vector<Ref<FlxSwipe>>* FlxG::swipes = nullptr;
InputFrontEnd* FlxG::inputs = nullptr;
ConsoleFrontEnd* FlxG::console = nullptr;
LogFrontEnd* FlxG::log = nullptr;
BitmapLogFrontEnd* FlxG::bitmapLog = nullptr;
WatchFrontEnd* FlxG::watch = nullptr;
DebuggerFrontEnd* FlxG::debugger = nullptr;
BitmapFrontEnd* FlxG::bitmap = nullptr;
CameraFrontEnd* FlxG::cameras = nullptr;
SignalFrontEnd* FlxG::signals = nullptr;
FlxKeyboard* FlxG::keys = nullptr;
FlxMouse* FlxG::mouse = nullptr;
FlxTouchManager* FlxG::touches = nullptr;
FlxGamepadManager* FlxG::gamepads = nullptr;
PluginFrontEnd* FlxG::plugins = nullptr;
VCRFrontEnd* FlxG::vcr = nullptr;
SoundFrontEnd* FlxG::sound = nullptr;

void FlxG::boot() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    // Front ends live for the whole run and are never freed; the log
    // styles come first because the log front end refers to them.
    LogStyle::initStyles();
    VERSION = new FlxVersion{4, 9, 0};
    scaleMode = new RatioScaleMode();
    worldBounds = FlxRect::get(0, 0, 0, 0);
    save = new FlxSave();
    random = new FlxRandom();
    swipes = new std::vector<Ref<FlxSwipe>>();
    inputs = new InputFrontEnd();
    console = new ConsoleFrontEnd();
    log = new LogFrontEnd();
    bitmapLog = new BitmapLogFrontEnd();
    watch = new WatchFrontEnd();
    debugger = new DebuggerFrontEnd();
    bitmap = new BitmapFrontEnd();
    cameras = new CameraFrontEnd();
    signals = new SignalFrontEnd();
}

void FlxG::init(FlxGame* game_, int width_, int height_, double zoom) {
    game = game_;
    width = std::abs(width_);
    height = std::abs(height_);
    initRenderMethod();
    initialWidth = width;
    initialHeight = height;
    FlxCamera::defaultZoom = zoom;
    initialZoom = zoom;
    if (platform::Stage* s = stage()) resizeGame(static_cast<int>(s->stageWidth()), static_cast<int>(s->stageHeight()));

    // Input managers in update order.
    keys = static_cast<FlxKeyboard*>(inputs->add(make<FlxKeyboard>()));
    mouse = static_cast<FlxMouse*>(inputs->add(make<FlxMouse>(game ? game->inputContainer() : nullptr)));
    touches = static_cast<FlxTouchManager*>(inputs->add(make<FlxTouchManager>()));
    gamepads = static_cast<FlxGamepadManager*>(inputs->add(make<FlxGamepadManager>()));

    save->bind("flx");

    // The sound front end reads the saved volume, so the save comes first.
    plugins = new PluginFrontEnd();
    vcr = new VCRFrontEnd();
    sound = new SoundFrontEnd();
}

void FlxG::initRenderMethod() {
    renderMethod = FlxRenderMethod::BLITTING;
    // The platform always creates an OpenGL context, which selects tiles.
    renderMethod = FlxRenderMethod::DRAW_TILES;
    renderBlit = renderMethod == FlxRenderMethod::BLITTING;
    renderTile = renderMethod == FlxRenderMethod::DRAW_TILES;
    // FlxObject::defaultPixelPerfectPosition = renderBlit; (with FlxObject)
}

void FlxG::reset() {
    random->resetInitialSeed();
    bitmap->reset();
    inputs->reset();
    sound->destroy(true);
    elapsed = 0;
    timeScale = 1;
    maxElapsed = 0.1;
    autoPause = true;
    fixedTimestep = true;
    worldBounds->set(-10, -10, width + 20, height + 20);
    worldDivisions = 6;
}

int FlxG::set_updateFramerate(int rate) {
    updateFramerate = rate;
    if (game) {
        game->_stepMS = std::fabs(1000.0 / rate);
        game->_stepSeconds = game->_stepMS / 1000.0;
        if (game->_stepMS > game->_maxAccumulation) game->_maxAccumulation = game->_stepMS;
    }
    return rate;
}

int FlxG::set_drawFramerate(int rate) {
    // abs(INT_MIN) does not fit; the largest rate stands in for it.
    drawFramerate = rate == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(rate);
    if (game) {
        if (platform::Stage* s = game->stage()) s->setFrameRate(drawFramerate);
        game->_maxAccumulation = 2000.0 / drawFramerate - 1;
        if (game->_stepMS > game->_maxAccumulation) game->_maxAccumulation = game->_stepMS;
    }
    return rate;
}

void FlxG::switchState(const Ref<FlxState>& nextState) {
    if (!game) return;
    if (!game->_state || game->_state->switchTo(nextState.get())) game->_requestedState = nextState;
}

void FlxG::resetState() {
    // A new instance needs the current state's class, which states learn to
    // report with the engine-core issue.
    throw FlxException("resetState must be implemented");
}

void FlxG::resetGame() {
    if (game) game->_resetGame = true;
}

void FlxG::resizeGame(int w, int h) { scaleMode->onMeasure(w, h); }

bool FlxG::get_fullscreen() {
    platform::Stage* s = stage();
    return s && s->displayState() != platform::StageDisplayState::NORMAL;
}

bool FlxG::set_fullscreen(bool value) {
    if (platform::Stage* s = stage())
        s->setDisplayState(value ? platform::StageDisplayState::FULL_SCREEN : platform::StageDisplayState::NORMAL);
    return value;
}

FlxState* FlxG::state() { return game ? game->state() : nullptr; }

platform::Stage* FlxG::stage() { return platform::Stage::current(); }

}  // namespace flx
