// The screens' own presence calls reaching a stand-in chat client through
// the real socket back end: the menus by keyboard from the title, and a
// running play screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "source/DiscordClient.h"
#include "source/FakeHttpClient.h"
#include "source/FreeplayState.h"
#include "source/IpcPresence.h"
#include "source/MainMenuState.h"
#include "source/Ratings.h"
#include "source/StoryMenuState.h"
#include "source/TitleState.h"
#include "tests/source/FakePresencePeer.h"
#include "tests/source/PlayTestSupport.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Ms = std::chrono::milliseconds;

// Runs the real screens on the PlayTest fixture with an IpcPresence as DiscordClient's sink. The
// peer listens in a temporary folder before a test starts the presence thread, so the first tick
// can already connect. The sink, the tick interval, the HTTP client and the environment belong to
// the whole process, which is why TearDown puts them back for the tests that follow.
class PresenceScreensTest : public testing::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        char tmpl[] = "/tmp/torv-ipc-screens-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // Copied into a string, since the pointer from getenv may not survive the setenv below. An
        // unset variable stays nullopt, and TearDown then unsets it again instead of leaving it
        // empty.
        if (old) oldRuntime = old;
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        peer = std::make_unique<testing::FakePresencePeer>(folder);
        DiscordClient::shutdown();
        // An IpcPresence built without a folder takes it from the environment, so XDG_RUNTIME_DIR
        // is set before this. The shutdown comes first so that no presence thread is running while
        // the sink is exchanged.
        ASSERT_TRUE(DiscordClient::setSink(std::make_shared<IpcPresence>()));
        DiscordClient::setTickInterval(Ms(5));
    }
    void TearDown() override {
        // Shutdown comes first: it joins the presence thread, which must not be running when its
        // sink, the peer and the socket folder go away.
        DiscordClient::shutdown();
        DiscordClient::setSink(nullptr);
        DiscordClient::setTickInterval(Ms(2000));
        HttpClient::setCurrent(nullptr);
        TitleState::initialized = false;
        peer.reset();
        if (oldRuntime)
            setenv("XDG_RUNTIME_DIR", oldRuntime->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        std::error_code ec;
        fs::remove_all(folder, ec);
        PlayTest::TearDown();
    }

    // The next activity the peer receives.
    Json nextActivity() {
        // Skips frames that are not SET_ACTIVITY commands. The 3 s limit applies to each frame and
        // not to the whole wait; when it passes, the result is a null Json, which fails a
        // comparison with an expected record.
        for (;;) {
            const auto f = peer->readFrame(Ms(3000));
            if (!f) return {};
            const Json doc = f->json();
            if (f->opcode == 1 && doc.value("cmd", "") == "SET_ACTIVITY") return doc["args"]["activity"];
        }
    }
    static Json menuActivity(const char* details) {
        // Compared as a whole object, so a state or timestamps field in a menu record would fail
        // the test too.
        return {{"details", details}, {"assets", {{"large_image", "icon"}, {"large_text", "zandryvelngrooble"}}}};
    }

    std::string folder;
    std::optional<std::string> oldRuntime;
    std::unique_ptr<testing::FakePresencePeer> peer;
};

TEST_F(PresenceScreensTest, MenusReachedByKeyboardSendTheirRecords) {
    TitleState::initialized = false;
    HttpClient::setCurrent(std::make_shared<FakeHttpClient>());
    start<TitleState>();  // its creation starts the presence thread
    ASSERT_TRUE(peer->handshake());
    EXPECT_EQ(nextActivity(), menuActivity("In the Menus"));

    run(1.2);
    tap(testing::kKeyEnter);  // skips the intro
    frames(3);
    tap(testing::kKeyEnter);
    ASSERT_NE(runUntil<MainMenuState>(5), nullptr);
    ASSERT_TRUE(runUntilUncovered(2));
    tap(testing::kKeyDown);
    tap(testing::kKeyEnter);
    ASSERT_NE(runUntil<FreeplayState>(3), nullptr);
    // The main menu's "In the Menus" equals what was shown: not sent again.
    EXPECT_EQ(nextActivity(), menuActivity("In the Freeplay Menu"));

    ASSERT_TRUE(runUntilUncovered(2));
    tap(testing::kKeyEscape);
    ASSERT_NE(runUntil<MainMenuState>(3), nullptr);
    EXPECT_EQ(nextActivity(), menuActivity("In the Menus"));
    ASSERT_TRUE(runUntilUncovered(2));
    tap(testing::kKeyEnter);  // story mode
    ASSERT_NE(runUntil<StoryMenuState>(3), nullptr);
    EXPECT_EQ(nextActivity(), menuActivity("In the Story Mode Menu"));
}

TEST_F(PresenceScreensTest, PlayScreenSendsSongScoreIconAndTimes) {
    DiscordClient::initialize();
    ASSERT_TRUE(peer->handshake());
    ASSERT_EQ(nextActivity()["details"], "In the Menus");

    freeplay("Bopeebo", 2);
    // Whole seconds, to match the record's timestamps: a start truncated to its second still lies
    // between two readings truncated the same way.
    const auto wallSeconds = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    const auto before = wallSeconds();
    PlayState* ps = startPlay();
    ASSERT_NE(ps, nullptr);
    ASSERT_TRUE(runToSongTime(500));
    const auto after = wallSeconds();
    const std::string details = "Freeplay Bopeebo (Hard) " + Ratings::generateRanking(0, 0, 0, 0, 0);
    const Json assets = {{"large_image", "icon"}, {"large_text", "zandryvelngrooble"}, {"small_image", ps->iconRPC}};

    // Records of the play screen until one of its steps (with the song's
    // start and end).
    Json step;
    // How many records come before the first step is not fixed, so up to 50 are read, ending at
    // the first one with timestamps. A timeout gives null and ends the test instead of looping on.
    for (int i = 0; i < 50 && step.is_null(); ++i) {
        const Json a = nextActivity();
        ASSERT_FALSE(a.is_null()) << "no step record";
        ASSERT_EQ(a["details"], details);
        EXPECT_EQ(a["assets"], assets);
        if (a.contains("timestamps")) step = a;
        else
            EXPECT_EQ(a["state"], "\nAcc: 0% | Score: 0 | Misses: 0");
    }
    EXPECT_EQ(step["state"], "Acc: 0% | Score: 0 | Misses: 0");
    const std::int64_t start = step["timestamps"]["start"];
    const std::int64_t end = step["timestamps"]["end"];
    EXPECT_GE(start, before);
    EXPECT_LE(start, after);
    // The end is the start plus what is left of the song.
    EXPECT_GT(end, start);
    // songLength is in milliseconds. Start and end are each whole seconds, so their difference can
    // be one more than the truncated length: 87500 ms gives 87, and 88 is still accepted.
    EXPECT_LE(end - start, static_cast<std::int64_t>(ps->songLength / 1000) + 1);
    // The four keys are details, state, assets and timestamps; an additional field fails here.
    EXPECT_EQ(step.size(), 4u) << step.dump();
}

}  // namespace
}  // namespace game
