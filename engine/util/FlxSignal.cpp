/*
 * Keeps a signal's listeners in order and lets them be added and removed while the signal is being
 * dispatched. Single removals made during a dispatch are queued by id, and removeAll parks its
 * handlers in a retired list; endDispatch settles both once the outermost dispatch ends. Handlers
 * own their callables, so much of the ordering here ensures that freeing one, which can run
 * foreign destructors, never happens while a list is being changed.
 */
#include "engine/util/FlxSignal.h"

#include "engine/util/FlxException.h"

namespace flx {

namespace {
// Main thread only, like every signal operation.
std::uint64_t nextHandlerId = 1;
}  // namespace

// Emptying the source leaves the callable with a single owner, so the source's destructor frees
// nothing.
FlxSignalHandler::FlxSignalHandler(FlxSignalHandler&& other) noexcept
    : listener(std::exchange(other.listener, {})),
      dispatchOnce(other.dispatchOnce),
      id(other.id),
      spent(other.spent) {}

FlxSignalHandler& FlxSignalHandler::operator=(FlxSignalHandler&& other) noexcept {
    if (this != &other) {
        destroy();
        listener = std::exchange(other.listener, {});
        dispatchOnce = other.dispatchOnce;
        id = other.id;
        spent = other.spent;
    }
    return *this;
}

FlxSignalHandler::~FlxSignalHandler() { destroy(); }

void FlxSignalHandler::destroy() noexcept {
    // Cleared before the object is freed, so a repeated or re-entrant destroy() finds nothing left
    // to free. Bindings without a destroyObject function are simply dropped.
    const signal_detail::ErasedDelegate old = std::exchange(listener, {});
    if (old.binding && old.binding->destroyObject) old.binding->destroyObject(old.object);
}

FlxBaseSignal::~FlxBaseSignal() = default;

// Adding the same listener twice with the same mode returns the existing handle and leaves the
// list as it was; a different mode throws.
FlxSignalHandle FlxBaseSignal::registerListener(const signal_detail::ErasedDelegate& listener, bool dispatchOnce) {
    if (FlxSignalHandler* existing = getHandler(listener)) {
        if (existing->dispatchOnce != dispatchOnce)
            throw FlxException("You cannot addOnce() then add() the same listener without removing the relationship first.");
        return FlxSignalHandle(existing->id);
    }
    handlers.emplace_back(listener, dispatchOnce, nextHandlerId++);
    return FlxSignalHandle(handlers.back().id);
}

// No search for duplicates here: every call adds a new entry with its own id.
FlxSignalHandle FlxBaseSignal::registerCallable(const signal_detail::ErasedDelegate& listener, bool dispatchOnce) {
    // Owns the callable from here on, so a failing append frees it.
    FlxSignalHandler handler(listener, dispatchOnce, nextHandlerId++);
    const std::uint64_t id = handler.id;
    handlers.push_back(std::move(handler));
    return FlxSignalHandle(id);
}

FlxSignalHandler* FlxBaseSignal::getHandler(const signal_detail::ErasedDelegate& listener) {
    for (FlxSignalHandler& h : handlers)
        if (h.listener.sameListener(listener)) return &h;
    return nullptr;
}

const FlxSignalHandler* FlxBaseSignal::getHandler(const signal_detail::ErasedDelegate& listener) const {
    for (const FlxSignalHandler& h : handlers)
        if (h.listener.sameListener(listener)) return &h;
    return nullptr;
}

void FlxBaseSignal::removeListener(const signal_detail::ErasedDelegate& listener) {
    if (listener.empty()) return;
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        if (handlers[i].listener.sameListener(listener)) {
            removeAt(i);
            return;
        }
    }
}

// Ids come from one rising counter shared by the signals, so an outdated handle, or one from
// another signal, matches nothing.
void FlxBaseSignal::remove(FlxSignalHandle handle) {
    if (!handle) return;
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        if (handlers[i].id == handle._id) {
            removeAt(i);
            return;
        }
    }
}

void FlxBaseSignal::removeAt(std::size_t index) {
    if (_dispatchDepth > 0) {
        // Stored as an id because positions may have changed by the time the queue is worked off.
        // Until then the handler stays in the list and has() still finds it.
        pendingRemove.push_back(handlers[index].id);
        return;
    }
    // Out of the list before it is freed: freeing a callable runs its
    // captures' destructors, which may come back to this signal.
    FlxSignalHandler removed = std::move(handlers[index]);
    handlers.erase(handlers.begin() + static_cast<std::ptrdiff_t>(index));
}

bool FlxBaseSignal::has(FlxSignalHandle handle) const {
    if (!handle) return false;
    for (const FlxSignalHandler& h : handlers)
        if (h.id == handle._id) return true;
    return false;
}

void FlxBaseSignal::removeAll() {
    // Moved aside rather than freed, since one of these callables may be the one running right
    // now.
    for (FlxSignalHandler& h : handlers) _retired.push_back(std::move(h));
    handlers.clear();
    if (_dispatchDepth == 0) releaseRetired();
}

void FlxBaseSignal::destroy() {
    removeAll();
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<FlxSignalHandler>().swap(handlers);
    std::vector<std::uint64_t>().swap(pendingRemove);
}

void FlxBaseSignal::endDispatch() noexcept {
    // A nested dispatch leaves the work to the outermost one, whose loop may still be walking the
    // list.
    if (--_dispatchDepth > 0) return;
    // By index, re-reading the length: a freed callable may remove more.
    for (std::size_t i = 0; i < pendingRemove.size(); ++i) {
        const std::uint64_t id = pendingRemove[i];
        for (std::size_t j = 0; j < handlers.size(); ++j) {
            if (handlers[j].id == id) {
                // The depth is 0 by now, so this erases at once instead of queueing the id again.
                // Ids whose handler has already gone are passed over.
                removeAt(j);
                break;
            }
        }
    }
    pendingRemove.clear();
    releaseRetired();
}

void FlxBaseSignal::releaseRetired() noexcept {
    if (_retired.empty()) return;
    std::vector<FlxSignalHandler> dead;
    // The handlers are freed from a local list, so a destructor that calls removeAll() adds to a
    // fresh _retired and not to the vector being torn down.
    dead.swap(_retired);
}

}  // namespace flx
