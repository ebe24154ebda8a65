/*
 * Feeds pointer and key input to a set of debug tools and draws their results over the game. Stage
 * events only record state; update then lets each tool read it and clears the one-update flags,
 * and postDraw lets the tools draw. At most one tool is active, and that choice decides which
 * cursor shows and whether the game receives the mouse. Cursor settings are saved when the
 * debugger appears and restored when it hides, so changes in between go through the helpers here.
 */
#include "engine/debug/interaction/Interaction.h"

#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/core/FlxObject.h"
#include "engine/core/FlxState.h"
#include "engine/core/FlxSubState.h"
#include "engine/debug/DebuggerFrontEnd.h"
#include "engine/debug/DebuggerImages.h"
#include "engine/debug/FlxDebugger.h"
#include "engine/debug/interaction/Eraser.h"
#include "engine/debug/interaction/Mover.h"
#include "engine/debug/interaction/Pointer.h"
#include "engine/debug/interaction/Transform.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/SignalFrontEnd.h"
#include "engine/system/scaleModes/BaseScaleMode.h"
#include "engine/util/FlxSpriteUtil.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

namespace flx {

using platform::Event;
using platform::KeyboardEvent;
using platform::MouseEvent;

namespace {

// Position i pairs with _stageListeners[i], both when listeners are added and when they are
// removed, and the constructor tells down from up by the index. Reordering the names means
// changing those loops too.
constexpr const char* kStageTypes[5] = {MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP,
                                        KeyboardEvent::KEY_DOWN, KeyboardEvent::KEY_UP};
constexpr const char* kContainerTypes[2] = {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT};

// The scale of the game in the window, per axis (1 without a scale mode).
double gameScale(bool horizontal) {
    const BaseScaleMode* mode = FlxG::scaleMode;
    const double s = mode && mode->scale ? (horizontal ? mode->scale->x : mode->scale->y) : 1;
    // Callers divide by this, so a zero, infinite or NaN scale is replaced by 1.
    return s != 0 && std::isfinite(s) ? s : 1;
}

}  // namespace

// The window asks for 40 by 25, which its minimum raises to 50 by 30 until addTool sizes it for
// the buttons. The cursor sprite is made before the tools because registerCustomCursor ignores
// calls while it is null.
Interaction::Interaction(platform::Sprite* container)
    : Window("Tools", debugger_images::interactive(), 40, 25, false, std::nullopt, false, true),
      _self(std::make_shared<Interaction*>(this)) {
    flxPointer = FlxPoint::get(0, 0);
    selectedItems = make<FlxTypedGroup<FlxBasic>>();
    reposition(2, 100);
    _container = container;
    _customCursor = make<platform::Sprite>();
    _customCursor->mouseEnabled = false;
    if (_container) {
        _container->addChild(_customCursor);
        if (!FlxG::renderBlit) _surface = std::make_unique<DebugSurface>(_container);
    }

    addTool(make<Pointer>());
    addTool(make<Mover>());
    addTool(make<Eraser>());
    addTool(make<Transform>());

    // The callbacks share this cell instead of capturing this. The destructor clears it, so a
    // callback that is still registered then does nothing.
    std::shared_ptr<Interaction*> self = _self;
    if (FlxG::signals) _postDrawHandle = FlxG::signals->postDraw.add([self] {
        if (*self) (*self)->postDraw();
    });
    if (FlxG::debugger)
        _visibilityHandle = FlxG::debugger->visibilityChanged->add([self] {
            if (*self) (*self)->handleDebuggerVisibilityChanged();
        });

    // The stage is looked up once, here: a container that is not on a stage yet leaves the tools
    // without pointer and key events.
    _stage = _container ? _container->stage() : nullptr;
    if (_stage) {
        _stageListeners[0] = _stage->addEventListener(kStageTypes[0], [self](Event& e) {
            if (auto* m = dynamic_cast<MouseEvent*>(&e); m && *self) (*self)->updateMouse(m->stageX, m->stageY);
        });
        for (int i = 1; i <= 2; ++i) {
            const bool down = i == 1;
            _stageListeners[i] = _stage->addEventListener(kStageTypes[i], [self, down](Event& e) {
                if (*self) (*self)->handleMouseClick(down, dynamic_cast<const platform::DisplayObject*>(e.target));
            });
        }
        for (int i = 3; i <= 4; ++i) {
            const bool down = i == 3;
            _stageListeners[i] = _stage->addEventListener(kStageTypes[i], [self, down](Event& e) {
                if (auto* k = dynamic_cast<KeyboardEvent*>(&e); k && *self) (*self)->handleKeyEvent(down, k->keyCode);
            });
        }
    }
    if (_container) {
        for (int i = 0; i < 2; ++i) {
            const bool over = i == 0;
            _containerListeners[i] = _container->addEventListener(kContainerTypes[i], [self, over](Event& e) {
                // Leaving always counts: left while hidden, the pointer must
                // not read as over the overlay once it is shown again.
                if (!*self || (over && !(*self)->isActive())) return;
                (*self)->handleMouseInDebugger(over);
                e.stopPropagation();
            });
        }
    }
}

Interaction::~Interaction() {
    *_self = nullptr;
    removeListeners();
    if (flxPointer) flxPointer->put();
    flxPointer = nullptr;
}

// Covers only what this class registered; the window's private method of the same name handles its
// own listeners. Handles and ids are reset, so the destructor can call this again after destroy.
void Interaction::removeListeners() {
    if (FlxG::signals && _postDrawHandle) FlxG::signals->postDraw.remove(_postDrawHandle);
    if (FlxG::debugger && _visibilityHandle) FlxG::debugger->visibilityChanged->remove(_visibilityHandle);
    _postDrawHandle = {};
    _visibilityHandle = {};
    if (platform::Stage::isLive(_stage))
        for (int i = 0; i < 5; ++i)
            if (_stageListeners[i] > 0) _stage->removeEventListener(kStageTypes[i], _stageListeners[i]);
    for (int& id : _stageListeners) id = 0;
    _stage = nullptr;
    if (_container)
        for (int i = 0; i < 2; ++i)
            if (_containerListeners[i] > 0) _container->removeEventListener(kContainerTypes[i], _containerListeners[i]);
    for (int& id : _containerListeners) id = 0;
}

// init runs before the button is looked at, as a tool may make its button there. A tool without
// one is still stored and updated but takes no place in the panel.
void Interaction::addTool(const Ref<Tool>& tool) {
    if (!tool) return;
    tool->init(this);
    _tools.push_back(tool);
    if (!tool->button) return;
    const int n = countToolsWithUIButton();
    const int lines = static_cast<int>(std::ceil(n * 0.5));
    const int slot = n / lines;
    tool->button->x = slot * 25 - 15;
    tool->button->y = lines * 20;
    addChild(tool->button);
    // Three buttons need 2 * 25 + 10 = 60 by 2 * 25 + 10 = 60. A single one asks for 35 wide,
    // which the window's minimum raises to 50.
    resize(std::min(n, 2) * 25 + 10, lines * 25 + 10);
}

int Interaction::countToolsWithUIButton() const {
    int n = 0;
    for (const Ref<Tool>& t : _tools)
        if (t->button) ++n;
    return n;
}

// Passing the tool that is already active switches it off, so one call works as a toggle. The old
// tool is deactivated before the new one starts, and a button counts as toggled while its tool is
// off.
void Interaction::setActiveTool(Tool* tool) {
    if (activeTool) {
        activeTool->deactivate();
        if (activeTool->button) activeTool->button->set_toggled(true);
    }
    if (tool == activeTool) {
        activeTool = nullptr;
        useSystemCursor(true);
        if (_customCursor) _customCursor->visible = false;
    } else {
        activeTool = tool;
        if (tool) {
            setToolsCursorVisibility(true);
            if (tool->button) tool->button->set_toggled(false);
            // activate may call back into setActiveTool, as the eraser does with null.
            // updateCustomCursors therefore reads activeTool afresh and falls back to the system
            // cursor if the tool has already gone.
            tool->activate();
            updateCustomCursors();
        } else {
            useSystemCursor(true);
            if (_customCursor) _customCursor->visible = false;
        }
    }
    updateGameMouse();
}

// The game loses the mouse only while the debugger and this window are both shown and a tool is
// active. The result is not computed on demand, so it has to be refreshed whenever one of these
// changes.
void Interaction::updateGameMouse() {
    if (FlxG::mouse) FlxG::mouse->enabled = !(FlxG::debugger && FlxG::debugger->visible && visible && activeTool);
}

bool Interaction::isActive() const { return FlxG::debugger && FlxG::debugger->visible && visible; }

bool Interaction::keyPressed(int key) const { return key >= 0 && key < kKeys && _keysDown[key]; }

// Reacts to the release, not the press. A release recorded in turn 7 gives 0 during that turn's
// update and 1 during turn 8, so it reads true for exactly one update.
bool Interaction::keyJustPressed(int key) const {
    const int up = key >= 0 && key < kKeys ? _keysUp[key] : 0;
    return _turn - up == 1;
}

void Interaction::clearSelection() {
    if (selectedItems) selectedItems->clear();
}

// Goes down the chain of open substates, adding each one's finds after those of the state that
// opened it.
void Interaction::findItemsWithinState(std::vector<Ref<FlxBasic>>& items, FlxState* state, const FlxRect& area) {
    if (!state) return;
    findItemsWithinArea(items, state->members, area);
    if (state->subState) findItemsWithinState(items, state->subState.get(), area);
}

void Interaction::findItemsWithinArea(std::vector<Ref<FlxBasic>>& items, const std::vector<Ref<FlxBasic>>& members,
                                      const FlxRect& area) {
    // Topmost (drawn last) first.
    for (std::size_t i = members.size(); i-- > 0;) {
        FlxBasic* member = members[i].get();
        if (!member || !member->visible || !member->exists) continue;
        // A member that resolves to a group is searched through its own members and is not added
        // itself.
        if (FlxGroupBase* group = FlxGroupBase::resolveGroup(member)) {
            findItemsWithinArea(items, group->members, area);
            continue;
        }
        auto* sprite = dynamic_cast<FlxSprite*>(member);
        if (!sprite) continue;
        FlxRect* box = sprite->getHitbox();
        // Strict comparisons leave out boxes that only touch: an area from 0 to 10 misses a box
        // starting at 10. An area without size still works as a point: x 5 with width 0 lies in a
        // box from 0 to 10, as 5 < 10 and 0 < 5.
        const bool within = area.x < box->x + box->width && box->x < area.x + area.width &&
                            area.y < box->y + box->height && box->y < area.y + area.height;
        // The rectangle goes back to its pool, so its fields are read before this.
        box->put();
        if (within) items.emplace_back(member);
    }
}

// Returns null when there is nothing to draw on, so callers must check. With blitting this is one
// shared drawing that each call clears, so a tool has to flush its shapes before anything else
// asks for the graphics.
platform::Graphics* Interaction::getDebugGraphics() {
    if (FlxG::renderBlit) {
        platform::Graphics& g = FlxSpriteUtil::flashGfx();
        g.clear();
        return &g;
    }
    return _surface ? &_surface->graphics() : nullptr;
}

// With blitting, stamps the shared drawing onto the camera's buffer. Under tile rendering it does
// nothing, as postDraw finishes the surface once for all tools.
void Interaction::flushDebugGraphics() {
    if (FlxG::renderBlit && FlxG::camera && FlxG::camera->buffer)
        FlxG::camera->buffer->draw(FlxSpriteUtil::flashGfxSprite());
}

platform::Matrix Interaction::viewToStage() const {
    // Under tile rendering the camera's canvas holds its batches at view
    // coordinates, placed on the stage with the zoom, rotation and shake.
    const FlxCamera* camera = FlxG::camera;
    if (FlxG::renderBlit || !camera || !camera->canvas || !camera->canvas->stage()) return {};
    return camera->canvas->concatenatedMatrix();
}

// Outlines are drawn in view coordinates: an object at x 120 with the camera scrolled to 100 gets
// its box at 20. Selected members that are not FlxObjects have no box and are skipped.
void Interaction::drawItemsSelection() {
    platform::Graphics* gfx = getDebugGraphics();
    FlxCamera* camera = FlxG::camera;
    if (!gfx || !camera || !selectedItems) return;
    const double scrollX = camera->scroll.x, scrollY = camera->scroll.y;
    for (const Ref<FlxBasic>& member : selectedItems->members) {
        auto* object = dynamic_cast<FlxObject*>(member.get());
        if (!object || !object->scrollFactor || !object->isOnScreen()) continue;
        gfx->lineStyle(0.9, 0xFF0000);
        gfx->drawRect(object->x - scrollX, object->y - scrollY, object->width, object->height);
    }
    flushDebugGraphics();
}

// Each icon gets a hidden holder under its name, which updateCustomCursors later compares with the
// wanted cursor. The holder ignores the mouse so that it does not become the target of events
// beneath the pointer.
void Interaction::registerCustomCursor(const std::string& name, const Ref<platform::BitmapData>& icon) {
    if (!icon || !_customCursor) return;
    Ref<platform::Sprite> holder = make<platform::Sprite>();
    holder->name = name;
    holder->visible = false;
    holder->mouseEnabled = false;
    holder->addChild(make<platform::Bitmap>(icon));
    _customCursor->addChild(holder);
}

// The setter is called only on a real change, which matters because updateCustomCursors runs on
// every active update.
void Interaction::useSystemCursor(bool value) {
    FlxMouse* mouse = FlxG::mouse;
    if (mouse && mouse->get_useSystemCursor() != value) mouse->set_useSystemCursor(value);
}

void Interaction::updateCustomCursors() {
    if (!_customCursor) return;
    if (!activeTool || _debuggerInteraction || !activeTool->cursor) {
        // Over the debugger's own controls (or with no tool cursor) the
        // system pointer shows, and the tool's cursor does not.
        setSystemCursorVisibility(true);
        return;
    }
    // Back over the game: the tool's cursor in place of the system one.
    FlxMouse* mouse = FlxG::mouse;
    if (!_customCursor->visible || (mouse && mouse->get_useSystemCursor())) setToolsCursorVisibility(true);
    // A tool can ask for another registered cursor through cursorInUse; left empty, its own name
    // is used. If no holder matches, all of them end up hidden.
    const std::string& wanted = activeTool->cursorInUse.empty() ? activeTool->getName() : activeTool->cursorInUse;
    for (int i = 0; i < _customCursor->numChildren(); ++i) {
        platform::DisplayObject* child = _customCursor->getChildAt(i);
        child->visible = child->name == wanted;
    }
    if (mouse && mouse->get_visible()) mouse->set_visible(false);
}

// Either value turns the system cursor off. False hides the individual holders as well, so that
// none reappears by itself when the parent is next shown.
void Interaction::setToolsCursorVisibility(bool status) {
    useSystemCursor(false);
    if (!_customCursor) return;
    _customCursor->visible = status;
    if (!status)
        for (int i = 0; i < _customCursor->numChildren(); ++i) _customCursor->getChildAt(i)->visible = false;
}

void Interaction::setSystemCursorVisibility(bool status) {
    useSystemCursor(status);
    if (_customCursor) _customCursor->visible = !status;
}

void Interaction::saveSystemCursorInfo() {
    if (!FlxG::mouse) return;
    _wasMouseVisible = FlxG::mouse->get_visible();
    _wasUsingSystemCursor = FlxG::mouse->get_useSystemCursor();
}

// Puts back the two values from saveSystemCursorInfo, so it is meaningful only after a save.
void Interaction::restoreSystemCursor() {
    if (FlxMouse* mouse = FlxG::mouse) {
        mouse->set_useSystemCursor(_wasUsingSystemCursor);
        mouse->set_visible(_wasMouseVisible);
    }
    if (_customCursor) _customCursor->visible = false;
}

void Interaction::handleDebuggerVisibilityChanged() {
    if (FlxG::debugger && FlxG::debugger->visible) {
        // Saved before anything below touches the cursor; otherwise the debugger's own settings
        // would be restored to the game later.
        saveSystemCursorInfo();
        // The overlay shows the system pointer; a tool left on takes its
        // own cursor back over the game.
        if (isInUse()) {
            setToolsCursorVisibility(true);
            updateCustomCursors();
        } else {
            useSystemCursor(true);
        }
    } else {
        restoreSystemCursor();
    }
    updateGameMouse();
}

bool Interaction::belongsToDebugger(const platform::DisplayObject* object) {
    return FlxDebugger::belongsToDebugger(object);
}

// Moves both the drawn cursor and the world position that tools read. Half the cursor's size,
// divided by the game scale, shifts both alike: a cursor 16 wide at scale 2 gives 16 / 2 / 2 = 4.
void Interaction::updateMouse(double stageX, double stageY) {
    double offsetX = 0, offsetY = 0;
    const double scaleX = gameScale(true), scaleY = gameScale(false);
    if (activeTool && activeTool->cursor) {
        offsetX = activeTool->cursor->width() / scaleX / 2;
        offsetY = activeTool->cursor->height() / scaleY / 2;
    }
    if (_customCursor) {
        // Stage coordinates into the overlay's own.
        platform::Matrix toLocal = _container ? _container->concatenatedMatrix() : platform::Matrix();
        toLocal.invert();
        const platform::GeomPoint at = toLocal.transformPoint(stageX + offsetX, stageY + offsetY);
        _customCursor->x = at.x;
        _customCursor->y = at.y;
    }
    // Stage pixels become whole game pixels: 101 at scale 2 is 50.5, cut to 50.
    _flxPointer.setGlobalScreenPositionUnsafe(std::trunc(stageX / scaleX), std::trunc(stageY / scaleY));
    if (FlxG::camera) _flxPointer.updatePositions();
    if (flxPointer) flxPointer->set(_flxPointer.x + offsetX, _flxPointer.y + offsetY);
}

// Only presses are filtered. A release counts wherever it happens, so a drag that began over the
// game and ends on a debugger control does not leave pointerPressed set.
void Interaction::handleMouseClick(bool down, const platform::DisplayObject* target) {
    // A press on the debugger's own controls is not one for the tools.
    if (down && belongsToDebugger(target)) return;
    pointerJustPressed = down;
    pointerJustReleased = !down;
    pointerPressed = down;
}

// Codes beyond the table are dropped, as they would index past both arrays. A release also stores
// the current turn, which keyJustPressed compares with later ones.
void Interaction::handleKeyEvent(bool down, std::uint32_t keyCode) {
    if (keyCode >= static_cast<std::uint32_t>(kKeys)) return;
    _keysDown[keyCode] = down;
    if (!down) _keysUp[keyCode] = _turn;
}

void Interaction::handleMouseInDebugger(bool over) { _debuggerInteraction = over; }

// The order matters: tools run before the turn advances and before the just-pressed flags are
// cleared, so each tool sees the same input and a click lasts for one update. The turn stands
// still while the tools are inactive.
void Interaction::update() {
    if (!isActive()) return;
    updateCustomCursors();
    for (std::size_t i = 0; i < _tools.size(); ++i) _tools[i]->update();
    ++_turn;
    pointerJustPressed = pointerJustReleased = false;
}

// Hiding the window switches the tool off first, which also gives the mouse back to the game, and
// then restores the saved cursor. Showing it again does not bring the tool back.
void Interaction::toggleVisible() {
    Window::toggleVisible();
    if (visible) return;
    setActiveTool(nullptr);
    restoreSystemCursor();
    // The overlay still shows the system pointer.
    if (FlxG::debugger && FlxG::debugger->visible) useSystemCursor(true);
}

// While the tools are hidden, a surface that is not blank still goes through begin and end with
// nothing drawn between them. Without a surface, tools draw through the shared graphics and flush
// for themselves.
void Interaction::postDraw() {
    const bool active = isActive();
    if (_surface) {
        // Hidden with nothing shown: nothing to do.
        if (!active && _surface->blank()) return;
        _surface->begin();
    }
    if (active) {
        for (std::size_t i = 0; i < _tools.size(); ++i) _tools[i]->draw();
        if (shouldDrawItemsSelection) drawItemsSelection();
    }
    if (_surface) {
        _surface->end(viewToStage());
    }
}

// Listeners go first, so no event reaches the parts being dropped. activeTool is cleared before
// the tools are destroyed, and deactivate is not called on it.
void Interaction::destroy() {
    removeListeners();
    if (_customCursor) {
        if (_customCursor->parent()) _customCursor->parent()->removeChild(_customCursor.get());
        while (_customCursor->numChildren() > 0) _customCursor->removeChildAt(0);
        _customCursor = nullptr;
    }
    activeTool = nullptr;
    for (const Ref<Tool>& t : _tools) t->destroy();
    _tools.clear();
    if (selectedItems) selectedItems->destroy();
    selectedItems = nullptr;
    // Cleared right after it returns to the pool, so the destructor does not put the same point
    // back twice.
    if (flxPointer) flxPointer->put();
    flxPointer = nullptr;
    _keysDown.fill(false);
    _keysUp.fill(0);
    if (_surface) _surface->detach();
    _surface.reset();
    _container = nullptr;
    // The window's own parts and listeners go too.
    Window::destroy();
}

}  // namespace flx
