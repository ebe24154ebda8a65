#pragma once
// The broad phase of every overlap and collision test. A test builds a tree
// over a rectangle (FlxG::worldBounds), loads one or two objects or groups
// into it, executes it and destroys it within one call: list A holds the
// first, list B the second. Objects are placed in nodes by their current
// boxes; only objects sharing a node are compared, each pair by the boxes
// swept since their `last` positions (touching boxes do not overlap). For
// an overlapping pair the process callback, when given, decides whether it
// counts, and the notify callback hears of every pair that counts. A pair
// sharing several nodes is tested once per shared node.
//
//   FlxQuadTree::context().divisions = FlxG::worldDivisions;
//   FlxQuadTree* tree = FlxQuadTree::recycle(x, y, width, height);
//   tree->load(first, second, notify, process);
//   bool hit = tree->execute();
//   tree->destroy();
//
// The working state of a build and a walk (the object being placed, the
// walk's cursor, the callbacks) and the free lists of tree and list nodes
// live in one context, so one test runs at a time: starting another while
// a walk runs (from a callback) throws "overlap test started inside another
// overlap test" and leaves the running one untouched. Nodes are not counted
// objects: destroy gives a tree's nodes back to the free lists, and the
// next test takes them from there, so warm tests allocate nothing.
//
// Speed: a node's walks scan one array of its candidates' swept boxes
// (read once, after prefetching the objects, instead of chasing list
// nodes, objects and last positions across the heap for every pair). Only
// a callback can change an object during a walk, so the array is read
// again after each one: all of it after a notify or any process callback
// but separation, which moved only the pair it answered true for.
//
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/FlxObject.h"
#include "engine/math/FlxRect.h"
#include "engine/system/FlxLinkedList.h"

namespace flx {

class FlxBasic;

class FlxQuadTree : public FlxRect {
public:
    using NotifyCallback = std::function<void(FlxObject*, FlxObject*)>;
    using ProcessCallback = std::function<bool(FlxObject*, FlxObject*)>;

    static constexpr int A_LIST = 0;
    static constexpr int B_LIST = 1;

    // A candidate of a walk: its swept box (as edges) as last read, and
    // whether it takes part at all.
    struct Candidate {
        double left, top, right, bottom;
        FlxObject* object;
        FlxLinkedList* node;
        bool testable;
    };

    // What the nodes of one test share.
    struct Context {
        // Read by a root when it is made; 0 or less counts as 1.
        int divisions = 6;
        // A node may subdivide while its width or height exceeds this.
        int _min = 0;
        // The object being placed, or the first of the pair being tested.
        FlxObject* _object = nullptr;
        double _objectLeftEdge = 0;
        double _objectTopEdge = 0;
        double _objectRightEdge = 0;
        double _objectBottomEdge = 0;
        int _list = A_LIST;
        bool _useBothLists = false;
        ProcessCallback _processingCallback;
        NotifyCallback _notifyCallback;
        // The process callback is FlxObject::separate (collide).
        bool _processIsSeparate = false;
        // Counts loads; an object marked with the current one was added
        // before in this load (never 0).
        std::uint32_t _load = 0;
        bool _loadedTwice = false;
        // The walk's cursor over the candidates; a callback may clear it to
        // end the current node's walk.
        FlxLinkedList* _iterator = nullptr;
        // Swept box of _object for its walk.
        double _objectHullX = 0;
        double _objectHullY = 0;
        double _objectHullWidth = 0;
        double _objectHullHeight = 0;
        // The candidates of the node being executed, in list order, as last
        // read; kept at the longest list's size.
        std::vector<Candidate> _candidates;
        // Free lists of tree nodes (through `next`) and list nodes.
        int _NUM_CACHED_QUAD_TREES = 0;
        FlxQuadTree* _cachedTreesHead = nullptr;
        int _NUM_CACHED_FLX_LIST = 0;
        FlxLinkedList* _cachedListsHead = nullptr;
        // List nodes are made in blocks, so a tree's nodes share few pages
        // (a walk chases them from node to node).
        std::vector<FlxLinkedList*> _listBlocks;
        int _listBlockUsed = 0;
        int _listNodesInUse = 0;
        // A walk (execute) is running.
        bool _walking = false;
    };
    static Context& context();
    // Throws the engine's exception when a walk is running.
    static void refuseInsideWalk();

    // A node from the free list, or a new one, reset to the rectangle. A
    // root (no parent) is refused while a walk runs.
    static FlxQuadTree* recycle(double x, double y, double width, double height, FlxQuadTree* parent = nullptr);
    // Frees the tree nodes of the free list.
    static void clearCache();

    FlxQuadTree(double x, double y, double width, double height, FlxQuadTree* parent = nullptr);

    // Covers the rectangle with fresh lists and no children; a child starts
    // with copies of its parent's lists.
    void reset(double x, double y, double width, double height, FlxQuadTree* parent = nullptr);
    // Fills list A with the first object or group (current state members
    // included at any depth) and list B with the second, when given.
    void load(FlxBasic* objectOrGroup1, FlxBasic* objectOrGroup2 = nullptr, NotifyCallback notifyCallback = nullptr,
              ProcessCallback processCallback = nullptr);
    // Adds an object, or the existing members of a group and its nested
    // groups, to the given list. Objects with allowCollisions 0 stay out.
    void add(FlxBasic* objectOrGroup, int list);
    // Runs the tests of this node and its descendants; true when a pair
    // counted.
    bool execute();
    // Gives the node, its lists and its children back to the free lists.
    void destroy() override;
    // A node never joins the rectangle pool.
    void put() override { destroy(); }

    bool exists = false;
    bool _canSubdivide = false;
    FlxLinkedList* _headA = nullptr;
    FlxLinkedList* _tailA = nullptr;
    FlxLinkedList* _headB = nullptr;
    FlxLinkedList* _tailB = nullptr;
    FlxQuadTree* _northWestTree = nullptr;
    FlxQuadTree* _northEastTree = nullptr;
    FlxQuadTree* _southEastTree = nullptr;
    FlxQuadTree* _southWestTree = nullptr;
    double _leftEdge = 0;
    double _rightEdge = 0;
    double _topEdge = 0;
    double _bottomEdge = 0;
    double _halfWidth = 0;
    double _halfHeight = 0;
    double _midpointX = 0;
    double _midpointY = 0;
    // Link in the free list of tree nodes.
    FlxQuadTree* next = nullptr;

private:
    void addMember(FlxObject* object);
    void addObject();
    void addToList();
    struct PairOutcome {
        bool counted = true;
        // What the callbacks may have changed.
        bool anyChanged = false;
        bool candidateChanged = false;
    };
    bool executeNode();
    // Tests _object against the node's candidates from index `first` on.
    bool overlapNode(std::size_t first);
    // The walk over list nodes themselves, once a callback set the cursor
    // to a node of its choosing.
    bool walkListFrom(FlxLinkedList* node, double left, double top, double right, double bottom);
    static PairOutcome testPair(FlxObject* object, FlxObject* check);
    FlxQuadTree* child(FlxQuadTree*& slot, double x, double y);
};

}  // namespace flx
