#pragma once
// Base of the display tree. Objects are reference-counted: a parent holds its
// children by strong reference, a child knows its parent by raw pointer.
#include <cstdint>
#include <string>

#include "platform/RefCounted.h"
#include "platform/display/EventDispatcher.h"
#include "platform/geom/Matrix.h"

namespace platform {

class DisplayObjectContainer;
class Stage;
namespace gl {
class Renderer;
}

class DisplayObject : public RefCounted, public EventDispatcher {
public:
    DisplayObject() = default;
    ~DisplayObject() override;

    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    // Degrees, clockwise on screen.
    double rotation = 0;
    double alpha = 1;
    bool visible = true;
    std::string name;

    DisplayObjectContainer* parent() const { return _parent; }
    // The stage this object is displayed on, or nullptr when off-stage.
    Stage* stage() const;

    // Scale, then rotation, then translation.
    Matrix localMatrix() const;

    virtual DisplayObjectContainer* asContainer() { return nullptr; }
    virtual Stage* asStage() { return nullptr; }

    // Draws this object alone (not its children) with the concatenated
    // transform and alpha. Plain display objects draw nothing.
    virtual void renderSelf(gl::Renderer& renderer, const Matrix& world, double worldAlpha);

private:
    friend class DisplayObjectContainer;
    DisplayObjectContainer* _parent = nullptr;
};

}  // namespace platform
