// The run-time atlas packer: the tree a packing makes, growth, the options,
// the frames and LibGDX text it publishes, and its lifetime over state
// switches and repeated clears.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FlxState.h"
#include "engine/graphics/FlxAtlasFrames.h"
#include "engine/graphics/FlxImageFrame.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/FlxTileFrames.h"
#include "engine/graphics/atlas/FlxAtlas.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/system/SignalFrontEnd.h"
#include "engine/util/FlxException.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

namespace {

using flx::FlxAtlas;
using flx::FlxAtlasFrames;
using flx::FlxFrame;
using flx::FlxG;
using flx::FlxNode;
using flx::FlxPoint;
using flx::FlxRect;
using flx::make;
using flx::Ref;
using platform::BitmapData;

class FlxAtlasTest : public gfxtest::GraphicsTest {
protected:
    static Ref<BitmapData> filled(int w, int h, std::uint32_t color) { return make<BitmapData>(w, h, true, color); }
    // Every pixel tells its position (and the image, by `tag`).
    static Ref<BitmapData> numbered(int w, int h, std::uint32_t tag = 0x40) {
        auto b = make<BitmapData>(w, h, true, 0u);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                b->setPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(x) << 16 |
                                        static_cast<std::uint32_t>(y) << 8 | tag);
        return b;
    }
    static void expectRect(const FlxNode* n, double x, double y, double w, double h) {
        ASSERT_TRUE(n && n->rect);
        EXPECT_EQ(n->rect->x, x);
        EXPECT_EQ(n->rect->y, y);
        EXPECT_EQ(n->rect->width, w);
        EXPECT_EQ(n->rect->height, h);
    }
    // What the game does around preStateCreate at a switch: the old state's
    // objects are gone and the cache is cleared first.
    static void switchState() {
        FlxG::bitmap->clearCache();
        auto next = make<flx::FlxState>();
        FlxG::signals->preStateCreate.dispatch(next.get());
    }
};

TEST_F(FlxAtlasTest, NextPowerOfTwo) {
    const std::pair<double, int> cases[] = {{0, 1}, {1, 1}, {5, 8}, {64, 64}, {64.9, 64}, {-3, 1}, {1025, 2048}};
    for (const auto& [in, out] : cases) EXPECT_EQ(FlxAtlas::getNextPowerOfTwo(in), out) << in;
}

TEST_F(FlxAtlasTest, FirstImageSplitsTheRoot) {
    auto atlas = make<FlxAtlas>("first");
    // Empty: the minimum size and no bitmap yet.
    EXPECT_EQ(atlas->get_width(), 128);
    EXPECT_EQ(atlas->get_height(), 128);
    EXPECT_FALSE(atlas->bitmapData);
    EXPECT_EQ(atlas->getLibGdxData(), "\nfirst\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n");
    EXPECT_FALSE(atlas->getAtlasFrames());

    Ref<FlxNode> node = atlas->addNode(numbered(10, 10), std::string("ten"));
    ASSERT_TRUE(node);
    expectRect(atlas->root.get(), 0, 0, 128, 128);
    expectRect(node.get(), 0, 0, 11, 11);
    EXPECT_TRUE(node->filled);
    EXPECT_EQ(node->key, "ten");
    // Equal remainders (117 and 117): a cut by a horizontal line.
    expectRect(atlas->root->left.get(), 0, 0, 128, 11);
    expectRect(atlas->root->right.get(), 0, 11, 128, 117);
    expectRect(atlas->root->left->right.get(), 11, 0, 117, 11);
    EXPECT_TRUE(atlas->root->left->right->get_isEmpty());
    ASSERT_TRUE(atlas->bitmapData);
    EXPECT_EQ(atlas->bitmapData->width(), 128);
    EXPECT_EQ(atlas->bitmapData->getPixel32(3, 4), 0xFF030440u);
    EXPECT_EQ(atlas->bitmapData->getPixel32(10, 4), 0u);  // the border stays transparent

    Ref<FlxAtlasFrames> frames = atlas->getAtlasFrames();
    ASSERT_TRUE(frames);
    FlxFrame* f = frames->getByName("ten");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->frame->x, 0);
    EXPECT_EQ(f->frame->width, 10);
    EXPECT_EQ(f->frame->height, 10);
    EXPECT_EQ(FlxG::bitmap->get("first"), atlas->get_graphic());

    // A key held already returns its node, whatever the bitmap.
    EXPECT_EQ(atlas->addNode(filled(50, 50, 0xFFFF0000), std::string("ten")).get(), node.get());
    EXPECT_EQ(atlas->bitmapData->getPixel32(3, 4), 0xFF030440u);
    // No key, no bitmap: nothing.
    EXPECT_FALSE(atlas->addNode(filled(4, 4, 0xFFFFFFFF)));
    EXPECT_FALSE(atlas->addNode(std::string("gfxtest:none.png")));
    EXPECT_EQ(atlas->get_nodes().size(), 1u);
}

TEST_F(FlxAtlasTest, TooLargeFirstImageChangesNothing) {
    auto atlas = make<FlxAtlas>("big");
    EXPECT_FALSE(atlas->addNode(filled(1024, 8, 0xFFFFFFFF), std::string("wide")));  // 1025 with the border
    EXPECT_EQ(atlas->get_width(), 128);
    EXPECT_FALSE(atlas->root->left);
    EXPECT_FALSE(atlas->bitmapData);
    EXPECT_TRUE(atlas->get_nodes().empty());

    // Without a maximum the bitmap size cap still holds, reported before the tree changes.
    atlas->maxWidth = 0;
    atlas->maxHeight = 0;
    EXPECT_THROW(atlas->addNode(filled(BitmapData::kMaxSide, 1, 0xFFFFFFFF), std::string("cap")), flx::FlxException);
    EXPECT_EQ(atlas->get_width(), 128);
    EXPECT_FALSE(atlas->bitmapData);
}

TEST_F(FlxAtlasTest, GrowthPicksTheSmallerAreaAndTiesGoRight) {
    const FlxPoint min(16, 16), max(1024, 1024);
    auto atlas = make<FlxAtlas>("grow", false, 0, false, &min, &max);
    ASSERT_TRUE(atlas->addNode(filled(16, 16, 0xFFFF0000), std::string("a")));
    // Full root: right (32 x 16) and bottom (16 x 32) have equal areas.
    Ref<FlxNode> b = atlas->addNode(filled(16, 16, 0xFF00FF00), std::string("b"));
    expectRect(b.get(), 16, 0, 16, 16);
    EXPECT_EQ(atlas->get_width(), 32);
    EXPECT_EQ(atlas->get_height(), 16);
    EXPECT_EQ(atlas->bitmapData->getPixel32(20, 4), 0xFF00FF00u);
    EXPECT_EQ(atlas->bitmapData->getPixel32(4, 4), 0xFFFF0000u);  // the old content moved over

    // 40 x 4: right gives 72 x 16 (1152), bottom 40 x 20 (800).
    Ref<FlxNode> c = atlas->addNode(filled(40, 4, 0xFF0000FF), std::string("c"));
    expectRect(c.get(), 0, 16, 40, 4);
    EXPECT_EQ(atlas->get_width(), 40);
    EXPECT_EQ(atlas->get_height(), 20);
    // The bitmap grew before the drawing; everything is where its node says.
    EXPECT_EQ(atlas->bitmapData->width(), 40);
    EXPECT_EQ(atlas->bitmapData->getPixel32(30, 17), 0xFF0000FFu);
    EXPECT_EQ(atlas->bitmapData->getPixel32(20, 4), 0xFF00FF00u);

    // Free space left by growth is used before growing again.
    Ref<FlxNode> d = atlas->addNode(filled(8, 16, 0xFFFFFF00), std::string("d"));
    expectRect(d.get(), 32, 0, 8, 16);
    EXPECT_EQ(atlas->get_width(), 40);
}

TEST_F(FlxAtlasTest, AtlasWithoutMaximumReusesFreeSpace) {
    // A 0 maximum means no limit; its free leaves are found like any others.
    auto atlas = make<FlxAtlas>("open");
    atlas->maxWidth = 0;
    atlas->maxHeight = 0;
    ASSERT_TRUE(atlas->addNode(filled(10, 10, 0xFFFF0000), std::string("a")));
    Ref<FlxNode> b = atlas->addNode(filled(10, 10, 0xFF00FF00), std::string("b"));
    expectRect(b.get(), 11, 0, 11, 11);
    EXPECT_EQ(atlas->get_width(), 128);
    // Growth still works past the old maximum.
    Ref<FlxNode> wide = atlas->addNode(filled(2000, 10, 0xFF0000FF), std::string("wide"));
    ASSERT_TRUE(wide);
    EXPECT_EQ(atlas->bitmapData->getPixel32(wide->get_x() + 1999, wide->get_y()), 0xFF0000FFu);
}

TEST_F(FlxAtlasTest, TurnedImagesAreStoredClockwiseAndPaintUpright) {
    auto atlas = make<FlxAtlas>("turn", false, 1, true);
    ASSERT_TRUE(atlas->addNode(filled(20, 100, 0xFF808080), std::string("tall")));
    // Left free beside... below the tall one: 21 x 27. A 25 x 19 image fits it only turned.
    auto image = numbered(25, 19, 0x11);
    Ref<FlxNode> turned = atlas->addNode(image, std::string("turned"));
    ASSERT_TRUE(turned);
    EXPECT_TRUE(turned->rotated);
    expectRect(turned.get(), 0, 101, 20, 26);
    // Clockwise: the image's pixel (i, j) is stored at (h - 1 - j, i).
    EXPECT_EQ(atlas->bitmapData->getPixel32(0 + 18 - 3, 101 + 7), image->getPixel32(7, 3));
    EXPECT_EQ(atlas->bitmapData->getPixel32(0 + 18, 101), image->getPixel32(0, 0));

    FlxFrame* f = atlas->getAtlasFrames()->getByName("turned");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->angle, -90);
    EXPECT_EQ(f->frame->width, 19);
    EXPECT_EQ(f->frame->height, 25);
    EXPECT_EQ(f->sourceSize->x, 25);
    EXPECT_EQ(f->sourceSize->y, 19);
    auto upright = f->paint();
    ASSERT_EQ(upright->width(), 25);
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 25; ++x) ASSERT_EQ(upright->getPixel32(x, y), image->getPixel32(x, y)) << x << "," << y;

    // The upright bake of the turned frame is the image.
    auto sprite = make<flx::FlxSprite>();
    sprite->loadRotatedFrame(f, 4);
    auto cell = sprite->frame->paint();
    EXPECT_EQ(cell->getPixel32(12 - 12 + 3, 12 - 9 + 5), image->getPixel32(3, 5));
}

TEST_F(FlxAtlasTest, BatchesAreSortedStably) {
    auto atlas = make<FlxAtlas>("batch");
    EXPECT_FALSE(atlas->addNodes({filled(4, 4, ~0u), filled(4, 4, ~0u), filled(4, 4, ~0u)}, {"a", "b"}));
    EXPECT_TRUE(atlas->get_nodes().empty());
    EXPECT_EQ(atlas->generateFromQueue(), atlas.get());
    EXPECT_TRUE(atlas->get_nodes().empty());

    // Wider first, then taller; equal entries keep their order.
    atlas->createQueue()
        ->addToQueue(filled(10, 5, ~0u), "w10h5")
        ->addToQueue(filled(20, 3, ~0u), "w20h3")
        ->addToQueue(filled(20, 8, ~0u), "w20h8")
        ->addToQueue(filled(10, 5, ~0u), "w10h5 again");
    atlas->generateFromQueue();
    std::vector<std::string> order;
    for (const auto& n : atlas->get_nodes()) order.push_back(n->key);
    EXPECT_EQ(order, (std::vector<std::string>{"w20h8", "w20h3", "w10h5", "w10h5 again"}));
    // The queue is used up.
    atlas->generateFromQueue();
    EXPECT_EQ(atlas->get_nodes().size(), 4u);

    // With rotation, by area alone.
    auto turning = make<FlxAtlas>("turning", false, 1, true);
    const FlxAtlas::AtlasQueueEntry small{filled(20, 3, ~0u), "s"}, large{filled(10, 8, ~0u), "l"};
    EXPECT_GT(turning->bitmapSorter(small, large), 0);
    EXPECT_LT(atlas->bitmapSorter(small, large), 0);
}

TEST_F(FlxAtlasTest, SizeSetters) {
    const FlxPoint min(600, 200), max(1024, 200);
    auto atlas = make<FlxAtlas>("sizes", false, 1, false, &min, &max);
    EXPECT_EQ(atlas->maxHeight, 200);
    EXPECT_FALSE(atlas->set_powerOfTwo(true));  // the height would round up to 256
    EXPECT_FALSE(atlas->powerOfTwo);
    EXPECT_EQ(atlas->get_width(), 600);

    EXPECT_EQ(atlas->set_maxWidth(500), 1024);  // below the minimum
    EXPECT_EQ(atlas->set_width(700), 700);
    EXPECT_EQ(atlas->get_width(), 700);
    EXPECT_EQ(atlas->set_maxWidth(650), 1024);  // below the current width
    EXPECT_EQ(atlas->set_maxWidth(800), 800);
    EXPECT_EQ(atlas->set_width(900), 900);  // past the maximum: asked, not applied
    EXPECT_EQ(atlas->get_width(), 700);

    // A minimum above the maximum is ignored: 128 stays, and the maximum,
    // not above the minimum asked for, becomes the minimum.
    const FlxPoint hugeMin(2000, 2000);
    auto clamped = make<FlxAtlas>("clamped", false, 1, false, &hugeMin);
    EXPECT_EQ(clamped->minWidth, 128);
    EXPECT_EQ(clamped->maxWidth, 128);

    // Power of two applied to a filled atlas keeps its content at the top left.
    const FlxPoint m100(100, 100);
    auto p2 = make<FlxAtlas>("p2", false, 0, false, &m100);
    ASSERT_TRUE(p2->addNode(filled(100, 100, 0xFFFF0000), std::string("red")));
    EXPECT_TRUE(p2->set_powerOfTwo(true));
    EXPECT_EQ(p2->get_width(), 128);
    EXPECT_EQ(p2->root->left->left->get_width(), 100);
    Ref<FlxNode> next = p2->addNode(filled(20, 20, 0xFF00FF00), std::string("green"));
    ASSERT_TRUE(next);
    EXPECT_GE(next->get_x() + next->get_y(), 100);
}

TEST_F(FlxAtlasTest, LibGdxTextReadsBackAsTheSameFrames) {
    auto atlas = make<FlxAtlas>("gdx", false, 1, true);
    atlas->addNode(numbered(20, 100, 1), std::string("tall"));
    atlas->addNode(numbered(25, 19, 2), std::string("turned"));
    atlas->addNode(numbered(30, 12, 3), std::string("plain"));
    ASSERT_EQ(atlas->get_nodes().size(), 3u);
    ASSERT_TRUE(atlas->get_nodes()[1]->rotated);

    const std::string text = atlas->getLibGdxData();
    const FlxNode& plain = *atlas->get_nodes()[2];
    const std::string plainLines = "plain\n  rotate: false\n  xy: " + std::to_string(plain.get_x()) + ", " +
                                   std::to_string(plain.get_y()) +
                                   "\nsize: 30, 12\norig: 30, 12\n  offset: 0, 0\n  index: -1\n";
    EXPECT_EQ(text, "\ngdx\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                    "tall\n  rotate: false\n  xy: 0, 0\nsize: 20, 100\norig: 20, 100\n  offset: 0, 0\n  index: -1\n"
                    "turned\n  rotate: true\n  xy: 0, 101\nsize: 19, 25\norig: 25, 19\n  offset: 0, 0\n  index: -1\n" +
                        plainLines);

    // Read back over the same pixels (a copy: the atlas bitmap's own graphic
    // would answer with the packer's collection itself).
    Ref<FlxAtlasFrames> packed = atlas->getAtlasFrames();
    Ref<FlxAtlasFrames> read = FlxAtlasFrames::fromLibGdx(atlas->bitmapData->clone(), text);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->get_numFrames(), packed->get_numFrames());
    for (int i = 0; i < packed->get_numFrames(); ++i) {
        const FlxFrame* p = packed->getByIndex(i);
        const FlxFrame* r = read->getByIndex(i);
        SCOPED_TRACE(*p->name);
        EXPECT_EQ(*r->name, *p->name);
        EXPECT_EQ(r->frame->x, p->frame->x);
        EXPECT_EQ(r->frame->y, p->frame->y);
        EXPECT_EQ(r->frame->width, p->frame->width);
        EXPECT_EQ(r->frame->height, p->frame->height);
        EXPECT_EQ(r->sourceSize->x, p->sourceSize->x);
        EXPECT_EQ(r->sourceSize->y, p->sourceSize->y);
        if (p->angle == 0) {
            EXPECT_EQ(r->angle, 0);
            EXPECT_EQ(r->offset->x, 0);
            EXPECT_EQ(r->offset->y, 0);
        }
    }
}

TEST_F(FlxAtlasTest, SpacedTilesAndNodeFrames) {
    auto atlas = make<FlxAtlas>("tiles");
    auto strip = numbered(32, 16);
    FlxPoint* size = FlxPoint::get(16, 16);
    const FlxPoint spacing(2, 0), border(1, 1);
    Ref<flx::FlxTileFrames> tiles =
        atlas->addNodeWithSpacesAndBorders(strip, std::string("strip"), size, &spacing, &border);
    ASSERT_TRUE(tiles);
    EXPECT_EQ(size->x, 18);  // the caller's size grew by the border
    ASSERT_EQ(tiles->get_numFrames(), 2);
    FlxFrame* second = tiles->getByIndex(1);
    EXPECT_EQ(second->frame->width, 16);
    EXPECT_EQ(second->parent.get(), atlas->get_graphic());
    auto painted = second->paint();
    EXPECT_EQ(painted->getPixel32(0, 0), strip->getPixel32(16, 0));
    EXPECT_EQ(painted->getPixel32(15, 15), strip->getPixel32(31, 15));

    // The same request again gives the same tiles.
    FlxPoint* size2 = FlxPoint::get(16, 16);
    EXPECT_EQ(atlas->addNodeWithSpacesAndBorders(strip, std::string("strip"), size2, &spacing, &border).get(),
              tiles.get());
    EXPECT_EQ(atlas->get_nodes().size(), 1u);
    size->put();
    size2->put();

    Ref<FlxNode> node = atlas->get_nodes()[0];
    auto image = node->getImageFrame();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->get_frame()->frame->width, 38);
    EXPECT_EQ(image->get_frame()->frame->height, 18);
    auto free = make<FlxNode>(FlxRect::get(0, 0, 4, 4), atlas.get());
    EXPECT_FALSE(free->getImageFrame());
}

TEST_F(FlxAtlasTest, StateSwitchesDestroyWhatNothingKeeps) {
    auto transient = make<FlxAtlas>("transient");
    transient->addNode(filled(8, 8, ~0u), std::string("a"));
    transient->getAtlasFrames();

    // Persistent, shown by a sprite that outlives the state.
    auto kept = make<FlxAtlas>("kept");
    kept->set_persist(true);
    Ref<FlxNode> node = kept->addNode(filled(8, 8, 0xFFFF0000), std::string("a"));
    auto sprite = make<flx::FlxSprite>();
    sprite->set_frames(node->getImageFrame());
    EXPECT_TRUE(kept->get_graphic()->persist);

    // Persistent but unused.
    auto unused = make<FlxAtlas>("unused");
    unused->set_persist(true);
    unused->addNode(filled(8, 8, ~0u), std::string("a"));
    unused->getAtlasFrames();

    switchState();
    EXPECT_TRUE(transient->destroyed());
    EXPECT_FALSE(FlxG::bitmap->get("transient"));
    EXPECT_FALSE(kept->destroyed());
    EXPECT_TRUE(FlxG::bitmap->get("kept"));
    EXPECT_TRUE(unused->destroyed());

    sprite->destroy();
    switchState();
    EXPECT_TRUE(kept->destroyed());

    // An atlas dropped without destroy leaves no listener behind.
    {
        auto dropped = make<FlxAtlas>("dropped");
        dropped->addNode(filled(8, 8, ~0u), std::string("a"));
    }
    switchState();
}

TEST_F(FlxAtlasTest, AGraphicThatLeftTheCacheIsMadeAgain) {
    auto atlas = make<FlxAtlas>("again");
    Ref<FlxNode> node = atlas->addNode(filled(8, 8, 0xFFFF0000), std::string("a"));
    auto sprite = make<flx::FlxSprite>();
    sprite->set_frames(node->getImageFrame());
    flx::FlxGraphic* first = atlas->get_graphic();
    sprite->destroy();  // the last user: the graphic is destroyed
    EXPECT_TRUE(first->destroyed());

    Ref<FlxNode> other = atlas->addNode(filled(8, 8, 0xFF00FF00), std::string("b"));
    auto image = other->getImageFrame();
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->parent->destroyed());
    EXPECT_EQ(image->parent.get(), FlxG::bitmap->get("again"));
    EXPECT_TRUE(atlas->getAtlasFrames()->getByName("a"));
}

TEST_F(FlxAtlasTest, RepeatedPackingAndClearingKeepsNothing) {
    auto atlas = make<FlxAtlas>("cycle", false, 1, true);
    const auto cycle = [&] {
        atlas->addNode(filled(20, 100, ~0u), std::string("tall"));
        atlas->addNode(filled(25, 19, ~0u), std::string("turned"));
        for (int k = 0; k < 8; ++k) atlas->addNode(filled(30 + k, 12, ~0u), "n" + std::to_string(k));
        auto frames = atlas->getAtlasFrames();
        ASSERT_EQ(frames->get_numFrames(), 10);
        frames = nullptr;
        atlas->clear();
        EXPECT_EQ(atlas->get_width(), 128);
        EXPECT_FALSE(atlas->bitmapData);
    };
    // The first cycle fills the pools with what one cycle needs; from then
    // on each cycle takes and gives back the same rectangles and points.
    cycle();
    const std::int32_t rectsFree = FlxRect::get_pool().get_length();
    const std::int32_t pointsFree = FlxPoint::get_pool().get_length();
    for (int i = 0; i < 100; ++i) cycle();
    EXPECT_EQ(FlxRect::get_pool().get_length(), rectsFree);
    EXPECT_EQ(FlxPoint::get_pool().get_length(), pointsFree);
    // The root's rectangle goes back with the atlas.
    atlas->destroy();
    EXPECT_EQ(FlxRect::get_pool().get_length(), rectsFree + 1);
}

}  // namespace
