// FlxVelocity is header-only: computeVelocity runs three times per moving
// object per step and must inline, and the sprite forms are templates.
#include "engine/math/FlxVelocity.h"
