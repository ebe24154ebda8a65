#pragma once
// The "tiles" effect: the record's region is covered by a grid of animated
// tiles (FlxTransitionSprite), each playing its "in" or "out" animation
// after its own delay, so the cover grows or shrinks in a wave along the
// record's direction. It finishes once every tile has arrived.
//
// The tiles share one cached graphic (persistent, so later transitions
// reuse it) and one set of frame lists; they draw as one batch (each tile's
// tint travels with its quad). An update allocates nothing.
#include "engine/addons/transition/FlxTransitionSprite.h"
#include "engine/addons/transition/TransitionEffect.h"

namespace flx {

class TransitionTiles : public TransitionEffect {
public:
    explicit TransitionTiles(const Ref<TransitionData>& data);
    ~TransitionTiles() override;

    void update(double elapsed) override;
    void start(TransitionStatus status) override;
    void setStatus(TransitionStatus status) override;
    void destroy() override;

    FlxTypedSpriteGroup<FlxTransitionSprite>* tiles() const { return _grpSprites.get(); }

private:
    Ref<FlxTypedSpriteGroup<FlxTransitionSprite>> _grpSprites;
};

}  // namespace flx
