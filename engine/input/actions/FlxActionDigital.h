#pragma once
// An action that answers yes or no, with typed adders for its inputs.
#include <functional>
#include <string>

#include "engine/input/IFlxInput.h"
#include "engine/input/actions/FlxAction.h"
#include "engine/input/actions/FlxInputDeviceID.h"

namespace flx {

class FlxActionDigital : public FlxAction {
public:
    using Callback = std::function<void(FlxActionDigital&)>;

    explicit FlxActionDigital(std::string name_ = {}, Callback callback_ = {});

    // Runs on every check that answers true, cached answers included.
    Callback callback;

    bool check() override;
    void destroy() override;

    FlxActionDigital& add(const Ref<FlxActionInput>& input);
    // A keyboard input for the key (FlxKey code, ANY or NONE).
    FlxActionDigital& addKey(int key, std::int32_t trigger);
    // A mouse input for the button (-1 left, -2 middle, -3 right).
    FlxActionDigital& addMouse(int buttonID, std::int32_t trigger);
    // A wheel input: positive for deltas above 0, else for deltas below.
    FlxActionDigital& addMouseWheel(bool positive, std::int32_t trigger);
    // A gamepad input for the logical input id on that pad.
    FlxActionDigital& addGamepad(int inputID, std::int32_t trigger,
                                 std::int32_t gamepadID = FlxInputDeviceID::FIRST_ACTIVE);
    // An input that reads the object's IFlxInput answers (see
    // FlxActionInputDigitalIFlxInput for who keeps the object alive).
    FlxActionDigital& addInput(IFlxInput* input, std::int32_t trigger);
};

}  // namespace flx
