#pragma once
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"

namespace platform {

// The general-purpose container of the display list.
class Sprite : public DisplayObjectContainer {
public:
    Sprite() = default;
    ~Sprite() override = default;

    // Vector drawing of the sprite itself, under its children.
    Graphics& graphics() { return _graphics; }
    const Graphics& graphics() const { return _graphics; }
    const Graphics* vectorGraphics() const override { return &_graphics; }

private:
    Graphics _graphics;
};

}  // namespace platform
