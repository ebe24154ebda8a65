/*
 * Checks the table that turns finger reports from touch devices into stage events with small touch
 * ids and pixel coordinates. A begin takes an id, moves and ends look it up by device and finger
 * together, and an end frees it for a later begin. The table keeps state between calls, so the
 * order of the reports decides the expected ids. Reports that yield no event make translate return
 * false.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/TouchPointTable.h"

using namespace platform;
using K = WindowEvent::Kind;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Finger reports in, stage reports out: "kind#id@x,y" or "-" for a drop.
TEST(TouchPointTableTest, FingersGetTheLowestFreeIdAndWindowPixels) {
    struct Row {
        K kind;
        std::int64_t device, finger;
        double nx, ny;
        const char* out;
    };
    // The rows form one sequence against one table, so inserting or moving a row can change the
    // ids below it. Positions are fractions of a 1280 x 720 window: 0.5, 0.25 becomes 640, 180.
    const Row rows[] = {
        {K::TouchBegin, 1, 900, 0.5, 0.25, "begin#0@640,180"},
        {K::TouchBegin, 1, 17, 0.1, 0.1, "begin#1@128,72"},
        {K::TouchMove, 1, 900, 0.75, 0.5, "move#0@960,360"},
        {K::TouchMove, 1, 900, kNaN, 0.5, "-"},
        {K::TouchMove, 1, 900, 0.5, kInf, "-"},
        {K::TouchBegin, 1, 5, -kInf, 0, "-"},
        {K::TouchMove, 1, 5, 0.2, 0.2, "-"},  // never seen down
        {K::TouchEnd, 1, 5, 0.2, 0.2, "-"},
        {K::TouchEnd, 1, 900, 0.9, 0.9, "end#0@1152,648"},
        {K::TouchMove, 1, 900, 0.9, 0.9, "-"},  // lifted
        {K::TouchBegin, 2, 900, 0, 0, "begin#0@0,0"},  // another device's finger 900
        {K::TouchBegin, 1, 900, 1, 1, "begin#2@1280,720"},
        {K::TouchBegin, 1, 900, 0.5, 0.5, "begin#2@640,360"},  // begun twice: same id
        {K::TouchEnd, 1, 17, kNaN, kNaN, "end#1@128,72"},  // lifts where it was
        {K::TouchBegin, 3, 1, 1.5, -0.25, "begin#1@1920,-180"},  // off the window: as reported
        {K::MouseMove, 1, 1, 0, 0, "-"},
    };
    TouchPointTable table;
    for (const Row& r : rows) {
        WindowEvent out;
        std::string got = "-";
        if (table.translate(r.kind, r.device, r.finger, r.nx, r.ny, 1280, 720, out)) {
            const char* name = out.kind == K::TouchBegin ? "begin" : out.kind == K::TouchMove ? "move" : "end";
            // Rounded rather than cut off, so a product a hair below a whole pixel still prints as
            // that pixel.
            got = std::string(name) + "#" + std::to_string(out.touchPointID) + "@" +
                  std::to_string(static_cast<int>(std::lround(out.x))) + "," +
                  std::to_string(static_cast<int>(std::lround(out.y)));
        }
        EXPECT_EQ(got, r.out) << static_cast<int>(r.kind) << " finger " << r.finger;
    }
    // Still down are device 2's finger 900 (id 0), device 3's finger 1 (id 1) and device 1's
    // finger 900 (id 2).
    EXPECT_EQ(table.fingersDown(), 3u);
    table.clear();
    WindowEvent out;
    EXPECT_FALSE(table.translate(K::TouchEnd, 2, 900, 0, 0, 1280, 720, out)) << "forgotten";
}

TEST(TouchPointTableTest, TwoFingersThenTheFirstAgain) {
    TouchPointTable table;
    WindowEvent a, b, c;
    ASSERT_TRUE(table.translate(K::TouchBegin, 1, 10, 0.1, 0.1, 100, 100, a));
    ASSERT_TRUE(table.translate(K::TouchBegin, 1, 11, 0.2, 0.2, 100, 100, b));
    EXPECT_EQ(a.touchPointID, 0);
    EXPECT_EQ(b.touchPointID, 1);
    ASSERT_TRUE(table.translate(K::TouchEnd, 1, 10, 0.1, 0.1, 100, 100, a));
    // Id 0 came free while id 1 is still held, so the new finger gets 0, not 2.
    ASSERT_TRUE(table.translate(K::TouchBegin, 1, 12, 0.3, 0.3, 100, 100, c));
    EXPECT_EQ(c.touchPointID, 0) << "the lowest id no finger holds";
    ASSERT_TRUE(table.translate(K::TouchMove, 1, 11, 0.4, 0.4, 100, 100, b));
    EXPECT_EQ(b.touchPointID, 1) << "an id stays with its finger";
}

}  // namespace
