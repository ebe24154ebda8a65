/*
 * Turns a press, drag and release into a rectangle in world coordinates and applies the sprites
 * found in it to the brain's selection. While a band is on, update stretches it from the fixed
 * start point to the current pointer, and draw outlines that same area. The release has the brain
 * search the area and hands the result to handleItemAddition. _selectionHappening ties these steps
 * together, so a band that was cancelled selects nothing when the button comes up.
 */
#include "engine/debug/interaction/Pointer.h"

#include <algorithm>

#include "engine/core/FlxBasic.h"
#include "engine/core/FlxG.h"
#include "engine/debug/DebuggerImages.h"
#include "engine/debug/interaction/Interaction.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/render/FlxCamera.h"
#include "platform/display/Graphics.h"

namespace flx {

Pointer::Pointer()
    : _selectionStartPoint(FlxPoint::get()), _selectionEndPoint(FlxPoint::get()), _selectionArea(FlxRect::get()) {}

Pointer::~Pointer() { Pointer::destroy(); }

// May run twice, once by an explicit call and again from the destructor, because each pointer is
// nulled after it is put back.
void Pointer::destroy() {
    for (FlxPoint** p : {&_selectionStartPoint, &_selectionEndPoint})
        if (*p) {
            (*p)->put();
            *p = nullptr;
        }
    if (_selectionArea) _selectionArea->put();
    _selectionArea = nullptr;
    _itemsInSelectionArea.clear();
    _selectionHappening = false;
    Tool::destroy();
}

Tool* Pointer::init(Interaction* brain) {
    Tool::init(brain);
    _name = "Pointer";
    setButton(debugger_images::cursorCross());
    setCursor(debugger_images::cursorCross());
    return this;
}

void Pointer::update() {
    // isActive also rules out a null brain, which the lines below dereference.
    if (!isActive() || !_selectionArea) return;
    if (_brain->pointerJustPressed && !_selectionHappening) startSelection();
    if (_selectionHappening) {
        _selectionEndPoint->set(_brain->flxPointer->x, _brain->flxPointer->y);
        calculateSelectionArea();
    }
    // Only a release that ends a band acts: one after a press on the
    // debugger's own controls, or after a band the mover cancelled, leaves
    // the selection as it is.
    if (_brain->pointerJustReleased && _selectionHappening) {
        stopSelection(true);
        if (_itemsInSelectionArea.empty()) {
            // handleItemAddition ignores an empty list, so a band that found nothing has to clear
            // the selection here.
            if (!_brain->keyPressed(Interaction::KEY_CONTROL)) _brain->clearSelection();
            return;
        }
        handleItemAddition(_itemsInSelectionArea);
        _itemsInSelectionArea.clear();
    }
}

void Pointer::startSelection() {
    _selectionHappening = true;
    _selectionCancelled = false;
    _selectionStartPoint->set(_brain->flxPointer->x, _brain->flxPointer->y);
    _itemsInSelectionArea.clear();
}

void Pointer::stopSelection(bool shouldSelect) {
    if (!_selectionHappening) return;
    _selectionEndPoint->set(_brain->flxPointer->x, _brain->flxPointer->y);
    calculateSelectionArea();
    // The search needs the final rectangle, so it runs after the recalculation above and before
    // the area is zeroed below.
    if (shouldSelect) _brain->findItemsWithinState(_itemsInSelectionArea, FlxG::state(), *_selectionArea);
    _selectionHappening = false;
    _selectionArea->set(0, 0, 0, 0);
}

void Pointer::cancelSelection() {
    if (!_selectionHappening) return;
    _selectionCancelled = true;
    stopSelection(false);
}

void Pointer::calculateSelectionArea() {
    double x = _selectionStartPoint->x, y = _selectionStartPoint->y;
    double w = _selectionEndPoint->x - x, h = _selectionEndPoint->y - y;
    // Keeps width and height from going negative when the pointer is left of or above the start:
    // from (50, 40) to (20, 60), w is -30, so it becomes 30 and x moves to 20, giving the area
    // (20, 40, 30, 20).
    if (w < 0) {
        w = -w;
        x -= w;
    }
    if (h < 0) {
        h = -h;
        y -= h;
    }
    _selectionArea->set(x, y, w, h);
}

void Pointer::handleItemAddition(const std::vector<Ref<FlxBasic>>& items) {
    if (items.empty() || !_brain->selectedItems) return;
    const bool adding = _brain->keyPressed(Interaction::KEY_CONTROL);
    FlxTypedGroup<FlxBasic>& selection = *_brain->selectedItems;
    if (!adding) _brain->clearSelection();
    for (const Ref<FlxBasic>& item : items) {
        const bool member = std::find(selection.members.begin(), selection.members.end(), item) != selection.members.end();
        // With A and B selected, a Control band over B and C removes B and adds C, leaving A and
        // C.
        if (adding && member) selection.remove(item.get(), true);
        else selection.add(item);
    }
}

void Pointer::draw() {
    platform::Graphics* gfx = _brain ? _brain->getDebugGraphics() : nullptr;
    if (!gfx || !_selectionHappening || !FlxG::camera) return;
    const FlxCamera& camera = *FlxG::camera;
    gfx->lineStyle(0.9, 0xBB0000);
    // The area is in world coordinates and the surface in view space, so scroll is subtracted: x
    // 120 with a scroll of 100 is drawn at 20.
    gfx->drawRect(_selectionArea->x - camera.scroll.x, _selectionArea->y - camera.scroll.y, _selectionArea->width,
                  _selectionArea->height);
    _brain->flushDebugGraphics();
}

}  // namespace flx
