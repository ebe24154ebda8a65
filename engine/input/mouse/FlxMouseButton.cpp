/*
 * Turns stage press and release events into a button state and, from that state, into swipes.
 * onDown and onUp change the inherited state between updates; update then rolls it and acts on the
 * outcome, so the press position and time stored at one update are what a later release hands to
 * the swipe.
 */
#include "engine/input/mouse/FlxMouseButton.h"

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/input/FlxSwipe.h"
#include "engine/input/mouse/FlxMouse.h"

namespace flx {

FlxMouseButton::FlxMouseButton(int id, FlxMouse* owner) : FlxInput(id), _owner(owner) {}

FlxMouse* FlxMouseButton::mouse() const { return FlxG::mouse ? FlxG::mouse : _owner; }

void FlxMouseButton::onDown() {
    FlxMouse* m = mouse();
    if (_destroyed || !m || !m->enabled) return;
    press();
}

void FlxMouseButton::onUp() {
    FlxMouse* m = mouse();
    if (_destroyed || !m || !m->enabled) return;
    release();
}

void FlxMouseButton::update() {
    FlxInput::update();
    if (_destroyed) return;
    FlxMouse* m = mouse();
    if (!m) return;
    if (current == FlxInputState::JUST_PRESSED) {
        justPressedPosition.set(m->screenX, m->screenY);
        justPressedTimeInTicks = FlxG::game ? FlxG::game->ticks : 0;
    } else if (current == FlxInputState::JUST_RELEASED) {
        if (!FlxG::swipes) return;
        FlxPoint* end = m->getScreenPosition(nullptr, FlxPointer::_cachedPoint());
        FlxG::swipes->push_back(FlxSwipe::recycled(ID, justPressedPosition, *end, justPressedTimeInTicks));
    }
}

void FlxMouseButton::destroy() {
    // The swipes hold copies of the press position, so nothing they keep
    // goes away with the button.
    _destroyed = true;
    // Clearing the owner alone would not silence the button, since mouse() still finds
    // FlxG::mouse; the flag above is what stops onDown, onUp and the recording in update.
    _owner = nullptr;
}

FlxMouseButton* FlxMouseButton::getByID(int id) {
    FlxMouse* m = FlxG::mouse;
    if (!m) return nullptr;
    switch (id) {
        case LEFT: return m->_leftButton.get();
        case MIDDLE: return m->_middleButton.get();
        case RIGHT: return m->_rightButton.get();
        default: return nullptr;
    }
}

}  // namespace flx
