#pragma once
// The four states of a digital control. Plain integers, so any value can be
// passed where a state is expected; a value outside the four matches nothing.
#include <cstdint>

namespace flx {

namespace FlxInputState {
inline constexpr std::int32_t JUST_RELEASED = -1;
inline constexpr std::int32_t RELEASED = 0;
inline constexpr std::int32_t PRESSED = 1;
inline constexpr std::int32_t JUST_PRESSED = 2;
}  // namespace FlxInputState

}  // namespace flx
