/*
 * Runs toolkit screens and sub-screens through creation, layout loading, resizing, event routing
 * and tooltips. The probe classes record the names of the events they receive, and the tests
 * compare those records with the state of the screen's layout group. Some tests build a screen
 * alone with created() and update it by hand; others call startGame() and step a real game with
 * frame() on a fake clock. Settings for a ProbeState go through the global gNext and must be in
 * place before the screen is constructed. The fixture saves the engine's global transitions and
 * managers and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/addons/transition/TransitionData.h"
#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/core/FlxSubState.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/system/PluginFrontEnd.h"
#include "engine/tweens/FlxTween.h"
#include "engine/tweens/FlxTweenManager.h"
#include "engine/ui/widgets/FlxUICheckBox.h"
#include "engine/ui/widgets/FlxUIRadioGroup.h"
#include "engine/ui/widgets/FlxUISprite.h"
#include "engine/ui/FlxUIState.h"
#include "engine/ui/FlxUISubState.h"
#include "engine/util/FlxTimer.h"
#include "engine/util/FlxTimerManager.h"
#include "platform/Timer.h"
#include "platform/display/Stage.h"
#include "tests/engine/ui/UiScreenTestSupport.h"
#include "tests/engine/ui/widgets/ToolkitSkinTestSupport.h"

using namespace flx;

namespace {

// What the next probe screen is made with (the game makes screens itself).
struct ProbeConfig {
    std::string xmlId;
    bool reloadOnResize = false;
    FlxUIState::TextFallback fallback;
    std::vector<std::pair<std::string, std::string>> variables;
};
// Read once, in the ProbeState constructor, so a later change does not affect screens already
// made. ProbeSub ignores it; tests set its fields directly. The fixture resets it before and after
// a test so settings cannot leak into the next one.
ProbeConfig gNext;

class ProbeState : public FlxUIState {
public:
    // Runs before create(), so the variables set here have no layout group to go to yet and wait
    // in _ui_vars.
    ProbeState() {
        _xml_id = gNext.xmlId;
        reload_ui_on_resize = gNext.reloadOnResize;
        getTextFallback = gNext.fallback;
        for (const auto& [k, v] : gNext.variables) setUIVariable(k, v);
    }
    std::vector<std::string> events;
    IFlxUIWidget* focused = nullptr;
    void getEvent(std::string_view name, FlxBasic*, const Dynamic&, const Dynamic&) override {
        events.emplace_back(name);
    }
    int count(const std::string& name) const { return static_cast<int>(std::count(events.begin(), events.end(), name)); }
};

class ProbeSub : public FlxUISubState {
public:
    std::vector<std::string> events;
    void getEvent(std::string_view name, FlxBasic*, const Dynamic&, const Dynamic&) override {
        events.emplace_back(name);
    }
    // Hands back the sender, so a request that reached this screen can be told from one that was
    // dropped, which gives an empty answer.
    Ref<FlxBasic> getRequest(std::string_view, FlxBasic* sender, const Dynamic&, const Dynamic&) override {
        return Ref<FlxBasic>(sender);
    }
};

// A switch target without a toolkit layout, used to push a ProbeState out.
class PlainState : public FlxState {};

// Compares by identity, and tolerates empty slots in the member list.
bool isMember(FlxState& s, FlxBasic* b) {
    for (const Ref<FlxBasic>& m : s.members)
        if (m.get() == b) return true;
    return false;
}

// Fake time in milliseconds. It moves only through startGame() and frame(), so timing in the game
// tests does not depend on the machine's speed.
int gNow = 0;
int fakeClock() { return gNow; }

class UIStateTest : public uiscreen::UiScreenTest {
protected:
    void SetUp() override {
        uiscreen::UiScreenTest::SetUp();
        gNext = ProbeConfig();
        _savedTransIn = FlxTransitionableState::defaultTransIn;
        _savedTransOut = FlxTransitionableState::defaultTransOut;
        // With no default transitions, a screen switch has no animation to wait for and can finish
        // within a single frame.
        FlxTransitionableState::defaultTransIn = nullptr;
        FlxTransitionableState::defaultTransOut = nullptr;
    }
    void TearDown() override {
        // Screens made by created() are destroyed before the game, the clock and the global
        // managers are put back, since their destruction may still use them.
        for (auto& s : _made) s->destroy();
        _made.clear();
        // The saved managers are filled in only by startGame(). Without this check, a test that
        // made no game would overwrite the global managers with null.
        if (game) {
            game = nullptr;
            stage = nullptr;
            platform::setClockSource(nullptr);
            FlxTimer::globalManager = _savedTimers;
            FlxTween::globalManager = _savedTweens;
        }
        FlxTransitionableState::defaultTransIn = _savedTransIn;
        FlxTransitionableState::defaultTransOut = _savedTransOut;
        gNext = ProbeConfig();
        uiscreen::UiScreenTest::TearDown();
    }

    // A screen created the way the engine does it, without a game.
    Ref<ProbeState> created() {
        auto s = make<ProbeState>();
        _made.push_back(s);
        s->create();
        return s;
    }

    // The fake clock is installed before the stage and game exist, so they start at 1000 ms, and
    // the managers are saved before the game can replace the globals. On return the ProbeState is
    // already the current screen: tests read FlxG::state() without running a frame first.
    void startGame() {
        gNow = 1000;
        platform::setClockSource(&fakeClock);
        stage = make<platform::Stage>(1280, 720);
        _savedTimers = FlxTimer::globalManager;
        _savedTweens = FlxTween::globalManager;
        game = make<FlxGame>(1280, 720, FlxStateClass::of<ProbeState>(), 1, 60, 60, true);
        stage->addChild(game);
        if (FlxG::plugins) FlxG::plugins->makeManagersGlobal();
    }
    // Time moves before the broadcast, so the game sees the new time in this frame. The default 17
    // ms is just over one step at 60 frames per second (16.67 ms).
    void frame(int ms = 17) {
        gNow += ms;
        stage->broadcastEnterFrame();
    }

    Ref<platform::Stage> stage;
    Ref<FlxGame> game;

private:
    std::vector<Ref<FlxState>> _made;
    Ref<TransitionData> _savedTransIn, _savedTransOut;
    // Borrowed pointers to the previous managers, meaningful only while game is set.
    FlxTimerManager* _savedTimers = nullptr;
    FlxTweenManager* _savedTweens = nullptr;
};

TEST_F(UIStateTest, AScreenWithoutLayoutCreatesUpdatesAndDestroysCleanly) {
    startGame();
    auto* s = dynamic_cast<ProbeState*>(FlxG::state());
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->tooltips);
    ASSERT_TRUE(s->_ui);
    EXPECT_TRUE(isMember(*s, s->_ui.get()));
    // The event is sent even though there was no layout to read.
    EXPECT_EQ(s->count("finish_load"), 1);
    EXPECT_FALSE(s->_ui->_data);
    // The tooltip manager's box: 100 x 50, 1-px black frame on light yellow.
    EXPECT_TRUE(FlxG::bitmap->checkCache("100,50,0x00FFFFCA,1,0xFF000000"));
    EXPECT_EQ(s->tooltips->state, s);
    EXPECT_EQ(s->cursor, nullptr);

    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FALSE(s->_ui->do_safe_input_delay);

    // The switch destroys the screen and clears its tooltips, so both objects are held here to be
    // inspected afterwards. Without the first reference, s would dangle in the comparison below.
    Ref<ProbeState> held(s);
    Ref<FlxUITooltip> tip = s->tooltips->tooltip;
    // This only asks for the switch; the frame that follows carries it out.
    FlxG::switchState(Ref<FlxState>(make<PlainState>()));
    frame();
    EXPECT_NE(FlxG::state(), s);
    EXPECT_TRUE(held->destroyed);
    EXPECT_FALSE(held->_ui);
    EXPECT_FALSE(held->tooltips);
    EXPECT_FALSE(tip->exists);  // never shown, so the manager destroyed it
    frame();
}

TEST_F(UIStateTest, TheLayoutIsReadUnderTheFolderThenAsTheIdItself) {
    // The id "menu" is found as assets/xml/menu.xml. The id "loose/panel" has nothing under that
    // folder, so the second try, loose/panel.xml, finds it. The third document is malformed
    // because unclosed is still open when data ends.
    text("assets/xml/menu.xml", "<menu_root/>");
    text("loose/panel.xml", "<panel_root/>");
    text("assets/xml/broken.xml", "<data><unclosed></data>");
    struct Case {
        const char* name;
        const char* id;
        int loads;         // "finish_load" events from the layout group
        const char* root;  // the document it was given
        bool warning;
    };
    const Case cases[] = {
        {"no id: one load of nothing", "", 1, nullptr, false},
        {"under assets/xml/", "menu", 1, "menu_root", false},
        {"the id itself", "loose/panel", 1, "panel_root", false},
        {"no document anywhere: no load, no report", "nowhere", 0, nullptr, false},
        {"a broken document: no load, a warning naming it", "broken", 0, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gNext.xmlId = c.id;
        // Capturing covers just the creation and ends before the first assertion, so a failing
        // check cannot leave stderr redirected.
        testing::internal::CaptureStderr();
        Ref<ProbeState> s = created();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(s->count("finish_load"), c.loads);
        if (c.root) {
            ASSERT_TRUE(s->_ui->_data);
            EXPECT_STREQ(s->_ui->_data->name(), c.root);
        } else {
            EXPECT_FALSE(s->_ui->_data);
        }
        EXPECT_TRUE(s->tooltips);
        if (c.warning) {
            EXPECT_NE(err.find("[WARNING] "), std::string::npos) << err;
            EXPECT_NE(err.find("\"broken\""), std::string::npos) << err;
            EXPECT_NE(err.find("XML error"), std::string::npos) << err;
        } else {
            EXPECT_EQ(err.find("[WARNING]"), std::string::npos) << err;
        }
    }
}

TEST_F(UIStateTest, VariablesSetBeforeCreateReachTheLayout) {
    gNext.variables = {{"mode", "wide"}, {"n", "3"}};
    auto s = make<ProbeState>();
    ASSERT_TRUE(s->_ui_vars);
    s->create();
    // The waiting variables have been handed to the group and the holder dropped.
    EXPECT_FALSE(s->_ui_vars);
    EXPECT_EQ(s->_ui->getVariable("mode"), std::optional<std::string>("wide"));
    EXPECT_EQ(s->_ui->getVariable("n"), std::optional<std::string>("3"));
    // Once the group exists, variables go straight to it.
    s->setUIVariable("late", "yes");
    EXPECT_FALSE(s->_ui_vars);
    EXPECT_EQ(s->_ui->getVariable("late"), std::optional<std::string>("yes"));
    s->destroy();
}

TEST_F(UIStateTest, GetTextFallsBackOnTheFunctionThenTheFlag) {
    auto bare = created();
    EXPECT_EQ(bare->getText("$FLAG"), "$FLAG");
    std::string seen;
    // Assigned after bare was made, so bare keeps no fallback and returns the flag itself. The
    // lambda records the context and safe arguments; the first call below shows that their
    // defaults are "ui" and true.
    gNext.fallback = [&seen](const std::string& flag, const std::string& context, bool safe) {
        seen = context + (safe ? "/safe" : "/raw");
        return "text of " + flag;
    };
    auto s = created();
    EXPECT_EQ(s->getText("$FLAG"), "text of $FLAG");
    EXPECT_EQ(seen, "ui/safe");
    EXPECT_EQ(s->getText("$FLAG", "menu", false), "text of $FLAG");
    EXPECT_EQ(seen, "menu/raw");
    // The layout group got the same fallback.
    EXPECT_EQ(s->_ui->getText("$X"), "text of $X");
}

// A template because states and sub-states share these members but not a common toolkit base here.
// expectedUpdate counts from 1 and names the update in which the new group must appear: earlier
// updates must keep the old group, later ones must keep the new one.
template <class Screen>
void resizeCase(Screen& s, int expectedUpdate, const char* name) {
    SCOPED_TRACE(name);
    // Held, so a rebuilt group cannot take the old one's address.
    Ref<FlxUI> held = s._ui;
    FlxUI* first = s._ui.get();
    s.onResize(800, 600);
    s.onResize(1024, 768);  // two resizes before the rebuild: still one rebuild
    // Seven updates leave two after the latest rebuild tested, the fifth, to catch a second
    // rebuild caused by the second resize.
    for (int u = 1; u <= 7; ++u) {
        // No game is running to set the global frame time, so it is set by hand along with the
        // argument.
        FlxG::elapsed = 0.016;
        s.update(0.016);
        if (u < expectedUpdate) {
            EXPECT_EQ(s._ui.get(), first) << "update " << u;
        }
        if (u == expectedUpdate) {
            EXPECT_NE(s._ui.get(), first) << "update " << u;
            EXPECT_FALSE(held->exists);
            // Moves on to the new group, for the same reason: a further rebuild could otherwise
            // reuse its address and go unnoticed.
            held = s._ui;
            first = s._ui.get();
        }
        if (u > expectedUpdate) {
            EXPECT_EQ(s._ui.get(), first) << "update " << u;
        }
    }
    EXPECT_FALSE(s._reload);
    EXPECT_EQ(s._reload_countdown, 0);
    EXPECT_TRUE(isMember(s, s._ui.get()));
    // The rebuilt layout keeps the screen's text fallback.
    EXPECT_EQ(s._ui->getText("$F"), "fb:$F");
}

TEST_F(UIStateTest, AResizeRebuildsTheLayoutOnceWhenAsked) {
    auto fallback = [](const std::string& flag, const std::string&, bool) { return "fb:" + flag; };
    // Off: nothing changes.
    auto off = created();
    FlxUI* before = off->_ui.get();
    off->onResize(800, 600);
    off->update(0.016);
    off->update(0.016);
    EXPECT_EQ(off->_ui.get(), before);
    EXPECT_FALSE(off->_reload);

    gNext.reloadOnResize = true;
    gNext.fallback = fallback;
    auto on = created();
    // A state rebuilds in its next update, while a sub-state counts down and rebuilds in the
    // fifth.
    resizeCase(*on, 1, "state: the first update");

    auto sub = make<ProbeSub>();
    sub->reload_ui_on_resize = true;
    sub->getTextFallback = fallback;
    sub->create();
    resizeCase(*sub, 5, "sub-state: the fifth update");
    sub->destroy();
}

TEST_F(UIStateTest, EventsReachTheInnermostOpenScreen) {
    startGame();
    auto* s = dynamic_cast<ProbeState*>(FlxG::state());
    ASSERT_NE(s, nullptr);
    frame();
    // Drops the events sent during loading, so the counts below start from zero.
    s->events.clear();

    // The screen alone receives the event.
    FlxUI::event("click_button", nullptr, Dynamic(1), Dynamic());
    EXPECT_EQ(s->count("click_button"), 1);
    EXPECT_EQ(FlxUI::getLeafUIState(), static_cast<IFlxUIState*>(s));
    EXPECT_TRUE(s->_ui->get_isRoot());

    // With a toolkit sub-state open, only the sub-state does.
    auto sub = make<ProbeSub>();
    // The sub-state is opened in the next frame, not by this call, which is why the checks wait
    // for frame().
    s->openSubState(sub);
    frame();
    ASSERT_EQ(s->subState.get(), sub.get());
    ASSERT_TRUE(sub->_ui);
    FlxUI::event("click_button", nullptr, Dynamic(), Dynamic());
    // Still 1 from the earlier event: the parent is not told while its sub-state is the leaf.
    EXPECT_EQ(s->count("click_button"), 1);
    EXPECT_EQ(std::count(sub->events.begin(), sub->events.end(), "click_button"), 1);
    Ref<FlxBasic> answer = FlxUI::request("ui_get:x", sub.get(), Dynamic());
    EXPECT_EQ(answer.get(), sub.get());
    EXPECT_FALSE(s->_ui->get_isRoot());
    EXPECT_TRUE(sub->_ui->get_isRoot());

    // Focus goes to the leaf screen's layout.
    auto w = make<FlxUISprite>();
    FlxUI::forceFocus(true, w.get());
    EXPECT_EQ(sub->_ui->get_focus(), static_cast<IFlxUIWidget*>(w.get()));
    EXPECT_EQ(s->_ui->get_focus(), nullptr);
    FlxUI::forceFocus(false, w.get());
    EXPECT_EQ(sub->_ui->get_focus(), nullptr);

    // A plain sub-state at the bottom of the chain: events are dropped.
    auto plain = make<FlxSubState>();
    sub->openSubState(plain);
    frame();
    ASSERT_EQ(sub->subState.get(), plain.get());
    // The search does not fall back to the toolkit screens higher up the chain. Since the
    // innermost screen is a plain one, there is no leaf, and events, requests and the tongue
    // lookup all come back with nothing.
    EXPECT_EQ(FlxUI::getLeafUIState(), nullptr);
    FlxUI::event("click_button", nullptr, Dynamic(), Dynamic());
    EXPECT_EQ(s->count("click_button"), 1);
    EXPECT_EQ(std::count(sub->events.begin(), sub->events.end(), "click_button"), 1);
    EXPECT_FALSE(FlxUI::request("ui_get:x", nullptr, Dynamic()));
    EXPECT_EQ(FlxUI::__getTongue(), nullptr);
}

TEST_F(UIStateTest, ATooltipOnTheScreenShowsAfterTheHoverDelay) {
    auto s = created();
    auto b = make<uiscreen::FakeButton>(600, 300, 40, 20);
    s->add(b);
    s->tooltips->add(b.get(), make<TooltipData>());
    b->over = true;
    // Two updates add up to 0.08 s of hovering, which is too short; the third brings it to 0.12 s
    // and the tooltip shows. No game runs here, so the hover state is set by hand on the fake
    // button.
    for (int i = 0; i < 2; ++i) s->update(0.04);
    EXPECT_FALSE(s->tooltips->isVisible());
    s->update(0.04);
    EXPECT_TRUE(s->tooltips->isVisible());
    // The tooltip joins the screen's members when shown and leaves them when the pointer moves
    // off.
    EXPECT_TRUE(isMember(*s, s->tooltips->tooltip.get()));
    b->over = false;
    s->update(0.04);
    EXPECT_FALSE(isMember(*s, s->tooltips->tooltip.get()));
}

TEST_F(UIStateTest, AnElementThatStopsTheLoadIsLoggedAndTheScreenKeepsWhatWasBuilt) {
    // Elements are built in document order. The colour of the second box cannot be parsed, so the
    // load stops there: the first box stays and the third is never reached.
    text("assets/xml/halted.xml",
         "<data><box name='before'/><box name='bad' color='nonsense'/><box name='after'/></data>");
    const std::string warning =
        "[WARNING] Cannot load the layout \"halted\": U.parseHex() unable to parse hex String nonsense\n";
    auto check = [&](FlxUI* ui, const std::string& err, const char* where) {
        SCOPED_TRACE(where);
        EXPECT_NE(err.find(warning), std::string::npos) << err;
        // Searches again from one character past the first match, so a repeated warning fails the
        // test.
        EXPECT_EQ(err.find(warning, err.find(warning) + 1), std::string::npos) << err;  // once
        ASSERT_NE(ui, nullptr);
        EXPECT_TRUE(ui->hasAsset("before"));
        EXPECT_FALSE(ui->hasAsset("bad"));
        EXPECT_FALSE(ui->hasAsset("after"));
    };
    gNext.xmlId = "halted";
    testing::internal::CaptureStderr();
    Ref<ProbeState> s = created();
    check(s->_ui.get(), testing::internal::GetCapturedStderr(), "state create");
    EXPECT_EQ(s->count("finish_load"), 0);  // the load did not end
    s->update(0.016);                       // and the screen runs

    testing::internal::CaptureStderr();
    // A reload reads the same document again, so it must fail, report and keep the first box just
    // as creation did.
    s->reloadUI();
    check(s->_ui.get(), testing::internal::GetCapturedStderr(), "state reload");

    auto sub = make<ProbeSub>();
    sub->_xml_id = "halted";
    testing::internal::CaptureStderr();
    sub->create();
    check(sub->_ui.get(), testing::internal::GetCapturedStderr(), "sub-state create");
    testing::internal::CaptureStderr();
    sub->reloadUI();
    check(sub->_ui.get(), testing::internal::GetCapturedStderr(), "sub-state reload");
    sub->destroy();
}

TEST_F(UIStateTest, LayoutTooltipsRegisterWithTheScreenAndItsDefaultStyleComesFromTheLayout) {
    text("assets/xml/tips.xml",
         "<data><default name='tooltip' background='0xff102030' border='3' border_color='0xff405060'/>"
         "<sprite name='pic'><tooltip text='Picture'/></sprite>"
         "<sprite name='plain'/><checkbox name='cb'><tooltip text='Box'/></checkbox>"
         "<radio_group name='rg'><radio name='a'><tooltip text='Radio a'/></radio>"
         "<radio name='b'><tooltip text='Radio b'/></radio></radio_group></data>");
    // Supplies the images for the check box and radio skins through the fixture's image(). They
    // must be registered before startGame(), which builds the layout.
    toolkitskin::registerSkins(
        [this](const std::string& id, int w, int h, const std::vector<std::uint32_t>& px) { image(id, w, h, px); });
    gNext.xmlId = "tips";
    startGame();
    frame();
    auto* s = dynamic_cast<ProbeState*>(FlxG::state());
    ASSERT_NE(s, nullptr);
    FlxUITooltipManager& m = *s->tooltips;
    // One entry each for the picture, the check box and the two radios; the sprite without a
    // tooltip element adds none.
    ASSERT_EQ(m.list.size(), 4u);
    EXPECT_EQ(m.findThing(s->_ui->getAsset("pic")->widgetSprite()), 0);
    // A check box's tooltip hovers on its button; each radio has its own
    // element's, on its button too (the radios stand in reverse order).
    auto* cb = dynamic_cast<FlxUICheckBox*>(s->_ui->getAsset("cb"));
    ASSERT_NE(cb, nullptr);
    // The index of the entry for this object. The assertion comes before the lookup because a
    // negative result would turn into a huge index in the cast.
    const int onBox = m.findThing(cb->button.get());
    ASSERT_GE(onBox, 0);
    EXPECT_EQ(m.list[static_cast<std::size_t>(onBox)]->data->title, std::optional<std::string>("Box"));
    auto* rg = dynamic_cast<FlxUIRadioGroup*>(s->_ui->getAsset("rg"));
    ASSERT_NE(rg, nullptr);
    ASSERT_EQ(rg->getRadios().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const int at = m.findThing(rg->getRadios()[i]->button.get());
        ASSERT_GE(at, 0) << i;
        // The layout lists a before b, but getRadios() gives b first, so index 0 must carry "Radio
        // b".
        EXPECT_EQ(m.list[static_cast<std::size_t>(at)]->data->title,
                  std::optional<std::string>(i == 0 ? "Radio b" : "Radio a"));
    }
    ASSERT_TRUE(m.list[0]->data);
    EXPECT_EQ(m.list[0]->data->title, std::optional<std::string>("Picture"));
    // The entry's style took the layout's default before its own.
    EXPECT_EQ(m.list[0]->data->style->background, std::optional<std::uint32_t>(0xFF102030));
    ASSERT_TRUE(m.defaultStyle);
    EXPECT_EQ(m.defaultStyle->background, std::optional<std::uint32_t>(0xFF102030));
    EXPECT_EQ(m.defaultStyle->borderSize, std::optional<int>(3));
    EXPECT_EQ(m.defaultStyle->borderColor, std::optional<std::uint32_t>(0xFF405060));
    // The same object, not just equal values: the shared tooltip starts out with the manager's
    // default style.
    EXPECT_EQ(m.tooltip->style.get(), m.defaultStyle.get());
}

}  // namespace
