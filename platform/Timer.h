#pragma once
// The millisecond clock of the display list: whole milliseconds since the
// program started. Tests swap the source for a fake clock.
namespace platform {

using ClockSource = int (*)();

// Whole milliseconds since program start (or the installed fake clock).
int getTimer();

// Installs a replacement clock; nullptr restores the real one.
void setClockSource(ClockSource source);

}  // namespace platform
