#pragma once
// One touch point. The input issue fills in its states and world position
// updates; the math and angle helpers read its screen position now.
#include "engine/util/Ref.h"

namespace flx {

class FlxTouch : public RefCounted {
public:
    int screenX = 0;
    int screenY = 0;
    double x = 0;
    double y = 0;
};

}  // namespace flx
