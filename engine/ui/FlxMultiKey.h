#pragma once
// A key of the keyboard (FlxG::keys) with combo and forbidden keys.
#include "engine/ui/FlxBaseMultiInput.h"

namespace flx {

class FlxMultiKey : public FlxBaseMultiInput {
public:
    using FlxBaseMultiInput::FlxBaseMultiInput;

    bool checkJustPressed() const override;
    bool checkJustReleased() const override;
    bool checkPressed() const override;
    bool checkCombos(bool value) const override;
    bool checkForbiddens(bool value) const override;
};

}  // namespace flx
