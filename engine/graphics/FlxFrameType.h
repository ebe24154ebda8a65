#pragma once
// Values of FlxFrame::type. Only REGULAR and EMPTY frames are ever made; an
// empty frame has no pixels and only its source size counts.
namespace flx::FlxFrameType {

inline constexpr int REGULAR = 0;
inline constexpr int ROTATED = 1;
inline constexpr int EMPTY = 2;

}  // namespace flx::FlxFrameType
