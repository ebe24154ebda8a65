#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/input/FlxInputState.h"
#include "engine/input/FlxKey.h"
#include "engine/input/InputFrontEnd.h"
#include "engine/input/actions/FlxActionManager.h"
#include "source/Controls.h"
#include "tests/engine/input/actions/ActionFrames.h"

using namespace flx;
namespace S = FlxInputState;

namespace {

void dropManagers() {
    std::erase_if(FlxG::inputs->list,
                  [](const Ref<IFlxInputManager>& m) { return dynamic_cast<FlxActionManager*>(m.get()) != nullptr; });
}

TEST(FlxActionManagerTest, SetList) {
    FlxActionManager m;
    auto menu = make<FlxActionSet>("menu");
    auto play = make<FlxActionSet>("play");
    EXPECT_EQ(m.addSet(menu), 0);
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
    EXPECT_TRUE(m.removeSet(menu, false));
    EXPECT_NE(menu->digitalActions, nullptr) << "kept without destroy";
    EXPECT_EQ(m.getSetIndex("play"), 0);
    m.destroy();
    EXPECT_EQ(m.numSets(), 0);
    EXPECT_EQ(play->digitalActions, nullptr) << "destroyed with the manager";
}

TEST(FlxActionManagerTest, UpdatesItsSetsBeforeTheScreen) {
    actiontest::ActionFrames frames;
    game::Controls::init();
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
    auto idleAction = make<FlxActionDigital>("x", [&](FlxActionDigital&) { ++callbacks; });
    idleAction->addKey(FlxKey::ANY, S::RELEASED);
    idle->add(idleAction);
    idle->active = false;
    m->addSet(set);
    m->addSet(idle);

    bool seenInStep = false;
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

}  // namespace
