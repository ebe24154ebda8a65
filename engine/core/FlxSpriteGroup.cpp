/*
 * Emits the one FlxSprite instantiation that the header's extern declaration relies on.
 */
#include "engine/core/FlxSpriteGroup.h"

namespace flx {

template class FlxTypedSpriteGroup<FlxSprite>;

}  // namespace flx
