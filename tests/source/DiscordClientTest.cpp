/*
 * Checks the Discord presence client at three levels: application id validation, timestamp
 * arithmetic in a presence, and the life of the thread that sends presences. The first two tests
 * are tables of inputs run through static functions and need no thread. The last swaps in a
 * recording NullPresence as the back end, drives the client through its static calls and reads
 * back what arrived. Client state is static and outlives a test, so that one stops the client
 * first and resets sink and tick interval at the end.
 */
#include "source/DiscordClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "source/NullPresence.h"

namespace {

// Waits for the presence thread (a synchronisation, not a timing check).
template <class Pred>
bool eventually(Pred pred) {
    // 400 tries 5 ms apart give the thread at least 2 s before the wait fails.
    for (int i = 0; i < 400; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look, as the condition may have come true during the final sleep.
    return pred();
}

TEST(DiscordPresence, ApplicationIdIsEighteenDigitsNotAllZero) {
    struct Row {
        const char* id;
        bool valid;
    };
    // The rows with a leading space or minus sign are 18 characters long, so a length check alone
    // would let them through.
    const Row rows[] = {
        {"123456789012345678", true},  {"000000000000000001", true}, {"000000000000000000", false},
        {"", false},                   {"12345678901234567", false}, {"1234567890123456789", false},
        {"12345678901234567a", false}, {" 23456789012345678", false}, {"-23456789012345678", false},
    };
    for (const Row& r : rows) EXPECT_EQ(game::DiscordClient::isApplicationId(r.id), r.valid) << '"' << r.id << '"';
    // This build's own id: the default means no id.
    if (game::DiscordClient::applicationId() == "000000000000000000") {
        EXPECT_FALSE(game::DiscordClient::isApplicationId(game::DiscordClient::applicationId()));
    }
}

TEST(DiscordPresence, TimestampsFromStartFlagAndDuration) {
    const double now = 1700000000123.0;
    struct Row {
        bool start;
        std::optional<double> end;
        std::int64_t startSeconds, endSeconds;
    };
    // Milliseconds become whole seconds, and the start is added only to an end above zero:
    // 1700000000123 + 90000 gives 1700000090, while -2500 stays alone and truncates toward zero to
    // -2.
    const Row rows[] = {
        {true, 90000, 1700000000, 1700000090},
        {false, std::nullopt, 0, 0},
        {true, std::nullopt, 1700000000, 0},
        {true, 0, 1700000000, 0},
        {true, -2500, 1700000000, -2},
        // Kept as specified: an end without a start lands near the epoch.
        {false, 90000, 0, 90},
    };
    for (const Row& r : rows) {
        const game::DiscordPresence p =
            game::DiscordClient::buildPresence("Playing", std::string("Song"), std::string("face"), r.start, r.end, now);
        EXPECT_EQ(p.startTimestamp, r.startSeconds) << r.start << " " << r.end.value_or(-1);
        EXPECT_EQ(p.endTimestamp, r.endSeconds) << r.start << " " << r.end.value_or(-1);
        EXPECT_EQ(p.details, "Playing");
        EXPECT_EQ(p.state, "Song");
        EXPECT_EQ(p.smallImageKey, "face");
        EXPECT_EQ(p.largeImageKey, "icon");
    }
    const game::DiscordPresence bare =
        game::DiscordClient::buildPresence("In the Menus", std::nullopt, std::nullopt, false, std::nullopt, now);
    EXPECT_EQ(bare.state, "");
    EXPECT_EQ(bare.smallImageKey, "");
}

TEST(DiscordPresence, OneThreadOneQueueStopsAndJoinsAtShutdown) {
    game::DiscordClient::shutdown();
    auto sink = std::make_shared<game::NullPresence>();
    ASSERT_TRUE(game::DiscordClient::setSink(sink));
    // The tick must be far shorter than the 2 s limit of eventually().
    game::DiscordClient::setTickInterval(std::chrono::milliseconds(5));
    // The counter runs on across restarts, so only the difference counts.
    const int before = game::DiscordClient::threadsStarted();

    game::DiscordClient::initialize();
    game::DiscordClient::initialize();
    EXPECT_EQ(game::DiscordClient::threadsStarted(), before + 1);
    // A running client refuses a new sink.
    EXPECT_FALSE(game::DiscordClient::setSink(std::make_shared<game::NullPresence>()));
    // Starting up sends one update by itself; waiting for it makes the later size check count only
    // changed presences.
    ASSERT_TRUE(eventually([&] { return sink->updates().size() == 1; }));

    // Updates in quick succession: the latest wins, sent from the thread.
    game::DiscordClient::changePresence("first");
    game::DiscordClient::changePresence("In the Freeplay Menu", std::nullopt);
    // The thread may take "first" in a tick between the two calls; the
    // latest reaches the back end in any case.
    EXPECT_TRUE(eventually([&] {
        // One local copy, so size and last element agree while the thread may still add updates.
        const std::vector<game::DiscordPresence> u = sink->updates();
        return u.size() >= 2 && u.back().details == "In the Freeplay Menu";
    }));

    game::DiscordClient::shutdown();
    EXPECT_FALSE(game::DiscordClient::isRunning());
    const std::vector<std::string> calls = sink->calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "init");
    EXPECT_EQ(calls.back(), "shutdown");
    // Joined: nothing reaches the back end after its shutdown.
    const std::size_t count = calls.size();
    // 30 ms spans six ticks, enough for a surviving thread to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(sink->calls().size(), count);
    game::DiscordClient::shutdown();  // a second shutdown does nothing
    EXPECT_EQ(sink->count("shutdown"), 1);

    // Has to follow the shutdown, since the sink can't be replaced while the client runs.
    game::DiscordClient::setSink(nullptr);
    game::DiscordClient::setTickInterval(std::chrono::milliseconds(2000));
}

}  // namespace
