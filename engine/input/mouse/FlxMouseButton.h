#pragma once
// One mouse button: its digital state plus where (screen position on the
// default camera) and when (game ticks) it was last pressed. Each release
// seen by an update adds a swipe to FlxG::swipes.
#include <cstdint>

#include "engine/input/FlxInput.h"
#include "engine/math/FlxPoint.h"
#include "engine/util/IFlxDestroyable.h"

namespace flx {

class FlxMouse;

class FlxMouseButton : public FlxInput, public IFlxDestroyable {
public:
    static constexpr int LEFT = -1;
    static constexpr int MIDDLE = -2;
    static constexpr int RIGHT = -3;

    // owner is used only while FlxG::mouse is unset; otherwise the global
    // mouse's position is the one recorded, as for every button.
    explicit FlxMouseButton(int id, FlxMouse* owner = nullptr);

    FlxPoint justPressedPosition;
    // -1 until the first press is seen.
    std::int32_t justPressedTimeInTicks = -1;

    // Stage listeners; they act only while the mouse is enabled.
    void onDown();
    void onUp();
    void update() override;
    void destroy() override;

    // FlxG::mouse's button for -1, -2 or -3; null for any other id.
    static FlxMouseButton* getByID(int id);

private:
    FlxMouse* _owner;
    bool _destroyed = false;

    FlxMouse* mouse() const;
};

}  // namespace flx
