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
    // Creates the timer and tween managers and makes them the global ones
    // (each hooks its own clear() to FlxG::signals->preStateSwitch).
    PluginFrontEnd();

    // Points FlxTimer::globalManager and FlxTween::globalManager at the
    // listed timer and tween managers (the constructor does it for the ones
    // it makes; whoever pointed them elsewhere can put them back).
    void makeManagersGlobal();

    std::vector<Ref<FlxBasic>> list;

    // Appends the plugin unless one of the same class is listed already;
    // either way the given plugin is returned.
    FlxBasic* add(const Ref<FlxBasic>& plugin) {
        if (!plugin) return nullptr;
        // Bound first: typeid of a call's result would draw clang's warning.
        const FlxBasic& added = *plugin;
        for (const Ref<FlxBasic>& p : list) {
            if (!p) continue;
            const FlxBasic& listed = *p;
            if (typeid(listed) == typeid(added)) return plugin.get();
        }
        list.push_back(plugin);
        return plugin.get();
    }

    // The first listed plugin that is a T (or derives from one), or null.
    template <class T>
    T* get() const {
        for (const Ref<FlxBasic>& p : list)
            if (T* t = dynamic_cast<T*>(p.get())) return t;
        return nullptr;
    }

    // Takes out the last occurrence of the plugin; an unlisted one is left
    // alone. The plugin is returned either way.
    FlxBasic* remove(FlxBasic* plugin) {
        for (std::size_t i = list.size(); i-- > 0;) {
            if (list[i].get() == plugin) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        return plugin;
    }

    // Removes every listed T; true when at least one went.
    template <class T>
    bool removeType() {
        bool removed = false;
        for (std::size_t i = list.size(); i-- > 0;) {
            if (dynamic_cast<T*>(list[i].get())) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
            }
        }
        return removed;
    }

    // Indexed loops: a plugin may add or remove plugins while it runs.
    void update(double elapsed) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            FlxBasic* p = list[i].get();
            if (p && p->exists && p->active) p->update(elapsed);
        }
    }

    void draw() {
        for (std::size_t i = 0; i < list.size(); ++i) {
            FlxBasic* p = list[i].get();
            if (p && p->exists && p->visible) p->draw();
        }
    }
};

}  // namespace flx
