#include "engine/addons/transition/TransitionTiles.h"

namespace flx {

TransitionTiles::TransitionTiles(const Ref<TransitionData>& data) : TransitionEffect(data) {}

TransitionTiles::~TransitionTiles() = default;

void TransitionTiles::update(double elapsed) {
    TransitionEffect::update(elapsed);
    if (_started) {
        _started = false;
        delayThenFinish();
    }
}

}  // namespace flx
