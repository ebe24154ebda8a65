/*
 * Drives the socket back end against a fake chat client that listens in a temporary folder, and
 * checks the bytes, events and trace lines that result. Some tests own the sink, call runCallbacks
 * as a tick and update with a record, and find the handlers' calls in `events`. Others start
 * DiscordClient's presence thread, change the presence through it and find its lines in `traces`.
 * Both follow one path: connect, handshake, READY, then at most one activity a tick. A record that
 * cannot go out yet is kept, and a newer one replaces it.
 */
#include "source/IpcPresence.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/debug/Trace.h"
#include "source/DiscordClient.h"
#include "tests/source/FakePresencePeer.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using testing::FakePresencePeer;
using Json = nlohmann::json;
using Ms = std::chrono::milliseconds;

constexpr const char* kAppId = "123456789012345678";

// Gives a null Json when no frame came or the message has no args. Indexing that null with
// "details" yields another null, so a missing frame shows up as a failed comparison and not as a
// crash.
Json activityOf(const std::optional<FakePresencePeer::Frame>& f) {
    if (!f) return {};
    const Json doc = f->json();
    return doc.is_object() && doc.contains("args") ? doc["args"]["activity"] : Json();
}

// Linux lists one entry per thread of the process in this folder, so the count includes threads
// that the test did not start itself.
std::size_t threadCount() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// A temporary folder as $XDG_RUNTIME_DIR, the trace function captured, and
// the presence glue put back afterwards. The sink is driven two ways: on the
// test's own thread (each runCallbacks is a tick), and through
// DiscordClient's presence thread.
class IpcPresenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/torv-ipc-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
        // Saved before the first setenv, with nullopt for a variable that is unset. The folder
        // test treats unset and empty as separate cases, so TearDown has to restore the difference
        // as well.
        for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"}) {
            const char* v = std::getenv(name);
            savedEnv.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        }
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        previousTrace = flx::getTraceFunction();
        // The trace function gets a pointer to this fixture, so it must be replaced before the
        // fixture is destroyed; TearDown does so after the shutdown.
        flx::setTraceFunction({&captureTrace, this});
    }

    void TearDown() override {
        // Joins the presence thread while the capture and the socket folder still exist, as its
        // last ticks may use both. The sink, interval, trace function and environment are put back
        // after that.
        DiscordClient::shutdown();
        DiscordClient::setSink(nullptr);
        DiscordClient::setTickInterval(Ms(2000));
        flx::setTraceFunction(previousTrace);
        for (const auto& [name, value] : savedEnv) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    static void captureTrace(void* context, const flx::Dynamic& value, const flx::TracePosition&) {
        static_cast<IpcPresenceTest*>(context)->traces.push_back(flx::traceText(value));
    }
    int tracesStartingWith(const std::string& prefix) {
        // Flushed first so that lines the presence thread has queued are in `traces` before the
        // count. Searching with rfind from position 0 can match at the very start only, which
        // makes it a prefix test.
        DiscordClient::flushTraces();
        return static_cast<int>(std::count_if(traces.begin(), traces.end(),
                                              [&](const std::string& t) { return t.rfind(prefix, 0) == 0; }));
    }

    // ---- the sink on this thread ----------------------------------------
    std::unique_ptr<IpcPresence> makeSink() {
        auto sink = std::make_unique<IpcPresence>();
        // The handlers turn each call into one line of `events`, such as "error 4000 Invalid
        // Client ID", so that order and number can be compared together. They capture the fixture,
        // so a sink must not outlive the test body.
        PresenceHandlers h;
        h.ready = [this] { events.push_back("ready"); };
        h.errored = [this](int code, const std::string& m) { events.push_back("error " + std::to_string(code) + " " + m); };
        h.disconnected = [this](int code, const std::string& m) {
            events.push_back("disconnected " + std::to_string(code) + " " + m);
        };
        h.log = [this](const std::string& line) { events.push_back("log " + line); };
        sink->init(kAppId, std::move(h));
        return sink;
    }
    // A sink that has connected to `peer` and been answered READY.
    std::unique_ptr<IpcPresence> connectedSink(FakePresencePeer& peer) {
        // Takes two ticks: the first connects and sends the handshake with opcode 0, the second
        // reads the READY sent in between. `events` must be empty on entry, because the check at
        // the end expects "ready" and nothing else.
        auto sink = makeSink();
        sink->runCallbacks();
        EXPECT_TRUE(peer.accept());
        const auto hello = peer.readFrame();
        EXPECT_TRUE(hello && hello->opcode == 0);
        peer.sendReady();
        sink->runCallbacks();
        EXPECT_EQ(events, std::vector<std::string>{"ready"});
        return sink;
    }
    int eventsStartingWith(const std::string& prefix) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }

    // ---- through the presence thread --------------------------------------
    void startClient(Ms tick) {
        // The old thread is stopped before the sink is exchanged, and the interval is set before
        // initialize starts the new one, so that its first sleep already has the wanted length.
        DiscordClient::shutdown();
        ASSERT_TRUE(DiscordClient::setSink(std::make_shared<IpcPresence>()));
        DiscordClient::setTickInterval(tick);
        DiscordClient::initialize();
    }

    std::string folder;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv;
    flx::TraceFunction previousTrace;
    std::vector<std::string> traces;
    std::vector<std::string> events;
};

TEST_F(IpcPresenceTest, SocketFolderFromTheEnvironment) {
    struct Row {
        const char *xdg, *tmpdir, *tmp, *temp;
        const char* folder;
    };
    const Row rows[] = {
        {"/run/user/7", "/a", "/b", "/c", "/run/user/7"},
        {nullptr, "/a", "/b", "/c", "/a"},
        {"", "/a/", "/b", "/c", "/a"},  // empty counts as unset; a trailing slash goes
        {nullptr, nullptr, "/b", "/c", "/b"},
        {nullptr, nullptr, nullptr, "/c", "/c"},
        {nullptr, nullptr, nullptr, nullptr, "/tmp"},
    };
    for (const Row& r : rows) {
        const char* values[] = {r.xdg, r.tmpdir, r.tmp, r.temp};
        const char* names[] = {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"};
        // All four variables are set or unset for each row, so nothing from the row before, or
        // from the user's session, can decide the result.
        for (int i = 0; i < 4; ++i) {
            if (values[i])
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
        EXPECT_EQ(IpcPresence().socketFolder(), r.folder);
    }
}

TEST_F(IpcPresenceTest, HandshakeGoesOutWholeInOneWrite) {
    FakePresencePeer peer(folder);
    auto sink = makeSink();
    sink->runCallbacks();
    ASSERT_TRUE(peer.accept());
    const std::string json = R"({"v":1,"client_id":"123456789012345678"})";
    // The length 8 is given because the header contains zero bytes, which would end a plain C
    // string. It holds opcode 0 and then the payload size, both little-endian: 0x28 is 40, the
    // length of the JSON. A single read returning all 48 bytes shows that header and payload were
    // not written separately.
    EXPECT_EQ(peer.readOnce(), std::string("\x00\x00\x00\x00\x28\x00\x00\x00", 8) + json);
    EXPECT_TRUE(events.empty()) << "nothing before READY";
}

TEST_F(IpcPresenceTest, TakesTheFirstNameThatAccepts) {
    // 0: a plain file; 1: a socket nobody listens on any more; 2: a link to
    // a listening socket (not a socket itself); 3: the chat client.
    { std::ofstream(folder + "/discord-ipc-0") << "not a socket"; }
    // The abandoned socket keeps its name in the folder but refuses connections, so the sink has
    // to go on to the next name after a failed connect as well as after a wrong file type.
    FakePresencePeer stale(folder, "discord-ipc-1");
    stale.abandon();
    fs::create_directory(folder + "/elsewhere");
    FakePresencePeer linked(folder + "/elsewhere", "real");
    fs::create_symlink(linked.path, folder + "/discord-ipc-2");
    FakePresencePeer peer(folder, "discord-ipc-3");

    auto sink = makeSink();
    sink->runCallbacks();
    // No waiting is needed: the sink connects inside runCallbacks on this same thread, so the
    // connection is already pending or never will be.
    EXPECT_TRUE(peer.accept(Ms(0)));
    EXPECT_FALSE(linked.pending(Ms(0)));
    EXPECT_TRUE(events.empty());
}

TEST_F(IpcPresenceTest, SkipsASocketAnotherUserOwns) {
    FakePresencePeer foreign(folder, "discord-ipc-0");
    // Giving the file to another user takes privileges that a normal test run lacks, and as user
    // 65534 the socket would still be our own. In both cases there is nothing to test here.
    if (geteuid() == 65534 || chown(foreign.path.c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "no second user here; the rule itself is in LocalSocketTest";
    auto sink = makeSink();
    // A series of failed connects says so once.
    for (int tick = 0; tick < 3; ++tick) sink->runCallbacks();
    EXPECT_FALSE(foreign.pending(Ms(0)));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("discord-ipc-0: owned by user 65534"), std::string::npos) << events[0];

    // The refused socket keeps the lower number, so this connect shows that a foreign socket is
    // passed over and does not end the search.
    FakePresencePeer mine(folder, "discord-ipc-1");
    sink->runCallbacks();
    EXPECT_TRUE(mine.accept(Ms(0)));
    EXPECT_FALSE(foreign.pending(Ms(0)));
}

TEST_F(IpcPresenceTest, ActivitiesAfterReadyOncePerRecord) {
    FakePresencePeer peer(folder);
    auto sink = connectedSink(peer);
    const DiscordPresence menu =
        DiscordClient::buildPresence("In the Freeplay Menu", std::nullopt, std::nullopt, false, std::nullopt, 0);
    sink->update(menu);
    const auto first = peer.readFrame();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->opcode, 1u);
    // The nonce counts the activities sent. The repeated record below uses up no number, which is
    // why the second activity carries "2".
    EXPECT_EQ(first->json()["nonce"], "1");
    EXPECT_EQ(first->json()["args"]["pid"], getpid());
    EXPECT_EQ(activityOf(first)["details"], "In the Freeplay Menu");

    // The same record again, in a later tick: nothing to send.
    sink->runCallbacks();
    sink->update(menu);
    EXPECT_FALSE(peer.readFrame(Ms(100)));
    sink->runCallbacks();
    sink->update(DiscordClient::buildPresence("In the Story Mode Menu", std::nullopt, std::nullopt, false,
                                              std::nullopt, 0));
    const auto second = peer.readFrame();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->json()["nonce"], "2");
    EXPECT_EQ(activityOf(second)["details"], "In the Story Mode Menu");
}

TEST_F(IpcPresenceTest, PingErrorCloseAndRepliesFromThePeer) {
    FakePresencePeer peer(folder);
    auto sink = connectedSink(peer);
    // Three frames wait in the socket before the tick, and one runCallbacks has to take them all.
    // The ping comes back as opcode 4 with its payload unchanged, the reply to SET_ACTIVITY causes
    // no event, and the ERROR dispatch reaches the errored handler with its code and message.
    ASSERT_TRUE(peer.send(3, R"({"id":7,"t":"ping"})"));
    ASSERT_TRUE(peer.send(1, R"({"cmd":"SET_ACTIVITY","evt":null,"nonce":"1","data":{}})"));
    ASSERT_TRUE(peer.send(1, R"({"cmd":"DISPATCH","evt":"ERROR","data":{"code":4000,"message":"Invalid Client ID"}})"));
    sink->runCallbacks();
    const auto pong = peer.readFrame();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->opcode, 4u);
    EXPECT_EQ(pong->payload, R"({"id":7,"t":"ping"})");
    EXPECT_EQ(events, (std::vector<std::string>{"ready", "error 4000 Invalid Client ID"}));

    // The peer's close: its code and message, once; the socket is closed.
    ASSERT_TRUE(peer.send(2, R"({"code":4001,"message":"going away"})"));
    // This tick reads the close and drops the socket without connecting again; the new connection
    // belongs to the tick after it. That keeps the two steps apart for the checks below.
    sink->runCallbacks();
    EXPECT_TRUE(peer.closedByClient());
    sink->runCallbacks();  // connects again
    EXPECT_EQ(eventsStartingWith("disconnected"), 1);
    EXPECT_EQ(events.back(), "disconnected 4001 going away");
    ASSERT_TRUE(peer.accept(Ms(0)));
    const auto hello = peer.readFrame();
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->opcode, 0u);
}

TEST_F(IpcPresenceTest, RefusedStreamsCloseAndTheNextTickReconnects) {
    struct Row {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    std::string oversized = FakePresencePeer::frame(1, "");
    // Bytes 4 to 7 hold the size, lowest byte first, so setting bytes 4 and 6 to 1 gives 1 + 65536
    // = 65537.
    oversized[4] = 1, oversized[6] = 1;  // 65537 bytes announced, none sent
    // Each row breaks one rule of the stream. The JSON of the second lacks its closing brace, and
    // the last has 40 arrays inside an object, 41 levels where 32 are accepted.
    const Row rows[] = {
        {"oversized", oversized, "payload of 65537 bytes"},
        {"bad JSON", FakePresencePeer::frame(1, R"({"evt":"READY")"), "not JSON"},
        {"unknown opcode", FakePresencePeer::frame(9, "{}"), "unknown opcode 9"},
        {"too deep", FakePresencePeer::frame(1, "{\"a\":" + std::string(40, '[') + std::string(40, ']') + "}"),
         "nested deeper than 32"},
    };
    FakePresencePeer peer(folder);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // connectedSink expects "ready" as the sole event, so the lines of the previous row have
        // to go first.
        events.clear();
        auto sink = connectedSink(peer);
        // A good frame before the bad one is still handled.
        ASSERT_TRUE(peer.sendRaw(FakePresencePeer::frame(3, "{}") + r.bytes));
        sink->runCallbacks();
        const auto pong = peer.readFrame();
        EXPECT_TRUE(pong && pong->opcode == 4);
        EXPECT_TRUE(peer.closedByClient());
        ASSERT_EQ(eventsStartingWith("disconnected"), 1);
        EXPECT_EQ(events.back().rfind("disconnected 2 refused a frame from the chat client: ", 0), 0u) << events.back();
        EXPECT_NE(events.back().find(r.reason), std::string::npos) << events.back();

        sink->runCallbacks();
        ASSERT_TRUE(peer.accept(Ms(0)));
        const auto hello = peer.readFrame();
        EXPECT_TRUE(hello && hello->opcode == 0);
        // Drops the connection made again above, so the next row's accept gets the socket of its
        // own sink.
        sink->shutdown();
    }
}

TEST_F(IpcPresenceTest, KeepsTheLatestRecordUntilReadyAndSendsOnePerTick) {
    auto sink = makeSink();
    sink->runCallbacks();  // nobody listens
    auto record = [](const char* details) {
        return DiscordClient::buildPresence(details, std::nullopt, std::nullopt, false, std::nullopt, 0);
    };
    // Nothing is connected, so the sink holds just one record: B replaces A, and C later replaces
    // B. Neither A nor B is ever sent.
    sink->update(record("A"));
    sink->update(record("B"));

    FakePresencePeer peer(folder);
    sink->runCallbacks();  // connects; READY is not there yet
    ASSERT_TRUE(peer.accept(Ms(0)));
    ASSERT_TRUE(peer.readFrame());
    sink->update(record("C"));  // not ready: kept
    EXPECT_FALSE(peer.readFrame(Ms(50)));
    peer.sendReady();
    // READY is read and C sent within this one tick. That uses up the tick's single activity, so D
    // below has to wait although the connection is ready.
    sink->runCallbacks();
    EXPECT_EQ(activityOf(peer.readFrame())["details"], "C");

    // A tick has sent one activity already: the next waits for the next tick.
    sink->update(record("D"));
    EXPECT_FALSE(peer.readFrame(Ms(50)));
    sink->runCallbacks();
    EXPECT_EQ(activityOf(peer.readFrame())["details"], "D");
    sink->update(record("E"));
    // F replaces E while both wait for the next tick, so E is dropped and the peer reads F next.
    sink->update(record("F"));
    EXPECT_FALSE(peer.readFrame(Ms(50)));
    sink->runCallbacks();
    EXPECT_EQ(activityOf(peer.readFrame())["details"], "F");
    EXPECT_FALSE(peer.readFrame(Ms(50)));
    ASSERT_EQ(events.size(), 2u);  // the log line of the first failed connect, then READY
    EXPECT_EQ(events[1], "ready");
}

TEST_F(IpcPresenceTest, ReadyShowsInTheMenusThroughThePresenceThread) {
    FakePresencePeer peer(folder);
    startClient(Ms(20));
    ASSERT_TRUE(peer.accept());
    const auto hello = peer.readFrame();
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->json(), (Json{{"v", 1}, {"client_id", DiscordClient::applicationId()}}));
    ASSERT_TRUE(peer.sendReady());
    EXPECT_EQ(activityOf(peer.readFrame()),
              (Json{{"details", "In the Menus"},
                    {"assets", {{"large_image", "icon"}, {"large_text", "zandryvelngrooble"}}}}));
}

TEST_F(IpcPresenceTest, TwentyChangesWithinOneTickSendOneFrame) {
    FakePresencePeer peer(folder);
    startClient(Ms(300));
    ASSERT_TRUE(peer.handshake());
    // Just after a tick sent this, the next tick is 300 ms away.
    ASSERT_EQ(activityOf(peer.readFrame())["details"], "In the Menus");
    // The changes take far less than the 300 ms interval, so each replaces the one before until
    // the tick sends the last: "Step 20" with a score of 20 * 10 = 200. The 700 ms of silence
    // afterwards spans two more ticks.
    for (int i = 1; i <= 20; ++i)
        DiscordClient::changePresence("Step " + std::to_string(i), std::string("Score: ") + std::to_string(i * 10));
    const Json activity = activityOf(peer.readFrame());
    EXPECT_EQ(activity["details"], "Step 20");
    EXPECT_EQ(activity["state"], "Score: 200");
    EXPECT_FALSE(peer.readFrame(Ms(700))) << "one frame for the twenty changes";
}

TEST_F(IpcPresenceTest, ARestartedPeerGetsTheLatestRecord) {
    FakePresencePeer peer(folder);
    startClient(Ms(20));
    ASSERT_TRUE(peer.handshake());
    ASSERT_EQ(activityOf(peer.readFrame())["details"], "In the Menus");
    DiscordClient::changePresence("In the Freeplay Menu");
    ASSERT_EQ(activityOf(peer.readFrame())["details"], "In the Freeplay Menu");

    peer.stop();
    bool gone = false;
    // Waits up to 200 * 10 ms, about 2 s. The line is written once a reconnect has failed, so by
    // then the sink has both noticed the loss and found nobody listening.
    for (int i = 0; i < 200 && !gone; ++i) {
        std::this_thread::sleep_for(Ms(10));
        gone = tracesStartingWith("Discord Client: no chat client") > 0;
    }
    ASSERT_TRUE(gone) << "the sink noticed the peer was gone and failed to reconnect";
    std::this_thread::sleep_for(Ms(100));  // more failed ticks

    peer.listen();
    ASSERT_TRUE(peer.handshake());
    // The record equals the last one sent, but that went to the old connection. A new connection
    // has to get it again, or the restarted client would show nothing.
    EXPECT_EQ(activityOf(peer.readFrame())["details"], "In the Freeplay Menu");
    EXPECT_FALSE(peer.readFrame(Ms(150))) << "no \"In the Menus\" after the later READY";

    // The two counts together show that the one disconnect was the peer's closing, reported with
    // code 1; a frame the sink refuses is reported with code 2. The roughly five failed ticks
    // during the pause added no second "no chat client" line.
    EXPECT_EQ(tracesStartingWith("Disconnected! "), 1);
    EXPECT_EQ(tracesStartingWith("Disconnected! 1 : the chat client closed the connection"), 1);
    EXPECT_EQ(tracesStartingWith("Discord Client: no chat client"), 1);
    EXPECT_EQ(tracesStartingWith("Error!"), 0);
}

TEST_F(IpcPresenceTest, ShutdownDuringTheSleepIsPromptAndLeavesNoThread) {
    FakePresencePeer peer(folder);
    startClient(Ms(2000));
    ASSERT_TRUE(peer.handshake());
    ASSERT_TRUE(peer.readFrame());
    // Counted while it runs: a sanitizer may add a thread of its own at the
    // first thread start.
    const std::size_t running = threadCount();
    std::this_thread::sleep_for(Ms(50));  // the thread is in its 2 s sleep
    const auto start = std::chrono::steady_clock::now();
    DiscordClient::shutdown();
    const auto took = std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - start);
    // About 1950 ms of the sleep remain at the shutdown, so finishing within 200 ms means that the
    // sleep was interrupted and not waited out.
    EXPECT_LT(took.count(), 200);
    EXPECT_FALSE(DiscordClient::isRunning());
    EXPECT_EQ(threadCount(), running - 1);
    EXPECT_TRUE(peer.closedByClient(Ms(500))) << "the sink's socket is closed after the join";
}

TEST_F(IpcPresenceTest, NoChatClientIsSilent) {
    startClient(Ms(10));
    bool logged = false;
    for (int i = 0; i < 200 && !logged; ++i) {
        std::this_thread::sleep_for(Ms(10));
        logged = tracesStartingWith("Discord Client: no chat client at " + folder + "/discord-ipc-0..9") > 0;
    }
    ASSERT_TRUE(logged);
    // A change with nobody connected must be kept quietly. The 100 ms after it cover about ten
    // more failed ticks, and the counts below still allow a single line for the whole series.
    DiscordClient::changePresence("In the Menus");
    std::this_thread::sleep_for(Ms(100));
    DiscordClient::shutdown();
    EXPECT_EQ(tracesStartingWith("Discord Client: no chat client"), 1);
    EXPECT_EQ(tracesStartingWith("Error!"), 0);
    EXPECT_EQ(tracesStartingWith("Disconnected!"), 0);
}

}  // namespace
}  // namespace game
