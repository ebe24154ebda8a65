#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/input/gamepad/FlxGamepadManager.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/input/InputFrontEnd.h"
#include "engine/input/gamepad/FlxGamepadInputID.h"
#include "engine/input/gamepad/FlxGamepadManager.h"
#include "tests/engine/input/actions/ActionFrames.h"

using namespace flx;

namespace {

TEST(FlxGamepadManagerTest, NoDeviceMeansNoPadAndNoSignal) {
    actiontest::ActionFrames frames;
    FlxGamepadManager* pads = FlxG::gamepads;
    ASSERT_NE(pads, nullptr);
    // Listed among the inputs after the keyboard, so the loop updates it.
    std::size_t keysAt = 0, padsAt = 0;
    for (std::size_t i = 0; i < FlxG::inputs->list.size(); ++i) {
        if (FlxG::inputs->list[i].get() == FlxG::keys) keysAt = i;
        if (FlxG::inputs->list[i].get() == pads) padsAt = i;
    }
    EXPECT_LT(keysAt, padsAt);

    int fired = 0;
    pads->deviceConnected->add([&](FlxGamepad*) { ++fired; });
    pads->deviceDisconnected->add([&](FlxGamepad*) { ++fired; });
    for (int i = 0; i < 3; ++i) frames.frame();
    pads->reset();
    pads->onFocusLost();

    EXPECT_EQ(pads->numActiveGamepads(), 0);
    for (int slot : {0, 1, -4, 64}) EXPECT_EQ(pads->getByID(slot), nullptr) << slot;
    EXPECT_EQ(pads->getFirstActiveGamepad(), nullptr);
    EXPECT_EQ(pads->getFirstActiveGamepadID(), -1);
    EXPECT_EQ(pads->firstActive, nullptr);
    EXPECT_EQ(pads->lastActive, nullptr);
    std::vector<int> ids{7};
    EXPECT_EQ(pads->getActiveGamepadIDs(ids), (std::vector<int>{7}));
    EXPECT_TRUE(pads->getActiveGamepads().empty());
    for (int id : {FlxGamepadInputID::ANY, FlxGamepadInputID::NONE, FlxGamepadInputID::A})
        EXPECT_FALSE(pads->anyHasState(id, FlxInputState::PRESSED)) << id;
    EXPECT_FALSE(pads->anyButton());
    EXPECT_FALSE(pads->anyInput());
    EXPECT_FALSE(pads->globalDeadZone.has_value());
    EXPECT_EQ(fired, 0);
}

TEST(FlxGamepadManagerTest, ModelFromDeviceName) {
    struct Row {
        std::optional<std::string> name;
        FlxGamepadModel model;
    };
    const Row rows[] = {
        {"Xbox 360 Controller", FlxGamepadModel::XINPUT},
        {"XInput Controller #1", FlxGamepadModel::XINPUT},
        {"Xbox One Controller", FlxGamepadModel::UNKNOWN},
        {"Wireless Controller", FlxGamepadModel::PS4},
        {"Sony PS4 pad", FlxGamepadModel::PS4},
        {"Logitech Dual Action", FlxGamepadModel::LOGITECH},
        {"Nintendo RVL-CNT-01-TR", FlxGamepadModel::WII_REMOTE},
        {"Nintendo RVL-CNT-01", FlxGamepadModel::WII_REMOTE},
        {"Mayflash Wiimote PC Adapter", FlxGamepadModel::MAYFLASH_WII_REMOTE},
        {"Joy-Con (L)", FlxGamepadModel::SWITCH_JOYCON_LEFT},
        {"Joy-Con (R)", FlxGamepadModel::SWITCH_JOYCON_RIGHT},
        {"Joy-Con L+R", FlxGamepadModel::SWITCH_PRO},
        {"Pro Controller", FlxGamepadModel::SWITCH_PRO},
        {"MFi gamepad", FlxGamepadModel::MFI},
        {"OUYA 360 thing", FlxGamepadModel::OUYA},
        {"", FlxGamepadModel::UNKNOWN},
        {std::nullopt, FlxGamepadModel::UNKNOWN},
    };
    for (const Row& r : rows) {
        std::optional<std::string_view> name;
        if (r.name) name = *r.name;
        EXPECT_EQ(FlxGamepadManager::getModelFromDeviceName(name), r.model) << r.name.value_or("(null)");
    }
}

TEST(FlxGamepadInputIDTest, NamesAndIds) {
    struct Row {
        const char* name;
        int id;
    };
    const Row fromRows[] = {{"a", 0},          {"A", 0},         {"dPaD_Up", 11}, {"NONE", -1},
                            {"any", -2},       {"", -1},         {"DPAD", 21},    {"RIGHT_STICK_DIGITAL_LEFT", 41},
                            {"EXTRA_3", 33},   {"TILT_PITCH", 26}, {"nope", -1}};
    for (const Row& r : fromRows) EXPECT_EQ(FlxGamepadInputID::fromString(r.name), r.id) << r.name;

    struct Back {
        int id;
        const char* name;  // null: no name
    };
    const Back toRows[] = {{-2, "ANY"}, {-1, nullptr}, {22, nullptr}, {25, nullptr}, {42, nullptr},
                           {41, "RIGHT_STICK_DIGITAL_LEFT"}, {21, "DPAD"}, {-3, nullptr}, {26, "TILT_PITCH"}};
    for (const Back& r : toRows) {
        const char* got = FlxGamepadInputID::toString(r.id);
        if (r.name) {
            EXPECT_STREQ(got, r.name) << r.id;
        } else {
            EXPECT_EQ(got, nullptr) << r.id;
        }
    }

    EXPECT_EQ(FlxGamepadInputID::fromStringMap().size(), FlxGamepadInputID::entries.size());
    EXPECT_EQ(FlxGamepadInputID::toStringMap().size(), FlxGamepadInputID::entries.size());
    for (const auto& e : FlxGamepadInputID::entries) {
        const char* name = FlxGamepadInputID::toString(e.id);
        ASSERT_NE(name, nullptr) << e.id;
        EXPECT_EQ(FlxGamepadInputID::fromString(name), e.id) << name;
    }
}

}  // namespace
