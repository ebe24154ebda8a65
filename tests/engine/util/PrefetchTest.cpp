#include "engine/util/Prefetch.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace {

// Fields at chosen places: one inside the first line, one that ends the
// first line, a whole line's worth, and one past the 64 lines kept.
struct Probe {
    std::uint64_t first;
    char gapA[48];
    std::uint64_t lineEnd;
    char gapB[64];
    double block[8];
    char gapC[4000];
    std::uint64_t beyond;
};
static_assert(offsetof(Probe, lineEnd) == 56 && offsetof(Probe, block) == 128 && offsetof(Probe, beyond) == 4192);

using flx::FieldLines;

TEST(FieldLines, TheLinesOfEachFieldFollowWhereInALineTheObjectStarts) {
    const Probe p{};
    struct Case {
        const char* what;
        FieldLines lines;
        std::uint64_t expected[4];  // starting 0, 16, 32 and 48 bytes into a line
    };
    const Case cases[] = {
        {"a field inside the first line", FieldLines::of(p, p.first), {0b1, 0b1, 0b1, 0b1}},
        // Any start past the line's own puts it on the second line.
        {"the first line's last field", FieldLines::of(p, p.lineEnd), {0b1, 0b10, 0b10, 0b10}},
        // One line where the object starts on a line, two elsewhere.
        {"a line-sized field", FieldLines::of(p, p.block), {0b100, 0b1100, 0b1100, 0b1100}},
        {"a field past the lines kept", FieldLines::of(p, p.beyond), {0, 0, 0, 0}},
        {"fields together", FieldLines::of(p, p.first, p.block), {0b101, 0b1101, 0b1101, 0b1101}},
        {"two sets joined", FieldLines::of(p, p.first) | FieldLines::of(p, p.lineEnd), {0b1, 0b11, 0b11, 0b11}},
        {"no fields", FieldLines{}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        for (int place = 0; place < 4; ++place) {
            EXPECT_EQ(c.lines.lines(static_cast<std::size_t>(16 * place)), c.expected[place])
                << c.what << ", starting " << 16 * place << " bytes into a line";
            // Every start within the same 16 bytes reads the same set.
            EXPECT_EQ(c.lines.lines(static_cast<std::size_t>(16 * place + 8)), c.expected[place]) << c.what;
        }
    // A set with no lines asks for nothing (a pass skips it whole).
    EXPECT_TRUE(FieldLines{}.empty());
    EXPECT_TRUE(FieldLines::of(p, p.beyond).empty());
    EXPECT_FALSE(FieldLines::of(p, p.first).empty());
}

}  // namespace
