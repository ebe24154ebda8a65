/*
 * Keeps the join's state in a shared object that the handed-out functions reach through weak
 * pointers. add files an id as unfired and raises the count; firing moves the id to the fired
 * list, lowers the count and, at zero, runs the final callback.
 */
#include "source/MultiCallback.h"

#include <utility>

#include "engine/debug/Trace.h"

namespace game {

MultiCallback::MultiCallback(Callback callback, std::optional<std::string> logId)
    : _state(std::make_shared<State>()) {
    _state->callback = std::move(callback);
    _state->logId = std::move(logId);
}

// Add every callback before firing any: the count covers just those added so far, so it reaches
// zero as soon as they have all fired.
std::function<void()> MultiCallback::add(const std::optional<std::string>& id) {
    State& s = *_state;
    const std::string fullId = std::to_string(s.length) + ":" + id.value_or("untitled");
    ++s.length;
    ++s.numRemaining;
    // Weak because the state stores this function in unfired; a shared pointer would make the
    // state own itself and never be freed.
    std::weak_ptr<State> weak = _state;
    std::function<void()> fire = [weak, fullId] {
        // The locked pointer keeps the state alive until fire returns, even if the callback
        // destroys the MultiCallback.
        if (std::shared_ptr<State> state = weak.lock()) state->fire(fullId);
    };
    s.unfired[fullId] = fire;
    return fire;
}

void MultiCallback::State::fire(const std::string& fullId) {
    auto it = unfired.find(fullId);
    if (it == unfired.end()) {
        log("already fired " + fullId);
        return;
    }
    // The map holds a copy of the function now running; erasing it is safe
    // because the caller owns its own copy.
    unfired.erase(it);
    fired.push_back(fullId);
    --numRemaining;
    log("fired " + fullId + ", " + std::to_string(numRemaining) + " remaining");
    if (numRemaining == 0) {
        log("all callbacks fired");
        if (callback) {
            Callback done = callback;
            done();
        }
    }
}

void MultiCallback::State::log(const std::string& msg) const {
    if (logId) FLX_TRACE(*logId + ": " + msg);
}

std::vector<std::string> MultiCallback::getFired() const { return _state->fired; }

std::vector<std::string> MultiCallback::getUnfired() const {
    std::vector<std::string> ids;
    ids.reserve(_state->unfired.size());
    // The map orders keys as text, so "10:a" comes before "2:a".
    for (const auto& entry : _state->unfired) ids.push_back(entry.first);
    return ids;
}

void MultiCallback::log(const std::string& msg) const { _state->log(msg); }

int MultiCallback::length() const { return _state->length; }
int MultiCallback::numRemaining() const { return _state->numRemaining; }

}  // namespace game
