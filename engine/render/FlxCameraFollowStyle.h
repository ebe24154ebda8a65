#pragma once
namespace flx {

// How a camera's dead zone is laid out around its follow target.
enum class FlxCameraFollowStyle { LOCKON, PLATFORMER, TOPDOWN, TOPDOWN_TIGHT, SCREEN_BY_SCREEN, NO_DEAD_ZONE };

}  // namespace flx
