/*
 * Runs one tile through a delayed change of status. start() stores the wanted status, update()
 * counts up to the tile's own delay and calls setStatus(), and that plays the matching animation.
 * When "in" or "out" ends, onFinishAnim() moves the tile on to the resting status, FULL or EMPTY.
 * The `_finished` flag lets this follow-up happen once per start().
 */
#include "engine/addons/transition/FlxTransitionSprite.h"

#include <string_view>

namespace flx {

// Splits a strip into its two end frames and the frames between. For 17 frames, empty is 0, in is
// 1 to 15, full is 16 and out is 15 down to 1. With 2 frames or fewer, in and out are empty lists.
FlxTransitionSprite::Frames FlxTransitionSprite::Frames::forCount(int n) {
    Frames f;
    f.empty = std::make_shared<std::vector<int>>(std::vector<int>{0});
    f.full = std::make_shared<std::vector<int>>(std::vector<int>{n - 1});
    f.in = std::make_shared<std::vector<int>>();
    for (int i = 1; i <= n - 2; ++i) f.in->push_back(i);
    f.out = std::make_shared<std::vector<int>>(f.in->rbegin(), f.in->rend());
    return f;
}

FlxTransitionSprite::FlxTransitionSprite(double x_, double y_, double delay_, const FlxGraphicAsset& graphic_,
                                         int graphicWidth, int graphicHeight, double frameRate,
                                         const Frames* frames_)
    : FlxSprite(x_, y_) {
    _newStatus = TransitionStatus::NONE;
    _starting = true;
    _finished = false;
    FlxGraphicAsset source = graphic_;
    if (source.kind() == FlxGraphicAsset::Kind::NONE) {
        source = FlxGraphicAsset(kDefaultTile);
        graphicWidth = 32;
        graphicHeight = 32;
    }
    _delay = delay_;
    loadGraphic(source, true, graphicWidth, graphicHeight);
    if (graphic) {
        // Kept across screens: every transition reuses the one tile strip.
        graphic->persist = true;
        graphic->set_destroyOnNoUse(false);
    }

    Frames own;
    if (!frames_) {
        // Needs the graphic loaded above, since numFrames comes from it. `own` is declared outside
        // this block because frames_ points to it until the last add().
        own = Frames::forCount(numFrames);
        frames_ = &own;
    }
    if (animation) {
        // The controller keeps an empty list out; "in" and "out" stay
        // undefined then and playing them shows nothing new.
        animation->add("empty", frames_->empty, 0, false);
        animation->add("in", frames_->in, frameRate, false);
        animation->add("full", frames_->full, 0, false);
        animation->add("out", frames_->out, frameRate, false);
        animation->play(std::string_view("full"));
        // Set after the play above, so this first "full" does not mark the tile as finished.
        animation->finishCallback = [this](std::string_view name) { onFinishAnim(name); };
    }
    status = TransitionStatus::FULL;
}

void FlxTransitionSprite::setStatus(TransitionStatus value) {
    std::optional<std::string_view> name;
    switch (value) {
        case TransitionStatus::IN: name = "in"; break;
        case TransitionStatus::OUT: name = "out"; break;
        case TransitionStatus::EMPTY:
        case TransitionStatus::NONE: name = "empty"; break;
        case TransitionStatus::FULL: name = "full"; break;
    }
    // "empty" and "full" finish as soon as they are played, through the
    // callback set at that moment; the _finished guard makes that harmless.
    if (animation) {
        animation->play(name);
        animation->finishCallback = [this](std::string_view n) { onFinishAnim(n); };
    }
    status = value;
}

void FlxTransitionSprite::start(TransitionStatus value) {
    _starting = true;
    // Must be cleared for each run: a flag left set would make onFinishAnim() return early, and IN
    // would not go on to FULL.
    _finished = false;
    _count = 0;
    _newStatus = value;
}

void FlxTransitionSprite::onFinishAnim(std::string_view) {
    if (_finished) return;
    // Set before setStatus(), whose one-frame animation can call back into this method at once.
    _finished = true;
    if (status == TransitionStatus::IN)
        setStatus(TransitionStatus::FULL);
    else if (status == TransitionStatus::OUT)
        setStatus(TransitionStatus::EMPTY);
}

void FlxTransitionSprite::update(double elapsed) {
    FlxSprite::update(elapsed);
    if (_starting) {
        _count += elapsed;
        // The delay is checked once per update, so the change falls on the first frame that
        // reaches it: with a delay of 0.1 and steps of 0.04 that is the third. A delay of 0
        // changes at the first update.
        if (_count >= _delay) {
            _starting = false;
            _count = 0;
            setStatus(_newStatus);
            _newStatus = TransitionStatus::NONE;
        }
    }
}

void FlxTransitionSprite::onTime(FlxTimer*) {
    // Stops the count in update() as well, so the same change is not applied a second time.
    _starting = false;
    _count = 0;
    setStatus(_newStatus);
    _newStatus = TransitionStatus::NONE;
}

}  // namespace flx
