#pragma once
// Puts key, mouse and touch reports into the windowing library's own event
// queue, where the user's input arrives. The application's event pump
// (Application::pumpEvents) then takes them, translates them and hands them
// to the stage like any other input. Headless runs use it to type, point and
// touch on a real window (the offscreen video driver included) without the
// devices. The event system must be running, which making a window does;
// every function answers false without it, for a kind it does not take, or
// when the queue refuses the event.
#include <cstdint>
#include <string>

#include "platform/WindowEvent.h"

namespace platform {

// `kind` is KeyDown or KeyUp; `windowKey` is a windowing-library key code
// (as keyCodeFromWindowKey takes it).
bool pushWindowKeyEvent(WindowEvent::Kind kind, std::int32_t windowKey);

// The text a key press typed (UTF-8, at most 31 bytes), as the windowing
// library reports it after the key-down; pushed right after a
// pushWindowKeyEvent KeyDown, the pump gives that key-down the text's
// first character.
bool pushWindowTextEvent(const std::string& utf8);

// `kind` is MouseMove, MouseDown, MouseUp, MouseWheel or MouseLeave; x and
// y are window pixels (whole ones: the library's mouse reports carry
// integers), button is 0 left, 1 middle, 2 right, wheel the steps of a
// MouseWheel (positive away from the user).
bool pushWindowMouseEvent(WindowEvent::Kind kind, int x = 0, int y = 0, int button = 0, int wheel = 0);

// `kind` is TouchBegin, TouchMove or TouchEnd; `finger` names the finger
// from its begin to its end (any number: the pump gives the stage its own
// small ids), nx and ny are normalised over the window (0..1; other values,
// NaN included, are sent as they are, as a driver might).
bool pushWindowTouchEvent(WindowEvent::Kind kind, std::int64_t finger, float nx, float ny);

}  // namespace platform
