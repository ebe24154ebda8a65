#pragma once
// Shows a target sprite's current frame passed through a chain of effects.
//
// The sprite's pixels are a private bitmap it owns (in a unique graphic,
// never shared through the cache): every draw copies the target's frame
// into a reused input buffer, runs the active effects in order (each
// returns its own reused output, see IFlxEffect) and copies the result into
// the shown bitmap. A new graphic is made only when the result's size
// changes, so a steady effect sprite allocates nothing per draw.
#include <vector>

#include "engine/addons/effects/chainable/IFlxEffect.h"
#include "engine/graphics/FlxSprite.h"

namespace flx {

class FlxEffectSprite : public FlxSprite {
public:
    explicit FlxEffectSprite(const Ref<FlxSprite>& target, std::vector<Ref<IFlxEffect>> effects = {});
    ~FlxEffectSprite() override;

    bool effectsEnabled = true;
    Ref<FlxSprite> target;
    bool updateTargetAnimation = true;  // advance the target's animation from here
    std::vector<Ref<IFlxEffect>> effects;

    void update(double elapsed) override;
    void draw() override;
    void destroy() override;
    FlxPoint* getScreenPosition(FlxPoint* point = nullptr, FlxCamera* camera = nullptr) override;

    const FlxPoint* effectOffset() const { return _effectOffset; }

private:
    FlxPoint* _effectOffset = nullptr;
    Ref<platform::BitmapData> _input;  // the target's frame, reused
    Ref<platform::BitmapData> _shown;  // the pixels of this sprite's graphic
};

}  // namespace flx
