/*
 * Turns stage touch events into reusable touch objects and ages them once per update. Begin, move
 * and end events find their finger through the id table and change its touch at once; update then
 * lets touches record presses and swipes, or moves ended ones to the inactive stack that recycle
 * draws from. The list owns the active touches while the id table holds bare pointers to them, so
 * both must change together. Events reach the manager through a shared hook that is emptied before
 * the manager goes away.
 */
#include "engine/input/touch/FlxTouchManager.h"

#include <algorithm>

#include "engine/input/FlxInputState.h"
#include "engine/util/SaturatingCast.h"
#include "platform/Multitouch.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

namespace flx {

using platform::TouchEvent;

namespace {

// The position in this array is the slot used by listen() and by _listenerIds, so all three must
// keep the same order.
constexpr const char* kEventTypes[3] = {TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_END, TouchEvent::TOUCH_MOVE};
// Room for every finger of a touch screen, so a warm manager never grows.
constexpr std::size_t kUsualFingers = 10;

}  // namespace

FlxTouchManager::FlxTouchManager() : FlxTouchManager(platform::Stage::current()) {}

FlxTouchManager::FlxTouchManager(platform::Stage* stage) : _hook(std::make_shared<Hook>()), _stage(stage) {
    _hook->manager = this;
    list.reserve(kUsualFingers);
    _inactiveTouches.reserve(kUsualFingers);
    _touchesCache.reserve(kUsualFingers);
    maxTouchPoints = platform::Multitouch::maxTouchPoints();
    platform::Multitouch::setInputMode(platform::MultitouchInputMode::TOUCH_POINT);
    listen();
}

FlxTouchManager::~FlxTouchManager() {
    _hook->manager = nullptr;
    unlisten();
}

void FlxTouchManager::listen() {
    if (!_stage) return;
    // Listeners capture the shared hook by value rather than the manager, so one that outlives the
    // manager finds a live Hook with a null pointer instead of a dangling this.
    std::shared_ptr<Hook> hook = _hook;
    auto on = [&](int slot, auto action) {
        _listenerIds[slot] = _stage->addEventListener(kEventTypes[slot], [hook, action](platform::Event& e) {
            FlxTouchManager* m = hook->manager;
            // A plain event sent under a touch type carries no finger.
            auto* touch = dynamic_cast<TouchEvent*>(&e);
            if (m && touch) action(*m, *touch);
        });
    };
    on(0, [](FlxTouchManager& m, TouchEvent& e) { m.handleTouchBegin(e.stageX, e.stageY, e.touchPointID); });
    on(1, [](FlxTouchManager& m, TouchEvent& e) { m.handleTouchEnd(e.touchPointID); });
    on(2, [](FlxTouchManager& m, TouchEvent& e) { m.handleTouchMove(e.stageX, e.stageY, e.touchPointID); });
}

void FlxTouchManager::unlisten() {
    // The stage may be gone before the manager, so the pointer is checked before use. Zeroed ids
    // and the null stage let a second call do nothing, as when the destructor follows destroy().
    platform::Stage* stage = platform::Stage::isLive(_stage) ? _stage : nullptr;
    for (int i = 0; i < 3; ++i) {
        if (stage && _listenerIds[i] > 0) stage->removeEventListener(kEventTypes[i], _listenerIds[i]);
        _listenerIds[i] = 0;
    }
    _stage = nullptr;
}

FlxTouch* FlxTouchManager::getByID(std::int32_t touchPointID) const {
    for (const auto& [id, touch] : _touchesCache)
        if (id == touchPointID) return touch;
    return nullptr;
}

std::vector<FlxTouch*>& FlxTouchManager::withState(std::vector<FlxTouch*>& touches, std::int32_t state) const {
    touches.clear();
    for (const Ref<FlxTouch>& touch : list)
        if (touch->input.current == state) touches.push_back(touch.get());
    return touches;
}

std::vector<FlxTouch*>& FlxTouchManager::justStarted(std::vector<FlxTouch*>& touches) const {
    return withState(touches, FlxInputState::JUST_PRESSED);
}

std::vector<FlxTouch*> FlxTouchManager::justStarted() const {
    std::vector<FlxTouch*> touches;
    return justStarted(touches);
}

std::vector<FlxTouch*>& FlxTouchManager::justReleased(std::vector<FlxTouch*>& touches) const {
    return withState(touches, FlxInputState::JUST_RELEASED);
}

std::vector<FlxTouch*> FlxTouchManager::justReleased() const {
    std::vector<FlxTouch*> touches;
    return justReleased(touches);
}

FlxTouch* FlxTouchManager::add(const Ref<FlxTouch>& touch) {
    list.push_back(touch);
    _touchesCache.emplace_back(touch->get_touchPointID(), touch.get());
    return touch.get();
}

FlxTouch* FlxTouchManager::recycle(int x, int y, std::int32_t pointID) {
    if (!_inactiveTouches.empty()) {
        Ref<FlxTouch> touch = std::move(_inactiveTouches.back());
        _inactiveTouches.pop_back();
        touch->recycle(x, y, pointID);
        return add(touch);
    }
    return add(make<FlxTouch>(x, y, pointID));
}

void FlxTouchManager::forget(std::int32_t touchPointID) {
    auto it = std::find_if(_touchesCache.begin(), _touchesCache.end(),
                           [&](const auto& entry) { return entry.first == touchPointID; });
    if (it != _touchesCache.end()) _touchesCache.erase(it);
}

// A begin for an id still in the table, such as a finger back before its ended touch was retired,
// moves and presses that same touch instead of adding a second entry.
void FlxTouchManager::handleTouchBegin(double stageX, double stageY, std::int32_t touchPointID) {
    const int x = saturatingToInt32(stageX);
    const int y = saturatingToInt32(stageY);
    FlxTouch* touch = getByID(touchPointID);
    if (touch)
        touch->setXY(x, y);
    else
        touch = recycle(x, y, touchPointID);
    // recycle() resets a reused touch's input, so the press has to come after it.
    touch->input.press();
}

void FlxTouchManager::handleTouchMove(double stageX, double stageY, std::int32_t touchPointID) {
    if (FlxTouch* touch = getByID(touchPointID)) touch->setXY(saturatingToInt32(stageX), saturatingToInt32(stageY));
}

void FlxTouchManager::handleTouchEnd(std::int32_t touchPointID) {
    if (FlxTouch* touch = getByID(touchPointID)) touch->input.release();
}

void FlxTouchManager::update() {
    // From the back: retiring the touch at i leaves the ones still to visit
    // in place, and of several retired in one update the one nearest the
    // front is pushed last, so it is reused first.
    for (std::size_t i = list.size(); i-- > 0;) {
        FlxTouch* touch = list[i].get();
        // A touch that turns RELEASED inside touch->update() below stays listed until the next
        // update finds it here, so callers can still see it as released in between.
        if (touch->input.current == FlxInputState::RELEASED) {
            touch->input.reset();
            // Without this, a new finger with the same id would find the retired touch through
            // getByID and not enter the list.
            forget(touch->get_touchPointID());
            _inactiveTouches.push_back(std::move(list[i]));
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            touch->update();
        }
    }
}

void FlxTouchManager::reset() {
    _touchesCache.clear();
    for (Ref<FlxTouch>& touch : list) {
        touch->input.reset();
        // Going front to back leaves the newest touch on top: after a reset of A, B and C, C is
        // reused first, while update() retiring all three would leave A on top.
        _inactiveTouches.push_back(std::move(touch));
    }
    list.clear();
}

void FlxTouchManager::destroy() {
    _hook->manager = nullptr;
    unlisten();
    for (const Ref<FlxTouch>& touch : list) touch->destroy();
    for (const Ref<FlxTouch>& touch : _inactiveTouches) touch->destroy();
    list.clear();
    _inactiveTouches.clear();
    _touchesCache.clear();
}

}  // namespace flx
