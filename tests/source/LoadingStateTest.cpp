// The road into the play screen (level of the story week, the music stopped
// only when asked, the real switch) and the callback join of the loading
// screen.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/debug/Trace.h"
#include "source/LoadingState.h"
#include "source/MultiCallback.h"
#include "source/OptionsMenu.h"
#include "tests/source/MenuTestSupport.h"

namespace game {
namespace {

class LoadingRoadTest : public testing::MenuTest {};

TEST_F(LoadingRoadTest, NextStateNamesTheWeekLevelAndStopsTheMusicOnlyWhenAsked) {
    struct Case {
        int week;
        bool stopMusic;
        const char* level;
    };
    const Case cases[] = {{0, false, "week0"}, {3, true, "week3"}, {6, false, "week6"}, {1, true, "week1"}};
    start<OptionsMenu>();
    for (const Case& c : cases) {
        flx::FlxG::sound->playMusic(Paths::music("freakyMenu"));
        frame();
        ASSERT_TRUE(musicPlaying());
        PlayState::storyWeek = c.week;
        Paths::currentLevel.reset();
        auto target = flx::make<OptionsMenu>();
        flx::Ref<flx::FlxState> next = LoadingState::getNextState(target, c.stopMusic);
        EXPECT_EQ(next.get(), target.get()) << "no loading screen comes between";
        EXPECT_EQ(Paths::currentLevel.value_or(""), c.level);
        EXPECT_EQ(musicPlaying(), !c.stopMusic) << c.level;
    }
}

TEST_F(LoadingRoadTest, LoadAndSwitchReallySwitchesToTheTarget) {
    start<OptionsMenu>();
    flx::FlxG::sound->playMusic(Paths::music("freakyMenu"));
    PlayState::storyWeek = 2;
    auto target = flx::make<OptionsMenu>();
    LoadingState::loadAndSwitchState(target, false);
    frame();
    EXPECT_EQ(flx::FlxG::state(), target.get());
    EXPECT_TRUE(musicPlaying()) << "the menu music carries on into the target";
    ASSERT_EQ(LoadingState::requests().size(), 1u);
    EXPECT_EQ(LoadingState::requests()[0].level, "week2");
}

// Collects the traced lines while alive.
class TraceLines {
public:
    TraceLines() : _old(flx::getTraceFunction()) {
        flx::setTraceFunction(flx::TraceFunction{&TraceLines::record, this});
    }
    ~TraceLines() { flx::setTraceFunction(_old); }
    std::vector<std::string> lines;

private:
    static void record(void* self, const flx::Dynamic& value, const flx::TracePosition&) {
        static_cast<TraceLines*>(self)->lines.push_back(flx::traceText(value));
    }
    flx::TraceFunction _old;
};

TEST(MultiCallback, IdsAreNumberedInOrderAndTheFinalCallbackRunsOnce) {
    struct Case {
        std::vector<std::optional<std::string>> names;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {{std::string("introComplete"), std::string("song:a"), std::string("library:shared")},
         {"0:introComplete", "1:song:a", "2:library:shared"}},
        {{std::nullopt, std::string("untitled"), std::string("x"), std::string("x")},
         {"0:untitled", "1:untitled", "2:x", "3:x"}},
    };
    for (const Case& c : cases) {
        int done = 0;
        MultiCallback join([&done] { ++done; });
        EXPECT_TRUE(join.getUnfired().empty());
        std::vector<std::function<void()>> fires;
        for (const auto& name : c.names) fires.push_back(join.add(name));
        EXPECT_EQ(join.getUnfired(), c.ids);
        EXPECT_EQ(join.length(), static_cast<int>(c.ids.size()));

        // Fired last to first: the final callback waits for every one.
        std::vector<std::string> firedOrder;
        for (std::size_t i = fires.size(); i-- > 0;) {
            EXPECT_EQ(done, 0);
            fires[i]();
            firedOrder.push_back(c.ids[i]);
        }
        EXPECT_EQ(done, 1);
        EXPECT_EQ(join.getFired(), firedOrder);
        EXPECT_TRUE(join.getUnfired().empty());
        EXPECT_EQ(join.numRemaining(), 0);

        // A second call of any fire function changes nothing.
        fires[0]();
        fires.back()();
        EXPECT_EQ(done, 1);
        EXPECT_EQ(join.getFired(), firedOrder);
    }
}

TEST(MultiCallback, LogsOnlyWithALogId) {
    {
        TraceLines trace;
        MultiCallback join([] {}, std::string("load"));
        auto intro = join.add(std::string("introComplete"));
        auto song = join.add(std::string("song:x"));
        intro();
        intro();
        song();
        const std::vector<std::string> expected = {
            "load: fired 0:introComplete, 1 remaining", "load: already fired 0:introComplete",
            "load: fired 1:song:x, 0 remaining", "load: all callbacks fired"};
        EXPECT_EQ(trace.lines, expected);
    }
    {
        TraceLines trace;
        MultiCallback join([] {});
        auto only = join.add();
        only();
        only();
        join.log("anything");
        EXPECT_TRUE(trace.lines.empty());
        EXPECT_EQ(join.getFired(), std::vector<std::string>{"0:untitled"});
    }
}

TEST(MultiCallback, AFireFunctionThatOutlivesItsJoinDoesNothing) {
    int done = 0;
    std::function<void()> fire;
    {
        MultiCallback join([&done] { ++done; });
        fire = join.add(std::string("late"));
    }
    fire();
    EXPECT_EQ(done, 0);
}

}  // namespace
}  // namespace game
