/*
 * Exercises a radio group inside a running UI state: how it lays out its radios, how clicks and
 * setters change the selection, and how styles, shrinking, paging and destruction behave. A test
 * first builds its group through withGroup, which also stores the state that radioEvents reads
 * later. Clicks go through simulated mouse frames, and their effects are observed in three places:
 * the radios' checked flags, the callback's record in picked, and the events the state received.
 * Setter calls are checked against the same three, to show that they change the flags alone.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/FlxGraphic.h"
#include "engine/math/FlxPoint.h"
#include "engine/ui/layout/CheckStyle.h"
#include "engine/ui/layout/FlxUIAssets.h"
#include "engine/ui/widgets/FlxUIRadioGroup.h"
#include "tests/engine/ui/UiGameTestSupport.h"
#include "tests/engine/ui/widgets/ButtonSkinTestSupport.h"
#include "tests/engine/ui/widgets/SmallWidgetSkinsTestSupport.h"

using namespace flx;

namespace {

using Ids = std::vector<std::string>;

// Holds the group, the ids passed to its callback and the state that receives its events. The
// helpers dereference group and state, so withGroup has to run before any of them.
class RadioGroupTest : public uigame::UiGameTest {
protected:
    void SetUp() override {
        uigame::UiGameTest::SetUp();
        auto img = [this](const std::string& id, int w, int h, const std::vector<std::uint32_t>& px) {
            image(id, w, h, px);
        };
        buttonskin::registerSkins(img);
        smallskins::registerSkins(img);
    }
    // Builds the group while the state is being set up and returns it once start has run the
    // lambda. With no labels given, the radios fall back to text made from their ids. The default
    // position is (40, 60), which the layout test relies on.
    FlxUIRadioGroup& withGroup(const Ids& ids, const Ids& labels = {}, double x = 40, double y = 60) {
        auto& s = start([&](uigame::PlainUiState& st) {
            group = make<FlxUIRadioGroup>(x, y, ids, labels, [this](const std::optional<std::string>& id) {
                // An empty id is recorded as "(none)", so a callback without a selection would
                // still show up in picked.
                picked.push_back(id.value_or("(none)"));
            });
            Dynamic p = Dynamic::array();
            p.push("difficulty");
            group->set_params(p);
            st.add(group);
        });
        state = &s;
        // Events and data recorded during set-up are dropped together, so the tests count only
        // what their own clicks cause and the two lists stay aligned.
        s.events.clear();
        s.data.clear();
        return *group;
    }
    FlxUICheckBox& radio(int i) { return *group->getRadios()[static_cast<std::size_t>(i)]; }
    // Moves the pointer 4 px inside the radio's box, then presses and releases. A frame follows
    // each step, because a press and release within one frame would not be seen as two separate
    // button states.
    void clickRadio(int i) {
        FlxUICheckBox& r = radio(i);
        moveMouse(r.box->x + 4, r.box->y + 4);
        frame();
        mouseDown();
        frame();
        mouseUp();
        frame();
    }
    // Returns the checked flags in radio order, so that one comparison shows both the chosen radio
    // and that the others were cleared.
    std::vector<bool> checks() {
        std::vector<bool> out;
        for (const Ref<FlxUICheckBox>& r : group->getRadios()) out.push_back(r->checked);
        return out;
    }
    // An event and its data share an index in the state's two lists, so the id is looked up at the
    // position where the event's name was found.
    std::vector<std::string> radioEvents() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < state->events.size(); ++i)
            if (state->events[i] == "click_radio_group") out.push_back(state->data[i].asString());
        return out;
    }

    Ref<FlxUIRadioGroup> group;
    std::vector<std::string> picked;
    uigame::PlainUiState* state = nullptr;
};

TEST_F(RadioGroupTest, ANewGroupStacksItsRadiosAndSelectsNothing) {
    FlxUIRadioGroup& g = withGroup({"easy", "normal", "hard"});
    ASSERT_EQ(g.get_numRadios(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Without a label the text is the id in angle brackets, so "easy" shows as "<easy>".
        EXPECT_EQ(radio(i).get_text(), "<" + g._ids[static_cast<std::size_t>(i)] + ">");
        EXPECT_EQ(radio(i).x, 40);
        // The radios are 25 px apart: 60, 85 and 110.
        EXPECT_EQ(radio(i).y, 60 + 25 * i);
        EXPECT_FALSE(radio(i).checked);
        EXPECT_FALSE(radio(i).mark->visible);
        EXPECT_FALSE(radio(i).broadcastToFlxUI);
        // The radio images replaced the check box's own.
        EXPECT_EQ(radio(i).box->graphic->key, std::optional<std::string>(FlxUIAssets::IMG_RADIO));
        EXPECT_EQ(radio(i).mark->graphic->key, std::optional<std::string>(FlxUIAssets::IMG_RADIO_DOT));
        EXPECT_EQ(radio(i).params.at(0).asString(), g._ids[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(g.get_selectedIndex(), -1);
    EXPECT_EQ(g.get_selectedId(), std::nullopt);
    EXPECT_EQ(g.get_selectedLabel(), std::nullopt);
    // The list holds them all: no arrow, and the group spans the radios.
    EXPECT_FALSE(g._list->hasThis(g._list->nextButton.get()));
    // The third radio starts 50 px below the first, so the group must be at least 66 px high to
    // reach past it.
    EXPECT_GE(g.get_height(), 2 * 25 + 16);
}

TEST_F(RadioGroupTest, AClickSelectsCallsBackAndSendsTheId) {
    FlxUIRadioGroup& g = withGroup({"easy", "normal", "hard"}, {"Easy", "Normal", "Hard"});
    clickRadio(2);
    EXPECT_EQ(checks(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(g.get_selectedIndex(), 2);
    EXPECT_EQ(g.get_selectedId(), "hard");
    EXPECT_EQ(g.get_selectedLabel(), "Hard");
    EXPECT_EQ(picked, (Ids{"hard"}));
    EXPECT_EQ(radioEvents(), (Ids{"hard"}));
    // The radio's own check box sends nothing, its button still does.
    EXPECT_EQ(std::count(state->events.begin(), state->events.end(), "click_check_box"), 0);
    // The press and release make one button click, not one for each mouse change.
    EXPECT_EQ(std::count(state->events.begin(), state->events.end(), "click_button"), 1);

    // The selected one again: selected again, called back again.
    clickRadio(2);
    EXPECT_EQ(checks(), (std::vector<bool>{false, false, true}));
    clickRadio(0);
    EXPECT_EQ(checks(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(picked, (Ids{"hard", "hard", "easy"}));

    // Turning off the broadcast silences the event but not the callback: picked gains "normal",
    // while the event count stays at the three from the earlier clicks on 2, 2 and 0.
    g.broadcastToFlxUI = false;
    clickRadio(1);
    EXPECT_EQ(picked.back(), "normal");
    EXPECT_EQ(radioEvents().size(), 3u);
}

TEST_F(RadioGroupTest, SelectionSettersCheckWithoutCallingBack) {
    // The ids hold a duplicate and there is one label fewer than there are radios, which the
    // lookups below depend on.
    FlxUIRadioGroup& g = withGroup({"a", "b", "a"}, {"A", "B"});
    EXPECT_EQ(g.set_selectedIndex(1), 1);
    EXPECT_EQ(checks(), (std::vector<bool>{false, true, false}));
    // Index 5 lies past the last radio, so the earlier selection is cleared instead of being kept
    // or clamped to 2.
    EXPECT_EQ(g.set_selectedIndex(5), -1);
    EXPECT_EQ(g.get_selectedIndex(), -1);
    EXPECT_EQ(checks(), (std::vector<bool>{false, false, false}));
    // Equal ids: every match is checked, the last one selected.
    EXPECT_EQ(g.set_selectedId("a"), "a");
    EXPECT_EQ(checks(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(g.get_selectedIndex(), 2);
    EXPECT_EQ(g.get_selectedLabel(), std::nullopt) << "the third radio has no label of its own";
    // An id that matches nothing also clears the selection, here both radios checked by "a".
    EXPECT_EQ(g.set_selectedId("zzz"), std::nullopt);
    EXPECT_EQ(checks(), (std::vector<bool>{false, false, false}));
    // The label is matched at position 1, so the selected id becomes the one at the same position,
    // "b".
    EXPECT_EQ(g.set_selectedLabel("B"), "B");
    EXPECT_EQ(g.get_selectedId(), "b");
    EXPECT_TRUE(picked.empty());
    EXPECT_TRUE(radioEvents().empty());

    EXPECT_EQ(g.getId(-1), std::nullopt);
    EXPECT_EQ(g.getId(g.get_numRadios()), std::nullopt);
    EXPECT_FALSE(g.getIsVisible(-1));
    EXPECT_FALSE(g.getIsVisible(3));
    EXPECT_TRUE(g.getIsVisible(2));
    // These are the two indices just outside 0 to 2. Both updates refuse them with false and leave
    // the ids as they were.
    for (int bad : {-1, 3}) {
        EXPECT_FALSE(g.updateId(bad, "x"));
        EXPECT_FALSE(g.updateLabel(bad, "X"));
    }
    EXPECT_EQ(g._ids, (Ids{"a", "b", "a"}));
    EXPECT_TRUE(g.updateId(2, "c"));
    // The third radio had no label so far; updating it works anyway, because the index is checked
    // against the radios and not against the labels given.
    EXPECT_TRUE(g.updateLabel(2, "C"));
    EXPECT_EQ(g.getId(2), "c");
    EXPECT_EQ(radio(2).get_text(), "C");
}

TEST_F(RadioGroupTest, InactiveRadiosIgnoreClicksAndTakeTheirStyle) {
    FlxUIRadioGroup& g = withGroup({"a", "b", "c"});
    // The first colour ends up on the box and the last one on the label, as the checks below show.
    auto grey = make<CheckStyle>(FlxColor(0xFF808080), nullptr, std::nullopt, FlxColor(0xFF606060));
    g.set_inactiveStyle(grey);
    g.setRadioActive(1, false);
    EXPECT_FALSE(radio(1).active);
    EXPECT_EQ(radio(1).box->color, 0xFF808080);
    EXPECT_EQ(radio(1).getLabel()->color, 0xFF606060);
    EXPECT_NE(radio(0).box->color, 0xFF808080);
    clickRadio(1);
    EXPECT_TRUE(picked.empty());
    EXPECT_EQ(g.get_selectedIndex(), -1);

    // An index out of range only applies the styles again.
    radio(1).getLabel()->set_color(0xFF000000);
    g.setRadioActive(-1, true);
    EXPECT_EQ(radio(1).getLabel()->color, 0xFF606060);
    EXPECT_FALSE(radio(1).active);

    // Not clickable: nothing takes a click; clickable again re-activates all.
    g.set_clickable(false);
    clickRadio(0);
    EXPECT_TRUE(picked.empty());
    g.set_clickable(true);
    EXPECT_TRUE(radio(1).active);
    clickRadio(1);
    EXPECT_EQ(picked, (Ids{"b"}));
    // Radio 1 turns inactive again: the flag stored by setRadioActive(1, false) outlived
    // set_clickable(true), which had changed only the radio itself.
    g.updateActives();
    EXPECT_FALSE(radio(1).active);
}

TEST_F(RadioGroupTest, TheActiveStyleComesFromTheFirstRadiosLabel) {
    FlxUIRadioGroup& g = withGroup({"only"});
    EXPECT_EQ(g.activeStyle, nullptr) << "one radio: no style yet";
    EXPECT_EQ(g.makeActiveStyle()->checkColor, FlxColor(0xFFFFFF));
    // Going from one radio to two is what creates the style, and it is then applied to the new
    // radio as well.
    g.updateRadios({"only", "second"}, {});
    ASSERT_NE(g.activeStyle, nullptr);
    FlxUIText* label = radio(0).getLabel();
    EXPECT_EQ(g.activeStyle->checkColor, FlxColor(0xFFFFFF));
    EXPECT_EQ(g.activeStyle->align, label->get_alignment());
    EXPECT_EQ(g.activeStyle->color, label->color);
    ASSERT_NE(g.activeStyle->border, nullptr);
    EXPECT_EQ(g.activeStyle->border->style, label->borderStyle);
    EXPECT_EQ(radio(1).box->color, 0xFFFFFF) << "applied to every active radio";
    // The buttons share a width although "<only>" and "<second>" differ in length.
    EXPECT_EQ(radio(1).button->get_width(), radio(0).button->get_width());
}

TEST_F(RadioGroupTest, AShorterIdListRemovesTheSurplusRadios) {
    FlxUIRadioGroup& g = withGroup({"a", "b", "c"}, {}, 700, 100);
    const double listWidth = g._list->get_width();
    // This reference keeps the removed radio alive, so its exists flag can still be read after the
    // group has dropped it.
    Ref<FlxUICheckBox> third = g.getRadios()[2];
    g.set_selectedIndex(2);
    g.updateRadios({"x", "y"}, {"X", "Y"});
    EXPECT_EQ(g.get_numRadios(), 2);
    // The stored active flags shrink with the radios; a leftover entry would put the two lists out
    // of step.
    EXPECT_EQ(g._list_active.size(), 2u);
    EXPECT_FALSE(g._list->hasThis(third.get()));
    EXPECT_FALSE(third->exists) << "destroyed";
    // The selected radio was the one removed, so the selection falls back to none.
    EXPECT_EQ(g.get_selectedIndex(), -1);
    EXPECT_EQ(radio(0).get_text(), "X");
    EXPECT_EQ(radio(1).y, 125);
    // A moved group's list keeps its size.
    EXPECT_EQ(g._list->get_width(), listWidth);
    // A later refresh of the list shows no third radio.
    g._list->refreshList();
    int visible = 0;
    for (std::size_t i = 0; i < g._list->group->members.size(); ++i)
        if (FlxSprite* s = g._list->member(static_cast<int>(i)); s && s->visible) ++visible;
    EXPECT_EQ(visible, 2);
    // Growing again makes new radios.
    g.updateRadios({"x", "y", "z", "w"}, {});
    EXPECT_EQ(g.get_numRadios(), 4);
    EXPECT_EQ(radio(3).get_text(), "<w>");
}

TEST_F(RadioGroupTest, AFixedSizeGroupPagesItsRadios) {
    FlxUIRadioGroup& g = withGroup({"a", "b", "c", "d", "e"}, {}, 0, 0);
    g.fixedSize = true;
    g.set_height(200);
    // Scrolls past two radios and leaves room for three lines, 3 * 25 = 75 px, which the list
    // rounds off at 76. The returned point carries the scroll index in x and the number of radios
    // still to come in y; the caller has to put it back in the pool.
    FlxPoint* counts = g.setLineScroll(2, 3);
    EXPECT_EQ(g._list->scrollIndex, 2);
    EXPECT_EQ(g._list->get_height(), 76);
    EXPECT_EQ(counts->x, 2);
    EXPECT_EQ(counts->y, g._list->amountNext);
    counts->put();
    EXPECT_FALSE(g.getIsVisible(0));
    EXPECT_FALSE(g.getIsVisible(1));
    EXPECT_TRUE(g.getIsVisible(2));
    // show() reveals every radio, the paged-out ones too.
    g.show(true);
    EXPECT_TRUE(g.getIsVisible(0));
    // Without fixedSize nothing is stored.
    g.fixedSize = false;
    g.set_height(10);
    EXPECT_EQ(g._list->get_height(), 76);
}

TEST_F(RadioGroupTest, OwnImagesAndSkippedUpdates) {
    FlxUIRadioGroup& g = withGroup({"a", "b"});
    auto own = make<FlxSprite>(0, 0, FlxGraphicAsset(FlxUIAssets::IMG_CHECK_BOX));
    g.loadGraphics(own, FlxUIAssets::IMG_CHECK_MARK);
    EXPECT_EQ(g._box_asset, FlxUIAssets::IMG_CHECK_BOX) << "a sprite stands for its graphic's key";
    EXPECT_EQ(radio(1).box->graphic->key, std::optional<std::string>(FlxUIAssets::IMG_CHECK_BOX));
    EXPECT_EQ(radio(1).mark->graphic->key, std::optional<std::string>(FlxUIAssets::IMG_CHECK_MARK));
    // The flag is handed down to the radios' buttons, so a click on one no longer reaches the
    // callback.
    g.set_skipButtonUpdate(true);
    EXPECT_TRUE(radio(0).button->skipButtonUpdate);
    clickRadio(0);
    EXPECT_TRUE(picked.empty());
    // The fixture's reference keeps the object itself alive, so its emptied state can be inspected
    // after destroy.
    g.destroy();
    EXPECT_TRUE(g.getRadios().empty());
    EXPECT_EQ(g._list, nullptr);
}

}  // namespace
