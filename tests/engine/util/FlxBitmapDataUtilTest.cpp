#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <variant>

#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/util/FlxBitmapDataUtil.h"
#include "engine/util/FlxException.h"
#include "platform/display/BitmapData.h"

namespace {

using flx::FlxBitmapDataUtil;
using flx::FlxPoint;
using flx::FlxRect;
using flx::make;
using flx::Ref;
using platform::BitmapData;

Ref<BitmapData> bitmap(int w, int h, std::uint32_t fill = 0) { return make<BitmapData>(w, h, true, fill); }

TEST(FlxBitmapDataUtilTest, ChannelArithmetic) {
    struct Merge {
        int source, dest, multiplier, expected;
    };
    for (const Merge& m : {Merge{200, 100, 128, 150}, Merge{255, 0, 256, 255}, Merge{255, 0, 0, 0},
                           Merge{10, 20, 1, 19}}) {
        SCOPED_TRACE(m.multiplier);
        EXPECT_EQ(FlxBitmapDataUtil::mergeColorComponent(m.source, m.dest, m.multiplier), m.expected);
    }
    EXPECT_EQ(FlxBitmapDataUtil::getDiff(10, 250), 16);
    EXPECT_EQ(FlxBitmapDataUtil::getDiff(250, 10), 240);
}

TEST(FlxBitmapDataUtilTest, MergeBlendsAndClipsTheCallersObjects) {
    auto source = bitmap(8, 4, 0xFFC86400);  // red 200, green 100
    auto dest = bitmap(8, 4, 0xFF640000);    // red 100
    platform::Rectangle rect(-3, 0, 6, 2);
    platform::Point point(1, 1);
    FlxBitmapDataUtil::merge(*source, rect, *dest, point, 128, 256, 0, 256);
    // The left three columns lay outside the source: the caller sees that.
    EXPECT_EQ(point.x, 4);
    EXPECT_EQ(rect.x, 0);
    EXPECT_EQ(rect.width, 3);
    EXPECT_EQ(dest->getPixel32(4, 1), 0xFF966400u);  // red (200+100)/2, green from the source
    EXPECT_EQ(dest->getPixel32(6, 2), 0xFF966400u);
    EXPECT_EQ(dest->getPixel32(7, 1), 0xFF640000u);  // past the merged width
    EXPECT_EQ(dest->getPixel32(3, 1), 0xFF640000u);
    EXPECT_EQ(dest->getPixel32(4, 3), 0xFF640000u);  // below the two merged rows

    // A destination point left of dest moves the source rectangle instead.
    platform::Rectangle r2(0, 0, 4, 1);
    platform::Point p2(-2, 0);
    FlxBitmapDataUtil::merge(*source, r2, *dest, p2, 256, 256, 256, 256);
    EXPECT_EQ(r2.x, 2);
    EXPECT_EQ(r2.width, 2);
    EXPECT_EQ(p2.x, 0);
    EXPECT_EQ(dest->getPixel32(0, 0), 0xFFC86400u);
    EXPECT_EQ(dest->getPixel32(2, 0), 0xFF640000u);

    // Entirely outside: nothing changes, not even the objects.
    platform::Rectangle r3(8, 0, 2, 2);
    platform::Point p3(0, 0);
    FlxBitmapDataUtil::merge(*source, r3, *dest, p3, 0, 0, 0, 0);
    EXPECT_EQ(r3.x, 8);
}

TEST(FlxBitmapDataUtilTest, CompareResults) {
    auto a44 = bitmap(4, 4), a45 = bitmap(4, 5), a54 = bitmap(5, 4);
    EXPECT_EQ(std::get<int>(FlxBitmapDataUtil::compare(*a44, *a45)), -4);
    EXPECT_EQ(std::get<int>(FlxBitmapDataUtil::compare(*a54, *a45)), -3);
    EXPECT_EQ(std::get<int>(FlxBitmapDataUtil::compare(*a44, *a44)), 0);
    EXPECT_EQ(std::get<int>(FlxBitmapDataUtil::compare(*a44, *bitmap(4, 4))), 0);

    auto one = bitmap(4, 4, 0xFF0A2030), two = bitmap(4, 4, 0xFF0A2030);
    one->setPixel32(2, 1, 0xFF102030);  // red 16 against red 10
    two->setPixel32(3, 3, 0x400A2030);  // only alpha differs
    auto diff = std::get<Ref<BitmapData>>(FlxBitmapDataUtil::compare(*one, *two));
    ASSERT_TRUE(diff);
    EXPECT_EQ(diff->getPixel32(2, 1), 0xFF060000u);
    EXPECT_EQ(diff->getPixel32(3, 3), 0xBFFFFFFFu);  // white with alpha 255 - 64
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if (!(x == 2 && y == 1) && !(x == 3 && y == 3)) {
                EXPECT_EQ(diff->getPixel32(x, y), 0u) << x << "," << y;
            }
}

TEST(FlxBitmapDataUtilTest, ReplaceColorResults) {
    auto b = bitmap(4, 3, 0xFF000000);
    EXPECT_FALSE(FlxBitmapDataUtil::replaceColor(*b, 0xFFFFFFFF, 0xFF00FF00));

    b->setPixel32(1, 2, 0xFFFF0000);
    auto changed = FlxBitmapDataUtil::replaceColor(*b, 0xFFFF0000, 0xFF00FF00);
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->empty());
    EXPECT_EQ(b->getPixel32(1, 2), 0xFF00FF00u);

    auto none = FlxBitmapDataUtil::replaceColor(*b, 0xFFFF0000, 0, true);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    // Positions within a rectangle, row by row.
    b->setPixel32(0, 0, 0xFF123456);
    b->setPixel32(3, 0, 0xFF123456);
    b->setPixel32(2, 1, 0xFF123456);
    FlxRect rect(1, 0, 3, 3);
    auto found = FlxBitmapDataUtil::replaceColor(*b, 0xFF123456, 0xFF654321, true, &rect);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 2u);
    EXPECT_EQ((*found)[0]->x, 3);
    EXPECT_EQ((*found)[0]->y, 0);
    EXPECT_EQ((*found)[1]->x, 2);
    EXPECT_EQ((*found)[1]->y, 1);
    EXPECT_EQ(b->getPixel32(0, 0), 0xFF123456u);  // outside the rectangle
    for (FlxPoint* p : *found) p->put();

    // A rectangle reaching past the bitmap reports no phantom pixels there,
    // even for the colour that reads back outside (0).
    auto clear = bitmap(2, 2, 0xFF000000);
    FlxRect past(1, 1, 4, 4);
    EXPECT_FALSE(FlxBitmapDataUtil::replaceColor(*clear, 0, 0xFFFFFFFF, false, &past));
    auto phantom = FlxBitmapDataUtil::replaceColor(*clear, 0, 0xFFFFFFFF, true, &past);
    ASSERT_TRUE(phantom);
    EXPECT_TRUE(phantom->empty());
}

TEST(FlxBitmapDataUtilTest, MemorySizeInSixtyFourBits) {
    EXPECT_EQ(FlxBitmapDataUtil::getMemorySize(*bitmap(100, 50)), 20000);
    EXPECT_EQ(FlxBitmapDataUtil::getMemorySize(65536, 65536), 17179869184.0);
}

TEST(FlxBitmapDataUtilTest, AddSpacesAndBordersPadsAndRepeatsEdges) {
    // Two 32 x 32 frames; each pixel tells its frame and position.
    auto sheet = bitmap(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) sheet->setPixel32(x, y, 0xFF000000u | (x << 8) | y);
    FlxPoint frameSize(32, 32), spacing(2, 0), border(1, 1);
    auto padded = FlxBitmapDataUtil::addSpacesAndBorders(*sheet, &frameSize, &spacing, &border);
    ASSERT_EQ(padded->width(), 70);
    ASSERT_EQ(padded->height(), 34);
    EXPECT_EQ(padded->getPixel32(1, 1), sheet->getPixel32(0, 0));    // frame 0
    EXPECT_EQ(padded->getPixel32(37, 1), sheet->getPixel32(32, 0));  // frame 1
    EXPECT_EQ(padded->getPixel32(68, 33), sheet->getPixel32(63, 31));
    for (int y = 1; y < 33; ++y) {
        EXPECT_EQ(padded->getPixel32(0, y), padded->getPixel32(1, y)) << y;    // left of frame 0
        EXPECT_EQ(padded->getPixel32(33, y), padded->getPixel32(32, y)) << y;  // right of frame 0
        EXPECT_EQ(padded->getPixel32(36, y), padded->getPixel32(37, y)) << y;  // left of frame 1
    }
    EXPECT_EQ(padded->getPixel32(34, 10), 0u);  // the spacing stays transparent
    EXPECT_EQ(padded->getPixel32(35, 10), 0u);
    EXPECT_EQ(padded->getPixel32(0, 0), sheet->getPixel32(0, 0));  // corners repeat the corner pixel
    EXPECT_EQ(padded->getPixel32(69, 33), sheet->getPixel32(63, 31));

    // A region alone is one frame.
    FlxRect region(32, 0, 32, 16);
    auto one = FlxBitmapDataUtil::addSpacesAndBorders(*sheet, nullptr, nullptr, &border, &region);
    EXPECT_EQ(one->width(), 34);
    EXPECT_EQ(one->height(), 18);
    EXPECT_EQ(one->getPixel32(1, 1), sheet->getPixel32(32, 0));

    // Past the size cap: refused before any bitmap is made.
    FlxPoint wide(20000, 0);
    EXPECT_THROW(FlxBitmapDataUtil::addSpacesAndBorders(*sheet, &frameSize, &wide), flx::FlxException);
}

// Where a cell shows the brush's red marker: the mean of its red pixels,
// relative to the cell's centre. (The marker is 3 x 3, so nearest sampling
// keeps some of it at every angle.)
struct Marker {
    double x = 0, y = 0;
    int count = 0;
};
Marker markerIn(const BitmapData& sheet, int cellX, int cellY, int size) {
    Marker m;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (sheet.getPixel32(cellX + x, cellY + y) == 0xFFFF0000u) {
                m.x += x + 0.5, m.y += y + 0.5;
                ++m.count;
            }
    if (m.count) m.x = m.x / m.count - size / 2, m.y = m.y / m.count - size / 2;
    return m;
}

// The brush's single red pixel tells how each cell turned it.
TEST(FlxBitmapDataUtilTest, GenerateRotationsLayout) {
    auto brush = bitmap(32, 20, 0xFF0000FF);
    brush->fillRect(platform::Rectangle(29, 9, 3, 3), 0xFFFF0000);  // 14.5 right of the centre (16, 10), 0.5 down
    // Clockwise on screen (y down) by the degrees.
    const auto expectMarker = [](const BitmapData& sheet, int cell, int columns, int size, double degrees) {
        SCOPED_TRACE(cell);
        const Marker m = markerIn(sheet, cell % columns * size, cell / columns * size, size);
        const double a = degrees * M_PI / 180;
        ASSERT_GE(m.count, 4);
        EXPECT_NEAR(m.x, 14.5 * std::cos(a) - 0.5 * std::sin(a), 0.75);
        EXPECT_NEAR(m.y, 14.5 * std::sin(a) + 0.5 * std::cos(a), 0.75);
    };

    auto sheet = FlxBitmapDataUtil::generateRotations(*brush, 16);
    EXPECT_EQ(sheet->width(), 128);
    EXPECT_EQ(sheet->height(), 128);
    for (int k = 0; k < 16; ++k) expectMarker(*sheet, k, 4, 32, k * 22.5);
    // Exact at the quarter turns: cell 4 points the marker straight down.
    // (Cell 0's right edge is overdrawn by cell 1: a turned 32 x 20 brush is
    // wider than its cell, which is what the auto buffer is for.)
    EXPECT_EQ(sheet->getPixel32(0 + 15, 32 + 16 + 15), 0xFFFF0000u);
    EXPECT_EQ(sheet->getPixel32(32 - 1, 16), 0xFF0000FFu);
    EXPECT_EQ(sheet->getPixel32(0 + 0, 32 + 16), 0u);  // turned, the brush is 20 wide

    // 10 frames: 3 rows of 4; cells 10 and 11 go on to 360 and 396 degrees.
    auto ten = FlxBitmapDataUtil::generateRotations(*brush, 10);
    EXPECT_EQ(ten->width(), 128);
    EXPECT_EQ(ten->height(), 96);
    expectMarker(*ten, 10, 4, 32, 360);
    expectMarker(*ten, 11, 4, 32, 396);

    auto buffered = FlxBitmapDataUtil::generateRotations(*brush, 16, false, true);
    EXPECT_EQ(buffered->width(), 4 * 48);
    EXPECT_EQ(buffered->height(), 4 * 48);
    expectMarker(*buffered, 5, 4, 48, 5 * 22.5);  // centred in a 48 cell

    EXPECT_THROW(FlxBitmapDataUtil::generateRotations(*brush, 0), flx::FlxException);
    try {
        FlxBitmapDataUtil::generateRotations(*bitmap(16384, 1), 16);
        FAIL() << "no throw past the size cap";
    } catch (const flx::FlxException& e) {
        EXPECT_NE(std::string(e.what()).find("generateRotations: a 65536 x 65536 bitmap"), std::string::npos)
            << e.what();
    }
}

}  // namespace
