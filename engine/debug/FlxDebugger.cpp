/*
 * Runs the debugger overlay's life on a stage. attach() subscribes to key and frame events; a
 * toggle key flips the visibility held by FlxG::debugger, and onVisibilityChanged() follows it,
 * building the windows at the first show. While shown, frame events drive update() on the windows.
 * detach() undoes the subscriptions and drops the windows and buttons, and the destructor calls it
 * too. Stage listeners and bar buttons reach the overlay through one shared cell, `_self`, which
 * the destructor nulls.
 */
#include "engine/debug/FlxDebugger.h"

#include <algorithm>

#include "engine/core/FlxG.h"
#include "engine/core/FlxState.h"
#include "engine/debug/ConsoleUtil.h"
#include "engine/debug/DebuggerFrontEnd.h"
#include "engine/debug/DebuggerImages.h"
#include "engine/debug/Tooltip.h"
#include "engine/system/SignalFrontEnd.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

namespace flx {

using platform::Event;
using platform::KeyboardEvent;

namespace {
// Bar buttons from the right edge.
constexpr double kButtonGap = 4;
constexpr double kButtonY = 2;
}  // namespace

FlxDebugger::FlxDebugger() : _self(std::make_shared<FlxDebugger*>(this)) {
    visible = false;
    // This callback captures plain `this`, so the destructor has to remove it by its handle.
    if (FlxG::debugger) _visibilityHandle = FlxG::debugger->visibilityChanged->add([this] { onVisibilityChanged(); });
}

FlxDebugger::~FlxDebugger() {
    *_self = nullptr;
    detach();
    if (FlxG::debugger && _visibilityHandle) FlxG::debugger->visibilityChanged->remove(_visibilityHandle);
}

void FlxDebugger::attach(platform::Stage* stage) {
    // A null stage or a second attach without a detach() between is ignored; otherwise the first
    // pair of listener ids would be lost.
    if (!stage || _stage) return;
    _stage = stage;
    _instance = this;
    std::shared_ptr<FlxDebugger*> self = _self;
    _keyListener = stage->addEventListener(KeyboardEvent::KEY_DOWN, [self](Event& e) {
        if (*self)
            if (auto* key = dynamic_cast<KeyboardEvent*>(&e)) (*self)->onKeyDown(*key);
    });
    _frameListener = stage->addEventListener(Event::ENTER_FRAME, [self](Event&) {
        if (*self) (*self)->update();
    });
}

void FlxDebugger::detach() {
    // The stage may have gone first, so it is touched only while it is still live.
    if (platform::Stage::isLive(_stage)) {
        if (_keyListener > 0) _stage->removeEventListener(KeyboardEvent::KEY_DOWN, _keyListener);
        if (_frameListener > 0) _stage->removeEventListener(Event::ENTER_FRAME, _frameListener);
    }
    // Clearing the ids and handles lets detach() run again from the destructor without removing
    // anything twice.
    _keyListener = _frameListener = 0;
    _stage = nullptr;
    if (_instance == this) _instance = nullptr;
    if (FlxG::signals && _switchHandle) FlxG::signals->postStateSwitch.remove(_switchHandle);
    _switchHandle = {};
    for (const Ref<Window>& w : _windows) w->destroy();
    _windows.clear();
    for (const Ref<FlxSystemButton>& b : _barButtons) b->destroy();
    _barButtons.clear();
    _console = nullptr;
    _interaction = nullptr;
    _selected = nullptr;
    if (_built) Tooltip::reset();
    _built = false;
}

bool FlxDebugger::belongsToDebugger(const platform::DisplayObject* object) {
    for (const platform::DisplayObject* o = object; o; o = o->parent())
        if (dynamic_cast<const FlxDebugger*>(o)) return true;
    return false;
}

void FlxDebugger::onKeyDown(const KeyboardEvent& event) {
    // Key repeats are dropped, or holding the key down would flip the overlay over and over.
    if (!FlxG::debugger || event.repeat || event.typedOnly) return;
    const std::vector<int>& keys = FlxG::debugger->toggleKeys;
    if (std::find(keys.begin(), keys.end(), static_cast<int>(event.keyCode)) == keys.end()) return;
    FlxG::debugger->set_visible(!FlxG::debugger->visible);
}

void FlxDebugger::onVisibilityChanged() {
    const bool show = FlxG::debugger && FlxG::debugger->visible;
    if (show == visible) return;
    // The tools window, made here at the first show, hears this same
    // signal after this listener: it saves the game mouse's cursor settings
    // on a show (and shows the system pointer) and restores them on a hide.
    if (show && !_built) build();
    visible = show;
    if (_console) _console->setFocus(show && _console->visible);
}

void FlxDebugger::update() {
    if (!visible) return;
    // The bar's bitmap is one pixel wide, so its scale equals its width: a stage 800 wide needs
    // scaleX 800. Setting it every frame follows stage resizes.
    if (_bar && _stage) _bar->scaleX = _stage->stageWidth();
    for (const Ref<Window>& w : _windows) w->update();
    registerSelected();
}

// Finds the first non-null selected member and registers it only when it differs from the last
// one, so an unchanged selection costs no registration.
void FlxDebugger::registerSelected() {
    FlxBasic* first = nullptr;
    if (_interaction && _interaction->selectedItems)
        for (const Ref<FlxBasic>& m : _interaction->selectedItems->members)
            if (m) {
                first = m.get();
                break;
            }
    if (first == _selected) return;
    _selected = first;
    ConsoleUtil::registerObject("selected", first ? Interp::fromObject(ObjectRef(first)) : Interp::Value(Dynamic()));
}

void FlxDebugger::addWindow(const Ref<Window>& window, const Ref<platform::BitmapData>& icon) {
    addChild(window);
    _windows.push_back(window);
    std::weak_ptr<FlxDebugger*> self = _self;
    Window* raw = window.get();
    Ref<FlxSystemButton> button = make<FlxSystemButton>(
        icon,
        [self, raw] {
            if (auto s = self.lock(); s && *s) raw->toggleVisible();
        },
        true);
    const double width = _stage ? _stage->stageWidth() : 640;
    // Buttons fill the bar leftwards. With 11-wide buttons on a 640 stage the first lands at 640 -
    // 15 = 625 and the second at 640 - 30 = 610.
    button->x = width - (button->width() + kButtonGap) * static_cast<double>(_barButtons.size() + 1);
    button->y = kButtonY;
    // "Toggled" means hidden here: the button is dimmed while its window is closed.
    button->set_toggled(!window->visible);
    window->toggleButton = button;
    addChild(button);
    _barButtons.push_back(button);
}

void FlxDebugger::build() {
    _built = true;
    Tooltip::init(this);
    _bar = make<platform::Bitmap>(make<platform::BitmapData>(1, Window::HEADER_HEIGHT, true, Window::HEADER_COLOR));
    _bar->scaleX = _stage ? _stage->stageWidth() : 640;
    addChild(_bar);

    const double stageHeight = _stage ? _stage->stageHeight() : 480;
    // Saved window ids in the order made: 0 the tools window, 1 the console.
    _interaction = make<Interaction>(this);
    addWindow(_interaction, debugger_images::interactive());
    _console = make<ConsoleWindow>(this);
    _console->reposition(2, stageHeight - _console->windowHeight() - 2);
    _console->attach(_stage);
    addWindow(_console, debugger_images::console());
    // The popup opens above everything else of the overlay.
    if (_console->completion()) addChild(Ref<platform::DisplayObject>(_console->completion()));

    // The tools' cursor over everything else of the overlay.
    if (_interaction->customCursor()) addChild(Ref<platform::DisplayObject>(_interaction->customCursor()));

    registerState();
    // Null in both places, so that registerSelected() starts in step with the console and acts at
    // the first real selection.
    _selected = nullptr;
    ConsoleUtil::registerObject("selected", Interp::Value(Dynamic()));
    // A state switch replaces the state object, so "state" has to be registered again after each
    // one; detach() removes this callback.
    if (FlxG::signals) _switchHandle = FlxG::signals->postStateSwitch.add([this] { registerState(); });
}

void FlxDebugger::registerState() {
    FlxState* state = FlxG::state();
    ConsoleUtil::registerObject("state", state ? Interp::fromObject(ObjectRef(state)) : Interp::Value(Dynamic()));
}

}  // namespace flx
