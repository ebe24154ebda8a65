#pragma once
// A point that reports each coordinate change to callbacks; the sprite
// group forwards its scale, origin, offset and scroll factor this way. It
// never enters the pool. Only set() fires the X-and-Y callback: operations
// that write x and y one after the other fire the X and then the Y callback,
// each seeing the point half updated.
#include <functional>

#include "engine/math/FlxPoint.h"

namespace flx {

class FlxCallbackPoint : public FlxPoint {
public:
    using Callback = std::function<void(FlxPoint*)>;

    // With only an X callback given, it also stands in for the other two.
    // The base construction runs before any callback is stored, so none fires.
    explicit FlxCallbackPoint(Callback setXCallback, Callback setYCallback = nullptr,
                              Callback setXYCallback = nullptr);

    void put() override {}
    void destroy() override;

    // The callbacks are functions and are not reachable by name; x and y
    // writes by name still go through the setters above.
    static const PropertyTable& propertyTable();

protected:
    FlxPoint* reportSet(double x, double y) override {
        reportX(x);
        reportY(y);
        if (_setXYCallback) _setXYCallback(this);
        return this;
    }
    double reportX(double value) override {
        x = value;
        if (_setXCallback) _setXCallback(this);
        return value;
    }
    double reportY(double value) override {
        y = value;
        if (_setYCallback) _setYCallback(this);
        return value;
    }

private:
    Callback _setXCallback;
    Callback _setYCallback;
    Callback _setXYCallback;
};

}  // namespace flx
