#pragma once
// The sub-state a transitionable screen opens over itself for an in- or
// out-transition. It holds one effect, chosen by the record's type, keeps
// it fixed on the screen, and cuts it off from the screen when destroyed.
#include <functional>

#include "engine/addons/transition/TransitionData.h"
#include "engine/addons/transition/TransitionEffect.h"
#include "engine/addons/transition/TransitionStatus.h"
#include "engine/core/FlxSubState.h"

namespace flx {

class Transition : public FlxSubState {
public:
    explicit Transition(const Ref<TransitionData>& data);
    ~Transition() override;

    // Null for a type other than "fade" and "tiles".
    Ref<TransitionEffect> createEffect(const Ref<TransitionData>& data);

    // Kept in the effect; empty without one.
    std::function<void()> get_finishCallback() const;
    std::function<void()> set_finishCallback(std::function<void()> callback);

    void setStatus(TransitionStatus status);
    void start(TransitionStatus status);

    // The effect is updated by the members' pass and then once more.
    void update(double elapsed) override;
    void destroy() override;

    TransitionEffect* effect() const { return _effect.get(); }

private:
    Ref<TransitionEffect> _effect;
};

}  // namespace flx
