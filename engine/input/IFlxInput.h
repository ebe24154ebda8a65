#pragma once
// The four read-only answers of every digital control (keys, buttons,
// touches, button widgets).

namespace flx {

class IFlxInput {
public:
    virtual ~IFlxInput() = default;
    virtual bool get_justReleased() const = 0;
    virtual bool get_released() const = 0;
    virtual bool get_pressed() const = 0;
    virtual bool get_justPressed() const = 0;
};

}  // namespace flx
