/*
 * Checks the plugin list: which entries it starts with, how entries are added, looked up and
 * removed, and which of them get update and draw calls. The fixture copies the shared list before
 * each test and writes it back afterwards, so tests can clear it or push onto it freely. Small
 * recording plugins append their calls to one log, which turns call order into a plain vector
 * comparison. The last test checks that two older signal accessors refer to the current signals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/system/PluginFrontEnd.h"
#include "engine/system/SignalFrontEnd.h"
#include "engine/tweens/FlxTween.h"
#include "engine/tweens/FlxTweenManager.h"
#include "engine/util/FlxTimer.h"
#include "engine/util/FlxTimerManager.h"

using namespace flx;

namespace {

// Shared by every recorder, so it holds the order of calls across plugins; SetUp empties it.
std::vector<std::string> gCalls;

class Recorder : public FlxBasic {
public:
    explicit Recorder(std::string n = "r") : name(std::move(n)) {}
    void update(double) override { gCalls.push_back(name + ".update"); }
    void draw() override { gCalls.push_back(name + ".draw"); }
    std::string name;
};
// A derived type, for checking that removal by base type also matches subclasses.
class OtherRecorder : public Recorder {
public:
    OtherRecorder() : Recorder("other") {}
};

// Works on the run's own plugin list and puts it back afterwards, so the
// global managers other suites rely on are untouched.
class PluginFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        FlxG::boot();
        // The run's front end is made by the first game; other suites
        // expect no global managers, so those pointers are put back.
        savedTimers = FlxTimer::globalManager;
        // Both manager pointers are read before a front end may be built below, so TearDown can
        // undo whatever building one does to them.
        savedTweens = FlxTween::globalManager;
        if (!FlxG::plugins) FlxG::plugins = new PluginFrontEnd();
        plugins = FlxG::plugins;
        // The copy holds references, so the original plugins stay alive even when a test clears
        // the list.
        saved = plugins->list;
        gCalls.clear();
    }
    void TearDown() override {
        plugins->list = saved;
        FlxTimer::globalManager = savedTimers;
        FlxTween::globalManager = savedTweens;
    }
    FlxTimerManager* savedTimers = nullptr;
    FlxTweenManager* savedTweens = nullptr;
    PluginFrontEnd* plugins = nullptr;
    std::vector<Ref<FlxBasic>> saved;
};

TEST_F(PluginFrontEndTest, TimersComeFirstThenTweensAndASecondManagerIsNotAdded) {
    ASSERT_GE(plugins->list.size(), 2u);
    EXPECT_NE(dynamic_cast<FlxTimerManager*>(plugins->list[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<FlxTweenManager*>(plugins->list[1].get()), nullptr);

    std::size_t before = plugins->list.size();
    Ref<FlxTweenManager> second = make<FlxTweenManager>();
    // add returns the plugin it was given even when it declines it, so only the unchanged size
    // shows the refusal.
    EXPECT_EQ(plugins->add(second), second.get());
    EXPECT_EQ(plugins->list.size(), before);
    EXPECT_EQ(plugins->get<FlxTweenManager>(), plugins->list[1].get());
}

TEST_F(PluginFrontEndTest, RemoveTakesTheLastOccurrenceAndRemoveTypeReportsWhetherAnyWent) {
    Ref<Recorder> a = make<Recorder>("a");
    plugins->list.push_back(a);
    plugins->list.push_back(make<OtherRecorder>());
    plugins->list.push_back(a);  // listed twice through the list itself
    // With n entries, a sits at n - 3 and n - 1 and the derived recorder at n - 2.
    std::size_t n = plugins->list.size();

    EXPECT_EQ(plugins->remove(a.get()), a.get());
    ASSERT_EQ(plugins->list.size(), n - 1);
    EXPECT_EQ(plugins->list[n - 3].get(), a.get()) << "the earlier occurrence stays";

    Recorder unlisted;
    // Removing a plugin that isn't listed still returns its pointer and leaves the list alone.
    EXPECT_EQ(plugins->remove(&unlisted), &unlisted);
    EXPECT_EQ(plugins->list.size(), n - 1);

    EXPECT_TRUE(plugins->removeType<Recorder>());  // takes the derived one too
    EXPECT_EQ(plugins->list.size(), n - 3);
    std::vector<Ref<FlxBasic>> now = plugins->list;
    EXPECT_FALSE(plugins->removeType<Recorder>());
    EXPECT_EQ(plugins->list, now);
}

TEST_F(PluginFrontEndTest, ActiveGatesUpdateAndVisibleGatesDraw) {
    plugins->list.clear();
    struct Row {
        const char* name;
        bool exists, active, visible;
    };
    const Row rows[] = {{"all", true, true, true},
                        {"inactive", true, false, true},
                        {"invisible", true, true, false},
                        {"gone", false, true, true}};
    for (const Row& r : rows) {
        Ref<Recorder> p = make<Recorder>(r.name);
        p->exists = r.exists;
        p->active = r.active;
        p->visible = r.visible;
        // Pushed directly, because add can turn a plugin away.
        plugins->list.push_back(p);
    }
    plugins->update(0.016);
    plugins->draw();
    // The whole update pass precedes the draw pass, each in list order; "gone" is in neither, as
    // exists gates both.
    const std::vector<std::string> expected = {"all.update", "invisible.update", "all.draw", "inactive.draw"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(PluginFrontEndTest, OldSignalNamesAreTheSameSignals) {
    SignalFrontEnd& s = *FlxG::signals;
    // Addresses are compared, so an accessor returning an equal copy would not pass.
    EXPECT_EQ(&s.stateSwitched(), &s.preStateSwitch);
    EXPECT_EQ(&s.gameStarted(), &s.postGameStart);
}

}  // namespace
