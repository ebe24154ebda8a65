/*
 * Checks FlxMatrix's rotations and its single-point transforms against exact values. Quarter and
 * half turns have to move and negate entries without any arithmetic that rounds, so repeated turns
 * return to the very same matrix. The general rotation is then held to the same result.
 */
#include "engine/math/FlxMatrix.h"

#include <gtest/gtest.h>

namespace flx {
namespace {

void expectMatrix(const platform::Matrix& m, double a, double b, double c, double d, double tx, double ty) {
    // Exact comparison of doubles, which still treats -0 and 0 as equal.
    EXPECT_EQ(m.a, a);
    EXPECT_EQ(m.b, b);
    EXPECT_EQ(m.c, c);
    EXPECT_EQ(m.d, d);
    EXPECT_EQ(m.tx, tx);
    EXPECT_EQ(m.ty, ty);
}

TEST(FlxMatrix, QuarterTurnsAreExact) {
    FlxMatrix m;
    m.rotateByPositive90();
    expectMatrix(m, 0, 1, -1, 0, 0, 0);

    // An irrational-looking matrix makes any rounding visible.
    const FlxMatrix start(0.1, 0.7, -0.3, 1.9, 12.25, -3.125);
    // Each turn maps (x, y) to (-y, x) in every pair of entries, so (0.1, 0.7) becomes (-0.7,
    // 0.1). Four of them restore the start bit for bit.
    FlxMatrix turned = start;
    for (int i = 0; i < 4; ++i) turned.rotateByPositive90();
    EXPECT_EQ(turned, start);
    turned.rotateByPositive90().rotateByNegative90();
    EXPECT_EQ(turned, start);
    turned.rotateBy180().rotateBy180();
    EXPECT_EQ(turned, start);
    turned.rotateBy180();
    expectMatrix(turned, -0.1, -0.7, 0.3, -1.9, -12.25, 3.125);
    // The half turn above left the matrix negated, so it is reset before the next sequence.
    turned = start;
    turned.rotateByNegative90().rotateByNegative90();
    FlxMatrix half = start;
    half.rotateBy180();
    EXPECT_EQ(turned, half);
}

TEST(FlxMatrix, RotateWithTrigMatchesTheQuarterTurn) {
    FlxMatrix trig(0.1, 0.7, -0.3, 1.9, 12.25, -3.125);
    FlxMatrix quarter = trig;
    // The cosine comes first here, then the sine.
    trig.rotateWithTrig(0, 1);
    quarter.rotateByPositive90();
    EXPECT_EQ(trig, quarter);  // -0 == 0
}

TEST(FlxMatrix, TransformsSinglePoints) {
    FlxMatrix id;
    EXPECT_EQ(id.transformX(1, 0), 1);
    EXPECT_EQ(id.transformY(1, 0), 0);
    FlxMatrix moved(1, 0, 0, 1, 5, 7);
    EXPECT_EQ(moved.transformX(1, 0), 6);
    EXPECT_EQ(moved.transformY(1, 0), 7);
    FlxMatrix skew(2, 3, 4, 5, 1, 1);
    // The entries a and c feed x, giving 11, while b and d feed y, giving 14.
    EXPECT_EQ(skew.transformX(1, 2), 1 * 2 + 2 * 4 + 1);
    EXPECT_EQ(skew.transformY(1, 2), 1 * 3 + 2 * 5 + 1);
}

}  // namespace
}  // namespace flx
