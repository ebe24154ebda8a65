#pragma once
// The input manager a Steam controller back end would poll through. With
// the facade of this build every entry does nothing; nothing makes one.
#include "engine/input/IFlxInputManager.h"

namespace flx {

class FlxSteamUpdater : public IFlxInputManager {
public:
    double controllerTime = 0;
    double originTime = 0;

    void destroy() override {}
    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
};

}  // namespace flx
