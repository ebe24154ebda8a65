/*
 * Checks how PlayerSettings::init turns the pads a manager reports into one or two players with
 * their keyboard schemes and pad bindings. The players and their count are static, so the fixture
 * clears them around each test, and the table tests clear them again for each row. Most tests hand
 * init a small fake manager, whose count and pad lookup can be set apart; one calls init with no
 * argument. Results are read back through each player's controls: the pads added, and the inputs
 * bound to a control for one device.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/FlxKey.h"
#include "engine/input/gamepad/FlxGamepadInputID.h"
#include "engine/util/FlxException.h"
#include "source/PlayerSettings.h"
#include "tests/engine/input/actions/ActionFrames.h"

using namespace game;
using K = flx::FlxKey;
using G = flx::FlxGamepadInputID;
using Ids = std::vector<int>;

namespace {

// Stands in for the gamepad manager: a count of connected pads and the ids
// that hold one (they need not agree, which is how the error arises).
struct FakePads {
    int count = 0;
    std::vector<int> held;
    int numActiveGamepads() const { return count; }
    // The pointer is untyped, so it tells the caller only whether the id holds a pad; the fake's
    // own address serves as the non-null answer.
    const void* getByID(int id) const {
        for (int h : held)
            if (h == id) return this;
        return nullptr;
    }
};

class PlayerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerSettings::reset(); }
    void TearDown() override { PlayerSettings::reset(); }
};

TEST_F(PlayerSettingsTest, InitWithZeroOneTwoGamepads) {
    struct Row {
        FakePads pads;
        int numPlayers;
        Ids player1Pads;
        bool player2;
    };
    // The count alone sets the number of players, between one and two. With three pads, player 1
    // gets id 0, player 2 gets id 1, and id 2 goes to neither.
    const Row rows[] = {
        {{0, {}}, 1, {}, false},
        {{1, {0}}, 1, {0}, false},
        {{2, {0, 1}}, 2, {0}, true},
        {{3, {0, 1, 2}}, 2, {0}, true},
    };
    for (const Row& r : rows) {
        // init keeps players that already exist, so without this a row would inherit the previous
        // row's bindings.
        PlayerSettings::reset();
        PlayerSettings::init(r.pads);
        SCOPED_TRACE(r.pads.count);
        ASSERT_NE(PlayerSettings::player1, nullptr);
        Controls& c1 = *PlayerSettings::player1->controls;
        EXPECT_EQ(PlayerSettings::numPlayers, r.numPlayers);
        EXPECT_EQ(PlayerSettings::player1->id, 0);
        EXPECT_EQ(c1.name, "player0");
        EXPECT_EQ(c1.keyboardScheme, KeyboardScheme::Solo());
        EXPECT_EQ(c1.getInputsFor(Control::UP, Device::Keys()), (Ids{K::J, K::UP}));
        EXPECT_EQ(c1.gamepadsAdded, r.player1Pads);
        EXPECT_EQ(c1.getInputsFor(Control::ACCEPT, Device::Gamepad(0)), r.player1Pads.empty() ? Ids{} : Ids{G::A});
        EXPECT_TRUE(c1.getInputsFor(Control::ACCEPT, Device::Gamepad(1)).empty());
        ASSERT_EQ(PlayerSettings::player2 != nullptr, r.player2);
        if (r.player2) {
            Controls& c2 = *PlayerSettings::player2->controls;
            EXPECT_EQ(PlayerSettings::player2->id, 1);
            EXPECT_EQ(c2.name, "player1");
            EXPECT_EQ(c2.keyboardScheme, KeyboardScheme::None());
            EXPECT_EQ(c2.gamepadsAdded, (Ids{1}));
            EXPECT_EQ(c2.getInputsFor(Control::UP, Device::Gamepad(1)), (Ids{G::DPAD_UP, G::LEFT_STICK_DIGITAL_UP}));
            // Walks the raw inputs of every action, so a key left on any control is caught, not
            // just on the ones queried above.
            for (const auto& a : *c2.digitalActions)
                for (const auto& in : *a->inputs) EXPECT_NE(in->device, flx::FlxInputDevice::KEYBOARD) << a->name;
        }
    }
}

TEST_F(PlayerSettingsTest, InitAgainKeepsPlayersAndBindsAgain) {
    FakePads one{1, {0}};
    PlayerSettings::init(one);
    PlayerSettings* first = PlayerSettings::player1.get();
    // A scheme other than the Solo a new player starts with, so a second init that put the default
    // back would show.
    first->controls->setKeyboardScheme(KeyboardScheme::Duo(true));
    PlayerSettings::init(one);
    EXPECT_EQ(PlayerSettings::player1.get(), first);
    EXPECT_EQ(PlayerSettings::numPlayers, 1);
    EXPECT_EQ(first->controls->keyboardScheme, KeyboardScheme::Duo(true));
    // Pads are added without a check for duplicates: two inits with pad 0 list it twice and bind B
    // twice to BACK.
    EXPECT_EQ(first->controls->gamepadsAdded, (Ids{0, 0}));
    EXPECT_EQ(first->controls->getInputsFor(Control::BACK, Device::Gamepad(0)), (Ids{G::B, G::B}));

    PlayerSettings::reset();
    EXPECT_EQ(PlayerSettings::player1, nullptr);
    EXPECT_EQ(PlayerSettings::numPlayers, 0);
    PlayerSettings::init(FakePads{2, {0, 1}});
    EXPECT_NE(PlayerSettings::player1.get(), first);
    EXPECT_EQ(PlayerSettings::numPlayers, 2);
}

TEST_F(PlayerSettingsTest, MissingGamepadRaisesTheError) {
    struct Row {
        FakePads pads;
        const char* message;
        Ids player1Pads;
        bool player2;
    };
    // The rows fix the order of work: player 1 is made and bound before player 2 is made. With
    // count 2 and only id 1 held, the lookup of id 0 throws first, so player 2 never exists; with
    // only id 0 held, player 2 exists but has no pad.
    const Row rows[] = {
        {{1, {}}, "Unexpected null gamepad. id:0", {}, false},
        {{2, {1}}, "Unexpected null gamepad. id:0", {}, false},
        {{2, {0}}, "Unexpected null gamepad. id:1", {0}, true},
    };
    for (const Row& r : rows) {
        PlayerSettings::reset();
        SCOPED_TRACE(r.message);
        try {
            PlayerSettings::init(r.pads);
            // Reached only when init returns normally, which the catch below could not notice.
            ADD_FAILURE() << "no error";
        } catch (const flx::FlxException& e) {
            EXPECT_STREQ(e.what(), r.message);
        }
        // Players made before the error remain; nothing was bound after it.
        ASSERT_NE(PlayerSettings::player1, nullptr);
        EXPECT_EQ(PlayerSettings::player1->controls->gamepadsAdded, r.player1Pads);
        ASSERT_EQ(PlayerSettings::player2 != nullptr, r.player2);
        if (r.player2) {
            EXPECT_TRUE(PlayerSettings::player2->controls->gamepadsAdded.empty());
        }
    }
}

TEST_F(PlayerSettingsTest, InitWithTheEngineManager) {
    actiontest::ActionFrames frames;
    PlayerSettings::init();
    EXPECT_EQ(PlayerSettings::numPlayers, 1);
    EXPECT_EQ(PlayerSettings::player2, nullptr);
    EXPECT_TRUE(PlayerSettings::player1->controls->gamepadsAdded.empty());
}

TEST_F(PlayerSettingsTest, SchemeChangeKeepsTheGamepad) {
    PlayerSettings::init(FakePads{1, {0}});
    PlayerSettings& p = *PlayerSettings::player1;
    p.setKeyboardScheme(KeyboardScheme::Duo(true));
    // Under Solo, UP was J and the arrow; Duo(true) replaces J with W and keeps the arrow, while
    // the pad's inputs stay as init bound them.
    EXPECT_EQ(p.controls->getInputsFor(Control::UP, Device::Keys()), (Ids{K::W, K::UP}));
    EXPECT_EQ(p.controls->getInputsFor(Control::LEFT, Device::Keys()), (Ids{K::A, K::LEFT}));
    EXPECT_EQ(p.controls->getInputsFor(Control::UP, Device::Gamepad(0)), (Ids{G::DPAD_UP, G::LEFT_STICK_DIGITAL_UP}));
}

}  // namespace
