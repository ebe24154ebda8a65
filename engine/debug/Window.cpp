/*
 * Assembles a panel from scaled bitmaps and a text field, then moves and resizes it from pointer
 * events. Each pointer move first works out what the pointer is over; a later press reads those
 * flags to start a drag or a resize, further moves carry it on, and a release ends it. Sizes pass
 * through updateSize and positions through bound. Windows without a close button also read their
 * visibility from the save when made and write it back in setVisible.
 */
#include "engine/debug/Window.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/debug/DebuggerImages.h"
#include "engine/debug/DebuggerUtil.h"
#include "engine/debug/EngineWarning.h"
#include "engine/math/FlxMath.h"
#include "engine/util/FlxSave.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

namespace flx {

using platform::Bitmap;
using platform::BitmapData;
using platform::Event;
using platform::MouseEvent;

namespace {

// Sizes are kept as whole numbers without a sign: -80.6 becomes 80.
int magnitude(double v) { return static_cast<int>(std::fabs(v)); }

// The save record of the bound slot, or null without one.
Dynamic* saveData() { return FlxG::save ? FlxG::save->data : nullptr; }

void flushSave() {
    if (FlxG::save) FlxG::save->flush();
}

// `windowSettings` as a list: a field that is something else (the save is
// a file the player can edit) counts as missing.
bool settingsUsable(const Dynamic& data) {
    if (!data.has("windowSettings")) return false;
    if (data.get("windowSettings").isArray()) return true;
    engineWarning("The save's windowSettings is not a list; the debugger windows start shown");
    return false;
}

}  // namespace

// The limits are set before any sizing, because updateSize clamps to maxSize. The parts are added
// from back to front: shadow, body, title bar, then the title and controls over them.
Window::Window(const std::string& titleText, const Ref<BitmapData>& icon, double width, double height, bool resizable,
               std::optional<platform::Rectangle> bounds, bool closable, bool alwaysOnTop)
    : _cell(std::make_shared<Window*>(this)) {
    _width = magnitude(width);
    _height = magnitude(height);
    updateBounds(bounds);
    _resizable = resizable;
    _closable = closable;
    _alwaysOnTop = alwaysOnTop;

    _shadow = make<Bitmap>(make<BitmapData>(1, 2, true, 0xFF000000));
    _background = make<Bitmap>(make<BitmapData>(1, 1, true, BG_COLOR));
    _header = make<Bitmap>(make<BitmapData>(1, HEADER_HEIGHT, true, HEADER_COLOR));
    _background->y = _header->height();

    _title = DebuggerUtil::createTextField(2, -1);
    _title->alpha = HEADER_ALPHA;
    _title->setText(titleText);
    addChild(_shadow);
    addChild(_background);
    addChild(_header);
    addChild(_title);

    if (icon) {
        _icon = make<Bitmap>(icon);
        _icon->x = 5;
        _icon->y = 2;
        _icon->alpha = HEADER_ALPHA;
        _title->x = _icon->x + _icon->width() + 2;
        addChild(_icon);
    }
    if (_resizable) {
        _handle = make<Bitmap>(debugger_images::windowHandle());
        addChild(_handle);
    }
    if (_closable) {
        // The button's callback holds the cell weakly, so a click that comes after the window has
        // gone finds nothing to close.
        std::weak_ptr<Window*> cell = _cell;
        _closeButton = make<FlxSystemButton>(debugger_images::closeButton(), [cell] {
            if (auto c = cell.lock(); c && *c) (*c)->close();
        });
        _closeButton->alpha = HEADER_ALPHA;
        addChild(_closeButton);
    } else {
        // The index is taken before loading, which reads that entry, and the counter moves on
        // afterwards. The save index therefore depends on the order of creation: making a new
        // window of this kind earlier shifts the entries of those after it.
        _id = WINDOW_AMOUNT;
        loadSaveData();
        ++WINDOW_AMOUNT;
    }
    // A window made without a size stays at 0 by 0 here; minSize first applies at its next resize
    // or updateSize.
    if (_width != 0 || _height != 0) updateSize();
    bound();
    // The stage is usually not known yet in the constructor, so init is tried on each frame event
    // until there is one.
    _initListener = addEventListener(Event::ENTER_FRAME, [this](Event&) { init(); });
}

Window::~Window() {
    *_cell = nullptr;
    removeListeners();
}

// Stage listeners go through the shared cell because the stage can outlive the window. The press
// listener sits on the window itself, so only presses on it or its children start a drag, while
// moves and releases are heard across the stage even when the pointer runs ahead of the panel.
void Window::init() {
    platform::Stage* s = stage();
    if (!s) return;
    removeEventListener(Event::ENTER_FRAME, _initListener);
    _initListener = 0;
    _listenStage = s;
    std::shared_ptr<Window*> cell = _cell;
    _moveListener = s->addEventListener(MouseEvent::MOUSE_MOVE, [cell](Event&) {
        if (*cell) (*cell)->onMouseMove();
    });
    _upListener = s->addEventListener(MouseEvent::MOUSE_UP, [cell](Event&) {
        if (*cell) (*cell)->onMouseUp();
    });
    _downListener = addEventListener(MouseEvent::MOUSE_DOWN, [this](Event&) { onMouseDown(); });
}

// The right and bottom limits leave room for the window: in bounds from 0 to 640, a window 100
// wide can have x up to 540.
void Window::bound() {
    if (!_bounds) return;
    x = FlxMath::bound(x, _bounds->left(), _bounds->right() - _width);
    y = FlxMath::bound(y, _bounds->top(), _bounds->bottom() - _height);
}

// Only the limits change here. The current size and position follow at the next updateSize and
// bound.
void Window::updateBounds(std::optional<platform::Rectangle> bounds) {
    _bounds = bounds;
    if (bounds) maxSize = {bounds->width, bounds->height};
    else maxSize = {FlxMath::MAX_VALUE_FLOAT, FlxMath::MAX_VALUE_FLOAT};
}

void Window::reposition(double nx, double ny) {
    x = nx;
    y = ny;
    bound();
}

void Window::resize(double width, double height) {
    _width = magnitude(width);
    _height = magnitude(height);
    updateSize();
}

// Brings the size within its limits and lays out the parts to match. With conflicting limits the
// maximum wins: a minSize of 50 in bounds 40 wide gives 40. Parts may be null, since destroy drops
// them.
void Window::updateSize() {
    // Lower limit first, then the upper one; the clamp keeps the value in
    // int range however large the maximum is.
    _width = static_cast<int>(std::min(std::max(static_cast<double>(_width), minSize.x), maxSize.x));
    _height = static_cast<int>(std::min(std::max(static_cast<double>(_height), minSize.y), maxSize.y));
    if (_header) _header->scaleX = _width;
    if (_background) {
        _background->scaleX = _width;
        _background->scaleY = _height - (_header ? _header->height() : HEADER_HEIGHT);
    }
    if (_shadow) {
        _shadow->scaleX = _width;
        _shadow->y = _height;
    }
    if (_title) _title->setWidth(_width - 4);
    if (_resizable && _handle) {
        _handle->x = _width - _handle->width();
        _handle->y = _height - _handle->height();
    }
    if (_closeButton) {
        _closeButton->x = _width - _closeButton->width() - 3;
        _closeButton->y = 3;
    }
}

// For a window that cannot be closed, the whole list is copied, changed and stored back, then
// flushed, so each call writes the save.
void Window::setVisible(bool value) {
    visible = value;
    if (!_closable) {
        if (Dynamic* data = saveData()) {
            if (!settingsUsable(*data)) initSaveData();
            Dynamic::Array list = data->get("windowSettings").elements();
            // A list that is too short grows with false: for index 12 and ten entries it becomes
            // 13 long, with 10 and 11 hidden and 12 set below.
            if (list.size() <= static_cast<std::size_t>(_id)) list.resize(static_cast<std::size_t>(_id) + 1, false);
            list[static_cast<std::size_t>(_id)] = visible;
            data->set("windowSettings", Dynamic(std::move(list)));
            flushSave();
        }
    }
    if (toggleButton) toggleButton->set_toggled(!visible);
    if (visible && _alwaysOnTop) putOnTop();
}

void Window::toggleVisible() { setVisible(!visible); }

// Adding a child that the parent already has moves it to the end of the display list, which draws
// last.
void Window::putOnTop() {
    if (platform::DisplayObjectContainer* p = parent()) p->addChild(Ref<platform::DisplayObject>(this));
}

// Reads the state straight into visible instead of calling setVisible, so loading neither writes
// this window's entry nor reorders it in the parent.
void Window::loadSaveData() {
    Dynamic* data = saveData();
    if (!data) {
        // No slot bound (a test, or before any save exists): shown.
        visible = true;
        return;
    }
    if (!settingsUsable(*data)) initSaveData();
    const Dynamic& entry = data->get("windowSettings").at(static_cast<std::size_t>(_id));
    // A missing entry, or one that is not a Boolean, reads as hidden.
    visible = entry.isBool() && entry.asBool();
}

// Replaces the whole list, so every window's stored state is reset, not just one.
void Window::initSaveData() {
    Dynamic* data = saveData();
    if (!data) return;
    Dynamic list = Dynamic::array();
    for (int i = 0; i < kSavedWindows; ++i) list.push(true);
    data->set("windowSettings", std::move(list));
    flushSave();
}

// Keeps the hover flags up to date for onMouseDown, or carries on a drag or resize. During either
// one its flag is forced on, so a pointer that leaves the bar or the handle does not lose it.
void Window::onMouseMove() {
    const double rawX = mouseX(), rawY = mouseY();
    // Without this a resize could grow the window again: with a grab offset of 5, a pointer 200
    // left of the window would give -195, and resize takes the magnitude.
    const double mx = rawX < 0 ? 0 : rawX;
    const double my = rawY < 0 ? 0 : rawY;
    platform::DisplayObjectContainer* p = parent();
    if (!p || !p->visible) {
        _overHeader = _overHandle = false;
        return;
    }
    if (_dragging) {
        _overHeader = true;
        // Uses the parent's coordinates because the window's own move along with it. Grabbed at
        // (30, 5) with the parent's pointer at (200, 100), the window goes to (170, 95).
        reposition(p->mouseX() - _drag.x, p->mouseY() - _drag.y);
    } else if (_resizing) {
        _overHandle = true;
        resize(mx + _drag.x, my + _drag.y);
    } else if (mx >= 0 && mx <= _width && my >= 0 && my <= _height) {
        _overHeader = _header && mx <= _header->width() && my <= _header->height();
        if (_resizable && _handle)
            _overHandle = mx >= _width - _handle->width() && my >= _height - _handle->height();
    } else {
        _overHeader = _overHandle = false;
    }
}

// Relies on the flags from the last pointer move. The title bar is tested first, so it wins where
// the handle overlaps it.
void Window::onMouseDown() {
    if (_overHeader) {
        if (_alwaysOnTop) putOnTop();
        _dragging = true;
        _drag = {mouseX(), mouseY()};
    } else if (_overHandle) {
        if (_alwaysOnTop) putOnTop();
        _resizing = true;
        // The distance from the pointer to the far corner is kept, so the edge does not jump to
        // the pointer: pressed at 95 in a width of 100, a move to 120 gives 125.
        _drag = {_width - mouseX(), _height - mouseY()};
    }
}

void Window::onMouseUp() { _dragging = _resizing = false; }

void Window::update() {}

// The stage is held by a plain pointer, so isLive is asked before it is used. Ids are zeroed
// afterwards, which makes the destructor's call harmless after destroy.
void Window::removeListeners() {
    if (_initListener > 0) removeEventListener(Event::ENTER_FRAME, _initListener);
    if (_downListener > 0) removeEventListener(MouseEvent::MOUSE_DOWN, _downListener);
    if (_listenStage && platform::Stage::isLive(_listenStage)) {
        if (_moveListener > 0) _listenStage->removeEventListener(MouseEvent::MOUSE_MOVE, _moveListener);
        if (_upListener > 0) _listenStage->removeEventListener(MouseEvent::MOUSE_UP, _upListener);
    }
    _initListener = _downListener = _moveListener = _upListener = 0;
    _listenStage = nullptr;
}

void Window::destroy() {
    minSize = {};
    maxSize = {};
    _bounds.reset();
    for (Ref<Bitmap>* part : {&_shadow, &_background, &_header, &_handle}) {
        if (*part && (*part)->parent() == this) removeChild(part->get());
        *part = nullptr;
    }
    if (_title && _title->parent() == this) removeChild(_title.get());
    _title = nullptr;
    _drag = {};
    if (_closeButton) _closeButton->destroy();
    _closeButton = nullptr;
    removeListeners();
}

// The parent is asked only after destroy, which leaves the window in place, and destroy is
// virtual, so a derived window's own cleanup runs here too.
void Window::close() {
    // The window may go with its parent's reference: hold it to the end.
    Ref<Window> self(this);
    destroy();
    if (platform::DisplayObjectContainer* p = parent()) p->removeChild(this);
}

}  // namespace flx
