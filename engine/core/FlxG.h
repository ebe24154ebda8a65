#pragma once
// The global accessor: the engine's front ends and shared state for the
// whole run. FlxG::boot() is the first call in main (and in every test
// fixture) and creates them; they are never freed.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/FlxStateClass.h"
#include "engine/render/FlxRenderMethod.h"
#include "engine/util/Ref.h"

namespace platform {
class DisplayObject;
class Stage;
}

namespace flx {

class BaseScaleMode;
class FlxBasic;
class BitmapFrontEnd;
class BitmapLogFrontEnd;
class CameraFrontEnd;
class PostProcess;
class ConsoleFrontEnd;
class DebuggerFrontEnd;
class FlxCamera;
class FlxGame;
class FlxGamepadManager;
class FlxKeyboard;
class FlxMouse;
class FlxObject;
class FlxRandom;
class FlxRect;
class FlxSave;
class FlxSprite;
class FlxState;
class FlxSwipe;
class FlxTouchManager;
class FlxVersion;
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
    // What boot() made, in the order it made it (the FlxG field names, with
    // "logStyles" first): kept for start-up diagnostics and order checks.
    static std::span<const char* const> bootLog();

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
    // The same, and remembers the class of T so resetState can make a new
    // one (a state of a class never seen cannot be reset).
    template <class T>
    static void switchState(const Ref<T>& nextState) {
        FlxStateClass::noteType<T>();
        switchState(Ref<FlxState>(nextState));
    }
    // Requests a new instance of the current state's class; throws when
    // that class was never named (FlxStateClass::of or a typed switch).
    static void resetState();
    static void resetGame();

    static void resizeGame(int width, int height);
    static void resizeWindow(int width, int height);
    static bool get_fullscreen();
    static bool set_fullscreen(bool value);
    // FlxG keeps the mode (and frees the previous one); the game re-measures
    // at once.
    static BaseScaleMode* set_scaleMode(std::unique_ptr<BaseScaleMode> mode);
    // Puts the new mouse in the old one's place among the inputs (the old
    // one is destroyed); returns the mouse in use afterwards.
    static FlxMouse* set_mouse(const Ref<FlxMouse>& newMouse);

    // Opens "http://" + url (no prefix when url starts with "http://" or
    // "https://") through platform::urlLauncher(). The address may come
    // from settings, so one holding a blank or a control character is
    // refused; a failed launch is ignored.
    static void openURL(const std::string& url, const std::string& target = "_blank");

    // Inserts below the game's input container (and the cursor in it),
    // moved by indexModifier and clamped to the children's range.
    static platform::DisplayObject* addChildBelowMouse(const Ref<platform::DisplayObject>& child,
                                                       int indexModifier = 0);
    // Removes the child only when the game object holds it directly.
    static Ref<platform::DisplayObject> removeChild(platform::DisplayObject* child);

    using NotifyCallback = std::function<void(FlxObject*, FlxObject*)>;
    using ProcessCallback = std::function<bool(FlxObject*, FlxObject*)>;
    // Collision entry points. Each call builds a quad tree over worldBounds
    // (split at most worldDivisions times), tests the first object or group
    // (null: the current state) against the second (null or the same: the
    // first against itself) and releases the tree before it returns. A pair
    // counts when the process callback (if any) agrees; collide separates
    // the pairs (FlxObject::separate). A callback must not start another
    // test: that throws. pixelPerfectOverlap compares two sprites' pixels
    // as the camera (null: FlxG::camera) sees them.
    static bool overlap(FlxBasic* objectOrGroup1 = nullptr, FlxBasic* objectOrGroup2 = nullptr,
                        NotifyCallback notifyCallback = nullptr, ProcessCallback processCallback = nullptr);
    static bool collide(FlxBasic* objectOrGroup1 = nullptr, FlxBasic* objectOrGroup2 = nullptr,
                        NotifyCallback notifyCallback = nullptr);
    static bool pixelPerfectOverlap(FlxSprite* sprite1, FlxSprite* sprite2, int alphaTolerance = 255,
                                    FlxCamera* camera = nullptr);

    // Post-processing is not performed: adding returns the pass and changes
    // nothing, removing changes nothing.
    static PostProcess* addPostProcess(PostProcess* postProcess) { return postProcess; }
    static void removePostProcess(PostProcess*) {}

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
