#pragma once
// The debugger's built-in images, drawn in code: light shapes on a
// transparent background. Each call makes a fresh bitmap.
#include "engine/util/Ref.h"
#include "platform/display/BitmapData.h"

namespace flx::debugger_images {

// 10 × 10: diagonal stripes filling the lower right triangle.
Ref<platform::BitmapData> windowHandle();
// 8 × 8: a cross.
Ref<platform::BitmapData> closeButton();
// 11 × 11: a prompt ">" over an underscore.
Ref<platform::BitmapData> console();
// 11 × 11: an arrow pointer over a frame (the tools window's icon).
Ref<platform::BitmapData> interactive();
// 11 × 11: a one-pixel cross through the centre (the pointer tool).
Ref<platform::BitmapData> cursorCross();
// 11 × 11: four arrow heads around a cross (the mover tool).
Ref<platform::BitmapData> moverTool();
// 11 × 11: a box with a handle at each corner (the transform tool).
Ref<platform::BitmapData> transformTool();
// 11 × 11: a thin cross with an open centre (the transform tool's cursor).
Ref<platform::BitmapData> transformCursorDefault();
// 10 × 10: a circular arrow (rotation).
Ref<platform::BitmapData> transformCursorRotate();
// 10 × 10: a horizontal double arrow.
Ref<platform::BitmapData> transformCursorScaleX();
// 10 × 10: a vertical double arrow.
Ref<platform::BitmapData> transformCursorScaleY();
// 10 × 10: a diagonal double arrow, top left to bottom right.
Ref<platform::BitmapData> transformCursorScaleXY();

}  // namespace flx::debugger_images
