/*
 * Holds digital and analog actions in two typed lists; add and remove go to one of them by the
 * action's type, and update walks both. The work on a list sits in templates shared by the two
 * kinds, which take a null list as an empty one, so a destroyed set can still be called. The
 * reading half builds a set from a parsed entry: readSet has readActions fill both lists, and what
 * is left out is counted in a Skipped that the caller turns into one warning.
 */
#include "engine/input/actions/FlxActionSet.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/debug/EngineWarning.h"
#include "engine/input/FlxInputState.h"
#include "engine/input/actions/ActionSetJson.h"
#include "engine/input/actions/FlxActionInputAnalogSteam.h"
#include "engine/input/actions/FlxActionInputDigitalSteam.h"
#include "engine/util/FlxDestroyUtil.h"

namespace flx {

namespace {

// Works on the set's own pointer, so an add after destroy gives the set a fresh list. The cast
// comes first: an action of the wrong class changes nothing. Duplicates are judged by identity, so
// two actions of the same name can both be held.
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
    // Erasing drops only the list's reference; the caller's keeps the action alive for the destroy
    // below.
    list->erase(it);
    if (destroy) action->destroy();
    return true;
}

template <class A>
void updateAll(const std::shared_ptr<std::vector<Ref<A>>>& list) {
    // The list may be swapped or dropped by a callback; hold the one walked.
    std::shared_ptr<std::vector<Ref<A>>> walked = list;
    if (!walked) return;
    // Walked by index because a callback may add to this same list, and the growth would
    // invalidate iterators.
    for (std::size_t i = 0; i < walked->size(); ++i) {
        // This reference keeps the action alive should its own callback take it out of the set.
        Ref<A> action = (*walked)[i];
        if (action) action->update();
    }
}

}  // namespace

// The caller's vector becomes the set's own, so an action pushed into it from outside joins the
// set without add's checks.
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
    // Reached only by a type value that is neither enumerator.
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
    // Read once per update: a callback that clears the flag stops the next update, while this one
    // still finishes both lists.
    if (!active) return;
    updateAll(digitalActions);
    updateAll(analogActions);
}

// The resets drop only this set's share of the lists, after their actions were destroyed. A second
// call finds null pointers and does nothing.
void FlxActionSet::destroy() {
    if (digitalActions) FlxDestroyUtil::destroyArray(*digitalActions);
    if (analogActions) FlxDestroyUtil::destroyArray(*analogActions);
    digitalActions.reset();
    analogActions.reset();
}

// ---- Steam controllers ---------------------------------------------------

namespace {

// Looks for an input already bound to this controller before acting, so attaching the same handle
// twice adds one input, and detaching an unbound handle changes nothing.
template <class A>
void attachKind(std::vector<Ref<A>>* list, std::int32_t handle, bool attach) {
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        Ref<A> action = (*list)[i];
        if (!action || action->steamHandle == -1) continue;
        Ref<FlxActionInput> found;
        if (action->inputs)
            for (const Ref<FlxActionInput>& input : *action->inputs)
                if (input && input->device == FlxInputDevice::STEAM_CONTROLLER && input->deviceID == handle)
                    found = input;
        if (attach && !found) {
            // Chosen at compile time: the branch not taken is never instantiated, so each action
            // class needs an add only for its own kind of input.
            if constexpr (std::is_same_v<A, FlxActionDigital>)
                action->add(make<FlxActionInputDigitalSteam>(action->steamHandle, FlxInputState::JUST_PRESSED, handle));
            else
                action->add(make<FlxActionInputAnalogSteam>(action->steamHandle, FlxInputState::PRESSED,
                                                            FlxAnalogAxis::EITHER, handle));
        } else if (!attach && found) {
            action->remove(found, false);
        }
    }
}

}  // namespace

void FlxActionSet::attachSteamController(std::int32_t handle, bool attach) {
    // The null stands for the kind not being handled; attachKind would return at once on it.
    attachSteamControllerSub(handle, attach, FlxInputType::DIGITAL, digitalActions.get(), nullptr);
    attachSteamControllerSub(handle, attach, FlxInputType::ANALOG, nullptr, analogActions.get());
}

void FlxActionSet::attachSteamControllerSub(std::int32_t handle, bool attach, FlxInputType type,
                                            DigitalList* digital, AnalogList* analog) {
    if (type == FlxInputType::DIGITAL)
        attachKind(digital, handle, attach);
    else
        attachKind(analog, handle, attach);
}

// ---- JSON ----------------------------------------------------------------

namespace {

using nlohmann::ordered_json;

// Invalid UTF-8 in a name becomes U+FFFD instead of an exception.
std::string write(const ordered_json& value) { return value.dump(1, '\t', false, ordered_json::error_handler_t::replace); }

// A missing list gives an empty array, so the keys written by toJson hold arrays even after
// destroy.
template <class A>
ordered_json actionObjects(const std::shared_ptr<std::vector<Ref<A>>>& list) {
    ordered_json out = ordered_json::array();
    if (!list) return out;
    for (const Ref<A>& action : *list) {
        if (!action) continue;
        ordered_json a = ordered_json::object();
        a["steamHandle"] = action->steamHandle;
        a["name"] = action->name;
        // Written as a number: 0 for DIGITAL, 1 for ANALOG.
        a["type"] = static_cast<int>(action->type);
        out.push_back(std::move(a));
    }
    return out;
}

}  // namespace

std::string FlxActionSet::toJson() const {
    // This JSON type keeps insertion order, so the order of the assignments is the order of the
    // keys in the text.
    ordered_json out = ordered_json::object();
    out["name"] = name;
    out["digitalActions"] = actionObjects(digitalActions);
    out["analogActions"] = actionObjects(analogActions);
    out["active"] = active;
    return write(out);
}

Ref<FlxActionSet> FlxActionSet::fromJson(const ordered_json& document, const FlxActionDigital::Callback& digital,
                                         const FlxActionAnalog::Callback& analog) {
    actionjson::Skipped skipped;
    Ref<FlxActionSet> set = actionjson::readSet(document, digital, analog, skipped);
    // Warns even when no set came back, since an overlong set name is counted too.
    skipped.warn("action set");
    return set;
}

Ref<FlxActionSet> FlxActionSet::fromJson(const std::optional<ordered_json>& document,
                                         const FlxActionDigital::Callback& digital,
                                         const FlxActionAnalog::Callback& analog) {
    if (!document) return nullptr;
    return fromJson(*document, digital, analog);
}

namespace actionjson {

// A string gives its bare characters; other values give compact JSON, so the number 7 becomes "7"
// and null becomes "null".
std::string textForm(const ordered_json& value) {
    if (value.is_string()) return value.get_ref<const std::string&>();
    return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// Zero counts are left out. For the source "action set" with actions 2 and names 1 the text is
// "action set: left out 2 actions past 256 in a set, 1 entry named with more than 256 bytes".
void Skipped::warn(std::string_view source) const {
    if (sets == 0 && actions == 0 && names == 0 && unnamed == 0) return;
    std::string text(source);
    text += ": left out";
    const char* sep = " ";
    auto part = [&](std::size_t n, const char* one, const char* many, const std::string& rule) {
        if (n == 0) return;
        text += sep;
        text += std::to_string(n) + " " + (n == 1 ? one : many) + rule;
        // The first part follows a space, later ones a comma.
        sep = ", ";
    };
    part(sets, "set", "sets", " past the first " + std::to_string(kMaxSets));
    part(actions, "action", "actions", " past " + std::to_string(kMaxActionsPerSet) + " in a set");
    part(names, "entry", "entries", " named with more than " + std::to_string(kMaxNameBytes) + " bytes");
    part(unnamed, "entry", "entries", " of \"actionSets\" without a \"name\"");
    engineWarning(text);
}

namespace {

// The array under key, or null when it is missing or not an array.
const ordered_json* arrayAt(const ordered_json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_array()) return nullptr;
    return &*it;
}

// The budget is passed by reference and carries over from one list to the next. With 200 digital
// and 100 analog entries, 56 analog ones fit and 44 are counted as skipped.
template <class A, class Callback>
std::shared_ptr<std::vector<Ref<A>>> readActions(const ordered_json* array, const Callback& callback,
                                                 std::size_t& budget, Skipped& skipped) {
    auto list = std::make_shared<std::vector<Ref<A>>>();
    if (!array) return list;
    for (const ordered_json& entry : *array) {
        if (budget == 0) {
            ++skipped.actions;
            continue;
        }
        std::string name = textForm(entry);
        // Measured in bytes, not characters. An overlong name costs no budget, so a later entry
        // can still take the place.
        if (name.size() > kMaxNameBytes) {
            ++skipped.names;
            continue;
        }
        list->push_back(make<A>(std::move(name), callback));
        --budget;
    }
    return list;
}

}  // namespace

// Null for an entry that is not an object, has no name or has an overlong one; only the last is
// counted here.
Ref<FlxActionSet> readSet(const ordered_json& entry, const FlxActionDigital::Callback& digital,
                          const FlxActionAnalog::Callback& analog, Skipped& skipped) {
    if (!entry.is_object()) return nullptr;
    // An entry without a name adds nothing, so its actions are not built.
    auto nameIt = entry.find("name");
    if (nameIt == entry.end()) return nullptr;
    std::string name = textForm(*nameIt);
    if (name.size() > kMaxNameBytes) {
        ++skipped.names;
        return nullptr;
    }
    std::size_t budget = kMaxActionsPerSet;
    // Read before the analog list, so digital actions have first claim on the budget.
    auto digitalList = readActions<FlxActionDigital>(arrayAt(entry, "digitalActions"), digital, budget, skipped);
    auto analogList = readActions<FlxActionAnalog>(arrayAt(entry, "analogActions"), analog, budget, skipped);
    return make<FlxActionSet>(std::move(name), std::move(digitalList), std::move(analogList));
}

}  // namespace actionjson

}  // namespace flx
