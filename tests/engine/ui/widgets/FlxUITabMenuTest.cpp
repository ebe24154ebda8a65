/*
 * Checks a tab menu: a row of tabs sorted by id, a back panel below them and one group of content
 * per tab. A selection, whether by index, id or click, toggles one tab, draws it in front of the
 * back and shows the group of the same name while hiding the others. Indices therefore refer to
 * the sorted order, not to the order in which tabs were given. The tests build menus directly,
 * except the click test, which needs a running state to receive the events. Layout is settled by
 * resize, so sizes and positions are read after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/math/FlxPoint.h"
#include "engine/ui/widgets/FlxUI9SliceSprite.h"
#include "engine/ui/widgets/FlxUIButton.h"
#include "engine/ui/widgets/FlxUIRegion.h"
#include "engine/ui/widgets/FlxUITabMenu.h"
#include "engine/util/FlxDestroyUtil.h"
#include "tests/engine/ui/UiGameTestSupport.h"
#include "tests/engine/ui/widgets/ToolkitSkinTestSupport.h"

using namespace flx;

namespace {

// Registers the skins before a menu is built and offers the small builders the tests share.
class TabMenuTest : public uigame::UiGameTest {
protected:
    void SetUp() override {
        uigame::UiGameTest::SetUp();
        toolkitskin::registerSkins(
            [this](const std::string& id, int w, int h, const std::vector<std::uint32_t>& px) { image(id, w, h, px); });
    }
    // The chart editor's tab box.
    static Ref<FlxUITabMenu> editorBox() {
        std::vector<StrNameLabel> tabs = {StrNameLabel("Song", "Song"), StrNameLabel("Section", "Section"),
                                          StrNameLabel("Note", "Note")};
        // No back and no ready-made tab buttons are passed, so the menu creates both itself from
        // the three records. The last argument stretches the tabs over the full width.
        auto menu = make<FlxUITabMenu>(nullptr, std::nullopt, tabs, nullptr, true);
        menu->resize(300, 400);
        return menu;
    }
    // Reads the tab names in the menu's own order, which shows how they were sorted.
    static std::vector<std::string> ids(const FlxUITabMenu& m) {
        std::vector<std::string> out;
        for (const auto& t : m.tabs()) out.push_back(t->name);
        return out;
    }
    // The name is what ties a group to the tab with the same id.
    static Ref<FlxUIGroup> named(const std::string& name) {
        auto g = make<FlxUIGroup>();
        g->name = name;
        return g;
    }
    // Index of a member in the menu's drawing order, -1 when absent.
    static int drawIndex(const FlxUITabMenu& m, const FlxBasic* b) {
        const auto& members = m.group->members;
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i].get() == b) return static_cast<int>(i);
        return -1;
    }
    // A button with a fixed width, for menus that are given their tabs; its name serves as the tab
    // id.
    static Ref<FlxUITypedButton> plainTab(const std::string& id, double w) {
        auto b = make<FlxUIButton>(0, 0, id);
        b->name = id;
        b->resize(w, 20);
        return b;
    }
};

TEST_F(TabMenuTest, TheChartEditorsTabBoxSortsAndStretchesItsTabs) {
    Ref<FlxUITabMenu> menu = editorBox();
    EXPECT_EQ(ids(*menu), (std::vector<std::string>{"Note", "Section", "Song"}));
    EXPECT_EQ(menu->get_numTabs(), 3);
    for (std::size_t i = 0; i < 3; ++i) {
        const FlxUITypedButton& tab = *menu->tabs()[i];
        // Three tabs share 300 px evenly, so they are 100 wide and start at 0, 100 and 200.
        EXPECT_EQ(tab.get_width(), 100) << i;
        EXPECT_EQ(tab.x, 100.0 * static_cast<double>(i)) << i;
        EXPECT_EQ(tab.y, 0) << i;
        EXPECT_TRUE(tab.has_toggle) << i;
        // The mask removes the alpha, so only the colour itself is compared.
        EXPECT_EQ(static_cast<std::uint32_t>(tab.get_label()->color) & 0xFFFFFFu, 0xFFFFFFu) << "white label";
    }
    const double tabH = menu->getFirstTab()->get_height();
    FlxSprite* back = menu->getBack();
    EXPECT_EQ(back->y, tabH - 2) << "the back's top lies 2 px above the tabs' bottom edge";
    EXPECT_EQ(back->get_width(), 300);
    // The back's height is the requested height less the tabs' height. As it also starts 2 px
    // higher than the tabs end, the whole menu is 398 high and not 400.
    EXPECT_EQ(back->get_height(), 400 - tabH);
    EXPECT_EQ(menu->get_width(), 300);
    EXPECT_EQ(menu->get_height(), 400 - 2);
    // Nothing selected before the first group.
    EXPECT_EQ(menu->get_selected_tab(), -1);
    EXPECT_EQ(menu->get_selected_tab_id(), "");

    // The editor adds its groups Song, Section, Note: the first one already
    // selects the first tab in id order.
    Ref<FlxUIGroup> song = named("Song"), section = named("Section"), note = named("Note");
    // The first group triggers a selection even though its own tab is not the one selected, so it
    // is hidden at once.
    menu->addGroup(song);
    EXPECT_EQ(menu->get_selected_tab_id(), "Note");
    EXPECT_EQ(menu->get_selected_tab(), 0);
    EXPECT_FALSE(song->visible);
    EXPECT_EQ(song->y, back->y) << "a group's top lines up with the back's top";
    menu->addGroup(section);
    menu->addGroup(note);
    // A group added later is matched against the current selection, so Note appears on being added
    // while Section stays hidden.
    EXPECT_TRUE(note->visible && note->active);
    EXPECT_FALSE(section->visible || section->active);
    EXPECT_TRUE(menu->tabs()[0]->toggled);
    EXPECT_FALSE(menu->tabs()[1]->toggled || menu->tabs()[2]->toggled);
    // Untoggled tabs behind the back, the selected one in front, groups last.
    const int backAt = drawIndex(*menu, back);
    // An untoggled tab has its lower 2 px covered by the back; the selected one covers the back
    // there instead, which joins it to the panel.
    EXPECT_LT(drawIndex(*menu, menu->tabs()[1].get()), backAt);
    EXPECT_LT(drawIndex(*menu, menu->tabs()[2].get()), backAt);
    EXPECT_GT(drawIndex(*menu, menu->tabs()[0].get()), backAt);
    EXPECT_GT(drawIndex(*menu, song.get()), drawIndex(*menu, menu->tabs()[0].get()));

    // The keyboard's selection writes.
    menu->set_selected_tab(2);
    EXPECT_EQ(menu->get_selected_tab_id(), "Song");
    EXPECT_TRUE(song->visible);
    EXPECT_FALSE(note->visible);
    // An index past the end is not clamped: tabs are untoggled, groups are hidden and the id reads
    // as empty.
    EXPECT_EQ(menu->set_selected_tab(5), -1) << "past the end selects nothing";
    EXPECT_EQ(menu->get_selected_tab_id(), "");
    for (const auto& t : menu->tabs()) EXPECT_FALSE(t->toggled);
    EXPECT_FALSE(song->visible || note->visible || section->visible);
    menu->set_selected_tab_id("Section");
    EXPECT_EQ(menu->get_selected_tab(), 1);
    EXPECT_TRUE(section->visible);
    // An unknown id clears the selection in the same way, here replacing Section.
    menu->set_selected_tab_id("nope");
    EXPECT_EQ(menu->get_selected_tab(), -1);

    // Adding a group twice, or the menu itself, adds nothing.
    const std::size_t members = menu->group->members.size();
    menu->addGroup(note);
    menu->addGroup(menu);
    EXPECT_EQ(menu->group->members.size(), members);
    EXPECT_EQ(menu->tabGroups().size(), 3u);
    EXPECT_EQ(menu->getTabGroup(std::string("Song")), song.get());
    // Without a name the index decides. Index 1 is Section both in the order of adding and in tab
    // order.
    EXPECT_EQ(menu->getTabGroup(std::nullopt, 1), section.get());
    // Neither the name nor the index fits, so the result is null and not the nearest group.
    EXPECT_EQ(menu->getTabGroup(std::string("x"), 7), nullptr);
    EXPECT_EQ(menu->getTab(std::string("Song")), menu->tabs()[2].get());
    EXPECT_EQ(menu->getTab(std::string("x")), nullptr);
}

TEST_F(TabMenuTest, TabLayouts) {
    // xs and tabY are relative to the menu's position. Over 302 px three tabs get 100 each and the
    // two spare pixels go to the first two, giving widths 101, 101, 100 and starts 0, 101, 202.
    // With spacing 5 the second tab starts at 40 + 5 = 45; with an offset of 5 it starts at 5 + 40
    // = 45 as well.
    struct Case {
        const char* what;
        std::vector<double> widths;  // given tab buttons; empty: three stretched records
        bool stretch;
        std::optional<double> spacing;
        std::optional<std::pair<double, double>> offset;
        double resizeW;
        std::vector<double> xs, ws;
        double tabY;
    } cases[] = {
        {"stretched over 302: the first tabs take the spare pixels", {}, true, {}, {}, 302, {0, 101, 202},
         {101, 101, 100}, 0},
        {"spacing between unstretched tabs", {40, 60}, false, 5.0, {}, 200, {0, 45}, {40, 60}, 0},
        {"unstretched without spacing", {40, 60}, false, {}, {}, 200, {0, 40}, {40, 60}, 0},
        {"an offset moves the tabs", {40, 60}, false, {}, std::pair{5.0, 3.0}, 200, {5, 45}, {40, 60}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<FlxUITabMenu> menu;
        // Null stands for no offset; otherwise the point comes from the pool and has to be
        // returned to it.
        FlxPoint* offset = c.offset ? FlxPoint::get(c.offset->first, c.offset->second) : nullptr;
        if (c.widths.empty()) {
            menu = make<FlxUITabMenu>(nullptr, std::nullopt,
                                      std::vector<StrNameLabel>{StrNameLabel("a"), StrNameLabel("b"),
                                                                StrNameLabel("c")},
                                      offset, c.stretch, c.spacing);
        } else {
            FlxUITabMenu::Tabs tabs;
            for (std::size_t i = 0; i < c.widths.size(); ++i)
                tabs.push_back(plainTab(std::string(1, static_cast<char>('a' + i)), c.widths[i]));
            menu = make<FlxUITabMenu>(nullptr, tabs, std::nullopt, offset, c.stretch, c.spacing);
        }
        // The point goes back to the pool before the resize below, so the layout there must not
        // rely on the caller still holding it. put returns null, which clears the local pointer
        // too.
        offset = FlxDestroyUtil::put(offset);
        // The menu is moved away from the origin first, so a layout that forgot its position would
        // fail the relative checks.
        menu->set_x(10);
        menu->set_y(100);
        menu->resize(c.resizeW, 300);
        ASSERT_EQ(menu->tabs().size(), c.xs.size());
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            EXPECT_EQ(menu->tabs()[i]->x - 10, c.xs[i]) << i;
            EXPECT_EQ(menu->tabs()[i]->get_width(), c.ws[i]) << i;
            EXPECT_EQ(menu->tabs()[i]->y - 100, c.tabY) << i;
        }
        // The back's top stays where it would be without an offset.
        EXPECT_EQ(menu->getBack()->y, 100 + menu->getFirstTab()->get_height() - 2);
    }
}

TEST_F(TabMenuTest, TabsOfEqualIdKeepTheirOrderOverEveryResize) {
    // Two distinct tabs share the id "x", so only their original order can tell which one comes
    // first.
    Ref<FlxUITypedButton> x1 = plainTab("x", 50), x2 = plainTab("x", 50), a = plainTab("a", 50);
    auto menu = make<FlxUITabMenu>(nullptr, FlxUITabMenu::Tabs{x1, x2, a});
    const auto order = [&] {
        std::vector<FlxUITypedButton*> out;
        for (const auto& t : menu->tabs()) out.push_back(t.get());
        return out;
    };
    const std::vector<FlxUITypedButton*> expected = {a.get(), x1.get(), x2.get()};
    EXPECT_EQ(order(), expected);
    // Each resize lays the tabs out again. Repeating it would reveal a sort that swaps equal ids
    // from one call to the next.
    for (int i = 0; i < 3; ++i) {
        menu->resize(200, 200);
        EXPECT_EQ(order(), expected) << i;
    }
    // The tabs follow each other at 50 px each: a at 0, x1 at 50 and x2 at 100.
    EXPECT_EQ(x1->x, 50);
    EXPECT_EQ(x2->x, 100);
    // The comparison itself.
    EXPECT_EQ(FlxUITabMenu::sortTabs(a.get(), x1.get()), -1);
    EXPECT_EQ(FlxUITabMenu::sortTabs(x1.get(), a.get()), 1);
    // Equal ids compare as -1 and not 0, so the first argument is placed before the second.
    EXPECT_EQ(FlxUITabMenu::sortTabs(x1.get(), x2.get()), -1);
    // A null tab sorts before a real one.
    EXPECT_EQ(FlxUITabMenu::sortTabs(nullptr, a.get()), -1);
}

TEST_F(TabMenuTest, BacksTabsAndGroupsAreReplacedSuppressedAndDestroyed) {
    Ref<FlxUITabMenu> menu = editorBox();
    FlxSprite* oldBack = menu->getBack();
    const int slot = drawIndex(*menu, oldBack);
    // Position and size are read before the swap, because the old back may not be usable after it.
    // Its pointer is only compared from then on.
    const double bx = oldBack->x, by = oldBack->y, bw = oldBack->get_width(), bh = oldBack->get_height();
    auto region = make<FlxUIRegion>();
    menu->replaceBack(region);
    EXPECT_EQ(menu->getBack(), region.get());
    // The new back takes over the old one's slot in the drawing order; appended at the end it
    // would cover the tabs and groups.
    EXPECT_EQ(drawIndex(*menu, region.get()), slot);
    EXPECT_EQ(drawIndex(*menu, oldBack), -1);
    EXPECT_EQ(std::tuple(region->x, region->y, region->get_width(), region->get_height()),
              std::tuple(bx, by, bw, bh));

    // Suppression reaches the tabs and the groups' direct clickable members.
    Ref<FlxUIGroup> note = named("Note");
    auto inGroup = make<FlxUIButton>(0, 0, std::string("in"));
    // One button sits directly in the group and one a level deeper, to show how far the
    // suppression reaches.
    auto nested = named("inner");
    auto deep = make<FlxUIButton>(0, 0, std::string("deep"));
    nested->add(deep);
    note->add(inGroup);
    note->add(nested);
    menu->addGroup(note);
    menu->set_skipButtonUpdate(true);
    for (const auto& t : menu->tabs()) EXPECT_TRUE(t->skipButtonUpdate);
    EXPECT_TRUE(inGroup->skipButtonUpdate);
    EXPECT_FALSE(deep->skipButtonUpdate) << "only direct members";
    menu->set_skipButtonUpdate(false);
    EXPECT_FALSE(inGroup->skipButtonUpdate);

    // A menu built from nothing has no tabs and works on.
    auto empty = make<FlxUITabMenu>();
    EXPECT_EQ(empty->get_numTabs(), 0);
    EXPECT_EQ(empty->getFirstTab(), nullptr);
    empty->resize(100, 100);
    empty->addGroup(named(""));
    EXPECT_EQ(empty->get_height(), 100);
    EXPECT_EQ(empty->get_selected_tab(), -1);

    // destroy empties the lists and drops the back, and the size getter must still answer, with 0,
    // once there is nothing left to measure.
    menu->destroy();
    EXPECT_TRUE(menu->tabs().empty());
    EXPECT_TRUE(menu->tabGroups().empty());
    EXPECT_EQ(menu->getBack(), nullptr);
    EXPECT_EQ(menu->get_width(), 0);
    menu->destroy();  // twice is harmless
}

TEST_F(TabMenuTest, AClickedTabIsSelectedAndReported) {
    // These are declared outside the lambda because they are created while the state starts and
    // are used after it.
    Ref<FlxUITabMenu> menu;
    Ref<FlxUIGroup> song, note;
    auto& s = start([&](uigame::PlainUiState& st) {
        std::vector<StrNameLabel> tabs = {StrNameLabel("Song", "Song"), StrNameLabel("Section", "Section"),
                                          StrNameLabel("Note", "Note")};
        menu = make<FlxUITabMenu>(nullptr, std::nullopt, tabs, nullptr, true);
        menu->resize(300, 400);
        // The menu is moved after its resize, so the tabs have to follow it: Note covers x 100 to
        // 200, Section 200 to 300 and Song 300 to 400.
        menu->set_x(100);
        menu->set_y(100);
        song = named("Song");
        note = named("Note");
        menu->addGroup(song);
        menu->addGroup(note);
        st.add(menu);
    });
    FlxUITypedButton* songTab = menu->getTab(std::string("Song"));
    Dynamic params = Dynamic::array();
    params.push("p");
    // These are set on the tab, not on the menu, and are expected in the menu's own event below.
    songTab->set_params(params);
    // Empties the four parallel lists first, so a search finds only events from this click, then
    // moves, presses and releases with a frame after each step.
    const auto click = [&](double x, double y) {
        s.events.clear();
        s.data.clear();
        s.params.clear();
        s.senders.clear();
        moveMouse(x, y);
        frame();
        mouseDown();
        frame();
        mouseUp();
        frame();
    };
    // x 350 falls in the middle of Song, and y 108 lies 8 px below the top of the tabs.
    click(350, 108);
    EXPECT_EQ(menu->get_selected_tab(), 2);
    EXPECT_TRUE(song->visible);
    EXPECT_FALSE(note->visible);
    const auto at = std::find(s.events.begin(), s.events.end(), "tab_menu_click");
    ASSERT_NE(at, s.events.end());
    // One index serves the name, data, params and sender of an event, so the position found here
    // is used for the other three lists.
    const std::size_t i = static_cast<std::size_t>(at - s.events.begin());
    EXPECT_EQ(s.data[i].asString(), "Song");
    EXPECT_EQ(s.params[i].at(0).asString(), "p");
    // The sender is the menu and not the tab button that was pressed.
    EXPECT_EQ(s.senders[i], menu.get());
    // The tab button reports its own click too.
    EXPECT_NE(std::find(s.events.begin(), s.events.end(), "click_button"), s.events.end());

    // The data is the id the tab had when the menu was built; a renamed tab
    // is found by neither, so its click selects nothing and carries no params.
    songTab->name = "renamed";
    click(350, 108);
    const auto again = std::find(s.events.begin(), s.events.end(), "tab_menu_click");
    ASSERT_NE(again, s.events.end());
    const std::size_t j = static_cast<std::size_t>(again - s.events.begin());
    EXPECT_EQ(s.data[j].asString(), "Song");
    EXPECT_TRUE(s.params[j].isNull());
    // Song was selected before this click, so the result also shows that a failed lookup clears
    // the old selection.
    EXPECT_EQ(menu->get_selected_tab(), -1);

    // Without broadcasting the tab is still selected.
    menu->broadcastToFlxUI = false;
    // x 150 is the middle of Note. The selection and the visible group change as before; only the
    // menu's event is absent.
    click(150, 108);
    EXPECT_EQ(menu->get_selected_tab_id(), "Note");
    EXPECT_TRUE(note->visible);
    EXPECT_EQ(std::find(s.events.begin(), s.events.end(), "tab_menu_click"), s.events.end());
}

}  // namespace
