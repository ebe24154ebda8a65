#include "engine/input/InputFrontEnd.h"

#include <typeinfo>

namespace flx {

// Managers may add managers from inside these calls, so every loop re-reads
// the length and indexes instead of iterating.

void InputFrontEnd::addManager(const Ref<IFlxInputManager>& manager) {
    if (!manager) return;
    // Bound first: typeid of a call's result would draw clang's warning.
    const IFlxInputManager& added = *manager;
    const std::type_info& kind = typeid(added);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        const IFlxInputManager& listed = *list[i];
        if (typeid(listed) == kind) return;
    }
    list.push_back(manager);
}

bool InputFrontEnd::replaceManager(const IFlxInputManager* oldManager, const Ref<IFlxInputManager>& newManager) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == oldManager) {
            list[i] = newManager;
            return true;
        }
    }
    return false;
}

void InputFrontEnd::reset() {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]) list[i]->reset();
}

void InputFrontEnd::onStateSwitch() {
    if (resetOnStateSwitch) reset();
}

void InputFrontEnd::update() {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]) list[i]->update();
}

void InputFrontEnd::onFocus() {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]) list[i]->onFocus();
}

void InputFrontEnd::onFocusLost() {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]) list[i]->onFocusLost();
}

void InputFrontEnd::destroy() {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]) list[i]->destroy();
}

}  // namespace flx
