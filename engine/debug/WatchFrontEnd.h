#pragma once
// The watch front end (FlxG::watch). Every entry accepts anything and does
// nothing: no watch window exists in this system.
#include <string_view>

#include "engine/util/Dynamic.h"
#include "engine/util/Reflect.h"

namespace flx {

// The debugger windows that would show watched values and tracked objects;
// nothing creates them.
class Watch;
class Tracker;

class WatchFrontEnd {
public:
    WatchFrontEnd() = default;

    void add(ObjectRef /*object*/, std::string_view /*field*/, std::string_view /*displayName*/) {}
    void remove(ObjectRef /*object*/, std::string_view /*field*/) {}
    void addQuick(std::string_view /*name*/, const Dynamic& /*value*/) {}
    void removeQuick(std::string_view /*name*/) {}
    void addMouse() {}
    void removeMouse() {}
    void addExpression(std::string_view /*expression*/, std::string_view /*displayName*/) {}
    void removeExpression(std::string_view /*displayName*/) {}
};

}  // namespace flx
