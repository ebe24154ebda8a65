#pragma once
// Listener registry keyed by event type. Listeners are plain callables kept
// with an id; removal is by that id, so no callable is ever compared.
// Adding or removing listeners from inside a listener is safe: a dispatch
// runs over the listeners present when it started, minus those removed since.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Event.h"

namespace platform {

class EventDispatcher {
public:
    using Listener = std::function<void(Event&)>;
    using ListenerId = int;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher();

    // Higher priorities run first; equal priorities in the order added.
    // Returns an id (> 0) for removeEventListener.
    ListenerId addEventListener(std::string_view type, Listener listener, int priority = 0);
    // Returns false when no listener of that type has that id.
    bool removeEventListener(std::string_view type, ListenerId id);
    void removeAllEventListeners(std::string_view type);
    bool hasEventListener(std::string_view type) const;
    // How many listeners of that type are registered.
    int listenerCount(std::string_view type) const;

    // Runs every listener of event.type on this object. Returns false when
    // a listener prevented the default of a cancelable event.
    bool dispatchEvent(Event& event);

    // The two halves of a dispatch, for one event sent along several
    // objects (bubbling): beginDispatch makes `this` the target and clears
    // the flags; deliver runs this object's listeners as the current target.
    void beginDispatch(Event& event);
    void deliver(Event& event);

private:
    struct Entry {
        ListenerId id;
        int priority;
        bool removed;
        Listener fn;
    };
    using List = std::vector<std::shared_ptr<Entry>>;
    struct Slot {
        std::string type;
        std::shared_ptr<List> list;
    };

    std::vector<Slot> _slots;

    Slot* findSlot(std::string_view type);
    const Slot* findSlot(std::string_view type) const;
    // A list shared with a running dispatch is copied before it changes.
    static List& writable(Slot& slot);
};

}  // namespace platform
