#pragma once
// The quarter turns a stored frame may carry (FlxFrame::angle, degrees).
// +90 turns clockwise on the y-down screen.
namespace flx::FlxFrameAngle {

inline constexpr int ANGLE_0 = 0;
inline constexpr int ANGLE_90 = 90;
inline constexpr int ANGLE_NEG_90 = -90;

}  // namespace flx::FlxFrameAngle
