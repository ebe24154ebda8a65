#include "engine/system/FlxSplash.h"

namespace flx {

FlxStateClass FlxSplash::nextState;

}  // namespace flx
