#pragma once
// A triangle batch: textured triangles of one graphic, drawn by one bitmap
// fill and one triangle call on the camera's canvas. Sets that lie wholly
// outside the camera rectangle are dropped when added. The vectors are
// emptied on reset and only grow.
//
// `addTriangles` uses two class-wide scratch defaults, so it is not
// re-entrant. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/render/tile/FlxDrawBaseItem.h"

namespace flx {

class FlxPoint;
class FlxRect;

class FlxDrawTrianglesItem : public FlxDrawBaseItem {
public:
    FlxDrawTrianglesItem();

    // x, y per vertex, in canvas coordinates.
    std::vector<double> vertices;
    // Three vertex numbers per triangle (counting pairs of `vertices`).
    std::vector<int> indices;
    // u, v per vertex, normalised to the bitmap.
    std::vector<double> uvtData;
    // One ARGB colour per vertex, only while `colored`.
    std::vector<std::int32_t> colors;
    int verticesPosition = 0;
    int indicesPosition = 0;
    int colorsPosition = 0;
    // Box of the vertices of the latest addTriangles call: a pooled rect,
    // given back by dispose (or the destructor).
    FlxRect* bounds = nullptr;

    // Defaults of addTriangles: the offset (0, 0) and the game rectangle.
    static FlxPoint* point();
    static FlxRect* rect();

    ~FlxDrawTrianglesItem() override;
    void reset() override;
    void dispose() override;
    void render(FlxCamera& camera) override;
    // As two triangles (0, 1, 2) and (2, 3, 0) of the frame's corners.
    void addQuad(const FlxFrame& frame, const FlxMatrix& matrix,
                 const platform::ColorTransform* transform = nullptr) override;
    int get_numVertices() const override { return static_cast<int>(vertices.size() / 2); }
    int get_numTriangles() const override { return static_cast<int>(indices.size() / 3); }

    // Appends the set (its indices counted within the set, shifted here by
    // the vertices already held) unless its box misses `cameraBounds`; an
    // edge contact is a miss. Weak offset and rectangle go back to their
    // pools.
    void addTriangles(const std::vector<double>& vertices, const std::vector<int>& indices,
                      const std::vector<double>& uvtData, const std::vector<std::int32_t>* colors = nullptr,
                      FlxPoint* position = nullptr, FlxRect* cameraBounds = nullptr);

    // Grows `rect` to contain (x, y); returns it.
    static FlxRect* inflateBounds(FlxRect* rect, double x, double y);
};

}  // namespace flx
