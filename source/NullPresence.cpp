/*
 * The presence calls log their names under one mutex, and the readers copy the records out under
 * the same one, so a caller keeps its snapshot while more calls arrive.
 */
#include "source/NullPresence.h"

#include <algorithm>

namespace game {

void NullPresence::init(const std::string& applicationId, PresenceHandlers handlers) {
    std::lock_guard<std::mutex> lock(_mutex);
    _calls.emplace_back("init");
    _applicationId = applicationId;
    _handlers = std::move(handlers);
    // Another init arms the ready answer again; the calls and updates logged so far are kept.
    _readySent = false;
}

void NullPresence::update(const DiscordPresence& presence) {
    std::lock_guard<std::mutex> lock(_mutex);
    _calls.emplace_back("update");
    _updates.push_back(presence);
}

void NullPresence::runCallbacks() {
    std::function<void()> ready;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _calls.emplace_back("runCallbacks");
        if (!_readySent) {
            _readySent = true;
            // Copied so that it can still run once the lock is gone, even if shutdown clears the
            // handlers meanwhile.
            ready = _handlers.ready;
        }
    }
    // Outside the lock: the handler sends an update, which records again.
    if (ready) ready();
}

void NullPresence::shutdown() {
    std::lock_guard<std::mutex> lock(_mutex);
    _calls.emplace_back("shutdown");
    // The logs stay readable after this; a later runCallbacks finds no handler to call.
    _handlers = {};
}

std::vector<std::string> NullPresence::calls() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _calls;
}

std::vector<DiscordPresence> NullPresence::updates() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _updates;
}

std::string NullPresence::applicationId() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _applicationId;
}

int NullPresence::count(const std::string& call) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return static_cast<int>(std::count(_calls.begin(), _calls.end(), call));
}

}  // namespace game
