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

}  // namespace flx::debugger_images
