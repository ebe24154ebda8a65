/*
 * Gives touch a manager type of its own whose inherited calls do nothing.
 */
#pragma once
#include "engine/input/IFlxInputManager.h"

namespace flx {

class FlxTouchManager : public FlxInputManagerStandIn {};

}  // namespace flx
