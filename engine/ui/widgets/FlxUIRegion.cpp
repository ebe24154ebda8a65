/*
 * Builds a rectangle sprite over a single transparent pixel and publishes its name and broadcast
 * flag as properties.
 */
#include "engine/ui/widgets/FlxUIRegion.h"

namespace flx {

FlxUIRegion::FlxUIRegion(double X, double Y, double W, double H) : FlxSprite(X, Y) {
    makeGraphic(1, 1, 0x00000000);
    // The box starts at least 1 by 1: a W of 0 becomes 1.
    set_width(W < 1 ? 1 : W);
    set_height(H < 1 ? 1 : H);
}

const PropertyTable& FlxUIRegion::propertyTable() {
    static const PropertyTable table(
        "FlxUIRegion", &FlxSprite::propertyTable(),
        {field<&FlxUIRegion::name>("name"), field<&FlxUIRegion::broadcastToFlxUI>("broadcastToFlxUI")});
    return table;
}

}  // namespace flx
