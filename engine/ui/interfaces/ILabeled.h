#pragma once
// A widget with a text label (text buttons, check boxes).
namespace flx {

class FlxUIText;

class ILabeled {
public:
    virtual ~ILabeled() = default;

    virtual FlxUIText* getLabel() = 0;
    // Returns the label it set.
    virtual FlxUIText* setLabel(FlxUIText* t) = 0;
};

}  // namespace flx
