#pragma once
// Keeps the game's aspect ratio: fitted inside the window with bands on two
// sides, or (fillScreen) covering it and overhanging on two sides.
#include "engine/system/scaleModes/BaseScaleMode.h"

namespace flx {

class RatioScaleMode : public BaseScaleMode {
public:
    explicit RatioScaleMode(bool fillScreen_ = false) : fillScreen(fillScreen_) {}

    bool fillScreen;

    void updateGameSize(int width, int height) override;
};

}  // namespace flx
