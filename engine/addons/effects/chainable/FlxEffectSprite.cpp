/*
 * Shows another sprite's frame after running it through a list of effects. Each draw copies the
 * frame to an input buffer, hands it from effect to effect, and copies the last result into this
 * sprite's own bitmap before the base draw. The offsets of the effects add up on the way, and the
 * screen position includes that sum, so the offset must be settled before the base draw asks for
 * it.
 */
#include "engine/addons/effects/chainable/FlxEffectSprite.h"

#include "engine/core/FlxG.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/util/FlxDestroyUtil.h"
#include "platform/geom/Point.h"

namespace flx {

FlxEffectSprite::FlxEffectSprite(const Ref<FlxSprite>& target_, std::vector<Ref<IFlxEffect>> effects_)
    : FlxSprite(0, 0) {
    updateTargetAnimation = true;
    effectsEnabled = true;
    target = target_;
    effects = std::move(effects_);
    _effectOffset = FlxPoint::get(0, 0);
}

FlxEffectSprite::~FlxEffectSprite() { _effectOffset = FlxDestroyUtil::put(_effectOffset); }

// Destroys the effects too, so an effect must not be shared with a sprite that lives on.
void FlxEffectSprite::destroy() {
    for (Ref<IFlxEffect>& e : effects)
        if (e) e->destroy();
    effects.clear();
    _effectOffset = FlxDestroyUtil::put(_effectOffset);
    target = nullptr;
    _input = nullptr;
    _shown = nullptr;
    FlxSprite::destroy();
}

void FlxEffectSprite::update(double elapsed) {
    // Single-frame targets have nothing to advance.
    if (updateTargetAnimation && target && target->numFrames > 1) target->updateAnimation(elapsed);
    if (effectsEnabled) {
        for (std::size_t i = 0; i < effects.size(); ++i) {
            IFlxEffect* e = effects[i].get();
            if (e && e->active) e->update(elapsed);
        }
    }
    FlxSprite::update(elapsed);
}

// An effect that pads the image by 10 on the left reports -10, and adding it here keeps the
// content where it was.
FlxPoint* FlxEffectSprite::getScreenPosition(FlxPoint* point, FlxCamera* camera) {
    FlxPoint* p = FlxSprite::getScreenPosition(point, camera);
    if (_effectOffset) p->add(_effectOffset->x, _effectOffset->y);
    return p;
}

void FlxEffectSprite::draw() {
    // Without a target frame the chain is skipped, and the sprite keeps its last image and offset.
    platform::BitmapData* framePixels_ = nullptr;
    if (target) {
        if (target->dirty) target->drawFrame();
        framePixels_ = target->updateFramePixels();
    }
    if (framePixels_) {
        const int fw = framePixels_->width();
        const int fh = framePixels_->height();
        if (!_input || _input->width() != fw || _input->height() != fh)
            _input = make<platform::BitmapData>(fw, fh, true, 0);
        // The effects work from this copy, so the target's own pixels stay untouched.
        _input->copyPixels(*framePixels_, framePixels_->rect(), platform::Point(0, 0));

        _effectOffset->set(0, 0);
        const platform::BitmapData* result = _input.get();
        if (effectsEnabled) {
            for (std::size_t i = 0; i < effects.size(); ++i) {
                IFlxEffect* e = effects[i].get();
                if (!e || !e->active) continue;
                // Each result becomes the next source. The pointer stays valid because the effect
                // owns its output until its next apply or destroy.
                result = &e->apply(*result);
                if (e->offset) _effectOffset->add(e->offset->x, e->offset->y);
            }
        }
        // With no active effect the result is the input buffer itself, so switching a padding
        // effect on or off changes the size and makes a new graphic here.
        if (!_shown || _shown->width() != result->width() || _shown->height() != result->height()) {
            auto fresh = make<platform::BitmapData>(result->width(), result->height(), true, 0);
            // A graphic of its own (unique: nothing else shows or changes
            // it); later draws write into its bitmap in place.
            Ref<FlxGraphic> g = FlxG::bitmap->add(FlxGraphicAsset(fresh), true);
            loadGraphic(FlxGraphicAsset(g));
            _shown = g->bitmap;
            _shown->copyPixels(*result, result->rect(), platform::Point(0, 0));
        } else {
            _shown->copyPixels(*result, result->rect(), platform::Point(0, 0));
        }
    }
    FlxSprite::draw();
}

}  // namespace flx
