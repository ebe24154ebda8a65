/*
 * Exercises the register that records which action set each kind of device uses, then switches the
 * sets' active flags to match. Activations only change the recorded indices, with -1 for no set;
 * the flags follow when markActiveSets runs over a list. The other tests cover binding Steam
 * inputs to a set's actions, the checksum over a list of integers, and updating the sets in list
 * order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/input/FlxInputState.h"
#include "engine/input/FlxKey.h"
#include "engine/input/actions/ActionSetRegister.h"
#include "engine/input/actions/FlxActionInputDigitalSteam.h"
#include "tests/engine/input/actions/ActionFrames.h"

using namespace flx;
using D = FlxInputDevice;
namespace ID = FlxInputDeviceID;

namespace {

ActionSetRegister::SetList makeSets(int n) {
    ActionSetRegister::SetList sets;
    for (int i = 0; i < n; ++i) sets.push_back(make<FlxActionSet>("set" + std::to_string(i)));
    return sets;
}

std::vector<bool> activeFlags(const ActionSetRegister::SetList& sets) {
    std::vector<bool> flags;
    for (const auto& s : sets) flags.push_back(s->active);
    return flags;
}

// Each row: steps applied to a new register, then markActiveSets over four
// sets; the fields and the active flags afterwards.
TEST(ActionSetRegisterTest, ActivationsAndTheSetsTheyMark) {
    struct Step {
        std::int32_t set;
        D device;
        std::int32_t id;
        bool activation;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
        std::int32_t mouse, keyboard, gamepadAll, steamAll;
        std::vector<std::int32_t> gamepads;
        std::vector<bool> active;
    };
    // The pad list is indexed by device id and grows on demand, filling the gap with -1: recording
    // set 2 for pad 1 in an empty register gives {-1, 2}. An all-pads set hides the entries in
    // that list when flags are marked, though the entries themselves are kept, as the row with {1}
    // and only set 0 active shows.
    const Row rows[] = {
        {"nothing recorded", {}, -1, -1, -1, -1, {}, {false, false, false, false}},
        {"keyboard", {{1, D::KEYBOARD, ID::ALL, true}}, -1, 1, -1, -1, {}, {false, true, false, false}},
        {"every device", {{0, D::ALL, ID::ALL, true}}, 0, 0, 0, -1, {}, {true, false, false, false}},
        {"gamepad 1", {{2, D::GAMEPAD, 1, true}}, -1, -1, -1, -1, {-1, 2}, {false, false, true, false}},
        {"all gamepads win over a pad's own",
         {{1, D::GAMEPAD, 0, true}, {0, D::GAMEPAD, ID::ALL, true}, {1, D::GAMEPAD, 0, true}},
         -1, -1, 0, -1, {1}, {true, false, false, false}},
        {"deactivating clears whichever set",
         {{3, D::MOUSE, ID::ALL, true}, {1, D::MOUSE, ID::ALL, false}}, -1, -1, -1, -1, {}, {false, false, false, false}},
        {"NONE clears one set from the pads and leaves the all-pads set",
         {{3, D::GAMEPAD, ID::ALL, true}, {2, D::GAMEPAD, 0, true}, {1, D::GAMEPAD, 1, true},
          {2, D::GAMEPAD, 2, true}, {2, D::GAMEPAD, ID::NONE, true}},
         -1, -1, 3, -1, {-1, 1, -1}, {false, false, false, true}},
        {"the first active pad without one", {{0, D::GAMEPAD, ID::FIRST_ACTIVE, true}}, -1, -1, -1, -1, {},
         {false, false, false, false}},
        {"device NONE clears mouse, keyboard and pads",
         {{2, D::ALL, ID::ALL, true}, {2, D::NONE, ID::ALL, true}}, -1, -1, -1, -1, {}, {false, false, false, false}},
        {"an index past the list stays recorded", {{9, D::KEYBOARD, ID::ALL, true}}, -1, 9, -1, -1, {},
         {false, false, false, false}},
        {"devices without sets", {{1, D::MOUSE_WHEEL, 0, true}, {1, D::OTHER, 0, true}, {1, D::UNKNOWN, 0, true}},
         -1, -1, -1, -1, {}, {false, false, false, false}},
        {"a pad id too large to list", {{1, D::GAMEPAD, ActionSetRegister::kMaxDeviceID + 1, true}}, -1, -1, -1, -1,
         {}, {false, false, false, false}},
    };
    FlxG::boot();
    for (const Row& r : rows) {
        ActionSetRegister reg;
        // The steps run in order on one register, and later ones depend on earlier ones.
        // Deactivating set 1 for the mouse, for example, clears the recorded set 3, because the
        // set index is not compared.
        for (const Step& s : r.steps) reg.setActivate(s.set, s.device, s.id, s.activation);
        auto sets = makeSets(4);
        // An index beyond the four sets, such as 9, matches none of them, so no flag is raised
        // while the field keeps its value.
        reg.markActiveSets(sets);
        EXPECT_EQ(reg.mouseSet, r.mouse) << r.name;
        EXPECT_EQ(reg.keyboardSet, r.keyboard) << r.name;
        EXPECT_EQ(reg.gamepadAllSet, r.gamepadAll) << r.name;
        EXPECT_EQ(reg.steamControllerAllSet, r.steamAll) << r.name;
        EXPECT_EQ(reg.gamepadSets, r.gamepads) << r.name;
        EXPECT_TRUE(reg.steamControllerSets.empty()) << r.name;
        EXPECT_EQ(activeFlags(sets), r.active) << r.name;
    }
}

// Steam controllers have a list and an all-controllers field separate from the gamepads', so
// activating a set for D::ALL does not reach them.
TEST(ActionSetRegisterTest, SteamControllersHaveTheirOwnRecord) {
    ActionSetRegister reg;
    reg.activate(1, D::STEAM_CONTROLLER, 2);
    EXPECT_EQ(reg.steamControllerSets, (std::vector<std::int32_t>{-1, -1, 1}));
    // No active controller can be resolved here, so the request is dropped and the earlier entry
    // for controller 2 must survive.
    reg.activate(0, D::STEAM_CONTROLLER, ID::FIRST_ACTIVE);
    EXPECT_EQ(reg.steamControllerSets, (std::vector<std::int32_t>{-1, -1, 1})) << "the facade has no active one";
    auto sets = makeSets(3);
    reg.markActiveSets(sets);
    EXPECT_EQ(activeFlags(sets), (std::vector<bool>{false, true, false}));
    // Choosing a set for all controllers resets the individual entries to -1 but keeps the list's
    // length.
    reg.activate(2, D::STEAM_CONTROLLER, ID::ALL);
    EXPECT_EQ(reg.steamControllerSets, (std::vector<std::int32_t>{-1, -1, -1}));
    // The same sets are marked a second time, which shows that marking also clears flags: set 1
    // was active and must now be off.
    reg.markActiveSets(sets);
    EXPECT_EQ(activeFlags(sets), (std::vector<bool>{false, false, true}));
    reg.activate(0, D::ALL, ID::ALL);
    EXPECT_EQ(reg.steamControllerAllSet, 2) << "ALL leaves the Steam controllers";
    reg.destroy();
    EXPECT_TRUE(reg.gamepadSets.empty());
    EXPECT_TRUE(reg.steamControllerSets.empty());
}

// Switching a controller to a set gives each digital action that has a Steam handle an input for
// that controller. The handle becomes the input's inputID and the controller its deviceID; the
// action left without a handle gets no input.
TEST(ActionSetRegisterTest, ChangingAControllersSetBindsThatSetsActions) {
    auto sets = makeSets(2);
    auto a = make<FlxActionDigital>("jump");
    a->steamHandle = 4;
    auto plain = make<FlxActionDigital>("plain");
    sets[1]->add(a);
    sets[1]->add(plain);
    ActionSetRegister reg;
    reg.changeSteamControllerActionSet(7, 1, &sets);
    ASSERT_EQ(a->inputs->size(), 1u);
    auto* steam = dynamic_cast<FlxActionInputDigitalSteam*>((*a->inputs)[0].get());
    ASSERT_NE(steam, nullptr);
    EXPECT_EQ(steam->deviceID, 7);
    EXPECT_EQ(steam->inputID, 4);
    EXPECT_TRUE(plain->inputs->empty());
    reg.changeSteamControllerActionSet(7, 5, &sets);  // outside the list
    reg.changeSteamControllerActionSet(7, 1, nullptr);
    EXPECT_EQ(a->inputs->size(), 1u);
    reg.changeSteamControllerActionSet(7, -1, &sets);  // the facade's current set: nothing to do
    EXPECT_EQ(a->inputs->size(), 1u);
}

TEST(ActionSetRegisterTest, CheapChecksumIsFletcher16) {
    struct Row {
        std::vector<std::int32_t> values;
        int sum1, sum2;
    };
    // Both sums are kept modulo 255, and the second adds up the running values of the first. For
    // {1, 2, 3} the first runs 1, 3, 6 and the second 1, 4, 10, so the result is 10 * 256 + 6 =
    // 2566.
    const Row rows[] = {
        {{1, 2, 3}, 6, 10},           // 2566
        {{}, 0, 0},
        {{255, 255, 254}, 254, 254},  // 255 folds to 0 in both sums
        {{200, 100}, 45, 245},        // 300 wraps; the second sum is 200 + 45
    };
    for (const Row& r : rows)
        EXPECT_EQ(ActionSetRegister::cheapChecksum(r.values), r.sum2 << 8 | r.sum1) << r.values.size();
    EXPECT_EQ(ActionSetRegister::cheapChecksum(std::vector<std::int32_t>{1, 2, 3}), 2566);
    // Negative values matter because the remainder of a negative number is negative in C++. These
    // inputs are checked against bounds instead of exact sums: a remainder modulo 255 never
    // reaches 255.
    const std::vector<std::int32_t> extremes{INT32_MIN, INT32_MAX, -1};
    const int sum = ActionSetRegister::cheapChecksum(extremes);
    EXPECT_GE(sum & 0xFF, 0);
    EXPECT_LT(sum & 0xFF, 255);
    EXPECT_LT(sum >> 8, 255);
}

// Sets are updated in list order and inactive ones are skipped, so with set 1 switched off the
// callbacks write "02".
TEST(ActionSetRegisterTest, UpdateRunsEverySetInOrder) {
    actiontest::ActionFrames frames;
    auto sets = makeSets(3);
    std::string order;
    for (int i = 0; i < 3; ++i) {
        auto a = make<FlxActionDigital>("a", [&order, i](FlxActionDigital&) { order += std::to_string(i); });
        // No key is down during the test, so a RELEASED trigger on ANY fires without any key event
        // being sent.
        a->addKey(FlxKey::ANY, FlxInputState::RELEASED);
        sets[static_cast<std::size_t>(i)]->add(a);
    }
    sets[1]->active = false;
    ActionSetRegister reg;
    frames.frame();
    reg.update(sets);
    EXPECT_EQ(order, "02");
}

}  // namespace
