#include "source/Option.h"

#include "engine/util/FlxException.h"

namespace game {

// An entry that does not override an operation was never meant to get it
// (the screen sends LEFT and RIGHT only to value entries).
bool Option::press() { throw flx::FlxException("stub!"); }
std::string Option::updateDisplay() { throw flx::FlxException("stub!"); }
bool Option::left() { throw flx::FlxException("stub!"); }
bool Option::right() { throw flx::FlxException("stub!"); }

}  // namespace game
