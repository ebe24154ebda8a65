/*
 * Steers an object along a list of points by setting its velocity, while the object's own motion
 * step does the moving. start() or restart() picks the first node and the direction from the mode;
 * each update() then checks whether the node is within reach, snaps to it and moves on through
 * advancePath(), and aims at the current node. The node list may be shared with the caller, while
 * points the path took from the pool are recorded apart in _ownPoints and given back by the path.
 * One scratch point serves all paths, so a position read from it holds only until the next use.
 */
#include "engine/core/FlxPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FlxObject.h"
#include "engine/math/FlxPoint.h"

namespace flx {

// Only the list is copied. The points stay the caller's and are not put back by this path.
FlxPath::FlxPath(const Nodes& nodes) : _nodes(std::make_shared<Nodes>(nodes)) {}

FlxPath::~FlxPath() {
    // A path dropped without destroy() still gives its own points back.
    putOwnPoints();
}

FlxPoint* FlxPath::scratchPoint() {
    static FlxPoint* point = FlxPoint::get();
    return point;
}

// Null for an index outside the list. update() relies on this to notice that the list has shrunk.
FlxPoint* FlxPath::nodeAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _nodes->size()) return nullptr;
    return (*_nodes)[static_cast<std::size_t>(index)];
}

FlxPoint* FlxPath::ownPoint(double x, double y) {
    FlxPoint* p = FlxPoint::get(x, y);
    _ownPoints.push_back(p);
    return p;
}

void FlxPath::insert(FlxPoint* node, int index) {
    // An index past the end appends. Callers turn negative ones away first, since the cast would
    // make them huge and append them too.
    const std::size_t at = std::min(static_cast<std::size_t>(index), _nodes->size());
    _nodes->insert(_nodes->begin() + static_cast<std::ptrdiff_t>(at), node);
}

FlxPoint* FlxPath::take(std::size_t index) {
    FlxPoint* node = (*_nodes)[index];
    _nodes->erase(_nodes->begin() + static_cast<std::ptrdiff_t>(index));
    // Handed out: the caller may keep it, so the path must not pool it.
    // A point listed twice stays the path's while another entry holds it.
    if (std::find(_nodes->begin(), _nodes->end(), node) == _nodes->end()) std::erase(_ownPoints, node);
    return node;
}

void FlxPath::putOwnPoints() {
    // Clearing the list afterwards keeps the destructor from putting the same points a second time
    // after destroy().
    for (FlxPoint* p : _ownPoints) p->put();
    _ownPoints.clear();
}

FlxPath::Nodes& FlxPath::set_nodes(const std::shared_ptr<Nodes>& list) {
    if (list) _nodes = list;
    return *_nodes;
}

FlxPath* FlxPath::add(double x, double y) {
    _nodes->push_back(ownPoint(x, y));
    return this;
}

FlxPath* FlxPath::addAt(double x, double y, int index) {
    // Checked before ownPoint(), so a refused index takes no point from the pool.
    if (index < 0) return this;
    insert(ownPoint(x, y), index);
    return this;
}

FlxPath* FlxPath::addPoint(FlxPoint* node, bool asReference) {
    // A referenced node stays the caller's and follows later changes to it; otherwise the path
    // keeps a pooled copy of its coordinates.
    _nodes->push_back(asReference ? node : ownPoint(node->x, node->y));
    return this;
}

FlxPath* FlxPath::addPointAt(FlxPoint* node, int index, bool asReference) {
    if (index < 0) return this;
    insert(asReference ? node : ownPoint(node->x, node->y), index);
    return this;
}

FlxPoint* FlxPath::remove(FlxPoint* node) {
    auto it = std::find(_nodes->begin(), _nodes->end(), node);
    if (it == _nodes->end()) return nullptr;
    return take(static_cast<std::size_t>(it - _nodes->begin()));
}

FlxPoint* FlxPath::removeAt(int index) {
    if (_nodes->empty() || index < 0 || static_cast<std::size_t>(index) + 1 >= _nodes->size()) return nullptr;
    return take(static_cast<std::size_t>(index));
}

FlxPoint* FlxPath::head() const { return _nodes->empty() ? nullptr : _nodes->front(); }
FlxPoint* FlxPath::tail() const { return _nodes->empty() ? nullptr : _nodes->back(); }

FlxPath* FlxPath::start(const std::shared_ptr<Nodes>& nodes, double speed_, int mode, bool autoRotate,
                        bool nodesAsReference) {
    // Copying the list keeps later insertions and removals apart, but both lists still hold the
    // same points. A null list restarts on the current nodes.
    if (nodes) _nodes = nodesAsReference ? nodes : std::make_shared<Nodes>(*nodes);
    setProperties(speed_, mode, autoRotate);
    if (!_nodes->empty()) restart();
    return this;
}

FlxPath* FlxPath::start(const Nodes& nodes, double speed_, int mode, bool autoRotate) {
    _nodes = std::make_shared<Nodes>(nodes);
    return start(nullptr, speed_, mode, autoRotate);
}

FlxPath* FlxPath::setProperties(double speed_, int mode, bool autoRotate) {
    // The sign is dropped because direction comes from the mode alone.
    speed = std::fabs(speed_);
    _mode = mode;
    _autoRotate = autoRotate;
    return this;
}

FlxPath* FlxPath::restart() {
    finished = false;
    _firstUpdate = true;
    active = !_nodes->empty();
    if (!active) return this;
    // The axis bits are masked out so that a backward mode limited to one axis still compares
    // equal. With 4 nodes a backward run starts at index 3, the others at 0.
    const int direction = _mode & ~(HORIZONTAL_ONLY | VERTICAL_ONLY);
    if (direction == BACKWARD || direction == LOOP_BACKWARD) {
        nodeIndex = static_cast<int>(_nodes->size()) - 1;
        _inc = -1;
    } else {
        nodeIndex = 0;
        _inc = 1;
    }
    return this;
}

FlxPath* FlxPath::reset() {
    autoCenter = true;
    return this;
}

FlxPath* FlxPath::setNode(int index) {
    const int last = static_cast<int>(_nodes->size()) - 1;
    nodeIndex = index < 0 ? 0 : std::min(index, last);
    // The object jumps to the chosen node and the path already aims at the one after it. With 4
    // nodes running forward, setNode(9) snaps to index 3 and ends the path, completion function
    // included.
    advancePath(true);
    return this;
}

FlxPath* FlxPath::cancel() {
    onEnd();
    if (object) object->velocity->set(0, 0);
    return this;
}

void FlxPath::onEnd() {
    finished = true;
    active = false;
    if (_wasObjectImmovable && object) object->set_immovable(*_wasObjectImmovable);
    // Emptying the saved flag makes a second call harmless: advancePath() may end the path and
    // update() then calls cancel(), which comes here again.
    _wasObjectImmovable.reset();
}

FlxPoint* FlxPath::referencePosition() const {
    FlxPoint* p = scratchPoint();
    p->set(object->x, object->y);
    if (autoCenter) p->add(object->get_width() * 0.5, object->get_height() * 0.5);
    return p;
}

FlxPoint* FlxPath::advancePath(bool snap) {
    if (snap && object) {
        // Snaps to the node just reached, before the index moves on. A mode limited to one axis
        // leaves the other coordinate alone.
        if (FlxPoint* node = nodeAt(nodeIndex)) {
            if ((_mode & VERTICAL_ONLY) == 0)
                object->set_x(autoCenter ? node->x - object->get_width() * 0.5 : node->x);
            if ((_mode & HORIZONTAL_ONLY) == 0)
                object->set_y(autoCenter ? node->y - object->get_height() * 0.5 : node->y);
        }
    }

    const int count = static_cast<int>(_nodes->size());
    nodeIndex += _inc;
    bool ended = false;
    if (_mode & BACKWARD) {
        if (nodeIndex < 0) {
            nodeIndex = 0;
            onEnd();
            ended = true;
        }
    } else if (_mode & LOOP_FORWARD) {
        // A loop reports each finished lap through onComplete but does not call onEnd(), so the
        // path stays active.
        if (nodeIndex >= count) {
            nodeIndex = 0;
            ended = true;
        }
    } else if (_mode & LOOP_BACKWARD) {
        if (nodeIndex < 0) {
            nodeIndex = std::max(count - 1, 0);
            ended = true;
        }
    } else if (_mode & YOYO) {
        if (_inc > 0 && nodeIndex >= count) {
            // The turn skips the end node the object is standing on: with 4 nodes the index goes
            // 2, 3, then 2, and at the other end 1, 0, then 1. A single node stays at 0.
            nodeIndex = std::max(count - 2, 0);
            _inc = -_inc;
            ended = true;
        } else if (_inc < 0 && nodeIndex < 0) {
            nodeIndex = count <= 1 ? std::max(count - 1, 0) : 1;
            _inc = -_inc;
            ended = true;
        }
    } else if (nodeIndex >= count) {
        nodeIndex = count - 1;
        onEnd();
        ended = true;
    }

    if (ended && onComplete) onComplete(this);
    // Looked up after the completion function, which may have changed the list or the index.
    return nodeAt(nodeIndex);
}

void FlxPath::update(double elapsed) {
    if (!object) return;
    // The completion function may drop the object's hold on this path.
    Ref<FlxPath> keepAlive(this);

    if (_firstUpdate) {
        // While it follows the path the object is immovable, so that separation moves the other
        // object instead. onEnd() restores the saved value.
        _wasObjectImmovable = object->immovable;
        object->set_immovable(true);
        _firstUpdate = false;
    }

    FlxPoint* node = nodeAt(nodeIndex);
    if (!node) {
        // The list was shortened or emptied under a running path.
        cancel();
        return;
    }
    const FlxPoint* p = referencePosition();
    double distance;
    if (_mode & HORIZONTAL_ONLY)
        distance = std::fabs(p->x - node->x);
    else if (_mode & VERTICAL_ONLY)
        distance = std::fabs(p->y - node->y);
    else
        distance = std::hypot(p->x - node->x, p->y - node->y);

    // A node closer than this step's travel counts as reached, so the object does not overshoot
    // it. At speed 120 and 1/60 second the step is 2 units, and a node 1.5 away is snapped to.
    if (distance < elapsed * speed) node = advancePath(true);

    // The completion function may also have detached the object.
    if (!object || speed == 0) return;
    if (!node) {
        // The completion function emptied the list.
        cancel();
        return;
    }

    // Read again because snapping moved the object and the scratch point may have been reused.
    // calculateVelocity() takes the position from that same point.
    p = referencePosition();
    // On the node there is no direction to aim in; calculateVelocity() would take the equal y as a
    // horizontal run and send the object left at full speed.
    if (std::fabs(p->x - node->x) < 1e-7 && std::fabs(p->y - node->y) < 1e-7)
        object->velocity->set(0, 0);
    else
        calculateVelocity(node, (_mode & HORIZONTAL_ONLY) != 0, (_mode & VERTICAL_ONLY) != 0);

    if (_autoRotate) {
        // Cleared so that leftover spin does not turn the object away from the path's angle.
        object->angularVelocity = 0;
        object->angularAcceleration = 0;
        object->set_angle(angle);
    }
    // Stops the object after the last node, overwriting any velocity set just above.
    if (finished) cancel();
}

// Expects referencePosition() to have filled the scratch point just before. Angles are in degrees
// with 0 pointing up and 90 right, so the general case turns an upward vector of length speed by
// the angle to the node.
void FlxPath::calculateVelocity(FlxPoint* node, bool horizontalOnly, bool verticalOnly) {
    FlxPoint* p = scratchPoint();
    FlxPoint* v = object->velocity;
    if (horizontalOnly || p->y == node->y) {
        v->set_x(p->x < node->x ? speed : -speed);
        angle = v->x < 0 ? -90 : 90;
        if (!horizontalOnly) v->set_y(0);
    } else if (verticalOnly || p->x == node->x) {
        v->set_y(p->y < node->y ? speed : -speed);
        angle = v->y < 0 ? 0 : 180;
        if (!verticalOnly) v->set_x(0);
    } else {
        angle = p->angleBetween(node);
        v->set(0, -speed);
        v->rotate(FlxPoint::weak(0, 0), angle);
    }
}

void FlxPath::destroy() {
    putOwnPoints();
    // A fresh list replaces the old one instead of clearing it, since a caller may share that one.
    // _nodes must never be null, as the other methods use it unchecked.
    _nodes = std::make_shared<Nodes>();
    object = nullptr;
    onComplete = nullptr;
}

}  // namespace flx
