#pragma once
// The volume tray. Stand-in display object until the sound issue: it is
// never shown, so it has nothing to animate or save.
#include "platform/display/Sprite.h"

namespace flx {

class FlxSoundTray : public platform::Sprite {
public:
    bool active = false;
    virtual void update(double) {}
    void screenCenter() {}
};

}  // namespace flx
