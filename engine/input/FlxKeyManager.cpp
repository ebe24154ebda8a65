/*
 * Turns keyboard events into tracked key states and answers queries about them. An event's code is
 * resolved, checked against the keys to be stopped, then pressed or released on its FlxInput;
 * update rolls every input once per step. Inputs sit in a dense list, and a table indexed by key
 * code holds each one's slot, so lookup needs no search. Only codes registered through addKey are
 * tracked; events for others change no state.
 */
#include "engine/input/FlxKeyManager.h"

#include <algorithm>

#include "platform/display/Event.h"
#include "platform/display/EventDispatcher.h"
#include "platform/display/Stage.h"

namespace flx {

FlxKeyManager::FlxKeyManager() : FlxKeyManager(platform::Stage::current()) {}

FlxKeyManager::FlxKeyManager(platform::EventDispatcher* stage) : _hook(std::make_shared<Hook>()) {
    // Zero is a valid slot, so -1 has to mark the codes that have no input.
    _keyListMap.fill(-1);
    _hook->manager = this;
    listen(stage);
}

// The stage's listeners share ownership of the hook, not of the manager. Clearing the pointer
// makes events that arrive later stop in the forwarder instead of reaching a destroyed object.
FlxKeyManager::~FlxKeyManager() { _hook->manager = nullptr; }

void FlxKeyManager::listen(platform::EventDispatcher* stage) {
    if (!stage) return;
    std::shared_ptr<Hook> hook = _hook;
    auto forward = [hook](platform::Event& e, bool down) {
        FlxKeyManager* m = hook->manager;
        // A plain event under a key type is no key event.
        auto* key = dynamic_cast<platform::KeyboardEvent*>(&e);
        if (!m || !key) return;
        if (down) m->onKeyDown(*key);
        else m->onKeyUp(*key);
    };
    stage->addEventListener(platform::KeyboardEvent::KEY_DOWN, [forward](platform::Event& e) { forward(e, true); });
    stage->addEventListener(platform::KeyboardEvent::KEY_UP, [forward](platform::Event& e) { forward(e, false); });
}

// Adding a code twice keeps the first input and its state. The slot is taken before the push, so
// it equals the new input's index: the first key added gets slot 0.
void FlxKeyManager::addKey(int keyCode) {
    if (keyCode < 0 || keyCode >= FlxKey::CODE_LIMIT) return;
    if (_keyListMap[static_cast<std::size_t>(keyCode)] >= 0) return;
    _keyListMap[static_cast<std::size_t>(keyCode)] = static_cast<std::int16_t>(_keyListArray.size());
    _keyListArray.push_back(make<FlxInput>(keyCode));
}

void FlxKeyManager::onKeyUp(platform::KeyboardEvent& event) { onKeyEvent(event, false); }

void FlxKeyManager::onKeyDown(platform::KeyboardEvent& event) { onKeyEvent(event, true); }

void FlxKeyManager::onKeyEvent(platform::KeyboardEvent& event, bool down) {
    int code = resolveKeyCode(event);
    // Runs before the enabled and repeat checks, so listed keys are stopped even while the manager
    // is disabled or the key is auto-repeating.
    handlePreventDefaultKeys(code, event);
    if (!enabled) return;
    // A repeat is not a new press: taken as one, it would turn a first down
    // that has not been rolled yet into a plain hold, and the press would
    // never show as just pressed.
    if (down && (event.repeat || event.typedOnly)) return;
    updateKeyStates(code, down);
}

int FlxKeyManager::resolveKeyCode(const platform::KeyboardEvent& event) const {
    // Codes this large are never tracked; keep them from wrapping to ANY/NONE.
    return event.keyCode > 0x7fffffffu ? 0x7fffffff : static_cast<int>(event.keyCode);
}

// Only a key that was added can be stopped; a listed code without an input passes through.
void FlxKeyManager::handlePreventDefaultKeys(int keyCode, platform::KeyboardEvent& event) {
    FlxInput* key = getKey(keyCode);
    if (!key) return;
    if (std::find(preventDefaultKeys.begin(), preventDefaultKeys.end(), key->ID) == preventDefaultKeys.end()) return;
    event.stopImmediatePropagation();
    event.stopPropagation();
}

// ANY in the list matches whatever key the event carries, tracked or not; an empty list matches
// nothing.
bool FlxKeyManager::inKeyArray(std::span<const int> keys, const platform::KeyboardEvent& event) const {
    if (keys.empty()) return false;
    int code = resolveKeyCode(event);
    for (int k : keys)
        if (k == code || k == FlxKey::ANY) return true;
    return false;
}

const FlxBaseKeyList* FlxKeyManager::listFor(std::int32_t state) const {
    switch (state) {
        case FlxInputState::JUST_RELEASED: return &justReleased;
        case FlxInputState::RELEASED: return &released;
        case FlxInputState::PRESSED: return &pressed;
        case FlxInputState::JUST_PRESSED: return &justPressed;
        default: return nullptr;
    }
}

// ANY and NONE are answered by the list for that state, which walks the inputs itself and does not
// call back here. A state outside the four gives false for both, so NONE is not simply the
// negation of ANY there.
bool FlxKeyManager::checkStatus(int keyCode, std::int32_t state) const {
    if (keyCode == FlxKey::ANY || keyCode == FlxKey::NONE) {
        const FlxBaseKeyList* list = listFor(state);
        if (!list) return false;
        return keyCode == FlxKey::ANY ? list->get_ANY() : list->get_NONE();
    }
    FlxInput* key = getKey(keyCode);
    return key && key->hasState(state);
}

bool FlxKeyManager::checkKeyArrayState(std::span<const int> keys, std::int32_t state) const {
    for (int k : keys)
        if (checkStatus(k, state)) return true;
    return false;
}

// First means earliest added, not earliest pressed. PRESSED also matches a key that is
// JUST_PRESSED, so firstPressed finds a key in the very step it goes down; -1 means no match.
int FlxKeyManager::firstWithState(std::int32_t state) const {
    for (std::size_t i = 0; i < _keyListArray.size(); ++i) {
        const FlxInput* key = _keyListArray[i].get();
        if (key && key->hasState(state)) return key->ID;
    }
    return -1;
}

int FlxKeyManager::firstPressed() const { return firstWithState(FlxInputState::PRESSED); }
int FlxKeyManager::firstJustPressed() const { return firstWithState(FlxInputState::JUST_PRESSED); }
int FlxKeyManager::firstJustReleased() const { return firstWithState(FlxInputState::JUST_RELEASED); }

// The result shares ownership of the inputs, so they outlive a later destroy, but their states
// stay live rather than being a snapshot.
std::vector<Ref<FlxInput>> FlxKeyManager::getIsDown() const {
    std::vector<Ref<FlxInput>> down;
    for (std::size_t i = 0; i < _keyListArray.size(); ++i)
        if (_keyListArray[i] && _keyListArray[i]->get_pressed()) down.push_back(_keyListArray[i]);
    return down;
}

// The pointer is borrowed from the list; destroy may end its life.
FlxInput* FlxKeyManager::getKey(int keyCode) const {
    if (keyCode < 0 || keyCode >= FlxKey::CODE_LIMIT) return nullptr;
    int slot = _keyListMap[static_cast<std::size_t>(keyCode)];
    if (slot < 0 || static_cast<std::size_t>(slot) >= _keyListArray.size()) return nullptr;
    return _keyListArray[static_cast<std::size_t>(slot)].get();
}

void FlxKeyManager::updateKeyStates(int keyCode, bool down) {
    FlxInput* key = getKey(keyCode);
    if (!key) return;
    if (down) key->press();
    else key->release();
}

void FlxKeyManager::update() {
    for (std::size_t i = 0; i < _keyListArray.size(); ++i)
        if (_keyListArray[i]) _keyListArray[i]->update();
}

// Releases the inputs instead of clearing them: a held key becomes JUST_RELEASED and shows as such
// until it is rolled, while one already up becomes RELEASED.
void FlxKeyManager::reset() {
    for (std::size_t i = 0; i < _keyListArray.size(); ++i)
        if (_keyListArray[i]) _keyListArray[i]->release();
}

void FlxKeyManager::destroy() {
    _keyListArray.clear();
    _keyListArray.shrink_to_fit();
    // The slots must go together with the list, or addKey would take the old codes as already
    // present and refuse to add them again.
    _keyListMap.fill(-1);
}

}  // namespace flx
