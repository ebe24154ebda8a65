#pragma once
#include "engine/system/BaseScaleMode.h"

namespace flx {

// Keeps the aspect ratio; with fillScreen it fills the window instead.
class RatioScaleMode : public BaseScaleMode {
public:
    explicit RatioScaleMode(bool fillScreen_ = false) : fillScreen(fillScreen_) {}
    bool fillScreen;
};

}  // namespace flx
