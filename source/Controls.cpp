/*
 * Maps each control to one or three actions and attaches keys and buttons to them as inputs.
 * Binding and unbinding go through bound, which pairs each action with the trigger it fires on, so
 * a direction's held, pressed and released actions receive the same keys. Removal works on the
 * inputs themselves, filtered by device and id. Inputs may be shared between sets by copyFrom, so
 * removal detaches them and never destroys them. keyboardScheme and gamepadsAdded are records kept
 * beside the inputs, and the low-level bind and unbind calls don't update them.
 */
#include "source/Controls.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "engine/core/FlxG.h"
#include "engine/input/FlxInputState.h"
#include "engine/input/InputFrontEnd.h"
#include "engine/input/actions/FlxActionManager.h"
#include "engine/input/FlxKey.h"
#include "engine/input/actions/FlxInputDeviceID.h"
#include "engine/input/gamepad/FlxGamepadInputID.h"
#include "engine/util/FlxException.h"

namespace game {

using flx::FlxActionInput;
using flx::FlxInputDevice;
using flx::FlxInputState::JUST_PRESSED;
using flx::FlxInputState::JUST_RELEASED;
using flx::FlxInputState::PRESSED;
using K = flx::FlxKey;
using G = flx::FlxGamepadInputID;

namespace {

bool contains(std::span<const int> ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Removes, without destroying, every input the predicate selects, from the
// last to the first.
template <class Pred>
void removeInputs(Controls::Action& action, Pred pred) {
    // An action may have no input list at all, which counts as nothing to remove.
    if (!action.inputs) return;
    for (std::size_t i = action.inputs->size(); i-- > 0;) {
        // Guards the index in case a removal shortened the list by more than one entry.
        if (i >= action.inputs->size()) continue;
        // Holds its own reference, so the input outlives its removal from the list while this step
        // still uses it.
        flx::Ref<FlxActionInput> input = (*action.inputs)[i];
        if (pred(*input)) action.remove(input, false);
    }
}

// One control with the keys a scheme gives it. The order of the keys matters, because
// getDialogueName shows the first input of an action.
struct SchemeRow {
    Control control;
    std::initializer_list<int> keys;
};

// Rows in binding order; an empty row binds nothing.
const SchemeRow kSolo[] = {
    {Control::UP, {K::J, K::UP}},
    {Control::DOWN, {K::F, K::DOWN}},
    {Control::LEFT, {K::D, K::LEFT}},
    {Control::RIGHT, {K::K, K::RIGHT}},
    {Control::ACCEPT, {K::Z, K::SPACE, K::ENTER}},
    {Control::BACK, {K::BACKSPACE, K::ESCAPE}},
    {Control::PAUSE, {K::P, K::ENTER, K::ESCAPE}},
    {Control::RESET, {K::R}},
};
// The empty PAUSE row leaves pause without a key for this player; the second player's table puts
// it on ENTER.
const SchemeRow kDuoFirst[] = {
    {Control::UP, {K::W, K::UP}},
    {Control::DOWN, {K::S, K::DOWN}},
    {Control::LEFT, {K::A, K::LEFT}},
    {Control::RIGHT, {K::D, K::RIGHT}},
    {Control::ACCEPT, {K::G, K::Z, K::SPACE, K::ENTER}},
    {Control::BACK, {K::BACKSPACE, K::ESCAPE}},
    {Control::PAUSE, {}},
    {Control::RESET, {K::R}},
};
const SchemeRow kDuoSecond[] = {
    {Control::UP, {K::UP}},
    {Control::DOWN, {K::DOWN}},
    {Control::LEFT, {K::LEFT}},
    {Control::RIGHT, {K::RIGHT}},
    {Control::ACCEPT, {K::O}},
    {Control::BACK, {K::P}},
    {Control::PAUSE, {K::ENTER}},
    {Control::RESET, {K::BACKSPACE}},
};

// A view, not a copy. It stays valid here because the scheme tables, and the key lists in them,
// last for the whole program.
std::span<const int> span(std::initializer_list<int> l) { return {l.begin(), l.size()}; }

}  // namespace

// The steps depend on each other: the actions are created, then added to the set, which fills
// digitalActions, then indexed by name, and only then bound. Binding dereferences the action
// members, so a scheme can't be applied earlier.
Controls::Controls(std::string name_, KeyboardScheme scheme) : flx::FlxActionSet(std::move(name_)) {
    auto make = [](const char* n) { return flx::make<Action>(n); };
    _up = make("up");
    _left = make("left");
    _right = make("right");
    _down = make("down");
    _upP = make("up-press");
    _leftP = make("left-press");
    _rightP = make("right-press");
    _downP = make("down-press");
    _upR = make("up-release");
    _leftR = make("left-release");
    _rightR = make("right-release");
    _downR = make("down-release");
    _accept = make("accept");
    _back = make("back");
    _pause = make("pause");
    _reset = make("reset");
    _cheat = make("cheat");
    for (const ActionRef* a : {&_up, &_left, &_right, &_down, &_upP, &_leftP, &_rightP, &_downP, &_upR, &_leftR,
                               &_rightR, &_downR, &_accept, &_back, &_pause, &_reset, &_cheat})
        add(*a);
    // The key is the action's own name, such as "up-press", so names must stay unique or a later
    // action would replace an earlier one in the index.
    for (const ActionRef& a : *digitalActions) byName[a->name] = a;
    // No reset is needed, since new actions have no keyboard inputs to clear.
    setKeyboardScheme(scheme, false);
}

void Controls::update() { flx::FlxActionSet::update(); }

// Answers 3 for a direction and 1 for any other control, and leaves the remaining slots of out
// untouched. Callers must therefore loop to the returned count, as the unused slots hold null
// actions.
std::size_t Controls::bound(Control control, std::array<Bound, 3>& out) const {
    auto direction = [&](const ActionRef& held, const ActionRef& pressed, const ActionRef& released) {
        out[0] = {held.get(), PRESSED};
        out[1] = {pressed.get(), JUST_PRESSED};
        out[2] = {released.get(), JUST_RELEASED};
        return std::size_t{3};
    };
    auto single = [&](const ActionRef& a) {
        out[0] = {a.get(), JUST_PRESSED};
        return std::size_t{1};
    };
    switch (control) {
        case Control::UP: return direction(_up, _upP, _upR);
        case Control::LEFT: return direction(_left, _leftP, _leftR);
        case Control::RIGHT: return direction(_right, _rightP, _rightR);
        case Control::DOWN: return direction(_down, _downP, _downR);
        case Control::RESET: return single(_reset);
        case Control::ACCEPT: return single(_accept);
        case Control::BACK: return single(_back);
        case Control::PAUSE: return single(_pause);
        case Control::CHEAT: return single(_cheat);
    }
    // Reached only by a value outside the enum; a count of 0 turns binding and unbinding into
    // no-ops.
    return 0;
}

void Controls::forEachBound(Control control, const std::function<void(Action&, std::int32_t)>& func) {
    std::array<Bound, 3> pairs{};
    std::size_t n = bound(control, pairs);
    for (std::size_t i = 0; i < n; ++i) func(*pairs[i].action, pairs[i].trigger);
}

// Without reset the scheme's keys are added on top of those already bound, yet keyboardScheme
// names only the new scheme. Solo binds UP to two keys on three actions, so that row alone makes
// six addKey calls.
void Controls::setKeyboardScheme(KeyboardScheme scheme, bool reset) {
    if (reset) removeKeyboard();
    keyboardScheme = scheme;
    std::span<const SchemeRow> rows;
    switch (scheme.kind) {
        case KeyboardScheme::Kind::Solo: rows = kSolo; break;
        case KeyboardScheme::Kind::Duo: rows = scheme.first ? std::span<const SchemeRow>(kDuoFirst)
                                                            : std::span<const SchemeRow>(kDuoSecond);
            break;
        case KeyboardScheme::Kind::None:
        // These kinds have no table: the scheme is recorded and no key is bound. With reset, that
        // leaves the set without keyboard inputs.
        case KeyboardScheme::Kind::Custom: return;
    }
    for (const SchemeRow& row : rows)
        if (row.keys.size() > 0) bindKeys(row.control, span(row.keys));
}

// Built on the first call and shared afterwards, so the returned reference can be kept. CHEAT has
// no entry and gets no button by default.
const Controls::ButtonMap& Controls::defaultGamepadButtons() {
    static const ButtonMap map = {
        {Control::ACCEPT, {G::A}},
        {Control::BACK, {G::B}},
        {Control::UP, {G::DPAD_UP, G::LEFT_STICK_DIGITAL_UP}},
        {Control::DOWN, {G::DPAD_DOWN, G::LEFT_STICK_DIGITAL_DOWN}},
        {Control::LEFT, {G::DPAD_LEFT, G::LEFT_STICK_DIGITAL_LEFT}},
        {Control::RIGHT, {G::DPAD_RIGHT, G::LEFT_STICK_DIGITAL_RIGHT}},
        {Control::PAUSE, {G::START}},
        {Control::RESET, {G::Y}},
    };
    return map;
}

void Controls::addDefaultGamepad(int id) { addGamepadLiteral(id, defaultGamepadButtons()); }

void Controls::addGamepadLiteral(int id, const ButtonMap& buttons) {
    // Recorded without a duplicate check: adding gamepad 0 twice lists it twice, and one
    // removeGamepad(0) takes out a single entry.
    gamepadsAdded.push_back(id);
    for (const auto& [control, list] : buttons) bindButtons(control, id, list);
}

// Gives every action of the control the same keys, each with its own trigger. Binding J to UP
// makes _up react while J is held, _upP when it goes down and _upR when it is let go.
void Controls::bindKeys(Control control, std::span<const int> keys) {
    std::array<Bound, 3> pairs{};
    std::size_t n = bound(control, pairs);
    for (std::size_t i = 0; i < n; ++i) addKeys(*pairs[i].action, keys, pairs[i].trigger);
}

// Matches on the key alone, whatever the trigger, so a direction loses the key from all three
// actions at once. Keys that aren't bound are ignored.
void Controls::unbindKeys(Control control, std::span<const int> keys) {
    std::array<Bound, 3> pairs{};
    std::size_t n = bound(control, pairs);
    for (std::size_t i = 0; i < n; ++i) removeKeys(*pairs[i].action, keys);
}

// Does not record the id in gamepadsAdded; addGamepadLiteral does that before calling here.
void Controls::bindButtons(Control control, int id, std::span<const int> buttons) {
    std::array<Bound, 3> pairs{};
    std::size_t n = bound(control, pairs);
    for (std::size_t i = 0; i < n; ++i) addButtons(*pairs[i].action, buttons, pairs[i].trigger, id);
}

// The gamepad stays in gamepadsAdded even when its last button is unbound; removeGamepad is what
// drops the entry.
void Controls::unbindButtons(Control control, int id, std::span<const int> buttons) {
    std::array<Bound, 3> pairs{};
    std::size_t n = bound(control, pairs);
    for (std::size_t i = 0; i < n; ++i) removeButtons(*pairs[i].action, id, buttons);
}

// The held action can stand for a direction when bindings are read, because bindKeys and
// bindButtons give its pressed and released actions the same inputs.
Controls::Action& Controls::getActionFromControl(Control control) const {
    switch (control) {
        case Control::UP: return *_up;
        case Control::LEFT: return *_left;
        case Control::RIGHT: return *_right;
        case Control::DOWN: return *_down;
        case Control::RESET: return *_reset;
        case Control::ACCEPT: return *_accept;
        case Control::BACK: return *_back;
        case Control::PAUSE: return *_pause;
        case Control::CHEAT: return *_cheat;
    }
    // A reference has to be returned, so a value outside the enum falls back to the cheat action.
    return *_cheat;
}

// Adds to the list without clearing it and returns that same list, so results for several controls
// can be gathered in one vector. Repeated ids are kept.
std::vector<int>& Controls::getInputsFor(Control control, Device device, std::vector<int>& list) const {
    const Action& action = getActionFromControl(control);
    if (!action.inputs) return list;
    for (const flx::Ref<FlxActionInput>& input : *action.inputs) {
        if (device.kind == Device::Kind::Keys) {
            if (input->device == FlxInputDevice::KEYBOARD) list.push_back(input->inputID);
        } else if (input->deviceID == device.id) {
            list.push_back(input->inputID);
        }
    }
    return list;
}

std::vector<int> Controls::getInputsFor(Control control, Device device) const {
    std::vector<int> list;
    getInputsFor(control, device, list);
    return list;
}

void Controls::replaceBinding(Control control, Device device, std::optional<int> add, std::optional<int> remove) {
    // Also covers both being absent. Past this point, a missing add means a plain unbind and a
    // missing remove a plain bind.
    if (add == remove) return;
    if (device.kind == Device::Kind::Keys) {
        // The old key goes first, and the new one joins the end of what is left. Replacing J by W
        // in Solo's UP leaves the arrow key ahead of W, and getDialogueName then shows the arrow.
        if (remove) unbindKeys(control, std::span<const int>(&*remove, 1));
        if (add) bindKeys(control, std::span<const int>(&*add, 1));
    } else {
        if (remove) unbindButtons(control, device.id, std::span<const int>(&*remove, 1));
        if (add) bindButtons(control, device.id, std::span<const int>(&*add, 1));
    }
}

// Clears inputs only. keyboardScheme keeps its value, so use removeDevice or setKeyboardScheme
// when the record should follow.
void Controls::removeKeyboard() {
    if (!digitalActions) return;
    for (const ActionRef& action : *digitalActions)
        removeInputs(*action, [](const FlxActionInput& in) { return in.device == FlxInputDevice::KEYBOARD; });
}

// Inputs bound to the ALL id survive the removal of a single gamepad, since isGamepad expands only
// the requested id.
void Controls::removeGamepad(int id) {
    if (digitalActions)
        for (const ActionRef& action : *digitalActions)
            removeInputs(*action, [id](const FlxActionInput& in) { return isGamepad(in, id); });
    // Erases at most one entry, the earliest, so an id that was added repeatedly stays listed.
    auto it = std::find(gamepadsAdded.begin(), gamepadsAdded.end(), id);
    if (it != gamepadsAdded.end()) gamepadsAdded.erase(it);
}

void Controls::removeDevice(Device device) {
    // Goes through the scheme setter rather than removeKeyboard, so keyboardScheme becomes None
    // along with the keys.
    if (device.kind == Device::Kind::Keys)
        setKeyboardScheme(KeyboardScheme::None(), true);
    else
        removeGamepad(device.id);
}

// Pairs actions by name and adds to what is already bound here; nothing is removed first. Without
// a device, all inputs are taken, both records are merged and gamepad ids already listed are
// skipped.
void Controls::copyFrom(const Controls& other, std::optional<Device> device) {
    for (const auto& [name, theirs] : other.byName) {
        auto mine = byName.find(name);
        if (mine == byName.end() || !theirs->inputs) continue;
        for (const flx::Ref<FlxActionInput>& input : *theirs->inputs)
            if (!device || isDevice(*input, *device)) mine->second->add(input);
    }
    if (!device) {
        for (int id : other.gamepadsAdded)
            if (std::find(gamepadsAdded.begin(), gamepadsAdded.end(), id) == gamepadsAdded.end())
                gamepadsAdded.push_back(id);
        mergeKeyboardScheme(other.keyboardScheme);
    } else if (device->kind == Device::Kind::Gamepad) {
        // Appended without the duplicate check used above, and even if no input matched.
        gamepadsAdded.push_back(device->id);
    } else {
        mergeKeyboardScheme(other.keyboardScheme);
    }
}

void Controls::copyTo(Controls& other, std::optional<Device> device) const { other.copyFrom(*this, device); }

// Updates the record only and binds no key. An existing scheme combined with any other than None
// becomes Custom, even Solo with Solo, while a set at None takes over the incoming scheme.
void Controls::mergeKeyboardScheme(KeyboardScheme scheme) {
    if (scheme.kind == KeyboardScheme::Kind::None) return;
    keyboardScheme = keyboardScheme.kind == KeyboardScheme::Kind::None ? scheme : KeyboardScheme::Custom();
}

bool Controls::checkByName(const std::string& name) {
    // Looks up with find because indexing the map would insert an empty reference for an unknown
    // name. The names are those of actions, such as "left-release", not of controls.
    auto it = byName.find(name);
    if (it == byName.end()) throw flx::FlxException("no control action named " + name);
    return it->second->check();
}

// Only the first input counts, so binding order decides the text: after a Solo scheme and then a
// gamepad, UP still reads "[J]".
std::string Controls::getDialogueName(const Action& action) const {
    if (!action.inputs || action.inputs->empty()) throw flx::FlxException("action without input: " + action.name);
    const FlxActionInput& input = *action.inputs->front();
    // A code without a name yields a null pointer, which std::string can't be built from.
    auto orNull = [](const char* s) { return std::string(s ? s : "null"); };
    switch (input.device) {
        case FlxInputDevice::KEYBOARD: return "[" + orNull(K::toString(input.inputID)) + "]";
        case FlxInputDevice::GAMEPAD: return "(" + orNull(G::toString(input.inputID)) + ")";
        default: throw flx::FlxException(std::string("unhandled device: ") + flx::toString(input.device));
    }
}

std::string Controls::getDialogueNameFromToken(const std::string& token) const {
    std::string upper = token;
    // The cast matters: toupper is undefined for the negative values a plain char can hold.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::optional<Control> control = controlFromName(upper);
    // Reports the token as it was written, not its upper-case form.
    if (!control) throw flx::FlxException("no control named " + token);
    // With the Solo scheme, "up" becomes UP, resolves to _up and gives "[J]".
    return getDialogueName(getActionFromControl(*control));
}

void Controls::init() {
    // Without an input front end, nothing is created.
    if (flx::FlxG::inputs) flx::FlxG::inputs->add(flx::make<flx::FlxActionManager>());
}

void Controls::addKeys(Action& action, std::span<const int> keys, std::int32_t trigger) {
    for (int key : keys) action.addKey(key, trigger);
}

void Controls::addButtons(Action& action, std::span<const int> buttons, std::int32_t trigger, int id) {
    for (int button : buttons) action.addGamepad(button, trigger, id);
}

void Controls::removeKeys(Action& action, std::span<const int> keys) {
    removeInputs(action, [keys](const FlxActionInput& in) {
        // The device is checked as well as the id, because key codes and button ids are both plain
        // ints and could share a number.
        return in.device == FlxInputDevice::KEYBOARD && contains(keys, in.inputID);
    });
}

// Passing the ALL id removes the listed buttons for every gamepad.
void Controls::removeButtons(Action& action, int id, std::span<const int> buttons) {
    removeInputs(action, [id, buttons](const FlxActionInput& in) {
        return isGamepad(in, id) && contains(buttons, in.inputID);
    });
}

bool Controls::isDevice(const FlxActionInput& input, Device device) {
    if (device.kind == Device::Kind::Keys) return input.device == FlxInputDevice::KEYBOARD;
    return isGamepad(input, device.id);
}

// The wildcard works one way: a requested ALL matches every gamepad input, but an input bound to
// ALL doesn't match a request for gamepad 0.
bool Controls::isGamepad(const FlxActionInput& input, int id) {
    return input.device == FlxInputDevice::GAMEPAD && (id == flx::FlxInputDeviceID::ALL || id == input.deviceID);
}

}  // namespace game
