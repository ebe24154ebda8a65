#pragma once
// One rectangular region of a graphic's bitmap and what it takes to show it
// as the whole upright image it was cut from: the untrimmed size
// (sourceSize), where the stored pixels sit inside it (offset), a quarter
// turn (angle) and mirroring (flipX, flipY).
//
// Spaces: bitmap space (pixels of the parent bitmap), region space (relative
// to the stored region's top-left) and source space (the untrimmed image).
// blitMatrix maps bitmap space to source space, tileMatrix region space to
// source space; both are cached by cacheFrameMatrix so a draw only copies six
// numbers.
//
// Ownership: `frame`, `uv`, `sourceSize` and `offset` are pooled objects the
// frame owns; `frame` is the very rectangle handed to set_frame. The work
// objects (point1, point2, rect, matrix) are shared state of the frame, so
// the rectangle getDrawFrameRect returns is overwritten by the next call.
//
// Main thread only.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/FlxMatrix.h"
#include "engine/util/Ref.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace flx {

class FlxGraphic;
class FlxPoint;
class FlxRect;

class FlxFrame : public RefCounted {
public:
    using Matrix6 = std::array<double, 6>;

    platform::Point point1;
    platform::Point point2;
    platform::Rectangle rect;
    FlxMatrix matrix;
    std::optional<std::string> name;
    FlxRect* frame = nullptr;  // write through set_frame
    FlxRect* uv = nullptr;
    Ref<FlxGraphic> parent;
    int angle = 0;
    bool flipX = false;
    bool flipY = false;
    FlxPoint* sourceSize = nullptr;
    FlxPoint* offset = nullptr;
    int type = 0;
    std::optional<Matrix6> tileMatrix;  // tile render mode only
    std::optional<Matrix6> blitMatrix;

    explicit FlxFrame(const Ref<FlxGraphic>& parent, int angle = 0, bool flipX = false, bool flipY = false);
    ~FlxFrame() override;
    FlxFrame(const FlxFrame&) = delete;
    FlxFrame& operator=(const FlxFrame&) = delete;

    // Takes ownership of value (a pooled rectangle) and refreshes uv.
    FlxRect* set_frame(FlxRect* value);
    void cacheFrameMatrix();

    FlxMatrix& prepareBlitMatrix(FlxMatrix& m, bool blit = true) const;
    FlxMatrix& fillBlitMatrix(FlxMatrix& m) const;
    // The quad path's matrix: region space to the sprite's source space,
    // turned and mirrored as asked (mirroring relative to the stored flips).
    FlxMatrix& prepareMatrix(FlxMatrix& m, int rotation = 0, bool flipX = false, bool flipY = false) const;
    FlxMatrix& rotateAndFlip(FlxMatrix& m, int rotation = 0, bool flipX = false, bool flipY = false) const;
    FlxMatrix& prepareTransformedBlitMatrix(FlxMatrix& m, int rotation = 0, bool flipX = false,
                                            bool flipY = false) const;

    Ref<platform::BitmapData> checkInputBitmap(Ref<platform::BitmapData> bitmap, const platform::Point& point,
                                               int rotation = 0, bool mergeAlpha = false,
                                               bool disposeIfNotEqual = false);
    // Draws the frame upright at its offset into bitmap (a new one of the
    // source size when null). The stored flips are not undone.
    Ref<platform::BitmapData> paint(Ref<platform::BitmapData> bitmap = nullptr, const platform::Point* point = nullptr,
                                    bool mergeAlpha = false, bool disposeIfNotEqual = false);
    Ref<platform::BitmapData> paintRotatedAndFlipped(Ref<platform::BitmapData> bitmap = nullptr,
                                                     const platform::Point* point = nullptr, int rotation = 0,
                                                     bool flipX = false, bool flipY = false, bool mergeAlpha = false,
                                                     bool disposeIfNotEqual = false);
    platform::Rectangle& getDrawFrameRect(const platform::Matrix& m);

    // New frames from this one, written into `reuse` when given. The
    // rectangle is in source space and is left as it was.
    Ref<FlxFrame> subFrameTo(FlxRect* r, Ref<FlxFrame> reuse = nullptr);
    Ref<FlxFrame> setBorderTo(const FlxPoint* border, Ref<FlxFrame> reuse = nullptr);
    Ref<FlxFrame> clipTo(FlxRect* r, Ref<FlxFrame> reuse = nullptr);
    Ref<FlxFrame> copyTo(Ref<FlxFrame> reuse = nullptr);

    void destroy();
    std::string toString() const;

    // Stable, by the number between a name prefix and postfix.
    static void sort(std::vector<Ref<FlxFrame>>& frames, int prefixLength, int postfixLength);
    static int sortByName(const FlxFrame* frame1, const FlxFrame* frame2, int prefixLength, int postfixLength);

private:
    // The size the stored pixels show at: width × height, swapped when turned.
    double displayedWidth() const;
    double displayedHeight() const;
    Ref<FlxFrame> resultFrame(Ref<FlxFrame> reuse);
    void makeEmpty(FlxFrame& result, FlxRect* region);
    // Maps i from displayed space back to the stored region, then into bitmap space.
    void toBitmapSpace(FlxRect& i);
    void turnAndFlip(FlxMatrix& m, int rotation, bool flipX, bool flipY) const;
};

}  // namespace flx
