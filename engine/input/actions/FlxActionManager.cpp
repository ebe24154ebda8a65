#include "engine/input/actions/FlxActionManager.h"

#include <algorithm>

#include "engine/util/FlxDestroyUtil.h"

namespace flx {

int FlxActionManager::addSet(const Ref<FlxActionSet>& set) {
    if (!set) return -1;
    if (std::any_of(sets.begin(), sets.end(), [&](const Ref<FlxActionSet>& s) { return s.get() == set.get(); }))
        return -1;
    sets.push_back(set);
    return static_cast<int>(sets.size()) - 1;
}

bool FlxActionManager::removeSet(const Ref<FlxActionSet>& set, bool destroy) {
    if (!set) return false;
    auto it = std::find_if(sets.begin(), sets.end(), [&](const Ref<FlxActionSet>& s) { return s.get() == set.get(); });
    if (it == sets.end()) return false;
    sets.erase(it);
    if (destroy) set->destroy();
    return true;
}

FlxActionSet* FlxActionManager::getSet(int index) const {
    if (index < 0 || index >= numSets()) return nullptr;
    return sets[static_cast<std::size_t>(index)].get();
}

int FlxActionManager::getSetIndex(const std::string& name) const {
    for (std::size_t i = 0; i < sets.size(); ++i)
        if (sets[i]->name == name) return static_cast<int>(i);
    return -1;
}

std::string FlxActionManager::getSetName(int index) const {
    const FlxActionSet* set = getSet(index);
    return set ? set->name : std::string();
}

void FlxActionManager::update() {
    for (std::size_t i = 0; i < sets.size(); ++i) {
        // Held for the call: a callback may remove the set.
        Ref<FlxActionSet> set = sets[i];
        set->update();
    }
}

void FlxActionManager::destroy() { FlxDestroyUtil::destroyArray(sets); }

}  // namespace flx
