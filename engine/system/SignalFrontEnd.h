#pragma once
// The engine's fourteen global signals. Stand-in: the signal type arrives
// with the engine-core issue; until then a dispatch reaches no listener, and
// the call sites already have their final form (`signals->preUpdate.dispatch()`).
namespace flx {

class FlxState;

template <class... Args>
class SignalStandIn {
public:
    void dispatch(Args...) {}
};

class SignalFrontEnd {
public:
    SignalStandIn<> preStateSwitch;
    SignalStandIn<> postStateSwitch;
    SignalStandIn<FlxState*> preStateCreate;
    SignalStandIn<int, int> gameResized;
    SignalStandIn<> preGameReset;
    SignalStandIn<> postGameReset;
    SignalStandIn<> preGameStart;
    SignalStandIn<> postGameStart;
    SignalStandIn<> preUpdate;
    SignalStandIn<> postUpdate;
    SignalStandIn<> preDraw;
    SignalStandIn<> postDraw;
    SignalStandIn<> focusGained;
    SignalStandIn<> focusLost;
};

}  // namespace flx
