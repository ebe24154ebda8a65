#pragma once
// Where the debugger draws over the game under tile rendering (outlines, the
// selection band, the transform markers): a stage-sized transparent bitmap
// at the bottom of the debugger overlay, into which the CPU vector
// rasteriser draws what was recorded in `graphics()` during a frame.
//
// A frame records between begin() and end(). The bitmap is cleared and
// redrawn only when the recording differs from the one it shows (or its
// placement moved), so an unchanged picture costs a comparison and nothing
// is uploaded again; with nothing recorded the bitmap is hidden, so the
// renderer has nothing to blend.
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
    // What the surface shows, in stage pixels (null before the first drawing).
    platform::BitmapData* bitmapData() const { return _bitmap ? _bitmap->bitmapData.get() : nullptr; }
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
    platform::BitmapData::PixelBox _shownBox;
    int _redraws = 0;

    bool ensureBitmap();
    platform::BitmapData::PixelBox boxOf(const platform::Matrix& toStage) const;
};

}  // namespace flx
