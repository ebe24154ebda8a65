/*
 * Checks two small widgets: a region, which has a size and a position but draws nothing visible,
 * and a button whose label is a sprite or a group of sprites. The region cases compare the
 * constructor's size limits with those of resize. The button cases place labels of known size and
 * compute where their centres must land. Label positions are read after resize and then update(0),
 * which brings the label into place without any time passing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FlxSpriteGroup.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/ui/interfaces/IFlxUIWidget.h"
#include "engine/ui/interfaces/IResizable.h"
#include "engine/ui/widgets/FlxUIRegion.h"
#include "engine/ui/widgets/FlxUISpriteButton.h"
#include "tests/engine/ui/WidgetBaseTestSupport.h"
#include "tests/engine/ui/widgets/ButtonSkinTestSupport.h"

using namespace flx;

namespace {

// Registers the button images before a test creates a widget, and supplies plain sprites that
// serve as labels.
class SpriteButtonRegionTest : public uitest::WidgetBaseTest {
protected:
    void SetUp() override {
        uitest::WidgetBaseTest::SetUp();
        buttonskin::registerSkins(
            [this](const std::string& id, int w, int h, const std::vector<std::uint32_t>& px) { image(id, w, h, px); });
    }
    // Makes a solid opaque sprite of a known size, so the expected centres can be worked out by
    // hand.
    static Ref<FlxSprite> box(double w, double h) {
        auto s = make<FlxSprite>();
        s->makeGraphic(static_cast<int>(w), static_cast<int>(h), 0xFF00FF00);
        return s;
    }
};

TEST_F(SpriteButtonRegionTest, RegionSizesAndAnInvisibleGraphic) {
    // args is either empty or complete, since the loop below picks between the default constructor
    // and the one with four values. The sizes show a lower bound of 1 per axis: 0 and -5 both
    // become 1, and 0.5 becomes 1 while 300 and the fractional 40.5 are kept.
    struct Case {
        std::vector<double> args;  // x, y, w, h (a prefix)
        double x, y, w, h;
    } cases[] = {
        {{}, 0, 0, 16, 16},
        {{5, 6, 0, -5}, 5, 6, 1, 1},
        {{0, 0, 0.5, 300}, 0, 0, 1, 300},
        {{1, 2, 40.5, 2}, 1, 2, 40.5, 2},
    };
    for (const Case& c : cases) {
        Ref<FlxUIRegion> r = c.args.empty() ? make<FlxUIRegion>()
                                            : make<FlxUIRegion>(c.args[0], c.args[1], c.args[2], c.args[3]);
        EXPECT_EQ(r->x, c.x);
        EXPECT_EQ(r->y, c.y);
        EXPECT_EQ(r->get_width(), c.w);
        EXPECT_EQ(r->get_height(), c.h);
        EXPECT_TRUE(r->broadcastToFlxUI);
        EXPECT_TRUE(r->name.empty());
        // One fully transparent pixel, whatever the box.
        ASSERT_TRUE(r->graphic);
        EXPECT_EQ(r->graphic->width, 1);
        EXPECT_EQ(r->graphic->height, 1);
        // Shifting out the colour bits leaves the alpha, which has to be 0.
        EXPECT_EQ(r->get_pixels()->getPixel32(0, 0) >> 24, 0u);
    }
    // Through the widget interfaces; resize has no lower bound.
    Ref<FlxUIRegion> r = make<FlxUIRegion>(0, 0, 0, -5);
    IResizable* resizable = dynamic_cast<IResizable*>(r.get());
    ASSERT_NE(resizable, nullptr);
    ASSERT_NE(dynamic_cast<IFlxUIWidget*>(r.get()), nullptr);
    resizable->resize(0, 0);
    EXPECT_EQ(r->get_width(), 0);
    EXPECT_EQ(r->get_height(), 0);
    resizable->resize(640, 360);
    EXPECT_EQ(r->get_width(), 640);
    EXPECT_EQ(r->get_height(), 360);
    // Only the reported size changed; the graphic is still its single pixel and was not rebuilt at
    // 640 by 360.
    EXPECT_EQ(r->graphic->width, 1);
}

TEST_F(SpriteButtonRegionTest, SpriteButtonLabelsAreCentredAsPictures) {
    // No asset: no label, and sizing still works.
    auto bare = make<FlxUISpriteButton>(10, 20);
    EXPECT_EQ(bare->get_label(), nullptr);
    bare->resize(40, 30);
    EXPECT_EQ(bare->get_width(), 40);
    EXPECT_EQ(bare->get_height(), 30);
    for (const auto* c : {&bare->up_color, &bare->over_color, &bare->down_color, &bare->up_toggle_color,
                          &bare->over_toggle_color, &bare->down_toggle_color}) {
        // The optional has to hold a value before the next line reads it. All six colours start as
        // opaque white.
        ASSERT_TRUE(c->has_value());
        EXPECT_EQ(static_cast<std::uint32_t>(**c), 0xFFFFFFFFu);
    }

    // A single sprite is centred as a whole.
    auto single = make<FlxUISpriteButton>(100, 50, box(10, 10));
    single->resize(40, 40);
    single->update(0);
    // The spare space is halved: (40 - 10) / 2 = 15, giving 100 + 15 and 50 + 15.
    EXPECT_EQ(single->get_label()->x, 115);
    EXPECT_EQ(single->get_label()->y, 65);

    // A group's members are centred on each other, then the group on the button.
    auto g = make<FlxSpriteGroup>();
    Ref<FlxSprite> small = box(10, 10);
    Ref<FlxSprite> wide = box(30, 20);
    // Both members start at the group's origin with their centres at (5, 5) and (15, 10), so equal
    // centres later prove that they were moved.
    g->add(small);
    g->add(wide);
    auto grouped = make<FlxUISpriteButton>(200, 100, g);
    grouped->resize(50, 40);
    grouped->update(0);
    const auto centre = [](FlxSprite* s) {
        return std::pair{s->x + s->get_width() / 2, s->y + s->get_height() / 2};
    };
    EXPECT_EQ(centre(small.get()), centre(wide.get()));
    // Half of the 50 by 40 button is added to its position: 200 + 25 and 100 + 20.
    EXPECT_EQ(centre(wide.get()), (std::pair{225.0, 120.0}));
    // The label keeps following the button after it moved and resized again.
    grouped->set_x(300);
    grouped->resize(60, 40);
    grouped->update(0);
    EXPECT_EQ(centre(small.get()), centre(wide.get()));
    // The same sum after the change: 300 + 30 across, and 100 + 20 down as before.
    EXPECT_EQ(centre(wide.get()), (std::pair{330.0, 120.0}));
}

}  // namespace
