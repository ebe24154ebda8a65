#pragma once
// Pausing and single-stepping the loop. The game object consults the flags
// on every platform frame; the debugger's controls set them.
namespace flx {

class VCRFrontEnd {
public:
    bool paused = false;
    // One more frame while paused; the frame loop clears it.
    bool stepRequested = false;

    // While paused the operating system's pointer is shown, unless the mouse
    // already uses it as its cursor.
    void pause();
    void resume();
};

}  // namespace flx
