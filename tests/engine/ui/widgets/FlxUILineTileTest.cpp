/*
 * Builds the line and tile board widgets with real graphics and reads back their sizes, colours
 * and pixels. Most tests walk a table of cases and build a fresh widget per row, so a row can't
 * inherit state from the one before, and they destroy it once its checks are done. The first tests
 * cover geometry: how length, thickness, tile size and tile counts become width, height and scale.
 * The later ones cover the board's picture, which holds one pixel per tile and is stretched by the
 * sprite's scale, then its sharing between boards, the interfaces and one drawn frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/FlxCamera.h"
#include "engine/ui/interfaces/IFlxUIWidget.h"
#include "engine/ui/interfaces/IHasParams.h"
#include "engine/ui/interfaces/IResizable.h"
#include "engine/ui/widgets/FlxUILine.h"
#include "engine/ui/widgets/FlxUITileTest.h"
#include "tests/engine/ui/WidgetBaseTestSupport.h"

using namespace flx;

namespace {

class FlxUILineTileTest : public uitest::WidgetBaseTest {};

// Length and thickness belong to the axis, not to width and height. A vertical line resized to 50
// x 4 therefore ends with length 4 and thickness 50, while a horizontal one given the same call
// has length 50 and thickness 4.
TEST_F(FlxUILineTileTest, LineSizeFollowsAxisLengthAndThickness) {
    using Step = std::function<void(FlxUILine&)>;
    struct Case {
        const char* what;
        LineAxis axis;
        Step step;
        double width, height, length, thickness;
    };
    const Case cases[] = {
        {"horizontal 100 x 2", LineAxis::HORIZONTAL, [](FlxUILine&) {}, 100, 2, 100, 2},
        {"vertical 2 x 100", LineAxis::VERTICAL, [](FlxUILine&) {}, 2, 100, 100, 2},
        {"turned vertical", LineAxis::HORIZONTAL, [](FlxUILine& l) { l.set_axis(LineAxis::VERTICAL); }, 2, 100,
         100, 2},
        {"resize of a horizontal line", LineAxis::HORIZONTAL, [](FlxUILine& l) { l.resize(50, 4); }, 50, 4, 50, 4},
        {"resize of a vertical line", LineAxis::VERTICAL, [](FlxUILine& l) { l.resize(50, 4); }, 50, 4, 4, 50},
        {"new length and thickness", LineAxis::HORIZONTAL,
         [](FlxUILine& l) {
             l.set_length(30);
             l.set_thickness(3);
         },
         30, 3, 30, 3},
        {"resized through the interface", LineAxis::VERTICAL,
         [](FlxUILine& l) { static_cast<IResizable&>(l).resize(6, 70); }, 6, 70, 70, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from length 100 and thickness 2 at (5, 6), so the position checks below
        // also prove that no step moves the line.
        auto line = make<FlxUILine>(5, 6, c.axis, 100, 2, 0xFF112233);
        c.step(*line);
        EXPECT_EQ(line->get_width(), c.width);
        EXPECT_EQ(line->get_height(), c.height);
        EXPECT_EQ(line->length, c.length);
        EXPECT_EQ(line->thickness, c.thickness);
        EXPECT_EQ(line->x, 5);
        EXPECT_EQ(line->y, 6);
        // A white 2 x 2 image, tinted.
        EXPECT_EQ(line->frameWidth, 2);
        EXPECT_EQ(line->graphic->bitmap->getPixel32(1, 1), 0xFFFFFFFFu);
        // The mask drops the top byte, so this compares red, green and blue and says nothing about
        // the alpha kept in the colour.
        EXPECT_EQ(line->color.value & 0xFFFFFFu, 0x112233u);
        line->destroy();
    }
    EXPECT_EQ(lineAxisFromName("VERTICAL"), LineAxis::VERTICAL);
    EXPECT_EQ(lineAxisFromName("HORIZONTAL"), LineAxis::HORIZONTAL);
    // Names are matched by exact case, and an unknown one yields an empty optional instead of a
    // default axis.
    EXPECT_EQ(lineAxisFromName("vertical"), std::nullopt);
}

// Tile size from the wanted tiles, with even rounding and a base size.
TEST_F(FlxUILineTileTest, TileSizeRounding) {
    struct Case {
        const char* what;
        int tileW, tileH, wide, tall;
        bool floorToEven;
        int baseTileSize;  // set after construction, applied by a resize
        int tile;
    };
    // The wanted 10 x 7 tile is cut to a square of its smaller side, 7. Made even it becomes 6,
    // while 8 is even already and stays. A base of 4 brings 7 down to 4, and a base of 8 leaves no
    // whole step, so the tile is 0 and the board has no size.
    const Case cases[] = {
        {"the smaller side", 10, 7, 4, 3, false, -1, 7},
        {"even", 10, 7, 4, 3, true, -1, 6},
        {"even keeps an even size", 10, 8, 4, 3, true, -1, 8},
        {"base 4", 10, 7, 4, 3, false, 4, 4},
        {"base larger than the tile", 10, 7, 4, 3, false, 8, 0},
        {"one pixel made even is none", 1, 1, 2, 2, true, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = make<FlxUITileTest>(0, 0, c.tileW, c.tileH, c.wide, c.tall, 0xFF000000, 0xFFFFFFFF, c.floorToEven);
        if (c.baseTileSize > 0) {
            t->baseTileSize = c.baseTileSize;
            // The requested 999 x 999 must not enlarge the board: with base 4 the expected tile is
            // still 4, taken from the 10 x 7 wanted at construction.
            t->resize(999, 999);
        }
        // With one picture pixel per tile, the scale is the tile's edge in screen pixels: 4 x 3
        // tiles at scale 7 measure 28 x 21.
        EXPECT_EQ(t->scale->x, c.tile);
        EXPECT_EQ(t->scale->y, c.tile);
        EXPECT_EQ(t->get_width(), c.wide * c.tile);
        EXPECT_EQ(t->get_height(), c.tall * c.tile);
        // Takes a size for the whole board and answers with the tile size. In the first row 40 x
        // 21 over 4 x 3 tiles allows 10 and 7, so both coordinates are 7. The point is pooled and
        // has to be read before put().
        FlxPoint* p = t->constrain(c.tileW * c.wide, c.tileH * c.tall);
        EXPECT_EQ(p->x, c.tile);
        EXPECT_EQ(p->y, c.tile);
        p->put();
        t->destroy();
    }
}

TEST_F(FlxUILineTileTest, BoardAlternatesFromTheSecondColour) {
    struct Case {
        int wide, tall;
    };
    // Even widths matter here: on a 2 wide board, alternating by a running pixel count would start
    // each row with the same colour, where x + y gives the first colour at (0, 1).
    const Case cases[] = {{2, 2}, {3, 3}, {2, 3}, {3, 2}, {1, 1}, {5, 1}};
    const std::uint32_t c1 = 0xFF102030, c2 = 0xFFA0B0C0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wide) + "x" + std::to_string(c.tall));
        auto t = make<FlxUITileTest>(3, 4, 5, 5, c.wide, c.tall, c1, c2);
        platform::BitmapData* board = t->get_pixels();
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(board->width(), c.wide);
        ASSERT_EQ(board->height(), c.tall);
        for (int y = 0; y < c.tall; ++y)
            for (int x = 0; x < c.wide; ++x)
                EXPECT_EQ(board->getPixel32(x, y), (x + y) % 2 == 0 ? c2 : c1) << x << "," << y;
        // A resize to any size leaves the board as it was.
        for (auto [w, h] : {std::pair{1.0, 1.0}, std::pair{400.0, 300.0}}) {
            // One size is smaller than the board and one far larger; neither changes the 5 pixel
            // tiles.
            t->resize(w, h);
            EXPECT_EQ(t->get_width(), c.wide * 5);
            EXPECT_EQ(t->get_height(), c.tall * 5);
            EXPECT_EQ(t->get_pixels()->getPixel32(0, 0), c2);
        }
        EXPECT_EQ(t->x, 3);
        EXPECT_EQ(t->y, 4);
        t->destroy();
    }
}

TEST_F(FlxUILineTileTest, BoardColoursAndAlpha) {
    struct Case {
        const char* what;
        // A factory rather than a list of arguments, because the last row has to call makeTiles
        // after construction.
        std::function<Ref<FlxUITileTest>()> make;
        std::uint32_t at00, at10;
    };
    const Case cases[] = {
        {"constructor defaults are opaque",
         [] { return make<FlxUITileTest>(0, 0, 4, 4, 2, 2); }, 0xFFC4C4C4, 0xFF808080},
        {"colours without alpha are used as given",
         [] { return make<FlxUITileTest>(0, 0, 4, 4, 2, 2, 0x00808080, 0xFFC4C4C4); }, 0x00000000, 0x00000000},
        {"the second colour takes the first one's alpha",
         [] { return make<FlxUITileTest>(0, 0, 4, 4, 2, 2, 0x80FF0000, 0xFF0000FF); }, 0x800000FF, 0x80FF0000},
        {"makeTiles without colours",
         [] {
             // Black and white come first, so the greys expected afterwards can come from the
             // defaults of makeTiles alone.
             auto t = make<FlxUITileTest>(0, 0, 4, 4, 2, 2, 0xFF000000, 0xFFFFFFFF);
             t->makeTiles(4, 4, 2, 2);
             return t;
         },
         0xFFC4C4C4, 0xFF808080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<FlxUITileTest> t = c.make();
        // Stored pixels are premultiplied, so a colour of alpha 0 reads 0.
        EXPECT_EQ(t->get_pixels()->getPixel32(0, 0) >> 24, c.at00 >> 24);
        EXPECT_EQ(t->get_pixels()->getPixel32(1, 0) >> 24, c.at10 >> 24);
        // Exact colours are compared for opaque rows only, since premultiplying can round the
        // channels of a translucent colour. The other rows are held to their alpha, which the
        // shift by 24 isolates.
        if (c.at00 >> 24 == 0xFF) {
            EXPECT_EQ(t->get_pixels()->getPixel32(0, 0), c.at00);
            EXPECT_EQ(t->get_pixels()->getPixel32(1, 0), c.at10);
        }
        t->destroy();
    }
}

// Two boards of the same size and first colour keep their own second
// colour, and a plain rectangle of that colour stays plain.
TEST_F(FlxUILineTileTest, BoardsNeverShareAPictureWithOtherGraphics) {
    // All three pictures are 2 x 2 and start from the same grey, so a cache that told graphics
    // apart by size and first colour would hand one picture to all of them.
    auto plain = make<FlxSprite>();
    plain->makeGraphic(2, 2, 0xFF808080);
    auto a = make<FlxUITileTest>(0, 0, 4, 4, 2, 2, 0xFF808080, 0xFFFF0000);
    auto b = make<FlxUITileTest>(0, 0, 4, 4, 2, 2, 0xFF808080, 0xFF0000FF);
    EXPECT_EQ(plain->get_pixels()->getPixel32(0, 0), 0xFF808080u);
    EXPECT_EQ(a->get_pixels()->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(b->get_pixels()->getPixel32(0, 0), 0xFF0000FFu);
    auto same = make<FlxUITileTest>(9, 9, 8, 8, 2, 2, 0xFF808080, 0xFFFF0000);
    // Position and tile size are not part of the picture, so boards with equal counts and colours
    // share one graphic even at 4 and 8 pixels per tile.
    EXPECT_EQ(same->graphic, a->graphic);
    for (auto* s : {static_cast<FlxSprite*>(plain.get()), static_cast<FlxSprite*>(a.get()),
                    static_cast<FlxSprite*>(b.get()), static_cast<FlxSprite*>(same.get())})
        s->destroy();
}

TEST_F(FlxUILineTileTest, CountsAreTheConstructorsAndBothAreResizableWidgets) {
    // makeTiles with 5 x 5 redraws the picture but leaves the reported counts at the 3 x 2 given
    // to the constructor, so the two can disagree afterwards.
    auto t = make<FlxUITileTest>(0, 0, 6, 6, 3, 2);
    t->makeTiles(6, 6, 5, 5);
    EXPECT_EQ(t->get_widthInTiles(), 3);
    EXPECT_EQ(t->get_heightInTiles(), 2);
    EXPECT_EQ(t->get_pixels()->width(), 5);
    auto line = make<FlxUILine>(0, 0, LineAxis::HORIZONTAL, 10, 1, 0xFF000000);
    for (FlxBasic* o : {static_cast<FlxBasic*>(t.get()), static_cast<FlxBasic*>(line.get())}) {
        EXPECT_NE(dynamic_cast<IFlxUIWidget*>(o), nullptr);
        EXPECT_NE(dynamic_cast<IResizable*>(o), nullptr);
        // Neither widget carries params, so code that looks for this interface has to cope with a
        // null cast.
        EXPECT_EQ(dynamic_cast<IHasParams*>(o), nullptr);
    }
    t->destroy();
    line->destroy();
}

// Drawn in the blit mode, the default board shows both greys fully opaque.
TEST_F(FlxUILineTileTest, DefaultBoardDrawsOpaque) {
    FlxG::renderBlit = true;
    FlxG::renderTile = false;
    auto camera = make<FlxCamera>(0, 0, 40, 40, 1);
    camera->checkResize();
    // The opaque black fill gives the pixels outside the board a known colour, which the last
    // probe relies on.
    camera->fill(0xFF000000, false);
    auto list = make<FlxCameraList>();
    list->items.push_back(camera);
    auto t = make<FlxUITileTest>(0, 0, 10, 10, 2, 2);
    t->set_cameras(list.get());
    t->draw();
    // Tiles are 10 pixels wide, so 5 and 15 hit the centres of the first and second tile in each
    // direction. The board ends at 20, which makes (25, 5) a check that nothing is drawn past it.
    const std::pair<std::pair<int, int>, std::uint32_t> probes[] = {
        {{5, 5}, 0xFFC4C4C4}, {{15, 5}, 0xFF808080}, {{5, 15}, 0xFF808080}, {{15, 15}, 0xFFC4C4C4},
        {{25, 5}, 0xFF000000}};
    for (const auto& [at, argb] : probes)
        EXPECT_EQ(camera->buffer->getPixel32(at.first, at.second), argb) << at.first << "," << at.second;
    t->destroy();
    camera->destroy();
}

}  // namespace
