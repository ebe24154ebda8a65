#include "platform/display/DisplayObject.h"

#include <cmath>
#include <numbers>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

namespace platform {

DisplayObject::~DisplayObject() = default;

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
        double r = rotation * std::numbers::pi / 180.0;
        double cs = std::cos(r), sn = std::sin(r);
        m.setTo(scaleX * cs, scaleX * sn, -scaleY * sn, scaleY * cs, x, y);
    }
    return m;
}

void DisplayObject::renderSelf(gl::Renderer&, const Matrix&, double) {}

}  // namespace platform
