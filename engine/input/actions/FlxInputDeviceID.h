#pragma once
// Device ids of one kind: any value of 0 or more is one device (a gamepad id
// or a controller handle); these three stand for a choice of devices.
#include <cstdint>

namespace flx {

namespace FlxInputDeviceID {
inline constexpr std::int32_t ALL = -1;
// The first active device of the kind, looked up when the value is used.
inline constexpr std::int32_t FIRST_ACTIVE = -2;
inline constexpr std::int32_t NONE = -3;
}  // namespace FlxInputDeviceID

}  // namespace flx
