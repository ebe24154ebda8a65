#pragma once
// Puts a key report into the windowing library's own event queue, where a
// key press of the user arrives. The application's event pump
// (Application::pumpEvents) then takes it, translates it and hands it to the
// stage like any other key. Headless runs use it to type on a real window
// (the offscreen video driver included) without a keyboard.
#include <cstdint>

#include "platform/WindowEvent.h"

namespace platform {

// `kind` is KeyDown or KeyUp; `windowKey` is a windowing-library key code
// (as keyCodeFromWindowKey takes it). The event system must be running,
// which making a window does. False for another kind or when the queue
// refuses the event.
bool pushWindowKeyEvent(WindowEvent::Kind kind, std::int32_t windowKey);

}  // namespace platform
