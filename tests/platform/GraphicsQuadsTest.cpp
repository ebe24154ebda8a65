// Shader-filled quads as the display list records them: placed quads without
// indices take a pass of their own, which must write the very floats the
// general pass writes for the same quads named by index.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <numeric>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/GraphicsShader.h"

using namespace platform;

namespace {

const char* const kVertex = R"(#version 330 core
in vec2 dl_Position;
in vec2 dl_TextureCoord;
out vec2 dl_TextureCoordv;
uniform mat4 dl_Matrix;
void main(void) {
    dl_TextureCoordv = dl_TextureCoord;
    gl_Position = dl_Matrix * vec4(dl_Position, 0.0, 1.0);
}
)";
const char* const kFragment = R"(#version 330 core
in vec2 dl_TextureCoordv;
out vec4 dl_FragColor;
uniform sampler2D bitmap;
void main(void) {
    dl_FragColor = texture(bitmap, dl_TextureCoordv);
}
)";

// One recording's floats and vertex total, copied out so they outlive the Graphics that made them.
struct Recorded {
    std::vector<float> vertices;
    std::size_t vertexCount = 0;
};

// Draws the quads into a fresh Graphics and returns what its GPU record holds. An empty index list
// takes the pass for placed quads; byIndex passes 0, 1, 2 and so on, which names the same quads in
// the same order, so both results must agree float for float.
Recorded record(const std::vector<double>& rects, const std::vector<double>& transforms, bool byIndex) {
    auto shader = make<GraphicsShader>(kVertex, kFragment);
    // Neither 37 nor 23 is a power of two, so dividing a coordinate by the bitmap's size generally
    // rounds, and a different order of arithmetic can show.
    shader->bitmap.input = make<BitmapData>(37, 23, true, 0);
    Graphics g;
    g.beginShaderFill(shader);
    std::vector<int> indices;
    if (byIndex) {
        indices.resize(rects.size() / 4);
        std::iota(indices.begin(), indices.end(), 0);
    }
    g.drawQuads(rects, indices, transforms);
    Recorded r;
    r.vertices.assign(g.gpu().vertexData.begin(), g.gpu().vertexData.end());
    for (const Graphics::GpuCommand& c : g.gpu().commands) r.vertexCount += c.vertexCount;
    return r;
}

TEST(GraphicsQuadsTest, PlacedQuadsWriteWhatTheGeneralPassWrites) {
    const double inf = INFINITY, nan = NAN;
    struct Quad {
        double rect[4];
        double m[6];
    };
    // Sizes and placements whose products and sums round: scaled, turned,
    // mirrored, sheared, far out, tiny; and quads a non-finite number drops.
    const Quad quads[] = {
        {{0, 0, 32, 32}, {1, 0, 0, 1, 0, 0}},
        {{3, 5, 7, 11}, {0.0625, 0, 0, 0.0625, 1234.5678, 0.1}},
        {{1.5, 2.25, 30.1, 29.7}, {0.8660254037844386, 0.5, -0.5, 0.8660254037844386, 640.3, 359.9}},
        {{0, 0, 13, 17}, {-1, 0, 0, 1, 1e7 + 0.3, -1e-7}},
        {{2, 3, 5, 7}, {1.1, 0.3, -2.7, 0.9, -33.333, 77.777}},
        {{0, 0, 32, 32}, {1e30, 0, 0, 1e30, 1e35, -1e35}},
        {{0.1, 0.2, 0.3, 0.4}, {3.3, -4.4, 5.5, -6.6, 7.7, -8.8}},
        {{0, 0, 32, 32}, {1, 0, 0, 1, nan, 0}},
        {{inf, 0, 32, 32}, {1, 0, 0, 1, 0, 0}},
        {{0, 0, inf, 32}, {0, 0, 0, 1, 0, 0}},
        {{0, 0, 32, 32}, {1, 0, inf, 1, 0, 0}},
        {{0, 0, 32, 32}, {1e308, 0, 0, 1, 1e308, 0}},
        {{9, 4, 1, 1}, {2, 0, 0, 2, 19.75, 3.125}},
    };
    std::vector<double> rects, transforms;
    for (const Quad& q : quads) {
        rects.insert(rects.end(), std::begin(q.rect), std::end(q.rect));
        transforms.insert(transforms.end(), std::begin(q.m), std::end(q.m));
    }
    const Recorded placed = record(rects, transforms, false);
    const Recorded general = record(rects, transforms, true);
    // Of the 13 quads five drop out: a NaN translation, an infinite x, an infinite width times 0
    // (NaN), an infinite matrix entry, and 32 * 1e308, which overflows a double. The other 8 give
    // 4 vertices each, 32 in all.
    EXPECT_EQ(placed.vertexCount, 4u * 8) << "five quads have a non-finite corner";
    EXPECT_EQ(placed.vertexCount, general.vertexCount);
    // Fatal on a mismatch, since the loop below indexes both arrays by the size of the first.
    ASSERT_EQ(placed.vertices.size(), general.vertices.size());
    // Comparing the vectors takes -0.0 and 0.0 as equal, so the signs need a check of their own.
    for (std::size_t i = 0; i < placed.vertices.size(); ++i)
        ASSERT_EQ(std::signbit(placed.vertices[i]), std::signbit(general.vertices[i])) << i;
    EXPECT_EQ(placed.vertices, general.vertices);
}

}  // namespace
