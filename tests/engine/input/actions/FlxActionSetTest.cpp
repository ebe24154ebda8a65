#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/FlxInputState.h"
#include "engine/input/FlxKey.h"
#include "engine/input/actions/FlxActionSet.h"
#include "tests/engine/input/actions/ActionFrames.h"

using namespace flx;
using actiontest::ActionFrames;
namespace S = FlxInputState;

namespace {

class AlwaysInput : public FlxActionInput {
public:
    AlwaysInput() : FlxActionInput(FlxInputType::DIGITAL, FlxInputDevice::OTHER, 0, S::PRESSED) {}
    bool check(FlxAction&) override { return true; }
};

TEST(FlxActionSetTest, AddRefusesRepeatsAndMisfits) {
    FlxActionSet set("menu");
    EXPECT_TRUE(set.active);
    auto accept = make<FlxActionDigital>("accept");
    auto move = make<FlxActionAnalog>("move");
    // A plain action that only claims to be digital.
    auto plain = make<FlxAction>(FlxInputType::DIGITAL, "plain");
    EXPECT_TRUE(set.add(accept));
    EXPECT_FALSE(set.add(accept));
    EXPECT_TRUE(set.add(move));
    EXPECT_FALSE(set.add(plain));
    EXPECT_FALSE(set.add(Ref<FlxAction>()));
    ASSERT_EQ(set.digitalActions->size(), 1u);
    ASSERT_EQ(set.analogActions->size(), 1u);
    EXPECT_EQ((*set.analogActions)[0].get(), move.get());
}

TEST(FlxActionSetTest, ListsGivenToTheConstructorAreShared) {
    auto digital = std::make_shared<FlxActionSet::DigitalList>();
    FlxActionSet set("s", digital);
    set.add(make<FlxActionDigital>("a"));
    EXPECT_EQ(digital->size(), 1u);
    EXPECT_EQ(set.digitalActions.get(), digital.get());
}

TEST(FlxActionSetTest, UpdateRunsCallbacksOnlyWhileActive) {
    std::vector<std::string> calls;
    FlxActionSet set("s");
    auto log = [&](FlxActionDigital& a) {
        calls.push_back(a.name);
        // An action appended during the walk is visited in the same walk.
        if (a.name == "a") {
            auto late = make<FlxActionDigital>("late", [&](FlxActionDigital& l) { calls.push_back(l.name); });
            late->add(make<AlwaysInput>());
            set.add(late);
        }
    };
    auto a = make<FlxActionDigital>("a", log);
    a->add(make<AlwaysInput>());
    auto b = make<FlxActionDigital>("b", log);
    b->add(make<AlwaysInput>());
    auto m = make<FlxActionAnalog>("m", [&](FlxActionAnalog& x) { calls.push_back(x.name); });
    m->add(make<AlwaysInput>());
    set.add(m);
    set.add(a);
    set.add(b);

    set.active = false;
    set.update();
    EXPECT_TRUE(calls.empty());
    set.active = true;
    set.update();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "late", "m"}));
}

TEST(FlxActionSetTest, RemoveAndDestroy) {
    FlxActionSet set("s");
    auto a = make<FlxActionDigital>("a");
    auto b = make<FlxActionDigital>("b");
    auto stranger = make<FlxActionDigital>("x");
    a->addKey(FlxKey::A, S::PRESSED);
    b->addKey(FlxKey::B, S::PRESSED);
    stranger->addKey(FlxKey::C, S::PRESSED);
    set.add(a);
    set.add(b);
    EXPECT_FALSE(set.remove(stranger));
    EXPECT_TRUE(stranger->inputs.has_value()) << "not held, not destroyed";
    EXPECT_TRUE(set.remove(a, false));
    EXPECT_TRUE(a->inputs.has_value());
    set.add(a);
    EXPECT_TRUE(set.remove(a));
    EXPECT_FALSE(a->inputs.has_value()) << "removed with destroy";
    set.destroy();
    EXPECT_EQ(set.digitalActions, nullptr);
    EXPECT_EQ(set.analogActions, nullptr);
    EXPECT_FALSE(b->inputs.has_value());
}

TEST(FlxActionSetTest, DirectionSetAnswersKeysSentThroughTheBridge) {
    struct Direction {
        const char* name;
        int arrow, letter;
        std::int32_t windowArrow, windowLetter;
    };
    const Direction dirs[] = {
        {"up", FlxKey::UP, FlxKey::W, actiontest::kWinUp, 'w'},
        {"down", FlxKey::DOWN, FlxKey::S, actiontest::kWinDown, 's'},
        {"left", FlxKey::LEFT, FlxKey::A, actiontest::kWinLeft, 'a'},
        {"right", FlxKey::RIGHT, FlxKey::D, actiontest::kWinRight, 'd'},
    };
    ActionFrames frames;
    auto set = make<FlxActionSet>("default");
    for (const Direction& d : dirs) {
        auto action = make<FlxActionDigital>(d.name);
        for (std::int32_t trigger : {S::PRESSED, S::JUST_PRESSED}) action->addKey(d.arrow, trigger).addKey(d.letter, trigger);
        set->add(action);
    }
    frames.frame();
    for (const Direction& d : dirs) {
        for (std::int32_t key : {d.windowArrow, d.windowLetter}) {
            frames.down(key);
            frames.frame();
            set->update();
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_EQ((*set->digitalActions)[i]->triggered, dirs[i].name == d.name)
                    << d.name << " key " << std::hex << key << " action " << dirs[i].name;
            frames.up(key);
            frames.frame();
            set->update();
            for (const auto& a : *set->digitalActions) EXPECT_FALSE(a->triggered) << a->name;
        }
    }
}

}  // namespace
