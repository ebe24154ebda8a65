// Where the drawn figures end up on the screens that show them: whole inside
// their frames, on one floor on the main stage, inside the story menu's band.
// Atlases are trimmed to the drawn pixels, so each frame's sub-texture is the
// figure's box inside the untrimmed frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/tools/ContentTestSupport.h"

namespace {

using namespace contenttest;

struct Box {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
};

// The drawn box of a frame in untrimmed frame coordinates.
Box drawnBox(const Frame& f) {
    return {double(-f.frameX), double(-f.frameY), double(-f.frameX + f.w), double(-f.frameY + f.h)};
}

double frameW(const Frame& f) { return f.frameW ? f.frameW : f.w; }
double frameH(const Frame& f) { return f.frameH ? f.frameH : f.h; }

std::vector<Frame> atlas(const std::string& name) {
    return loadFrames("assets/shared/images/" + name + ".xml");
}

TEST(ContentFigureFit, PlayerDeathFramesHoldTheWholeBodyWithItInTheMiddle) {
    // The game-over camera heads for the middle of the dead figure's frame.
    struct Case {
        const char* prefix;
        double offX, offY;  // the roster's offsets of the three animations
    };
    const Case cases[] = {{"BF dies", 37, 11}, {"BF Dead Loop", 37, 5}, {"BF Dead confirm", 37, 69}};
    const std::vector<Frame> frames = atlas("BOYFRIEND");
    const auto idle = byPrefix(frames, "BF idle dance");
    ASSERT_FALSE(idle.empty());
    const Box stood = drawnBox(*idle.front());
    // Where he stood, with the idle animation's offset of (-5, 0).
    const double stoodMid = (stood.x0 + stood.x1) / 2 + 5, floor = stood.y1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        const auto list = byPrefix(frames, c.prefix);
        ASSERT_FALSE(list.empty());
        for (const Frame* f : list) {
            const Box b = drawnBox(*f);
            EXPECT_GT(b.x0, 0) << f->name;
            EXPECT_GT(b.y0, 0) << f->name;
            EXPECT_LT(b.x1, frameW(*f)) << f->name << " reaches the frame's right edge";
            EXPECT_LT(b.y1, frameH(*f)) << f->name << " reaches the frame's bottom";
        }
        // The last frame lies flat: the middle of the frame is on the body,
        // the body lies on the floor where he stood.
        const Frame& last = *list.back();
        const Box b = drawnBox(last);
        EXPECT_NEAR((b.x0 + b.x1) / 2, frameW(last) / 2, 8);
        EXPECT_NEAR((b.y0 + b.y1) / 2, frameH(last) / 2, 8);
        const double mid = (b.x0 + b.x1) / 2 - c.offX, bottom = b.y1 - c.offY;
        EXPECT_NEAR(mid, stoodMid, 60) << "lies beside the spot he stood on";
        EXPECT_NEAR(bottom, floor, 12) << "lies on the floor he stood on";
        EXPECT_GT(b.x1 - b.x0, b.y1 - b.y0) << "lying, not standing";
    }
}

TEST(ContentFigureFit, MainStageFeetShareOneFloor) {
    // Sprite places on the main stage and the roster's idle offsets.
    struct Placed {
        const char* atlas;
        const char* idle;
        double y, offY;
    };
    const Placed placed[] = {{"BOYFRIEND", "BF idle dance", 450, 0},
                             {"GF_assets", "GF Dancing Beat", 130, -9},
                             {"DADDY_DEAREST", "Dad idle dance", 100, 0}};
    std::vector<double> feet;
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.atlas);
        const std::vector<Frame> frames = atlas(p.atlas);
        const auto list = byPrefix(frames, p.idle);
        ASSERT_FALSE(list.empty());
        double low = -1e9;
        for (const Frame* f : list) {
            const Box b = drawnBox(*f);
            EXPECT_GT(b.y0, 0) << f->name;
            EXPECT_LT(b.y1, frameH(*f)) << f->name;
            low = std::max(low, p.y - p.offY + b.y1);
        }
        feet.push_back(low);
    }
    for (size_t i = 1; i < feet.size(); ++i)
        EXPECT_NEAR(feet[i], feet[0], 4) << placed[i].atlas << " stands off the player's floor";
}

TEST(ContentFigureFit, StoryMenuFiguresStandInTheBandAndTheWindow) {
    // The menu's slots (place, size factor, mirrored) and each character's
    // setting (offset, size factor, art facing the other way).
    struct Slot {
        double x, y, scale;
        bool flipped;
    };
    const Slot left{0, 100, 0.5, false}, middle{450, 25, 0.9, true}, right{850, 100, 0.5, true};
    struct Case {
        const char* prefix;
        Slot slot;
        double offX, offY, scale;
        bool flipped;
    };
    const Case cases[] = {
        {"BF idle dance white", middle, 0, -20, 1.0, true},
        {"BF HEY!!", middle, 0, -20, 1.0, true},
        {"GF Dancing Beat WHITE", right, 50, 80, 1.5, true},
        {"Dad idle dance BLACK LINE", left, -15, 130, 1.0, false},
        {"vantor idle", left, -15, 60, 1.0, false},
        {"spooky dance idle BLACK LINES", left, 20, 30, 1.0, false},
        {"Pico Idle Dance", left, 0, 0, 1.0, true},
        {"Mom Idle BLACK LINES", left, -30, 140, 0.85, false},
        {"Parent Christmas Idle", left, 100, 130, 1.8, false},
        {"SENPAI idle Black Lines", left, -40, -45, 1.4, false},
    };
    const std::vector<Frame> frames = loadFrames("assets/images/campaign_menu_UI_characters.xml");
    ASSERT_FALSE(frames.empty());
    // Every slot is sized from the first frame's width, so one size for all
    // keeps the slot's scale.
    const double w0 = frameW(frames.front()), h0 = frameH(frames.front());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        const auto list = byPrefix(frames, c.prefix);
        ASSERT_FALSE(list.empty());
        const double sc = c.slot.scale * c.scale;
        const bool flip = c.flipped != c.slot.flipped;
        for (const Frame* f : list) {
            ASSERT_EQ(frameW(*f), w0);
            ASSERT_EQ(frameH(*f), h0);
            Box b = drawnBox(*f);
            if (flip) b = {w0 - b.x1, b.y0, w0 - b.x0, b.y1};
            // Scaled about the frame's middle, moved by the offset.
            const double ox = c.slot.x - c.offX + w0 / 2, oy = c.slot.y - c.offY + h0 / 2;
            const double x0 = ox + (b.x0 - w0 / 2) * sc, x1 = ox + (b.x1 - w0 / 2) * sc;
            const double y0 = oy + (b.y0 - h0 / 2) * sc, y1 = oy + (b.y1 - h0 / 2) * sc;
            EXPECT_GE(y0, 56) << f->name << " above the band";
            EXPECT_LE(y1, 456) << f->name << " below the band";
            EXPECT_GE(x0, 0) << f->name;
            EXPECT_LE(x1, 1280) << f->name;
            EXPECT_GT(y1 - y0, 100) << f->name << " too small to read";
        }
    }
}

}  // namespace
