/*
 * Runs a toolkit button inside a real game state, moves and presses a simulated mouse over it, and
 * checks the events the state receives and the callbacks that run. The button is built and added
 * while the state starts, then the recorded events are cleared so that a test sees only its own.
 * Pointer changes take effect in the next frame, so moves, presses and releases are each followed
 * by one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/widgets/FlxUIButton.h"
#include "tests/engine/ui/UiGameTestSupport.h"
#include "tests/engine/ui/widgets/ButtonSkinTestSupport.h"

using namespace flx;

namespace {

// A real game: the pointer over, down and up on a toolkit button.
class ButtonEventsTest : public uigame::UiGameTest {
protected:
    void SetUp() override {
        uigame::UiGameTest::SetUp();
        buttonskin::registerSkins(
            [this](const std::string& id, int w, int h, const std::vector<std::uint32_t>& px) { image(id, w, h, px); });
    }
    uigame::PlainUiState& withButton(bool toggle = false) {
        auto& s = start([&](uigame::PlainUiState& st) {
            // The callback records the toggle state at the moment it runs, which shows whether the
            // flip comes before it. It reads the member button, which is assigned before any click
            // can happen.
            button = make<FlxUIButton>(100, 100, std::string("OK"), [this] { clicks.push_back(button->toggled); });
            if (toggle) button->loadGraphicSlice9(nullptr, 80, 20, nullptr, 0, -1, true);
            Dynamic params = Dynamic::array();
            params.push("p");
            button->set_params(params);
            st.add(button);
        });
        s.events.clear();  // the layout's own "finish_load"
        // The four lists run in parallel, one entry per event, so they have to be cleared together
        // to keep their indices matching.
        s.data.clear();
        s.params.clear();
        s.senders.clear();
        return s;
    }
    // Each step gets its own frame. A press and release within one frame would not be seen as the
    // separate over, down and click that the tests expect.
    void clickButton() {
        moveMouse(140, 110);
        frame();
        mouseDown();
        frame();
        mouseUp();
        frame();
    }
    Ref<FlxUIButton> button;
    std::vector<bool> clicks;
};

TEST_F(ButtonEventsTest, AClickSendsOverDownAndClickWithNullDataAndTheParams) {
    auto& s = withButton(true);
    clickButton();
    EXPECT_EQ(clicks, (std::vector<bool>{true})) << "the callback sees the flipped toggle";
    ASSERT_GE(s.events.size(), 3u);
    // (The pointer still over it, the released button is hovered again.)
    EXPECT_EQ(std::vector<std::string>(s.events.begin(), s.events.begin() + 3),
              (std::vector<std::string>{"over_button", "down_button", "click_button"}));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(s.data[i].isNull()) << s.events[i];
        EXPECT_EQ(s.params[i].at(0).asString(), "p") << s.events[i];
        EXPECT_EQ(s.senders[i], button.get()) << s.events[i];
    }
    EXPECT_TRUE(button->toggled);
    // Leaving sends "out_button"; the hover state reads out.
    moveMouse(600, 600);
    frame();
    EXPECT_EQ(s.events.back(), "out_button");
    frame();
    EXPECT_TRUE(button->get_mouseIsOut());
}

TEST_F(ButtonEventsTest, WithoutBroadcastingTheCallbacksStillRun) {
    auto& s = withButton();
    button->broadcastToFlxUI = false;
    clickButton();
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(s.events.empty());
}

TEST_F(ButtonEventsTest, SkippedUpdatesIgnoreThePointerButNotForcedHandlers) {
    auto& s = withButton(true);
    button->set_skipButtonUpdate(true);
    clickButton();
    EXPECT_TRUE(clicks.empty());
    // The pointer passed over and pressed, yet the status never left normal.
    EXPECT_EQ(button->get_status(), FlxTypedButtonBase::NORMAL);
    button->forceStateHandler("click_button");
    EXPECT_EQ(clicks, (std::vector<bool>{true}));
    // A forced handler sends just its own event, with no over or down before it.
    EXPECT_EQ(s.events, (std::vector<std::string>{"click_button"}));
}

TEST_F(ButtonEventsTest, HidingAHoveredButtonMousesItOut) {
    withButton();
    moveMouse(140, 110);
    frame();
    frame();
    EXPECT_TRUE(button->get_mouseIsOver());
    // Hiding takes effect at once: the next check runs before another frame has passed.
    button->set_visible(false);
    EXPECT_TRUE(button->get_justMousedOut());
    // "Just" lasts through the next frame, as every input's does.
    frame();
    frame();
    EXPECT_FALSE(button->get_justMousedOut());
    EXPECT_TRUE(button->get_mouseIsOut());
}

}  // namespace
