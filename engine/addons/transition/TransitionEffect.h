#pragma once
// Base of the transition effects: the start/status protocol, the status
// every part must reach, and the finish path (a timer, then the finish
// callback, at most once per setting of it).
#include <functional>

#include "engine/addons/transition/TransitionData.h"
#include "engine/addons/transition/TransitionStatus.h"
#include "engine/core/FlxTypedSpriteGroup.h"
#include "engine/graphics/FlxSprite.h"

namespace flx {

class FlxTimer;

class TransitionEffect : public FlxTypedSpriteGroup<FlxSprite> {
public:
    explicit TransitionEffect(const Ref<TransitionData>& data);
    ~TransitionEffect() override;

    std::function<void()> finishCallback;
    bool finished = false;

    virtual void start(TransitionStatus status);
    // Shows the resting look of a status; the base has none.
    virtual void setStatus(TransitionStatus status);

    // Safe to call more than once.
    void destroy() override;

    void delayThenFinish();
    void onFinish(FlxTimer* timer);

    bool started() const { return _started; }
    TransitionStatus endStatus() const { return _endStatus; }
    TransitionData* data() const { return _data.get(); }

protected:
    bool _started = false;
    TransitionStatus _endStatus = TransitionStatus::EMPTY;
    double _finalDelayTime = 0;
    // Shared with other effects and screens; not owned.
    Ref<TransitionData> _data;
};

}  // namespace flx
