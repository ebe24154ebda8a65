#pragma once
// One screen: a group of the screen's objects with a create step, and the
// place where the frame loop enters the screen. It can hold one open
// sub-state; opening and closing take effect in the next tryUpdate.
#include <cstdint>

#include "engine/core/FlxTypedGroup.h"
#include "engine/util/FlxSignal.h"

namespace flx {

class FlxSubState;

class FlxState : public FlxTypedGroup<FlxBasic> {
public:
    explicit FlxState(int maxSize = 0);
    ~FlxState() override;

    bool persistentUpdate = false;
    bool persistentDraw = true;
    bool destroySubStates = true;
    Ref<FlxSubState> subState;

    virtual void create();
    virtual void openSubState(const Ref<FlxSubState>& subState);
    virtual void closeSubState();
    // False holds the switch back (a transition may play first).
    virtual bool switchTo(FlxState* nextState);
    virtual void onResize(int width, int height);
    virtual std::uint32_t get_bgColor() const;
    virtual std::uint32_t set_bgColor(std::uint32_t color);

    void onFocus() {}
    void onFocusLost() {}

    using SubStateSignal = FlxTypedSignal<void(FlxSubState*)>;
    // Made on first reading; nothing is dispatched before that.
    SubStateSignal* get_subStateOpened();
    SubStateSignal* get_subStateClosed();

    void resetSubState();
    void tryUpdate(double elapsed);

    void draw() override;
    void destroy() override;

protected:
    Ref<FlxSubState> _requestedSubState;
    bool _requestSubStateReset = false;
    Ref<SubStateSignal> _subStateOpened;
    Ref<SubStateSignal> _subStateClosed;
};

}  // namespace flx
