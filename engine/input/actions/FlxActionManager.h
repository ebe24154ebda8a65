#pragma once
// An input manager that holds action sets and updates every set once per
// frame, early in the update step, so the screen's later checks in that
// frame are answered from that evaluation. This build keeps no device
// register, default set, reset policy or file form: each set's own `active`
// flag decides whether its update runs.
#include <string>
#include <vector>

#include "engine/input/IFlxInputManager.h"
#include "engine/input/actions/FlxActionSet.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxActionManager : public IFlxInputManager {
public:
    // A set's index here is its number; absent (empty) after destroy.
    std::vector<Ref<FlxActionSet>> sets;

    int numSets() const { return static_cast<int>(sets.size()); }
    // Appends the set and answers its index; -1 (and nothing else) for a
    // set held already or a null one.
    int addSet(const Ref<FlxActionSet>& set);
    // Takes out the first occurrence, destroying it when asked; false when
    // the set was not held.
    bool removeSet(const Ref<FlxActionSet>& set, bool destroy = true);
    // Null for an index outside the list.
    FlxActionSet* getSet(int index) const;
    // The first set with that name; -1 when none.
    int getSetIndex(const std::string& name) const;
    // The empty text for an index outside the list.
    std::string getSetName(int index) const;

    // Every set's update, in list order; the length is read before each step.
    void update() override;
    void reset() override {}
    void onFocus() override {}
    void onFocusLost() override {}
    // Destroys every set and empties the list.
    void destroy() override;
};

}  // namespace flx
