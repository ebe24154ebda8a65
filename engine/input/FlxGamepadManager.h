/*
 * Defines a distinct input manager type whose behaviour all comes from its base.
 */
#pragma once
#include "engine/input/IFlxInputManager.h"

namespace flx {

class FlxGamepadManager : public FlxInputManagerStandIn {};

}  // namespace flx
