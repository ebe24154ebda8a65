#pragma once
// A widget whose buttons can be told to ignore the pointer: while
// `skipButtonUpdate` is set, hovering, pressing and clicking do nothing.
// Composite widgets pass the value on to their inner buttons.
namespace flx {

class IFlxUIClickable {
public:
    virtual ~IFlxUIClickable() = default;

    virtual bool get_skipButtonUpdate() const = 0;
    virtual bool set_skipButtonUpdate(bool value) = 0;
};

}  // namespace flx
