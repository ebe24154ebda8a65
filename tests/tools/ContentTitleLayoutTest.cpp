// The title screen's picture: the logo sprite stands at (-150, -100) and
// draws over the dancing figure at (212, 50.4), so the drawings inside their
// frames decide whether both can be seen. Every frame's visible block, put
// where the screen puts the sprite, stays on the 1280 x 720 screen, the two
// never overlap, and the figure keeps above the "press enter" line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/tools/ContentTestSupport.h"

namespace {

using namespace contenttest;

struct Box {
    double x0, y0, x1, y1;
};

// Union of the visible blocks of every frame with the prefix, on screen.
Box placedBlocks(const std::string& xml, const std::string& prefix, double sx, double sy) {
    const std::vector<Frame> frames = loadFrames(xml);
    Box b{1e9, 1e9, -1e9, -1e9};
    for (const Frame* f : byPrefix(frames, prefix)) {
        // Trimmed frames are the drawing's visible block; frameX/frameY say
        // where that block sits in the untrimmed frame (negated).
        const double x = sx - f->frameX, y = sy - f->frameY;
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x + f->w);
        b.y1 = std::max(b.y1, y + f->h);
    }
    return b;
}

TEST(ContentTitleLayout, LogoUpperLeftAndFigureToTheRightBothVisible) {
    constexpr double kW = 1280, kH = 720;
    const Box logo = placedBlocks("assets/images/logoBumpin.xml", "logo bumpin", -150, -100);
    const Box gf = placedBlocks("assets/images/gfDanceTitle.xml", "gfDance", kW * 0.4 - 300, kH * 0.07);
    ASSERT_LT(logo.x0, logo.x1) << "no logo frames";
    ASSERT_LT(gf.x0, gf.x1) << "no figure frames";

    struct Check {
        const char* what;
        double value, limit;
        bool atMost;
    };
    const Check checks[] = {
        {"logo left edge on screen", logo.x0, 0, false},
        {"logo top on screen", logo.y0, 0, false},
        {"logo in the left half", logo.x1, kW * 0.55, true},
        {"logo in the upper part", logo.y1, kH * 0.65, true},
        {"figure top on screen", gf.y0, 0, false},
        {"figure right edge on screen", gf.x1, kW, true},
        {"figure right of the logo", gf.x0, logo.x1, false},
        {"figure above the press-enter line", gf.y1, kH * 0.8, true},
        {"figure tall enough to read", gf.y1 - gf.y0, kH * 0.5, false},
    };
    for (const Check& c : checks) {
        if (c.atMost)
            EXPECT_LE(c.value, c.limit) << c.what;
        else
            EXPECT_GE(c.value, c.limit) << c.what;
    }
}

}  // namespace
