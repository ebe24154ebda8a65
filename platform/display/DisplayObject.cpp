/*
 * Places an object in its tree and answers questions that depend on that place. The raw parent
 * pointers are walked upward to find the stage, chain local matrices and carry an event to the
 * root, while bounds are gathered by recursing down through the children. Matrices are rebuilt
 * from the public fields on each call, so a changed position or scale needs no invalidation.
 */
#include "platform/display/DisplayObject.h"

#include <cmath>
#include <numbers>
#include <vector>
#include <algorithm>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

namespace platform {

DisplayObject::~DisplayObject() = default;

// An object is on stage when its topmost ancestor answers asStage(); a detached tree ends at an
// ordinary object, whose asStage() gives nullptr.
Stage* DisplayObject::stage() const {
    const DisplayObject* node = this;
    while (node->_parent) node = node->_parent;
    return const_cast<DisplayObject*>(node)->asStage();
}

Matrix DisplayObject::localMatrix() const {
    Matrix m;
    if (rotation == 0) {
        m.setTo(scaleX, 0, 0, scaleY, x, y);
    } else {
        // With rotation 90, scaleX 2 and scaleY 1 the terms are about (0, 2, -1, 0), so the
        // object's own x axis points down the screen at double length.
        double r = rotation * std::numbers::pi / 180.0;
        double cs = std::cos(r), sn = std::sin(r);
        m.setTo(scaleX * cs, scaleX * sn, -scaleY * sn, scaleY * cs, x, y);
    }
    return m;
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = localMatrix();
    for (const DisplayObject* node = _parent; node; node = node->_parent) m.concat(node->localMatrix());
    return m;
}

namespace {

// The concatenated matrix leads from the object out to the stage, so it is inverted to bring the
// stage pointer in.
GeomPoint pointerIn(const DisplayObject& object) {
    Stage* stage = object.stage();
    if (!stage) return {};
    Matrix m = object.concatenatedMatrix();
    m.invert();
    return m.transformPoint(stage->mouseX(), stage->mouseY());
}

void include(Rectangle& box, bool& any, const Rectangle& r, const Matrix& m) {
    const GeomPoint corners[4] = {m.transformPoint(r.x, r.y), m.transformPoint(r.right(), r.y),
                                  m.transformPoint(r.x, r.bottom()), m.transformPoint(r.right(), r.bottom())};
    for (const GeomPoint& p : corners) {
        if (!any) {
            // The first corner seeds an empty box. Starting from the default rectangle would
            // stretch every result to include the origin: corners at x 10 and 30 must give width
            // 20, not 30.
            box.setTo(p.x, p.y, 0, 0);
            any = true;
            continue;
        }
        const double l = std::min(box.x, p.x), t = std::min(box.y, p.y);
        const double r2 = std::max(box.right(), p.x), b = std::max(box.bottom(), p.y);
        box.setTo(l, t, r2 - l, b - t);
    }
}

// Neither `visible` nor `scrollRect` is consulted, so hidden or clipped children still count
// towards the box.
void collectBounds(DisplayObject& node, const Matrix& toTarget, Rectangle& box, bool& any) {
    Rectangle own;
    if (node.ownBounds(own)) include(box, any, own, toTarget);
    if (DisplayObjectContainer* c = node.asContainer()) {
        for (int i = 0; i < c->numChildren(); ++i) {
            DisplayObject* child = c->getChildAt(i);
            Matrix m = child->localMatrix();
            m.concat(toTarget);
            collectBounds(*child, m, box, any);
        }
    }
}

}  // namespace

double DisplayObject::mouseX() const { return pointerIn(*this).x; }
double DisplayObject::mouseY() const { return pointerIn(*this).y; }

bool DisplayObject::ownBounds(Rectangle&) { return false; }

// A target that is not an ancestor is never met, and the walk then runs to the root as it does for
// nullptr. Passing the object itself leaves the matrix untouched and gives the box in its own
// space.
Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) {
    // This object's space to the target's: up the parents until the target.
    Matrix toTarget;
    for (const DisplayObject* node = this; node && node != targetSpace; node = node->_parent)
        toTarget.concat(node->localMatrix());
    Rectangle box;
    bool any = false;
    collectBounds(*this, toTarget, box, any);
    return box;
}

double DisplayObject::width() { return getBounds(_parent).width; }
double DisplayObject::height() { return getBounds(_parent).height; }

bool DisplayObject::dispatchBubbling(Event& event) {
    // The path is fixed before any listener runs and held by strong
    // reference, so a listener that moves or drops an object cannot cut it.
    std::vector<Ref<DisplayObject>> path;
    for (DisplayObject* node = this; node; node = node->_parent) path.emplace_back(node);
    beginDispatch(event);
    // stopPropagation lets the remaining listeners of the current object finish before the loop
    // ends. `target` stays as beginDispatch set it; deliver changes only currentTarget.
    for (const Ref<DisplayObject>& node : path) {
        node->deliver(event);
        if (event.isPropagationStopped()) break;
    }
    return !event.isDefaultPrevented();
}

void DisplayObject::renderSelf(gl::Renderer&, const Matrix&, double) {}

}  // namespace platform
