#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/FlxGraphic.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/widgets/FlxUITooltip.h"
#include "engine/ui/widgets/FlxUITooltipManager.h"
#include "platform/WindowEvent.h"
#include "source/PictureState.h"
#include "tests/source/MenuTestSupport.h"

namespace game::testing {
namespace {

class LayoutDemoTest : public MenuTest {
protected:
    void TearDown() override {
        PictureState::scene = _savedScene;
        MenuTest::TearDown();
    }
    void moveMouse(double x, double y) {
        platform::WindowEvent e;
        e.kind = platform::WindowEvent::Kind::MouseMove;
        e.x = x;
        e.y = y;
        platform::dispatchInputToStage(*stage, e);
    }

private:
    std::string _savedScene = PictureState::scene;
};

// The generated demo document's "default" tooltip style reaches the
// screen's tooltips: the pointer over the OK button brings up its tooltip
// in the document's colours.
TEST_F(LayoutDemoTest, TheDemoTooltipTakesTheDocumentsDefaultStyle) {
    PictureState::scene = "layout";
    auto* s = start<PictureState>();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->_ui);
    flx::IFlxUIWidget* ok = s->_ui->getAsset("ok");
    ASSERT_NE(ok, nullptr);
    flx::FlxSprite* button = ok->widgetSprite();
    moveMouse(button->x + ok->get_width() / 2, button->y + ok->get_height() / 2);
    run(0.5);
    flx::FlxUITooltipManager& tips = *s->tooltips;
    ASSERT_TRUE(tips.isVisible());
    flx::FlxUITooltip& tip = *tips.tooltip;
    ASSERT_NE(tip.titleText(), nullptr);
    EXPECT_EQ(tip.titleText()->text, "Confirms the demo");
    EXPECT_EQ(tip.titleText()->color.value & 0xFFFFFFu, 0xFFFFFFu);
    // The box: a 2-pixel border in the border colour around the background.
    flx::FlxSprite* bkg = tip.bkg();
    ASSERT_TRUE(bkg && bkg->graphic && bkg->graphic->bitmap);
    const platform::BitmapData& box = *bkg->graphic->bitmap;
    const int w = box.width(), h = box.height();
    ASSERT_GT(w, 4);
    ASSERT_GT(h, 4);
    EXPECT_EQ(box.getPixel32(w / 2, h / 2), 0xFF203040u);
    EXPECT_EQ(box.getPixel32(0, h / 2), 0xFFE0C040u);
    EXPECT_EQ(box.getPixel32(1, h / 2), 0xFFE0C040u);
    EXPECT_EQ(box.getPixel32(2, h / 2), 0xFF203040u);

    // Off the button, the tooltip goes.
    moveMouse(1270, 710);
    run(0.2);
    EXPECT_FALSE(tips.isVisible());
}

}  // namespace
}  // namespace game::testing
