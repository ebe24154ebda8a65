/*
 * Exercises the action manager's list of sets, its register of which set index each device uses,
 * and the signals it listens to. Some tests call the manager by hand, while others run real game
 * frames, screen switches and fake gamepads around it. The register holds indexes into the list,
 * and a set's active flag follows from whether a device's entry names it, so adding, removing and
 * activating sets affect one another. FlxG::inputs is shared by the whole process; the tests that
 * put a manager into it take it out again at their end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/input/FlxInputState.h"
#include "engine/input/FlxKey.h"
#include "engine/input/InputFrontEnd.h"
#include "engine/input/actions/FlxActionManager.h"
#include "engine/input/actions/FlxActionInputDigitalSteam.h"
#include "engine/input/gamepad/FlxGamepadManager.h"
#include "source/Controls.h"
#include "tests/engine/input/actions/ActionFrames.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/FakeGameInputDevice.h"

using namespace flx;
namespace S = FlxInputState;
using D = FlxInputDevice;
namespace ID = FlxInputDeviceID;

namespace {

// Removes the action managers from the global input list and leaves other kinds of manager in
// place. The list outlives a test, so a manager left there would stay alive with callbacks that
// refer to the test's own variables.
void dropManagers() {
    std::erase_if(FlxG::inputs->list,
                  [](const Ref<IFlxInputManager>& m) { return dynamic_cast<FlxActionManager*>(m.get()) != nullptr; });
}

TEST(FlxActionManagerTest, SetList) {
    FlxActionManager m;
    auto menu = make<FlxActionSet>("menu");
    auto play = make<FlxActionSet>("play");
    EXPECT_EQ(m.addSet(menu), 0);
    // Neither a set already held nor a null one takes up an index: both give -1, and the count
    // below stays at 2.
    EXPECT_EQ(m.addSet(menu), -1);
    EXPECT_EQ(m.addSet(play), 1);
    EXPECT_EQ(m.addSet(Ref<FlxActionSet>()), -1);
    EXPECT_EQ(m.numSets(), 2);
    EXPECT_EQ(m.getSetIndex("play"), 1);
    EXPECT_EQ(m.getSetIndex("none"), -1);
    EXPECT_EQ(m.getSetName(0), "menu");
    EXPECT_EQ(m.getSetName(-1), "");
    EXPECT_EQ(m.getSetName(2), "");
    EXPECT_EQ(m.getSet(-1), nullptr);
    EXPECT_EQ(m.getSet(1), play.get());

    EXPECT_FALSE(m.removeSet(make<FlxActionSet>("stranger")));
    // With false as second argument the set leaves the list but stays usable, which its list of
    // actions shows. The sets behind it move up, so "play" goes from index 1 to 0.
    EXPECT_TRUE(m.removeSet(menu, false));
    EXPECT_NE(menu->digitalActions, nullptr) << "kept without destroy";
    EXPECT_EQ(m.getSetIndex("play"), 0);
    m.destroy();
    EXPECT_EQ(m.numSets(), 0);
    // The local Ref keeps the set's memory alive, so its null list can still be read after the
    // manager has destroyed it.
    EXPECT_EQ(play->digitalActions, nullptr) << "destroyed with the manager";
}

TEST(FlxActionManagerTest, UpdatesItsSetsBeforeTheScreen) {
    actiontest::ActionFrames frames;
    game::Controls::init();
    // A second init must not register a second manager, or every set would be evaluated twice; the
    // count below expects one.
    game::Controls::init();
    auto count = std::count_if(FlxG::inputs->list.begin(), FlxG::inputs->list.end(), [](const Ref<IFlxInputManager>& m) {
        return dynamic_cast<FlxActionManager*>(m.get()) != nullptr;
    });
    ASSERT_EQ(count, 1);
    FlxActionManager* m = nullptr;
    for (const auto& in : FlxG::inputs->list)
        if (auto* am = dynamic_cast<FlxActionManager*>(in.get())) m = am;

    int callbacks = 0;
    auto set = make<FlxActionSet>("play");
    auto press = make<FlxActionDigital>("up-press", [&](FlxActionDigital&) { ++callbacks; });
    press->addKey(FlxKey::UP, S::JUST_PRESSED);
    set->add(press);
    auto idle = make<FlxActionSet>("idle");
    // This callback feeds the same counter as the other, so a run of the idle set would show up as
    // a count above 1.
    auto idleAction = make<FlxActionDigital>("x", [&](FlxActionDigital&) { ++callbacks; });
    idleAction->addKey(FlxKey::ANY, S::RELEASED);
    idle->add(idleAction);
    m->addSet(set);
    m->addSet(idle);
    // Only a set some device uses runs: the keyboard uses "play".
    m->activateSet(0, FlxInputDevice::KEYBOARD, FlxInputDeviceID::ALL);
    EXPECT_TRUE(set->active);
    EXPECT_FALSE(idle->active);

    bool seenInStep = false;
    // The hook overwrites seenInStep at each screen update, so the flag must be read straight
    // after the frame with the key press. One frame later triggered is false again, because the
    // key is then held and no longer just pressed.
    actiontest::HookState::onUpdate = [&] { seenInStep = callbacks == 1 && press->triggered; };
    frames.frame();
    frames.down(actiontest::kWinUp);
    frames.frame();
    EXPECT_TRUE(seenInStep) << "evaluated in the input step, before the screen";
    EXPECT_EQ(callbacks, 1);
    frames.frame();
    EXPECT_EQ(callbacks, 1);
    dropManagers();
}

TEST(FlxActionManagerTest, TheFirstActionMakesTheDefaultSet) {
    FlxG::boot();
    FlxActionManager m;
    EXPECT_EQ(m.resetOnStateSwitch, ResetPolicy::DEFAULT_SET_ONLY);
    auto accept = make<FlxActionDigital>("accept");
    EXPECT_TRUE(m.addAction(accept));
    ASSERT_EQ(m.numSets(), 1);
    EXPECT_EQ(m.getSetName(0), "default");
    EXPECT_EQ(m.defaultSet.get(), m.getSet(0));
    EXPECT_TRUE(m.defaultSet->active);
    // The default set is activated for mouse, keyboard and all gamepads at once, so a first action
    // works without a call to activateSet.
    EXPECT_EQ(m.register_->mouseSet, 0);
    EXPECT_EQ(m.register_->keyboardSet, 0);
    EXPECT_EQ(m.register_->gamepadAllSet, 0);
    EXPECT_EQ((*m.defaultSet->digitalActions)[0].get(), accept.get());

    FlxActionManager other;
    // Set index 5 does not exist, so the action is refused, but the default set has been made
    // before the index is looked at.
    EXPECT_FALSE(other.addAction(make<FlxActionDigital>("lost"), 5));
    ASSERT_EQ(other.numSets(), 1) << "the default set is made all the same";
    EXPECT_TRUE(other.getSet(0)->digitalActions->empty());

    // Three actions, one held already: the other two go in, the answer is false.
    auto back = make<FlxActionDigital>("back");
    auto move = make<FlxActionAnalog>("move");
    // A refusal does not stop the loop: back goes in, accept is turned down as already held, and
    // move still goes in. That leaves two digital actions and one analog.
    EXPECT_FALSE(m.addActions({back, accept, move}));
    EXPECT_EQ(m.getSet(0)->digitalActions->size(), 2u);
    EXPECT_EQ(m.getSet(0)->analogActions->size(), 1u);
    // An empty list has nothing to refuse, so it answers true.
    EXPECT_TRUE(m.addActions({}));

    // Naming a set that does not exist removes nothing, so the same action can still be taken out
    // of set 0 on the next line.
    EXPECT_FALSE(m.removeAction(back, 3));
    EXPECT_TRUE(m.removeAction(back, 0));
    // An empty inputs optional is the mark of a destroyed action, as distinct from a live one
    // whose list merely has no entries.
    EXPECT_EQ(back->inputs, std::nullopt) << "removed and destroyed";
    EXPECT_EQ(m.getSet(-1), nullptr);
    EXPECT_EQ(m.getSetName(-1), "");
}

// The reset policy runs on the game's own screen switch.
TEST(FlxActionManagerTest, ResetPoliciesOnAScreenSwitch) {
    struct Row {
        ResetPolicy policy;
        std::vector<std::string> left;
        bool defaultKept;
    };
    const Row rows[] = {
        {ResetPolicy::DEFAULT_SET_ONLY, {"menu", "play"}, false},
        {ResetPolicy::ALL_SETS, {}, false},
        {ResetPolicy::NONE, {"default", "menu", "play"}, true},
    };
    for (const Row& r : rows) {
        actiontest::ActionFrames frames;
        // The manager is never added to FlxG::inputs here, so the reset cannot depend on its being
        // in that list.
        auto m = make<FlxActionManager>();
        auto accept = make<FlxActionDigital>("accept");
        accept->addKey(FlxKey::A, S::PRESSED);
        m->addAction(accept);
        auto menu = make<FlxActionSet>("menu");
        auto menuAction = make<FlxActionDigital>("m");
        menu->add(menuAction);
        m->addSet(menu);
        m->addSet(make<FlxActionSet>("play"));
        m->resetOnStateSwitch = r.policy;
        frames.frame();
        FlxG::switchState(make<actiontest::HookState>());
        frames.frame();
        std::vector<std::string> names;
        for (const auto& set : m->sets) names.push_back(set->name);
        EXPECT_EQ(names, r.left);
        EXPECT_EQ(m->defaultSet != nullptr, r.defaultKept);
        EXPECT_EQ(accept->inputs.has_value(), r.defaultKept) << "the default set's actions go with it";
        // Only ALL_SETS reaches actions outside the default set.
        EXPECT_EQ(menuAction->inputs.has_value(), r.policy != ResetPolicy::ALL_SETS);
        // The next action on an emptied manager makes a new default set;
        // on one that kept sets it goes into set 0.
        m->addAction(make<FlxActionDigital>("again"));
        ASSERT_FALSE(m->sets.empty());
        // After DEFAULT_SET_ONLY the list still holds menu and play, so the new action joins menu
        // and no default set exists. After ALL_SETS the list is empty and a default set is made.
        // With NONE the old one is still there at index 0.
        EXPECT_EQ(m->defaultSet != nullptr, r.policy != ResetPolicy::DEFAULT_SET_ONLY);
        EXPECT_EQ(m->getSetName(0), r.policy == ResetPolicy::DEFAULT_SET_ONLY ? "menu" : "default");
        m->destroy();
    }
}

TEST(FlxActionManagerTest, RemovedSetsLeaveTheRegisterIndexesAsTheyWere) {
    FlxG::boot();
    FlxActionManager m;
    auto a = make<FlxActionSet>("a");
    auto b = make<FlxActionSet>("b");
    auto c = make<FlxActionSet>("c");
    m.addSet(a);
    m.addSet(b);
    m.addSet(c);
    m.activateSet(1, D::KEYBOARD, ID::ALL);
    EXPECT_TRUE(b->active);
    EXPECT_FALSE(a->active);
    EXPECT_FALSE(c->active);
    EXPECT_TRUE(m.removeSet(a));
    // The register stores a position and not a set. Removing a turns the list from a, b, c into b,
    // c, so the unchanged index 1 moves from b to c, and the active flags follow. Code that
    // removes a set has to expect that later ones change devices this way.
    EXPECT_EQ(m.register_->keyboardSet, 1);
    EXPECT_EQ(m.getSetActivatedForDevice(D::KEYBOARD), c.get()) << "index 1 now names the former set 2";
    EXPECT_TRUE(c->active);
    EXPECT_FALSE(b->active);
    // Deactivation goes by index as well: the device entry holding 1 becomes -1, which stands for
    // no set.
    m.deactivateSet(1);
    EXPECT_EQ(m.register_->keyboardSet, -1);
    EXPECT_FALSE(c->active);
}

TEST(FlxActionManagerTest, TheSetActivatedForADevice) {
    FlxG::boot();
    FlxActionManager m;
    for (const char* name : {"s0", "s1", "s2", "s3"}) m.addSet(make<FlxActionSet>(name));
    m.activateSet(0, D::MOUSE, ID::ALL);
    m.activateSet(1, D::KEYBOARD, ID::ALL);
    // Giving pad 3 a set makes the list of per-pad entries four long, with the pad's id as the
    // position. The check after the all-pads activation relies on that length.
    m.activateSet(2, D::GAMEPAD, 3);
    struct Row {
        D device;
        std::int32_t id;
        const char* set;  // null: none
    };
    // The keyboard answers s1 even for id 7, so the id plays no part there. A pad answers only for
    // its own id as long as no all-pads set exists.
    const Row before[] = {
        {D::MOUSE, ID::ALL, "s0"},       {D::KEYBOARD, 7, "s1"},      {D::GAMEPAD, 3, "s2"},
        {D::GAMEPAD, 9, nullptr},        {D::GAMEPAD, ID::NONE, nullptr}, {D::GAMEPAD, ID::ALL, nullptr},
        {D::GAMEPAD, ID::FIRST_ACTIVE, nullptr}, {D::ALL, ID::ALL, nullptr}, {D::STEAM_CONTROLLER, 0, nullptr},
        {D::OTHER, 0, nullptr},
    };
    for (const Row& r : before) {
        const FlxActionSet* found = m.getSetActivatedForDevice(r.device, r.id);
        // The dash stands for no set on both sides, so a null result can be compared and printed
        // like a name.
        EXPECT_EQ(found ? found->name : "-", r.set ? r.set : "-") << static_cast<int>(r.device) << " " << r.id;
    }
    m.activateSet(3, D::GAMEPAD, ID::ALL);
    EXPECT_EQ(m.register_->gamepadSets, (std::vector<std::int32_t>{-1, -1, -1, -1})) << "ALL clears the pads' own";
    m.activateSet(2, D::GAMEPAD, 3);
    EXPECT_EQ(m.getSetActivatedForDevice(D::GAMEPAD, 3)->name, "s3") << "the all-pads set wins";
    // D::ALL found nothing while only the mouse, the keyboard and pad 3 had sets; it answers s3
    // now that the all-pads entry is filled.
    EXPECT_EQ(m.getSetActivatedForDevice(D::ALL, ID::ALL)->name, "s3");
    m.activateSet(1, D::STEAM_CONTROLLER, 2);
    EXPECT_EQ(m.getSetActivatedForDevice(D::STEAM_CONTROLLER, 2)->name, "s1");
    EXPECT_EQ(m.getSetActivatedForDevice(D::STEAM_CONTROLLER, ID::FIRST_ACTIVE), nullptr);
}

TEST(FlxActionManagerTest, PadsConnectingAndGoingAreReported) {
    actiontest::ActionFrames frames;
    auto m = make<FlxActionManager>();
    struct Seen {
        D device;
        std::int32_t id;
        std::string model;
    };
    std::vector<Seen> connected, gone;
    m->deviceConnected->add([&](D d, std::int32_t id, const std::string& model) { connected.push_back({d, id, model}); });
    m->deviceDisconnected->add([&](D d, std::int32_t id, const std::string& model) { gone.push_back({d, id, model}); });
    {
        // Constructing a fake pad connects it, so the two reports arrive in this order with ids 0
        // and 1. Going out of scope disconnects it, which is how pad 1 ends up in the gone list
        // after the block.
        testsupport::FakeGamepad pad0;
        testsupport::FakeGamepad pad1("Wireless Controller");
        ASSERT_EQ(connected.size(), 2u);
        EXPECT_EQ(connected[0].device, D::GAMEPAD);
        EXPECT_EQ(connected[0].id, 0);
        EXPECT_EQ(connected[0].model, "xinput");
        EXPECT_EQ(connected[1].id, 1);
        EXPECT_EQ(connected[1].model, "ps4");
        m->addSet(make<FlxActionSet>("pad1"));
        // A disconnect is reported only for a pad that uses a set. Pad 1 gets one here and pad 0
        // does not, so unplugging pad 0 stays silent.
        m->activateSet(0, D::GAMEPAD, 1);
        pad0.unplug();
        EXPECT_TRUE(gone.empty()) << "pad 0 uses no set";
    }
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].id, 1);
    EXPECT_EQ(gone[0].model, "ps4");

    // Null pads are ignored in both directions; the count of 3 below comes from the Steam call
    // alone.
    m->onDeviceConnected(nullptr);
    m->onDeviceDisconnected(nullptr);
    m->onSteamConnected(0);
    ASSERT_EQ(connected.size(), 3u);
    EXPECT_EQ(connected[2].device, D::STEAM_CONTROLLER);
    EXPECT_EQ(connected[2].model, "");
    m->onSteamDisconnected(-1);
    // A Steam controller needs a set as well before its loss is reported, and activating for ALL
    // covers handle 4 without naming it.
    m->activateSet(0, D::STEAM_CONTROLLER, ID::ALL);
    m->onSteamDisconnected(4);
    ASSERT_EQ(gone.size(), 2u);
    EXPECT_EQ(gone[1].device, D::STEAM_CONTROLLER);
    EXPECT_EQ(gone[1].id, 4);
    m->destroy();
}

// A destroyed manager, and one freed without destroy, hear nothing more: the
// signals would otherwise call into freed memory (shown under ASan).
TEST(FlxActionManagerTest, ADestroyedManagerNoLongerListens) {
    actiontest::ActionFrames frames;
    auto destroyed = make<FlxActionManager>();
    int heard = 0;
    destroyed->deviceConnected->add([&](D, std::int32_t, const std::string&) { ++heard; });
    auto kept = make<FlxActionSet>("kept");
    destroyed->addSet(kept);
    // This policy would act on the screen switch below if the manager still listened.
    destroyed->resetOnStateSwitch = ResetPolicy::ALL_SETS;
    destroyed->destroy();
    EXPECT_EQ(destroyed->register_, nullptr);
    EXPECT_EQ(kept->digitalActions, nullptr) << "its sets were destroyed";
    {
        // The only Ref ends with the block, so this manager is freed without destroy being called.
        // It has a default set, which its reset policy would remove on the switch if the manager
        // were still connected.
        auto dropped = make<FlxActionManager>();
        dropped->addAction(make<FlxActionDigital>("x"));
    }
    FlxG::switchState(make<actiontest::HookState>());
    frames.frame();
    testsupport::FakeGamepad pad;
    pad.unplug();
    EXPECT_EQ(heard, 0);
    // Calls on the destroyed manager itself answer as an empty one.
    EXPECT_FALSE(destroyed->addAction(make<FlxActionDigital>("late"), 3));
    // The register is null by now, so update and the lookup after it must cope without one.
    destroyed->update();
    EXPECT_EQ(destroyed->getSetActivatedForDevice(D::KEYBOARD), nullptr);
    // A second destroy must be accepted too.
    destroyed->destroy();
}

// A warm frame of the whole game step with the player's controls and two
// mouse inputs registered in a manager allocates nothing: the register's
// lists are sized once and the analog inputs keep plain fields.
TEST(FlxActionManagerTest, AWarmFrameAllocatesNothing) {
    actiontest::ActionFrames frames;
    auto manager = make<FlxActionManager>();
    FlxG::inputs->add(manager);
    auto controls = make<game::Controls>("player0", game::KeyboardScheme::Solo());
    controls->addDefaultGamepad(0);
    auto pointer = make<FlxActionSet>("pointer");
    auto look = make<FlxActionAnalog>("look");
    look->addMouseMotion(S::PRESSED).addMouseClickAndDragMotion(-1, S::PRESSED);
    pointer->add(look);
    manager->addSet(controls);
    manager->addSet(pointer);
    manager->activateSet(0, D::ALL, ID::ALL);
    // The general activation comes first and the mouse's own second, so the mouse ends up on the
    // pointer set while the keyboard stays on the controls. Both sets are then evaluated in every
    // frame.
    manager->activateSet(1, D::MOUSE, ID::ALL);
    frames.down(actiontest::kWinLeft);
    frames.mouseDown();
    auto step = [&](int i) {
        // The steps of 13 and 7 wrap within 900 and 600, so the pointer moves in each frame, even
        // at a wrap: x goes from 997 at i = 69 to 110 at i = 70. The moved count depends on this.
        frames.mouseMove(100 + (i * 13) % 900, 50 + (i * 7) % 600);
        frames.frame();
    };
    // The first eight steps let lists reach their working size before the counter exists;
    // allocations made here do not count.
    for (int i = 0; i < 8; ++i) step(i);
    int moved = 0, held = 0;
    testsupport::AllocCounter allocs;
    for (int i = 8; i < 208; ++i) {
        step(i);
        // The loop only adds to plain integers, so the test itself allocates nothing while the
        // counter runs; the expectations come afterwards. The two tallies show that the inputs
        // were really evaluated, since a manager that did nothing would also allocate nothing.
        moved += look->x() != 0 ? 1 : 0;
        held += controls->_left->triggered ? 1 : 0;
    }
    EXPECT_EQ(allocs.allocations(), 0u);
    EXPECT_EQ(moved, 200) << "the drag was evaluated every frame";
    EXPECT_EQ(held, 200) << "the held key was seen every frame";
    dropManagers();
}

}  // namespace
