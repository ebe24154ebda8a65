// The socket back end's steady state: a connected sink that sends a new
// activity every tick reuses its buffers and records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "source/DiscordClient.h"
#include "source/IpcPresence.h"
#include "tests/source/FakePresencePeer.h"
#include "tests/support/AllocCounter.h"

namespace game {
namespace {

TEST(IpcPresenceAlloc, SteadyTicksAllocateNothing) {
    // mkdtemp writes the chosen name over the six X's, so the template has to be a writable array
    // and not a string literal.
    char tmpl[] = "/tmp/torv-ipc-alloc-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string folder = tmpl;
    {
        // The peer and the sink live in an inner scope so that both are destroyed before the
        // folder is removed.
        testing::FakePresencePeer peer(folder);
        IpcPresence sink(folder);
        PresenceHandlers handlers;
        handlers.ready = [] {};
        sink.init("123456789012345678", std::move(handlers));
        sink.runCallbacks();
        ASSERT_TRUE(peer.accept());
        ASSERT_TRUE(peer.readFrame());
        ASSERT_TRUE(peer.sendReady());

        // Play-screen records of the longest kind, two in turn.
        const std::string state = "Acc: 98.76% | Score: 123456 | Misses: 12";
        // The two records must differ: a record equal to the last one is not sent, so repeating a
        // single record would leave the send path unmeasured.
        const DiscordPresence records[2] = {
            DiscordClient::buildPresence("Story Mode: Week 6 Thorns (Hard) FC", state, std::string("spirit"), true,
                                         123456.0, 1700000000000.0),
            DiscordClient::buildPresence("Story Mode: Week 6 Thorns (Hard) FC", state, std::string("spirit"), true,
                                         122000.0, 1700000001000.0),
        };
        std::uint64_t allocations = 0;
        for (int tick = 0; tick < 40; ++tick) {
            {
                // Counts just the sink's two calls; the counter is gone before the peer reads,
                // whose own buffers would otherwise add to it. With ticks 0 to 3 left out of the
                // sum, 36 of the 40 ticks must stay at zero.
                testsupport::AllocCounter counter;
                sink.runCallbacks();
                sink.update(records[tick % 2]);
                if (tick >= 4) allocations += counter.allocations();  // first ticks warm up
            }
            ASSERT_TRUE(peer.readFrame()) << "tick " << tick;
        }
        EXPECT_EQ(allocations, 0u);
        sink.shutdown();
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace
}  // namespace game
