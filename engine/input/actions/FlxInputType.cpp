/*
 * Names an input type; any value other than ANALOG reads as "DIGITAL".
 */
#include "engine/input/actions/FlxInputType.h"

namespace flx {

const char* toString(FlxInputType type) { return type == FlxInputType::ANALOG ? "ANALOG" : "DIGITAL"; }

}  // namespace flx
