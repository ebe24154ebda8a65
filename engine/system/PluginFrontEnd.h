#pragma once
// Engine objects updated and drawn every frame. The engine-core issue adds
// the global timer manager and then the tween manager as the first two.
#include <typeinfo>
#include <vector>

#include "engine/core/FlxBasic.h"

namespace flx {

class PluginFrontEnd {
public:
    std::vector<Ref<FlxBasic>> list;

    // Appends the plugin unless one of the same class is listed already.
    FlxBasic* add(const Ref<FlxBasic>& plugin) {
        for (const Ref<FlxBasic>& p : list)
            if (p && typeid(*p) == typeid(*plugin)) return plugin.get();
        list.push_back(plugin);
        return plugin.get();
    }
};

}  // namespace flx
