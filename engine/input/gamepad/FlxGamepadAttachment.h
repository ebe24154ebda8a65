#pragma once
// What is plugged into a Wii Remote; NONE for a bare remote and for every
// other model.

namespace flx {

enum class FlxGamepadAttachment { WII_NUNCHUCK = 0, WII_CLASSIC_CONTROLLER = 1, NONE = 2 };

}  // namespace flx
