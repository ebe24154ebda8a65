/*
 * Supplies the state clearing and draw counting that quad and triangle batches build on by calling
 * these versions from their overrides.
 */
#include "engine/render/tile/FlxDrawBaseItem.h"

#include "engine/graphics/FlxGraphic.h"

namespace flx {

int FlxDrawBaseItem::drawCalls = 0;

void FlxDrawBaseItem::reset() {
    graphics = nullptr;
    antialiasing = false;
    nextTyped = nullptr;
    next = nullptr;
}

void FlxDrawBaseItem::dispose() {
    graphics = nullptr;
    next = nullptr;
    type = FlxDrawItemType::TILES;
    nextTyped = nullptr;
}

void FlxDrawBaseItem::render(FlxCamera&) { ++drawCalls; }

// Ignores the quad; both batch kinds override this.
void FlxDrawBaseItem::addQuad(const FlxFrame&, const FlxMatrix&, const platform::ColorTransform*) {}

}  // namespace flx
