/*
 * Draws the debugger's small icons and cursors pixel by pixel. Shapes with a simple rule are
 * plotted by loops on a clear bitmap; the others are spelled out as rows of text that one helper
 * turns into pixels. Nothing is cached: each call builds a fresh bitmap, so a caller that alters
 * its own leaves the others unchanged.
 */
#include "engine/debug/DebuggerImages.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace flx::debugger_images {

namespace {
constexpr std::uint32_t kInk = 0xFFFFFFFF;
constexpr std::uint32_t kSoft = 0xFFBBBBBB;

Ref<platform::BitmapData> blank(int w, int h) { return make<platform::BitmapData>(w, h, true, 0x00000000); }

// Rows of text, '#' ink and '+' soft ink, into a fresh bitmap.
Ref<platform::BitmapData> fromRows(std::initializer_list<const char*> rows) {
    const int h = static_cast<int>(rows.size());
    // The first row sets the width for all, so the list must not be empty and the rows must be
    // equally long; a shorter row would leave clear pixels at its right.
    const int w = static_cast<int>(std::strlen(*rows.begin()));
    Ref<platform::BitmapData> b = blank(w, h);
    int y = 0;
    for (const char* row : rows) {
        // Stops at the row's terminating zero. A character that is neither ink, such as '.', still
        // advances x and leaves its pixel clear.
        for (int x = 0; row[x]; ++x) {
            if (row[x] == '#') b->setPixel32(x, y, kInk);
            else if (row[x] == '+') b->setPixel32(x, y, kSoft);
        }
        ++y;
    }
    return b;
}
}  // namespace

// The sums x + y that pass are 9, 12, 15 and 18, giving diagonals of 10, 7, 4 and 1 pixels that
// shrink into the bottom-right corner.
Ref<platform::BitmapData> windowHandle() {
    Ref<platform::BitmapData> b = blank(10, 10);
    // Every third anti-diagonal inside the triangle x + y >= 9.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (x + y >= 9 && (x + y - 9) % 3 == 0) b->setPixel32(x, y, kSoft);
    return b;
}

Ref<platform::BitmapData> closeButton() {
    Ref<platform::BitmapData> b = blank(8, 8);
    for (int i = 0; i < 8; ++i) {
        b->setPixel32(i, i, kInk);
        // Mirrors the column: row 0 gets x = 0 and 7, row 3 gets 3 and 4. As the side is even, the
        // two diagonals never share a pixel.
        b->setPixel32(7 - i, i, kInk);
    }
    return b;
}

Ref<platform::BitmapData> console() {
    Ref<platform::BitmapData> b = blank(11, 11);
    // The strokes start at (1, 1) and (1, 7) and meet at (4, 4) when i is 3, forming a '>' prompt.
    for (int i = 0; i < 4; ++i) {
        b->setPixel32(1 + i, 1 + i, kInk);
        b->setPixel32(1 + i, 7 - i, kInk);
    }
    for (int x = 5; x < 10; ++x) b->setPixel32(x, 9, kInk);
    return b;
}

Ref<platform::BitmapData> interactive() {
    return fromRows({
        "#..........",
        "##.........",
        "#+#........",
        "#++#.......",
        "#+++#......",
        "#++###.....",
        "#+#........",
        "##...+++++.",
        "#....+...+.",
        ".....+...+.",
        ".....+++++.",
    });
}

Ref<platform::BitmapData> cursorCross() {
    Ref<platform::BitmapData> b = blank(11, 11);
    for (int i = 0; i < 11; ++i) {
        b->setPixel32(5, i, kInk);
        b->setPixel32(i, 5, kInk);
    }
    return b;
}

Ref<platform::BitmapData> moverTool() {
    return fromRows({
        ".....#.....",
        "....###....",
        ".....#.....",
        ".....#.....",
        ".#...#...#.",
        "###########",
        ".#...#...#.",
        ".....#.....",
        ".....#.....",
        "....###....",
        ".....#.....",
    });
}

Ref<platform::BitmapData> transformTool() {
    return fromRows({
        "###.....###",
        "###+++++###",
        "###.....###",
        ".+.......+.",
        ".+.......+.",
        ".+.......+.",
        ".+.......+.",
        ".+.......+.",
        "###.....###",
        "###+++++###",
        "###.....###",
    });
}

// The arms stop short of the middle, leaving the 3 by 3 block around (5, 5) clear.
Ref<platform::BitmapData> transformCursorDefault() {
    return fromRows({
        ".....#.....",
        ".....#.....",
        ".....#.....",
        ".....#.....",
        "...........",
        "####...####",
        "...........",
        ".....#.....",
        ".....#.....",
        ".....#.....",
        ".....#.....",
    });
}

Ref<platform::BitmapData> transformCursorRotate() {
    return fromRows({
        "...####...",
        "..#....#..",
        ".#......#.",
        ".#......#.",
        ".#......#.",
        ".#...#####",
        "..#...###.",
        "...#...#..",
        "..........",
        "..........",
    });
}

Ref<platform::BitmapData> transformCursorScaleX() {
    return fromRows({
        "..........",
        "..........",
        "..........",
        ".#......#.",
        "##########",
        ".#......#.",
        "..........",
        "..........",
        "..........",
        "..........",
    });
}

Ref<platform::BitmapData> transformCursorScaleY() {
    return fromRows({
        "....#.....",
        "...###....",
        "....#.....",
        "....#.....",
        "....#.....",
        "....#.....",
        "....#.....",
        "....#.....",
        "...###....",
        "....#.....",
    });
}

// The shaft follows x = y from corner to corner, and the arrowheads match under a half turn.
Ref<platform::BitmapData> transformCursorScaleXY() {
    return fromRows({
        "###.......",
        "##........",
        "#.#.......",
        "...#......",
        "....#.....",
        ".....#....",
        "......#...",
        ".......#.#",
        "........##",
        ".......###",
    });
}

}  // namespace flx::debugger_images
