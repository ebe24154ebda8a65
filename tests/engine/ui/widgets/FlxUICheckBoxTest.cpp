/*
 * Builds a check box inside a running game state and checks what a click does, what the plain
 * setters leave undone, and how the box keeps its parameter list, hit area, label and colours in
 * step. Most tests get their box from one helper, which empties the state's recorded events after
 * the build, so a test sees only what it caused itself. Input arrives either as real mouse
 * movement over several frames or as a direct call of the click handler, which bypasses the
 * pointer. The callback writes to a shared list that shows how often it ran and which state it
 * saw.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/layout/CheckStyle.h"
#include "engine/ui/widgets/FlxUICheckBox.h"
#include "tests/engine/ui/UiGameTestSupport.h"
#include "tests/engine/ui/widgets/ButtonSkinTestSupport.h"
#include "tests/engine/ui/widgets/SmallWidgetSkinsTestSupport.h"

using namespace flx;

namespace {

class CheckBoxTest : public uigame::UiGameTest {
protected:
    void SetUp() override {
        uigame::UiGameTest::SetUp();
        auto img = [this](const std::string& id, int w, int h, const std::vector<std::uint32_t>& px) {
            image(id, w, h, px);
        };
        buttonskin::registerSkins(img);
        smallskins::registerSkins(img);
    }
    // The returned reference stays valid because the fixture's own Ref holds the box. The callback
    // reads that member only when it runs, so it may be written in the same statement that assigns
    // the member.
    FlxUICheckBox& withBox(const std::string& label = "Check", const Dynamic& params = {}) {
        auto& s = start([&](uigame::PlainUiState& st) {
            box = make<FlxUICheckBox>(100, 260, nullptr, nullptr, label, 100, params, [this] {
                // Reading checked at call time shows that the state has already flipped when the
                // callback runs.
                order.push_back("callback " + std::string(box->checked ? "true" : "false"));
            });
            st.add(box);
        });
        state = &s;
        // These four lists are read by a common index, so they must be emptied together or an
        // event would be paired with another one's data.
        s.events.clear();
        s.data.clear();
        s.params.clear();
        s.senders.clear();
        return *box;
    }
    // A frame follows each step so that hover, press and release are seen one after the other.
    void clickAt(double x, double y) {
        moveMouse(x, y);
        frame();
        mouseDown();
        frame();
        mouseUp();
        frame();
    }
    // The "checked" record's value, or null when params has none last.
    static Dynamic checkedRecord(const Dynamic& params) {
        // Needs a non-empty list, because the index is size() - 1. It also relies on the record
        // being the last entry.
        const Dynamic& last = params.at(params.size() - 1);
        return last.get("name").asString() == "checked" ? last.get("value") : Dynamic();
    }

    Ref<FlxUICheckBox> box;
    std::vector<std::string> order;
    uigame::PlainUiState* state = nullptr;
};

TEST_F(CheckBoxTest, AClickTogglesThenCallsBackThenSendsItsEventThenTheButtons) {
    FlxUICheckBox& b = withBox();
    // The mark is hidden and the hit area spans box, gap and label width.
    EXPECT_FALSE(b.checked);
    EXPECT_FALSE(b.mark->visible);
    // 16 + 2 + 100 = 118, so the area runs from x = 100 to 218. Of the clicks below, x = 160 is
    // past the box's right edge at 116 and x = 108 is on the box itself.
    EXPECT_EQ(b.button->get_width(), 16 + 2 + 100);
    EXPECT_EQ(b.button->get_height(), 16);
    EXPECT_EQ(b.button->y, b.box->y);
    EXPECT_EQ(b.box->x, 100);
    EXPECT_EQ(b.box->y, 260);
    EXPECT_EQ(b.mark->x, 100) << "the mark lies over the box";

    // A click on the label's side of the hit area counts too.
    clickAt(100 + 60, 268);
    EXPECT_TRUE(b.checked);
    EXPECT_TRUE(b.mark->visible);
    clickAt(108, 268);
    EXPECT_FALSE(b.checked);
    EXPECT_FALSE(b.mark->visible);
    EXPECT_EQ(order, (std::vector<std::string>{"callback true", "callback false"}));
    // Hovering sends the button's over event first.
    std::vector<std::string> clicks;
    std::vector<Dynamic> data;
    // Searching from position 0 backwards can match only at the start, so this keeps names that
    // begin with "click_". Copying the data in the same step keeps each value at the index of its
    // event.
    for (std::size_t i = 0; i < state->events.size(); ++i)
        if (state->events[i].rfind("click_", 0) == 0) {
            clicks.push_back(state->events[i]);
            data.push_back(state->data[i]);
        }
    EXPECT_EQ(clicks, (std::vector<std::string>{"click_check_box", "click_button", "click_check_box", "click_button"}));
    EXPECT_EQ(data[0], Dynamic(true));
    EXPECT_EQ(data[2], Dynamic(false));
    EXPECT_TRUE(data[1].isNull());
}

TEST_F(CheckBoxTest, HiddenBoxesIgnoreClicksAndSetCheckedIsSilent) {
    FlxUICheckBox& b = withBox();
    b.set_visible(false);
    // Calling the handler directly reaches its own check for visibility, which a mouse click on a
    // hidden box might never get to.
    b._clickCheck();
    EXPECT_FALSE(b.checked);
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(state->events.empty());

    // Showing the group again does not reveal an unchecked box's mark.
    b.set_visible(true);
    EXPECT_FALSE(b.mark->visible);
    EXPECT_TRUE(b.box->visible);

    EXPECT_TRUE(b.set_checked(true));
    EXPECT_TRUE(b.mark->visible);
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(state->events.empty());
    b.set_visible(false);
    b.set_visible(true);
    EXPECT_TRUE(b.mark->visible);

    // This flag holds back only the event. The state still goes from true to false, and the
    // callback makes its first entry in the list.
    b.broadcastToFlxUI = false;
    b._clickCheck();
    EXPECT_FALSE(b.checked);
    EXPECT_EQ(order.size(), 1u) << "the callback still runs";
    EXPECT_TRUE(state->events.empty());
}

TEST_F(CheckBoxTest, TheCheckedRecordInParamsFollowsTheState) {
    Dynamic given = Dynamic::array();
    given.push("section");
    FlxUICheckBox& b = withBox("Must hit", given);
    // One given entry plus the appended record makes two.
    ASSERT_EQ(b.params.size(), 2u);
    EXPECT_EQ(b.params.at(0).asString(), "section");
    EXPECT_EQ(checkedRecord(b.params), Dynamic(false));

    b._clickCheck();
    EXPECT_EQ(checkedRecord(b.params), Dynamic(true));
    EXPECT_EQ(checkedRecord(state->params.back()), Dynamic(true)) << "the event carries the list as it is now";
    b.set_checked(false);
    EXPECT_EQ(checkedRecord(b.params), Dynamic(false));
    b.set_checked(true);
    EXPECT_EQ(checkedRecord(b.params), Dynamic(true));
    // After one click and two setter calls the size is still 2: the record is rewritten in place,
    // not appended again.
    EXPECT_EQ(b.params.size(), 2u);

    // A new list gets the record of the state now; null starts an empty list.
    b.set_params(Dynamic());
    ASSERT_EQ(b.params.size(), 1u);
    EXPECT_EQ(checkedRecord(b.params), Dynamic(true));
    b._clickCheck();
    EXPECT_EQ(checkedRecord(b.params), Dynamic(false));
}

TEST_F(CheckBoxTest, TheHitAreaIsMeasuredAgainAfterATextChange) {
    FlxUICheckBox& b = withBox();
    // A long text and then a short one, so the area has to shrink as well as grow.
    for (const std::string& text : {std::string("Alt Animation and more words"), std::string("A")}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(b.set_text(text), text);
        EXPECT_EQ(b.get_text(), text);
        // Setting the text only raises the flag. The next frame measures the label and lowers it,
        // so the button's width should be read after that frame.
        EXPECT_TRUE(b.checkbox_dirty);
        frame();
        EXPECT_FALSE(b.checkbox_dirty);
        const double textWidth = b.getLabel()->textField->textWidth();
        EXPECT_GT(textWidth, 0);
        EXPECT_EQ(b.button->get_width(), 16 + 2 + textWidth);
    }
}

TEST_F(CheckBoxTest, LabelOffsetsMoveTheLabelNotTheHitArea) {
    FlxUICheckBox& b = withBox();
    FlxUIText* label = b.getLabel();
    ASSERT_NE(label, nullptr);
    // An offset is subtracted when drawing, so -18 moves the label 18 pixels right, past the box
    // and the gap. A textX of 10 makes it -28.
    EXPECT_EQ(label->offset->x, -(16 + 2));
    const double buttonX = b.button->x;
    b.set_textX(10);
    EXPECT_EQ(label->offset->x, -(16 + 2 + 10));
    EXPECT_EQ(b.button->x, buttonX);
    b.set_textY(3);
    // Unlike textX, textY does move the hit area: 3 puts it three pixels below the top of the box.
    EXPECT_EQ(b.button->y, b.box->y + 3);
    EXPECT_EQ(label->get_alignment(), "left");
    EXPECT_EQ(label->color, 0xffffff);
}

TEST_F(CheckBoxTest, CheckStylesTintWhenTheyHaveACheckColourAndAlwaysStyleTheLabel) {
    FlxUICheckBox& b = withBox();
    const FlxColor before = b.box->color;
    CheckStyle labelOnly(std::nullopt, nullptr, std::string("right"), FlxColor(0xFF00FF00),
                         make<BorderDef>(FlxTextBorderStyle::SHADOW, 0xFF000000u, 2, 1));
    labelOnly.applyToCheck(&b);
    EXPECT_EQ(b.box->color, before) << "no check colour: the box keeps its colour";
    EXPECT_EQ(b.getLabel()->color, 0xFF00FF00);
    EXPECT_EQ(b.getLabel()->get_alignment(), "right");
    EXPECT_EQ(b.getLabel()->borderStyle, FlxTextBorderStyle::SHADOW);
    EXPECT_EQ(b.getLabel()->borderSize, 2);

    // Applied on top of the first style: the label was 0xFF00FF00 and must turn grey although only
    // a check colour is given here.
    CheckStyle tint(FlxColor(0xFF808080));
    tint.applyToCheck(&b);
    EXPECT_EQ(b.box->color, 0xFF808080);
    EXPECT_EQ(b.mark->color, 0xFF808080);
    EXPECT_EQ(b.getLabel()->color, 0xFF808080) << "the box's colour reaches its label too";
    // There is nothing to assert for a null box; the call just has to return.
    tint.applyToCheck(nullptr);
}

TEST_F(CheckBoxTest, GivenSpritesAreUsedAsTheyAre) {
    // The box is not added to the state here, so the fixture's Ref alone keeps the object alive
    // for the reads after destroy().
    start([&](uigame::PlainUiState&) {
        Ref<FlxSprite> ownBox = make<FlxSprite>();
        ownBox->makeGraphic(20, 24, 0xFF0000FF);
        box = make<FlxUICheckBox>(10, 10, ownBox, FlxUIAssets::IMG_RADIO_DOT, "Own", 50);
    });
    FlxUICheckBox& b = *box;
    EXPECT_EQ(b.box->get_width(), 20);
    // 20 + 2 + 50 = 72: width and height follow the supplied sprite instead of the default 16
    // pixels.
    EXPECT_EQ(b.button->get_width(), 20 + 2 + 50);
    EXPECT_EQ(b.button->get_height(), 24);
    EXPECT_EQ(b.mark->graphic->key, std::optional<std::string>(FlxUIAssets::IMG_RADIO_DOT));
    b.destroy();
    EXPECT_EQ(b.button, nullptr);
    EXPECT_EQ(b.box, nullptr);
    EXPECT_EQ(b.mark, nullptr);
}

}  // namespace
