#include <gtest/gtest.h>

#include "platform/Fonts.h"
#include "platform/Timer.h"
#include "platform/display/FPS.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "tests/support/AllocCounter.h"

using namespace platform;

namespace {
int gNow = 0;
int fakeClock() { return gNow; }
}  // namespace

// The per-frame work of the display side (enterFrame to the stage and every
// listener, the counter's refresh with its text re-laid-out and re-drawn)
// allocates nothing once warm, including when the shown rate changes
// between numbers of the same width.
TEST(FrameAllocationTest, EnterFrameAndCounterRefreshAllocateNothing) {
    FontRegistry::instance().clear();
    FontRegistry::instance().registerFont("VCR OSD Mono", std::string(TORV_DATA_ROOT) + "/assets/fonts/vcr.ttf");
    setClockSource(&fakeClock);
    {
        auto stage = make<Stage>(1280, 720);
        auto root = make<Sprite>();
        auto counter = make<FPS>(10, 3, 0xFFFFFF);
        stage->addChild(root);
        root->addChild(counter);
        int stageFrames = 0;
        stage->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++stageFrames; });

        // Warm up: a steady 60 frames per second, every digit seen once.
        auto frame = [&](int step) {
            gNow += step;
            stage->broadcastEnterFrame();
            counter->pixels();  // what drawing asks for
        };
        for (int i = 0; i < 240; ++i) frame(16);
        for (int i = 0; i < 120; ++i) frame(i % 2 ? 14 : 18);
        ASSERT_EQ(counter->text().rfind("FPS: ", 0), 0u);

        testsupport::AllocCounter allocs;
        for (int i = 0; i < 600; ++i) frame(i % 3 ? 16 : 17);
        EXPECT_EQ(allocs.allocations(), 0u);
        EXPECT_EQ(stageFrames, 960);
    }
    setClockSource(nullptr);
    FontRegistry::instance().clear();
}
