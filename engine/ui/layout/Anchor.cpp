/*
 * Works out where a placed object's top left corner goes: a point on the destination, less a share
 * of the object's own size, plus the offset. Each axis has its own AnchorPoint record. Both
 * records are null after destroy, so placing, flipping and cloning test them before use.
 */
#include "engine/ui/layout/Anchor.h"

#include "engine/core/FlxObject.h"

namespace flx {

Anchor::Anchor(double xOffset, double yOffset, const std::string& xSide, const std::string& ySide,
               const std::string& xFlush, const std::string& yFlush)
    : x(make<AnchorPoint>(xOffset, xSide, xFlush)), y(make<AnchorPoint>(yOffset, ySide, yFlush)) {}

void Anchor::anchorThing(FlxObject* thing, FlxObject* destination) const {
    if (!thing || !destination || !x || !y) return;
    const double dw = destination->get_width();
    const double dh = destination->get_height();
    const double tw = thing->get_width();
    const double th = thing->get_height();

    // Side picks the destination point and flush the object's edge. With a destination at 100, 50
    // wide, an object 20 wide and offset 5, side "right" with flush "left" gives 100 + 50 + 5 =
    // 155; with flush "right" it gives 155 - 20 = 135.
    double px = destination->x;
    if (x->side == CENTER)
        px += dw / 2;
    else if (x->side == RIGHT)
        px += dw;
    double py = destination->y;
    if (y->side == BOTTOM)
        py += dh;
    else if (y->side == CENTER)
        py += dh / 2;

    if (x->flush == CENTER)
        px -= tw / 2;
    else if (x->flush == RIGHT)
        px -= tw;
    if (y->flush == BOTTOM)
        py -= th;
    else if (y->flush == CENTER)
        py -= th / 2;

    thing->set_x(px + x->offset);
    thing->set_y(py + y->offset);
}

std::string Anchor::flipAnchorSide(const std::string& side) {
    if (side == LEFT) return RIGHT;
    if (side == RIGHT) return LEFT;
    if (side == TOP) return BOTTOM;
    if (side == BOTTOM) return TOP;
    return side;
}

namespace {
void writeAxis(const AnchorPoint& from, AnchorPoint& to, bool flip) {
    if (flip) {
        // Locals first: `to` may be `from` when an anchor flips itself.
        std::string side = Anchor::flipAnchorSide(from.side);
        std::string flush = Anchor::flipAnchorSide(from.flush);
        to.offset = -from.offset;
        to.side = std::move(side);
        to.flush = std::move(flush);
    } else if (&to != &from) {
        to.offset = from.offset;
        to.side = from.side;
        to.flush = from.flush;
    }
}
}  // namespace

Ref<Anchor> Anchor::getFlipped(bool flipX, bool flipY, Anchor* rewrite) const {
    // A destroyed anchor has nothing to mirror: the target comes back untouched, or null when none
    // was given.
    if (!x || !y) return Ref<Anchor>(rewrite);
    Ref<Anchor> out = rewrite ? Ref<Anchor>(rewrite) : make<Anchor>(0, 0, CENTER, CENTER, CENTER, CENTER);
    // The rewrite target may have been destroyed earlier, so its missing points are made anew
    // before being written.
    if (!out->x) out->x = make<AnchorPoint>();
    if (!out->y) out->y = make<AnchorPoint>();
    writeAxis(*x, *out->x, flipX);
    writeAxis(*y, *out->y, flipY);
    return out;
}

Ref<Anchor> Anchor::clone() const {
    if (!x || !y) return make<Anchor>(0, 0, CENTER, CENTER, CENTER, CENTER);
    return make<Anchor>(x->offset, y->offset, x->side, y->side, x->flush, y->flush);
}

void Anchor::destroy() {
    x = nullptr;
    y = nullptr;
}

}  // namespace flx
