#pragma once
// The rich-presence back end as the presence glue sees it: start with an
// application id and three handlers, send a presence record, run pending
// callbacks (the handlers are called from inside that call), shut down.
// Only the presence thread calls init, update and runCallbacks; shutdown runs
// after that thread has been joined. No back end registers anything on the
// desktop (no URL-scheme handler).
#include <cstdint>
#include <functional>
#include <string>

namespace game {

// One presence update; fields not set stay empty or zero.
struct DiscordPresence {
    std::string details;
    std::string state;
    std::string largeImageKey;
    std::string largeImageText;
    std::string smallImageKey;
    // Seconds since the Unix epoch; 0 for none.
    std::int64_t startTimestamp = 0;
    std::int64_t endTimestamp = 0;

    friend bool operator==(const DiscordPresence&, const DiscordPresence&) = default;
};

struct PresenceHandlers {
    std::function<void()> ready;
    std::function<void(int code, const std::string& message)> errored;
    std::function<void(int code, const std::string& message)> disconnected;
    // The back end's own log lines (a connection that cannot be made), so
    // they reach the log through the same hand-over as the handlers' traces.
    std::function<void(const std::string& line)> log;
};

class PresenceSink {
public:
    virtual ~PresenceSink() = default;
    virtual void init(const std::string& applicationId, PresenceHandlers handlers) = 0;
    virtual void update(const DiscordPresence& presence) = 0;
    virtual void runCallbacks() = 0;
    virtual void shutdown() = 0;
};

}  // namespace game
