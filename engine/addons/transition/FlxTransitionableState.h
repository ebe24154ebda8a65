#pragma once
// Screen base that plays an in-transition when the screen is created and
// holds a state switch back until its out-transition has played. The
// transition is a Transition sub-state opened over the screen through the
// screen's own (overridable) openSubState/closeSubState.
#include <functional>

#include "engine/addons/transition/TransitionData.h"
#include "engine/core/FlxState.h"
#include "engine/util/Ref.h"

namespace flx {

class Transition;

class FlxTransitionableState : public FlxState {
public:
    // Taken by every screen constructed without its own record. A screen
    // reads them once, in its constructor.
    static inline Ref<TransitionData> defaultTransIn;
    static inline Ref<TransitionData> defaultTransOut;
    // One-shot: the next transition that would play is skipped.
    static inline bool skipNextTransIn = false;
    static inline bool skipNextTransOut = false;

    explicit FlxTransitionableState(const Ref<TransitionData>& transIn = nullptr,
                                    const Ref<TransitionData>& transOut = nullptr);
    ~FlxTransitionableState() override;

    // Shared with other screens: never destroyed here, only dropped.
    Ref<TransitionData> transIn;
    Ref<TransitionData> transOut;
    bool transOutFinished = false;

    bool get_hasTransIn() const;
    bool get_hasTransOut() const;

    void destroy() override;
    void create() override;
    bool switchTo(FlxState* nextState) override;

    void transitionIn();
    // Without an out-transition onExit runs at once.
    void transitionOut(std::function<void()> onExit);
    void transitionToState(FlxState* nextState);
    void finishTransIn();
    void finishTransOut();
    // Null unless the record's type is "fade" or "tiles".
    Ref<Transition> createTransition(TransitionData* data);

    bool exiting() const { return _exiting; }

protected:
    // Set by the first switch request; never cleared.
    bool _exiting = false;
    std::function<void()> _onExit;
};

}  // namespace flx
