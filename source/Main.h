#pragma once
// The document root: a display-list sprite that creates the game object and
// keeps the frame-rate counter on top of it.
#include "engine/core/FlxStateClass.h"
#include "engine/util/Ref.h"
#include "platform/display/Sprite.h"

namespace platform {
class FPS;
}
namespace flx {
class FlxGame;
}

namespace game {

// The game area for a stage: with zoom -1 the game fits the stage by the
// smaller ratio and widens or heightens instead of letterboxing.
struct GameFit {
    double zoom;
    int width;
    int height;
};
GameFit fitGameToStage(double stageWidth, double stageHeight, int gameWidth, int gameHeight, double zoom);

class Main : public platform::Sprite {
public:
    // Adds a new Main to the stage.
    static void main();
    static bool watermarks;
    // The document root: the current stage's first child that is a Main;
    // null in a headless run that has none.
    static Main* root();

    Main();
    ~Main() override;

    int gameWidth = 1280;
    int gameHeight = 720;
    flx::FlxStateClass initialState;
    double zoom = -1;
    int framerate = 144;
    bool skipSplash = true;
    bool startFullscreen = false;
    flx::Ref<flx::FlxGame> game;
    flx::Ref<platform::FPS> fpsCounter;

    void init();
    void setupGame();

    double getFPS() const;
    void setFPSCap(double cap);
    double getFPSCap() const;
    void toggleFPS(bool enabled);
    void changeFPSColor(unsigned int color);

private:
    int _addedListener = 0;
    int _dumpListener = 0;
    int _framesSeen = 0;

    void installCounterDump();
    // The scripted picture runs' hooks (environment; off by default).
    void applyRunHooks();
};

}  // namespace game
