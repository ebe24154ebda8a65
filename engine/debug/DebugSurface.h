#pragma once
// Where the debugger draws over the game under tile rendering (outlines, the
// selection band, the transform markers): a transparent bitmap at the bottom
// of the debugger overlay whose pixels are stage pixels, into which what was
// recorded in `graphics()` during a frame is drawn (rectangle outlines by a
// painter of its own, anything else by the CPU vector rasteriser).
//
// A frame records between begin() and end(). The bitmap is cleared and
// redrawn only when the recording differs from the one it shows (or its
// placement moved), so an unchanged picture costs a comparison and nothing
// is uploaded again. It covers the drawing with room to spare rather than
// the whole stage, so a redraw uploads only that; it is made again only
// when the drawing leaves it. With nothing recorded it is hidden, so the
// renderer has nothing to blend.
#include <cstdint>
#include <vector>

#include "engine/util/Ref.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"
#include "platform/geom/Matrix.h"

namespace flx {

class DebugSurface {
public:
    // The bitmap goes to the bottom of `parent`, under the debugger's
    // windows; it takes no mouse events.
    explicit DebugSurface(platform::DisplayObjectContainer* parent);
    ~DebugSurface();
    DebugSurface(const DebugSurface&) = delete;
    DebugSurface& operator=(const DebugSurface&) = delete;

    // This frame's drawing, in the space `end` is given.
    platform::Graphics& graphics() { return _graphics; }
    void begin() { _graphics.clear(); }
    // `toStage` maps the drawing's space to stage pixels (the main camera's
    // view onto the stage).
    void end(const platform::Matrix& toStage);
    // Nothing recorded and nothing shown.
    bool blank() const { return _shown.empty() && _graphics.commands().empty(); }
    // The bitmap shown (null before the first drawing); its pixel (0, 0) is
    // the stage's pixel origin().
    platform::BitmapData* bitmapData() const { return _bitmap ? _bitmap->bitmapData.get() : nullptr; }
    int originX() const { return _originX; }
    int originY() const { return _originY; }
    // What the surface shows at a stage pixel (0 where it shows nothing).
    std::uint32_t pixel(int stageX, int stageY) const;
    platform::Bitmap* bitmap() const { return _bitmap.get(); }
    // Times the bitmap was redrawn.
    int redraws() const { return _redraws; }
    // Out of its parent.
    void detach();

private:
    platform::DisplayObjectContainer* _parent = nullptr;
    Ref<platform::Bitmap> _bitmap;
    platform::Graphics _graphics;
    // The recording the bitmap shows and the placement it was drawn with.
    std::vector<platform::Graphics::Command> _shown;
    platform::Matrix _shownMatrix;
    // Stage pixels [x0, x1) × [y0, y1).
    using Box = platform::BitmapData::PixelBox;
    Box _shownBox;
    int _originX = 0, _originY = 0;
    int _redraws = 0;

    bool stageSize(int& w, int& h) const;
    // A bitmap holding the box, made when the one there does not.
    bool ensureBitmap(const Box& need);
    // Paints the recording when it is only rectangle outlines under an
    // upright matrix (drawing space to bitmap pixels); false, with nothing
    // painted, otherwise.
    bool paintRectOutlines(const platform::Matrix& toBitmap);
    Box boxOf(const platform::Matrix& toStage, int stageW, int stageH) const;
};

}  // namespace flx
