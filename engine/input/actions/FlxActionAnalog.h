#pragma once
// An action that also carries an x / y value, filled by the analog inputs
// that fire during its evaluation.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/input/actions/FlxAction.h"
#include "engine/input/actions/FlxActionInputAnalog.h"
#include "engine/input/actions/FlxInputDeviceID.h"

namespace flx {

class FlxActionAnalog : public FlxAction {
public:
    using Callback = std::function<void(FlxActionAnalog&)>;

    explicit FlxActionAnalog(std::string name_ = {}, Callback callback_ = {});

    Callback callback;

    // The last evaluation's value; 0 when no input delivered one.
    double x() const { return _x.value_or(0.0); }
    double y() const { return _y.value_or(0.0); }

    bool check() override;
    // A check whose answer is dropped. An evaluation starts from no value;
    // a second update in the same frame (two update steps) is answered from
    // the frame's evaluation and keeps its value, so x() and y() read the
    // same in every step of a frame.
    void update() override;
    void destroy() override;

    FlxActionAnalog& add(const Ref<FlxActionInput>& input);
    // The typed adders.
    // A stick, trigger, pointer axis or the directional pad of that pad.
    FlxActionAnalog& addGamepad(int inputID, std::int32_t trigger, std::int32_t axis = FlxAnalogAxis::EITHER,
                                std::int32_t gamepadID = FlxInputDeviceID::FIRST_ACTIVE);
    // Mouse motion: pixels per unit, dead zone, then invertY before invertX.
    FlxActionAnalog& addMouseMotion(std::int32_t trigger, std::int32_t axis = FlxAnalogAxis::EITHER,
                                    std::int32_t pixelsPerUnit = 10, double deadZone = 0.1, bool invertY = false,
                                    bool invertX = false);
    FlxActionAnalog& addMousePosition(std::int32_t trigger, std::int32_t axis = FlxAnalogAxis::EITHER);
    // Mouse motion while that button (-1 left, -2 middle, -3 right) is held.
    FlxActionAnalog& addMouseClickAndDragMotion(int buttonID, std::int32_t trigger,
                                                std::int32_t axis = FlxAnalogAxis::EITHER,
                                                std::int32_t pixelsPerUnit = 10, double deadZone = 0.1,
                                                bool invertY = false, bool invertX = false);

    // The base text, then " x/y:" and the two values ("null" when absent).
    std::string toString() const override;
};

}  // namespace flx
