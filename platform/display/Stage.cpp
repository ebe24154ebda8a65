/*
 * Implements the root of the display tree: window state, frame broadcasts, deferred work and
 * pointer routing. Live stages sit in one shared list, which the constructor and destructor
 * maintain. A mouse event updates the pointer position, then finds the object under it by walking
 * the tree from the top, then sends the hover changes, and last delivers the event itself. State
 * is stored before the matching event is dispatched, so listeners read the new values.
 */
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

// Visits the node before its children, depth first. The child count is read again on each pass
// because listeners may change the list.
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

// Compares addresses without dereferencing, so the pointer may belong to a stage already
// destroyed.
bool Stage::isLive(const Stage* stage) {
    if (!stage) return false;
    const auto& stages = liveStages();
    return std::find(stages.begin(), stages.end(), stage) != stages.end();
}

void Stage::setStageSize(int width, int height) {
    _width = width;
    _height = height;
}

// Zero, negative and NaN rates all end up as 0, because the comparison fails for them.
void Stage::setFrameRate(double fps) { _frameRate = fps > 0 ? fps : 0; }

void Stage::setDisplayState(StageDisplayState state) {
    bool full = state != StageDisplayState::NORMAL;
    bool wasFull = _displayState != StageDisplayState::NORMAL;
    if (state == _displayState) return;
    // The host is asked only when crossing between windowed and full screen; a refusal keeps the
    // old state and sends nothing. Switching between the two full-screen states just stores the
    // new one.
    if (full != wasFull && _host && !_host->setFullscreen(full)) return;
    _displayState = state;
    if (full != wasFull) {
        Event event(Event::FULLSCREEN);
        dispatchEvent(event);
    }
}

void Stage::broadcastEnterFrame() {
    // A guard object resets the flag even when a listener throws; otherwise inEnterFrame would
    // stay true.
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
    // Swapping first lets a task queue more work without disturbing the vector being walked.
    tasks.swap(_frameEnd);
    for (auto& task : tasks) task();
}

bool Stage::updateFocus(bool focused) {
    // Focus starts as true, so a first report of true sends nothing.
    if (focused == _focused) return false;
    _focused = focused;
    Event event(focused ? Event::ACTIVATE : Event::DEACTIVATE);
    dispatchEvent(event);
    return true;
}

namespace {

// A hidden or mouse-disabled node excludes its whole subtree. Children are tried last to first,
// and before the node's own box, since later ones lie on top.
DisplayObject* hitIn(DisplayObject& node, const Matrix& parentToStage, double x, double y) {
    if (!node.visible || !node.mouseEnabled) return nullptr;
    Matrix m = node.localMatrix();
    m.concat(parentToStage);
    if (DisplayObjectContainer* c = node.asContainer()) {
        for (int i = c->numChildren() - 1; i >= 0; --i)
            if (DisplayObject* hit = hitIn(*c->getChildAt(i), m, x, y)) return hit;
    }
    Rectangle own;
    if (!node.ownBounds(own)) return nullptr;
    // The box is in local coordinates, so the stage point is mapped back: for a node shifted by
    // (10, 5), stage point (12, 9) becomes (2, 4).
    Matrix inverse = m;
    inverse.invert();
    const GeomPoint local = inverse.transformPoint(x, y);
    return own.contains(local.x, local.y) ? &node : nullptr;
}

}  // namespace

DisplayObject* Stage::hitTest(double x, double y) {
    const Matrix stageSpace = localMatrix();
    for (int i = numChildren() - 1; i >= 0; --i)
        if (DisplayObject* hit = hitIn(*getChildAt(i), stageSpace, x, y)) return hit;
    return nullptr;
}

void Stage::updateHover(DisplayObject* target, double stageX, double stageY) {
    _hoverScratch.clear();
    // Climbs from the target to just below the stage, which gives innermost-first order. A null
    // target leaves the list empty, so all previously hovered objects count as left.
    for (DisplayObject* node = target; node && node != this; node = node->parent()) _hoverScratch.emplace_back(node);
    auto holds = [](const std::vector<Ref<DisplayObject>>& list, const DisplayObject* object) {
        return std::find_if(list.begin(), list.end(), [&](const Ref<DisplayObject>& r) { return r.get() == object; }) !=
               list.end();
    };
    if (_hoverScratch.size() == _hovered.size() &&
        std::equal(_hovered.begin(), _hovered.end(), _hoverScratch.begin(),
                   [](const Ref<DisplayObject>& a, const Ref<DisplayObject>& b) { return a.get() == b.get(); })) {
        _hoverScratch.clear();
        return;
    }
    // Both lists are swapped before any listener runs, so a listener that
    // moves the pointer again works on the new state.
    std::swap(_hovered, _hoverScratch);
    MouseEvent out(MouseEvent::MOUSE_OUT);
    out.stageX = stageX;
    out.stageY = stageY;
    // Objects in both lists hear nothing: moving from A to its sibling B under parent P sends out
    // to A and over to B, but neither to P.
    for (const Ref<DisplayObject>& old : _hoverScratch)
        if (!holds(_hovered, old.get())) old->dispatchEvent(out);
    MouseEvent over(MouseEvent::MOUSE_OVER);
    over.stageX = stageX;
    over.stageY = stageY;
    // Outermost first, as the pointer crosses the edges from outside in.
    const std::vector<Ref<DisplayObject>> entered = _hovered;
    for (auto it = entered.rbegin(); it != entered.rend(); ++it)
        if (!holds(_hoverScratch, it->get())) (*it)->dispatchEvent(over);
    // Drops the references to the old objects while the vector keeps its capacity.
    _hoverScratch.clear();
}

void Stage::dispatchMouseEvent(MouseEvent& event) {
    setMousePosition(event.stageX, event.stageY);
    if (event.type == MouseEvent::MOUSE_LEAVE) {
        updateHover(nullptr, event.stageX, event.stageY);
        dispatchEvent(event);
        return;
    }
    DisplayObject* target = hitTest(event.stageX, event.stageY);
    updateHover(target, event.stageX, event.stageY);
    // A hover listener may have changed the tree: look again.
    if (target) target = hitTest(event.stageX, event.stageY);
    // With no object under the pointer, the event goes straight to the stage's own listeners.
    if (target) target->dispatchBubbling(event);
    else dispatchEvent(event);
}

}  // namespace platform
