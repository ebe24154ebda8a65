#pragma once
// A widget whose size a layout can set as a box: `resize` takes the
// requested width and height and the widget decides how to honour them.
namespace flx {

class IResizable {
public:
    virtual ~IResizable() = default;

    virtual double get_width() const = 0;
    virtual double set_width(double value) = 0;
    virtual double get_height() const = 0;
    virtual double set_height(double value) = 0;
    virtual void resize(double w, double h) = 0;
};

}  // namespace flx
