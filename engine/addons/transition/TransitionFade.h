#pragma once
// The "fade" effect: one covering sprite `back` that a single tween fades
// (no direction) or slides across the screen (a straight or diagonal wipe
// with a soft edge) over the record's duration.
#include <string>

#include "engine/addons/transition/TransitionEffect.h"
#include "platform/display/BitmapData.h"

namespace flx {

class FlxRect;
class FlxTween;
class VarTween;

class TransitionFade : public TransitionEffect {
public:
    explicit TransitionFade(const Ref<TransitionData>& data);
    ~TransitionFade() override;

    Ref<FlxSprite> back;
    std::string tweenStr;
    std::string tweenStr2;
    double tweenValStart = 0;
    double tweenValStart2 = 0;
    double tweenValEnd = 0;
    double tweenValEnd2 = 0;

    // Also cancels a running fade tween, which would otherwise go on
    // writing into `back` and call back into this effect.
    void destroy() override;
    void start(TransitionStatus status) override;

    void setTweenValues(TransitionStatus status, double dirX, double dirY);
    Ref<FlxSprite> makeSprite(double dirX, double dirY, const FlxRect& region);
    // The diagonal wipe image, three game sizes large; built anew.
    Ref<platform::BitmapData> getGradient();
    void finishTween(FlxTween* tween);

    VarTween* tween() const { return _tween.get(); }
    // The diagonal wipe's cache key for this colour at the current game size.
    static std::string diagonalKey(std::uint32_t color);

private:
    Ref<VarTween> _tween;
};

}  // namespace flx
