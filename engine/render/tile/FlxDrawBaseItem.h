#pragma once
// A batch on a camera's draw stack: the requests that can share one draw call
// of the display list. Batches are pooled by the camera class (linked through
// `nextTyped` while free) and never freed, so their arrays keep the capacity
// of the busiest frame and a steady scene allocates nothing.
//
// Links are raw: the camera class owns every batch for the whole run.
// Main thread only.
#include <optional>

#include "engine/render/tile/FlxDrawItemType.h"
#include "engine/util/Ref.h"
#include "platform/display/BlendMode.h"

namespace platform {
struct ColorTransform;
}  // namespace platform

namespace flx {

class FlxCamera;
class FlxFrame;
class FlxGraphic;
class FlxMatrix;

class FlxDrawBaseItem {
public:
    // Batches rendered since the game last reset it (once per draw); a
    // statistic, it steers nothing.
    static int drawCalls;

    // Every blend mode gives the same code, so `blend` alone tells batches of
    // different blend modes apart.
    static int blendToInt(std::optional<platform::BlendMode>) { return 0; }

    FlxDrawBaseItem() = default;
    virtual ~FlxDrawBaseItem() = default;
    FlxDrawBaseItem(const FlxDrawBaseItem&) = delete;
    FlxDrawBaseItem& operator=(const FlxDrawBaseItem&) = delete;

    FlxDrawBaseItem* nextTyped = nullptr;
    FlxDrawBaseItem* next = nullptr;
    Ref<FlxGraphic> graphics;
    bool antialiasing = false;
    bool colored = false;
    bool hasColorOffsets = false;
    int blending = 0;
    std::optional<platform::BlendMode> blend;
    FlxDrawItemType type = FlxDrawItemType::TILES;

    // Clears the graphic, smoothing and links; the flags stay for the camera
    // to set again.
    virtual void reset();
    virtual void dispose();
    // Counts one draw call; derived batches call it after drawing.
    virtual void render(FlxCamera& camera);
    virtual void addQuad(const FlxFrame& frame, const FlxMatrix& matrix,
                         const platform::ColorTransform* transform = nullptr);
    virtual int get_numVertices() const { return 0; }
    virtual int get_numTriangles() const { return 0; }

    int numVertices() const { return get_numVertices(); }
    int numTriangles() const { return get_numTriangles(); }
};

}  // namespace flx
