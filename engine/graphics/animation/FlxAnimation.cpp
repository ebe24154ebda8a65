/*
 * Steps a position through a list of frame indices and hands the index found there to
 * set_curIndex. play, update, reset and finish each choose a position, but set_curFrame alone
 * settles it: it swaps in a random one, stops at the end or stores it as given. An animation that
 * has ended is reported to the parent controller by name. play must run before update has any
 * effect, since construction leaves the animation finished and paused.
 */
#include "engine/graphics/animation/FlxAnimation.h"

#include <algorithm>
#include <utility>

#include "engine/core/FlxG.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/math/FlxRandom.h"

namespace flx {

namespace {
int randomPosition(int last) { return FlxG::random ? FlxG::random->int_(0, std::max(last, 0)) : 0; }
}  // namespace

FlxAnimation::FlxAnimation(FlxAnimationController* parent, std::string name, FrameList frames, double frameRate,
                           bool looped, bool flipX, bool flipY)
    : FlxBaseAnimation(parent, std::move(name)) {
    set_frameRate(frameRate);
    this->frames = frames ? std::move(frames) : std::make_shared<std::vector<int>>();
    this->looped = looped;
    this->flipX = flipX;
    this->flipY = flipY;
}

double FlxAnimation::set_frameRate(double value) {
    frameRate = value;
    // A rate of 20 gives 0.05 seconds per frame. A delay of 0 means untimed: play shows the start
    // frame and finishes at once.
    delay = value > 0 ? 1.0 / value : 0.0;
    return value;
}

void FlxAnimation::play(bool force, bool backward, int startFrame) {
    if (!force && !finished) {
        paused = false;
        // Already running the same way: this call only lifts a pause, and startFrame is ignored.
        if (backward == reversed) {
            finished = false;
            return;
        }
    }
    paused = false;
    reversed = backward;
    _frameTimer = 0;
    finished = delay == 0;

    const int last = get_numFrames() - 1;
    if (startFrame < 0) {
        set_curFrame(randomPosition(last));
    } else {
        if (startFrame > last) startFrame = last;
        // startFrame counts along the play direction: with 5 frames, 1 means position 3 when
        // reversed.
        set_curFrame(reversed ? last - startFrame : startFrame);
    }
    if (finished) reportFinish();
}

void FlxAnimation::restart() { play(true, reversed, 0); }

void FlxAnimation::stop() {
    finished = true;
    paused = true;
}

void FlxAnimation::pause() { paused = true; }

void FlxAnimation::resume() { paused = false; }

void FlxAnimation::reset() {
    stop();
    set_curFrame(reversed ? get_numFrames() - 1 : 0);
}

void FlxAnimation::finish() {
    stop();
    set_curFrame(reversed ? 0 : get_numFrames() - 1);
}

void FlxAnimation::reverse() {
    reversed = !reversed;
    if (finished) play(false, reversed, 0);
}

int FlxAnimation::set_curFrame(int value) {
    const int last = get_numFrames() - 1;
    // Along the play direction; computed wide so extreme values cannot overflow.
    const long long p = reversed ? static_cast<long long>(last) - value : value;
    // Reversed with 4 frames, a value of -1 gives p = 4, past the end, while 5 gives p = -2 and a
    // random position.
    if (p < 0) {
        curFrame = randomPosition(last);
    } else if (!looped && p > last) {
        finished = true;
        curFrame = reversed ? 0 : last;
    } else {
        curFrame = value;
    }

    const bool inside = frames && curFrame >= 0 && curFrame < static_cast<int>(frames->size());
    set_curIndex(inside ? (*frames)[static_cast<std::size_t>(curFrame)] : 0);

    if (finished && parent) reportFinish();
    return value;
}

void FlxAnimation::update(double elapsed) {
    if (delay == 0 || finished || paused) return;
    _frameTimer += elapsed;
    const int last = get_numFrames() - 1;
    // A callback that destroys this animation ends the catch-up.
    while (_frameTimer > delay && !finished && frames) {
        // The remainder is kept: a delay of 0.1 and 0.25 elapsed make two steps and leave 0.05.
        _frameTimer -= delay;
        if (reversed) {
            // Wrapping happens here because set_curFrame does not wrap.
            set_curFrame(looped && curFrame == 0 ? last : curFrame - 1);
        } else {
            set_curFrame(looped && curFrame == last ? 0 : curFrame + 1);
        }
    }
}

Ref<FlxBaseAnimation> FlxAnimation::clone(FlxAnimationController* newParent) {
    return make<FlxAnimation>(newParent, name.value_or(std::string()), frames, frameRate, looped, flipX, flipY);
}

void FlxAnimation::destroy() {
    frames.reset();
    name.reset();
    FlxBaseAnimation::destroy();
}

void FlxAnimation::reportFinish() {
    if (parent) parent->fireFinishCallback(nameView());
}

}  // namespace flx
