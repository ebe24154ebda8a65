#pragma once
// A named sequence of sprite frame indices played at a frame rate: timing
// with catch-up, looping, direction, flips, pause and finish reports.
//
// States: stopped (finished, paused) after construction, stop, finish and
// reset; ended (finished, not paused) after running past the end without
// looping; running; paused. update does nothing unless running.
//
// `frames` is shared, never copied: clones and a controller's copies hold
// the same array, so frames appended to one show in the others.
//
// Main thread only; update allocates nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/animation/FlxBaseAnimation.h"

namespace flx {

class FlxAnimation : public FlxBaseAnimation {
public:
    using FrameList = std::shared_ptr<std::vector<int>>;

    double frameRate = 0;  // write through set_frameRate
    int curFrame = 0;      // position in frames; write through set_curFrame
    double delay = 0;      // seconds per frame, 0 for a rate of 0 or less
    bool finished = true;
    bool paused = true;
    bool looped = true;
    bool reversed = false;
    bool flipX = false;
    bool flipY = false;
    FrameList frames;  // never null while the animation is live
    double _frameTimer = 0;

    // Holds `frames` itself (a null list becomes an empty one).
    FlxAnimation(FlxAnimationController* parent, std::string name, FrameList frames, double frameRate = 0,
                 bool looped = true, bool flipX = false, bool flipY = false);

    double set_frameRate(double value);
    int get_numFrames() const { return frames ? static_cast<int>(frames->size()) : 0; }

    void play(bool force = false, bool backward = false, int startFrame = 0);
    void restart();
    void stop();
    void pause();
    void resume();
    void reset();
    void finish();
    void reverse();

    // Returns the requested value, not the position stored.
    int set_curFrame(int value);

    void update(double elapsed) override;
    Ref<FlxBaseAnimation> clone(FlxAnimationController* parent) override;
    void destroy() override;

private:
    void reportFinish();
};

}  // namespace flx
