#pragma once
// The input managers in update order (FlxG.inputs). Managers are shared:
// FlxG also keeps its own pointer to each device manager.
#include <vector>

#include "engine/input/IFlxInputManager.h"

namespace flx {

class InputFrontEnd {
public:
    std::vector<Ref<IFlxInputManager>> list;
    bool resetOnStateSwitch = true;

    // Appends the manager unless one of the same class is held already (the
    // first one added stays); returns the argument either way.
    template <class T>
    T* add(const Ref<T>& manager) {
        addManager(manager);
        return manager.get();
    }
    // Puts the new manager in the old one's place (same index); null, and no
    // change, when the old one is not listed. The caller destroys the old one.
    template <class T>
    T* replace(const IFlxInputManager* oldManager, const Ref<T>& newManager) {
        return replaceManager(oldManager, newManager) ? newManager.get() : nullptr;
    }

    void reset();
    void onStateSwitch();
    void update();
    void onFocus();
    void onFocusLost();
    // Destroys every manager; the list keeps them.
    void destroy();

private:
    void addManager(const Ref<IFlxInputManager>& manager);
    bool replaceManager(const IFlxInputManager* oldManager, const Ref<IFlxInputManager>& newManager);
};

}  // namespace flx
