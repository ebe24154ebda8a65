#pragma once
// Rich presence: the player's current activity, published through a
// presence back end (PresenceSink) by a thread of its own.
//
// One presence thread at most: a second initialize while it runs does
// nothing. Only that thread talks to the back end while it runs.
// changePresence (main thread) and the ready handler (presence thread) both
// put their record into one latest-wins slot, which the thread sends on its
// next tick, right after running the back end's callbacks; so at most one
// update goes out per tick. The slot and the record being sent are two
// records kept for the program's life and swapped, their texts assigned in
// place: the play screen changes the presence on every step, and a steady
// stream of such calls allocates nothing. shutdown sets the stop flag, wakes and joins the
// thread, then shuts the back end down; the first initialize registers it to
// run at program exit, once.
//
// Traces made on the presence thread are handed to the main thread and
// written by the next initialize, changePresence, shutdown or flushTraces,
// so the trace function is only ever called from the main thread.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "source/PresenceSink.h"

namespace game {

class DiscordClient {
public:
    DiscordClient() = delete;

    static constexpr const char* LARGE_IMAGE_KEY = "icon";
    static constexpr const char* LARGE_IMAGE_TEXT = "zandryvelngrooble";

    // The application id fixed at build time.
    static std::string applicationId();
    // Eighteen decimal digits, not all zero (the build's default means
    // "no id").
    static bool isApplicationId(std::string_view id);

    static void initialize();
    static void shutdown();
    // smallImageKey empty and no end: as the caller leaves them out. A
    // positive end is a duration in milliseconds added to the start.
    static void changePresence(std::string_view details, std::optional<std::string_view> state = std::nullopt,
                               std::optional<std::string_view> smallImageKey = std::nullopt,
                               bool hasStartTimestamp = false, std::optional<double> endTimestamp = std::nullopt);

    // Back-end handlers (presence thread). onReady queues "In the Menus"
    // only while no screen has called changePresence since initialize, so
    // the READY of a reconnect leaves the current activity alone.
    static void onReady();
    static void onError(int code, const std::string& message);
    static void onDisconnected(int code, const std::string& message);

    // The record changePresence sends at Unix time nowMs (milliseconds).
    static DiscordPresence buildPresence(std::string_view details, std::optional<std::string_view> state,
                                         std::optional<std::string_view> smallImageKey, bool hasStartTimestamp,
                                         std::optional<double> endTimestamp, double nowMs);
    // The same record written over `out`, reusing its texts' storage.
    static void fillPresence(DiscordPresence& out, std::string_view details, std::optional<std::string_view> state,
                             std::optional<std::string_view> smallImageKey, bool hasStartTimestamp,
                             std::optional<double> endTimestamp, double nowMs);

    // Writes the traces the presence thread left (main thread).
    static void flushTraces();

    // The back end the next initialize uses; NullPresence until replaced.
    // Replacing it while the thread runs is refused (returns false).
    static bool setSink(std::shared_ptr<PresenceSink> sink);
    static PresenceSink* sink();
    // The thread's sleep between two ticks (2 s unless a test shortens it).
    static void setTickInterval(std::chrono::milliseconds interval);
    static bool isRunning();
    // Presence threads started since program start.
    static int threadsStarted();
};

}  // namespace game
