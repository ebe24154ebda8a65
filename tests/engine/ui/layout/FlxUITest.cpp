/*
 * Checks the named layout container through widgets built in code rather than through markup. Each
 * test gets a fresh layout made from an empty element, with a recording owner as its event target.
 * Most tests load nothing first, which creates the name indexes, and then register widgets and
 * groups by name. Results are read back from the widgets, from the index lookups and from the list
 * of events the owner collected. The global frame time is shared with other tests, so the fixture
 * saves it and puts it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/widgets/FlxUISprite.h"
#include "engine/ui/interfaces/IFireTongue.h"
#include "engine/ui/interfaces/IFlxUIClickable.h"
#include "tests/engine/ui/UiScreenTestSupport.h"

using namespace flx;

namespace {

// A layout whose group index a test can fill, as the loader's group
// elements will.
class TestUI : public FlxUI {
public:
    using FlxUI::FlxUI;
    // The group is both indexed by name and added as a member, so name lookups and member walks
    // find it. Those two references keep it alive, which is why a raw pointer can be returned.
    // Declaring a name twice redirects the index to the new group, while the earlier one stays a
    // member.
    FlxUIGroup* declareGroup(const std::string& name) {
        if (!_group_index) _group_index.emplace();
        auto g = make<FlxUIGroup>();
        g->name = name;
        (*_group_index)[name] = g;
        add(g);
        return g.get();
    }
};

// Records the names of events and requests in the order they arrive, dropping sender and data.
// Requests get a "request:" prefix so that one list can show both kinds, and they are answered
// with null.
class Owner : public IEventGetter {
public:
    std::vector<std::string> events;
    void getEvent(std::string_view name, FlxBasic*, const Dynamic&, const Dynamic&) override {
        events.emplace_back(name);
    }
    Ref<FlxBasic> getRequest(std::string_view name, FlxBasic*, const Dynamic&, const Dynamic&) override {
        events.push_back("request:" + std::string(name));
        return nullptr;
    }
};

// Keeps the suppression flag in a public field, so a test can read directly what the layout wrote
// through the interface.
class Clicky : public FlxSprite, public IFlxUIClickable {
public:
    bool skip = false;
    bool get_skipButtonUpdate() const override { return skip; }
    bool set_skipButtonUpdate(bool v) override { return skip = v; }
};

// Counts the frames in which the layout passes its update on to this member.
class CountingSprite : public FlxUISprite {
public:
    int updates = 0;
    void update(double e) override {
        ++updates;
        FlxUISprite::update(e);
    }
};

class FlxUITest : public uiscreen::UiScreenTest {
protected:
    // The frame time is saved before a test can change it. The layout is built but not loaded, so
    // a test can still look at the state before loading.
    void SetUp() override {
        uiscreen::UiScreenTest::SetUp();
        _savedElapsed = FlxG::elapsed;
        ui = make<TestUI>(XmlElement(), &owner);
    }
    // The layout is destroyed while the base fixture is still set up, so this must stay ahead of
    // the base TearDown.
    void TearDown() override {
        if (ui) ui->destroy();
        ui = nullptr;
        FlxG::elapsed = _savedElapsed;
        uiscreen::UiScreenTest::TearDown();
    }
    // The graphic gives the sprite its width and height, which the centring in replaceAsset
    // depends on.
    static Ref<FlxUISprite> widget(double x, double y, int w, int h) {
        auto s = make<FlxUISprite>(x, y);
        s->makeGraphic(w, h);
        return s;
    }
    // The layout gets a plain pointer to this object. Members are destroyed in reverse order, so
    // declaring the owner first lets it outlive the layout.
    Owner owner;
    Ref<TestUI> ui;
    double _savedElapsed = 0;
};

TEST_F(FlxUITest, LoadOfNothingMakesEmptyIndexesKeepsVariablesAndReportsTheEnd) {
    FlxUI::Variables vars{{"v", "1"}};
    // Variables passed to the constructor can be read before any load, and the load below must not
    // clear them.
    auto withVars = make<FlxUI>(XmlElement(), &owner, nullptr, nullptr, "", &vars);
    EXPECT_TRUE(withVars->indexesAbsent());  // before the first load
    EXPECT_EQ(withVars->getVariable("v"), std::optional<std::string>("1"));
    withVars->load(XmlElement());
    EXPECT_FALSE(withVars->indexesAbsent());
    EXPECT_EQ(withVars->getVariable("v"), std::optional<std::string>("1"));
    EXPECT_FALSE(withVars->hasAsset("screen"));  // no document, no screen region
    // The whole list is compared: one load reports its end once, and construction reports nothing.
    EXPECT_EQ(owner.events, std::vector<std::string>{"finish_load"});
    withVars->destroy();
    EXPECT_TRUE(withVars->indexesAbsent());
    // After destroy the indexes are absent again, and lookups answer with null or an empty
    // optional instead of failing.
    EXPECT_EQ(withVars->getAsset("anything"), nullptr);
    EXPECT_FALSE(withVars->getVariable("v"));
}

TEST_F(FlxUITest, IndexOperationsFollowTheirRules) {
    ui->load(XmlElement());
    FlxUIGroup* box = ui->declareGroup("box");
    auto a = widget(10, 20, 100, 50);
    auto b = widget(0, 0, 10, 10);
    auto dup = widget(0, 0, 5, 5);
    auto inBox = widget(0, 0, 8, 8);

    // Adding: a taken name adds nothing.
    EXPECT_TRUE(ui->addAsset(a.get(), "a"));
    EXPECT_TRUE(ui->addAsset(b.get(), "b"));
    // The count is compared after the refused add, since a false result alone would not show that
    // the duplicate stayed out of the members.
    const int members = ui->group->length;
    EXPECT_FALSE(ui->addAsset(dup.get(), "a"));
    EXPECT_EQ(ui->group->length, members);
    EXPECT_EQ(ui->getAsset("a"), static_cast<IFlxUIWidget*>(a.get()));
    // The third argument names the group that receives the widget. A widget added without one has
    // no asset group, so the lookup for "a" gives null.
    EXPECT_TRUE(ui->addAsset(inBox.get(), "in_box", "box"));
    EXPECT_TRUE(box->hasThis(inBox.get()));
    EXPECT_EQ(ui->getAssetGroup("in_box"), box);
    EXPECT_EQ(ui->getAssetGroup("a"), nullptr);

    // Replacing centres the newcomer on the old widget unless told otherwise.
    struct ReplaceCase {
        const char* name;
        bool cx, cy;
        double x, y;
    };
    // The old widget covers 100x50 at (10, 20), so its centre is (60, 45). A 40x20 replacement
    // centred there starts at 60 - 20 = 40 and 45 - 10 = 35. An axis that is not centred takes
    // over the old coordinate, 10 or 20.
    for (const ReplaceCase c : {ReplaceCase{"centred", true, true, 40, 35}, ReplaceCase{"x only", true, false, 40, 20},
                                ReplaceCase{"kept", false, false, 10, 20}}) {
        SCOPED_TRACE(c.name);
        auto old = widget(10, 20, 100, 50);
        // The name has to be freed before each round, because adding under a taken name is
        // refused.
        ui->removeAsset("a");
        ASSERT_TRUE(ui->addAsset(old.get(), "a"));
        auto replacement = widget(0, 0, 40, 20);
        // The final false means the old widget is not destroyed: it comes back to the caller,
        // still existing but no longer a member.
        Ref<FlxSprite> back = ui->replaceAsset("a", replacement.get(), c.cx, c.cy, false);
        EXPECT_EQ(back.get(), old.get());
        EXPECT_DOUBLE_EQ(replacement->x, c.x);
        EXPECT_DOUBLE_EQ(replacement->y, c.y);
        EXPECT_EQ(ui->getAsset("a"), static_cast<IFlxUIWidget*>(replacement.get()));
        EXPECT_TRUE(ui->hasThis(replacement.get()));
        EXPECT_FALSE(ui->hasThis(old.get()));
        EXPECT_TRUE(old->exists);
    }
    EXPECT_EQ(ui->replaceAsset("nobody", b.get()), nullptr);

    // Removing without destroying hands the widget back, out of every group.
    Ref<FlxSprite> kept = ui->removeAsset("in_box", false);
    EXPECT_EQ(kept.get(), inBox.get());
    EXPECT_FALSE(box->hasThis(inBox.get()));
    EXPECT_FALSE(ui->hasAsset("in_box"));
    EXPECT_TRUE(inBox->exists);
    // With destroy: null, and the widget is destroyed.
    EXPECT_EQ(ui->removeAsset("b"), nullptr);
    // The local reference keeps the object readable after its destruction.
    EXPECT_FALSE(b->exists);
    EXPECT_FALSE(ui->hasThis(b.get()));
    // An unknown name also gives null, so the result cannot tell a destroyed widget from one that
    // was never there.
    EXPECT_EQ(ui->removeAsset("b"), nullptr);
}

TEST_F(FlxUITest, ShowThingHidesWidgetsAndGroupsByNameList) {
    ui->load(XmlElement());
    FlxUIGroup* grp = ui->declareGroup("g");
    auto a = widget(0, 0, 10, 10);
    auto b = widget(0, 0, 10, 10);
    auto c = widget(0, 0, 10, 10);
    ui->addAsset(a.get(), "a");
    ui->addAsset(b.get(), "b");
    ui->addAsset(c.get(), "c", "g");

    // The steps run in order on the same widgets, so each expected row includes what the earlier
    // steps left behind. Widget "a", hidden in the first step, is never named for showing again
    // and stays hidden to the end.
    struct Step {
        const char* name;
        std::function<void()> act;
        bool a, b, c, g;  // visible afterwards
    };
    // The group is already hidden when "*" runs, so that row shows only that "b" is reached, not
    // what "*" does to groups.
    const Step steps[] = {
        // A group passes its visibility on to its members.
        {"a widget and a group", [&] { ui->showThing("a,g", false); }, false, true, false, false},
        {"every widget of the index", [&] { ui->showThing("*", false); }, false, false, false, false},
        {"one name", [&] { ui->showThing("b"); }, false, true, false, false},
        {"a group by name", [&] { ui->showThing("g", true); }, false, true, true, true},
        {"unknown names change nothing", [&] { ui->showThing("x,y", false); }, false, true, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(a->visible, s.a);
        EXPECT_EQ(b->visible, s.b);
        EXPECT_EQ(c->visible, s.c);
        EXPECT_EQ(grp->visible, s.g);
    }

    // showAsset also sets active (to the visibility unless given).
    ui->showAsset("a", false);
    EXPECT_FALSE(a->active);
    ui->showAsset("a", false, true);
    EXPECT_FALSE(a->visible);
    EXPECT_TRUE(a->active);
    // The last argument sets active separately here too, so a widget can be visible and inactive
    // at once.
    ui->showThing("a", true, false);
    EXPECT_TRUE(a->visible);
    EXPECT_FALSE(a->active);

    // The result is the new visibility: "a" is visible at this point, so the calls give false and
    // then true.
    EXPECT_FALSE(ui->toggleShow("a"));
    EXPECT_TRUE(ui->toggleShow("a"));
    EXPECT_FALSE(ui->toggleShow("g"));
    EXPECT_FALSE(grp->visible);
    // An unknown name also yields false, the same answer as for something just hidden.
    EXPECT_FALSE(ui->toggleShow("nothing"));
}

TEST_F(FlxUITest, NestedLayoutsSeeTheirParentsNotTheOtherWayRound) {
    ui->load(XmlElement());
    auto outer = widget(0, 0, 1, 1);
    ui->addAsset(outer.get(), "outer");
    ui->setVariable("v", "parent");
    // The child is loaded separately, because creating it does not stand in for the load that
    // makes its indexes.
    Ref<FlxUI> child = ui->createUI(XmlElement());
    child->load(XmlElement());
    auto inner = widget(0, 0, 1, 1);
    child->addAsset(inner.get(), "inner");
    ui->addAsset(child.get(), "child");

    EXPECT_EQ(child->getAsset("outer"), static_cast<IFlxUIWidget*>(outer.get()));
    // With false as second argument the search stays in the child's own index and does not climb
    // to the parent.
    EXPECT_EQ(child->getAsset("outer", false), nullptr);
    EXPECT_EQ(ui->getAsset("inner"), nullptr);
    // Variables are looked up through the parent as well, as the child sets none of its own.
    EXPECT_EQ(child->getVariable("v"), std::optional<std::string>("parent"));

    // "post_load" reaches the owner once, although the nested layout's owner
    // is the parent and hands it back up.
    owner.events.clear();
    ui->getEvent("post_load", nullptr, Dynamic(), Dynamic());
    EXPECT_EQ(owner.events, std::vector<std::string>{"post_load"});
    // A nested layout's events pass through its parent to the owner.
    owner.events.clear();
    child->getEvent("click_button", inner.get(), Dynamic(), Dynamic());
    child->getRequest("ui_get:thing", nullptr, Dynamic(), Dynamic());
    EXPECT_EQ(owner.events, (std::vector<std::string>{"click_button", "request:ui_get:thing"}));
}

TEST_F(FlxUITest, SafeInputDelayHoldsTheMembersForTheFirstHundredthOfASecond) {
    ui->load(XmlElement());
    auto counter = make<CountingSprite>();
    ui->addAsset(counter.get(), "c");
    struct Frame {
        double elapsed;
        int updatesAfter;
    };
    // 0.005, 0.010 (not above 0.01), 0.015: the third frame updates.
    const Frame frames[] = {{0.005, 0}, {0.005, 0}, {0.005, 1}, {0.005, 2}};
    for (const Frame f : frames) {
        // The time is set globally and also passed as the argument, so both sources agree in every
        // frame.
        FlxG::elapsed = f.elapsed;
        ui->update(f.elapsed);
        EXPECT_EQ(counter->updates, f.updatesAfter);
    }
    // The flag switches itself off once the delay has passed, and later frames update normally.
    EXPECT_FALSE(ui->do_safe_input_delay);
}

TEST_F(FlxUITest, SuppressionReachesClickablesInsideGroups) {
    ui->load(XmlElement());
    FlxUIGroup* grp = ui->declareGroup("g");
    auto top = make<Clicky>();
    auto nested = make<Clicky>();
    auto deeper = make<FlxUIGroup>();
    auto deepest = make<Clicky>();
    ui->add(top);
    grp->add(nested);
    deeper->add(deepest);
    grp->add(deeper);
    // The second pass with false shows that suppression can be lifted again at each depth.
    for (const bool on : {true, false}) {
        // The loop visits direct members only, so reaching the nested and deepest widgets is up to
        // setWidgetSuppression.
        for (int i = 0; i < ui->group->length; ++i) FlxUI::setWidgetSuppression(ui->group->member(i), nullptr, on);
        EXPECT_EQ(top->skip, on);
        EXPECT_EQ(nested->skip, on);
        EXPECT_EQ(deepest->skip, on);
    }
    // Focus on a widget that is no drop-down suppresses nothing.
    auto plain = widget(0, 0, 1, 1);
    ui->set_focus(plain.get());
    EXPECT_EQ(ui->get_focus(), static_cast<IFlxUIWidget*>(plain.get()));
    EXPECT_FALSE(top->skip);
    ui->set_focus(nullptr);
    EXPECT_EQ(ui->get_focus(), nullptr);
}

// Puts all the arguments into its answer, so an expected string shows which flag, context and safe
// value were passed on.
class Tongue : public IFireTongue {
public:
    std::string get(const std::string& flag, const std::string& context, bool safe) override {
        return "[" + flag + "|" + context + "|" + (safe ? "safe" : "raw") + "]";
    }
    std::string getFont(const std::string& f) override { return f; }
    int getFontSize(const std::string&, int s) override { return s; }
    std::string get_locale() const override { return "en-US"; }
};

TEST_F(FlxUITest, TextComesFromTheTongueThenTheFallbackThenTheFlag) {
    struct Case {
        const char* name;
        bool tongue, fallback;
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        {"the flag itself", false, false, "", "$HELLO_world"},
        {"the flag is never formatted", false, false, "u", "$HELLO_world"},
        {"fallback", false, true, "", "fb:$HELLO_world/data"},
        {"fallback, upper case", false, true, "u", "FB:$HELLO_WORLD/DATA"},
        {"tongue wins", true, true, "", "[$HELLO_world|data|safe]"},
        {"tongue, lower case", true, false, "l", "[$hello_world|data|safe]"},
    };
    Tongue tongue;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same layout serves every row, so both text sources are set or cleared each time and
        // no row inherits from the one before.
        ui->set_tongue(c.tongue ? &tongue : nullptr);
        ui->getTextFallback = nullptr;
        if (c.fallback)
            ui->getTextFallback = [](const std::string& f, const std::string& ctx, bool) { return "fb:" + f + "/" + ctx; };
        EXPECT_EQ(ui->getText("$HELLO_world", "data", true, c.code), c.expected);
    }
    // "fu_" raises the first letter of each word and keeps the double space, while "fu" raises
    // only the first letter of the text. The codes are case-sensitive: "U" is not "u" and leaves
    // the text alone.
    EXPECT_EQ(FlxUI::formatFromCode("big  red box", "fu_"), "Big  Red Box");
    EXPECT_EQ(FlxUI::formatFromCode("mixed", "fu"), "Mixed");
    EXPECT_EQ(FlxUI::formatFromCode("Mixed", "U"), "Mixed");

    // The tongue is handed down to nested layouts, also through groups.
    ui->load(XmlElement());
    FlxUIGroup* grp = ui->declareGroup("g");
    Ref<FlxUI> nested = ui->createUI(XmlElement());
    // The nested layout sits inside a group rather than directly in the parent, so the tongue has
    // to pass through that group.
    grp->add(nested);
    ui->set_tongue(&tongue);
    EXPECT_EQ(nested->get_tongue(), &tongue);
}

TEST_F(FlxUITest, CleanupDropsTheLayoutsBitmapsFromTheCache) {
    // Both bitmaps are cached, but only "temp:a" is registered for cleanup, so "keep:b" must
    // survive.
    FlxG::bitmap->create(4, 4, 0xFFFF0000, false, std::string("temp:a"));
    FlxG::bitmap->create(4, 4, 0xFFFF0000, false, std::string("keep:b"));
    ui->addToCleanup("temp:a");
    // Registering the same key again is harmless: it is held once, as the size of 1 below shows.
    ui->addToCleanup("temp:a");
    ASSERT_EQ(ui->_assetsToCleanUp->size(), 1u);
    ui->cleanup();
    EXPECT_FALSE(FlxG::bitmap->checkCache("temp:a"));
    EXPECT_TRUE(FlxG::bitmap->checkCache("keep:b"));
    EXPECT_FALSE(ui->_assetsToCleanUp);
    EXPECT_FALSE(ui->_scaledAssets);
    ui->addToCleanup("x");  // the lists are gone: nothing is recorded
}

}  // namespace
