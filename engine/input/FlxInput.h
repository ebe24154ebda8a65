#pragma once
// One digital control. Platform events change the state at once (press,
// release); the game loop rolls it once per update step (update), so a
// "just" state is seen by game code in exactly one step.
#include <cstdint>

#include "engine/input/FlxInputState.h"
#include "engine/input/IFlxInput.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxInput : public RefCounted, public IFlxInput {
public:
    explicit FlxInput(int ID_) : ID(ID_) {}

    // Key code, button id or touch-point id.
    int ID;
    std::int32_t current = FlxInputState::RELEASED;
    std::int32_t last = FlxInputState::RELEASED;

    void press() {
        last = current;
        current = isDown(current) ? FlxInputState::PRESSED : FlxInputState::JUST_PRESSED;
    }
    void release() {
        last = current;
        current = isDown(current) ? FlxInputState::JUST_RELEASED : FlxInputState::RELEASED;
    }
    // The per-step roll; the mouse button adds to it.
    virtual void update();
    void reset() { current = last = FlxInputState::RELEASED; }

    bool hasState(std::int32_t state) const {
        switch (state) {
            case FlxInputState::JUST_RELEASED: return current == FlxInputState::JUST_RELEASED;
            case FlxInputState::RELEASED: return isUpState(current);
            case FlxInputState::PRESSED: return isDown(current);
            case FlxInputState::JUST_PRESSED: return current == FlxInputState::JUST_PRESSED;
            default: return false;
        }
    }

    bool get_justReleased() const override { return current == FlxInputState::JUST_RELEASED; }
    bool get_released() const override { return isUpState(current); }
    bool get_pressed() const override { return isDown(current); }
    bool get_justPressed() const override { return current == FlxInputState::JUST_PRESSED; }

private:
    static bool isDown(std::int32_t s) { return s == FlxInputState::PRESSED || s == FlxInputState::JUST_PRESSED; }
    static bool isUpState(std::int32_t s) { return s == FlxInputState::RELEASED || s == FlxInputState::JUST_RELEASED; }
};

}  // namespace flx
