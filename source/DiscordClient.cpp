/*
 * Publishes the player's activity from a background thread. The shared state sits in one
 * PresenceThread record guarded by its mutex: changePresence fills `pending`, and the loop in
 * threadBody swaps it into `sending` and passes it to the back end. Trace lines travel the other
 * way, queued by the thread until flushTraces writes them. initialize and shutdown bracket the
 * thread's life. The back end's init, runCallbacks, update and shutdown are called without holding
 * the mutex, so the handlers can take it themselves.
 */
#include "source/DiscordClient.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string_view>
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

// Room for the longest texts the screens send, so the first calls do not
// grow them either.
DiscordPresence reservedRecord() {
    DiscordPresence r;
    r.details.reserve(256);
    r.state.reserve(256);
    r.largeImageKey.reserve(32);
    r.largeImageText.reserve(32);
    r.smallImageKey.reserve(64);
    return r;
}

struct PresenceThread {
    std::mutex mutex;
    std::condition_variable wake;
    std::thread thread;
    // Never null: it starts as a NullPresence, and setSink puts one in place of a null argument.
    std::shared_ptr<PresenceSink> sink = std::make_shared<NullPresence>();
    // The latest-wins slot (main thread and presence thread, under the
    // mutex) and the record the presence thread is sending (that thread
    // only). They swap on every send, so both keep their storage.
    DiscordPresence pending = reservedRecord();
    DiscordPresence sending = reservedRecord();
    bool hasPending = false;
    // A screen has called changePresence since initialize: a later READY
    // (a reconnect) must not replace its activity with "In the Menus".
    bool screenSent = false;
    std::vector<std::string> traces;
    // Atomic so that flushTraces can see that nothing is queued without taking the mutex.
    std::atomic<bool> hasTraces{false};
    std::chrono::milliseconds tick{2000};
    // Set by shutdown and cleared by initialize; it ends both the thread's loop and its wait.
    bool stop = false;
    // Stays true through shutdown until the thread has been joined, not just until it is told to
    // stop.
    bool running = false;
    bool exitHookRegistered = false;
    int started = 0;
};

// Built on first use; the language guarantees a single construction even if two threads arrive
// together.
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

// The record and its flags change under one lock, so the presence thread cannot pick up a
// half-written record. One that is still unsent is simply overwritten.
void queuePresence(std::string_view details, std::optional<std::string_view> state,
                   std::optional<std::string_view> smallImageKey, bool hasStartTimestamp,
                   std::optional<double> endTimestamp, double nowMs) {
    PresenceThread& p = presence();
    std::lock_guard<std::mutex> lock(p.mutex);
    DiscordClient::fillPresence(p.pending, details, state, smallImageKey, hasStartTimestamp, endTimestamp, nowMs);
    p.hasPending = true;
    p.screenSent = true;
}

void sendPending(PresenceSink& sink) {
    PresenceThread& p = presence();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (!p.hasPending) return;
        std::swap(p.sending, p.pending);
        p.hasPending = false;
    }
    // Sent after the lock is released, so a slow back end does not hold up a changePresence call,
    // which writes to the other record.
    sink.update(p.sending);
}

// Takes its own shared reference, which keeps the back end alive for as long as the thread uses
// it.
void threadBody(std::shared_ptr<PresenceSink> sink, std::string appId) {
    PresenceThread& p = presence();
    threadTrace("Discord Client starting...");
    PresenceHandlers handlers;
    handlers.ready = &DiscordClient::onReady;
    handlers.errored = &DiscordClient::onError;
    handlers.disconnected = &DiscordClient::onDisconnected;
    handlers.log = [](const std::string& line) { threadTrace(line); };
    sink->init(appId, std::move(handlers));
    threadTrace("Discord Client started.");
    std::unique_lock<std::mutex> lock(p.mutex);
    while (!p.stop) {
        lock.unlock();
        // Callbacks run before the send, so a record queued by onReady goes out in the same pass
        // instead of a tick later.
        sink->runCallbacks();
        sendPending(*sink);
        lock.lock();
        // The predicate looks at stop alone: a new record does not cut the wait short, and a stop
        // set before the wait begins is not missed.
        p.wake.wait_for(lock, p.tick, [&p] { return p.stop; });
    }
}

void shutdownAtExit() { DiscordClient::shutdown(); }

}  // namespace

std::string DiscordClient::applicationId() { return TORV_PRESENCE_APP_ID; }

bool DiscordClient::isApplicationId(std::string_view id) {
    if (id.size() != 18) return false;
    bool allZero = true;
    for (char c : id) {
        if (c < '0' || c > '9') return false;
        allZero = allZero && c == '0';
    }
    return !allZero;
}

void DiscordClient::initialize() {
    PresenceThread& p = presence();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (p.running) return;
        // The flags are reset before the thread exists, so it cannot see the stop left by an
        // earlier shutdown.
        p.running = true;
        p.stop = false;
        p.hasPending = false;
        p.screenSent = false;
        ++p.started;
        if (!p.exitHookRegistered) {
            p.exitHookRegistered = true;
            // Registered after presence() was built, so it runs before the
            // thread record is destroyed.
            std::atexit(&shutdownAtExit);
        }
        // The thread's first trace needs this mutex, so the thread waits there until the lock is
        // released.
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
    // Joined without the mutex: the thread needs it to see stop, so holding it here would
    // deadlock.
    if (p.thread.joinable()) p.thread.join();
    std::shared_ptr<PresenceSink> sink;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        // Cleared only after the join, so until then initialize cannot start a second thread and
        // setSink cannot change the back end. A record still unsent is dropped.
        p.running = false;
        p.hasPending = false;
        sink = p.sink;
    }
    // With the thread gone, nothing else is calling the back end when it is shut down.
    if (sink) sink->shutdown();
    flushTraces();
}

DiscordPresence DiscordClient::buildPresence(std::string_view details, std::optional<std::string_view> state,
                                             std::optional<std::string_view> smallImageKey, bool hasStartTimestamp,
                                             std::optional<double> endTimestamp, double nowMs) {
    DiscordPresence record;
    fillPresence(record, details, state, smallImageKey, hasStartTimestamp, endTimestamp, nowMs);
    return record;
}

// Converts milliseconds to whole seconds, dropping the fraction. With a start, nowMs
// 1,700,000,000,000 and an end of 90,000 give 1,700,000,000 and 1,700,000,090. Absent texts become
// empty, and an absent end becomes 0.
void DiscordClient::fillPresence(DiscordPresence& out, std::string_view details,
                                 std::optional<std::string_view> state, std::optional<std::string_view> smallImageKey,
                                 bool hasStartTimestamp, std::optional<double> endTimestamp, double nowMs) {
    const double start = hasStartTimestamp ? nowMs : 0;
    double end = endTimestamp.value_or(0);
    if (end > 0) end = start + end;
    out.details.assign(details);
    out.state.assign(state.value_or(std::string_view{}));
    out.largeImageKey.assign(LARGE_IMAGE_KEY);
    out.largeImageText.assign(LARGE_IMAGE_TEXT);
    out.smallImageKey.assign(smallImageKey.value_or(std::string_view{}));
    out.startTimestamp = static_cast<std::int64_t>(start / 1000);
    out.endTimestamp = static_cast<std::int64_t>(end / 1000);
}

void DiscordClient::changePresence(std::string_view details, std::optional<std::string_view> state,
                                   std::optional<std::string_view> smallImageKey, bool hasStartTimestamp,
                                   std::optional<double> endTimestamp) {
    // Read at the time of the call, so the wait for the next tick does not shift the start time.
    const double nowMs = static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::system_clock::now().time_since_epoch())
                                                 .count());
    queuePresence(details, state, smallImageKey, hasStartTimestamp, endTimestamp, nowMs);
    flushTraces();
}

void DiscordClient::onReady() {
    PresenceThread& p = presence();
    std::lock_guard<std::mutex> lock(p.mutex);
    // Tested under the same lock as the write, so a screen's record cannot slip in between and be
    // overwritten by the menu text.
    if (p.screenSent) return;
    fillPresence(p.pending, "In the Menus", std::nullopt, std::nullopt, false, std::nullopt, 0);
    p.hasPending = true;
}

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
        // Swapped out first and written after unlocking, so the presence thread is not blocked
        // while traces are printed.
        lines.swap(p.traces);
        p.hasTraces = false;
    }
    for (const std::string& line : lines) FLX_TRACE(line);
}

bool DiscordClient::setSink(std::shared_ptr<PresenceSink> sink) {
    PresenceThread& p = presence();
    std::lock_guard<std::mutex> lock(p.mutex);
    // shutdown closes whatever p.sink holds, so a swap during a run would close a different back
    // end from the one the thread used.
    if (p.running) return false;
    p.sink = sink ? std::move(sink) : std::make_shared<NullPresence>();
    return true;
}

PresenceSink* DiscordClient::sink() {
    PresenceThread& p = presence();
    std::lock_guard<std::mutex> lock(p.mutex);
    // Ownership stays with the record; the pointer is only sure to remain valid until setSink
    // replaces the back end.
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
