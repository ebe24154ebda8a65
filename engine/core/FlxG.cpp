/*
 * Holds the engine's global state and the operations that act on it. boot creates the front ends
 * once per run; init then attaches a game, picks the render method, installs the input managers
 * and creates the parts that depend on them, so boot has to come first. State switches and game
 * resets are only recorded on the game object here. Many of the accessors tolerate a missing game
 * or stage, but the front ends are used without a check.
 */
#include "engine/core/FlxG.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <typeinfo>

#include "engine/core/FlxGame.h"
#include "engine/core/FlxObject.h"
#include "engine/core/FlxState.h"
#include "engine/debug/EngineWarning.h"
#include "engine/debug/BitmapLogFrontEnd.h"
#include "engine/debug/ConsoleFrontEnd.h"
#include "engine/debug/DebuggerFrontEnd.h"
#include "engine/debug/LogFrontEnd.h"
#include "engine/debug/LogStyle.h"
#include "engine/debug/WatchFrontEnd.h"
#include "engine/input/gamepad/FlxGamepadManager.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/input/FlxSwipe.h"
#include "engine/input/touch/FlxTouchManager.h"
#include "engine/input/InputFrontEnd.h"
#include "engine/math/FlxMath.h"
#include "engine/math/FlxRandom.h"
#include "engine/math/FlxRect.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/system/CameraFrontEnd.h"
#include "engine/system/FlxQuadTree.h"
#include "engine/system/FlxVersion.h"
#include "engine/system/PluginFrontEnd.h"
#include "engine/system/scaleModes/RatioScaleMode.h"
#include "engine/system/SignalFrontEnd.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/system/VCRFrontEnd.h"
#include "engine/util/FlxCollision.h"
#include "engine/util/FlxException.h"
#include "engine/util/FlxSave.h"
#include "platform/UrlLauncher.h"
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

namespace {

// Fixed storage: boot runs before anything could allocate it, and the
// engine keeps no namespace-scope objects that need constructing.
constexpr std::size_t kBootLogSize = 16;
const char* bootEntries[kBootLogSize] = {};
std::size_t bootEntryCount = 0;

void noteBoot(const char* name) {
    // Names past the capacity are dropped without notice. boot records exactly 16, so one more
    // entry needs a larger kBootLogSize.
    if (bootEntryCount < kBootLogSize) bootEntries[bootEntryCount++] = name;
}

// The object is constructed before this call, as its argument, so the log shows the order in which
// construction finished.
template <class T>
T* logged(const char* name, T* object) {
    noteBoot(name);
    return object;
}

}  // namespace

// A view into the static array, not a copy; it covers the entries noted up to this call.
std::span<const char* const> FlxG::bootLog() { return {bootEntries, bootEntryCount}; }

void FlxG::boot() {
    static bool booted = false;
    if (booted) return;
    // Set before the work starts, so a nested call during boot returns at once instead of creating
    // a second set.
    booted = true;
    // Front ends live for the whole run and are never freed; the log
    // styles come first because the log front end refers to them.
    LogStyle::initStyles();
    noteBoot("logStyles");
    VERSION = logged("VERSION", new FlxVersion(4, 9, 0));
    scaleMode = logged("scaleMode", new RatioScaleMode());
    worldBounds = logged("worldBounds", FlxRect::get(0, 0, 0, 0));
    save = logged("save", new FlxSave());
    random = logged("random", new FlxRandom());
    swipes = logged("swipes", new std::vector<Ref<FlxSwipe>>());
    inputs = logged("inputs", new InputFrontEnd());
    console = logged("console", new ConsoleFrontEnd());
    log = logged("log", new LogFrontEnd());
    bitmapLog = logged("bitmapLog", new BitmapLogFrontEnd());
    watch = logged("watch", new WatchFrontEnd());
    debugger = logged("debugger", new DebuggerFrontEnd());
    bitmap = logged("bitmap", new BitmapFrontEnd());
    cameras = logged("cameras", new CameraFrontEnd());
    signals = logged("signals", new SignalFrontEnd());
}

namespace {

// Lists `fresh` in the place of `current` (destroying that one), or appends
// it. Answers the manager of that class that is listed afterwards, so the
// accessor never points at an unlisted, released manager.
template <class T>
T* installManager(T* current, const Ref<T>& fresh) {
    if (current) {
        // The list may hold the last reference to the old manager.
        Ref<T> old(current);
        // The old manager is destroyed only after the list has accepted the new one. If the
        // replacement fails, the old one is left intact and the new one is offered through add
        // below.
        if (T* replaced = FlxG::inputs->replace(current, fresh)) {
            old->destroy();
            return replaced;
        }
    }
    FlxG::inputs->add(fresh);
    // Searches the list rather than returning the new manager, because what counts is the one
    // actually listed.
    for (const Ref<IFlxInputManager>& m : FlxG::inputs->list)
        if (T* listed = dynamic_cast<T*>(m.get())) return listed;
    return nullptr;
}

// A refused address as one printable line: control characters (C1 ones in
// their UTF-8 form too) as \xNN per byte.
std::string printableAddress(const std::string& url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    auto escape = [&](unsigned char c) {
        // Each byte becomes four characters, so a line feed is written as \x0A.
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    };
    for (std::size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        // Zero at the end of the string, so a final 0xC2 is not taken for the start of a pair.
        const auto next = i + 1 < url.size() ? static_cast<unsigned char>(url[i + 1]) : 0;
        // U+0080 to U+009F are encoded as 0xC2 followed by 0x80 to 0x9F: U+0085 prints as
        // \xC2\x85. Other multi-byte characters pass through unchanged.
        if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            escape(c);
            escape(next);
            ++i;
        } else if (c < 0x20 || c == 0x7f) {
            escape(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

void FlxG::init(FlxGame* game_, int width_, int height_, double zoom) {
    game = game_;
    // Negative sizes are accepted and lose their sign.
    width = std::abs(width_);
    height = std::abs(height_);
    initRenderMethod();
    initialWidth = width;
    initialHeight = height;
    FlxCamera::defaultZoom = zoom;
    initialZoom = zoom;
    // Runs after the sizes and the default zoom are set, and goes through scaleMode, which boot
    // must have created. Without a stage there is nothing to measure yet.
    if (platform::Stage* s = stage()) resizeGame(static_cast<int>(s->stageWidth()), static_cast<int>(s->stageHeight()));

    // Input managers in update order. A second game in the same run (tests
    // build several) puts its managers in the old ones' places.
    keys = installManager(keys, make<FlxKeyboard>());
    set_mouse(make<FlxMouse>(game ? game->inputContainer() : nullptr));
    touches = installManager(touches, make<FlxTouchManager>());
    gamepads = installManager(gamepads, make<FlxGamepadManager>());

    save->bind("flx");

    // The sound front end reads the saved volume, so the save comes first.
    // They are run-long objects: a second game keeps the plugins (their
    // managers stay subscribed to the switch signal) and the sound front
    // end, and gets a fresh VCR.
    if (!plugins) plugins = new PluginFrontEnd();
    // Deleting null does nothing, so the first game takes this same path.
    delete vcr;
    vcr = new VCRFrontEnd();
    if (!sound) sound = new SoundFrontEnd();
}

void FlxG::initRenderMethod() {
    // Blitting is the fallback, kept when there is no stage or its context type is not one of
    // those listed below.
    renderMethod = FlxRenderMethod::BLITTING;
    if (platform::Stage* s = stage()) {
        const std::string& type = s->contextType();
        if (type == "opengl" || type == "opengles" || type == "webgl") renderMethod = FlxRenderMethod::DRAW_TILES;
    }
    // Both flags are derived from renderMethod so that they cannot disagree; anything that changes
    // the method must set them as well.
    renderBlit = renderMethod == FlxRenderMethod::BLITTING;
    renderTile = renderMethod == FlxRenderMethod::DRAW_TILES;
    FlxObject::defaultPixelPerfectPosition = renderBlit;
}

void FlxG::reset() {
    random->resetInitialSeed();
    bitmap->reset();
    inputs->reset();
    // sound is created by init, not by boot, so reset is valid only after init has run.
    sound->destroy(true);
    elapsed = 0;
    timeScale = 1;
    maxElapsed = 0.1;
    autoPause = true;
    fixedTimestep = true;
    // The world extends 10 pixels past the screen on each side: 1280x720 gives a 1300x740 area
    // that starts at -10, -10 and ends at 1290, 730.
    worldBounds->set(-10, -10, width + 20, height + 20);
    worldDivisions = 6;
}

int FlxG::set_updateFramerate(int rate) {
    updateFramerate = rate;
    if (game) {
        // A rate of 60 gives steps of about 16.67 ms. The absolute value keeps the step positive
        // for a negative rate.
        game->_stepMS = std::fabs(1000.0 / rate);
        game->_stepSeconds = game->_stepMS / 1000.0;
        // The cap must hold at least one whole step, otherwise a slow update rate could never
        // gather enough time to run one.
        if (game->_stepMS > game->_maxAccumulation) game->_maxAccumulation = game->_stepMS;
    }
    return rate;
}

int FlxG::set_drawFramerate(int rate) {
    // abs(INT_MIN) does not fit; the largest rate stands in for it.
    drawFramerate = rate == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(rate);
    if (game) {
        if (platform::Stage* s = game->stage()) s->setFrameRate(drawFramerate);
        // Two drawn frames less one millisecond: at 60 the cap is about 32.3 ms. At 144 it would
        // be about 12.9 ms, less than one step at 60 updates, so the next line raises it to 16.67.
        game->_maxAccumulation = 2000.0 / drawFramerate - 1;
        if (game->_stepMS > game->_maxAccumulation) game->_maxAccumulation = game->_stepMS;
    }
    // The caller gets its own argument back, sign included; drawFramerate holds the value in use.
    return rate;
}

void FlxG::switchState(const Ref<FlxState>& nextState) {
    if (!game) return;
    // The current state may refuse by returning false from switchTo, and any earlier request then
    // stays in place. With no current state the request is taken directly. A later accepted
    // request overwrites an earlier one.
    if (!game->_state || game->_state->switchTo(nextState.get())) game->_requestedState = nextState;
}

void FlxG::resetState() {
    FlxState* current = state();
    if (!current) return;
    // typeid on the dereferenced object yields its most derived class, so the new state is of the
    // same class as the running one.
    FlxStateClass cls = FlxStateClass::forType(typeid(*current));
    if (!cls) throw FlxException("resetState: the current state's class cannot be made again");
    // Goes through switchState, so the current state can refuse a reset just as it can refuse a
    // switch.
    switchState(cls.create());
}

void FlxG::resetGame() {
    if (game) game->_resetGame = true;
}

void FlxG::resizeGame(int w, int h) { scaleMode->onMeasure(w, h); }

void FlxG::resizeWindow(int w, int h) {
    if (platform::Stage* s = stage()) s->resizeWindow(w, h);
}

BaseScaleMode* FlxG::set_scaleMode(std::unique_ptr<BaseScaleMode> mode) {
    // Null is ignored, so scaleMode is not left empty for resizeGame to call.
    if (!mode) return scaleMode;
    BaseScaleMode* old = scaleMode;
    // Ownership passes to the global pointer here, and the mode it replaces is deleted. The game
    // is told last, when the new mode is already in place.
    scaleMode = mode.release();
    if (old != scaleMode) delete old;
    if (game) game->onResize();
    return scaleMode;
}

FlxMouse* FlxG::set_mouse(const Ref<FlxMouse>& newMouse) {
    if (!mouse) {
        // With no mouse installed there is nothing to replace, so null is passed and the new one
        // is added to the list.
        mouse = installManager<FlxMouse>(nullptr, newMouse);
        return mouse;
    }
    // The list may hold the last reference to the old mouse.
    Ref<FlxMouse> old(mouse);
    FlxMouse* replaced = inputs->replace(mouse, newMouse);
    // On a refused replacement the old mouse stays installed and is returned, so callers should
    // use the result rather than assume their own object was taken.
    if (!replaced) return mouse;
    // The global moves to the new mouse before the old one is destroyed, so code reached from
    // destroy does not find the dying object there.
    mouse = replaced;
    old->destroy();
    return newMouse.get();
}

void FlxG::openURL(const std::string& url, const std::string& target) {
    const bool hasScheme = url.starts_with("http://") || url.starts_with("https://");
    std::string full = hasScheme ? url : "http://" + url;
    // The check sees the address with its scheme already added, which is the same text the
    // launcher receives.
    if (!platform::isLaunchableUrl(full)) {
        engineWarning("openURL: refused the address \"" + printableAddress(full) +
                      "\" (it holds a blank or a control character, or starts with \"-\")");
        return;
    }
    platform::UrlLauncher& launcher = platform::urlLauncher();
    if (!launcher.open(full, target.empty() ? std::string("_blank") : target))
        engineWarning("openURL: could not start \"" + std::string(launcher.opener()) + "\" to open " + full);
}

platform::DisplayObject* FlxG::addChildBelowMouse(const Ref<platform::DisplayObject>& child, int indexModifier) {
    if (!game || !child) return child.get();
    // Inserting at the input container's own index pushes that container up by one, so the child
    // lands directly beneath it. If the container is not a child of the game, the new object goes
    // on top.
    int index = game->getChildIndex(game->inputContainer());
    if (index < 0) index = game->numChildren();
    // The modifier shifts the position, with the current child count as the upper limit, since a
    // higher index would leave a gap.
    index = FlxMath::maxAdd(index, indexModifier, game->numChildren());
    game->addChildAt(child, index);
    return child.get();
}

Ref<platform::DisplayObject> FlxG::removeChild(platform::DisplayObject* child) {
    // The game may hold the last reference to the child, so this one keeps it alive past the
    // removal and is handed to the caller. A child that is not directly in the game comes back
    // untouched.
    Ref<platform::DisplayObject> held(child);
    if (game && child && game->getChildIndex(child) >= 0) game->removeChild(child);
    return held;
}

bool FlxG::overlap(FlxBasic* objectOrGroup1, FlxBasic* objectOrGroup2, NotifyCallback notifyCallback,
                   ProcessCallback processCallback) {
    // Refused before anything is touched: the running test shares the tree's
    // working state.
    FlxQuadTree::refuseInsideWalk();
    // Null for the first argument stands for the current state. This comes before the comparison
    // below, so passing null together with the state itself also counts as a self test.
    if (!objectOrGroup1) objectOrGroup1 = state();
    if (!objectOrGroup1) return false;
    // A null second argument makes the tree test the first group against itself instead of loading
    // the same objects twice.
    if (objectOrGroup2 == objectOrGroup1) objectOrGroup2 = nullptr;
    // Copied on each call, so a change to worldDivisions takes effect at the next overlap test.
    FlxQuadTree::context().divisions = worldDivisions;
    FlxQuadTree* quadTree =
        FlxQuadTree::recycle(worldBounds->x, worldBounds->y, worldBounds->width, worldBounds->height);
    // Back to the free lists on every path, also when a callback throws.
    struct Release {
        FlxQuadTree* tree;
        ~Release() { tree->destroy(); }
    } release{quadTree};
    quadTree->load(objectOrGroup1, objectOrGroup2, std::move(notifyCallback), std::move(processCallback));
    // The result is computed before the guard's destructor gives the tree back, so it does not
    // depend on the released tree.
    return quadTree->execute();
}

// An overlap test with FlxObject::separate as the process step: it pushes a pair apart, and the
// notify callback runs for pairs it reports as separated.
bool FlxG::collide(FlxBasic* objectOrGroup1, FlxBasic* objectOrGroup2, NotifyCallback notifyCallback) {
    // A plain function: the callback holds it without allocating.
    return overlap(objectOrGroup1, objectOrGroup2, std::move(notifyCallback), &FlxObject::separate);
}

bool FlxG::pixelPerfectOverlap(FlxSprite* sprite1, FlxSprite* sprite2, int alphaTolerance, FlxCamera* camera) {
    if (!sprite1 || !sprite2) return false;
    return FlxCollision::pixelPerfectCheck(sprite1, sprite2, alphaTolerance, camera);
}

bool FlxG::get_fullscreen() {
    platform::Stage* s = stage();
    // Each display state other than NORMAL counts as fullscreen; without a stage the answer is
    // false.
    return s && s->displayState() != platform::StageDisplayState::NORMAL;
}

bool FlxG::set_fullscreen(bool value) {
    if (platform::Stage* s = stage())
        s->setDisplayState(value ? platform::StageDisplayState::FULL_SCREEN : platform::StageDisplayState::NORMAL);
    // Returns the requested value even when there is no stage to apply it to; get_fullscreen asks
    // the stage itself.
    return value;
}

FlxState* FlxG::state() { return game ? game->state() : nullptr; }

// Independent of the game pointer, so it can be asked before a game is attached.
platform::Stage* FlxG::stage() { return platform::Stage::current(); }

}  // namespace flx
