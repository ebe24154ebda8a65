/*
 * Moves a pointer sprite over lists of widgets by keyboard or gamepad and turns the click keys
 * into mouse events sent to the stage. `_listIndex` names a list and `_location` a widget in it;
 * `_updateCursor` derives `_widgets`, the visibility and the place on screen from these two, so it
 * has to follow a change of either. On each update the cursor checks its gamepad, follows a mouse
 * that moved, then reads its bindings: directions go through `_doInput`, clicks through
 * `_doPress`, `_doMouseMove` and `_doRelease`. The callback hears of jumps, presses and clicks by
 * name.
 */
#include "engine/ui/FlxUICursor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/FlxG.h"
#include "engine/input/FlxInputState.h"
#include "engine/input/FlxKey.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/input/gamepad/FlxGamepadInputID.h"
#include "engine/input/gamepad/FlxGamepadManager.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/scaleModes/BaseScaleMode.h"
#include "engine/ui/FlxMultiGamepad.h"
#include "engine/ui/FlxMultiKey.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/FlxUIGroup.h"
#include "engine/ui/FlxUIMouse.h"
#include "engine/ui/interfaces/ICursorPointable.h"
#include "engine/ui/interfaces/IFlxUIWidget.h"
#include "engine/ui/widgets/FlxUICheckBox.h"
#include "engine/util/FlxDestroyUtil.h"
#include "engine/util/SaturatingCast.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

namespace flx {

namespace {

// An asset given by the caller wins. Otherwise the game height picks the image: 400 gets the big
// finger, 399 the small one.
FlxGraphicAsset fingerFor(const FlxGraphicAsset& asset) {
    if (asset.kind() != FlxGraphicAsset::Kind::NONE) return asset;
    return FlxG::height >= 400 ? FlxUICursor::FINGER_BIG : FlxUICursor::FINGER_SMALL;
}

// The UI mouse when it is the global one; the cursor never keeps a mouse
// of its own, so a replaced mouse is never steered.
FlxUIMouse* steeredMouse() { return dynamic_cast<FlxUIMouse*>(FlxG::mouse); }

// addWidgetList can pass infinities here for an empty list, and a plain cast of those to int is
// undefined.
int trunc(double v) { return saturatingToInt32(v); }

// An index of -1, used for "nothing pointed at", is out of range for a list of any size.
bool inRange(int i, std::size_t n) { return i >= 0 && static_cast<std::size_t>(i) < n; }

}  // namespace

// [SECTION] construction and bindings ---------------------------------------

FlxUICursor::FlxUICursor(Callback callback_, int inputMethod_, int defaultKeys, const FlxGraphicAsset& asset)
    : FlxUISprite(0, 0, fingerFor(asset)) {
    inputMethod = inputMethod_;
    // Lists are held by unique_ptr so that `_widgets`, a pointer into one of them, stays valid
    // when `_lists` grows or is sorted. At least one list exists until destroy(), which lets other
    // methods call front() without a test.
    _lists.push_back(std::make_unique<WidgetList>());
    _widgets = &_lists.front()->widgets;
    // With this default the anchor can flip from left to right, but not vertically, because
    // `_flipAnchor` finds no match for a CENTER side.
    anchor = make<Anchor>(-2, 0, Anchor::LEFT, Anchor::CENTER, Anchor::RIGHT, Anchor::CENTER);
    setDefaultKeys(defaultKeys);
    callback = std::move(callback_);
    if (scrollFactor) scrollFactor->set(0, 0);

    FlxMouse* current = FlxG::mouse;
    // A plain mouse is replaced by one this cursor can steer; a UI mouse already in place is
    // shared as it is.
    if (current && !dynamic_cast<FlxUIMouse*>(current)) {
        Ref<FlxUIMouse> mouse = make<FlxUIMouse>(current->cursorContainer.get(), current->_stage);
        mouse->enabled = current->enabled;
        mouse->_globalScreenX = current->_globalScreenX;
        mouse->_globalScreenY = current->_globalScreenY;
        mouse->updatePositions();
        // Both flags are read while the old mouse still holds its pointer image, and applied after
        // the new one has become the global mouse.
        const bool wasVisible = current->get_visible();
        const bool system = current->get_useSystemCursor();
        // The pointer image (the default one or one a screen loaded) stays in
        // the container and changes owner, so the player sees no change.
        mouse->_cursor = current->_cursor;
        mouse->_cursorBitmapData = current->_cursorBitmapData;
        // The old mouse gives up the image before it is replaced, so the two do not both own it.
        // Replacing it may free it, so `current` is not used after set_mouse.
        current->_cursor = nullptr;
        current->_cursorBitmapData = nullptr;
        FlxG::set_mouse(mouse);
        mouse->set_useSystemCursor(system);
        mouse->set_visible(wasVisible);
        _newMouse = mouse.get();
    } else {
        _newMouse = dynamic_cast<FlxUIMouse*>(current);
    }
}

FlxUICursor::~FlxUICursor() = default;

// Rebuilds the bindings from the flags, dropping those added by hand. The flags are kept because
// set_gamepad runs this again for a new pad.
void FlxUICursor::setDefaultKeys(int flags) {
    _defaultCode = flags;
    _clearKeys();
    _newKeys();
    using K = FlxKey;
    auto key = [](int code, FlxBaseMultiInput::Ids combos = std::nullopt, FlxBaseMultiInput::Ids forbiddens = std::nullopt) {
        return Ref<FlxBaseMultiInput>(make<FlxMultiKey>(code, std::move(combos), std::move(forbiddens)));
    };
    if (flags & KEYS_TAB) {
        // SHIFT is forbidden for the step right and required for the step left; without the first
        // rule SHIFT+TAB would match both.
        _addToKeys(keysRight, key(K::TAB, std::nullopt, std::vector<int>{K::SHIFT}));
        _addToKeys(keysLeft, key(K::TAB, std::vector<int>{K::SHIFT}));
        _addToKeys(keysClick, key(K::ENTER));
    }
    struct FourKeys {
        int flag, right, left, down, up;
    };
    const FourKeys keySets[] = {
        {KEYS_ARROWS, K::RIGHT, K::LEFT, K::DOWN, K::UP},
        {KEYS_WASD, K::D, K::A, K::S, K::W},
        {KEYS_NUMPAD, K::NUMPADSIX, K::NUMPADFOUR, K::NUMPADTWO, K::NUMPADEIGHT},
    };
    for (const FourKeys& k : keySets) {
        if (!(flags & k.flag)) continue;
        _addToKeys(keysRight, key(k.right));
        _addToKeys(keysLeft, key(k.left));
        _addToKeys(keysDown, key(k.down));
        _addToKeys(keysUp, key(k.up));
        // ENTER is offered once for each key set in use; `_addToKeys` drops the repeats that
        // compare equal.
        _addToKeys(keysClick, key(K::ENTER));
    }

    // The search may still end with null. The pad bindings are then made around a null pad, and
    // made again by set_gamepad once update finds one.
    if (!_gamepad) _gamepad = getGamepad(true);
    FlxGamepad* pad = _gamepad.get();
    using G = FlxGamepadInputID;
    auto button = [pad](int id) { return Ref<FlxBaseMultiInput>(make<FlxMultiGamepad>(pad, id)); };
    auto stick = [pad](int id, XY axis, bool positive) {
        return Ref<FlxBaseMultiInput>(make<FlxMultiGamepadAnalogStick>(pad, StickInput{id, axis, positive}));
    };
    if (flags & GAMEPAD_DPAD) {
        _addToKeys(keysLeft, button(G::DPAD_LEFT));
        _addToKeys(keysRight, button(G::DPAD_RIGHT));
        _addToKeys(keysDown, button(G::DPAD_DOWN));
        _addToKeys(keysUp, button(G::DPAD_UP));
        _addToKeys(keysClick, button(G::A));
    }
    if (flags & GAMEPAD_SHOULDER_BUTTONS) {
        _addToKeys(keysLeft, button(G::LEFT_SHOULDER));
        _addToKeys(keysRight, button(G::RIGHT_SHOULDER));
        _addToKeys(keysClick, button(G::A));
    }
    for (const auto& [flag, id] : {std::pair{GAMEPAD_LEFT_STICK, int(G::LEFT_ANALOG_STICK)},
                                   std::pair{GAMEPAD_RIGHT_STICK, int(G::RIGHT_ANALOG_STICK)}}) {
        if (!(flags & flag)) continue;
        _addToKeys(keysLeft, stick(id, XY::X, false));
        _addToKeys(keysRight, stick(id, XY::X, true));
        // The negative half of the stick's Y axis is up and the positive half down, as on the
        // screen.
        _addToKeys(keysUp, stick(id, XY::Y, false));
        _addToKeys(keysDown, stick(id, XY::Y, true));
        _addToKeys(keysClick, button(G::A));
    }
}

void FlxUICursor::_clearKeys() {
    for (Inputs* list : {&keysUp, &keysDown, &keysLeft, &keysRight, &keysClick}) {
        // Counts down with an unsigned index: the test comes before the decrement, so an empty
        // list ends the loop at once.
        for (std::size_t i = list->size(); i-- > 0;) {
            if ((*list)[i]) (*list)[i]->destroy();
        }
        list->clear();
    }
}

void FlxUICursor::_newKeys() {
    for (Inputs* list : {&keysUp, &keysDown, &keysLeft, &keysRight, &keysClick}) list->clear();
}

// Keeps a list free of equal bindings. `input` must not be null, as it is the one asked to
// compare.
void FlxUICursor::_addToKeys(Inputs& list, const Ref<FlxBaseMultiInput>& input) {
    for (const Ref<FlxBaseMultiInput>& entry : list)
        if (input->equals(entry.get())) return;
    list.push_back(input);
}

// Follows the connect preference first. An exhaustive search then tries ids from 0 upward whatever
// the preference was, so it can return a pad even for Never; the check made on each update is not
// exhaustive.
FlxGamepad* FlxUICursor::getGamepad(bool exhaustive) const {
    FlxGamepadManager* pads = FlxG::gamepads;
    if (!pads) return nullptr;
    FlxGamepad* g = nullptr;
    switch (gamepadAutoConnect.kind) {
        case GamepadAutoConnectPreference::Kind::Never: break;
        case GamepadAutoConnectPreference::Kind::FirstActive: g = pads->getFirstActiveGamepad(); break;
        case GamepadAutoConnectPreference::Kind::LastActive: g = pads->lastActive.get(); break;
        case GamepadAutoConnectPreference::Kind::GamepadID: g = pads->getByID(gamepadAutoConnect.id); break;
    }
    if (!g && exhaustive) {
        const int n = pads->numActiveGamepads();
        for (int i = 0; i < n && !g; ++i) g = pads->getByID(i);
    }
    return g;
}

FlxGamepad* FlxUICursor::set_gamepad(FlxGamepad* g) {
    // Stored first, because setDefaultKeys builds its pad bindings from `_gamepad`. Given null,
    // setDefaultKeys searches for a pad itself, so `_gamepad` can be set afterwards although null
    // is returned.
    _gamepad = g;
    setDefaultKeys(_defaultCode);
    for (Inputs* list : {&keysUp, &keysDown, &keysLeft, &keysRight, &keysClick})
        for (const Ref<FlxBaseMultiInput>& in : *list)
            if (auto* pad = dynamic_cast<FlxMultiGamepad*>(in.get())) pad->gamepad = _gamepad;
    return g;
}

// [SECTION] widget lists -------------------------------------------------------

void FlxUICursor::sortList(Widgets& list, SortMethod method) {
    auto cmp = method == SortMethod::ID ? &FlxUICursor::_sortIDVisible : &FlxUICursor::_sortXYVisible;
    // Stable, so widgets that compare equal keep the order in which they were added.
    std::stable_sort(list.begin(), list.end(),
                     [cmp](const Ref<FlxSprite>& a, const Ref<FlxSprite>& b) { return cmp(a.get(), b.get()) < 0; });
}

// Stores a pointable widget; a group that is not pointable is opened and its widgets are added by
// recursion, so nested groups end up flat in one list. Other sprites are ignored.
void FlxUICursor::addWidget(FlxSprite* widget) {
    if (!_widgets || !widget) return;
    if (dynamic_cast<ICursorPointable*>(widget)) {
        _widgets->push_back(Ref<FlxSprite>(widget));
    } else if (auto* group = dynamic_cast<FlxUIGroup*>(widget)) {
        if (group->group) {
            // Walks a copy that holds references, so a change to the group's own array cannot
            // invalidate the loop.
            const std::vector<Ref<FlxBasic>> members = group->group->members;
            for (const Ref<FlxBasic>& m : members)
                if (auto* w = dynamic_cast<IFlxUIWidget*>(m.get())) addWidget(w->widgetSprite());
        }
    }
    sortList(*_widgets, SortMethod::XY);
}

void FlxUICursor::addWidgetList(const Widgets& list) {
    // A list with the same widgets in the same order as a stored one is not added again.
    for (const auto& record : _lists)
        if (record->widgets == list) return;

    // Bounding box of the list, started inside out so that the first widget sets all four sides.
    // Widgets at x 10 (80 wide) and x 50 (100 wide) give left 10, right 150 and a width of 140.
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    double right = -left;
    double bottom = -left;
    for (const Ref<FlxSprite>& w : list) {
        if (!w) continue;
        left = std::min(left, w->x);
        top = std::min(top, w->y);
        right = std::max(right, w->x + w->get_width());
        bottom = std::max(bottom, w->y + w->get_height());
    }
    WidgetList* target = nullptr;
    // The empty list made at construction or by a reset is filled first, so it does not remain as
    // a stop without widgets between real lists.
    if (_lists.size() == 1 && _lists.front()->widgets.empty()) {
        target = _lists.front().get();
    } else {
        _lists.push_back(std::make_unique<WidgetList>());
        target = _lists.back().get();
    }
    target->widgets.clear();
    target->x = trunc(left);
    target->y = trunc(top);
    target->width = trunc(right - left);
    target->height = trunc(bottom - top);

    // addWidget writes to whatever `_widgets` points at, so it is turned to the target for the
    // loop and then put back.
    Widgets* saved = _widgets;
    _widgets = &target->widgets;
    for (const Ref<FlxSprite>& w : list) addWidget(w.get());
    _widgets = saved;

    // Top to bottom, then left to right, so that stepping the list index follows the screen. The
    // sort moves the owning pointers, not the records, but it can change which list an index
    // names.
    std::stable_sort(_lists.begin(), _lists.end(), [](const auto& a, const auto& b) {
        return _sortXYWidgetList(*a, *b) < 0;
    });
    for (const auto& record : _lists) sortList(record->widgets, SortMethod::XY);
}

void FlxUICursor::addWidgetsFromUI(FlxUI* ui) {
    if (!ui) return;
    // Lists prepared by the UI take the place of a scan of its members, and the cursor is then set
    // to the first list. Without them the members go into the current list and the location is
    // left alone.
    if (ui->cursorLists) {
        for (const Widgets& list : *ui->cursorLists) addWidgetList(list);
        _widgets = &_lists.front()->widgets;
        _location = _widgets->empty() ? -1 : 0;
        _updateCursor();
        _listIndex = _lists.empty() ? -1 : 0;
        _location = _widgets->empty() ? -1 : 0;
        refreshTwice();
        return;
    }
    if (!ui->group) return;
    const std::vector<Ref<FlxBasic>> members = ui->group->members;
    for (const Ref<FlxBasic>& m : members) {
        FlxBasic* b = m.get();
        // A pointable object that is not a sprite becomes null in the cast, and addWidget ignores
        // null.
        if (dynamic_cast<ICursorPointable*>(b) || dynamic_cast<FlxUIGroup*>(b)) addWidget(dynamic_cast<FlxSprite*>(b));
    }
}

// Removes the first entry with this exact pointer. `_location` is an index and is not adjusted: it
// may then name the following widget, or lie past the end, where getCurrentWidget gives null.
bool FlxUICursor::removeWidget(FlxSprite* widget, Widgets* list) {
    if (!list) list = _widgets;
    if (!list) return false;
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (it->get() == widget) {
            list->erase(it);
            sortList(*list, SortMethod::XY);
            return true;
        }
    }
    return false;
}

void FlxUICursor::clearWidgets() {
    if (_widgets) _widgets->clear();
}

// Starts over with one empty list; the location of -1 means that nothing is pointed at.
void FlxUICursor::resetWidgetLists() {
    _lists.clear();
    _lists.push_back(std::make_unique<WidgetList>());
    _widgets = &_lists.front()->widgets;
    _listIndex = 0;
    _location = -1;
}

void FlxUICursor::sortWidgets(SortMethod method, Widgets* list) {
    if (!list) list = _widgets;
    if (list) sortList(*list, method);
}

FlxSprite* FlxUICursor::getCurrentWidget() const {
    if (!_widgets || !inRange(_location, _widgets->size())) return nullptr;
    return (*_widgets)[static_cast<std::size_t>(_location)].get();
}

// Clamps at the upper end alone: 7 in a list of three becomes 2, and a location in an empty list
// becomes -1. Negative values pass through and hide the cursor.
int FlxUICursor::set_location(int value) {
    const int n = _widgets ? static_cast<int>(_widgets->size()) : 0;
    if (value >= n) value = n - 1;
    _location = value;
    _updateCursor();
    return _location;
}

int FlxUICursor::set_listIndex(int value) {
    const int last = static_cast<int>(_lists.size()) - 1;
    // The outer max decides when there are no lists: `last` is -1 then, and the index becomes 0.
    // With three lists, 5 becomes 2.
    _listIndex = std::max(0, std::min(value, last));
    _location = (_widgets && !_widgets->empty()) ? 0 : (_widgets ? static_cast<int>(_widgets->size()) - 1 : -1);
    refreshTwice();
    return _listIndex;
}

void FlxUICursor::refreshTwice() {
    _updateCursor();
    _updateCursor();
}

bool FlxUICursor::jumpTo(FlxSprite* widget) {
    for (std::size_t li = 0; li < _lists.size(); ++li) {
        const Widgets& ws = _lists[li]->widgets;
        for (std::size_t i = 0; i < ws.size(); ++i) {
            if (ws[i].get() != widget) continue;
            set_listIndex(static_cast<int>(li));
            const int n = _widgets ? static_cast<int>(_widgets->size()) : 0;
            // Set after set_listIndex, which moves the location to the start of a list and would
            // undo it.
            _location = std::min(static_cast<int>(i), n - 1);
            _updateCursor();
            return true;
        }
    }
    return false;
}

// Picks the visible widget under the point, edges included, and among overlapping ones the one
// whose centre is nearest. At (30, 10), a widget centred on (50, 10) scores 400 and one centred on
// (35, 10) scores 25, so the second wins. The squared distance is enough for comparing. With no
// hit the cursor's location is left alone.
bool FlxUICursor::jumpToXY(double px, double py) {
    int bestList = -1;
    int bestIndex = -1;
    double bestScore = std::numeric_limits<double>::infinity();
    for (std::size_t li = 0; li < _lists.size(); ++li) {
        const Widgets& ws = _lists[li]->widgets;
        for (std::size_t i = 0; i < ws.size(); ++i) {
            FlxSprite* w = ws[i].get();
            if (!w || !w->visible) continue;
            const double ww = w->get_width();
            const double wh = w->get_height();
            if (px < w->x || py < w->y || px > w->x + ww || py > w->y + wh) continue;
            const double dx = px - (w->x + ww / 2);
            const double dy = py - (w->y + wh / 2);
            const double score = dx * dx + dy * dy;
            if (score < bestScore) {
                bestScore = score;
                bestList = static_cast<int>(li);
                bestIndex = static_cast<int>(i);
            }
        }
    }
    if (bestIndex < 0) return false;
    if (bestList != _listIndex) set_listIndex(bestList);
    // set_listIndex also switches `_widgets` when the list changes.
    set_location(bestIndex);
    return true;
}

// Walks from `start` to the nearest visible widget in one direction, wrapping once at most. With
// three widgets of which only 0 is visible, a forward search from 1 visits 1, 2 and 0. When
// nothing visible turns up, the location ends at -1 and the cursor is hidden.
void FlxUICursor::findVisibleLocation(int start, bool forwards, bool wrapAround) {
    set_location(start);
    if (_location == -1 || !_widgets) return;
    bool wrapped = false;
    // Each widget is looked at at most twice (once more after a wrap).
    const std::size_t maxSteps = 2 * _widgets->size() + 2;
    for (std::size_t step = 0; step < maxSteps; ++step) {
        const int n = static_cast<int>(_widgets->size());
        FlxSprite* w = getCurrentWidget();
        if (w && w->visible) return;
        const int last = n - 1;
        if (forwards) {
            if (_location < last) {
                ++_location;
                _updateCursor();
            } else if (wrapAround && !wrapped) {
                wrapped = true;
                _location = 0;
                _updateCursor();
            } else {
                _location = -1;
                _updateCursor();
                return;
            }
        } else {
            if (_location > 0) {
                --_location;
                _updateCursor();
            } else if (!wrapAround) {
                set_location(-1);
                return;
            } else if (!wrapped) {
                wrapped = true;
                _location = last;
                _updateCursor();
            } else {
                _location = -1;
                _updateCursor();
                return;
            }
        }
    }
    _location = -1;
    _updateCursor();
}

// [SECTION] placement ---------------------------------------------------------

void FlxUICursor::_updateCursor() {
    // Looked up anew from the index on each call, which is how a change of `_listIndex` takes
    // effect; `_widgets` is not switched by the setters themselves.
    _widgets = inRange(_listIndex, _lists.size()) ? &_lists[static_cast<std::size_t>(_listIndex)]->widgets : nullptr;
    if (_location < 0 || !_widgets) {
        set_visible(false);
        return;
    }
    set_active(true);
    set_visible(true);
    FlxSprite* widget = getCurrentWidget();
    if (!widget) return;
    // Takes over the widget's scroll factor, so the cursor stays beside it when the camera
    // scrolls.
    if (widget->scrollFactor && scrollFactor) scrollFactor->set(widget->scrollFactor->x, widget->scrollFactor->y);
    // A check box is pointed at by its box, not by the box and label together.
    FlxObject* thing = widget;
    if (auto* check = dynamic_cast<FlxUICheckBox*>(widget); check && check->box) thing = check->box.get();
    if (anchor) anchor->anchorThing(this, thing);

    bool flipH = false;
    bool flipV = false;
    // Tested after anchoring, on the resulting position: a cursor left of a widget at the screen's
    // left edge gets a negative x and is moved to the other side, with its image mirrored to
    // match.
    if (x < 0) {
        _flipAnchor(Anchor::LEFT, thing);
        flipH = true;
    } else if (x > FlxG::width + get_width()) {
        _flipAnchor(Anchor::RIGHT, thing);
        flipH = true;
    }
    if (y < 0) {
        _flipAnchor(Anchor::TOP, thing);
        flipV = true;
    } else if (y > FlxG::height + get_height()) {
        _flipAnchor(Anchor::BOTTOM, thing);
        flipV = true;
    }
    // Set on each placement, also to false, so a flip made for the previous widget does not carry
    // over.
    set_flipX(flipH);
    set_flipY(flipV);
}

// Flips when the anchor is on the side that ran off the screen. The flipped anchor is kept in a
// field for that side, so `anchor` still names the usual one for the next widget.
void FlxUICursor::_flipAnchor(std::string_view side, FlxObject* thing) {
    if (!anchor || !anchor->x || !anchor->y) return;
    Ref<Anchor>* stored = nullptr;
    bool horizontal = false;
    if (side == Anchor::LEFT && anchor->x->side == Anchor::LEFT) {
        stored = &_leftAnchor;
        horizontal = true;
    } else if (side == Anchor::RIGHT && anchor->x->side == Anchor::RIGHT) {
        stored = &_rightAnchor;
        horizontal = true;
    } else if (side == Anchor::TOP && anchor->y->side == Anchor::TOP) {
        stored = &_topAnchor;
    } else if (side == Anchor::BOTTOM && anchor->y->side == Anchor::BOTTOM) {
        stored = &_bottomAnchor;
    }
    if (!stored) return;
    *stored = anchor->getFlipped(horizontal, !horizontal, stored->get());
    (*stored)->anchorThing(this, thing);
}

// [SECTION] navigation --------------------------------------------------------

void FlxUICursor::_doInput(int dx, int dy, int depth) {
    // Uses up the flag on the first direction or click that arrives, whichever it is.
    if (ignoreNextInput) {
        ignoreNextInput = false;
        return;
    }
    bool noWidget = false;
    if (!_widgets) return;
    if (dy == 0) {
        const int len = static_cast<int>(_widgets->size());
        // Left and right follow the list order, which the XY sort makes reading order, so a step
        // right from the end of a row lands on the next row.
        const int n = _location + dx;
        if (n >= 0 && n < len) {
            _location = n;
            _updateCursor();
        } else if (!wrap) {
            // Nothing moves; the event names the current widget.
        } else if (_lists.size() == 1) {
            // In a single list of three, right from 2 gives 3 - 3 = 0 and left from 0 gives -1 + 3
            // = 2.
            set_location(n < 0 ? n + len : n - len);
        } else {
            const int count = static_cast<int>(_lists.size());
            const int m = _listIndex + dx;
            if (m < 0) {
                set_listIndex(m + count);
            } else if (m >= count) {
                set_listIndex(m - count);
            } else {
                const bool had = _widgets && !_widgets->empty();
                _listIndex = m;
                _location = had ? 0 : -1;
                refreshTwice();
            }
            // A step left enters the list at its last widget, as if the lists were one row. It
            // comes after the switch, since the size is that of the new list.
            if (dx == -1 && _widgets) {
                _location = static_cast<int>(_widgets->size()) - 1;
                _updateCursor();
            }
        }
    } else {
        // Up and down try another row of the same list first. With several lists the next list in
        // that direction follows, and then the farthest one on the opposite side.
        const int r = _findNextY(dy, _location, _widgets, nullptr);
        if (r != -1) {
            _location = std::min(r, static_cast<int>(_widgets->size()) - 1);
            _updateCursor();
        } else if (!wrap) {
            // A vertical step that leads nowhere reports a null widget to the callback, unlike a
            // horizontal one.
            noWidget = true;
        } else if (_lists.size() == 1) {
            set_location(_wrapY(dy, _location, _widgets, nullptr));
        } else {
            int f = _findNextY(dy, _listIndex, nullptr, &_lists);
            if (f == -1) f = _wrapY(dy, _listIndex, nullptr, &_lists);
            set_listIndex(f);
            if (dy == -1 && _widgets) {
                _location = static_cast<int>(_widgets->size()) - 1;
                _updateCursor();
            }
        }
    }
    FlxSprite* widget = noWidget ? nullptr : getCurrentWidget();
    // Repeats the same step past hidden widgets. The depth limit ends this when the list has no
    // visible widget to stop at.
    if (widget && !widget->visible && _widgets && depth < static_cast<int>(_widgets->size())) {
        _doInput(dx, dy, depth + 1);
        return;
    }
    if (callback) {
        // Holds the widget through the callback, which may remove it from the list.
        Ref<FlxSprite> pin(widget);
        callback("cursor_jump", widget);
    }
}

namespace {

struct Pos {
    int x, y;
    bool visible;
};

// The entries of either array as truncated positions.
template <class F>
int searchY(int direction, int index, std::size_t n, F posOf, bool farthest) {
    if (n == 0) return -2;  // no array to search
    if (!inRange(index, n)) {
        // Nothing is pointed at: Down starts from the first visible entry,
        // Up from the last.
        if (direction > 0) {
            for (std::size_t i = 0; i < n; ++i)
                if (posOf(i).visible) return static_cast<int>(i);
        } else {
            for (std::size_t i = n; i-- > 0;)
                if (posOf(i).visible) return static_cast<int>(i);
        }
        return -1;
    }
    // Looks for the row nearest in the direction, or farthest against it when wrapping. From (0,
    // 0) downward among (50, 40), (10, 40) and (0, 90), the first two tie at 40 and the smaller x
    // distance picks (10, 40). Visibility is not tested here; `_doInput` steps past hidden
    // widgets.
    const Pos ref = posOf(static_cast<std::size_t>(index));
    int best = -1;
    int bestDy = 0;
    int bestDx = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (static_cast<int>(i) == index) continue;
        const Pos p = posOf(i);
        const int dy = p.y - ref.y;
        // Entries in the same row are no vertical target. Positions are whole numbers here, so
        // 40.2 and 40.9 count as one row.
        if (dy == 0) continue;
        const bool sameSign = (dy > 0) == (direction > 0);
        if (farthest == sameSign) continue;  // the search goes with the direction, the wrap against it
        const int ady = std::abs(dy);
        const int adx = std::abs(ref.x - p.x);
        const bool better = best < 0 || (farthest ? ady > bestDy : ady < bestDy) || (ady == bestDy && adx < bestDx);
        if (better) {
            best = static_cast<int>(i);
            bestDy = ady;
            bestDx = adx;
        }
    }
    return best;
}

}  // namespace

// The vertical search over whichever of the two is given: widgets by their
// truncated positions and visibility, or lists by their places; -2 when
// neither is given or nothing is found.
int FlxUICursor::searchYIn(int direction, int index, const Widgets* widgets,
                           const std::vector<std::unique_ptr<WidgetList>>* lists, bool wrap) {
    if (widgets)
        return searchY(direction, index, widgets->size(), [&](std::size_t i) {
            const FlxSprite* w = (*widgets)[i].get();
            return w ? Pos{trunc(w->x), trunc(w->y), w->visible} : Pos{0, 0, false};
        }, wrap);
    if (lists)
        return searchY(direction, index, lists->size(), [&](std::size_t i) {
            const WidgetList& l = *(*lists)[i];
            return Pos{l.x, l.y, true};
        }, wrap);
    return -2;
}

// Turns "no array" into the same -1 as "no entry", so callers have one failure value to test.
int FlxUICursor::_findNextY(int direction, int index, const Widgets* widgets,
                            const std::vector<std::unique_ptr<WidgetList>>* lists) const {
    const int r = searchYIn(direction, index, widgets, lists, false);
    return r == -2 ? -1 : r;
}

int FlxUICursor::_wrapY(int direction, int index, const Widgets* widgets,
                        const std::vector<std::unique_ptr<WidgetList>>* lists) const {
    // With rows at y 10, 50 and 90, Down from the last row wraps to y 10, the farthest row above.
    const int r = searchYIn(direction, index, widgets, lists, true);
    if (r == -2) return index;
    const std::size_t n = widgets ? widgets->size() : (lists ? lists->size() : 0);
    // Inside the array, no entry on the other side: stay.
    if (r == -1 && inRange(index, n)) return index;
    return r;
}

int FlxUICursor::_wrapX(int dx, int index, int length) {
    const int n = index + dx;
    if (n < 0) return n + length;
    if (n >= length) return n - length;
    return index;
}

int FlxUICursor::_sortXYVisible(const FlxSprite* a, const FlxSprite* b) {
    // Hidden widgets go to the end, so the visible ones have neighbouring indices and a step
    // seldom has to pass a hidden one.
    if (a->visible && !b->visible) return -1;
    if (b->visible && !a->visible) return 1;
    if (a->y < b->y) return -1;
    if (b->y < a->y) return 1;
    if (a->x < b->x) return -1;
    if (b->x < a->x) return 1;
    return 0;
}

int FlxUICursor::_sortIDVisible(const FlxSprite* a, const FlxSprite* b) {
    if (a->visible && !b->visible) return -1;
    if (b->visible && !a->visible) return 1;
    if (a->ID < b->ID) return -1;
    if (b->ID < a->ID) return 1;
    return 0;
}

// Lists have no visibility, so the place of their bounding box alone decides.
int FlxUICursor::_sortXYWidgetList(const WidgetList& a, const WidgetList& b) {
    if (a.y < b.y) return -1;
    if (b.y < a.y) return 1;
    if (a.x < b.x) return -1;
    if (b.x < a.x) return 1;
    return 0;
}

// [SECTION] frame update and the simulated mouse ----------------------------

void FlxUICursor::update(double elapsed) {
    // A callback may switch screens and destroy this cursor.
    Ref<FlxUICursor> pin(this);
    if (_gamepad && !_gamepad->connected) {
        // The pad went away: drop it, and take up another one below as a
        // cursor without a pad does.
        _gamepad = nullptr;
        // The bindings hold the pad themselves, so clearing `_gamepad` alone would leave them
        // reading the lost one.
        for (Inputs* list : {&keysUp, &keysDown, &keysLeft, &keysRight, &keysClick})
            for (const Ref<FlxBaseMultiInput>& in : *list)
                if (auto* pad = dynamic_cast<FlxMultiGamepad*>(in.get())) pad->gamepad = nullptr;
    }
    if (!_gamepad) {
        if (FlxGamepad* g = getGamepad(false)) set_gamepad(g);
    }
    if (FlxMouse* mouse = FlxG::mouse) {
        // Follows the mouse when it has moved since the last update; a resting mouse would
        // otherwise pull the cursor back after each key step.
        if (mouse->x != lastMouseX || mouse->y != lastMouseY) {
            const bool wasVisible = visible;
            jumpToXY(mouse->x, mouse->y);
            // A jump shows the cursor as a side effect; restoring the flag keeps mouse movement
            // from revealing a hidden one.
            set_visible(wasVisible);
            lastMouseX = mouse->x;
            lastMouseY = mouse->y;
        }
    }
    _checkKeys();
    // Added after the key check: a press sets the time to 0, so its release, which needs a time
    // above 0, is handled in a later update.
    _clickTime += elapsed;
    FlxUISprite::update(elapsed);
}

void FlxUICursor::_checkKeys() {
    const int oldLocation = _location;
    const bool wasVisible = visible;
    struct Move {
        Inputs* list;
        int dx, dy;
    };
    const Move moves[] = {{&keysUp, 0, -1}, {&keysDown, 0, 1}, {&keysLeft, -1, 0}, {&keysRight, 1, 0}};
    for (const Move& m : moves) {
        for (std::size_t i = 0; i < m.list->size(); ++i) {
            if ((*m.list)[i]->justPressed()) {
                _doInput(m.dx, m.dy);
                // Two bindings of one direction pressed in the same frame make a single step.
                break;
            }
        }
    }
    // The key that brings back a hidden cursor does not also move it: hidden at 2, a step right
    // shows it at 3, and this puts it back to 2. The clamp covers a switch to a shorter list.
    if (!wasVisible && visible && oldLocation != -1) {
        const int n = _widgets ? static_cast<int>(_widgets->size()) : 0;
        _location = std::min(oldLocation, n - 1);
        _updateCursor();
    }
    if (_clickKeysJustPressed()) {
        if (ignoreNextInput) {
            ignoreNextInput = false;
        } else {
            _clickPressed = true;
            _clickTime = 0;
            _doPress(nullptr);
        }
    }
    if (_clickKeysPressed()) {
        _clickPressed = true;
        // Repeated while the key is held, also in the frame of the press, so the mouse stays on
        // the widget until the release.
        _doMouseMove(nullptr);
    } else if (_clickTime > 0 && _clickPressed) {
        _doRelease(nullptr);
        // Cleared after `_doRelease`, which reads the flag to decide whether to send a click.
        _clickPressed = false;
    }
}

bool FlxUICursor::_clickKeysJustPressed() const {
    for (const Ref<FlxBaseMultiInput>& in : keysClick)
        if (in->justPressed()) return true;
    return false;
}

bool FlxUICursor::_clickKeysPressed() const {
    for (const Ref<FlxBaseMultiInput>& in : keysClick)
        if (in->pressed()) return true;
    return false;
}

// Returns the widget's centre in a point that the caller has to put back, or null when there is no
// widget. At scale 1, an 80 x 20 widget at (100, 50) gives (140, 60).
FlxPoint* FlxUICursor::_getWidgetPoint(FlxCamera* camera) const {
    if (!camera) camera = FlxG::camera;
    FlxSprite* widget = getCurrentWidget();
    if (!widget) return nullptr;
    FlxPoint* p = widget->getScreenPosition(nullptr, camera);
    const double sx = camera ? camera->totalScaleX : 1;
    const double sy = camera ? camera->totalScaleY : 1;
    p->set(p->x * sx + widget->get_width() / 2, p->y * sy + widget->get_height() / 2);
    return p;
}

void FlxUICursor::dispatchMouse(const char* type, double localX, double localY) {
    platform::Stage* stage = platform::Stage::current();
    if (!stage) return;
    platform::MouseEvent e(type);
    e.bubbles = true;
    e.cancelable = false;
    e.stageX = localX;
    e.stageY = localY;
    // Copies the real modifier keys into the event, so a listener can tell a simulated click with
    // SHIFT held from a plain one.
    if (FlxG::keys) {
        e.ctrlKey = FlxG::keys->checkStatus(FlxKey::CONTROL, FlxInputState::PRESSED);
        e.altKey = FlxG::keys->checkStatus(FlxKey::ALT, FlxInputState::PRESSED);
        e.shiftKey = FlxG::keys->checkStatus(FlxKey::SHIFT, FlxInputState::PRESSED);
    }
    stage->dispatchEvent(e);
}

void FlxUICursor::_doMouseMove(FlxPoint* point) {
    // `made` stays null for a point passed in, so only a point obtained here goes back to the
    // pool.
    FlxPoint* made = nullptr;
    if (!point) {
        point = made = _getWidgetPoint(nullptr);
        if (!point) return;
    }
    if (dispatchEvents) {
        if (FlxMouse* mouse = FlxG::mouse) {
            // Divides out the window scale: 240 at a scale of 2 becomes 120. A missing or zero
            // scale leaves the value as it is.
            const FlxPoint* scale = FlxG::scaleMode ? FlxG::scaleMode->scale : nullptr;
            mouse->_globalScreenX = trunc(scale && scale->x != 0 ? point->x / scale->x : point->x);
            mouse->_globalScreenY = trunc(scale && scale->y != 0 ? point->y / scale->y : point->y);
            mouse->updatePositions();
        }
        // Keeps the UI mouse on the simulated point while the key is held; `_doRelease` turns the
        // flag on again.
        if (FlxUIMouse* ui = steeredMouse()) ui->updateGlobalScreenPosition = false;
        dispatchMouse(platform::MouseEvent::MOUSE_MOVE, point->x, point->y);
    }
    FlxDestroyUtil::put(made);
}

void FlxUICursor::_doPress(FlxPoint* point) {
    // Pinned because listeners of the event can remove the widget before the callback receives it.
    Ref<FlxSprite> widget(getCurrentWidget());
    if (!widget) return;
    FlxPoint* made = nullptr;
    if (!point) {
        point = made = _getWidgetPoint(nullptr);
        if (!point) return;
    }
    if (dispatchEvents) {
        const double zoom = FlxG::camera ? FlxG::camera->zoom : 1;
        dispatchMouse(platform::MouseEvent::MOUSE_DOWN, zoom * point->x, zoom * point->y);
    }
    FlxDestroyUtil::put(made);
    if (callback) callback("cursor_down", widget.get());
}

void FlxUICursor::_doRelease(FlxPoint* point) {
    Ref<FlxSprite> widget(getCurrentWidget());
    if (widget) {
        FlxPoint* made = nullptr;
        if (!point) point = made = _getWidgetPoint(nullptr);
        if (point) {
            const double zoom = FlxG::camera ? FlxG::camera->zoom : 1;
            const double lx = zoom * point->x;
            const double ly = zoom * point->y;
            // The coordinates are copied out by now, so the point can go back before listeners
            // run.
            FlxDestroyUtil::put(made);
            if (dispatchEvents) {
                dispatchMouse(platform::MouseEvent::MOUSE_UP, lx, ly);
                // A click follows the release, the order a real mouse gives.
                if (_clickPressed) dispatchMouse(platform::MouseEvent::CLICK, lx, ly);
            }
            if (callback) callback("cursor_click", widget.get());
        }
    }
    // Also when the widget went away while the key was held: otherwise the
    // mouse would stay on the old point until another full click.
    if (FlxUIMouse* ui = steeredMouse()) {
        ui->updateGlobalScreenPosition = true;
        ui->setGlobalScreenPositionUnsafe(trunc(ui->gameMouseX()), trunc(ui->gameMouseY()));
    }
}

void FlxUICursor::destroy() {
    FlxUISprite::destroy();
    _newMouse = nullptr;
    _clearKeys();
    anchor = FlxDestroyUtil::destroy(anchor);
    _leftAnchor = _rightAnchor = _topAnchor = _bottomAnchor = nullptr;
    // Drops the references to the widgets without destroying them; the cursor points at widgets
    // that belong to others.
    for (const auto& record : _lists) record->widgets.clear();
    _lists.clear();
    _widgets = nullptr;
    _gamepad = nullptr;
}

}  // namespace flx
