#pragma once
// One recorded swipe gesture; the touch and mouse managers fill FlxG::swipes.
#include "engine/util/Ref.h"

namespace flx {

class FlxSwipe : public RefCounted {};

}  // namespace flx
