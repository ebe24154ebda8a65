#include "engine/input/actions/FlxActionSet.h"

#include <algorithm>
#include <utility>

#include "engine/util/FlxDestroyUtil.h"

namespace flx {

namespace {

template <class A>
bool addTo(std::shared_ptr<std::vector<Ref<A>>>& list, const Ref<FlxAction>& action) {
    A* typed = dynamic_cast<A*>(action.get());
    if (!typed) return false;
    if (!list) list = std::make_shared<std::vector<Ref<A>>>();
    if (std::any_of(list->begin(), list->end(), [&](const Ref<A>& a) { return a.get() == typed; })) return false;
    list->push_back(Ref<A>(typed));
    return true;
}

template <class A>
bool removeFrom(std::vector<Ref<A>>* list, const Ref<FlxAction>& action, bool destroy) {
    if (!list) return false;
    auto it = std::find_if(list->begin(), list->end(), [&](const Ref<A>& a) { return a.get() == action.get(); });
    if (it == list->end()) return false;
    list->erase(it);
    if (destroy) action->destroy();
    return true;
}

template <class A>
void updateAll(const std::shared_ptr<std::vector<Ref<A>>>& list) {
    // The list may be swapped or dropped by a callback; hold the one walked.
    std::shared_ptr<std::vector<Ref<A>>> walked = list;
    if (!walked) return;
    for (std::size_t i = 0; i < walked->size(); ++i) {
        Ref<A> action = (*walked)[i];
        if (action) action->update();
    }
}

}  // namespace

FlxActionSet::FlxActionSet(std::string name_, std::shared_ptr<DigitalList> digitalActions_,
                           std::shared_ptr<AnalogList> analogActions_)
    : name(std::move(name_)),
      digitalActions(digitalActions_ ? std::move(digitalActions_) : std::make_shared<DigitalList>()),
      analogActions(analogActions_ ? std::move(analogActions_) : std::make_shared<AnalogList>()) {}

bool FlxActionSet::add(const Ref<FlxAction>& action) {
    if (!action) return false;
    switch (action->type) {
        case FlxInputType::DIGITAL: return addTo(digitalActions, action);
        case FlxInputType::ANALOG: return addTo(analogActions, action);
    }
    return false;
}

bool FlxActionSet::remove(const Ref<FlxAction>& action, bool destroy) {
    if (!action) return false;
    switch (action->type) {
        case FlxInputType::DIGITAL: return removeFrom(digitalActions.get(), action, destroy);
        case FlxInputType::ANALOG: return removeFrom(analogActions.get(), action, destroy);
    }
    return false;
}

void FlxActionSet::update() {
    if (!active) return;
    updateAll(digitalActions);
    updateAll(analogActions);
}

void FlxActionSet::destroy() {
    if (digitalActions) FlxDestroyUtil::destroyArray(*digitalActions);
    if (analogActions) FlxDestroyUtil::destroyArray(*analogActions);
    digitalActions.reset();
    analogActions.reset();
}

}  // namespace flx
