/*
 * Stores and clears the callbacks that the point's report methods call when a coordinate changes.
 */
#include "engine/math/FlxCallbackPoint.h"

#include <utility>

namespace flx {

FlxCallbackPoint::FlxCallbackPoint(Callback setXCallback, Callback setYCallback, Callback setXYCallback)
    : FlxPoint(Reporting{}),
      _setXCallback(std::move(setXCallback)),
      _setYCallback(std::move(setYCallback)),
      _setXYCallback(std::move(setXYCallback)) {
    // With just an X callback, one reportSet() calls it three times: for x, for y and for the
    // pair.
    if (_setXCallback) {
        if (!_setYCallback) _setYCallback = _setXCallback;
        if (!_setXYCallback) _setXYCallback = _setXCallback;
    }
}

void FlxCallbackPoint::destroy() {
    FlxPoint::destroy();
    // From here on, writes still store their value but report to nobody.
    _setXCallback = nullptr;
    _setYCallback = nullptr;
    _setXYCallback = nullptr;
}

const PropertyTable& FlxCallbackPoint::propertyTable() {
    static const PropertyTable table("FlxCallbackPoint", &FlxPoint::propertyTable(), {});
    return table;
}

}  // namespace flx
