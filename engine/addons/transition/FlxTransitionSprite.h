#pragma once
// One tile of the tile transition: a small animated sprite that, after its
// own delay, plays "in" (growing to "full") or "out" (shrinking to
// "empty"). Each start leads to exactly one status change.
#include <memory>

#include "engine/addons/transition/TransitionStatus.h"
#include "engine/graphics/FlxGraphicAsset.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/animation/FlxAnimation.h"

namespace flx {

class FlxTimer;

class FlxTransitionSprite : public FlxSprite {
public:
    // The built-in tile strip: 17 frames of 32 x 32, empty to full.
    static constexpr const char* kDefaultTile = "flx/images/transitions/diamond.png";

    // Frame lists of the four animations, made once per tile image and
    // shared by every tile of a grid.
    struct Frames {
        FlxAnimation::FrameList empty, in, full, out;
        static Frames forCount(int numFrames);
    };

    // An empty graphic takes the built-in tile strip, and then the frame
    // size is 32 x 32 whatever was given. `frames` may be null (made here).
    FlxTransitionSprite(double x = 0, double y = 0, double delay = 0, const FlxGraphicAsset& graphic = {},
                        int graphicWidth = 32, int graphicHeight = 32, double frameRate = 40,
                        const Frames* frames = nullptr);

    TransitionStatus status = TransitionStatus::FULL;

    void update(double elapsed) override;
    // Shows that status at once ("empty" for EMPTY and NONE).
    void setStatus(TransitionStatus status);
    void startStatus(TransitionStatus status) { setStatus(status); }
    // Counts towards the delayed change to `status`.
    void start(TransitionStatus status);
    void onFinishAnim(std::string_view name);
    // A timer form of the delayed change (not used by the tile effect).
    void onTime(FlxTimer* timer);

    double delay() const { return _delay; }
    bool starting() const { return _starting; }
    TransitionStatus newStatus() const { return _newStatus; }

private:
    double _delay = 0;
    double _count = 0;
    bool _starting = true;
    bool _finished = false;
    TransitionStatus _newStatus = TransitionStatus::NONE;
};

}  // namespace flx
