#pragma once
// The global accessor: the engine's front ends and shared state for the
// whole run. FlxG::boot() is the first call in main (and in every test
// fixture) and creates them; they are never freed.
#include <memory>
#include <vector>

#include "engine/render/FlxRenderMethod.h"
#include "engine/util/Ref.h"

namespace platform {
class Stage;
}

namespace flx {

class BaseScaleMode;
class BitmapFrontEnd;
class BitmapLogFrontEnd;
class CameraFrontEnd;
class ConsoleFrontEnd;
class DebuggerFrontEnd;
class FlxCamera;
class FlxGame;
class FlxGamepadManager;
class FlxKeyboard;
class FlxMouse;
class FlxRandom;
class FlxRect;
class FlxSave;
class FlxState;
class FlxSwipe;
class FlxTouchManager;
struct FlxVersion;
class InputFrontEnd;
class LogFrontEnd;
class PluginFrontEnd;
class SignalFrontEnd;
class SoundFrontEnd;
class VCRFrontEnd;
class WatchFrontEnd;

class FlxG {
public:
    // Creates the objects the accessor owns for the whole run, in this
    // order: version, scale mode, world bounds, save, random generator,
    // swipe list, input, console, log, bitmap-log, watch and debugger front
    // ends, bitmap front end, camera front end, signal front end.
    // Safe to call more than once (later calls do nothing).
    static void boot();

    // Called once by the FlxGame constructor.
    static void init(FlxGame* game, int width, int height, double zoom);
    // Called by the game object's reset procedure.
    static void reset();
    static void initRenderMethod();

    static int set_updateFramerate(int rate);
    static int set_drawFramerate(int rate);

    // Records a switch for the next update step when the current state's
    // switchTo agrees.
    static void switchState(const Ref<FlxState>& nextState);
    static void resetState();
    static void resetGame();

    static void resizeGame(int width, int height);
    static bool get_fullscreen();
    static bool set_fullscreen(bool value);

    // The current state, or null before the game started.
    static FlxState* state();
    static platform::Stage* stage();

    static FlxVersion* VERSION;
    static FlxGame* game;
    static int updateFramerate;
    static int drawFramerate;
    static FlxRenderMethod renderMethod;
    static bool renderBlit;
    static bool renderTile;
    static double elapsed;
    static double maxElapsed;
    static double timeScale;
    static bool fixedTimestep;
    static bool autoPause;
    static int worldDivisions;
    static int width;
    static int height;
    static int initialWidth;
    static int initialHeight;
    static double initialZoom;
    static FlxRect* worldBounds;
    static FlxCamera* camera;
    static BaseScaleMode* scaleMode;
    static FlxSave* save;
    static FlxRandom* random;
    static std::vector<Ref<FlxSwipe>>* swipes;
    static InputFrontEnd* inputs;
    static ConsoleFrontEnd* console;
    static LogFrontEnd* log;
    static BitmapLogFrontEnd* bitmapLog;
    static WatchFrontEnd* watch;
    static DebuggerFrontEnd* debugger;
    static BitmapFrontEnd* bitmap;
    static CameraFrontEnd* cameras;
    static SignalFrontEnd* signals;
    static FlxKeyboard* keys;
    static FlxMouse* mouse;
    static FlxTouchManager* touches;
    static FlxGamepadManager* gamepads;
    static PluginFrontEnd* plugins;
    static VCRFrontEnd* vcr;
    static SoundFrontEnd* sound;
};

}  // namespace flx
