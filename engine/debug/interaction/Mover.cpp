/*
 * Moves the selected objects by the distance the brain's pointer travelled between two updates.
 * The first update with the button held only starts a drag; later ones apply the difference from
 * the stored position, which is refreshed by each update that passes the entry checks. init must
 * run first, since it supplies both the brain and that stored position.
 */
#include "engine/debug/interaction/Mover.h"

#include "engine/core/FlxObject.h"
#include "engine/debug/DebuggerImages.h"
#include "engine/debug/interaction/Interaction.h"
#include "engine/debug/interaction/Pointer.h"
#include "engine/math/FlxPoint.h"

namespace flx {

Mover::~Mover() { Mover::destroy(); }

void Mover::destroy() {
    if (_lastCursorPosition) _lastCursorPosition->put();
    _lastCursorPosition = nullptr;
    _dragging = false;
    Tool::destroy();
}

Tool* Mover::init(Interaction* brain) {
    Tool::init(brain);
    _name = "Mover";
    _shortcut = "Shift";
    if (!_lastCursorPosition) _lastCursorPosition = FlxPoint::get();
    setButton(debugger_images::moverTool());
    setCursor(debugger_images::moverTool());
    return this;
}

void Mover::update() {
    if (!_brain || !_lastCursorPosition || !_brain->flxPointer) return;
    if (_brain->activeTool != this && !_brain->keyPressed(Interaction::KEY_SHIFT)) return;
    if (_brain->pointerPressed) {
        if (_dragging) doDragging();
        else startDragging();
    } else if (_brain->pointerJustReleased) {
        _dragging = false;
    }
    // Has to follow doDragging, which needs the old position: with x stored as 100 and the pointer
    // now at 104, objects move by 4, while storing first would make that 0.
    _lastCursorPosition->set(_brain->flxPointer->x, _brain->flxPointer->y);
}

void Mover::startDragging() {
    if (_dragging) return;
    _dragging = true;
    if (_brain->activeTool != this)
        if (auto* pointer = dynamic_cast<Pointer*>(_brain->activeTool)) pointer->cancelSelection();
}

void Mover::doDragging() {
    if (!_brain->selectedItems) return;
    const double dx = _brain->flxPointer->x - _lastCursorPosition->x;
    const double dy = _brain->flxPointer->y - _lastCursorPosition->y;
    for (const Ref<FlxBasic>& member : _brain->selectedItems->members)
        if (auto* object = dynamic_cast<FlxObject*>(member.get())) {
            object->set_x(object->x + dx);
            object->set_y(object->y + dy);
        }
}

}  // namespace flx
