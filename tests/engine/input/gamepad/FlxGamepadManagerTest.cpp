/*
 * Drives the gamepad manager with fake devices and checks its slots, signals, queries and model
 * detection, then the table that maps gamepad input names to ids. A fake plugs itself into the
 * device list when it is constructed, and a listening manager answers with a pad in a slot. Values
 * set on a fake wait in the device until a frame step or an update turns them into button states,
 * so tests set controls first, run a frame and then query. The tests on the global manager declare
 * their ActionFrames object first, while the destruction test boots the engine and builds its own
 * managers.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/input/InputFrontEnd.h"
#include "engine/input/gamepad/FlxGamepadInputID.h"
#include "engine/input/gamepad/FlxGamepadManager.h"
#include "tests/engine/input/actions/ActionFrames.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/FakeGameInputDevice.h"

using namespace flx;
using testsupport::FakeGamepad;
namespace C = platform::GamepadControl;
namespace S = FlxInputState;

namespace {

TEST(FlxGamepadManagerTest, NoDeviceMeansNoPadAndNoSignal) {
    actiontest::ActionFrames frames;
    FlxGamepadManager* pads = FlxG::gamepads;
    ASSERT_NE(pads, nullptr);
    // Listed among the inputs after the keyboard, so the loop updates it.
    std::size_t keysAt = 0, padsAt = 0;
    // A manager missing from the list would leave padsAt at 0, and no index is less than 0, so the
    // comparison below fails for an absent manager as well as for a wrong order.
    for (std::size_t i = 0; i < FlxG::inputs->list.size(); ++i) {
        if (FlxG::inputs->list[i].get() == FlxG::keys) keysAt = i;
        if (FlxG::inputs->list[i].get() == pads) padsAt = i;
    }
    EXPECT_LT(keysAt, padsAt);

    // One counter serves both signals, so the final 0 shows that neither fired during three
    // frames, a reset and a focus loss.
    int fired = 0;
    pads->deviceConnected->add([&](FlxGamepad*) { ++fired; });
    pads->deviceDisconnected->add([&](FlxGamepad*) { ++fired; });
    for (int i = 0; i < 3; ++i) frames.frame();
    pads->reset();
    pads->onFocusLost();

    EXPECT_EQ(pads->numActiveGamepads(), 0);
    // Lookup takes any int: an empty slot, a negative id and a large one all give null, so callers
    // need no range check of their own.
    for (int slot : {0, 1, -4, 64}) EXPECT_EQ(pads->getByID(slot), nullptr) << slot;
    EXPECT_EQ(pads->getFirstActiveGamepad(), nullptr);
    EXPECT_EQ(pads->getFirstActiveGamepadID(), -1);
    EXPECT_EQ(pads->firstActive, nullptr);
    EXPECT_EQ(pads->lastActive, nullptr);
    // The ids are appended to the caller's vector, which is not cleared first. The 7 put in
    // beforehand must therefore survive, here with nothing after it.
    std::vector<int> ids{7};
    EXPECT_EQ(pads->getActiveGamepadIDs(ids), (std::vector<int>{7}));
    EXPECT_TRUE(pads->getActiveGamepads().empty());
    // NONE is asked of each pad, so with no pads even "nothing pressed" is false. One idle pad is
    // enough to make it true, as the activity test below shows.
    for (int id : {FlxGamepadInputID::ANY, FlxGamepadInputID::NONE, FlxGamepadInputID::A})
        EXPECT_FALSE(pads->anyHasState(id, FlxInputState::PRESSED)) << id;
    EXPECT_FALSE(pads->anyButton());
    EXPECT_FALSE(pads->anyInput());
    EXPECT_FALSE(pads->globalDeadZone.has_value());
    EXPECT_EQ(fired, 0);
}

TEST(FlxGamepadManagerTest, ModelFromDeviceName) {
    // The name is optional so that a device reporting no name can have a row of its own.
    struct Row {
        std::optional<std::string> name;
        FlxGamepadModel model;
    };
    // Some names carry more than one hint and fix which one wins: "OUYA 360 thing" is OUYA
    // although it contains 360, and the Mayflash adapter is not taken for a plain Wii Remote.
    // "Joy-Con L+R" is the joined pair, so it maps to SWITCH_PRO and not to either half. "Xbox One
    // Controller" matches nothing.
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
        // The view borrows the row's string, which outlives the call. A row without a name leaves
        // the view unset, so the function receives nullopt.
        std::optional<std::string_view> name;
        if (r.name) name = *r.name;
        EXPECT_EQ(FlxGamepadManager::getModelFromDeviceName(name), r.model) << r.name.value_or("(null)");
    }
}

// Pads come and go with the device list: slots are never compacted, a
// device reported twice keeps its pad, and a removed pad is announced
// before it is destroyed.
TEST(FlxGamepadManagerTest, SlotsFollowTheDeviceList) {
    actiontest::ActionFrames frames;
    FlxGamepadManager* pads = FlxG::gamepads;
    std::vector<FlxGamepad*> connected;
    // The connected flag is copied while the signal runs. Destroying the pad clears the flag, so
    // reading it through the pointer afterwards would always give false.
    struct Seen {
        FlxGamepad* pad;
        bool connectedWhenSignalled;
    };
    std::vector<Seen> disconnected;
    pads->deviceConnected->add([&](FlxGamepad* g) { connected.push_back(g); });
    pads->deviceDisconnected->add([&](FlxGamepad* g) { disconnected.push_back({g, g->connected}); });

    FakeGamepad first("Xbox 360 Controller");
    FakeGamepad second("Wireless Controller");
    ASSERT_EQ(pads->numActiveGamepads(), 2);
    // These references keep both pads alive after the manager drops them. That makes p0 readable
    // after the unplug, and it keeps the address of p0 from being reused, so the later check that
    // a reconnected controller is a different object means something.
    Ref<FlxGamepad> p0(pads->getByID(0)), p1(pads->getByID(1));
    ASSERT_TRUE(p0 && p1);
    EXPECT_EQ(p0->id, 0);
    EXPECT_EQ(p1->id, 1);
    EXPECT_EQ(p0.get(), first.pad());
    EXPECT_EQ(p1->get_model(), FlxGamepadModel::PS4);
    EXPECT_EQ(p1->get_name().value_or(""), "Wireless Controller");
    // firstActive and lastActive follow connection, not input: they are set as soon as the pads
    // exist, while getFirstActiveGamepad still finds no pad in use.
    EXPECT_EQ(pads->firstActive, p0);
    EXPECT_EQ(pads->lastActive, p1);
    EXPECT_EQ(pads->getFirstActiveGamepad(), nullptr) << "nothing pressed yet";
    EXPECT_TRUE(first.device().enabled);
    EXPECT_EQ(connected, (std::vector<FlxGamepad*>{p0.get(), p1.get()}));

    // Reported again: the same pad, the signal once more.
    second.plug();
    EXPECT_EQ(pads->numActiveGamepads(), 2);
    EXPECT_EQ(pads->getByID(1), p1.get());
    EXPECT_EQ(connected.size(), 3u);
    EXPECT_EQ(connected.back(), p1.get());
    EXPECT_EQ(pads->lastActive, p1);

    first.unplug();
    EXPECT_EQ(pads->numActiveGamepads(), 1);
    EXPECT_EQ(pads->getByID(0), nullptr);
    EXPECT_EQ(pads->getByID(1), p1.get()) << "slots are not compacted";
    // firstActive does not move on to the pad in slot 1; it stays null until another pad connects.
    // lastActive is untouched because it pointed at the other pad.
    EXPECT_EQ(pads->firstActive, nullptr);
    EXPECT_EQ(pads->lastActive, p1);
    ASSERT_EQ(disconnected.size(), 1u);
    EXPECT_EQ(disconnected[0].pad, p0.get());
    EXPECT_TRUE(disconnected[0].connectedWhenSignalled) << "announced before it is destroyed";
    EXPECT_FALSE(p0->connected);

    // A new device takes the first empty index and slot; a reconnected
    // controller is a new pad.
    first.plug();
    Ref<FlxGamepad> again(pads->getByID(0));
    ASSERT_TRUE(again);
    EXPECT_NE(again, p0);
    EXPECT_EQ(again->id, 0);
    // The unplug left firstActive null, so the new pad takes it. It is also the latest arrival,
    // which is why lastActive is expected to be this pad further down.
    EXPECT_EQ(pads->firstActive, again);

    // Ids that hold nothing change nothing.
    pads->removeByID(7);
    pads->removeByID(-1);
    EXPECT_EQ(pads->lastActive, again);
    EXPECT_EQ(pads->numActiveGamepads(), 2);
    // A device not in the list has no index and gets no pad.
    auto stray = make<testsupport::FakeGameInputDevice>();
    // The stray device was made directly and never plugged in, so the index lookup gives -1. Both
    // it and a null device must leave the two existing pads as they are.
    pads->addGamepad(stray.get());
    pads->addGamepad(nullptr);
    EXPECT_EQ(FlxGamepadManager::findGamepadIndex(stray.get()), -1);
    EXPECT_EQ(pads->numActiveGamepads(), 2);
}

TEST(FlxGamepadManagerTest, ActivityQueriesOverAllPads) {
    actiontest::ActionFrames frames;
    FlxGamepadManager* pads = FlxG::gamepads;
    // The pads take slots 0, 1 and 2 in the order of declaration, which the expected ids below
    // rely on.
    FakeGamepad a, b, c;
    EXPECT_TRUE(pads->anyHasState(FlxGamepadInputID::NONE, S::PRESSED)) << "a pad with nothing pressed";
    a.press(C::START);
    c.press(C::B);
    frames.frame();
    std::vector<int> ids{7};
    // Pad b is idle, so slot 1 is skipped, and the slots in use follow the 7 already in the
    // vector.
    EXPECT_EQ(pads->getActiveGamepadIDs(ids), (std::vector<int>{7, 0, 2}));
    EXPECT_EQ(pads->getActiveGamepads().size(), 2u);
    EXPECT_EQ(pads->getFirstActiveGamepad(), a.pad());
    EXPECT_EQ(pads->getFirstActiveGamepadID(), 0);
    EXPECT_TRUE(pads->anyJustPressed(FlxGamepadInputID::START));
    EXPECT_TRUE(pads->anyPressed(FlxGamepadInputID::B));
    EXPECT_FALSE(pads->anyPressed(FlxGamepadInputID::A));
    EXPECT_TRUE(pads->anyButton());
    EXPECT_TRUE(pads->anyInput());
    EXPECT_TRUE(pads->anyHasState(FlxGamepadInputID::ANY, S::JUST_PRESSED));

    // With the default dead zone of 0.15, b's 0.1 reads as 0, and a's stick was never touched.
    // That leaves c's -0.7 as the only horizontal value, while b's 0.4 vertical value passes the
    // cut.
    b.set(C::LEFT_X, 0.1);
    c.set(C::LEFT_X, -0.7);
    b.set(C::RIGHT_Y, 0.4);
    frames.frame();
    // The stick record only names raw axes, so the one taken from a's mapping can be used to ask
    // about all three pads.
    const FlxGamepadAnalogStick* left = a.pad()->mapping->leftStick;
    EXPECT_EQ(pads->anyMovedXAxis(left), -0.7) << "b's 0.1 is inside the dead zone";
    EXPECT_EQ(pads->anyMovedYAxis(a.pad()->mapping->rightStick), 0.4);
    EXPECT_EQ(pads->anyMovedYAxis(nullptr), 0);

    // One dead zone for all pads, and back to each pad's own.
    a.pad()->set_deadZone(0.05);
    // The global value overrides each pad's own without overwriting it. After the reset, a is back
    // at its 0.05 and b at the default 0.15.
    pads->globalDeadZone = 0.3;
    for (FakeGamepad* p : {&a, &b, &c}) EXPECT_EQ(p->pad()->get_deadZone(), 0.3);
    pads->globalDeadZone.reset();
    EXPECT_EQ(a.pad()->get_deadZone(), 0.05);
    EXPECT_EQ(b.pad()->get_deadZone(), 0.15);

    // Focus loss releases every button.
    pads->onFocusLost();
    // START and B are still held down on the fake devices. No frame runs before this check, so it
    // sees the release made by the focus loss itself.
    EXPECT_FALSE(pads->anyButton());
}

// The name picks the detected model; the device layer's pads all report the
// XInput layout, so the models whose tables assume another one read through
// the XInput mapping.
TEST(FlxGamepadManagerTest, NewPadsReadTheDeviceLayout) {
    actiontest::ActionFrames frames;
    // The detected model records what the name says, while the model decides which mapping reads
    // the device. The two differ just for the rows where XInput stands in.
    struct Row {
        const char* name;
        FlxGamepadModel detected;
        FlxGamepadModel model;
    };
    // PS4, MFI and SWITCH_PRO keep their own model. The last name contains bytes that are not
    // valid UTF-8, and detection must still end in UNKNOWN.
    const Row rows[] = {
        {"Logitech Dual Action", FlxGamepadModel::LOGITECH, FlxGamepadModel::XINPUT},
        {"OUYA Game Controller", FlxGamepadModel::OUYA, FlxGamepadModel::XINPUT},
        {"Joy-Con (L)", FlxGamepadModel::SWITCH_JOYCON_LEFT, FlxGamepadModel::XINPUT},
        {"Joy-Con (R)", FlxGamepadModel::SWITCH_JOYCON_RIGHT, FlxGamepadModel::XINPUT},
        {"Nintendo RVL-CNT-01", FlxGamepadModel::WII_REMOTE, FlxGamepadModel::XINPUT},
        {"Mayflash Wiimote PC Adapter", FlxGamepadModel::MAYFLASH_WII_REMOTE, FlxGamepadModel::XINPUT},
        {"Xbox 360 Controller", FlxGamepadModel::XINPUT, FlxGamepadModel::XINPUT},
        {"PS4 Controller", FlxGamepadModel::PS4, FlxGamepadModel::PS4},
        {"MFi Controller", FlxGamepadModel::MFI, FlxGamepadModel::MFI},
        {"Nintendo Switch Pro Controller", FlxGamepadModel::SWITCH_PRO, FlxGamepadModel::SWITCH_PRO},
        {"Xbox One Controller", FlxGamepadModel::UNKNOWN, FlxGamepadModel::UNKNOWN},
        {"Pad \xff\xfe\xc3", FlxGamepadModel::UNKNOWN, FlxGamepadModel::UNKNOWN},
    };
    for (const Row& r : rows) {
        FakeGamepad fake(r.name);
        FlxGamepad* pad = fake.pad();
        ASSERT_NE(pad, nullptr) << r.name;
        EXPECT_EQ(pad->detectedModel, r.detected) << r.name;
        EXPECT_EQ(pad->get_model(), r.model) << r.name;
    }

    // Logitech: the left stick pulled down presses its digital direction,
    // and no face button.
    FakeGamepad logitech("Logitech Dual Action");
    // 0.8 is past the 0.5 direction threshold, so a single frame presses "down". Axes and buttons
    // share one range of raw ids, so A is read too, to show that the axis is not mistaken for a
    // face button.
    logitech.set(C::LEFT_Y, 0.8);
    frames.frame();
    FlxGamepad* pad = logitech.pad();
    EXPECT_TRUE(pad->pressed.get_LEFT_STICK_DIGITAL_DOWN());
    EXPECT_FALSE(pad->pressed.get_A());

    // createByID keeps the model it is given (no device layout involved).
    FlxGamepad* made = FlxG::gamepads->createByID(9, FlxGamepadModel::LOGITECH);
    EXPECT_EQ(made->get_model(), FlxGamepadModel::LOGITECH);
    EXPECT_EQ(FlxG::gamepads->createByID(9, FlxGamepadModel::PS4), made) << "an existing pad keeps its model";
    EXPECT_EQ(made->get_model(), FlxGamepadModel::LOGITECH);
    EXPECT_EQ(FlxG::gamepads->lastActive.get(), made);
    // This pad was made without a device, so no unplug would ever remove it; the test has to empty
    // slot 9 itself.
    FlxG::gamepads->removeByID(9);
}

// A warm frame with two pads touches each control and allocates nothing.
TEST(FlxGamepadManagerTest, WarmFramesAllocateNothing) {
    actiontest::ActionFrames frames;
    FakeGamepad a, b("Wireless Controller");
    FlxGamepadManager* pads = FlxG::gamepads;
    int seen = 0;
    // Presses, releases and both stick directions; the first pass makes
    // the buttons (and the direction buttons) once.
    auto frame = [&](int i) {
        // A and the trigger change on every call and the stick follows a cycle of three: i = 0
        // gives left, 1 and 2 give right, 3 gives left again. The whole pattern repeats after six
        // calls.
        a.set(C::A, i % 2);
        b.set(C::LEFT_X, i % 3 == 0 ? -0.9 : 0.9);
        b.set(C::LEFT_TRIGGER, i % 2 ? 0.8 : 0);
        // The manager is updated directly, so the allocation count covers its own work and the
        // queries, not the rest of a game frame.
        pads->update();
        // Summing the answers keeps the queries from being dropped as unused, and the final check
        // on the sum shows that they reported something.
        seen += pads->anyJustPressed(FlxGamepadInputID::A) + a.pad()->justPressed.get_A() +
                b.pad()->analog.justMoved.get_LEFT_STICK() + b.pad()->pressed.get_LEFT_STICK_DIGITAL_LEFT() +
                pads->getFirstActiveGamepadID();
    };
    // Six calls cover one full cycle of the input pattern, so every button it needs exists before
    // counting starts. The counter is created only afterwards, and the next 30 calls repeat that
    // cycle five times.
    for (int i = 0; i < 6; ++i) frame(i);
    testsupport::AllocCounter counter;
    for (int i = 0; i < 30; ++i) frame(i);
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_NE(seen, 0);
}

// Destroying the manager (a new game replaces it) destroys its pads and
// stops listening: later devices reach only the new manager.
TEST(FlxGamepadManagerTest, DestroyLetsGoOfPadsAndTheDeviceList) {
    FlxG::boot();
    auto manager = make<FlxGamepadManager>();
    FakeGamepad a;
    // The pad is looked up in this manager, which was already listening when the fake was plugged
    // in. The reference lets the test read the pad's state after the manager has destroyed it.
    Ref<FlxGamepad> pad(a.pad(manager.get()));
    ASSERT_TRUE(pad);
    manager->destroy();
    EXPECT_FALSE(pad->connected);
    EXPECT_EQ(manager->numActiveGamepads(), 0);
    EXPECT_EQ(manager->firstActive, nullptr);
    EXPECT_EQ(manager->lastActive, nullptr);
    // This device arrives after the destruction, and a manager that still listened would count it
    // as a pad.
    FakeGamepad b;
    EXPECT_EQ(manager->numActiveGamepads(), 0);
    // A new manager finds the devices listed at its construction.
    auto next = make<FlxGamepadManager>();
    // Destroying the first manager left the device list alone, so both fakes are still in it and
    // each gets a pad here.
    EXPECT_EQ(next->numActiveGamepads(), 2);
    next->destroy();
}

TEST(FlxGamepadInputIDTest, NamesAndIds) {
    struct Row {
        const char* name;
        int id;
    };
    // Lookup ignores case. A name it does not know gives -1, the same id as NONE, so the result
    // alone cannot tell the two apart.
    const Row fromRows[] = {{"a", 0},          {"A", 0},         {"dPaD_Up", 11}, {"NONE", -1},
                            {"any", -2},       {"", -1},         {"DPAD", 21},    {"RIGHT_STICK_DIGITAL_LEFT", 41},
                            {"EXTRA_3", 33},   {"TILT_PITCH", 26}, {"nope", -1}};
    for (const Row& r : fromRows) EXPECT_EQ(FlxGamepadInputID::fromString(r.name), r.id) << r.name;

    struct Back {
        int id;
        const char* name;  // null: no name
    };
    // The reverse direction is not symmetric: "NONE" parses to -1, but -1 has no name. Ids such as
    // 22, 25 and 42 have none either, so callers must be ready for null.
    const Back toRows[] = {{-2, "ANY"}, {-1, nullptr}, {22, nullptr}, {25, nullptr}, {42, nullptr},
                           {41, "RIGHT_STICK_DIGITAL_LEFT"}, {21, "DPAD"}, {-3, nullptr}, {26, "TILT_PITCH"}};
    for (const Back& r : toRows) {
        const char* got = FlxGamepadInputID::toString(r.id);
        // A null expectation needs its own branch, since the other one compares the text and not
        // the pointers.
        if (r.name) {
            EXPECT_STREQ(got, r.name) << r.id;
        } else {
            EXPECT_EQ(got, nullptr) << r.id;
        }
    }

    // Equal sizes mean that each entry keeps a key of its own in both directions; two entries
    // sharing a name or an id would make a map smaller than the list.
    EXPECT_EQ(FlxGamepadInputID::fromStringMap().size(), FlxGamepadInputID::entries.size());
    EXPECT_EQ(FlxGamepadInputID::toStringMap().size(), FlxGamepadInputID::entries.size());
    // Every listed entry must survive the trip from id to name and back. NONE cannot be among
    // them, because its id yields no name.
    for (const auto& e : FlxGamepadInputID::entries) {
        const char* name = FlxGamepadInputID::toString(e.id);
        ASSERT_NE(name, nullptr) << e.id;
        EXPECT_EQ(FlxGamepadInputID::fromString(name), e.id) << name;
    }
}

}  // namespace
