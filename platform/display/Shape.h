#pragma once
// A display object that only holds vector drawing. Drawing a Shape into a
// bitmap renders its graphics; its own placement is not applied (the caller's
// matrix places it).
#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace platform {

class Shape : public DisplayObject {
public:
    Graphics& graphics() { return _graphics; }
    const Graphics& graphics() const { return _graphics; }
    const Graphics* vectorGraphics() const override { return &_graphics; }

private:
    Graphics _graphics;
};

}  // namespace platform
