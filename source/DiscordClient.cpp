#include "source/DiscordClient.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/debug/Trace.h"
#include "source/NullPresence.h"

#ifndef TORV_PRESENCE_APP_ID
#error "TORV_PRESENCE_APP_ID comes from the build configuration"
#endif

namespace game {

namespace {

struct PresenceThread {
    std::mutex mutex;
    std::condition_variable wake;
    std::thread thread;
    std::shared_ptr<PresenceSink> sink = std::make_shared<NullPresence>();
    std::optional<DiscordPresence> pending;
    std::vector<std::string> traces;
    std::atomic<bool> hasTraces{false};
    std::chrono::milliseconds tick{2000};
    bool stop = false;
    bool running = false;
    bool exitHookRegistered = false;
    int started = 0;
};

PresenceThread& presence() {
    static PresenceThread p;
    return p;
}

// Presence thread: queued for the main thread.
void threadTrace(std::string text) {
    PresenceThread& p = presence();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.traces.push_back(std::move(text));
    p.hasTraces = true;
}

void queuePresence(DiscordPresence record) {
    PresenceThread& p = presence();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.pending = std::move(record);
}

void sendPending(PresenceSink& sink) {
    PresenceThread& p = presence();
    std::optional<DiscordPresence> record;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        record.swap(p.pending);
    }
    if (record) sink.update(*record);
}

void threadBody(std::shared_ptr<PresenceSink> sink, std::string appId) {
    PresenceThread& p = presence();
    threadTrace("Discord Client starting...");
    PresenceHandlers handlers;
    handlers.ready = &DiscordClient::onReady;
    handlers.errored = &DiscordClient::onError;
    handlers.disconnected = &DiscordClient::onDisconnected;
    sink->init(appId, std::move(handlers));
    threadTrace("Discord Client started.");
    std::unique_lock<std::mutex> lock(p.mutex);
    while (!p.stop) {
        lock.unlock();
        sink->runCallbacks();
        sendPending(*sink);
        lock.lock();
        p.wake.wait_for(lock, p.tick, [&p] { return p.stop; });
    }
}

void shutdownAtExit() { DiscordClient::shutdown(); }

}  // namespace

std::string DiscordClient::applicationId() { return TORV_PRESENCE_APP_ID; }

void DiscordClient::initialize() {
    PresenceThread& p = presence();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (p.running) return;
        p.running = true;
        p.stop = false;
        p.pending.reset();
        ++p.started;
        if (!p.exitHookRegistered) {
            p.exitHookRegistered = true;
            // Registered after presence() was built, so it runs before the
            // thread record is destroyed.
            std::atexit(&shutdownAtExit);
        }
        p.thread = std::thread(&threadBody, p.sink, applicationId());
    }
    FLX_TRACE("Discord Client initialized");
    flushTraces();
}

void DiscordClient::shutdown() {
    PresenceThread& p = presence();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (!p.running) return;
        p.stop = true;
    }
    p.wake.notify_all();
    if (p.thread.joinable()) p.thread.join();
    std::shared_ptr<PresenceSink> sink;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.running = false;
        p.pending.reset();
        sink = p.sink;
    }
    if (sink) sink->shutdown();
    flushTraces();
}

DiscordPresence DiscordClient::buildPresence(const std::string& details, const std::optional<std::string>& state,
                                             const std::optional<std::string>& smallImageKey,
                                             bool hasStartTimestamp, std::optional<double> endTimestamp,
                                             double nowMs) {
    const double start = hasStartTimestamp ? nowMs : 0;
    double end = endTimestamp.value_or(0);
    if (end > 0) end = start + end;
    DiscordPresence record;
    record.details = details;
    record.state = state.value_or("");
    record.largeImageKey = LARGE_IMAGE_KEY;
    record.largeImageText = LARGE_IMAGE_TEXT;
    record.smallImageKey = smallImageKey.value_or("");
    record.startTimestamp = static_cast<std::int64_t>(start / 1000);
    record.endTimestamp = static_cast<std::int64_t>(end / 1000);
    return record;
}

void DiscordClient::changePresence(const std::string& details, const std::optional<std::string>& state,
                                   const std::optional<std::string>& smallImageKey, bool hasStartTimestamp,
                                   std::optional<double> endTimestamp) {
    const double nowMs = static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::system_clock::now().time_since_epoch())
                                                 .count());
    queuePresence(buildPresence(details, state, smallImageKey, hasStartTimestamp, endTimestamp, nowMs));
    flushTraces();
}

void DiscordClient::onReady() { queuePresence(buildPresence("In the Menus", std::nullopt, std::nullopt, false, {}, 0)); }

void DiscordClient::onError(int code, const std::string& message) {
    threadTrace("Error! " + std::to_string(code) + " : " + message);
}

void DiscordClient::onDisconnected(int code, const std::string& message) {
    threadTrace("Disconnected! " + std::to_string(code) + " : " + message);
}

void DiscordClient::flushTraces() {
    PresenceThread& p = presence();
    if (!p.hasTraces) return;
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        lines.swap(p.traces);
        p.hasTraces = false;
    }
    for (const std::string& line : lines) FLX_TRACE(line);
}

bool DiscordClient::setSink(std::shared_ptr<PresenceSink> sink) {
    PresenceThread& p = presence();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.running) return false;
    p.sink = sink ? std::move(sink) : std::make_shared<NullPresence>();
    return true;
}

PresenceSink* DiscordClient::sink() {
    PresenceThread& p = presence();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.sink.get();
}

void DiscordClient::setTickInterval(std::chrono::milliseconds interval) {
    PresenceThread& p = presence();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.tick = interval;
    }
    p.wake.notify_all();
}

bool DiscordClient::isRunning() {
    PresenceThread& p = presence();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.running;
}

int DiscordClient::threadsStarted() {
    PresenceThread& p = presence();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.started;
}

}  // namespace game
