#include "source/Main.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/util/FlxSave.h"
#include "platform/Application.h"
#include "platform/display/FPS.h"
#include "platform/display/Stage.h"
#include "source/TitleState.h"

namespace game {

bool Main::watermarks = true;

GameFit fitGameToStage(double stageWidth, double stageHeight, int gameWidth, int gameHeight, double zoom) {
    GameFit fit{zoom, gameWidth, gameHeight};
    if (zoom == -1) {
        double ratioX = stageWidth / gameWidth;
        double ratioY = stageHeight / gameHeight;
        fit.zoom = std::min(ratioX, ratioY);
        fit.width = static_cast<int>(std::ceil(stageWidth / fit.zoom));
        fit.height = static_cast<int>(std::ceil(stageHeight / fit.zoom));
    }
    return fit;
}

void Main::main() {
    platform::Stage* stage = platform::Stage::current();
    if (!stage) throw std::runtime_error("Main: there is no stage");
    stage->addChild(flx::make<Main>());
}

Main::Main() {
    initialState = flx::FlxStateClass::of<TitleState>();
    if (stage())
        init();
    else
        _addedListener = addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event&) { init(); });
}

Main::~Main() = default;

void Main::init() {
    if (_addedListener) {
        removeEventListener(platform::Event::ADDED_TO_STAGE, _addedListener);
        _addedListener = 0;
    }
    setupGame();
}

void Main::setupGame() {
    platform::Stage* s = stage();
    GameFit fit = fitGameToStage(s->stageWidth(), s->stageHeight(), gameWidth, gameHeight, zoom);
    zoom = fit.zoom;
    gameWidth = fit.width;
    gameHeight = fit.height;

    initialState = flx::FlxStateClass::of<TitleState>();
    game = flx::make<flx::FlxGame>(gameWidth, gameHeight, initialState, zoom, framerate, framerate, skipSplash,
                                   startFullscreen);
    // On the stage the game creates itself: FlxG is reset and the first
    // screen has run its create when this returns.
    addChild(game);

    fpsCounter = flx::make<platform::FPS>(10, 3, 0xFFFFFF);
    addChild(fpsCounter);

    flx::Dynamic* data = flx::FlxG::save->data;
    toggleFPS(data && data->get("fps").asBool());

    installCounterDump();
}

double Main::getFPS() const { return fpsCounter ? fpsCounter->currentFPS() : 0; }

void Main::setFPSCap(double cap) {
    if (platform::Stage* s = stage()) s->setFrameRate(cap);
}

double Main::getFPSCap() const {
    platform::Stage* s = stage();
    return s ? s->frameRate() : 0;
}

void Main::toggleFPS(bool enabled) {
    if (fpsCounter) fpsCounter->visible = enabled;
}

void Main::changeFPSColor(unsigned int color) {
    if (fpsCounter) fpsCounter->setTextColor(color);
}

// Test hook: with TORV_DUMP_COUNTER=<file>, the counter's state after the
// first frame is written there as JSON and the program quits.
void Main::installCounterDump() {
    const char* file = std::getenv("TORV_DUMP_COUNTER");
    if (!file || !*file) return;
    std::string path = file;
    _dumpListener = stage()->addEventListener(platform::Event::ENTER_FRAME, [this, path](platform::Event&) {
        // The first frame has been drawn once the second one begins.
        if (++_framesSeen < 2) return;
        nlohmann::ordered_json j;
        j["visible"] = fpsCounter->visible;
        j["x"] = fpsCounter->x;
        j["y"] = fpsCounter->y;
        j["textColor"] = fpsCounter->textColor();
        j["text"] = fpsCounter->text();
        std::ofstream(path) << j.dump() << "\n";
        stage()->removeEventListener(platform::Event::ENTER_FRAME, _dumpListener);
        if (platform::Application* app = platform::Application::current()) app->exit(0);
    });
}

}  // namespace game
