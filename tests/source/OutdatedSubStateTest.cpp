// The outdated-version notice as a player meets it: its four-line text, the
// release page opened on ACCEPT (any number of times, the screen staying),
// and BACK to the main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "source/MainMenuState.h"
#include "source/OutdatedSubState.h"
#include "source/UrlOpener.h"
#include "tests/source/MenuTestSupport.h"

namespace game {
namespace {

// OutdatedSubState::leftState is static, so its value outlives a single test. The fixture clears
// it on both sides of each test, and no result depends on the order in which the tests run.
class OutdatedScreenTest : public testing::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        OutdatedSubState::leftState = false;
    }
    void TearDown() override {
        OutdatedSubState::leftState = false;
        MenuTest::TearDown();
    }
};

TEST_F(OutdatedScreenTest, ShowsBothVersionsCentredOnABlackPage) {
    OutdatedSubState* s = start<OutdatedSubState>();
    ASSERT_NE(s, nullptr);
    const std::string expected =
        "Torv Engine is Outdated!\n1.4.2 is your current version\nwhile the most recent version is IDFK LOL!\n"
        "Press Space to go to the github or ESCAPE to ignore this!!";
    EXPECT_EQ(MainMenuState::torvEngineVer, "1.4.2");
    EXPECT_EQ(s->txt->text, expected);
    // Three line breaks separate four lines, which guards the expected string itself against a
    // lost break.
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 3);
    EXPECT_EQ(s->txt->get_size(), 32);
    EXPECT_EQ(s->txt->get_alignment(), "center");
    EXPECT_EQ(s->txt->get_systemFont().value_or(""), "VCR OSD Mono");
    // The mask drops the top byte, so only the red, green and blue parts have to be white.
    EXPECT_EQ(s->txt->color & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_DOUBLE_EQ(s->txt->x, (1280 - s->txt->width) / 2);
    EXPECT_DOUBLE_EQ(s->txt->y, (720 - s->txt->height) / 2);
    // This has to be an assertion that stops the test, because back() on an empty list is
    // undefined.
    ASSERT_GE(s->members.size(), 2u);
    EXPECT_EQ(s->members.back().get(), s->txt.get()) << "the text over the black page";
}

TEST_F(OutdatedScreenTest, AcceptOpensTheReleasePageAndBackLeavesForTheMainMenu) {
    struct Row {
        // The outer list holds one entry per tap and the inner list the keys that go down together
        // in that tap.
        std::vector<std::vector<std::int32_t>> taps;
        std::size_t opened;
        bool left;
    };
    const Row rows[] = {
        {{{testing::kKeyEnter}}, 1, false},
        {{{testing::kKeyEnter}, {testing::kKeyEnter}}, 2, false},
        {{{testing::kKeyEscape}}, 0, true},
        // Both in one frame: the page opens and the main menu is requested.
        {{{testing::kKeyEnter, testing::kKeyEscape}}, 1, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.taps.size());
        // The launcher and the flag carry over from one row to the next. Without the reset, the
        // second row would count three opened pages instead of two.
        launcher.urls.clear();
        OutdatedSubState::leftState = false;
        OutdatedSubState* s = start<OutdatedSubState>();
        ASSERT_NE(s, nullptr);
        for (const auto& keys : r.taps) {
            tap(keys);
            frame();
        }
        // Builds a list of r.opened copies of the release address, so one comparison checks both
        // the number of openings and each address. With 0 the list is empty and nothing may have
        // been opened.
        EXPECT_EQ(launcher.urls, std::vector<std::string>(r.opened, std::string(UrlOpener::kReleaseUrl)));
        EXPECT_EQ(OutdatedSubState::leftState, r.left);
        if (r.left)
            EXPECT_NE(current<MainMenuState>(), nullptr);
        else
            EXPECT_EQ(current<OutdatedSubState>(), s) << "the screen stays";
    }
}

}  // namespace
}  // namespace game
