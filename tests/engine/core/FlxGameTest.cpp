// The frame loop driven headless: a bare stage, a fake millisecond clock and
// "enterFrame" broadcasts stand in for the window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/core/FlxObject.h"
#include "engine/core/FlxPath.h"
#include "engine/core/FlxSubState.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/input/FlxSwipe.h"
#include "engine/input/InputFrontEnd.h"
#include "engine/math/FlxRandom.h"
#include "engine/math/FlxRect.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/system/CameraFrontEnd.h"
#include "engine/system/FlxSound.h"
#include "engine/system/FlxSoundTray.h"
#include "engine/system/FlxSplash.h"
#include "engine/system/SignalFrontEnd.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/system/VCRFrontEnd.h"
#include "engine/system/PluginFrontEnd.h"
#include "engine/tweens/FlxTween.h"
#include "engine/tweens/FlxTweenManager.h"
#include "engine/util/FlxException.h"
#include "engine/util/FlxTimer.h"
#include "engine/util/FlxTimerManager.h"
#include "platform/Application.h"
#include "platform/Timer.h"
#include "platform/UrlLauncher.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"
#include "support/AllocCounter.h"
#include "tests/engine/core/FallingBoxesScene.h"

using namespace flx;

namespace {

std::vector<std::string> gLog;
int gNow = 0;
int fakeClock() { return gNow; }
void note(const std::string& s) { gLog.push_back(s); }

// A state that logs its life and counts its steps and draws.
class LogState : public FlxState {
public:
    explicit LogState(std::string n = "state") : name(std::move(n)) {}
    void create() override {
        note(name + ".create" + (FlxG::elapsed == -1 ? "(elapsed unset)" : ""));
        if (onCreate) onCreate();
    }
    void update(double e) override {
        ++steps;
        note(name + ".update");
        if (onUpdate) onUpdate();
        FlxState::update(e);
    }
    void draw() override {
        ++draws;
        note(name + ".draw");
        FlxState::draw();
    }
    void destroy() override {
        note(name + ".destroy");
        if (onDestroy) onDestroy();
        FlxState::destroy();
    }
    bool switchTo(FlxState*) override { return allowSwitch; }

    std::string name;
    int steps = 0;
    int draws = 0;
    bool allowSwitch = true;
    std::function<void()> onCreate, onUpdate, onDestroy;
};

class FirstState : public LogState {
public:
    FirstState() : LogState("first") {}
};
class NextState : public LogState {
public:
    NextState() : LogState("next") {}
};
// Never named through FlxStateClass, so it cannot be made again.
class UnnamedState : public LogState {
public:
    UnnamedState() : LogState("unnamed") {}
};

class LogSub : public FlxSubState {
public:
    LogSub() {
        openCallback = [] { note("sub.open"); };
    }
    void create() override { note("sub.create"); }
    void update(double e) override {
        note("sub.update");
        FlxSubState::update(e);
    }
    void draw() override {
        note("sub.draw");
        FlxSubState::draw();
    }
};

template <int N>
class LogInput : public FlxInputManagerStandIn {
public:
    void reset() override { note("input" + std::to_string(N) + ".reset"); }
    void update() override { note("input" + std::to_string(N) + ".update"); }
    void onFocus() override { note("input" + std::to_string(N) + ".onFocus"); }
    void onFocusLost() override { note("input" + std::to_string(N) + ".onFocusLost"); }
};

class LogCamera : public FlxCamera {
public:
    LogCamera() : FlxCamera(0, 0, 1280, 720) {}
    void update(double) override { note("camera.update"); }
    void destroy() override {
        note("camera.destroy");
        FlxCamera::destroy();
    }
};

class LogSound : public FlxSound {
public:
    void destroy() override {
        note("sound.destroy");
        FlxSound::destroy();
    }
};

class LogTray : public FlxSoundTray {
public:
    LogTray() { active = true; }
    void update(double ms) override { note("tray.update " + std::to_string(static_cast<int>(ms))); }
};

class RecordingLauncher : public platform::UrlLauncher {
public:
    bool open(const std::string& url, const std::string& target) override {
        opened.push_back(url);
        targets.push_back(target);
        return true;
    }
    std::string_view opener() const override { return "recorder"; }
    std::vector<std::string> opened, targets;
};

class GameHarness : public ::testing::Test {
protected:
    void SetUp() override {
        FlxG::boot();
        gLog.clear();
        gNow = 1000;  // the clock does not start at 0 for the game
        platform::setClockSource(&fakeClock);
        FlxSplash::nextState = {};
        stage = make<platform::Stage>(1280, 720);
        // The plugins outlive a game; other suites expect no global
        // managers, so they are installed only while a harness test runs.
        savedTimers = FlxTimer::globalManager;
        savedTweens = FlxTween::globalManager;
        if (FlxG::plugins) FlxG::plugins->makeManagersGlobal();
    }
    void TearDown() override {
        std::erase_if(FlxG::inputs->list, [](const Ref<IFlxInputManager>& m) {
            return dynamic_cast<LogInput<1>*>(m.get()) || dynamic_cast<LogInput<2>*>(m.get());
        });
        clearLogListeners();
        if (FlxG::vcr) FlxG::vcr->paused = false;
        game = nullptr;
        stage = nullptr;  // releases the game with its stage listeners
        platform::setClockSource(nullptr);
        platform::setUrlLauncher(nullptr);
        FlxTimer::globalManager = savedTimers;
        FlxTween::globalManager = savedTweens;
    }

    // Builds the game; `beforeStage` runs between construction and create.
    void start(FlxStateClass first, const std::function<void()>& beforeStage = {}) {
        game = make<FlxGame>(1280, 720, first, 1, 144, 144, true);
        if (beforeStage) beforeStage();
        stage->addChild(game);
    }
    void frame(int ms) {
        gNow += ms;
        stage->broadcastEnterFrame();
    }
    template <class T>
    T* current() {
        return dynamic_cast<T*>(FlxG::state());
    }

    // Logs every global signal by name.
    void logSignals() {
        SignalFrontEnd& s = *FlxG::signals;
        struct Named {
            FlxSignal0* signal;
            const char* name;
        };
        const Named all[] = {{&s.preStateSwitch, "preStateSwitch"}, {&s.postStateSwitch, "postStateSwitch"},
                             {&s.preGameReset, "preGameReset"},     {&s.postGameReset, "postGameReset"},
                             {&s.preGameStart, "preGameStart"},     {&s.postGameStart, "postGameStart"},
                             {&s.preUpdate, "preUpdate"},           {&s.postUpdate, "postUpdate"},
                             {&s.focusGained, "focusGained"},       {&s.focusLost, "focusLost"}};
        for (const Named& n : all) {
            std::string name = n.name;
            signal0.push_back({n.signal, n.signal->add([name] { note(name); })});
        }
        createHandle = s.preStateCreate.add([](FlxState* st) {
            auto* ls = dynamic_cast<LogState*>(st);
            note("preStateCreate(" + (ls ? ls->name : std::string("?")) + ")");
        });
    }
    void clearLogListeners() {
        for (auto& [signal, handle] : signal0) signal->remove(handle);
        signal0.clear();
        FlxG::signals->preStateCreate.remove(createHandle);
    }

    Ref<platform::Stage> stage;
    Ref<FlxGame> game;
    std::vector<std::pair<FlxSignal0*, FlxSignalHandle>> signal0;
    FlxSignalHandle createHandle;
    FlxTimerManager* savedTimers = nullptr;
    FlxTweenManager* savedTweens = nullptr;
};

TEST_F(GameHarness, StepsFollowTheCappedAccumulator) {
    start(FlxStateClass::of<FirstState>());
    auto* s = current<FirstState>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->steps, 0);

    // The accumulator starts at one step, so a 0 ms first frame steps once.
    frame(0);
    EXPECT_EQ(s->steps, 1);
    EXPECT_EQ(s->draws, 1);
    EXPECT_DOUBLE_EQ(game->accumulator(), 0);

    // 500 ms is capped at 12.888… ms: one step, 5.944… ms carried over.
    frame(500);
    EXPECT_EQ(s->steps, 2);
    EXPECT_NEAR(game->accumulator(), 12.88888888888889 - 6.944444444444445, 1e-12);
    EXPECT_DOUBLE_EQ(FlxG::elapsed, 0.006944444444444445);

    // A 60 fps stage (16/17 ms frames) runs one step per frame.
    for (int i = 0; i < 60; ++i) {
        frame(i % 3 == 0 ? 17 : 16);
        ASSERT_EQ(s->steps, 3 + i) << "frame " << i;
        ASSERT_EQ(s->draws, 3 + i);
    }
}

TEST_F(GameHarness, AFrameWithoutASwitchAllocatesNothing) {
    class Plain : public FlxState {};
    start(FlxStateClass::of<Plain>());
    for (int i = 0; i < 100; ++i) FlxG::state()->add(make<FlxBasic>());
    for (int i = 0; i < 3; ++i) frame(7);  // warm-up: pools and lists reach size
    testsupport::AllocCounter counter;
    for (int i = 0; i < 50; ++i) frame(i % 2 ? 7 : 500);
    EXPECT_EQ(counter.allocations(), 0u);
}

TEST_F(GameHarness, FirstAndLaterSwitchRunInOrder) {
    Ref<LogCamera> camera = make<LogCamera>();
    Ref<LogSound> sound = make<LogSound>();
    start(FlxStateClass::of<FirstState>(), [&] {
        logSignals();
        FlxG::inputs->add(make<LogInput<1>>());
        FlxG::cameras->add(camera);
        FlxG::sound->list->add(sound);
    });
    // The game reset destroys every sound, the switch the non-persistent ones.
    EXPECT_EQ(gLog, (std::vector<std::string>{"preGameReset", "input1.reset", "sound.destroy", "postGameReset",
                                              "camera.destroy", "input1.reset", "sound.destroy", "preStateSwitch",
                                              "preGameStart", "preStateCreate(first)", "first.create",
                                              "postGameStart", "postStateSwitch"}));
    // Out of the list and the log, so the later switch below is read alone.
    FlxG::sound->list->remove(sound.get(), true);
    std::erase(gLog, "sound.destroy");

    // A later switch: no reset or game-start entries, and the old state is
    // destroyed before the non-persistent graphics go and the new one is made.
    auto* first = current<FirstState>();
    ASSERT_NE(first, nullptr);
    Ref<FlxGraphic> g = FlxG::bitmap->create(4, 4, 0xffffffffu, false, std::string("h17-switch"));
    g = nullptr;
    first->onDestroy = [] { note(FlxG::bitmap->checkCache("h17-switch") ? "cache full" : "cache empty"); };
    Ref<NextState> next = make<NextState>();
    next->onCreate = [] { note(FlxG::bitmap->checkCache("h17-switch") ? "cache full" : "cache empty"); };
    bool timerFired = false;
    Ref<FlxTimer> timer = make<FlxTimer>();
    timer->start(10, [&](FlxTimer*) { timerFired = true; });
    FlxG::switchState(next);
    frame(0);
    gLog.erase(std::remove_if(gLog.begin(), gLog.end(),
                              [](const std::string& e) {
                                  return e.ends_with(".update") || e.ends_with(".draw") || e == "preUpdate" ||
                                         e == "postUpdate";
                              }),
               gLog.end());
    // The main camera made by the first switch is a plain one: nothing logs.
    const std::vector<std::string> later = {"input1.reset", "preStateSwitch",       "first.destroy",
                                            "cache full",   "preStateCreate(next)", "next.create",
                                            "cache empty",  "postStateSwitch"};
    ASSERT_GE(gLog.size(), 11u);
    EXPECT_EQ(std::vector<std::string>(gLog.begin() + 11, gLog.end()), later);
    EXPECT_EQ(FlxG::state(), next.get());
    // The switch emptied the timer manager: the timer is no longer in it.
    bool listed = false;
    FlxTimer::globalManager->forEach([&](FlxTimer* t) { listed = listed || t == timer.get(); });
    EXPECT_FALSE(listed);
    EXPECT_FALSE(timerFired);
}

// The textures of the graphics a state lets go are freed at the switch,
// before the next state loads its own, not only after the next frame's
// drawing: the two states' sheets are never all held at once. The next
// state's first frame still draws its sprites.
TEST_F(GameHarness, ASwitchFreesTheTexturesTheOldStateLetGoBeforeTheNextCreate) {
    auto app = std::make_unique<platform::Application>();
    platform::WindowAttributes a;
    a.title = "switch textures";
    a.width = 64;
    a.height = 48;
    try {
        app->createWindow(a);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no GL context on this machine: " << e.what();
    }
    stage = Ref<platform::Stage>(app->stage());
    start(FlxStateClass::of<FirstState>());
    frame(20);
    app->render();
    platform::gl::Renderer* renderer = platform::gl::Renderer::current();
    ASSERT_NE(renderer, nullptr);
    const std::size_t before = renderer->cachedBitmapTextures();

    auto sheet = make<FlxSprite>();
    sheet->makeGraphic(16, 16, 0xFFFF0000);
    current<FirstState>()->add(sheet);
    sheet = nullptr;
    frame(20);
    app->render();
    ASSERT_EQ(renderer->cachedBitmapTextures(), before + 1);

    std::size_t atCreate = 0;
    Ref<NextState> next = make<NextState>();
    next->onCreate = [&] {
        atCreate = renderer->cachedBitmapTextures();
        auto shown = make<FlxSprite>();
        shown->makeGraphic(1280, 720, 0xFF00FF00);  // the whole game
        current<NextState>()->add(shown);
    };
    FlxG::switchState(next);
    frame(20);
    ASSERT_EQ(FlxG::state(), next.get());
    EXPECT_EQ(atCreate, before);
    app->render();
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(app->readPixels(28, 20, 8, 8, px));
    EXPECT_EQ((std::vector<std::uint8_t>(px.begin(), px.begin() + 4)), (std::vector<std::uint8_t>{0, 255, 0, 255}));
    game = nullptr;
    stage = nullptr;
}

// Every timer manager empties itself at a switch, not only the global one;
// and a manager taken out of the plugins (which frees it) leaves nothing
// behind that the next switch or a new timer could reach.
TEST_F(GameHarness, TimerManagersEmptyAtASwitchAndLeaveNothingBehindWhenRemoved) {
    start(FlxStateClass::of<FirstState>());
    auto listed = [](FlxTimerManager& m, FlxTimer* timer) {
        bool found = false;
        m.forEach([&](FlxTimer* t) { found = found || t == timer; });
        return found;
    };
    Ref<FlxTimerManager> second = make<FlxTimerManager>();
    Ref<FlxTimer> local = make<FlxTimer>(second.get());
    local->start(10);
    ASSERT_TRUE(listed(*second, local.get()));
    FlxG::switchState(make<NextState>());
    frame(7);
    ASSERT_NE(current<NextState>(), nullptr);
    EXPECT_FALSE(listed(*second, local.get())) << "a second manager is emptied by the switch";

    // destroy() takes the manager off the switch signal; so does dropping
    // the last reference to it.
    second->destroy();
    EXPECT_FALSE(FlxG::signals->preStateSwitch.has(second.get(), &FlxTimerManager::clear));
    FlxTimerManager* global = FlxTimer::globalManager;
    ASSERT_NE(global, nullptr);
    ASSERT_TRUE(FlxG::signals->preStateSwitch.has(global, &FlxTimerManager::clear));
    EXPECT_TRUE(FlxG::plugins->removeType<FlxTimerManager>());  // the plugins held the only reference
    EXPECT_FALSE(FlxG::signals->preStateSwitch.has(global, &FlxTimerManager::clear));
    EXPECT_EQ(FlxTimer::globalManager, nullptr);
    // A switch and a new timer after that reach no freed manager (the
    // sanitizer build reports it if they do).
    Ref<FlxTimer> orphan = make<FlxTimer>();
    EXPECT_EQ(orphan->manager, nullptr);
    orphan->start(1);
    FlxG::switchState(make<FirstState>());
    frame(7);
    EXPECT_NE(current<FirstState>(), nullptr);

    // The same for the tween manager.
    FlxTweenManager* tweens = FlxTween::globalManager;
    ASSERT_NE(tweens, nullptr);
    EXPECT_TRUE(FlxG::plugins->removeType<FlxTweenManager>());
    EXPECT_EQ(FlxTween::globalManager, nullptr);
    FlxG::switchState(make<NextState>());
    frame(7);
    EXPECT_NE(current<NextState>(), nullptr);

    // Later suites in this run expect the two managers at the front.
    FlxG::plugins->list.insert(FlxG::plugins->list.begin(), make<FlxTweenManager>());
    FlxG::plugins->list.insert(FlxG::plugins->list.begin(), make<FlxTimerManager>());
    FlxG::plugins->makeManagersGlobal();
    if (savedTimers == global) savedTimers = FlxTimer::globalManager;
    if (savedTweens == tweens) savedTweens = FlxTween::globalManager;
}

TEST_F(GameHarness, OneStepRunsItsPartsInOrder) {
    start(FlxStateClass::of<FirstState>(), [&] {
        FlxG::inputs->add(make<LogInput<1>>());
        FlxG::inputs->add(make<LogInput<2>>());
    });
    frame(0);
    FlxSignalHandle pre =
        FlxG::signals->preUpdate.add([] { note(FlxG::elapsed == -1 ? "preUpdate(elapsed unset)" : "preUpdate"); });
    FlxSignalHandle post = FlxG::signals->postUpdate.add([] {
        note("postUpdate swipes " + std::to_string(FlxG::swipes->size()));
    });
    Ref<NextState> next = make<NextState>();
    TweenOptions options;
    options.onUpdate = [](FlxTween*) { note("tween"); };
    next->onCreate = [&options] {
        // After the switch's clearing: the managers keep these.
        make<FlxTimer>()->start(0.001, [](FlxTimer*) { note("timer"); });
        FlxTween::num(0, 1, 1, options);
        FlxG::cameras->add(make<LogCamera>());
    };
    FlxG::switchState(next);
    FlxG::swipes->push_back(make<FlxSwipe>());
    FlxG::elapsed = -1;
    gLog.clear();
    frame(7);
    // The switch comes first (inputs reset, old state gone, new one made
    // before the elapsed time is set), then the rest of the step, then the draw.
    const std::vector<std::string> want = {
        "input1.reset", "input2.reset", "first.destroy", "next.create(elapsed unset)", "preUpdate",
        "input1.update", "input2.update", "timer", "tween", "next.update", "camera.update", "postUpdate swipes 1",
        "next.draw"};
    EXPECT_EQ(gLog, want);
    EXPECT_TRUE(FlxG::swipes->empty());
    FlxG::signals->preUpdate.remove(pre);
    FlxG::signals->postUpdate.remove(post);
}

TEST_F(GameHarness, InactiveStateStopsTheWholeStepIncludingASwitch) {
    start(FlxStateClass::of<FirstState>(), [&] { FlxG::inputs->add(make<LogInput<1>>()); });
    auto* first = current<FirstState>();
    first->active = false;
    FlxG::switchState(make<NextState>());
    gLog.clear();
    frame(7);
    frame(7);
    // Drawn, but no input, no update and no switch.
    EXPECT_EQ(gLog, (std::vector<std::string>{"first.draw", "first.draw"}));
    EXPECT_EQ(FlxG::state(), first);

    first->active = true;
    frame(7);
    EXPECT_NE(current<NextState>(), nullptr);
}

TEST_F(GameHarness, SubStateOpenedInAnUpdateRunsAndDrawsInTheSameFrame) {
    struct Row {
        bool persistentUpdate;
        std::vector<std::string> log;
    };
    const Row rows[] = {
        {false, {"first.update", "input1.reset", "sub.create", "sub.open", "sub.update", "first.draw", "sub.draw"}},
        {true, {"first.update", "sub.create", "sub.open", "sub.update", "first.draw", "sub.draw"}},
    };
    start(FlxStateClass::of<FirstState>(), [&] { FlxG::inputs->add(make<LogInput<1>>()); });
    frame(0);
    for (const Row& r : rows) {
        FlxG::resetState();
        frame(7);
        auto* s = current<FirstState>();
        ASSERT_NE(s, nullptr);
        s->persistentUpdate = r.persistentUpdate;
        Ref<LogSub> sub = make<LogSub>();
        s->onUpdate = [s, sub] {
            if (!s->subState) s->openSubState(sub);
        };
        gLog.clear();
        frame(7);
        std::erase(gLog, "input1.update");
        EXPECT_EQ(gLog, r.log) << "persistentUpdate " << r.persistentUpdate;

        // The parent updates again only with persistentUpdate.
        gLog.clear();
        frame(7);
        EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "first.update"), r.persistentUpdate ? 1 : 0);
        EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "sub.update"), 1);
    }
}

TEST_F(GameHarness, FocusLossPausesAllButTheTrayAndRepeatsAreIgnored) {
    start(FlxStateClass::of<FirstState>(), [&] { FlxG::inputs->add(make<LogInput<1>>()); });
    frame(0);
    game->soundTray = make<LogTray>();
    int lost = 0, gained = 0;
    FlxSignalHandle hl = FlxG::signals->focusLost.add([&] { ++lost; });
    FlxSignalHandle hg = FlxG::signals->focusGained.add([&] { ++gained; });
    auto* s = current<FirstState>();

    // Two reports from the window, one real change.
    gLog.clear();
    stage->updateFocus(false);
    stage->updateFocus(false);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"input1.onFocusLost"}));
    EXPECT_DOUBLE_EQ(stage->frameRate(), 10);

    int steps = s->steps, draws = s->draws;
    gLog.clear();
    frame(100);
    frame(100);
    EXPECT_EQ(s->steps, steps);
    EXPECT_EQ(s->draws, draws);
    EXPECT_EQ(gLog, (std::vector<std::string>{"tray.update 100", "tray.update 100"}));

    stage->updateFocus(true);
    stage->updateFocus(true);
    EXPECT_EQ(gained, 1);
    EXPECT_DOUBLE_EQ(stage->frameRate(), 144);
    frame(7);
    EXPECT_EQ(s->steps, steps + 1);
    EXPECT_EQ(s->draws, draws + 1);
    FlxG::signals->focusLost.remove(hl);
    FlxG::signals->focusGained.remove(hg);
}

// A stage outlives the game it carried: once that game is gone, the stage's
// frames and focus changes reach only the game that took its place.
TEST_F(GameHarness, ASecondGameOnTheSameStageIsTheOnlyOneTheStageReaches) {
    start(FlxStateClass::of<FirstState>());
    frame(0);
    stage->removeChild(game.get());
    game = nullptr;  // the first game is gone; its stage listeners stay

    start(FlxStateClass::of<NextState>());
    frame(0);
    auto* s = current<NextState>();
    ASSERT_NE(s, nullptr);
    int lost = 0;
    FlxSignalHandle hl = FlxG::signals->focusLost.add([&] { ++lost; });
    const int steps = s->steps, draws = s->draws;
    frame(7);
    EXPECT_EQ(s->steps, steps + 1) << "one step per frame, from the live game only";
    EXPECT_EQ(s->draws, draws + 1);
    stage->updateFocus(false);
    EXPECT_EQ(lost, 1);
    stage->updateFocus(true);
    platform::Event resize(platform::Event::RESIZE);
    stage->dispatchEvent(resize);
    FlxG::signals->focusLost.remove(hl);
}

TEST_F(GameHarness, ResetGameReseedsAndStartsANewFirstState) {
    start(FlxStateClass::of<FirstState>());
    frame(0);
    FlxRect* wb = FlxG::worldBounds;
    EXPECT_EQ(wb->x, -10);
    EXPECT_EQ(wb->y, -10);
    EXPECT_EQ(wb->width, 1300);
    EXPECT_EQ(wb->height, 740);

    FlxState* old = FlxG::state();
    int seed = FlxG::random->get_initialSeed();
    FlxG::timeScale = 2;
    FlxG::fixedTimestep = false;
    FlxG::resetGame();
    EXPECT_EQ(FlxG::state(), old);  // only a request so far
    gLog.clear();
    frame(7);
    ASSERT_NE(current<FirstState>(), nullptr);
    EXPECT_NE(FlxG::state(), old);
    EXPECT_NE(FlxG::random->get_initialSeed(), seed);
    EXPECT_EQ(FlxG::timeScale, 1);
    EXPECT_TRUE(FlxG::fixedTimestep);
    EXPECT_EQ(gLog.front(), "first.destroy");
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "first.create"), 1);
}

TEST_F(GameHarness, RefusedSwitchRecordsNothingAndCanBeAskedAgain) {
    start(FlxStateClass::of<FirstState>(), [&] { logSignals(); });
    frame(0);
    auto* first = current<FirstState>();
    first->allowSwitch = false;
    FlxG::switchState(make<NextState>());
    gLog.clear();
    frame(7);
    first->allowSwitch = true;
    frame(7);
    // Permission later does not revive the refused request.
    EXPECT_EQ(FlxG::state(), first);
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "preStateSwitch"), 0);

    FlxG::switchState(make<NextState>());
    frame(7);
    EXPECT_NE(current<NextState>(), nullptr);
}

TEST_F(GameHarness, ResetStateMakesANewStateOfTheSameClass) {
    start(FlxStateClass::of<FirstState>());
    frame(0);
    FlxState* old = FlxG::state();
    FlxG::resetState();
    frame(7);
    EXPECT_NE(current<FirstState>(), nullptr);
    EXPECT_NE(FlxG::state(), old);

    // A state switched to through the untyped form has no known class.
    FlxG::switchState(Ref<FlxState>(make<UnnamedState>()));
    frame(7);
    ASSERT_NE(current<UnnamedState>(), nullptr);
    EXPECT_THROW(FlxG::resetState(), FlxException);
}

TEST_F(GameHarness, FrameRateSettersKeepTheStepInvariants) {
    start(FlxStateClass::of<FirstState>());
    frame(0);
    EXPECT_EQ(FlxG::set_drawFramerate(-30), -30);
    EXPECT_EQ(FlxG::drawFramerate, 30);
    EXPECT_DOUBLE_EQ(stage->frameRate(), 30);
    EXPECT_DOUBLE_EQ(game->maxAccumulation(), 2000.0 / 30 - 1);

    // A zero update rate: infinite step and cap, so no step runs any more,
    // while drawing goes on.
    EXPECT_EQ(FlxG::set_updateFramerate(0), 0);
    EXPECT_TRUE(std::isinf(game->stepMS()));
    auto* s = current<FirstState>();
    int steps = s->steps, draws = s->draws;
    for (int i = 0; i < 5; ++i) frame(100);
    EXPECT_EQ(s->steps, steps);
    EXPECT_EQ(s->draws, draws + 5);

    FlxG::set_updateFramerate(144);
    FlxG::set_drawFramerate(144);
    EXPECT_DOUBLE_EQ(game->maxAccumulation(), 12.88888888888889);
    frame(7);
    EXPECT_EQ(s->steps, steps + 1);
}

TEST_F(GameHarness, VcrPauseStepsOnRequestAndStillSwitches) {
    start(FlxStateClass::of<FirstState>());
    frame(0);
    auto* s = current<FirstState>();
    FlxG::vcr->paused = true;
    int steps = s->steps;
    frame(7);
    EXPECT_EQ(s->steps, steps);
    FlxG::vcr->stepRequested = true;
    frame(7);
    EXPECT_EQ(s->steps, steps + 1);
    EXPECT_FALSE(FlxG::vcr->stepRequested);
    FlxG::switchState(make<NextState>());
    frame(7);
    EXPECT_NE(current<NextState>(), nullptr);
}

TEST_F(GameHarness, FiltersAreChosenAfterEachStep) {
    start(FlxStateClass::of<FirstState>());
    frame(0);
    EXPECT_EQ(game->filters(), nullptr);
    game->setFilters({make<FlxBasic>()});
    EXPECT_EQ(game->filters(), nullptr);  // only the next step chooses them
    frame(7);
    ASSERT_NE(game->filters(), nullptr);
    EXPECT_EQ(game->filters()->size(), 1u);
    game->filtersEnabled = false;
    frame(7);
    EXPECT_EQ(game->filters(), nullptr);
}

TEST_F(GameHarness, RenderMethodFollowsTheContextType) {
    start(FlxStateClass::of<FirstState>());
    struct Row {
        const char* type;
        bool tile;
    };
    const Row rows[] = {{"opengl", true}, {"opengles", true}, {"webgl", true}, {"software", false}, {"", false}};
    for (const Row& r : rows) {
        stage->setContextType(r.type);
        FlxG::initRenderMethod();
        EXPECT_EQ(FlxG::renderTile, r.tile) << r.type;
        EXPECT_EQ(FlxG::renderBlit, !r.tile) << r.type;
        EXPECT_EQ(FlxG::renderMethod, r.tile ? FlxRenderMethod::DRAW_TILES : FlxRenderMethod::BLITTING);
        EXPECT_EQ(FlxObject::defaultPixelPerfectPosition, !r.tile) << r.type;
    }
    stage->setContextType("opengl");
    FlxG::initRenderMethod();
}

TEST_F(GameHarness, ChildrenGoBelowTheMouseWithinTheChildRange) {
    start(FlxStateClass::of<FirstState>());
    // Children: the cameras' display sprites, below, input container, tray,
    // the debugger overlay.
    const int c = static_cast<int>(FlxG::cameras->list->items.size());
    Ref<platform::Sprite> below = make<platform::Sprite>();
    FlxG::addChildBelowMouse(below);
    ASSERT_EQ(game->getChildIndex(game->inputContainer()), c + 1);
    EXPECT_EQ(game->getChildIndex(below.get()), c);

    struct Row {
        int modifier;
        int index;
    };
    const Row rows[] = {{0, c + 1}, {-1, c}, {-100, 0}, {1, c + 2}, {100, c + 4}};
    for (const Row& r : rows) {
        Ref<platform::Sprite> child = make<platform::Sprite>();
        EXPECT_EQ(FlxG::addChildBelowMouse(child, r.modifier), child.get());
        EXPECT_EQ(game->getChildIndex(child.get()), r.index) << "modifier " << r.modifier;
        EXPECT_EQ(FlxG::removeChild(child.get()).get(), child.get());
        EXPECT_EQ(game->getChildIndex(child.get()), -1);
    }
    // Not a child of the game: returned, nothing removed.
    Ref<platform::Sprite> stranger = make<platform::Sprite>();
    below->addChild(stranger);
    EXPECT_EQ(FlxG::removeChild(stranger.get()).get(), stranger.get());
    EXPECT_EQ(stranger->parent(), below.get());
}

TEST_F(GameHarness, FullscreenAndMouseReplacement) {
    start(FlxStateClass::of<FirstState>());
    EXPECT_FALSE(FlxG::get_fullscreen());
    EXPECT_TRUE(FlxG::set_fullscreen(true));
    EXPECT_TRUE(FlxG::get_fullscreen());
    EXPECT_FALSE(FlxG::set_fullscreen(false));
    EXPECT_FALSE(FlxG::get_fullscreen());

    FlxMouse* old = FlxG::mouse;
    auto at = [](const IFlxInputManager* m) {
        auto& l = FlxG::inputs->list;
        return std::find_if(l.begin(), l.end(), [m](const Ref<IFlxInputManager>& e) { return e.get() == m; }) -
               l.begin();
    };
    auto index = at(old);
    Ref<FlxMouse> fresh = make<FlxMouse>(game->inputContainer());
    EXPECT_EQ(FlxG::set_mouse(fresh), fresh.get());
    EXPECT_EQ(FlxG::mouse, fresh.get());
    EXPECT_EQ(at(fresh.get()), index);
}

TEST_F(GameHarness, OpenUrlAddsThePrefixAndRefusesUnsafeAddresses) {
    start(FlxStateClass::of<FirstState>());
    RecordingLauncher launcher;
    platform::setUrlLauncher(&launcher);
    struct Row {
        std::string url;
        const char* opened;  // null: refused
    };
    const Row rows[] = {
        {"example.org", "http://example.org"},
        {"https://a", "https://a"},
        {"http://a/b?c=d", "http://a/b?c=d"},
        {"HTTPS://a", "http://HTTPS://a"},
        {"https://a b", nullptr},
        {"https://a\nb", nullptr},
        {"https://a\rb", nullptr},
        {"https://a\tb", nullptr},
        {std::string("https://a\0b", 11), nullptr},
        {"https://a\x7f", nullptr},
        {"https://a\xc2\x85", nullptr},
        {"https://a;$(id)`id`'\"", "https://a;$(id)`id`'\""},  // one argument, no shell
    };
    for (const Row& r : rows) {
        launcher.opened.clear();
        testing::internal::CaptureStderr();
        FlxG::openURL(r.url);
        const std::string err = testing::internal::GetCapturedStderr();
        if (r.opened) {
            ASSERT_EQ(launcher.opened.size(), 1u) << r.url;
            EXPECT_EQ(launcher.opened[0], r.opened);
            EXPECT_EQ(launcher.targets[0], "_blank");
            EXPECT_EQ(err, "") << r.url;
        } else {
            EXPECT_TRUE(launcher.opened.empty()) << r.url;
            // One line, whatever the address held.
            EXPECT_TRUE(err.starts_with("[WARNING] openURL: refused the address \"")) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_EQ(err.find('\r'), std::string::npos);
        }
    }
    testing::internal::CaptureStderr();
    FlxG::openURL("https://a\nb");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[WARNING] openURL: refused the address \"https://a\\x0Ab\" (it holds a blank or a control character, "
              "or starts with \"-\")\n");
    FlxG::openURL("example.org", "donate");
    EXPECT_EQ(launcher.targets.back(), "donate");
}

// The desktop's opener missing from the PATH: one warning naming it and the
// address.
TEST_F(GameHarness, OpenUrlSaysSoWhenTheOpenerCannotStart) {
    start(FlxStateClass::of<FirstState>());
    char dir[] = "/tmp/torv-no-opener-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", dir, 1);
    platform::setUrlLauncher(nullptr);
    testing::internal::CaptureStderr();
    FlxG::openURL("example.org/donate");
    const std::string err = testing::internal::GetCapturedStderr();
    setenv("PATH", savedPath.c_str(), 1);
    rmdir(dir);
    EXPECT_EQ(err, "[WARNING] openURL: could not start \"xdg-open\" to open http://example.org/donate\n");
}

TEST(UrlLauncherTest, LaunchableAddresses) {
    struct Row {
        const char* url;
        bool ok;
    };
    const Row rows[] = {{"http://a", true},  {"", false},          {"-help", false},
                        {"http://a b", false}, {"http://\xc3\xa9", true}, {"http://a\x1b", false}};
    for (const Row& r : rows) EXPECT_EQ(platform::isLaunchableUrl(r.url), r.ok) << r.url;
    // The desktop launcher refuses before it starts anything.
    platform::setUrlLauncher(nullptr);
    EXPECT_FALSE(platform::urlLauncher().open("http://a b", "_blank"));
    EXPECT_FALSE(platform::urlLauncher().open("--version", "_blank"));
}

// overlap() with no arguments tests the current state's members against
// each other; collide of two immovable objects separates nothing.
TEST_F(GameHarness, OverlapWithoutArgumentsTestsTheStatesMembers) {
    class Plain : public FlxState {};
    start(FlxStateClass::of<Plain>());
    frame(7);
    auto a = make<FlxObject>(10, 10, 10, 10);
    auto b = make<FlxObject>(15, 15, 10, 10);
    auto apart = make<FlxObject>(300, 300, 10, 10);
    for (auto* o : {a.get(), b.get(), apart.get()}) {
        o->last->set(o->x, o->y);
        FlxG::state()->add(Ref<FlxBasic>(o));
    }
    std::vector<std::pair<FlxObject*, FlxObject*>> pairs;
    EXPECT_TRUE(FlxG::overlap(nullptr, nullptr, [&](FlxObject* x, FlxObject* y) { pairs.emplace_back(x, y); }));
    EXPECT_EQ(pairs, (std::vector<std::pair<FlxObject*, FlxObject*>>{{a.get(), b.get()}}));

    a->immovable = b->immovable = true;
    a->last->set(5, 10);  // moved into b
    EXPECT_FALSE(FlxG::collide(a.get(), b.get()));
    EXPECT_EQ(a->x, 10);
}

// The real frame loop: a state whose update collides falling boxes with an
// immovable floor after its members moved. Within two seconds of game time
// every box rests on the floor.
TEST_F(GameHarness, FallingBoxesComeToRestOnTheFloor) {
    class BoxesState : public FlxState {
    public:
        std::unique_ptr<scenetest::FallingBoxes> scene;
        void create() override {
            scene = std::make_unique<scenetest::FallingBoxes>(1280, 600.0, 12, 24, 64);
            add(scene->floor);
            add(scene->boxes);
        }
        void update(double elapsed) override {
            FlxState::update(elapsed);
            scene->collide();
        }
    };
    start(FlxStateClass::of<BoxesState>());
    auto* s = current<BoxesState>();
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 290; ++i) frame(7);  // a step of 1/144 s per frame
    EXPECT_GE(s->scene->boxes->length, 12);
    for (int i = 0; i < s->scene->boxes->length; ++i) {
        FlxSprite* box = s->scene->boxes->member(i);
        SCOPED_TRACE(i);
        EXPECT_TRUE(box->isTouching(FlxObject::DOWN));
        EXPECT_EQ(box->velocity->y, 0);
        EXPECT_NEAR(box->y + box->height, s->scene->floorTop, 1e-9);
    }
    for (int i = 0; i < s->scene->floor->length; ++i) EXPECT_EQ(s->scene->floor->member(i)->y, 600);
}

// A path in the real frame loop: an object in a state loops around the four
// corners of a square. Reaching a node within a step snaps the object onto
// it, so each corner saves the rest of that step; the speed leaves a tenth
// of a step there, and one loop's time later the object is back at the
// first corner.
constexpr double kSquarePathSpeed = 99.93;  // px/s: 144.1 steps of 1/144 s per side

TEST_F(GameHarness, AnObjectFollowsALoopingPathAroundASquare) {
    class PathState : public FlxState {
    public:
        Ref<FlxObject> walker;
        Ref<FlxPath> path;
        int completions = 0;
        std::vector<std::pair<double, double>> positions;  // after each step
        void create() override {
            walker = make<FlxObject>(0, 0, 10, 10);
            path = make<FlxPath>();
            path->add(0, 0)->add(100, 0)->add(100, 100)->add(0, 100);
            path->autoCenter = false;
            path->onComplete = [this](FlxPath*) { ++completions; };
            walker->set_path(path);
            path->start(nullptr, kSquarePathSpeed, FlxPath::LOOP_FORWARD);
            add(walker);
        }
        void update(double elapsed) override {
            FlxState::update(elapsed);
            positions.emplace_back(walker->x, walker->y);
            if (positions.size() == 576) completionsAtLoop = completions;
        }
        int completionsAtLoop = -1;
    };
    start(FlxStateClass::of<PathState>());
    auto* s = current<PathState>();
    ASSERT_NE(s, nullptr);
    while (s->positions.size() < 600) frame(7);

    const double step = kSquarePathSpeed * FlxG::elapsed;
    const std::pair<double, double> corners[] = {{100, 0}, {100, 100}, {0, 100}, {0, 0}};
    std::size_t next = 0;
    std::vector<std::size_t> passedAt;
    for (std::size_t i = 0; i < s->positions.size() && next < 4; ++i) {
        const auto [x, y] = s->positions[i];
        if (std::hypot(x - corners[next].first, y - corners[next].second) <= step + 1e-9) {
            passedAt.push_back(i);
            ++next;
        }
    }
    EXPECT_EQ(passedAt.size(), 4u);
    // One loop is 400 px: 4.003 s, 576 steps.
    const auto [x, y] = s->positions[575];
    EXPECT_LE(std::hypot(x, y), step);
    EXPECT_EQ(s->completionsAtLoop, 1);
    EXPECT_TRUE(s->path->active);
    EXPECT_TRUE(s->walker->immovable);
}

}  // namespace
