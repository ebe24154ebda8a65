/*
 * Stage events change three button objects and the wheel as they arrive, while update() samples
 * the pointer position and ages that state once per step. The cursor is either a bitmap in a
 * container that follows the pointer or the system's own pointer, and the visibility and focus
 * methods switch between them. Listeners reach the mouse through a shared hook, which is cleared
 * before they are removed. Recording saves the position, left button and wheel when they change,
 * and playback writes them back.
 */
#include "engine/input/mouse/FlxMouse.h"

#include <exception>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/debug/EngineWarning.h"
#include "engine/debug/FlxDebugger.h"
#include "engine/input/FlxInputState.h"
#include "engine/system/AudioService.h"
#include "engine/system/FlxAssets.h"
#include "engine/system/SignalFrontEnd.h"
#include "platform/Mouse.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Event.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

namespace flx {

using platform::MouseEvent;

namespace {

// The stage events in the order they are listened to and removed.
constexpr const char* kEventTypes[8] = {
    MouseEvent::MOUSE_DOWN,        MouseEvent::MOUSE_UP,       MouseEvent::MIDDLE_MOUSE_DOWN,
    MouseEvent::MIDDLE_MOUSE_UP,   MouseEvent::RIGHT_MOUSE_DOWN, MouseEvent::RIGHT_MOUSE_UP,
    MouseEvent::MOUSE_LEAVE,       MouseEvent::MOUSE_WHEEL,
};

// A 24 x 32 arrow, tip in the top-left pixel: used only when the cursor
// asset is missing, so the player is never left without a pointer.
Ref<platform::BitmapData> drawnCursor() {
    // The bitmap starts fully transparent, so pixels outside the arrow, including rows 24 to 31,
    // stay clear.
    Ref<platform::BitmapData> bd = make<platform::BitmapData>(24, 32, true, 0);
    for (int row = 0; row < 24; ++row) {
        // Integer division widens the arrow by two pixels every three rows: row 0 is 1 wide, row 9
        // is 7 and row 23 is 16, within the 24 available.
        const int width = row * 2 / 3 + 1;
        for (int col = 0; col < width; ++col) {
            const bool edge = col == 0 || col == width - 1 || row == 23;
            bd->setPixel32(col, row, edge ? 0xFF1A1A26u : 0xFFF0F2F8u);
        }
    }
    return bd;
}

// Does not return null for a missing image: a null result falls through to the drawn arrow
// silently, while an exception is reported first.
Ref<platform::BitmapData> defaultCursorData() {
    try {
        if (Ref<platform::BitmapData> bd = FlxAssets::getBitmapData(FlxMouse::CURSOR_ASSET)) return bd;
    } catch (const std::exception& e) {
        // An unreadable cursor file is not worth stopping for.
        fileWarning(FlxMouse::CURSOR_ASSET, std::string(e.what()) + "; a drawn cursor is used");
    }
    return drawnCursor();
}

}  // namespace

// With no current stage this passes null, and the mouse is built without stage listeners.
FlxMouse::FlxMouse(platform::Sprite* container) : FlxMouse(container, platform::Stage::current()) {}

FlxMouse::FlxMouse(platform::Sprite* container, platform::Stage* stage)
    : cursorContainer(container), _stage(stage), _hook(std::make_shared<Hook>()) {
    _hook->mouse = this;
    // The cursor is drawn under the pointer: it must never be the object a
    // mouse event is aimed at.
    if (cursorContainer) cursorContainer->mouseEnabled = false;
    // The buttons must exist before listen(), because the listeners call them without a null
    // check.
    _leftButton = make<FlxMouseButton>(FlxMouseButton::LEFT, this);
    _middleButton = make<FlxMouseButton>(FlxMouseButton::MIDDLE, this);
    _rightButton = make<FlxMouseButton>(FlxMouseButton::RIGHT, this);
    listen();
    if (FlxG::signals) {
        FlxG::signals->postGameStart.add(this, &FlxMouse::onGameStart);
        _listeningToGameStart = true;
    }
    // Hides the system pointer at once. The cursor bitmap is loaded later, the first time
    // showCursor() needs it.
    platform::Mouse::hide();
}

FlxMouse::~FlxMouse() {
    // Cleared first, so a listener that still runs finds null instead of a dying mouse.
    _hook->mouse = nullptr;
    unlisten();
    if (_listeningToGameStart && FlxG::signals) FlxG::signals->postGameStart.remove(this, &FlxMouse::onGameStart);
}

// _stage is a plain pointer that does not keep the stage alive, so it is checked here before use.
platform::Stage* FlxMouse::liveStage() const { return platform::Stage::isLive(_stage) ? _stage : nullptr; }

void FlxMouse::listen() {
    if (!_stage) return;
    // Each listener copies this shared pointer rather than capturing the mouse, so the hook
    // outlives the mouse for as long as a listener exists.
    std::shared_ptr<Hook> hook = _hook;
    auto on = [&](int slot, auto action) {
        // A press or a wheel step on the debugger overlay is the overlay's,
        // not the game's. Releases always pass, so a press begun on the
        // game ends wherever the button comes up.
        const bool ownedByOverlay = slot == 0 || slot == 2 || slot == 4 || slot == 7;
        // The returned id is kept by slot, because unlisten() needs the same type and id pair to
        // remove the listener.
        _listenerIds[slot] =
            _stage->addEventListener(kEventTypes[slot], [hook, action, ownedByOverlay](platform::Event& e) {
                // A target that is not a display object casts to null.
                if (ownedByOverlay &&
                    FlxDebugger::belongsToDebugger(dynamic_cast<const platform::DisplayObject*>(e.target)))
                    return;
                if (FlxMouse* m = hook->mouse) action(*m, e);
            });
    };
    // Slot numbers index kEventTypes, so reordering that array means renumbering these calls and
    // the overlay test above.
    on(0, [](FlxMouse& m, platform::Event&) { m._leftButton->onDown(); });
    on(1, [](FlxMouse& m, platform::Event&) { m._leftButton->onUp(); });
    on(2, [](FlxMouse& m, platform::Event&) { m._middleButton->onDown(); });
    on(3, [](FlxMouse& m, platform::Event&) { m._middleButton->onUp(); });
    on(4, [](FlxMouse& m, platform::Event&) { m._rightButton->onDown(); });
    on(5, [](FlxMouse& m, platform::Event&) { m._rightButton->onUp(); });
    on(6, [](FlxMouse& m, platform::Event&) { m.onMouseLeave(); });
    on(7, [](FlxMouse& m, platform::Event& e) {
        // A plain event sent under the wheel's type carries no delta.
        if (auto* wheelEvent = dynamic_cast<MouseEvent*>(&e)) m.onMouseWheel(wheelEvent->delta);
    });
}

void FlxMouse::unlisten() {
    platform::Stage* stage = liveStage();
    for (int i = 0; i < 8; ++i) {
        // Only a positive id counts as registered. Zeroing it afterwards makes a second unlisten()
        // harmless, as when the destructor follows destroy().
        if (stage && _listenerIds[i] > 0) stage->removeEventListener(kEventTypes[i], _listenerIds[i]);
        _listenerIds[i] = 0;
    }
}

double FlxMouse::gameMouseX() const {
    platform::Stage* stage = liveStage();
    const double sx = stage ? stage->mouseX() : 0;
    FlxGame* game = FlxG::game;
    if (!game) return sx;
    // A stage position of 500 with the game at 100 and a scale of 2 gives 200. A zero scale gives
    // 0 instead of dividing by zero.
    return game->scaleX != 0 ? (sx - game->x) / game->scaleX : 0;
}

double FlxMouse::gameMouseY() const {
    platform::Stage* stage = liveStage();
    const double sy = stage ? stage->mouseY() : 0;
    FlxGame* game = FlxG::game;
    if (!game) return sy;
    return game->scaleY != 0 ? (sy - game->y) / game->scaleY : 0;
}

void FlxMouse::update() {
    // The old position must be saved before the new one is set, or get_justMoved() would have
    // nothing to compare.
    _prevX = x;
    _prevY = y;
    const double mx = gameMouseX();
    const double my = gameMouseY();
    setGlobalScreenPositionUnsafe(mx, my);
    // A hidden cursor is not moved; it catches up on the first update after it is shown.
    if (_visible && cursorContainer) {
        cursorContainer->x = mx;
        cursorContainer->y = my;
    }
    if (_leftButton) _leftButton->update();
    if (_middleButton) _middleButton->update();
    if (_rightButton) _rightButton->update();
    // A wheel event sets the flag, so the first update after it keeps the delta and lowers the
    // flag, and the next one sets the wheel to 0.
    if (!_wheelUsed) wheel = 0;
    _wheelUsed = false;
}

void FlxMouse::reset() {
    if (_leftButton) _leftButton->reset();
    if (_middleButton) _middleButton->reset();
    if (_rightButton) _rightButton->reset();
}

void FlxMouse::onFocus() {
    // A button may have come up while the window had no focus, so held states are dropped before
    // play goes on.
    reset();
    set_useSystemCursor(_useSystemCursor);
    // Runs after set_useSystemCursor, which shows or hides the pointer by cursor kind alone. This
    // call then restores the visibility saved at focus loss.
    set_visible(_visibleWhenFocusLost);
}

void FlxMouse::onFocusLost() {
    // Saved before _visible is cleared below, since onFocus() restores from it.
    _visibleWhenFocusLost = _visible;
    if (_visible) {
        hideCursor();
        _visible = false;
    }
    // Comes last because hideCursor() also hides the system pointer, which the player needs
    // outside the game.
    platform::Mouse::show();
}

void FlxMouse::destroy() {
    _hook->mouse = nullptr;
    // Must run while _stage is still set, because removal goes through liveStage().
    unlisten();
    _stage = nullptr;
    cursorContainer = nullptr;
    _cursor = nullptr;
    // The buttons stay as inert objects: the mouse's read-only properties
    // must not reach through null after a destroy.
    if (_leftButton) _leftButton->destroy();
    if (_middleButton) _middleButton->destroy();
    if (_rightButton) _rightButton->destroy();
    if (_cursorBitmapData) _cursorBitmapData->dispose();
    _cursorBitmapData = nullptr;
    if (_listeningToGameStart && FlxG::signals) FlxG::signals->postGameStart.remove(this, &FlxMouse::onGameStart);
    // Keeps the destructor from removing the signal handler a second time.
    _listeningToGameStart = false;
}

void FlxMouse::onMouseWheel(std::int32_t delta) {
    if (!enabled) return;
    _wheelUsed = true;
    // The newest delta replaces the earlier one: two steps of 1 between updates leave 1, not 2.
    wheel = delta;
}

void FlxMouse::onMouseLeave() {
    // A drag with the left button may go on outside the window; the others
    // are let go so they do not stay held.
    _rightButton->onUp();
    _middleButton->onUp();
}

// ---- cursor ----------------------------------------------------------------

void FlxMouse::showCursor() {
    if (_useSystemCursor) {
        platform::Mouse::show();
        return;
    }
    // The image is loaded on first need, and again after unload() has dropped it.
    if (!_cursor) load();
    if (cursorContainer) cursorContainer->visible = true;
    platform::Mouse::hide();
}

void FlxMouse::hideCursor() {
    if (cursorContainer) cursorContainer->visible = false;
    platform::Mouse::hide();
}

void FlxMouse::showSystemCursor() {
    if (cursorContainer) cursorContainer->visible = false;
    platform::Mouse::show();
}

void FlxMouse::hideSystemCursor() {
    platform::Mouse::hide();
    // The bitmap comes back only if the mouse is meant to be visible, so turning the system cursor
    // off does not reveal a hidden one.
    if (_visible && cursorContainer) cursorContainer->visible = true;
}

bool FlxMouse::set_visible(bool value) {
    if (value) showCursor();
    else hideCursor();
    _visible = value;
    return value;
}

bool FlxMouse::set_useSystemCursor(bool value) {
    if (value) showSystemCursor();
    else hideSystemCursor();
    _useSystemCursor = value;
    return value;
}

// Applies the stored visibility again, which loads and shows the cursor that the constructor left
// unloaded.
void FlxMouse::onGameStart() { set_visible(_visible); }

void FlxMouse::placeCursor(const Ref<platform::Bitmap>& cursor, double scale, int xOffset, int yOffset) {
    // The old bitmap must leave the container before _cursor is overwritten, or both images would
    // be shown.
    if (_cursor && cursorContainer) cursorContainer->removeChild(_cursor.get());
    _cursor = cursor;
    // The container sits at the pointer, so the offset places the hot spot: -8 on both axes
    // centres a 16 x 16 image at scale 1.
    _cursor->x = xOffset;
    _cursor->y = yOffset;
    _cursor->scaleX = scale;
    _cursor->scaleY = scale;
    if (cursorContainer) cursorContainer->addChild(_cursor);
}

void FlxMouse::load(const Ref<platform::BitmapData>& graphic, double scale, int xOffset, int yOffset) {
    Ref<platform::BitmapData> data = graphic ? graphic : defaultCursorData();
    placeCursor(make<platform::Bitmap>(data, platform::PixelSnapping::AUTO, false), scale, xOffset, yOffset);
}

void FlxMouse::load(const std::string& assetId, double scale, int xOffset, int yOffset) {
    Ref<platform::BitmapData> data;
    // Ids may come from scripts and mods: only plain library ids are looked
    // up, and only in the manifests.
    if (AudioService::isSafeId(assetId) && FlxAssets::existsImage(assetId)) {
        try {
            data = FlxAssets::getBitmapData(assetId);
        } catch (const std::exception& e) {
            fileWarning(assetId, std::string(e.what()) + "; the cursor is left without a picture");
            data = nullptr;
        }
    }
    // When nothing was found the bitmap has no data, yet it still replaces the previous cursor.
    // The default image is used only by the other overload.
    placeCursor(make<platform::Bitmap>(data, platform::PixelSnapping::AUTO, false), scale, xOffset, yOffset);
}

void FlxMouse::unload() {
    if (!_cursor) return;
    // A cursor on show is swapped for the default image rather than removed, so the pointer does
    // not vanish.
    if (cursorContainer && cursorContainer->visible) {
        load();
        return;
    }
    if (cursorContainer) cursorContainer->removeChild(_cursor.get());
    _cursor = nullptr;
}

// ---- recording ---------------------------------------------------------------

std::optional<MouseRecord> FlxMouse::record() {
    const std::int32_t button = _leftButton->current;
    // Only the left button is compared and stored; a change to the right or middle button alone
    // makes no record.
    if (_lastX == _globalScreenX && _lastY == _globalScreenY && _lastLeftButtonState == button && _lastWheel == wheel)
        return std::nullopt;
    _lastX = _globalScreenX;
    _lastY = _globalScreenY;
    _lastLeftButtonState = button;
    _lastWheel = wheel;
    return MouseRecord{_globalScreenX, _globalScreenY, button, wheel};
}

void FlxMouse::playback(const MouseRecord& rec) {
    // Judged by the state last recorded or played back, not by the live button.
    const bool wasDown =
        _lastLeftButtonState == FlxInputState::PRESSED || _lastLeftButtonState == FlxInputState::JUST_PRESSED;
    const bool nowUp = rec.button == FlxInputState::RELEASED || rec.button == FlxInputState::JUST_RELEASED;
    if (wasDown && nowUp) {
        if (platform::Stage* stage = liveStage()) {
            MouseEvent up(MouseEvent::MOUSE_UP);
            up.stageX = rec.x;
            up.stageY = rec.y;
            // Sent so that stage listeners see the replayed release. This mouse's own listener
            // reacts too, which is why the recorded button state is written afterwards.
            stage->dispatchEvent(up);
        }
    }
    _leftButton->current = rec.button;
    _lastLeftButtonState = rec.button;
    // _wheelUsed is not raised here, so the next update() clears this value unless a live wheel
    // event arrives first.
    wheel = rec.wheel;
    _globalScreenX = rec.x;
    _globalScreenY = rec.y;
    // Runs last, once both screen coordinates hold the recorded values.
    updatePositions();
}

}  // namespace flx
