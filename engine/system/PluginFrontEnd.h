#pragma once
// Engine objects updated and drawn every frame. The global timer manager
// comes first, then the tween manager; both empty their lists on every
// state switch.
#include <typeinfo>
#include <vector>

#include "engine/core/FlxBasic.h"

namespace flx {

class PluginFrontEnd {
public:
    // Creates the timer and tween managers, makes them the global ones and
    // hooks their clear() to FlxG::signals->preStateSwitch.
    PluginFrontEnd();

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
