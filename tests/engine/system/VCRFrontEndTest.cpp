#include <gtest/gtest.h>

#include "engine/core/FlxG.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/system/VCRFrontEnd.h"
#include "platform/Mouse.h"

using namespace flx;

namespace {

// The system pointer is shown while paused and hidden on resume; a second
// pause or a resume while running leaves it alone.
TEST(VCRFrontEnd, PauseShowsThePointerOnceAndResumeHidesIt) {
    FlxMouse* savedMouse = FlxG::mouse;
    FlxG::mouse = nullptr;  // no mouse: it does not use the system cursor
    VCRFrontEnd vcr;

    platform::Mouse::hide();
    vcr.resume();
    EXPECT_FALSE(vcr.paused);
    EXPECT_FALSE(platform::Mouse::shown()) << "resume while running does nothing";

    vcr.pause();
    EXPECT_TRUE(vcr.paused);
    EXPECT_TRUE(platform::Mouse::shown());

    platform::Mouse::hide();
    vcr.pause();
    EXPECT_FALSE(platform::Mouse::shown()) << "a second pause shows nothing";

    vcr.resume();
    EXPECT_FALSE(vcr.paused);
    EXPECT_FALSE(platform::Mouse::shown());

    platform::Mouse::show();
    FlxG::mouse = savedMouse;
}

}  // namespace
