/*
 * Stores listeners in one priority-sorted list per event type and runs them with copy-on-write
 * protection. A dispatch holds a shared pointer to the list it started with; a change made
 * meanwhile goes to a fresh copy, so the running loop's iterators stay valid. Both lists share the
 * same entries, which is how a removal flag reaches a dispatch already under way.
 */
#include "platform/display/EventDispatcher.h"

#include <algorithm>

namespace platform {

namespace {
// Shared by all dispatchers, so ids differ between objects and types too, and 0 is never handed
// out at the start.
EventDispatcher::ListenerId gNextId = 1;
}

EventDispatcher::~EventDispatcher() = default;

// The pointer is good only until a new type is added, because growing `_slots` can move its
// elements. Dispatches therefore keep the list, not the slot, while listeners run.
EventDispatcher::Slot* EventDispatcher::findSlot(std::string_view type) {
    for (Slot& s : _slots)
        if (s.type == type) return &s;
    return nullptr;
}

const EventDispatcher::Slot* EventDispatcher::findSlot(std::string_view type) const {
    for (const Slot& s : _slots)
        if (s.type == type) return &s;
    return nullptr;
}

// The copy duplicates pointers, not entries. A use count above one means that a dispatch is still
// iterating the list.
EventDispatcher::List& EventDispatcher::writable(Slot& slot) {
    if (slot.list.use_count() > 1) slot.list = std::make_shared<List>(*slot.list);
    return *slot.list;
}

// With priorities 5, 3, 3, 0 in place, a new 3 goes just before the 0. A listener added during a
// dispatch of the same type lands in the copy and first runs on the next dispatch.
EventDispatcher::ListenerId EventDispatcher::addEventListener(std::string_view type, Listener listener, int priority) {
    Slot* slot = findSlot(type);
    if (!slot) {
        _slots.push_back(Slot{std::string(type), std::make_shared<List>()});
        slot = &_slots.back();
    }
    List& list = writable(*slot);
    auto entry = std::make_shared<Entry>(Entry{gNextId++, priority, false, std::move(listener)});
    // After every entry of the same or a higher priority.
    auto pos = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->priority < priority; });
    list.insert(pos, entry);
    return entry->id;
}

bool EventDispatcher::removeEventListener(std::string_view type, ListenerId id) {
    Slot* slot = findSlot(type);
    if (!slot) return false;
    List& current = *slot->list;
    auto it = std::find_if(current.begin(), current.end(), [&](const auto& e) { return e->id == id; });
    if (it == current.end()) return false;
    // A running dispatch holds the old list; the flag stops it calling us.
    (*it)->removed = true;
    // writable may have replaced the list, leaving `it` pointing into the old one, so the entry is
    // looked up again before erasing.
    List& list = writable(*slot);
    list.erase(std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->id == id; }));
    return true;
}

void EventDispatcher::removeAllEventListeners(std::string_view type) {
    Slot* slot = findSlot(type);
    if (!slot) return;
    // Flagged before the list is swapped, so a running dispatch skips whatever it has not reached
    // yet. The empty slot stays for later listeners.
    for (auto& e : *slot->list) e->removed = true;
    writable(*slot).clear();
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    const Slot* slot = findSlot(type);
    return slot && !slot->list->empty();
}

int EventDispatcher::listenerCount(std::string_view type) const {
    const Slot* slot = findSlot(type);
    if (!slot) return 0;
    int n = 0;
    for (const std::shared_ptr<Entry>& e : *slot->list)
        if (!e->removed) ++n;
    return n;
}

void EventDispatcher::beginDispatch(Event& event) {
    event.target = this;
    event.currentTarget = this;
    event._stopImmediate = false;
    event._stopped = false;
    event._defaultPrevented = false;
}

// Leaves the target and the flags alone, so a stop or a prevented default from an earlier object
// on the path carries over.
void EventDispatcher::deliver(Event& event) {
    event.currentTarget = this;
    if (event._stopImmediate) return;
    Slot* slot = findSlot(event.type);
    if (!slot || slot->list->empty()) return;
    // Keeps the entries alive too, so a listener that removes itself does not destroy the callable
    // it is running in.
    std::shared_ptr<List> list = slot->list;
    for (const auto& entry : *list) {
        if (entry->removed) continue;
        entry->fn(event);
        if (event._stopImmediate) break;
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    Slot* slot = findSlot(event.type);
    // Done before the early return, so a reused event comes back with clear flags even when nobody
    // listens.
    beginDispatch(event);
    if (!slot || slot->list->empty()) return true;
    // Holding the list keeps it (and its entries) alive even when a
    // listener changes the listeners or destroys this dispatcher.
    std::shared_ptr<List> list = slot->list;
    for (const auto& entry : *list) {
        if (entry->removed) continue;
        Entry* e = entry.get();
        e->fn(event);
        if (event._stopImmediate) break;
    }
    // From the loop on, only the event and the local list are used, never a member, since `this`
    // may be gone by now.
    return !event._defaultPrevented;
}

}  // namespace platform
