#include "source/Main.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/core/FlxSubState.h"
#include "engine/math/FlxRandom.h"
#include "engine/system/SignalFrontEnd.h"
#include "engine/util/FlxSave.h"
#include "platform/Application.h"
#include "platform/FrameScript.h"
#include "platform/display/FPS.h"
#include "platform/display/Stage.h"
#include "source/PictureState.h"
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

Main* Main::root() {
    platform::Stage* stage = platform::Stage::current();
    if (!stage) return nullptr;
    for (int i = 0; i < stage->numChildren(); ++i)
        if (auto* main = dynamic_cast<Main*>(stage->getChildAt(i))) return main;
    return nullptr;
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
    applyRunHooks();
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

namespace {

// The class name, without its namespace, of the innermost open screen.
std::string innermostScreenName() {
    flx::FlxState* s = flx::FlxG::state();
    if (!s) return {};
    while (s->subState) s = s->subState.get();
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*s).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*s).name();
    std::free(demangled);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

}  // namespace

// Picture runs: TORV_SCRIPT (see platform/FrameScript.h) can wait for a
// screen by its class name; TORV_RANDOM_SEED=<n> fixes the random generator's seed from
// every game reset on (and logs it), TORV_START_SCREEN=<scene> starts on a
// PictureState scene in place of the title, or with "splash" shows the
// engine's splash before the title. TORV_STARTUP_TIMES (see
// platform/Application.h) reports the first frame drawn with the title that
// startIntro built.
void Main::applyRunHooks() {
    if (platform::Application* app = platform::Application::current())
        app->setStartupMark("title built", [] { return TitleState::initialized; });
    if (const char* seedText = std::getenv("TORV_RANDOM_SEED"); seedText && *seedText) {
        char* end = nullptr;
        const long seed = std::strtol(seedText, &end, 10);
        if (end && *end == '\0') {
            flx::FlxG::signals->postGameReset.add([seed] {
                const int used = flx::FlxG::random->set_initialSeed(static_cast<int>(seed));
                std::fprintf(stderr, "random seed: %d\n", used);
            });
        } else {
            std::fprintf(stderr, "TORV_RANDOM_SEED is not a number: %s\n", seedText);
        }
    }
    if (const char* script = std::getenv("TORV_SCRIPT"); script && *script)
        platform::FrameScript::setScreenProbe([] { return innermostScreenName(); });
    if (const char* scene = std::getenv("TORV_START_SCREEN"); scene && *scene) {
        if (std::string_view(scene) == "splash") {
            // The engine's splash, then the title as in a normal start.
            skipSplash = false;
        } else if (PictureState::knows(scene)) {
            PictureState::scene = scene;
            initialState = flx::FlxStateClass::of<PictureState>();
        } else {
            std::fprintf(stderr, "TORV_START_SCREEN names no scene: %s\n", scene);
        }
    }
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
