#pragma once
// Moves one object along a list of points (its nodes) at a constant speed:
// each update aims the object's velocity at the current node and, when the
// object would reach that node within the step, snaps it there and aims at
// the next. Forwards, backwards, looping either way or back and forth, along
// one axis or both, by the object's centre or its corner, optionally turning
// the object to face where it goes; onComplete runs at every end of the list.
//
//   auto path = make<FlxPath>();
//   path->add(0, 0)->add(100, 0);
//   sprite->set_path(path);
//   path->start(nullptr, 50, FlxPath::LOOP_FORWARD);
//
// Ownership: the path is counted (the object holds it by `path`); `object`
// is a raw back-pointer that FlxObject::set_path re-links and the object's
// destructor clears, so a path that outlives its object does nothing in
// update and cancel touches no object. Nodes are pooled points. The path
// hands back to the pool, in destroy (or its destructor), only the points it
// made itself (add, addAt and the copies of addPoint/addPointAt); points
// given by reference and the entries of a caller's list stay the caller's.
// A node taken out with remove/removeAt becomes the caller's.
//
// Main thread only: all paths share one scratch point.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/util/IFlxDestroyable.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxObject;
class FlxPoint;

class FlxPath : public RefCounted, public IFlxDestroyable {
public:
    using Nodes = std::vector<FlxPoint*>;
    using Callback = std::function<void(FlxPath*)>;

    // Travel modes: one direction, optionally or-ed with one axis flag.
    static constexpr int FORWARD = 0x000000;
    static constexpr int BACKWARD = 0x000001;
    static constexpr int LOOP_FORWARD = 0x000010;
    static constexpr int LOOP_BACKWARD = 0x000100;
    static constexpr int YOYO = 0x001000;
    static constexpr int HORIZONTAL_ONLY = 0x010000;
    static constexpr int VERTICAL_ONLY = 0x100000;

    // A copy of the list (the points stay the caller's), or an empty list.
    FlxPath() = default;
    explicit FlxPath(const Nodes& nodes);
    ~FlxPath() override;

    double speed = 0;  // pixels per second, never negative once set by start/setProperties
    // Degrees of the last velocity set: 0 up, 90 right, 180 down, -90 left.
    double angle = 0;
    bool autoCenter = true;
    // The object calls update() each step while set.
    bool active = false;
    Callback onComplete;
    int nodeIndex = 0;
    bool finished = false;
    // Back-pointer set by FlxObject::set_path. The object clears it when it
    // re-links or when its memory goes, so a path that outlives its object
    // never points at freed memory.
    FlxObject* object = nullptr;

    // The list the path walks, edited in place by callers that want to.
    Nodes& get_nodes() { return *_nodes; }
    const Nodes& get_nodes() const { return *_nodes; }
    // Shares `list` itself (later changes of it reach the path); a null
    // list changes nothing.
    Nodes& set_nodes(const std::shared_ptr<Nodes>& list);

    FlxPath* add(double x, double y);
    // A negative index changes nothing; past the end appends.
    FlxPath* addAt(double x, double y, int index);
    // asReference: the point itself, else a pooled copy of it.
    FlxPath* addPoint(FlxPoint* node, bool asReference = false);
    FlxPath* addPointAt(FlxPoint* node, int index, bool asReference = false);
    // The first entry that is this very point, or null.
    FlxPoint* remove(FlxPoint* node);
    // Removes and returns the node at 0 .. size - 2; any other index, or an
    // empty list, removes nothing and returns null.
    FlxPoint* removeAt(int index);
    FlxPoint* head() const;
    FlxPoint* tail() const;

    // With a list: the path walks that list itself when nodesAsReference,
    // else a copy of it. Then setProperties, then restart() when there are
    // nodes (without nodes the flags stay as they were).
    FlxPath* start(const std::shared_ptr<Nodes>& nodes = nullptr, double speed = 100, int mode = FORWARD,
                   bool autoRotate = false, bool nodesAsReference = false);
    // The same with a copy of `nodes`.
    FlxPath* start(const Nodes& nodes, double speed = 100, int mode = FORWARD, bool autoRotate = false);
    FlxPath* setProperties(double speed = 100, int mode = FORWARD, bool autoRotate = false);
    FlxPath* restart();
    FlxPath* reset();
    // Puts the object on node `index` (clamped) and heads for the next.
    FlxPath* setNode(int index = 0);
    // Ends the path: inactive, finished, the object's immovable flag as it
    // was before the path, its velocity 0.
    FlxPath* cancel();

    // One step of steering; a path without an object does nothing, one
    // whose node list lost the node it aimed at cancels itself.
    virtual void update(double elapsed);
    void destroy() override;

    int mode() const { return _mode; }

private:
    std::shared_ptr<Nodes> _nodes = std::make_shared<Nodes>();
    // Points this path took from the pool, put back in destroy.
    std::vector<FlxPoint*> _ownPoints;
    int _mode = FORWARD;
    int _inc = 1;
    bool _autoRotate = false;
    std::optional<bool> _wasObjectImmovable;
    bool _firstUpdate = false;

    static FlxPoint* scratchPoint();
    FlxPoint* nodeAt(int index) const;
    FlxPoint* ownPoint(double x, double y);
    void insert(FlxPoint* node, int index);
    FlxPoint* take(std::size_t index);
    void putOwnPoints();
    // The object's reference position (its centre with autoCenter) into the
    // scratch point.
    FlxPoint* referencePosition() const;
    FlxPoint* advancePath(bool snap = true);
    void onEnd();
    void calculateVelocity(FlxPoint* node, bool horizontalOnly, bool verticalOnly);
};

}  // namespace flx
