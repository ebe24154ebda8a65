#pragma once
// Stand-in for the "tiles" effect until the tile grid is built: it has the
// effect's name and constructor, shows nothing, and finishes at its first
// update after start, as an empty grid does.
#include "engine/addons/transition/TransitionEffect.h"

namespace flx {

class TransitionTiles : public TransitionEffect {
public:
    explicit TransitionTiles(const Ref<TransitionData>& data);
    ~TransitionTiles() override;

    void update(double elapsed) override;
};

}  // namespace flx
