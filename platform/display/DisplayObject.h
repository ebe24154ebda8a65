#pragma once
// Base of the display tree. Objects are reference-counted: a parent holds its
// children by strong reference, a child knows its parent by raw pointer.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/RefCounted.h"
#include "platform/display/BlendMode.h"
#include "platform/display/EventDispatcher.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class DisplayObjectContainer;
class Graphics;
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
    // Applied to this object and its children on top of the parent's. Its
    // alphaMultiplier multiplies with `alpha`.
    ColorTransform colorTransform;
    // How this object's drawing, and that of its descendants left at
    // NORMAL, combines with what is under it. There is no group
    // compositing: each descendant blends on its own (see gl::Renderer).
    BlendMode blendMode = BlendMode::NORMAL;
    // When set, the object's drawing and children are shifted by (-x, -y)
    // and clipped to (0, 0, width, height) of the object's own space.
    std::optional<Rectangle> scrollRect;

    DisplayObjectContainer* parent() const { return _parent; }
    // The stage this object is displayed on, or nullptr when off-stage.
    Stage* stage() const;

    // Scale, then rotation, then translation.
    Matrix localMatrix() const;

    virtual DisplayObjectContainer* asContainer() { return nullptr; }
    virtual Stage* asStage() { return nullptr; }
    // The vector drawing of this object itself, if it has any.
    virtual const Graphics* vectorGraphics() const { return nullptr; }

    // Draws this object alone (not its children) with the concatenated
    // transform and alpha. Plain display objects draw nothing.
    virtual void renderSelf(gl::Renderer& renderer, const Matrix& world, double worldAlpha);

private:
    friend class DisplayObjectContainer;
    DisplayObjectContainer* _parent = nullptr;
};

}  // namespace platform
