/*
 * Tests a drop-down menu first on its own, through direct calls, and then inside a running game
 * with mouse input. The first group covers where the list opens, how ids and labels select an
 * item, what replacing the items keeps, and how hiding the menu treats the list. The second group
 * derives from the same fixture and adds a layout with two more buttons, one of them lying under
 * the open list. It follows a click from the header to an item, the callback and the event, and
 * checks that the open list holds the layout's focus. The positions rest on rows 20 pixels high,
 * header included.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/ui/widgets/FlxUIButton.h"
#include "engine/ui/widgets/FlxUIDropDownMenu.h"
#include "engine/ui/widgets/FlxUITabMenu.h"
#include "tests/engine/ui/UiGameTestSupport.h"
#include "tests/engine/ui/widgets/ToolkitSkinTestSupport.h"
#include "tests/support/AllocCounter.h"

using namespace flx;
using Dir = FlxUIDropDownMenuDropDirection;

namespace {

const std::vector<std::string> kCharacters = {"bf", "dad", "gf", "spooky", "pico", "mom"};

class DropDownTest : public uigame::UiGameTest {
protected:
    void SetUp() override {
        uigame::UiGameTest::SetUp();
        toolkitskin::registerSkins(
            [this](const std::string& id, int w, int h, const std::vector<std::uint32_t>& px) { image(id, w, h, px); });
    }
    // The index is added to the name, so ids stay distinct when the names repeat: with n = 7 the
    // first item is "bf0" and the last "bf6". By default the id equals the label; with indexIds it
    // is the position.
    static Ref<FlxUIDropDownMenu> menuOf(double x, double y, std::size_t n, bool indexIds = false) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < n; ++i) names.push_back(kCharacters[i % kCharacters.size()] + std::to_string(i));
        return make<FlxUIDropDownMenu>(x, y, FlxUIDropDownMenu::makeStrIdLabelArray(names, indexIds));
    }
    static std::string headerText(const FlxUIDropDownMenu& m) { return m.header->text->text; }
    // True for an empty list whichever flag is asked for, so it proves something only when the
    // menu has items.
    static bool allItems(const FlxUIDropDownMenu& m, bool visible) {
        return std::all_of(m.list.begin(), m.list.end(),
                           [&](const Ref<FlxUIButton>& b) { return b->visible == visible; });
    }
    static bool isMember(const FlxUIDropDownMenu& m, const FlxBasic* b) {
        return std::any_of(m.group->members.begin(), m.group->members.end(),
                           [&](const Ref<FlxBasic>& r) { return r.get() == b; });
    }
};

TEST_F(DropDownTest, IdLabelRecordsFromStrings) {
    // With true the ids are the positions written as text; without it each label serves as its own
    // id.
    const auto byIndex = FlxUIDropDownMenu::makeStrIdLabelArray({"bf", "dad"}, true);
    ASSERT_EQ(byIndex.size(), 2u);
    EXPECT_EQ(byIndex[0].name, "0");
    EXPECT_EQ(byIndex[1].name, "1");
    EXPECT_EQ(byIndex[1].label, "dad");
    const auto byLabel = FlxUIDropDownMenu::makeStrIdLabelArray({"bf", "dad"});
    EXPECT_EQ(byLabel[0].name, "bf");
    EXPECT_EQ(byLabel[1].name, "dad");
}

TEST_F(DropDownTest, TheListOpensUpOrDownByTheGameHeight) {
    // The limits in the table below are worked out for this height and mean nothing for another.
    ASSERT_EQ(FlxG::height, 720);
    // Automatic counts the header as one more row, so the list opens upwards when y + 20 x (items
    // + 1) is above 720. At y = 0, 35 items give 720 and open down, while 36 give 740 and open up.
    // An explicit direction wins even where the list does not fit.
    struct Case {
        double y;
        std::size_t items;
        Dir dir;
        bool up;
    } cases[] = {
        {700, 3, Dir::Automatic, true},  // 700 + 20 x 4 > 720
        {700, 3, Dir::Down, false},      {700, 3, Dir::Up, true},
        {0, 35, Dir::Automatic, false},  // 0 + 20 x 36 = 720 is not greater
        {0, 36, Dir::Automatic, true},   {0, 3, Dir::Automatic, false},
        {0, 3, Dir::Up, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << ", " << c.items << " items, direction "
                                        << static_cast<int>(c.dir));
        Ref<FlxUIDropDownMenu> m = menuOf(10, c.y, c.items);
        m->set_dropDirection(c.dir);
        EXPECT_EQ(m->dropsUp(), c.up);
        const double n = static_cast<double>(c.items);
        // For three items at y = 700 the panel starts at 640 when it opens up and at 720 when it
        // opens down. Forced up from y = 0 it starts at -60, so the position is not clamped to the
        // screen.
        EXPECT_EQ(m->dropPanel->y, c.up ? c.y - 20 * n : c.y + 20);
        EXPECT_EQ(m->dropPanel->get_width(), 120);
        EXPECT_EQ(m->dropPanel->get_height(), 20 * n);
        EXPECT_EQ(m->getPanelHeight(), 20 * n);
        for (std::size_t k = 0; k < c.items; ++k) {
            // Items run from the panel's top in both directions, so opening upwards does not
            // reverse them: at y = 700 they sit at 640, 660 and 680.
            EXPECT_EQ(m->list[k]->y, m->dropPanel->y + 20 * static_cast<double>(k)) << k;
            EXPECT_EQ(m->list[k]->x, 11) << k;
        }
    }
    // Sizes of the closed face: the header's hit area is the whole box, its
    // arrow picture drawn at the right end; items one pixel inside the panel.
    Ref<FlxUIDropDownMenu> m = menuOf(10, 50, 3);
    const FlxUISpriteButton& arrow = *m->header->button;
    EXPECT_EQ(arrow.x, 10);
    EXPECT_EQ(arrow.get_width(), 120);
    EXPECT_EQ(arrow.get_height(), 20);
    // The negative offset draws the picture 100 pixels further right, in the last 20 of the 120,
    // without moving the hit area.
    EXPECT_EQ(arrow.offset->x, -100);
    // 120 less one pixel on each side gives 118. The height of 19 leaves one pixel free in each 20
    // pixel row.
    EXPECT_EQ(m->list[0]->get_width(), 118);
    EXPECT_EQ(m->list[0]->get_height(), 19);
    EXPECT_FALSE(m->list[0]->broadcastToFlxUI) << "items are silent";
    EXPECT_FALSE(m->isOpen());
    EXPECT_TRUE(allItems(*m, false));
}

TEST_F(DropDownTest, SelectionBySetterAndLabel) {
    auto m = make<FlxUIDropDownMenu>(0, 0, FlxUIDropDownMenu::makeStrIdLabelArray({"bf", "dad", "gf"}, true));
    EXPECT_EQ(m->get_selectedId(), std::optional<std::string>("0"));
    EXPECT_EQ(m->get_selectedLabel(), std::optional<std::string>("bf"));
    EXPECT_EQ(headerText(*m), "bf");

    // The steps run in order on one menu. The second and fourth name something unknown, so they
    // expect the selection the step before them left.
    struct Step {
        const char* what;
        std::optional<std::string> id, label;  // one of the two is written
        std::string wantId, wantLabel;
    } steps[] = {
        {"an id", std::string("2"), std::nullopt, "2", "gf"},
        {"an id no item has", std::string("9"), std::nullopt, "2", "gf"},
        {"a label", std::nullopt, std::string("dad"), "1", "dad"},
        {"a label no item shows", std::nullopt, std::string("nobody"), "1", "dad"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.id) {
            // The return value does not tell whether the selection changed: "9" comes back
            // although "2" stays selected. Read the getter to find out.
            EXPECT_EQ(m->set_selectedId(s.id), s.id) << "the given value comes back";
        }
        if (s.label) {
            EXPECT_EQ(m->set_selectedLabel(s.label), s.label);
        }
        EXPECT_EQ(m->get_selectedId(), s.wantId);
        EXPECT_EQ(m->get_selectedLabel(), s.wantLabel);
        EXPECT_EQ(headerText(*m), s.wantLabel);
    }

    // Duplicates: an id picks the first item; the label it already has
    // changes nothing, even with another item showing it.
    auto dup = make<FlxUIDropDownMenu>(
        0, 0, std::vector<StrNameLabel>{StrNameLabel("a", "one"), StrNameLabel("x", "two"), StrNameLabel("x", "one")});
    dup->set_selectedId(std::string("x"));
    EXPECT_EQ(dup->get_selectedLabel(), std::optional<std::string>("two"));
    // From "two", the search for "one" meets item "a" before the third item, so the id becomes "a"
    // and not "x".
    dup->set_selectedLabel(std::string("one"));
    EXPECT_EQ(dup->get_selectedId(), std::optional<std::string>("a"));
    dup->set_selectedLabel(std::string("one"));
    EXPECT_EQ(dup->get_selectedId(), std::optional<std::string>("a"));

    // Lookups and relabelling leave the selection and header alone.
    EXPECT_EQ(m->getBtnById("2"), m->list[2].get());
    EXPECT_EQ(m->getBtnById("7"), nullptr);
    // With three items, 3 is one past the end and -1 lies before the start. Both give null, and
    // relabelling index 5 further down is ignored in the same way.
    EXPECT_EQ(m->getBtnByIndex(3), nullptr);
    EXPECT_EQ(m->getBtnByIndex(-1), nullptr);
    m->changeLabelById("1", "daddy");
    m->changeLabelByIndex(0, "boyfriend");
    m->changeLabelByIndex(5, "nothing");
    EXPECT_EQ(m->list[1]->getLabel()->text, "daddy");
    EXPECT_EQ(m->list[0]->getLabel()->text, "boyfriend");
    // The item now reads "daddy", but the header keeps the text it took when the item was
    // selected.
    EXPECT_EQ(headerText(*m), "dad");
}

TEST_F(DropDownTest, SetDataReusesButtonsAndAnEmptyListKeepsTheSelection) {
    Ref<FlxUIDropDownMenu> m = menuOf(0, 100, 5);
    // These raw pointers are only compared as addresses. The fifth button is held by a Ref as
    // well, because it is looked at after the menu has dropped it.
    std::vector<FlxUIButton*> before;
    for (const auto& b : m->list) before.push_back(b.get());
    Ref<FlxUIButton> surplus = m->list[4];

    m->setData(FlxUIDropDownMenu::makeStrIdLabelArray({"bf", "dad"}));
    ASSERT_EQ(m->list.size(), 2u);
    EXPECT_EQ(m->list[0].get(), before[0]) << "reused";
    EXPECT_EQ(m->list[1].get(), before[1]);
    EXPECT_EQ(m->list[1]->name, "dad");
    EXPECT_EQ(m->list[1]->getLabel()->text, "dad");
    EXPECT_FALSE(isMember(*m, surplus.get()));
    EXPECT_FALSE(surplus->exists && surplus->visible);
    // The menu stood on "bf0", an id the new list no longer has, and now stands on the first new
    // item.
    EXPECT_EQ(m->get_selectedId(), std::optional<std::string>("bf"));
    EXPECT_EQ(m->dropPanel->get_height(), 40);

    // More items while the list is open: the new ones start hidden.
    m->showList(true);
    m->setData(FlxUIDropDownMenu::makeStrIdLabelArray({"bf", "dad", "gf", "pico"}));
    ASSERT_EQ(m->list.size(), 4u);
    EXPECT_TRUE(m->list[1]->visible);
    EXPECT_FALSE(m->list[2]->visible || m->list[3]->visible);
    EXPECT_TRUE(isMember(*m, m->list[3].get()));
    // The menu's y of 100, the header's 20 and three rows of 20 above it: 180. A new item gets its
    // place even while it is hidden.
    EXPECT_EQ(m->list[3]->y, 100 + 20 + 60);
    m->showList(false);

    // A reused button still reports its own index, under the new id.
    std::vector<std::string> picked;
    m->callback = [&](const std::string& id) { picked.push_back(id); };
    // The button at index 1 was built as "dad1"; the callback must get the id it carries now.
    m->onClickItem(1);
    EXPECT_EQ(picked, (std::vector<std::string>{"dad"}));

    // An empty list empties the menu and keeps what it showed.
    m->set_selectedLabel(std::string("gf"));
    m->setData({});
    EXPECT_TRUE(m->list.empty());
    EXPECT_EQ(m->get_selectedId(), std::optional<std::string>("gf"));
    EXPECT_EQ(headerText(*m), "gf");
    EXPECT_EQ(m->getPanelHeight(), 0);
    EXPECT_EQ(picked.size(), 1u) << "nothing called back";

    // Built with an empty list: no selection and an empty header.
    auto empty = make<FlxUIDropDownMenu>(0, 0, std::vector<StrNameLabel>{});
    EXPECT_FALSE(empty->get_selectedId().has_value());
    EXPECT_EQ(headerText(*empty), "");
    // No assertion follows; opening and closing without items only has to return.
    empty->showList(true);
    empty->showList(false);

    // Built from buttons: they keep their names; nothing is selected.
    auto own = make<FlxUIButton>(0, 0, std::string("own"));
    own->name = "mine";
    // The menu takes the caller's button into its list and sizes and places it. The button's name
    // acts as the id and its text as the label, so selecting the label "own" gives the id "mine".
    auto fromButtons = make<FlxUIDropDownMenu>(0, 0, std::nullopt, nullptr, nullptr, nullptr,
                                               std::vector<Ref<FlxUIButton>>{own});
    EXPECT_EQ(fromButtons->list.size(), 1u);
    EXPECT_EQ(own->get_width(), 120);
    EXPECT_EQ(own->x, 1);
    EXPECT_FALSE(fromButtons->get_selectedId().has_value());
    fromButtons->set_selectedLabel(std::string("own"));
    EXPECT_EQ(fromButtons->get_selectedId(), std::optional<std::string>("mine"));
}

TEST_F(DropDownTest, HidingTheMenuLeavesTheListAsItWas) {
    // Showing a group would normally show its members too. The menu has to bring back the list's
    // earlier state instead, or a closed list would appear open after hiding and showing.
    for (const bool open : {false, true}) {
        Ref<FlxUIDropDownMenu> m = menuOf(0, 0, 3);
        m->showList(open);
        m->set_visible(false);
        EXPECT_FALSE(m->header->visible);
        m->set_visible(true);
        EXPECT_TRUE(m->header->visible);
        EXPECT_EQ(m->isOpen(), open);
        EXPECT_TRUE(allItems(*m, open));
    }
}

// The widgets scene's drop-down, in a real game: header, items, outside
// presses, events, and the layout's focus.
class DropDownGameTest : public DropDownTest {
protected:
    // The header covers y 100 to 120 and the six items follow in rows of 20: "three" spans 160 to
    // 180 and "five" 200 to 220. The clicks at y = 170 and 210 depend on this, so moving the menu
    // means changing them too.
    uigame::PlainUiState& withMenu() {
        auto& s = start([&](uigame::PlainUiState& st) {
            menu = make<FlxUIDropDownMenu>(
                700, 100, FlxUIDropDownMenu::makeStrIdLabelArray({"one", "two", "three", "four", "five", "six"}),
                [this](const std::string& id) { picked.push_back(id); });
            Dynamic p = Dynamic::array();
            p.push("dd");
            menu->set_params(p);
            st._ui->add(menu);
            // A toolkit button inside a group, under the open list's "three".
            group = make<FlxUIGroup>();
            under = make<FlxUIButton>(700, 160, std::string("under"));
            group->add(under);
            st._ui->add(group);
            other = make<FlxUIButton>(100, 600, std::string("other"));
            st._ui->add(other);
        });
        clear(s);
        return s;
    }
    static void clear(uigame::PlainUiState& s) {
        s.events.clear();
        s.senders.clear();
        s.data.clear();
        s.params.clear();
    }
    // Kept apart from the release so that a test can look at the menu while the button is still
    // down.
    void press(double x, double y) {
        moveMouse(x, y);
        frame();
        mouseDown();
        frame();
    }
    void release() {
        mouseUp();
        frame();
    }
    void click(double x, double y) {
        press(x, y);
        release();
    }
    // Relies on senders and events having the same length and order, which is why clear() empties
    // them together.
    std::vector<std::string> eventsOf(const uigame::PlainUiState& s, const FlxSprite* sender) const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < s.events.size(); ++i)
            if (s.senders[i] == sender) out.push_back(s.events[i]);
        return out;
    }
    Ref<FlxUIDropDownMenu> menu;
    Ref<FlxUIGroup> group;
    Ref<FlxUIButton> under, other;
    std::vector<std::string> picked;
};

TEST_F(DropDownGameTest, AnItemClickSelectsClosesCallsBackAndReports) {
    auto& s = withMenu();
    EXPECT_EQ(headerText(*menu), "one");
    click(810, 110);  // the header's arrow end
    ASSERT_TRUE(menu->isOpen());
    EXPECT_TRUE(allItems(*menu, true));
    EXPECT_EQ(menu->dropPanel->y, 120) << "below the header";
    // Drops what opening the list reported, so that only the item's click is counted below.
    clear(s);

    click(750, 170);  // "three"
    EXPECT_FALSE(menu->isOpen());
    EXPECT_TRUE(allItems(*menu, false));
    EXPECT_EQ(picked, (std::vector<std::string>{"three"}));
    EXPECT_EQ(menu->get_selectedId(), std::optional<std::string>("three"));
    EXPECT_EQ(headerText(*menu), "three");
    const std::vector<std::string> fromMenu = eventsOf(s, menu.get());
    ASSERT_EQ(fromMenu, (std::vector<std::string>{"click_dropdown"}));
    // The assertion above guarantees that the event is there. Without it the search could return
    // the end, and the index would run past the data.
    const auto at = std::find(s.events.begin(), s.events.end(), "click_dropdown") - s.events.begin();
    EXPECT_EQ(s.data[static_cast<std::size_t>(at)].asString(), "three");
    EXPECT_EQ(s.params[static_cast<std::size_t>(at)].at(0).asString(), "dd");

    // A click on the header anywhere opens; a second one closes.
    click(720, 110);
    EXPECT_TRUE(menu->isOpen());
    click(720, 110);
    EXPECT_FALSE(menu->isOpen());

    // Without broadcasting: selected, closed and called back, no event.
    menu->broadcastToFlxUI = false;
    clear(s);
    click(720, 110);
    click(750, 210);  // "five"
    EXPECT_EQ(picked.back(), "five");
    EXPECT_EQ(headerText(*menu), "five");
    EXPECT_FALSE(menu->isOpen());
    EXPECT_TRUE(eventsOf(s, menu.get()).empty());
}

TEST_F(DropDownGameTest, APressElsewhereClosesTheListWithoutSelecting) {
    auto& s = withMenu();
    // Closed: a press outside does nothing.
    press(300, 300);
    EXPECT_FALSE(menu->isOpen());
    release();
    click(720, 110);
    ASSERT_TRUE(menu->isOpen());
    clear(s);
    // Only the press is sent here: an outside press closes the list without waiting for the
    // release.
    press(300, 300);
    EXPECT_FALSE(menu->isOpen()) << "closed at the press";
    release();
    EXPECT_TRUE(picked.empty());
    EXPECT_EQ(menu->get_selectedId(), std::optional<std::string>("one"));
    EXPECT_EQ(headerText(*menu), "one");
    EXPECT_TRUE(eventsOf(s, menu.get()).empty());
}

TEST_F(DropDownGameTest, TheOpenListHoldsTheLayoutsFocusAndSuppressesTheOthers) {
    auto& s = withMenu();
    FlxUI* ui = s._ui.get();
    click(720, 110);
    ASSERT_TRUE(menu->isOpen());
    EXPECT_EQ(ui->get_focus(), static_cast<IFlxUIWidget*>(menu.get()));
    EXPECT_TRUE(under->skipButtonUpdate) << "inside a group too";
    EXPECT_TRUE(other->skipButtonUpdate);
    EXPECT_FALSE(menu->skipButtonUpdate) << "the menu itself is exempt";
    // The header has to keep reacting, since a second click on it is one way to close the list.
    EXPECT_FALSE(menu->header->button->skipButtonUpdate);

    // Press and release on the item over the button: the item is picked,
    // the button under it is never pressed and reports nothing while the
    // list is open.
    clear(s);
    moveMouse(750, 170);
    frame();
    // Not even a hover may reach the covered button, so its status stays normal and does not
    // become highlighted.
    EXPECT_EQ(under->get_status(), FlxTypedButtonBase::NORMAL);
    mouseDown();
    frame();
    EXPECT_EQ(under->get_status(), FlxTypedButtonBase::NORMAL);
    EXPECT_TRUE(eventsOf(s, under.get()).empty());
    mouseUp();
    // No frame has run since the release, so the item is picked and the list closed while the
    // mouse event itself is handled.
    EXPECT_EQ(picked, (std::vector<std::string>{"three"}));
    EXPECT_FALSE(menu->isOpen());
    EXPECT_TRUE(eventsOf(s, under.get()).empty());
    // The focus and the skip flags are checked only after these frames, once the layout has had
    // time to update with the list closed.
    frame();
    frame();
    // Closed: the focus is gone and the others react again (the pointer now
    // hovers the button, which is no press and no click).
    EXPECT_EQ(ui->get_focus(), nullptr);
    EXPECT_FALSE(under->skipButtonUpdate);
    EXPECT_FALSE(other->skipButtonUpdate);
    const std::vector<std::string> fromUnder = eventsOf(s, under.get());
    EXPECT_EQ(std::count(fromUnder.begin(), fromUnder.end(), "down_button"), 0);
    EXPECT_EQ(std::count(fromUnder.begin(), fromUnder.end(), "click_button"), 0);
    // The pointer still rests on the button, so a highlight is allowed here; only a press would
    // mean that the item's click had leaked through.
    EXPECT_NE(under->get_status(), FlxTypedButtonBase::PRESSED);

    // The same through an outside press.
    click(720, 110);
    EXPECT_TRUE(other->skipButtonUpdate);
    press(300, 300);
    // The single frame inside press() is enough to let the other buttons react again, while the
    // mouse is still held down.
    EXPECT_FALSE(other->skipButtonUpdate);
    release();
}

TEST_F(DropDownGameTest, IdleFramesWithTheListOpenOrClosedAllocateNothing) {
    auto& s = withMenu();
    // A tab menu with a group beside it, as the chart editor shows them.
    auto tabs = make<FlxUITabMenu>(nullptr, std::nullopt,
                                   std::vector<StrNameLabel>{StrNameLabel("a", "A"), StrNameLabel("b", "B")},
                                   nullptr, true);
    tabs->resize(300, 200);
    auto page = make<FlxUIGroup>();
    page->name = "a";
    page->add(make<FlxUIButton>(10, 10, std::string("in")));
    tabs->addGroup(page);
    s._ui->add(tabs);
    // Closed has to come first: the header click toggles the list, and the menu is shared by both
    // rounds.
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "closed");
        if (open) click(720, 110);
        ASSERT_EQ(menu->isOpen(), open);
        moveMouse(750, 150);  // over an item when open
        // These frames absorb the pointer's move and whatever the click set off, so that the
        // counter created next sees only frames in which nothing changes.
        frames(10);
        testsupport::AllocCounter counter;
        frames(20);
        EXPECT_EQ(counter.allocations(), 0u);
    }
}

}  // namespace
