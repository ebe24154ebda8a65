/*
 * Pins the exact text that a device object and two enum values print, so a changed name, separator
 * or number fails here; a device built without a model prints nothing after that colon.
 */
#include <gtest/gtest.h>

#include "engine/input/actions/FlxInputDeviceID.h"
#include "engine/input/actions/FlxInputDeviceObject.h"
#include "engine/input/actions/FlxInputType.h"

using namespace flx;

namespace {

TEST(FlxInputDeviceObjectTest, TextForm) {
    EXPECT_EQ(FlxInputDeviceObject(FlxInputDevice::GAMEPAD, 2, std::string("xinput")).toString(),
              "{device:GAMEPAD,id:2,model:xinput}");
    EXPECT_EQ(FlxInputDeviceObject(FlxInputDevice::MOUSE_WHEEL, FlxInputDeviceID::FIRST_ACTIVE).toString(),
              "{device:MOUSE_WHEEL,id:-2,model:}");
    EXPECT_STREQ(toString(FlxInputType::ANALOG), "ANALOG");
    EXPECT_STREQ(toString(FlxInputDevice::IFLXINPUT_OBJECT), "IFLXINPUT_OBJECT");
}

}  // namespace
