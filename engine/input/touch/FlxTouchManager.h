#pragma once
// The engine's touch manager (FlxG::touches): follows the fingers on a touch
// screen. The stage's "touchBegin", "touchMove" and "touchEnd" events make
// one FlxTouch per finger, kept in `list` (oldest first) and by touch point
// id; ended touches leave at the third update after their end (just
// released, released, gone) and are reused for later fingers, the one
// retired last first. A finger's begin and end between two updates shows
// as just released without a frame of just pressed.
//
// Nothing is freed while the game runs and the id table is a small flat
// list (the platform names fingers 0, 1, ...), so a stream of taps
// allocates nothing once warm. The stage's listeners reach the manager
// through a hook that destroy() and the destructor clear. Main thread only.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/input/IFlxInputManager.h"
#include "engine/input/touch/FlxTouch.h"
#include "engine/util/Ref.h"

namespace platform {
class Stage;
}

namespace flx {

class FlxTouchManager : public IFlxInputManager {
public:
    // Simultaneous touch points the platform reports; 0 until the first
    // manager is made. Nothing in the engine reads it.
    static inline std::int32_t maxTouchPoints = 0;

    // Listens to the current stage, when there is one.
    FlxTouchManager();
    // Listens to the given stage (null: none).
    explicit FlxTouchManager(platform::Stage* stage);
    ~FlxTouchManager() override;
    FlxTouchManager(const FlxTouchManager&) = delete;
    FlxTouchManager& operator=(const FlxTouchManager&) = delete;

    // The active touches, oldest first.
    std::vector<Ref<FlxTouch>> list;
    // Ended touches kept for reuse; the last one is reused first.
    std::vector<Ref<FlxTouch>> _inactiveTouches;
    // The active touches by touch point id (exactly the touches of list).
    std::vector<std::pair<std::int32_t, FlxTouch*>> _touchesCache;

    // The active touch with that id; null when none.
    FlxTouch* getByID(std::int32_t touchPointID) const;
    // The first of list; null when it is empty.
    FlxTouch* getFirst() const { return list.empty() ? nullptr : list.front().get(); }
    // The touches of list just pressed (released) this step, in list order:
    // the given list is emptied and filled, and returned.
    std::vector<FlxTouch*>& justStarted(std::vector<FlxTouch*>& touches) const;
    std::vector<FlxTouch*> justStarted() const;
    std::vector<FlxTouch*>& justReleased(std::vector<FlxTouch*>& touches) const;
    std::vector<FlxTouch*> justReleased() const;

    // Stops listening and destroys every touch.
    void destroy() override;
    // Every active touch is let go and retired; their fingers are known
    // again only at their next begin.
    void reset() override;
    void update() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }

    // The stage's events; stage coordinates truncated toward zero.
    void handleTouchBegin(double stageX, double stageY, std::int32_t touchPointID);
    void handleTouchMove(double stageX, double stageY, std::int32_t touchPointID);
    // The end position is not applied: the swipe ends where the finger was
    // last reported moving.
    void handleTouchEnd(std::int32_t touchPointID);

private:
    struct Hook {
        FlxTouchManager* manager = nullptr;
    };
    std::shared_ptr<Hook> _hook;
    platform::Stage* _stage = nullptr;
    int _listenerIds[3] = {};

    FlxTouch* add(const Ref<FlxTouch>& touch);
    FlxTouch* recycle(int x, int y, std::int32_t pointID);
    void forget(std::int32_t touchPointID);
    void listen();
    void unlisten();
    std::vector<FlxTouch*>& withState(std::vector<FlxTouch*>& touches, std::int32_t state) const;
};

}  // namespace flx
