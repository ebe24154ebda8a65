#pragma once
// The presence back end of a build without a presence client: it talks to
// nobody, answers "ready" on the first callback run after init (as a client
// that accepted the connection would), and records every call so that the
// glue's behaviour can be checked. Safe to read from any thread.
#include <mutex>
#include <string>
#include <vector>

#include "source/PresenceSink.h"

namespace game {

class NullPresence : public PresenceSink {
public:
    void init(const std::string& applicationId, PresenceHandlers handlers) override;
    void update(const DiscordPresence& presence) override;
    void runCallbacks() override;
    void shutdown() override;

    // Snapshots of what was called, in order: "init", "update",
    // "runCallbacks", "shutdown".
    std::vector<std::string> calls() const;
    std::vector<DiscordPresence> updates() const;
    std::string applicationId() const;
    int count(const std::string& call) const;

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _calls;
    std::vector<DiscordPresence> _updates;
    std::string _applicationId;
    PresenceHandlers _handlers;
    bool _readySent = false;
};

}  // namespace game
