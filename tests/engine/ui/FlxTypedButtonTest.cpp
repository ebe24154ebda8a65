/*
 * Runs buttons in a live state, feeds them mouse and touch events, and checks their event order,
 * skins, labels, atlas stamping and the tooltip buttons laid over plain sprites. Input reaches a
 * button in two ways: hovers, presses and touches are read when a frame updates the state, while a
 * mouse release comes straight from the stage between frames. This is why many tests look at the
 * log right after mouseUp(), with no frame in between. The fixture keeps the current button and
 * one event log, and a loop that reads the log empties it after each case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxFrame.h"
#include "engine/graphics/FlxFramesCollection.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/atlas/FlxAtlas.h"
#include "engine/graphics/text/FlxText.h"
#include "platform/display/BitmapData.h"
#include "engine/input/FlxSwipe.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/CameraFrontEnd.h"
#include "engine/ui/FlxButton.h"
#include "engine/ui/FlxTypedButton.h"
#include "engine/ui/widgets/FlxUIButton.h"
#include "engine/ui/widgets/FlxUISprite.h"
#include "engine/ui/widgets/FlxUITooltipManager.h"
#include "platform/display/Event.h"
#include "tests/engine/ui/UiGameTestSupport.h"
#include "tests/support/AllocCounter.h"

using namespace flx;
using uigame::PlainUiState;

namespace {

// Every event of a button, in the order fired.
struct EventLog {
    std::string text;
    // The callbacks keep a pointer to this log, so it must stay in place while the button can
    // still fire. Assigning them replaces a callback given to the constructor, so the tests that
    // count clicks don't use this. The trailing space of each word lets a whole sequence be
    // compared as one string.
    void watch(FlxTypedButtonBase& b) {
        b.onUp->callback = [this] { text += "up "; };
        b.onDown->callback = [this] { text += "down "; };
        b.onOver->callback = [this] { text += "over "; };
        b.onOut->callback = [this] { text += "out "; };
    }
};

// The fixture holds the button by Ref, so a test can still read it after the button has been
// destroyed.
class ButtonTest : public uigame::UiGameTest {
protected:
    // A plain generic button at (100, 100), 80 x 20, on a fresh screen.
    FlxTypedButtonBase& startWithButton() {
        // Each call starts a new state and replaces the button, so a reference returned by an
        // earlier call must not be used afterwards.
        PlainUiState& s = start([this](PlainUiState& st) {
            button = make<FlxTypedButton<FlxSprite>>(100, 100);
            st.add(Ref<FlxBasic>(button.get()));
        });
        screen = &s;
        // Watching begins after the start, so events fired before this point are not logged. The
        // text is not emptied here, which is why loops do it themselves.
        log.watch(*button);
        return *button;
    }

    Ref<FlxTypedButton<FlxSprite>> button;
    PlainUiState* screen = nullptr;
    EventLog log;
};

TEST_F(ButtonTest, TheDefaultSkinShowsTheFrameOfEachStatus) {
    FlxTypedButtonBase& b = startWithButton();
    EXPECT_EQ(b.frameWidth, 80);
    EXPECT_EQ(b.frameHeight, 20);
    EXPECT_EQ(b.numFrames, 3);
    // The name is optional and is dereferenced next, so the test has to stop if no animation is
    // playing.
    ASSERT_TRUE(b.animation->get_name());
    EXPECT_EQ(*b.animation->get_name(), "normal");
    moveMouse(120, 110);
    frame();
    EXPECT_EQ(b.get_status(), FlxButton::HIGHLIGHT);
    EXPECT_EQ(*b.animation->get_name(), "highlight");
    mouseDown();
    frame();
    EXPECT_EQ(b.get_status(), FlxButton::PRESSED);
    EXPECT_EQ(*b.animation->get_name(), "pressed");
    // The tiles follow the statuses, so pressed is the third of the three, at index 2.
    EXPECT_EQ(b.animation->frameIndex, 2);
}

// The pixels of frame `index` of a collection.
std::vector<std::uint32_t> tilePixels(const FlxFramesCollection& frames, int index) {
    // The frame is painted into a bitmap of its own and read from (0, 0), row by row. Its place in
    // the strip or atlas drops out, so lists taken before and after stamping can be compared
    // directly.
    Ref<platform::BitmapData> b = frames.getByIndex(index)->paint();
    std::vector<std::uint32_t> px;
    for (int y = 0; y < b->height(); ++y)
        for (int x = 0; x < b->width(); ++x) px.push_back(b->getPixel32(x, y));
    return px;
}

TEST_F(ButtonTest, StampedOnAnAtlasTheButtonShowsTheSameTilesAndLabelFromIt) {
    Ref<FlxButton> b;
    start([&](PlainUiState& st) {
        b = make<FlxButton>(100, 100, "Stamp");
        st.add(Ref<FlxBasic>(b.get()));
    });
    // Taken before stamping, because stampOnAtlas() gives the button and its label new frames.
    std::vector<std::vector<std::uint32_t>> tiles;
    for (int i = 0; i < 3; ++i) tiles.push_back(tilePixels(*b->frames, i));
    FlxText* label = b->get_label();
    // Draws the text now, so the frame read on the next line holds the label's pixels.
    label->regenGraphic();
    const std::vector<std::uint32_t> text = tilePixels(*label->frames, 0);

    auto atlas = make<FlxAtlas>("buttons");
    ASSERT_TRUE(b->stampOnAtlas(atlas.get()));
    EXPECT_EQ(b->graphic.get(), atlas->get_graphic());
    // Button and label end up on one shared graphic, the atlas's own.
    EXPECT_EQ(label->graphic.get(), atlas->get_graphic());
    ASSERT_EQ(b->numFrames, 3);
    EXPECT_EQ(b->frameWidth, 80);
    EXPECT_EQ(b->frameHeight, 20);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tilePixels(*b->frames, i), tiles[static_cast<std::size_t>(i)]) << "tile " << i;
    EXPECT_EQ(tilePixels(*label->frames, 0), text);

    // The status animations are defined again on the atlas tiles.
    moveMouse(120, 110);
    mouseDown();
    frame();
    EXPECT_EQ(*b->animation->get_name(), "pressed");
    EXPECT_EQ(b->animation->frameIndex, 2);

    // A null atlas is answered with false.
    EXPECT_FALSE(b->stampOnAtlas(nullptr));
}

TEST_F(ButtonTest, AnAtlasWithoutRoomStampsNothingOrOnlyTheTiles) {
    Ref<FlxButton> b;
    start([&](PlainUiState& st) {
        b = make<FlxButton>(100, 100, "Stamp");
        st.add(Ref<FlxBasic>(b.get()));
    });
    FlxGraphic* own = b->graphic.get();
    const FlxPoint tiny(8, 8);
    auto small = make<FlxAtlas>("small", false, 0, false, &tiny, &tiny);
    // The atlas can't grow past 8 x 8 and the strip needs 80 x 60, so nothing is moved and the
    // button keeps its graphic.
    EXPECT_FALSE(b->stampOnAtlas(small.get()));
    EXPECT_EQ(b->graphic.get(), own);

    // Room for the 80 x 60 tile strip and nothing more: the tiles move, the
    // label stays on its own graphic, and the answer is false.
    const FlxPoint strip(own->width, own->height);
    auto exact = make<FlxAtlas>("exact", false, 0, false, &strip, &strip);
    // False alone doesn't mean that nothing changed. A caller has to look at the graphic to tell
    // this half-done case from the refusal above.
    EXPECT_FALSE(b->stampOnAtlas(exact.get()));
    EXPECT_EQ(b->graphic.get(), exact->get_graphic());
    EXPECT_EQ(b->numFrames, 3);
    EXPECT_NE(b->get_label()->graphic.get(), exact->get_graphic());
}

TEST_F(ButtonTest, AMouseClickFiresDownThenUpFromTheStageThenOver) {
    FlxTypedButtonBase& b = startWithButton();
    moveMouse(120, 110);
    frame();
    EXPECT_EQ(log.text, "over ");
    mouseDown();
    frame();
    EXPECT_EQ(log.text, "over down ");
    EXPECT_TRUE(b.get_justPressed());
    // The mouse's left button is held as the current input for as long as the press lasts, and is
    // cleared by the release.
    EXPECT_EQ(b.currentInput, FlxMouseButton::getByID(FlxMouseButton::LEFT));
    // The stage's release completes the press at once, before any update.
    mouseUp();
    EXPECT_EQ(log.text, "over down up ");
    EXPECT_EQ(b.get_status(), FlxButton::NORMAL);
    EXPECT_EQ(b.currentInput, nullptr);
    frame();
    // After the release the status is NORMAL with the pointer still on the button, so the next
    // update counts it as a new arrival and fires over again.
    EXPECT_EQ(log.text, "over down up over ");
    EXPECT_EQ(b.get_status(), FlxButton::HIGHLIGHT);
    moveMouse(400, 400);
    frame();
    EXPECT_EQ(log.text, "over down up over out ");
}

TEST_F(ButtonTest, SwipingOnAndOffTheButton) {
    struct Case {
        const char* name;
        bool allowSwiping;
        const char* expected;
    };
    const Case cases[] = {
        // Held from elsewhere: pressed on arrival, released by the stage.
        {"swiping on", true, "down up over "},
        {"swiping off", false, "over "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlxTypedButtonBase& b = startWithButton();
        b.allowSwiping = c.allowSwiping;
        // The row before leaves the pointer where the new button lies, so it is moved away first.
        // The press must begin off the button.
        moveMouse(400, 400);
        frame();
        mouseDown();
        frame();
        moveMouse(120, 110);
        frame();
        // Even when the swipe has pressed the button, the mouse does not become its current input.
        // That is kept for a press that began on it.
        EXPECT_EQ(b.currentInput, nullptr);
        mouseUp();
        frame();
        // With swiping off the button was never pressed, so the release has nothing to complete
        // and no up is fired.
        EXPECT_EQ(log.text, c.expected);
        log.text.clear();
    }
}

// Swiping is on by default. Leaving with the button held fires out and gives NORMAL; coming back
// fires down, not over; and the release then counts as a full click.
TEST_F(ButtonTest, APressDraggedOffAndBackSwipesAndClicks) {
    FlxTypedButtonBase& b = startWithButton();
    moveMouse(120, 110);
    frame();
    mouseDown();
    frame();
    moveMouse(400, 400);
    frame();
    EXPECT_EQ(b.get_status(), FlxButton::NORMAL);
    moveMouse(120, 110);
    frame();
    EXPECT_EQ(b.get_status(), FlxButton::PRESSED);
    mouseUp();
    EXPECT_EQ(log.text, "over down out down up ");
}

TEST_F(ButtonTest, ADisabledMouseNeverHighlights) {
    FlxTypedButtonBase& b = startWithButton();
    FlxG::mouse->enabled = false;
    moveMouse(120, 110);
    // Several frames, so that a highlight arriving late would be caught too.
    frames(3);
    EXPECT_EQ(b.get_status(), FlxButton::NORMAL);
    EXPECT_EQ(log.text, "");
    // Touches still work (they are tested only while the mouse is not over it).
    moveMouse(600, 600);
    touchBegin(120, 110);
    frame();
    EXPECT_EQ(b.get_status(), FlxButton::PRESSED);
    // FlxG::mouse is global, so the flag is put back for whatever runs next.
    FlxG::mouse->enabled = true;
}

TEST_F(ButtonTest, TouchesPressAndReleaseFromTheUpdate) {
    struct Case {
        const char* name;
        std::vector<int> mouseButtons;
    };
    // Touches don't depend on mouseButtons, so both rows expect the same log.
    const Case cases[] = {{"default mouse buttons", {-1}}, {"no mouse buttons", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlxTypedButtonBase& b = startWithButton();
        b.mouseButtons = c.mouseButtons;
        // The mouse is parked away from the button, so only the touch can press it. This is also
        // why the status ends as NORMAL and not HIGHLIGHT.
        moveMouse(1000, 600);
        touchBegin(120, 110);
        frame();
        EXPECT_EQ(log.text, "down ");
        touchEnd(120, 110);
        EXPECT_EQ(log.text, "down ");  // no stage event for touches
        frame();
        EXPECT_EQ(log.text, "down up ");
        EXPECT_EQ(b.get_status(), FlxButton::NORMAL);
        log.text.clear();
    }
}

TEST_F(ButtonTest, AnEmptyMouseButtonListMakesTheMouseInert) {
    FlxTypedButtonBase& b = startWithButton();
    // The list names the mouse buttons that the button listens to. Emptied, it stops hovering as
    // well as pressing: not even over is fired.
    b.mouseButtons.clear();
    moveMouse(120, 110);
    frame();
    mouseDown();
    frame();
    EXPECT_EQ(b.get_status(), FlxButton::NORMAL);
    EXPECT_EQ(log.text, "");
    // Ends the press begun above, so the mouse button isn't left down.
    mouseUp();
}

TEST_F(ButtonTest, ATouchDraggedPastTheMovementLimitDropsThePress) {
    FlxTypedButtonBase& b = startWithButton();
    // The limit is measured from where the touch began and must be exceeded: from x = 110, 120 is
    // 10 pixels and keeps the press, 121 is 11 and drops it.
    b.maxInputMovement = 10;
    moveMouse(1000, 600);
    touchBegin(110, 110);
    frame();
    EXPECT_EQ(log.text, "down ");
    touchMove(120, 110);  // 10 pixels: still within
    frame();
    EXPECT_NE(b.currentInput, nullptr);
    touchMove(121, 110);
    frame();
    EXPECT_EQ(b.currentInput, nullptr);
    EXPECT_EQ(log.text, "down out ");
    frame();
    EXPECT_EQ(log.text, "down out down ");  // swiped on again, not current
    touchEnd(121, 110);
    frames(5);  // the ended touch leaves the active list
    // A swiped press has no current input to release, so the end of the touch gives out and not
    // up. A drag past the limit therefore never becomes a click.
    EXPECT_EQ(log.text, "down out down out ");
}

TEST_F(ButtonTest, TwoCamerasOverThePointerPressTwice) {
    FlxTypedButtonBase& b = startWithButton();
    // This camera covers the button too, and the pointer is tested once for each camera without
    // merging the results. A down callback must therefore cope with being called twice for one
    // press.
    FlxG::cameras->add(make<FlxCamera>(0, 0, 1280, 720, 1), true);
    moveMouse(120, 110);
    mouseDown();
    frame();
    EXPECT_EQ(log.text, "down down ");
    EXPECT_EQ(b.get_status(), FlxButton::PRESSED);
    mouseUp();
}

TEST_F(ButtonTest, TheStageReleaseIsIgnoredByAnInactiveButton) {
    const char* flags[] = {"visible", "exists", "active"};
    for (const char* flag : flags) {
        SCOPED_TRACE(flag);
        // A new button for each flag, because the one before is left stuck in PRESSED.
        FlxTypedButtonBase& b = startWithButton();
        moveMouse(120, 110);
        mouseDown();
        frame();
        ASSERT_EQ(b.get_status(), FlxButton::PRESSED);
        // The flag changes between press and release, so it has to be read when the release
        // arrives. The button then ignores it: no up, and the status stays as it was.
        if (std::string(flag) == "visible") b.set_visible(false);
        if (std::string(flag) == "exists") b.set_exists(false);
        if (std::string(flag) == "active") b.set_active(false);
        mouseUp();
        EXPECT_EQ(b.get_status(), FlxButton::PRESSED);
        EXPECT_EQ(log.text, "down ");
        log.text.clear();
    }
}

TEST_F(ButtonTest, NoStageReleaseReachesADestroyedOrFreedButton) {
    int clicks = 0;
    start([&](PlainUiState&) {});
    {
        Ref<FlxButton> destroyed = make<FlxButton>(100, 100, "a", [&] { ++clicks; });
        // The status is set by hand, without a mouse press, so that a stage release would count a
        // click if it still reached the button.
        destroyed->set_status(FlxButton::PRESSED);
        destroyed->destroy();
        // Freed without destroy: the destructor unhooks it.
        Ref<FlxButton> freed = make<FlxButton>(100, 100, "b", [&] { ++clicks; });
        // Neither button is added to the state, so the last Ref to this one goes at the closing
        // brace, before mouseUp() is sent.
        freed->set_status(FlxButton::PRESSED);
    }
    moveMouse(120, 110);
    mouseDown();
    mouseUp();
    frame();
    EXPECT_EQ(clicks, 0);
}

// A focus cursor replaces the engine's mouse (the old one is destroyed)
// while a button is held by the old mouse's left button: the button still
// reads that button safely and the stage's release completes the click.
TEST_F(ButtonTest, APressOutlivesTheMouseThatMadeIt) {
    int clicks = 0;
    start([&](PlainUiState& s) {
        button = make<FlxTypedButton<FlxSprite>>(100, 100, [&] { ++clicks; });
        s.add(Ref<FlxBasic>(button.get()));
    });
    moveMouse(120, 110);
    mouseDown();
    frame();
    ASSERT_EQ(button->get_status(), FlxButton::PRESSED);
    // Kept only to compare addresses. The object behind it is gone once the cursor has been made,
    // so it must not be dereferenced.
    FlxMouse* before = FlxG::mouse;
    ASSERT_EQ(button->currentInput, FlxMouseButton::getByID(FlxMouseButton::LEFT));
    auto cursor = make<FlxUICursor>(nullptr);
    ASSERT_NE(FlxG::mouse, before);
    // Two updates under the new mouse must not drop the press, although that mouse never saw it
    // begin.
    frames(2);
    EXPECT_EQ(button->get_status(), FlxButton::PRESSED);
    mouseUp();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->currentInput, nullptr);
    frames(2);
    EXPECT_EQ(button->get_status(), FlxButton::HIGHLIGHT);  // the new mouse hovers it
    cursor->destroy();
}

TEST_F(ButtonTest, AClickMayDestroyItsButton) {
    start([&](PlainUiState& s) {
        // The button is destroyed from inside its own up event, while the release is still being
        // handled. The fixture's Ref keeps the object itself alive, so exists can be read
        // afterwards.
        button = make<FlxTypedButton<FlxSprite>>(100, 100, [&] { button->destroy(); });
        s.add(Ref<FlxBasic>(button.get()));
    });
    moveMouse(120, 110);
    mouseDown();
    frame();
    mouseUp();
    EXPECT_FALSE(button->exists);
    // The state still updates once more with the destroyed button in its list.
    frame();
}

// ---- text and sprite labels ------------------------------------------------

TEST_F(ButtonTest, LabelsSitAtTheirClassOffsetForEachStatus) {
    struct Case {
        const char* name;
        bool text;
        double normalY, pressedY;
    };
    // Offsets count from the button at (10, 20). A text label sits at y + 3 and a sprite label at
    // y + 4; pressing adds 1 to either, as in 20 + 3 + 1 = 24. x is 10 - 1 = 9 throughout.
    const Case cases[] = {{"text button", true, 23, 24}, {"sprite button", false, 24, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlxTypedButtonBase* b = nullptr;
        start([&](PlainUiState& s) {
            Ref<FlxTypedButtonBase> made;
            if (c.text) {
                made = make<FlxButton>(10, 20, "Label");
            } else {
                auto label = make<FlxSprite>();
                label->makeGraphic(30, 10, 0xFFFFFFFF);
                made = make<FlxSpriteButton>(10, 20, label);
            }
            // A borrowed pointer: once made goes out of scope, it is the state that keeps the
            // button alive.
            b = made.get();
            s.add(Ref<FlxBasic>(made.get()));
        });
        FlxSprite* label = b->get_spriteLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_DOUBLE_EQ(label->x, 9);
        EXPECT_DOUBLE_EQ(label->y, c.normalY);
        moveMouse(20, 30);
        frame();
        EXPECT_DOUBLE_EQ(label->y, c.normalY);  // highlighted
        mouseDown();
        frame();
        frame();  // the label moves at the first update after the press
        EXPECT_EQ(b->get_status(), FlxButton::PRESSED);
        EXPECT_DOUBLE_EQ(label->x, 9);
        EXPECT_DOUBLE_EQ(label->y, c.pressedY);
        mouseUp();
    }
}

// The label's alpha is a factor for the status times the button's alpha: 0.8 x 1 when normal, 1 x
// 0.5 when highlighted after set_alpha(0.5), and 0.5 x 0.5 = 0.25 when pressed.
TEST_F(ButtonTest, LabelAlphaFollowsTheStatusTimesTheButtonAlpha) {
    FlxButton* b = nullptr;
    start([&](PlainUiState& s) {
        auto made = make<FlxButton>(100, 100, "Alpha");
        b = made.get();
        s.add(Ref<FlxBasic>(made.get()));
    });
    FlxText* label = b->get_label();
    EXPECT_NEAR(label->alpha, 0.8, 1e-9);
    moveMouse(120, 110);
    frame();
    ASSERT_EQ(b->get_status(), FlxButton::HIGHLIGHT);
    b->set_alpha(0.5);
    EXPECT_NEAR(label->alpha, 0.5, 1e-9);
    mouseDown();
    frame();
    EXPECT_NEAR(label->alpha, 0.25, 1e-9);
    mouseUp();
}

TEST_F(ButtonTest, TextButtonLabelIsMadeFromItsText) {
    FlxButton* b = nullptr;
    start([&](PlainUiState& s) {
        auto made = make<FlxButton>(10, 20);
        b = made.get();
        s.add(Ref<FlxBasic>(made.get()));
    });
    // Without a text there is no label at all, so callers must expect null here until the first
    // set_text().
    EXPECT_EQ(b->get_label(), nullptr);
    EXPECT_EQ(b->get_text(), std::nullopt);
    b->set_text(std::string("Later"));
    ASSERT_NE(b->get_label(), nullptr);
    EXPECT_EQ(b->get_text(), "Later");
    FlxText* label = b->get_label();
    // The field takes the width of the button's frame, 80, and the label gets the same colour and
    // offsets as one made by the constructor.
    EXPECT_DOUBLE_EQ(label->get_fieldWidth(), 80);
    EXPECT_EQ(label->get_size(), 8);
    EXPECT_EQ(label->color & 0xFFFFFF, 0x333333u);
    EXPECT_DOUBLE_EQ(label->x, 9);
    EXPECT_DOUBLE_EQ(label->y, 23);
    // A second text only changes the text.
    label->set_x(50);
    b->set_text(std::string("Again"));
    EXPECT_EQ(b->get_label(), label);
    EXPECT_EQ(label->text, "Again");
    EXPECT_DOUBLE_EQ(label->x, 50);

    // New frames widen the label to the frame.
    b->makeGraphic(120, 20, 0xFF000000);
    EXPECT_DOUBLE_EQ(label->get_fieldWidth(), 120);
    EXPECT_EQ(label->frameWidth, 120);
}

TEST_F(ButtonTest, SpriteButtonRendersATextIntoItsLabel) {
    FlxSpriteButton* b = nullptr;
    start([&](PlainUiState& s) {
        auto made = make<FlxSpriteButton>(10, 20);
        b = made.get();
        s.add(Ref<FlxBasic>(made.get()));
    });
    // nullopt makes no label. The button itself is returned in either case, so calls can be
    // chained.
    EXPECT_EQ(b->createTextLabel(std::nullopt), b);
    EXPECT_EQ(b->get_label(), nullptr);
    EXPECT_EQ(b->createTextLabel(std::string("Sprite")), b);
    FlxSprite* label = b->get_label();
    ASSERT_NE(label, nullptr);
    // The text is rendered as wide as the button's frame. At y = 24 the label sits at the sprite
    // offset of 4, not at the 3 of a text button.
    EXPECT_EQ(label->frameWidth, 80);
    EXPECT_GT(label->frameHeight, 0);
    EXPECT_DOUBLE_EQ(label->x, 9);
    EXPECT_DOUBLE_EQ(label->y, 24);
}

TEST_F(ButtonTest, DestroyTakesTheLabelAndTheEvents) {
    FlxButton* b = nullptr;
    start([&](PlainUiState& s) {
        auto made = make<FlxButton>(10, 20, "x");
        b = made.get();
        s.add(Ref<FlxBasic>(made.get()));
    });
    // Label and event are held by Ref, so they can still be examined after the button has let go
    // of them.
    Ref<FlxText> label(b->get_label());
    Ref<FlxButtonEvent> up = b->onUp;
    b->destroy();
    EXPECT_EQ(b->get_label(), nullptr);
    EXPECT_EQ(b->onUp, nullptr);
    // The event loses its callback too, so code that still holds the event can no longer reach the
    // button's handler.
    EXPECT_EQ(up->callback, nullptr);
    EXPECT_TRUE(b->labelOffsets.empty());
    EXPECT_FALSE(label->exists);  // destroyed with the button
}

// ---- tooltips on plain objects ---------------------------------------------

TEST_F(ButtonTest, ATooltipOnAPlainSpriteHoversThroughAnInvisibleButton) {
    Ref<FlxUISprite> sprite;
    PlainUiState& s = start([&](PlainUiState& st) {
        sprite = make<FlxUISprite>(300, 200);
        sprite->makeGraphic(60, 30, 0xFF808080);
        st.add(Ref<FlxBasic>(sprite.get()));
        auto data = make<TooltipData>();
        data->title = "Plain";
        data->body = "a sprite";
        st.tooltips->add(sprite.get(), data);
        st.tooltips->add(sprite.get(), data);  // once is enough
    });
    FlxUITooltipManager& tips = *s.tooltips;
    // Adding the same sprite twice keeps one entry. A second would mean two hover buttons over the
    // same spot.
    ASSERT_EQ(tips.list.size(), 1u);
    FlxObject* hover = tips.list[0]->btnObject.get();
    ASSERT_NE(hover, nullptr);
    EXPECT_NE(hover, sprite.get());
    // A toolkit text button with a blank skin.
    EXPECT_NE(dynamic_cast<FlxUIButton*>(hover), nullptr);
    EXPECT_EQ(tips.list[0]->obj.get(), sprite.get());
    EXPECT_DOUBLE_EQ(hover->get_width(), 60);
    EXPECT_DOUBLE_EQ(hover->get_height(), 30);

    // The button follows the sprite's bounds and visibility every frame.
    sprite->setPosition(500, 400);
    sprite->setGraphicSize(80, 40);
    // setGraphicSize() changes only the scale. The hitbox follows with this call, and it is the
    // hitbox that the hover button copies.
    sprite->updateHitbox();
    frame();
    EXPECT_DOUBLE_EQ(hover->x, 500);
    EXPECT_DOUBLE_EQ(hover->y, 400);
    EXPECT_DOUBLE_EQ(hover->get_width(), 80);
    EXPECT_DOUBLE_EQ(hover->get_height(), 40);

    // Resting on the sprite shows the tooltip after the delay.
    moveMouse(540, 420);
    // The delay ends somewhere between the fourth and the eighth frame of rest, so the tooltip is
    // hidden at the first check and shown at the second.
    frames(4);
    EXPECT_FALSE(tips.isVisible());
    frames(4);
    EXPECT_TRUE(tips.isVisible());
    EXPECT_EQ(tips.tooltip->titleText()->text, "Plain");
    // Like any toolkit button, the hover button tells the screen.
    ASSERT_FALSE(s.events.empty());
    EXPECT_EQ(s.events.back(), "over_button");
    EXPECT_EQ(s.senders.back(), hover);

    // Leaving hides it; an invisible sprite never shows it.
    moveMouse(50, 50);
    frame();
    EXPECT_FALSE(tips.isVisible());
    sprite->set_visible(false);
    moveMouse(540, 420);
    // Twelve frames are more than the eight that were enough above, so the tooltip stays away
    // because of the hidden sprite and not because of the delay.
    frames(12);
    EXPECT_FALSE(hover->visible);
    EXPECT_FALSE(tips.isVisible());
}

// The figure's screen: 50 buttons and 50 tooltips on plain sprites, the
// mouse sweeping across them. Once warm, a frame's update allocates nothing.
TEST_F(ButtonTest, AWarmFrameOfButtonsAndTooltipsAllocatesNothing) {
    PlainUiState& s = start([](PlainUiState& st) {
        // Ten columns 120 apart and five rows 70 apart, each sprite 30 below its button. For i =
        // 37 that is column 7 and row 3: button at (860, 230), sprite at (860, 260).
        for (int i = 0; i < 50; ++i) {
            const double x = 20 + (i % 10) * 120;
            const double y = 20 + (i / 10) * 70;
            st.add(Ref<FlxBasic>(make<FlxButton>(x, y, "b").get()));
            auto sprite = make<FlxUISprite>(x, y + 30);
            sprite->makeGraphic(80, 20, 0xFF808080);
            st.add(Ref<FlxBasic>(sprite.get()));
            auto data = make<TooltipData>();
            data->title = "t";
            data->body = "b";
            st.tooltips->add(sprite.get(), data);
        }
    });
    // Mouse and state are updated directly, without frame(), so the count below covers the update
    // alone.
    auto sweep = [&](int step) {
        // The factors scatter the pointer over the whole grid: step 100 gives x = 20 + 3700 % 1200
        // = 120 and y = 20 + 1100 % 360 = 40.
        moveMouse(20 + (step * 37) % 1200, 20 + (step * 11) % 360);
        // The button goes down at every seventh step and up three steps later, so presses are also
        // dragged across other buttons.
        if (step % 7 == 0) mouseDown();
        if (step % 7 == 3) mouseUp();
        FlxG::mouse->update();
        s.update(1.0 / 60);
        FlxG::swipes->clear();  // as the game loop does after each update
    };
    // Warms up on steps 0 to 399. The counted steps go on along the same path and don't repeat it.
    for (int i = 0; i < 400; ++i) sweep(i);
    // The hover buttons report to the screen, whose test log must not grow
    // inside the count.
    s.events.reserve(s.events.size() + 4096);
    s.senders.reserve(s.senders.size() + 4096);
    s.data.reserve(s.data.size() + 4096);
    s.params.reserve(s.params.size() + 4096);
    const std::size_t logged = s.events.size();
    // Made after the reserves, so their own allocations are not counted.
    testsupport::AllocCounter counter;
    for (int i = 400; i < 800; ++i) sweep(i);
    EXPECT_EQ(counter.allocations(), 0u);
    // Without this the test could pass by never touching a tooltip's button.
    EXPECT_GT(s.events.size(), logged) << "the sweep moved over no hover button";
    // The log stayed within the reserved room, so its vectors had no reason to grow during the
    // count.
    EXPECT_LT(s.events.size(), logged + 4096);
}

}  // namespace
