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
    // Whether the pointer can hit this object and its children. An object
    // with it off (a custom cursor drawn under the pointer) is never the
    // target of a mouse event and hides nothing under it.
    bool mouseEnabled = true;

    DisplayObjectContainer* parent() const { return _parent; }
    // The stage this object is displayed on, or nullptr when off-stage.
    Stage* stage() const;

    // Scale, then rotation, then translation.
    Matrix localMatrix() const;
    // This object's space to the space of its topmost ancestor (the stage's
    // when it is on one).
    Matrix concatenatedMatrix() const;
    // The stage pointer in this object's own space (0 off-stage).
    double mouseX() const;
    double mouseY() const;

    // The box this object draws itself in, in its own space, children not
    // included; false for an object that has no box of its own.
    virtual bool ownBounds(Rectangle& out);
    // The box of this object and its descendants in the space of
    // `targetSpace` (an ancestor, or nullptr for the topmost one); empty when
    // nothing has a box.
    Rectangle getBounds(const DisplayObject* targetSpace);
    // getBounds in the parent's space: what the object covers there.
    double width();
    double height();

    // Dispatches the event on this object and then on each ancestor up to
    // the root, with `target` this object, until a listener stops the
    // propagation. Returns false when a listener prevented its default.
    bool dispatchBubbling(Event& event);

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
