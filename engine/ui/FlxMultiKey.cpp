/*
 * Answers the binding checks from the global keyboard, which is looked up again at each call, so
 * bindings may exist before it does.
 */
#include "engine/ui/FlxMultiKey.h"

#include <span>

#include "engine/core/FlxG.h"
#include "engine/input/FlxInputState.h"
#include "engine/input/FlxKeyboard.h"

namespace flx {

namespace {
bool keyState(int key, std::int32_t state) { return FlxG::keys && FlxG::keys->checkStatus(key, state); }
bool anyHeld(const FlxBaseMultiInput::Ids& keys) {
    // A missing list or keyboard counts as nothing held, so checkCombos(true) fails while
    // checkForbiddens(false) passes.
    if (!keys || !FlxG::keys) return false;
    return FlxG::keys->checkKeyArrayState(std::span<const int>(*keys), FlxInputState::PRESSED);
}
}  // namespace

bool FlxMultiKey::checkJustPressed() const { return keyState(input, FlxInputState::JUST_PRESSED); }
bool FlxMultiKey::checkJustReleased() const { return keyState(input, FlxInputState::JUST_RELEASED); }
bool FlxMultiKey::checkPressed() const { return keyState(input, FlxInputState::PRESSED); }
bool FlxMultiKey::checkCombos(bool value) const { return anyHeld(combos) == value; }
bool FlxMultiKey::checkForbiddens(bool value) const { return anyHeld(forbiddens) == value; }

}  // namespace flx
