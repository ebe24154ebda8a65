/*
 * Tests an action set as a container that sorts actions into a digital and an analog list and
 * evaluates them on update. Some cases drive it with an input that always fires. The direction
 * case instead sends window keys through game frames, where a frame has to pass between a key
 * event and the update that should see it. Others check what removal and destruction do to an
 * action's inputs, how JSON is written and read, and how Steam controllers attach by handle. The
 * tests share no state; each builds its own set.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/FlxInputState.h"
#include "engine/input/FlxKey.h"
#include "engine/input/actions/FlxActionInputAnalogSteam.h"
#include "engine/input/actions/FlxActionInputDigitalSteam.h"
#include "engine/input/actions/FlxActionSet.h"
#include "tests/engine/input/actions/ActionFrames.h"

#include <nlohmann/json.hpp>

using namespace flx;
using actiontest::ActionFrames;
namespace S = FlxInputState;

namespace {

// Answers true without reading a device, so an action holding it triggers whenever it is evaluated
// and its callback can be tested without running game frames.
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
    // The type tag alone does not get an action into the digital list: this one is tagged DIGITAL
    // but is not a FlxActionDigital. Refused actions, like repeats and null, leave both lists
    // unchanged, as the sizes below show.
    EXPECT_FALSE(set.add(plain));
    EXPECT_FALSE(set.add(Ref<FlxAction>()));
    ASSERT_EQ(set.digitalActions->size(), 1u);
    ASSERT_EQ(set.analogActions->size(), 1u);
    EXPECT_EQ((*set.analogActions)[0].get(), move.get());
}

// The set keeps the caller's list object rather than a copy, so an action added through the set
// shows up in the caller's list too. Code that passes one list to two sets would have both see
// each addition.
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
            // Adding to the set here grows the very list that update is walking, so the walk has
            // to survive a reallocation and look at the current size at each step. The late action
            // gets its own callback because a lambda held in an auto variable cannot name itself
            // in its initializer.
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
    // The analog action was added first yet comes last, because update finishes the digital list
    // before starting the analog one. Action a logs itself and appends late, making the list a, b,
    // late; the walk goes on through b and late, then reaches m.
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
    // Removal destroys by default, but only an action the set holds. This differs from
    // FlxAction::remove, which destroys the input it is given even when the action does not hold
    // it.
    EXPECT_FALSE(set.remove(stranger));
    EXPECT_TRUE(stranger->inputs.has_value()) << "not held, not destroyed";
    // Passing false takes the action out with its inputs intact, so it can be added again below. A
    // destroyed action is recognised by its empty inputs optional.
    EXPECT_TRUE(set.remove(a, false));
    EXPECT_TRUE(a->inputs.has_value());
    set.add(a);
    EXPECT_TRUE(set.remove(a));
    EXPECT_FALSE(a->inputs.has_value()) << "removed with destroy";
    // Destroying the set also destroys the actions still in it, here b, and drops both list
    // pointers. Code that touches the lists afterwards must check for null.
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
    // Pairs the engine's key codes, which the actions listen for, with the window key codes that
    // are fed in as events.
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
        // Each action gets four inputs: arrow and letter, each with both triggers. PRESSED also
        // matches a key that was just pressed, so either trigger fires in the key-down frame.
        for (std::int32_t trigger : {S::PRESSED, S::JUST_PRESSED}) action->addKey(d.arrow, trigger).addKey(d.letter, trigger);
        set->add(action);
    }
    frames.frame();
    for (const Direction& d : dirs) {
        for (std::int32_t key : {d.windowArrow, d.windowLetter}) {
            frames.down(key);
            // The frame must run between the key event and the update. An action evaluates once
            // per frame and then repeats its cached answer, so updating without a new frame would
            // return the previous result.
            frames.frame();
            set->update();
            // Comparing the name pointers is enough, since d refers to an element of dirs and each
            // element points to a different literal. The index match relies on the digital list
            // keeping the order of insertion.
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

TEST(FlxActionSetTest, ToJsonWritesTheWholeSet) {
    FlxActionSet set("menu");
    set.add(make<FlxActionDigital>("accept"));
    auto move = make<FlxActionAnalog>("move");
    move->steamHandle = 3;
    set.add(move);
    set.active = false;
    // The comparison is exact, so key order, tab indentation and the default handle of -1 are all
    // part of the format. The type is 0 for a digital action and 1 for an analog one.
    EXPECT_EQ(set.toJson(),
              "{\n"
              "\t\"name\": \"menu\",\n"
              "\t\"digitalActions\": [\n"
              "\t\t{\n"
              "\t\t\t\"steamHandle\": -1,\n"
              "\t\t\t\"name\": \"accept\",\n"
              "\t\t\t\"type\": 0\n"
              "\t\t}\n"
              "\t],\n"
              "\t\"analogActions\": [\n"
              "\t\t{\n"
              "\t\t\t\"steamHandle\": 3,\n"
              "\t\t\t\"name\": \"move\",\n"
              "\t\t\t\"type\": 1\n"
              "\t\t}\n"
              "\t],\n"
              "\t\"active\": false\n"
              "}");
    // Destroyed (no lists) and with a name that is not UTF-8: still written.
    FlxActionSet broken("bad\xff");
    broken.destroy();
    const std::string text = broken.toJson();
    // The invalid byte 0xFF comes out as U+FFFD, whose UTF-8 form is EF BF BD, instead of making
    // the writer throw. A missing list is written as an empty array.
    EXPECT_NE(text.find("\"bad\xEF\xBF\xBD\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"digitalActions\": []"), std::string::npos) << text;
}

TEST(FlxActionSetTest, FromJsonReadsOneEntryOfTheFile) {
    using nlohmann::ordered_json;
    int digitalCalls = 0, analogCalls = 0;
    FlxActionDigital::Callback onDigital = [&](FlxActionDigital&) { ++digitalCalls; };
    FlxActionAnalog::Callback onAnalog = [&](FlxActionAnalog&) { ++analogCalls; };
    auto set = FlxActionSet::fromJson(
        ordered_json::parse(R"({"name": "menu", "digitalActions": ["accept", "back"], "active": false})"), onDigital,
        onAnalog);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->name, "menu");
    EXPECT_TRUE(set->active) << "\"active\" is not read";
    ASSERT_EQ(set->digitalActions->size(), 2u);
    EXPECT_EQ((*set->digitalActions)[1]->name, "back");
    // A list absent from the JSON gives an empty list, not a null pointer.
    EXPECT_TRUE(set->analogActions->empty());
    for (const auto& a : *set->digitalActions) {
        ASSERT_TRUE(a->callback);
        a->callback(*a);
    }
    EXPECT_EQ(digitalCalls, 2);

    struct Row {
        const char* json;
        const char* name;  // null: no set
        std::vector<std::string> digital, analog;
    };
    // A set needs an object with a name; without either, the result is null. Values that are not
    // strings become names through their JSON text, so 5 gives "5" and the nested object gives its
    // compact form. A list that is not an array, such as "move" or {}, counts as empty.
    const Row rows[] = {
        {R"({"digitalActions": ["accept"]})", nullptr, {}, {}},
        {R"(["menu"])", nullptr, {}, {}},
        {R"({"name": 5, "digitalActions": [1, true, null, {"a": [2]}], "analogActions": "move"})", "5",
         {"1", "true", "null", "{\"a\":[2]}"}, {}},
        {R"({"name": "pad", "analogActions": ["move", "look"], "digitalActions": {}})", "pad", {}, {"move", "look"}},
    };
    for (const Row& r : rows) {
        auto got = FlxActionSet::fromJson(ordered_json::parse(r.json), onDigital, onAnalog);
        // Stops on a mismatch before r.name or got is used, since either may be null.
        ASSERT_EQ(got != nullptr, r.name != nullptr) << r.json;
        if (!got) continue;
        EXPECT_EQ(got->name, r.name);
        std::vector<std::string> d, a;
        for (const auto& x : *got->digitalActions) d.push_back(x->name);
        for (const auto& x : *got->analogActions) {
            a.push_back(x->name);
            EXPECT_TRUE(x->callback) << r.json;
        }
        EXPECT_EQ(d, r.digital) << r.json;
        EXPECT_EQ(a, r.analog) << r.json;
    }
    EXPECT_EQ(FlxActionSet::fromJson(std::optional<ordered_json>()), nullptr);
}

// toJson writes actions as objects; fromJson wants bare names, so reading
// toJson's text back names each action by its object's JSON text.
TEST(FlxActionSetTest, ToJsonIsNotTheFormFromJsonReads) {
    FlxActionSet set("menu");
    set.add(make<FlxActionDigital>("accept"));
    auto back = FlxActionSet::fromJson(nlohmann::ordered_json::parse(set.toJson()));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->digitalActions->size(), 1u);
    EXPECT_NE((*back->digitalActions)[0]->name, "accept");
    // The ordered JSON type keeps the keys in the order toJson wrote them, while the tabs and line
    // breaks disappear in the compact text.
    EXPECT_EQ((*back->digitalActions)[0]->name, R"({"steamHandle":-1,"name":"accept","type":0})");
}

// At most 256 actions are kept across both lists, and names over 256 bytes are skipped without
// using up a place. Here 200 short names and the 256-byte one make 201 digital actions, leaving
// 256 - 201 = 55 places for analog ones, so 100 - 55 = 45 are dropped.
TEST(FlxActionSetTest, FromJsonCapsActionsAndNames) {
    nlohmann::ordered_json doc = {{"name", "big"}};
    doc["digitalActions"] = nlohmann::ordered_json::array();
    for (int i = 0; i < 200; ++i) doc["digitalActions"].push_back("d" + std::to_string(i));
    doc["digitalActions"].push_back(std::string(257, 'x'));
    doc["digitalActions"].push_back(std::string(256, 'y'));
    doc["analogActions"] = nlohmann::ordered_json::array();
    for (int i = 0; i < 100; ++i) doc["analogActions"].push_back("a" + std::to_string(i));
    ::testing::internal::CaptureStderr();
    auto set = FlxActionSet::fromJson(doc);
    // The capture ends before the assertion, because a failed ASSERT returns at once and would
    // leave stderr captured, which makes the next capture abort.
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->digitalActions->size(), 201u);
    EXPECT_EQ(set->digitalActions->back()->name.size(), 256u) << "256 bytes is still a name";
    EXPECT_EQ(set->analogActions->size(), 55u) << "256 actions in all";
    // Both kinds of loss, the surplus actions and the overlong name, are reported in one line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("[WARNING] ", 0), 0u) << err;
    EXPECT_NE(err.find("45 actions"), std::string::npos) << err;
    EXPECT_NE(err.find("1 entry"), std::string::npos) << err;

    ::testing::internal::CaptureStderr();
    // An overlong set name costs the whole set, whereas an overlong action name costs only that
    // entry.
    EXPECT_EQ(FlxActionSet::fromJson(nlohmann::ordered_json{{"name", std::string(300, 'n')}}), nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("[WARNING] "), std::string::npos);
}

TEST(FlxActionSetTest, SteamControllersAttachToActionsWithAHandle) {
    FlxActionSet set("pad");
    auto jump = make<FlxActionDigital>("jump");
    jump->steamHandle = 2;
    auto move = make<FlxActionAnalog>("move");
    move->steamHandle = 5;
    auto plain = make<FlxActionDigital>("plain");
    set.add(jump);
    set.add(move);
    set.add(plain);
    set.attachSteamController(0);
    // Attaching the same controller again adds nothing, so callers may repeat the call.
    set.attachSteamController(0);
    ASSERT_EQ(jump->inputs->size(), 1u);
    auto* d = dynamic_cast<FlxActionInputDigitalSteam*>((*jump->inputs)[0].get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->inputID, 2);
    EXPECT_EQ(d->trigger, S::JUST_PRESSED);
    EXPECT_EQ(d->deviceID, 0);
    ASSERT_EQ(move->inputs->size(), 1u);
    auto* a = dynamic_cast<FlxActionInputAnalogSteam*>((*move->inputs)[0].get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->trigger, S::PRESSED);
    EXPECT_EQ(a->axis, 3);
    // This action still has the default handle of -1, so no Steam input is made for it.
    EXPECT_TRUE(plain->inputs->empty());
    set.attachSteamController(1);
    EXPECT_EQ(jump->inputs->size(), 2u) << "one input per controller";

    // Holding a reference keeps the input alive after the list lets go of it, so its destroyed
    // flag can still be read. Index 0 is controller 0's input because that controller was attached
    // first.
    Ref<FlxActionInput> held = (*jump->inputs)[0];
    set.attachSteamController(0, false);
    EXPECT_EQ(jump->inputs->size(), 1u);
    EXPECT_EQ(move->inputs->size(), 0u + 1u) << "controller 1's stays";
    EXPECT_FALSE(held->destroyed) << "taken out, not destroyed";
}

}  // namespace
