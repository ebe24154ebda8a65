#include "engine/core/FlxGame.h"

#include <malloc.h>

#include <algorithm>
#include <utility>

#include "engine/core/FlxG.h"
#include "engine/core/FlxState.h"
#include "engine/debug/FlxDebugger.h"
#include "engine/input/FlxSwipe.h"
#include "engine/input/InputFrontEnd.h"
#include "engine/render/FlxCamera.h"
#include "engine/render/tile/FlxDrawBaseItem.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/system/CameraFrontEnd.h"
#include "engine/system/FlxImagePrefetch.h"
#include "engine/system/FlxSoundTray.h"
#include "engine/system/FlxSplash.h"
#include "engine/system/PluginFrontEnd.h"
#include "engine/system/SignalFrontEnd.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/system/VCRFrontEnd.h"
#include "platform/Timer.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"

namespace flx {

FlxGame::FlxGame(int gameWidth, int gameHeight, FlxStateClass initialState, double zoom, int updateFramerate,
                 int drawFramerate, bool skipSplash, bool startFullscreen)
    : getTimer(&platform::getTimer) {
    _startFullscreen = startFullscreen;
    _inputContainer = make<platform::Sprite>();
    // Not on the stage yet: a zero size takes the root stage's.
    platform::Stage* rootStage = platform::Stage::current();
    if (gameWidth == 0 && rootStage) gameWidth = static_cast<int>(rootStage->stageWidth());
    if (gameHeight == 0 && rootStage) gameHeight = static_cast<int>(rootStage->stageHeight());

    FlxG::init(this, gameWidth, gameHeight, zoom);
    FlxG::set_updateFramerate(updateFramerate);
    FlxG::set_drawFramerate(drawFramerate);
    _accumulator = _stepMS;  // the very first frame runs one step
    _skipSplash = skipSplash;
    _initialState = initialState ? initialState : FlxStateClass::of<FlxState>();

    _addedListener = addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event&) { create(); });
}

FlxGame::~FlxGame() {
    // The accessor must not keep pointing at a game that is gone.
    if (FlxG::game == this) FlxG::game = nullptr;
    *_alive = nullptr;
}

int FlxGame::getTicks() const { return getTimer() - _startTime; }

void FlxGame::create() {
    platform::Stage* s = stage();
    if (!s) return;
    removeEventListener(platform::Event::ADDED_TO_STAGE, _addedListener);

    _startTime = getTimer();
    _total = getTicks();
    FlxG::set_fullscreen(_startFullscreen);

    s->setScaleMode(platform::StageScaleMode::NO_SCALE);
    s->setAlign(platform::StageAlign::TOP_LEFT);
    s->setFrameRate(FlxG::drawFramerate);

    addChild(_inputContainer);
    soundTray = make<FlxSoundTray>();
    addChild(soundTray);
    // Over everything the game shows; hidden until a toggle key.
    Ref<FlxDebugger> debugger = make<FlxDebugger>();
    addChild(debugger);
    debugger->attach(s);

    const std::shared_ptr<FlxGame*> alive = _alive;
    s->addEventListener(platform::Event::DEACTIVATE, [alive](platform::Event&) {
        if (FlxGame* g = *alive) g->onFocusLost();
    });
    s->addEventListener(platform::Event::ACTIVATE, [alive](platform::Event&) {
        if (FlxGame* g = *alive) g->onFocus();
    });

    // The first state exists before the first frame.
    runResetProcedure();
    switchState();

    s->addEventListener(platform::Event::ENTER_FRAME, [alive](platform::Event&) {
        if (FlxGame* g = *alive) g->onEnterFrame();
    });
    s->addEventListener(platform::Event::RESIZE, [alive](platform::Event&) {
        if (FlxGame* g = *alive) g->onResize();
    });

    resizeGame(static_cast<int>(s->stageWidth()), static_cast<int>(s->stageHeight()));
    // The asset libraries' "change" event never fires on this platform, so
    // the bitmap cache has nothing to listen to.
}

void FlxGame::runResetProcedure() {
    FlxG::signals->preGameReset.dispatch();
    if (_skipSplash || FlxSplash::nextState) {
        _requestedState = _initialState.create();
        if (!FlxSplash::nextState) _gameJustStarted = true;
    } else {
        FlxSplash::nextState = _initialState;
        _requestedState = make<FlxSplash>();
        _skipSplash = true;
    }
    FlxG::reset();
    FlxG::signals->postGameReset.dispatch();
}

void FlxGame::resetGame() { runResetProcedure(); }

void FlxGame::gameStart() {
    FlxG::signals->postGameStart.dispatch();
    _gameJustStarted = false;
}

void FlxGame::onEnterFrame() {
    ticks = getTicks();
    ++frameCount;
    _elapsedMS = static_cast<double>(ticks - _total);
    _total = ticks;

    if (soundTray && soundTray->active) soundTray->update(_elapsedMS);

    if (_lostFocus && FlxG::autoPause) return;

    if (FlxG::vcr->paused) {
        if (FlxG::vcr->stepRequested)
            FlxG::vcr->stepRequested = false;
        else if (_state == _requestedState)
            return;
    }

    if (FlxG::fixedTimestep) {
        _accumulator = std::min(_maxAccumulation, _accumulator + _elapsedMS);
        // _stepMS is read again after each step: a step may change the rate.
        while (_accumulator >= _stepMS) {
            step();
            _accumulator -= _stepMS;
        }
    } else {
        step();
    }
    draw();
}

void FlxGame::step() {
    if (_resetGame) {
        runResetProcedure();
        _resetGame = false;
    }
    update();
}

void FlxGame::update() {
    if (!_state || !_state->active || !_state->exists) return;
    if (_state != _requestedState) switchState();
    updateElapsed();
    FlxG::signals->preUpdate.dispatch();
    updateInput();
    FlxG::sound->update(FlxG::elapsed);

    FlxG::plugins->update(FlxG::elapsed);

    _state->tryUpdate(FlxG::elapsed);

    FlxG::cameras->update(FlxG::elapsed);

    FlxG::signals->postUpdate.dispatch();
    FlxG::swipes->clear();
    _appliedFilters = filtersEnabled && _hasFilters ? &_filters : nullptr;
}

void FlxGame::setFilters(FilterList filters) {
    _filters = std::move(filters);
    _hasFilters = true;
}

void FlxGame::updateElapsed() {
    if (FlxG::fixedTimestep) {
        FlxG::elapsed = FlxG::timeScale * _stepSeconds;
    } else {
        FlxG::elapsed = (_elapsedMS / 1000.0) * FlxG::timeScale;
        double cap = FlxG::maxElapsed * FlxG::timeScale;
        if (FlxG::elapsed > cap) FlxG::elapsed = cap;
    }
}

void FlxGame::updateInput() {
    std::vector<Ref<IFlxInputManager>>& list = FlxG::inputs->list;
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->update();
}

void FlxGame::draw() {
    if (!_state || !_state->visible || !_state->exists) return;
    FlxG::signals->preDraw.dispatch();

    if (FlxG::renderTile) FlxDrawBaseItem::drawCalls = 0;
    FlxG::cameras->lock();

    FlxG::plugins->draw();

    _state->draw();

    FlxG::cameras->render();
    FlxG::cameras->unlock();
    FlxG::signals->postDraw.dispatch();
}

void FlxGame::switchState() {
    FlxG::cameras->reset();
    FlxG::inputs->onStateSwitch();
    FlxG::sound->destroy();
    FlxG::signals->preStateSwitch.dispatch();
    if (_state) _state->destroy();
    FlxG::bitmap->clearCache();
    // The old state's textures go before the new state's pictures load, not
    // at the end of the next frame's drawing.
    if (platform::gl::Renderer* renderer = platform::gl::Renderer::current()) renderer->releaseUnusedTextures();

    _state = _requestedState;
    if (_gameJustStarted) FlxG::signals->preGameStart.dispatch();
    FlxG::signals->preStateCreate.dispatch(_state.get());
    _state->create();
    if (_gameJustStarted) gameStart();
    FlxG::signals->postStateSwitch.dispatch();
    // The new state's loads are done: pictures decoded ahead for it that it
    // did not load go, and so do the image decoder's working buffers, as big
    // as the largest sheet it read.
    FlxImagePrefetch::release();
    platform::BitmapData::releaseDecodeScratch();
    // What the load freed below the large-block threshold (parsed files,
    // the workers' heaps, the old state's small objects) goes back to the
    // system before the first frame's uploads add the new state's textures.
    malloc_trim(0);
}

void FlxGame::onFocusLost() {
    _lostFocus = true;
    FlxG::signals->focusLost.dispatch();
    if (_state) _state->onFocusLost();
    if (FlxG::autoPause) {
        if (platform::Stage* s = stage()) s->setFrameRate(focusLostFramerate);
        FlxG::sound->onFocusLost();
        std::vector<Ref<IFlxInputManager>>& list = FlxG::inputs->list;
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->onFocusLost();
    }
}

void FlxGame::onFocus() {
    _lostFocus = false;
    FlxG::signals->focusGained.dispatch();
    if (_state) _state->onFocus();
    if (FlxG::autoPause) {
        if (platform::Stage* s = stage()) s->setFrameRate(FlxG::drawFramerate);
        FlxG::sound->onFocus();
        std::vector<Ref<IFlxInputManager>>& list = FlxG::inputs->list;
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->onFocus();
    }
}

void FlxGame::onResize() {
    platform::Stage* s = stage();
    if (!s) return;
    if (FlxG::renderTile) FlxG::bitmap->onContext();
    resizeGame(static_cast<int>(s->stageWidth()), static_cast<int>(s->stageHeight()));
}

void FlxGame::resizeGame(int width, int height) {
    FlxG::resizeGame(width, height);
    if (_state) _state->onResize(width, height);
    FlxG::cameras->resize();
    FlxG::signals->gameResized.dispatch(width, height);
    if (soundTray) soundTray->screenCenter();
}

}  // namespace flx
