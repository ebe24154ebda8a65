#pragma once
// The engine's plain sprite group: a sprite group over FlxSprite.
#include "engine/core/FlxTypedSpriteGroup.h"

namespace flx {

using FlxSpriteGroup = FlxTypedSpriteGroup<FlxSprite>;

extern template class FlxTypedSpriteGroup<FlxSprite>;

}  // namespace flx
