/*
 * Runs the TLS HTTP client against servers on the loopback interface, with certificates from
 * authorities made for each test. A request is started with get(), and its handlers run later
 * inside poll(), on the thread that polls; fetch() wraps this into one call that returns the
 * outcome. The first tests cover answers, refusals, timeout and cancellation on the client alone.
 * The last two put it behind the title screen, where ToLoopback swaps the real address for the
 * test server's and the resulting screen shows how the check ended.
 */
#include "source/TlsHttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "source/DiscordClient.h"
#include "source/MainMenuState.h"
#include "source/TitleState.h"
#include "source/VantorState.h"
#include "tests/source/MenuTestSupport.h"
#include "tests/support/LoopbackTlsServer.h"

namespace {

namespace fs = std::filesystem;
using game::TlsHttpClient;
using nettest::LoopbackTlsServer;
using nettest::TestAuthority;
using Clock = std::chrono::steady_clock;
using game::testing::kKeyEnter;

const std::string kAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\n0.2.8.0";

// What a request came to. An empty body is a valid answer, so done() asks whether a value is
// present and not whether it has text.
struct Outcome {
    std::optional<std::string> body;
    std::optional<std::string> error;
    std::thread::id thread;
    bool done() const { return body || error; }
};

// One authority the client trusts, one it does not, and a trust store file.
class TlsClientTest : public ::testing::Test {
protected:
    // Only the first authority goes into the trust store file, so a certificate from the other has
    // a valid form but no trusted issuer.
    void SetUp() override {
        char tmpl[] = "/tmp/torv-tls-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        trusted = std::make_unique<TestAuthority>("Torv Test Root");
        stranger = std::make_unique<TestAuthority>("Unknown Root");
        trusted->writeTrustStore(dir / "ca.pem");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The 3 second timeout is shorter than the 10 seconds fetch() waits, so a stalled request
    // comes back as an error and not as a missing outcome.
    TlsHttpClient::Settings settings(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) const {
        TlsHttpClient::Settings s;
        s.trustStore = (dir / "ca.pem").string();
        s.timeout = timeout;
        return s;
    }
    static std::string url(const char* host, std::uint16_t port, const char* path = "/version.downloadMe") {
        return std::string("https://") + host + ":" + std::to_string(port) + path;
    }

    // Starts one GET and polls, as the frame loop does, until its handler
    // has run (or `limit` has passed).
    static Outcome fetch(TlsHttpClient& client, const std::string& address,
                         std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
        Outcome out;
        client.get(
            address,
            [&](const std::string& body) {
                out.body = body;
                out.thread = std::this_thread::get_id();
            },
            [&](const std::string& error) {
                out.error = error;
                out.thread = std::this_thread::get_id();
            });
        // Callers may rely on get() returning before either handler runs, even for an address that
        // is bad from the start.
        EXPECT_FALSE(out.done()) << "a handler ran inside get";
        const auto end = Clock::now() + limit;
        while (!out.done() && Clock::now() < end) {
            // Without this call no handler would ever run, however long the loop waited.
            client.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return out;
    }

    fs::path dir;
    std::unique_ptr<TestAuthority> trusted, stranger;
};

TEST_F(TlsClientTest, AnswersAndFailuresReachTheHandlersOnThePollingThread) {
    // A row with a body expects success; one without expects a failure, and then `error` must be
    // set.
    struct Row {
        const char* name;
        TestAuthority* issuer;
        const char* certHost;
        const char* urlHost;
        std::string response;
        std::optional<std::string> body;  // else a failure whose text holds `error`
        const char* error;
    };
    // The chunked row sends one chunk of 3 bytes, "0.2", and a chunk of size 0 that ends the body.
    // In the row for another host the issuer is trusted and only the name differs. The short row
    // announces 50 bytes and sends 3, which must fail rather than deliver a partial version.
    const Row rows[] = {
        {"answer", trusted.get(), "localhost", "localhost", kAnswer, "0.2.8.0", nullptr},
        {"chunked answer", trusted.get(), "localhost", "localhost",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n0.2\r\n0\r\n\r\n", "0.2", nullptr},
        {"empty answer", trusted.get(), "localhost", "localhost", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", "",
         nullptr},
        {"not signed by the trusted authority", stranger.get(), "localhost", "localhost", kAnswer, std::nullopt,
         "refused"},
        {"issued for another host", trusted.get(), "localhost", "127.0.0.1", kAnswer, std::nullopt, "refused"},
        {"not found", trusted.get(), "localhost", "localhost", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n",
         std::nullopt, "HTTP status 404"},
        {"redirect not followed", trusted.get(), "localhost", "localhost",
         "HTTP/1.1 302 Found\r\nLocation: https://localhost/\r\nContent-Length: 0\r\n\r\n", std::nullopt,
         "HTTP status 302"},
        {"cut short", trusted.get(), "localhost", "localhost", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n0.2",
         std::nullopt, "bad answer"},
    };
    // One client serves all rows, so a failed request must leave it fit for the next one.
    TlsHttpClient client(settings());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        LoopbackTlsServer server(r.issuer->issue(r.certHost), LoopbackTlsServer::Mode::ANSWER, r.response);
        const Outcome out = fetch(client, url(r.urlHost, server.port()));
        ASSERT_TRUE(out.done());
        // The handler must have run on this thread and not on a worker, since game code touches
        // the screen from it.
        EXPECT_EQ(out.thread, std::this_thread::get_id());
        if (r.body) {
            ASSERT_TRUE(out.body.has_value()) << out.error.value_or("");
            EXPECT_EQ(*out.body, *r.body);
            const std::string request = server.lastRequest();
            EXPECT_EQ(request.rfind("GET /version.downloadMe HTTP/1.1\r\n", 0), 0u) << request;
            // The Host header carries the port as well. The fixed name works because the rows that
            // succeed all use localhost.
            EXPECT_NE(request.find("\r\nHost: localhost:" + std::to_string(server.port()) + "\r\n"),
                      std::string::npos)
                << request;
        } else {
            ASSERT_TRUE(out.error.has_value()) << out.body.value_or("");
            EXPECT_NE(out.error->find(r.error), std::string::npos) << *out.error;
        }
        // A finished request, failed or not, no longer counts as pending.
        EXPECT_EQ(client.pendingCount(), 0u);
    }
}

TEST_F(TlsClientTest, NoServerNoTrustStoreAndBadAddressesFail) {
    struct Row {
        const char* name;
        std::string url;
        std::string trustStore;
        const char* error;
    };
    const std::string store = (dir / "ca.pem").string();
    // The first two rows use a closed port alike, yet the second must name the trust store: that
    // problem is reported ahead of the connection. The .invalid domain is reserved and never
    // resolves.
    const Row rows[] = {
        {"connection refused", url("127.0.0.1", nettest::closedLoopbackPort()), store, "refused"},
        {"trust store missing", url("127.0.0.1", nettest::closedLoopbackPort()), (dir / "none.pem").string(),
         "trust store"},
        // The system bundle loads (the failure is the closed port's).
        {"system trust store", url("127.0.0.1", nettest::closedLoopbackPort()), TlsHttpClient::Settings{}.trustStore,
         "refused"},
        {"plain http", "http://127.0.0.1/", store, "only https"},
        {"unknown host", "https://host.invalid/", store, "resolve"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TlsHttpClient::Settings s = settings();
        s.trustStore = r.trustStore;
        // The trust store is a setting given at construction, so each row needs its own client.
        TlsHttpClient client(s);
        const Outcome out = fetch(client, r.url);
        ASSERT_TRUE(out.error.has_value()) << out.body.value_or("");
        EXPECT_NE(out.error->find(r.error), std::string::npos) << *out.error;
    }
}

TEST_F(TlsClientTest, AServerThatNeverAnswersTimesOut) {
    LoopbackTlsServer server(trusted->issue("localhost"), LoopbackTlsServer::Mode::SILENT);
    // 200 ms is far from both the default and the limit of fetch(), and the error text repeats it,
    // so the test can tell which limit ended the wait.
    TlsHttpClient client(settings(std::chrono::milliseconds(200)));
    const auto start = Clock::now();
    const Outcome out = fetch(client, url("localhost", server.port()));
    const auto took = Clock::now() - start;
    ASSERT_TRUE(out.error.has_value()) << out.body.value_or("");
    EXPECT_NE(out.error->find("timed out after 200 ms"), std::string::npos) << *out.error;
    // The server did take the connection, so the time ran out waiting for an answer and not for a
    // connection.
    EXPECT_GE(server.accepted(), 1);
    // Well inside the 5 s default: the setting is what ended it.
    EXPECT_LT(took, std::chrono::seconds(3));
}

TEST_F(TlsClientTest, DestroyingTheClientCancelsARunningRequest) {
    LoopbackTlsServer server(trusted->issue("localhost"), LoopbackTlsServer::Mode::SILENT);
    // Declared outside the block, because the handlers refer to it and it is read after the client
    // is gone.
    bool called = false;
    const auto start = Clock::now();
    {
        // The 5 second timeout lies above the 3 seconds allowed below, so a destructor that waited
        // for the request to time out would fail the test.
        TlsHttpClient client(settings(std::chrono::milliseconds(5000)));
        client.get(
            url("localhost", server.port()), [&](const std::string&) { called = true; },
            [&](const std::string&) { called = true; });
        // Waits up to about a second for the connection, so that the request is really under way
        // when the client is destroyed. Nothing polls here, so it is still pending afterwards.
        for (int i = 0; i < 200 && server.accepted() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(client.pendingCount(), 1u);
    }
    EXPECT_FALSE(called);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)) << "shutting down waited for the network";
}

// The title's version check through the real client: the build's address is
// sent to the loopback server instead.
class ToLoopback : public game::HttpClient {
public:
    ToLoopback(std::shared_ptr<TlsHttpClient> inner, std::string to) : _inner(std::move(inner)), _to(std::move(to)) {}
    // Notes the address the title asked for and sends the request to the test's own; the handlers
    // pass through untouched.
    void get(const std::string& url, OnData onData, OnError onError) override {
        asked = url;
        _inner->get(_to, std::move(onData), std::move(onError));
    }
    // Must be forwarded, or answers would stay in the inner client and the title would wait
    // forever.
    void poll() override { _inner->poll(); }
    std::string asked;

private:
    std::shared_ptr<TlsHttpClient> _inner;
    std::string _to;
};

class TlsTitleRoad : public game::testing::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        char tmpl[] = "/tmp/torv-tls-road-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        trusted = std::make_unique<TestAuthority>("Torv Test Root");
        trusted->writeTrustStore(dir / "ca.pem");
        // The title has to count as the first of the run, because confirmAgainst() spends its
        // first Enter on the intro.
        game::TitleState::initialized = false;
    }
    void TearDown() override {
        // The presence thread is stopped and the client dropped before the base class takes down
        // the game.
        game::DiscordClient::shutdown();
        game::HttpClient::setCurrent(nullptr);
        game::TitleState::initialized = false;
        MenuTest::TearDown();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Title → confirm → the check against `address`; the screen it leads to.
    flx::FlxState* confirmAgainst(const std::string& address) {
        TlsHttpClient::Settings s;
        s.trustStore = (dir / "ca.pem").string();
        s.timeout = std::chrono::milliseconds(3000);
        // Kept in a local as well, so that the requested address can be read after the title has
        // used the client.
        auto route = std::make_shared<ToLoopback>(std::make_shared<TlsHttpClient>(s), address);
        // Installed before the title starts, so the version check finds it.
        game::HttpClient::setCurrent(route);
        start<game::TitleState>();
        run(1.2);
        tap(kKeyEnter);  // skips the intro
        frames(3);
        tap(kKeyEnter);  // confirms
        // The check goes out about two seconds after the confirm; by now it must have been asked
        // for.
        run(2.1);
        EXPECT_EQ(route->asked, game::TitleState::versionUrl());
        // The worker runs in real time while the frames go on.
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < end && !current<game::VantorState>() && !current<game::MainMenuState>()) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // If the deadline passes, this is still the title, and the caller's cast to the expected
        // screen gives null.
        return flx::FlxG::state();
    }

    fs::path dir;
    std::unique_ptr<TestAuthority> trusted;
};

TEST_F(TlsTitleRoad, AnswerOpensTheNoticeScreen) {
    LoopbackTlsServer server(trusted->issue("localhost"), LoopbackTlsServer::Mode::ANSWER, kAnswer);
    flx::FlxState* screen = confirmAgainst("https://localhost:" + std::to_string(server.port()) + "/v");
    EXPECT_NE(dynamic_cast<game::VantorState*>(screen), nullptr);
}

TEST_F(TlsTitleRoad, RefusedConnectionAndBadCertificateOpenTheMainMenu) {
    TestAuthority stranger("Unknown Root");
    // The server would answer correctly, so only its certificate can send the second row to the
    // main menu.
    LoopbackTlsServer untrusted(stranger.issue("localhost"), LoopbackTlsServer::Mode::ANSWER, kAnswer);
    const std::string rows[] = {
        "https://127.0.0.1:" + std::to_string(nettest::closedLoopbackPort()) + "/v",
        "https://localhost:" + std::to_string(untrusted.port()) + "/v",
    };
    for (const std::string& address : rows) {
        SCOPED_TRACE(address);
        // Each row starts as a first visit. Otherwise the intro would skip by itself and the first
        // Enter would already confirm.
        game::TitleState::initialized = false;
        flx::FlxState* screen = confirmAgainst(address);
        EXPECT_NE(dynamic_cast<game::MainMenuState*>(screen), nullptr);
        // The next title of this loop then starts with no presence thread running, like the first
        // one.
        game::DiscordClient::shutdown();
    }
}

}  // namespace
