#pragma once
// The mover: drags the selected objects with the pointer, as the active
// tool or, while Shift is held, over whatever tool is on (a band the
// selection tool started with the same press is cancelled). The objects
// keep their offsets to one another.
#include "engine/debug/interaction/Tool.h"

namespace flx {

class FlxPoint;

class Mover : public Tool {
public:
    Mover() = default;
    ~Mover() override;

    Tool* init(Interaction* brain) override;
    void update() override;
    void destroy() override;

    void startDragging();
    void doDragging();
    void stopDragging() { _dragging = false; }
    bool dragging() const { return _dragging; }

private:
    bool _dragging = false;
    // The brain's pointer at the end of the mover's last update.
    FlxPoint* _lastCursorPosition = nullptr;
};

}  // namespace flx
