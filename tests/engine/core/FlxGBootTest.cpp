#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FlxG.h"

using namespace flx;

namespace {

// Later objects may use earlier ones as they are made (the log front end
// uses its styles), so the order is part of start-up's contract.
TEST(FlxGBoot, CreatesTheObjectsInStartUpOrder) {
    FlxG::boot();
    FlxG::boot();  // a second call makes nothing again
    std::vector<std::string> made(FlxG::bootLog().begin(), FlxG::bootLog().end());
    EXPECT_EQ(made, (std::vector<std::string>{"logStyles", "VERSION", "scaleMode", "worldBounds", "save", "random",
                                              "swipes", "inputs", "console", "log", "bitmapLog", "watch",
                                              "debugger", "bitmap", "cameras", "signals"}));
    // Every logged object is in place.
    EXPECT_NE(FlxG::inputs, nullptr);
    EXPECT_NE(FlxG::console, nullptr);
    EXPECT_NE(FlxG::log, nullptr);
    EXPECT_NE(FlxG::bitmapLog, nullptr);
    EXPECT_NE(FlxG::watch, nullptr);
    EXPECT_NE(FlxG::debugger, nullptr);
    EXPECT_NE(FlxG::bitmap, nullptr);
    EXPECT_NE(FlxG::cameras, nullptr);
    EXPECT_NE(FlxG::signals, nullptr);
}

}  // namespace
