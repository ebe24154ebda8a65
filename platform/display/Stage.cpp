#include "platform/display/Stage.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Live stages in creation order; the last is current.
std::vector<Stage*>& liveStages() {
    static std::vector<Stage*> stages;
    return stages;
}

void broadcast(DisplayObject& node, Event& event) {
    if (node.hasEventListener(event.type)) node.dispatchEvent(event);
    DisplayObjectContainer* c = node.asContainer();
    if (!c) return;
    for (int i = 0; i < c->numChildren(); ++i) {
        // A listener may remove the child; keep it alive for its subtree.
        Ref<DisplayObject> child(c->getChildAt(i));
        broadcast(*child, event);
    }
}

}  // namespace

Stage::Stage(int width, int height) : _width(width), _height(height) { liveStages().push_back(this); }

Stage::~Stage() {
    auto& stages = liveStages();
    stages.erase(std::remove(stages.begin(), stages.end(), this), stages.end());
}

Stage* Stage::current() {
    auto& stages = liveStages();
    return stages.empty() ? nullptr : stages.back();
}

bool Stage::isLive(const Stage* stage) {
    if (!stage) return false;
    const auto& stages = liveStages();
    return std::find(stages.begin(), stages.end(), stage) != stages.end();
}

void Stage::setStageSize(int width, int height) {
    _width = width;
    _height = height;
}

void Stage::setFrameRate(double fps) { _frameRate = fps > 0 ? fps : 0; }

void Stage::setDisplayState(StageDisplayState state) {
    bool full = state != StageDisplayState::NORMAL;
    bool wasFull = _displayState != StageDisplayState::NORMAL;
    if (state == _displayState) return;
    if (full != wasFull && _host && !_host->setFullscreen(full)) return;
    _displayState = state;
    if (full != wasFull) {
        Event event(Event::FULLSCREEN);
        dispatchEvent(event);
    }
}

void Stage::broadcastEnterFrame() {
    struct Flag {
        bool& f;
        explicit Flag(bool& flag) : f(flag) { f = true; }
        ~Flag() { f = false; }
    } running(_inEnterFrame);
    broadcast(*this, _enterFrame);
}

void Stage::callAtFrameEnd(std::function<void()> task) {
    if (task) _frameEnd.push_back(std::move(task));
}

void Stage::runFrameEnd() {
    if (_frameEnd.empty()) return;
    std::vector<std::function<void()>> tasks;
    tasks.swap(_frameEnd);
    for (auto& task : tasks) task();
}

bool Stage::updateFocus(bool focused) {
    if (focused == _focused) return false;
    _focused = focused;
    Event event(focused ? Event::ACTIVATE : Event::DEACTIVATE);
    dispatchEvent(event);
    return true;
}

}  // namespace platform
