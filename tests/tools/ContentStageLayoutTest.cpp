// The play screen's line-up: the game puts the girlfriend, the opponent and
// the player at fixed places (with the per-opponent and per-stage moves and
// the roster's drawing offsets), so where each figure stands on stage is
// decided by where the drawing sits inside its frames. Opponent left, the
// girlfriend on her speakers in the middle, the player right, none of them
// drawn over her.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/tools/ContentTestSupport.h"

namespace {

using namespace contenttest;

struct Box {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

struct Placed {
    const char* atlas;     // under assets/shared/images, no extension
    const char* packer;    // nullptr: Sparrow xml; else the .txt
    const char* idle;      // the frames shown between notes
    double x, y;           // the sprite's place on the stage
    double offX, offY;     // the roster's offset of the idle animation
    double scale;          // 6 for the pixel-art characters
    bool flipX;
};

// The visible pixels of every idle frame, put where the screen draws the
// sprite. Scaled sprites grow about the frame's centre; a flipped one is
// mirrored inside its frame.
Box placedIdle(const Placed& p) {
    const std::string base = std::string("assets/shared/images/") + p.atlas;
    const std::vector<Frame> frames = loadFrames(base + (p.packer ? ".txt" : ".xml"));
    const Image sheet = loadPng(base + ".png");
    Box b;
    if (!sheet.ok()) return b;
    const std::string prefix = p.idle;
    for (const Frame& f : frames) {
        if (f.name.size() != prefix.size() + 4 || f.name.rfind(prefix, 0) != 0) continue;
        int vx0 = f.w, vy0 = f.h, vx1 = 0, vy1 = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x)
                if (sheet.alpha(f.x + x, f.y + y) > 16) {
                    vx0 = std::min(vx0, x);
                    vy0 = std::min(vy0, y);
                    vx1 = std::max(vx1, x + 1);
                    vy1 = std::max(vy1, y + 1);
                }
        if (vx0 >= vx1) continue;
        const double fw = f.frameW ? f.frameW : f.w, fh = f.frameH ? f.frameH : f.h;
        double l = -f.frameX + vx0, r = -f.frameX + vx1;
        if (p.flipX) {
            const double ml = fw - r;
            r = fw - l;
            l = ml;
        }
        const double t = -f.frameY + vy0, bt = -f.frameY + vy1;
        const double ox = p.x - p.offX + fw / 2 * (1 - p.scale), oy = p.y - p.offY + fh / 2 * (1 - p.scale);
        b.x0 = std::min(b.x0, ox + l * p.scale);
        b.x1 = std::max(b.x1, ox + r * p.scale);
        b.y0 = std::min(b.y0, oy + t * p.scale);
        b.y1 = std::max(b.y1, oy + bt * p.scale);
    }
    return b;
}

double overlapWidth(const Box& a, const Box& b) {
    const double w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    const double h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return (w > 0 && h > 0) ? w : 0;
}

struct LineUp {
    const char* song;
    Placed dad, gf, bf;
};

constexpr Placed kGf{"GF_assets", nullptr, "GF Dancing Beat", 400, 130, 0, -9, 1, false};
constexpr Placed kBf{"BOYFRIEND", nullptr, "BF idle dance", 770, 450, -5, 0, 1, true};

TEST(ContentStageLayout, OpponentLeftGirlfriendMiddlePlayerRight) {
    // Places: the opponent from (100, 100) with its own move, then the
    // stage's moves for all three.
    const LineUp lineUps[] = {
        {"bopeebo", {"DADDY_DEAREST", nullptr, "Dad idle dance", 100, 100, 0, 0, 1, false}, kGf, kBf},
        {"zuvirod", {"vantordead_assets", nullptr, "vantor idle dance", 100, 450, 0, 0, 1, false}, kGf, kBf},
        {"zuvirod ghost", {"vantorghosty_assets", nullptr, "vantor idle dance", 100, 450, 0, 0, 1, false}, kGf, kBf},
        {"spookeez", {"spooky_kids_assets", nullptr, "spooky dance idle", 100, 300, 0, 0, 1, false}, kGf, kBf},
        {"monster", {"Monster_Assets", nullptr, "monster idle", 100, 200, 0, 0, 1, false}, kGf, kBf},
        {"pico", {"Pico_ZVG_assetss", nullptr, "Pico Idle Dance", 100, 400, 0, 0, 1, true}, kGf, kBf},
        {"milf",
         {"momCar", nullptr, "Mom Idle", 100, 100, 0, 0, 1, false},
         {"gfCar", nullptr, "GF Dancing Beat Hair blowing CAR", 400, 130, 0, 0, 1, false},
         {"bfCar", nullptr, "BF idle dance", 1030, 230, -5, 0, 1, true}},
        {"cocoa",
         {"christmas/mom_dad_christmas_assets", nullptr, "Parent Christmas Idle", -400, 100, 0, 0, 1, false},
         {"christmas/gfChristmas", nullptr, "GF Dancing Beat", 400, 130, 0, -9, 1, false},
         {"christmas/bfChristmas", nullptr, "BF idle dance", 970, 450, -5, 0, 1, true}},
        {"winter-horrorland",
         {"christmas/monsterChristmas", nullptr, "monster idle", 100, 150, 0, 0, 1, false},
         {"christmas/gfChristmas", nullptr, "GF Dancing Beat", 400, 130, 0, -9, 1, false},
         {"christmas/bfChristmas", nullptr, "BF idle dance", 1090, 450, -5, 0, 1, true}},
        {"senpai",
         {"weeb/senpai", nullptr, "Senpai Idle", 250, 460, 0, 0, 6, false},
         {"weeb/gfPixel", nullptr, "GF IDLE", 580, 430, 0, 0, 6, false},
         {"weeb/bfPixel", nullptr, "BF IDLE", 970, 670, 0, 0, 6, true}},
        {"roses",
         {"weeb/senpai", nullptr, "Angry Senpai Idle", 250, 460, 0, 0, 6, false},
         {"weeb/gfPixel", nullptr, "GF IDLE", 580, 430, 0, 0, 6, false},
         {"weeb/bfPixel", nullptr, "BF IDLE", 970, 670, 0, 0, 6, true}},
        {"thorns",
         {"weeb/spirit", "txt", "idle spirit_", -50, 200, -220, -280, 6, false},
         {"weeb/gfPixel", nullptr, "GF IDLE", 580, 430, 0, 0, 6, false},
         {"weeb/bfPixel", nullptr, "BF IDLE", 970, 670, 0, 0, 6, true}},
    };
    for (const LineUp& u : lineUps) {
        SCOPED_TRACE(u.song);
        const Box dad = placedIdle(u.dad), gf = placedIdle(u.gf), bf = placedIdle(u.bf);
        ASSERT_FALSE(dad.empty() || gf.empty() || bf.empty()) << "idle frames missing";
        const double gfWide = gf.x1 - gf.x0, gfTall = gf.y1 - gf.y0;
        EXPECT_LE(overlapWidth(dad, gf), gfWide * 0.08)
            << "opponent " << dad.x0 << ".." << dad.x1 << " over girlfriend " << gf.x0 << ".." << gf.x1;
        EXPECT_LT((dad.x0 + dad.x1) / 2, gf.x0) << "opponent's middle left of the girlfriend";
        EXPECT_EQ(overlapWidth(bf, gf), 0)
            << "player " << bf.x0 << ".." << bf.x1 << " over girlfriend " << gf.x0 << ".." << gf.x1;
        EXPECT_GT(bf.x0, (gf.x0 + gf.x1) / 2) << "player right of the girlfriend";
        // Standing on the floor: the feet no higher than the speakers' foot.
        EXPECT_GE(dad.y1, gf.y1 - gfTall * 0.15) << "opponent's feet " << dad.y1 << ", speakers' foot " << gf.y1;
    }
}

// The dancers behind the singers stand on their stage's floor: the lowest
// visible row of every frame of a dance, put where the screen puts the
// sprite, against the first visible row of the floor's picture in the
// dancers' columns. The school girls (scroll 0.9) stand on the street's
// sidewalk (0.95), so their line may sit a little lower in either view.
struct FloorRow {
    const char* what;
    const char* atlas;   // the dancers, under assets/shared/images
    const char* prefix;  // their frames
    double x, y, scale;  // where the sprite's frame box is drawn
    const char* floor;   // the floor's picture (first frame of an atlas)
    bool floorAtlas;
    double floorX, floorY, floorScale;
    double below;        // the feet may sit this far below the floor's top
};

// World rows of the visible pixels of one frame's columns [x0, x1) (world).
struct Span {
    double top = 1e9, bottom = -1e9;
};

Span visibleRows(const Image& sheet, const Frame& f, double x, double y, double scale, double x0, double x1) {
    Span s;
    for (int fy = 0; fy < f.h; ++fy)
        for (int fx = 0; fx < f.w; ++fx) {
            const double wx = x + (f.frameX ? -f.frameX : 0) * scale + fx * scale;
            if (wx < x0 || wx >= x1 || sheet.alpha(f.x + fx, f.y + fy) <= 16) continue;
            const double wy = y + ((f.frameY ? -f.frameY : 0) + fy) * scale;
            s.top = std::min(s.top, wy);
            s.bottom = std::max(s.bottom, wy + scale);
        }
    return s;
}

TEST(ContentStageLayout, DancersStandOnTheirStagesFloor) {
    const FloorRow rows[] = {
        {"limo dancers on the car behind", "limo/limoDancer", "bg dancer sketch PINK", 130, 80, 1, "limo/bgLimo", true,
         -200, 480, 1, 0},
        {"school girls on the sidewalk", "weeb/bgFreaks", "BG girls group", -100, 190, 6, "weeb/weebStreet", false, -200,
         0, 6, 30},
    };
    for (const FloorRow& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string base = std::string("assets/shared/images/") + r.atlas;
        const Image sheet = loadPng(base + ".png");
        ASSERT_TRUE(sheet.ok());
        const std::vector<Frame> frames = loadFrames(base + ".xml");
        const std::vector<const Frame*> dance = byPrefix(frames, r.prefix);
        ASSERT_FALSE(dance.empty());
        const std::string floorBase = std::string("assets/shared/images/") + r.floor;
        const Image floorSheet = loadPng(floorBase + ".png");
        ASSERT_TRUE(floorSheet.ok());
        Frame floor;
        if (r.floorAtlas) {
            floor = loadFrames(floorBase + ".xml").at(0);
        } else {
            floor.w = floorSheet.width();
            floor.h = floorSheet.height();
        }
        for (const Frame* f : dance) {
            SCOPED_TRACE(f->name);
            const Span feet = visibleRows(sheet, *f, r.x, r.y, r.scale, -1e9, 1e9);
            ASSERT_LT(feet.top, feet.bottom) << "an empty frame";
            const Span under = visibleRows(floorSheet, floor, r.floorX, r.floorY, r.floorScale, r.x,
                                           r.x + (f->frameW ? f->frameW : f->w) * r.scale);
            ASSERT_LT(under.top, under.bottom) << "no floor under the dancers";
            EXPECT_GE(feet.bottom, under.top - 2) << "floating above the floor";
            EXPECT_LE(feet.bottom, under.top + r.below + 2) << "sunk into the floor";
        }
    }
}

}  // namespace
