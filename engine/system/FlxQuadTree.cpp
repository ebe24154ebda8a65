#include "engine/system/FlxQuadTree.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FlxTypedGroup.h"
#include "engine/util/FlxDestroyUtil.h"
#include "engine/util/FlxException.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

namespace {

// Appends to a list whose tail is `tail`; an empty list's one node takes
// the object itself.
void append(FlxLinkedList*& tail, FlxObject* object) {
    if (tail->object) {
        FlxLinkedList* node = FlxLinkedList::recycle();
        tail->next = node;
        tail = node;
    }
    tail->object = object;
}

void copyList(const FlxLinkedList* from, FlxLinkedList*& tail) {
    for (; from && from->object; from = from->next) append(tail, from->object.get());
}

void prefetchObjects(const FlxLinkedList* head) {
    for (const FlxLinkedList* n = head; n; n = n->next) __builtin_prefetch(n->object.get());
    for (const FlxLinkedList* n = head; n; n = n->next)
        if (const FlxObject* o = n->object.get()) __builtin_prefetch(o->last);
}

// A candidate as a test reads it now: its swept box, and whether it takes
// part at all (a destroyed one, its points given back, does not).
void readCandidate(FlxQuadTree::Candidate& e) {
    const FlxObject* check = e.object;
    e.testable = check && check->exists && check->allowCollisions > 0 && check->last;
    if (!e.testable) return;
    e.left = std::min(check->x, check->last->x);
    e.top = std::min(check->y, check->last->y);
    e.right = e.left + (std::abs(check->x - check->last->x) + check->get_width());
    e.bottom = e.top + (std::abs(check->y - check->last->y) + check->get_height());
}

void gatherCandidates(FlxQuadTree::Context& c, FlxLinkedList* head) {
    c._candidates.clear();
    for (FlxLinkedList* n = head; n && n->object; n = n->next)
        c._candidates.push_back({0, 0, 0, 0, n->object.get(), n, false});
    for (FlxQuadTree::Candidate& e : c._candidates) readCandidate(e);
}

}  // namespace

FlxQuadTree::Context& FlxQuadTree::context() {
    // Never destroyed: its free lists live for the run.
    static Context* c = new Context();
    return *c;
}

void FlxQuadTree::refuseInsideWalk() {
    if (context()._walking) throw FlxException("overlap test started inside another overlap test");
}

FlxQuadTree* FlxQuadTree::recycle(double x_, double y_, double width_, double height_, FlxQuadTree* parent) {
    // A new root would set the running test's size limit.
    if (!parent) refuseInsideWalk();
    Context& c = context();
    FlxQuadTree* node = c._cachedTreesHead;
    if (!node) return new FlxQuadTree(x_, y_, width_, height_, parent);
    c._cachedTreesHead = node->next;
    --c._NUM_CACHED_QUAD_TREES;
    node->next = nullptr;
    node->reset(x_, y_, width_, height_, parent);
    return node;
}

void FlxQuadTree::clearCache() {
    Context& c = context();
    while (FlxQuadTree* node = c._cachedTreesHead) {
        c._cachedTreesHead = node->next;
        delete node;
    }
    c._NUM_CACHED_QUAD_TREES = 0;
}

FlxQuadTree::FlxQuadTree(double x_, double y_, double width_, double height_, FlxQuadTree* parent)
    : FlxRect(x_, y_, width_, height_) {
    reset(x_, y_, width_, height_, parent);
}

void FlxQuadTree::reset(double x_, double y_, double width_, double height_, FlxQuadTree* parent) {
    Context& c = context();
    exists = true;
    set(x_, y_, width_, height_);
    _headA = _tailA = FlxLinkedList::recycle();
    _headB = _tailB = FlxLinkedList::recycle();
    if (parent) {
        copyList(parent->_headA, _tailA);
        copyList(parent->_headB, _tailB);
    } else {
        // A root sets the size limit its descendants keep.
        const int divisions = c.divisions < 1 ? 1 : c.divisions;
        c._min = saturatingToInt32(std::floor((width + height) / (2.0 * divisions)));
    }
    _canSubdivide = width > c._min || height > c._min;
    _northWestTree = _northEastTree = _southEastTree = _southWestTree = nullptr;
    _leftEdge = x;
    _rightEdge = x + width;
    _halfWidth = width * 0.5;
    _midpointX = _leftEdge + _halfWidth;
    _topEdge = y;
    _bottomEdge = y + height;
    _halfHeight = height * 0.5;
    _midpointY = _topEdge + _halfHeight;
}

void FlxQuadTree::load(FlxBasic* objectOrGroup1, FlxBasic* objectOrGroup2, NotifyCallback notifyCallback,
                       ProcessCallback processCallback) {
    refuseInsideWalk();
    Context& c = context();
    if (++c._load == 0) c._load = 1;
    c._loadedTwice = false;
    add(objectOrGroup1, A_LIST);
    if (objectOrGroup2) {
        add(objectOrGroup2, B_LIST);
        c._useBothLists = true;
    } else {
        c._useBothLists = false;
    }
    // Moved, not copied: a callback that does not fit std::function's own
    // storage allocates once, where the caller built it.
    c._notifyCallback = std::move(notifyCallback);
    c._processingCallback = std::move(processCallback);
    auto* const* plain = c._processingCallback.target<bool (*)(FlxObject*, FlxObject*)>();
    c._processIsSeparate = plain && *plain == &FlxObject::separate;
}

void FlxQuadTree::add(FlxBasic* objectOrGroup, int list) {
    context()._list = list;
    if (FlxGroupBase* group = FlxGroupBase::resolveGroup(objectOrGroup)) {
        // By index, re-reading the length: the group's own pass order.
        for (int i = 0; i < group->length; ++i) {
            const std::size_t slot = static_cast<std::size_t>(i);
            FlxBasic* basic = slot < group->members.size() ? group->members[slot].get() : nullptr;
            if (!basic || !basic->exists) continue;
            if (FlxGroupBase* inner = FlxGroupBase::resolveGroup(basic)) {
                add(inner, list);
            } else if (basic->flxType != 0) {
                // Kinds other than 0 and the groups are objects; a plain
                // basic object has no box and is skipped.
                addMember(static_cast<FlxObject*>(basic));
            }
        }
        return;
    }
    if (objectOrGroup && objectOrGroup->flxType != 0) addMember(static_cast<FlxObject*>(objectOrGroup));
}

void FlxQuadTree::addMember(FlxObject* object) {
    Context& c = context();
    c._object = object;
    if (!object->exists || object->allowCollisions == 0) return;
    if (object->_quadTreeLoad == c._load)
        c._loadedTwice = true;
    else
        object->_quadTreeLoad = c._load;
    c._objectLeftEdge = object->x;
    c._objectTopEdge = object->y;
    c._objectRightEdge = object->x + object->get_width();
    c._objectBottomEdge = object->y + object->get_height();
    addObject();
}

FlxQuadTree* FlxQuadTree::child(FlxQuadTree*& slot, double x_, double y_) {
    if (!slot) slot = recycle(x_, y_, _halfWidth, _halfHeight, this);
    return slot;
}

void FlxQuadTree::addObject() {
    const Context& c = context();
    const double left = c._objectLeftEdge, top = c._objectTopEdge;
    const double right = c._objectRightEdge, bottom = c._objectBottomEdge;
    // A node that cannot split, or that the object covers, keeps it.
    if (!_canSubdivide || (_leftEdge >= left && _rightEdge <= right && _topEdge >= top && _bottomEdge <= bottom)) {
        addToList();
        return;
    }
    // Wholly inside one quarter: that quarter alone.
    const bool north = top > _topEdge && bottom < _midpointY;
    const bool south = top > _midpointY && bottom < _bottomEdge;
    if (left > _leftEdge && right < _midpointX) {
        if (north) {
            child(_northWestTree, _leftEdge, _topEdge)->addObject();
            return;
        }
        if (south) {
            child(_southWestTree, _leftEdge, _midpointY)->addObject();
            return;
        }
    }
    if (left > _midpointX && right < _rightEdge) {
        if (north) {
            child(_northEastTree, _midpointX, _topEdge)->addObject();
            return;
        }
        if (south) {
            child(_southEastTree, _midpointX, _midpointY)->addObject();
            return;
        }
    }
    // Else every quarter it reaches into.
    if (right > _leftEdge && left < _midpointX && bottom > _topEdge && top < _midpointY)
        child(_northWestTree, _leftEdge, _topEdge)->addObject();
    if (right > _midpointX && left < _rightEdge && bottom > _topEdge && top < _midpointY)
        child(_northEastTree, _midpointX, _topEdge)->addObject();
    if (right > _midpointX && left < _rightEdge && bottom > _midpointY && top < _bottomEdge)
        child(_southEastTree, _midpointX, _midpointY)->addObject();
    if (right > _leftEdge && left < _midpointX && bottom > _midpointY && top < _bottomEdge)
        child(_southWestTree, _leftEdge, _midpointY)->addObject();
}

void FlxQuadTree::addToList() {
    const Context& c = context();
    append(c._list == A_LIST ? _tailA : _tailB, c._object);
    if (!_canSubdivide) return;
    if (_northWestTree) _northWestTree->addToList();
    if (_northEastTree) _northEastTree->addToList();
    if (_southEastTree) _southEastTree->addToList();
    if (_southWestTree) _southWestTree->addToList();
}

bool FlxQuadTree::execute() {
    refuseInsideWalk();
    Context& c = context();
    c._walking = true;
    // Cleared on every path, also when a callback throws.
    struct WalkDone {
        Context& c;
        ~WalkDone() {
            c._walking = false;
            c._iterator = nullptr;
        }
    } done{c};
    return executeNode();
}

bool FlxQuadTree::executeNode() {
    Context& c = context();
    bool processed = false;
    if (_headA->object && (!c._useBothLists || _headB->object)) {
        // The objects and their last positions lie all over the heap: ask
        // for them all first, so the misses overlap instead of following
        // each other, then read the candidates' boxes into one array that
        // every walk of this node scans.
        prefetchObjects(_headA);
        if (c._useBothLists) prefetchObjects(_headB);
        gatherCandidates(c, c._useBothLists ? _headB : _headA);
        std::size_t index = 0;
        for (FlxLinkedList* node = _headA; node; node = node->next, ++index) {
            FlxObject* object = node->object.get();
            c._object = object;
            c._iterator = c._useBothLists ? _headB : node->next;
            // With one list, the candidates are the objects after this one.
            if (object && object->exists && object->allowCollisions > 0 && c._iterator && c._iterator->object &&
                overlapNode(c._useBothLists ? 0 : index + 1))
                processed = true;
        }
    }
    // Every child, whatever the ones before found.
    if (_northWestTree && _northWestTree->executeNode()) processed = true;
    if (_northEastTree && _northEastTree->executeNode()) processed = true;
    if (_southEastTree && _southEastTree->executeNode()) processed = true;
    if (_southWestTree && _southWestTree->executeNode()) processed = true;
    return processed;
}

FlxQuadTree::PairOutcome FlxQuadTree::testPair(FlxObject* object, FlxObject* check) {
    Context& c = context();
    PairOutcome outcome;
    if (c._processingCallback) {
        outcome.counted = c._processingCallback(object, check);
        if (!c._processIsSeparate || object->flxType == 3 || check->flxType == 3) {
            // Any other callback (a tile map's own included) may have
            // changed any object.
            outcome.anyChanged = true;
        } else if (outcome.counted) {
            // Separation moved this pair only, and the walk's object is
            // never a candidate again in this node; but an object loaded
            // twice may stand elsewhere in the list too.
            if (c._loadedTwice)
                outcome.anyChanged = true;
            else
                outcome.candidateChanged = true;
        }
    }
    if (outcome.counted && c._notifyCallback) {
        c._notifyCallback(object, check);
        outcome.anyChanged = true;
    }
    return outcome;
}

bool FlxQuadTree::overlapNode(std::size_t first) {
    Context& c = context();
    FlxObject* object = c._object;
    // An object destroyed before its walk has no last position to sweep from.
    if (!object->last) return false;
    // Swept once for the walk, even when a callback moves the object.
    c._objectHullX = std::min(object->x, object->last->x);
    c._objectHullY = std::min(object->y, object->last->y);
    c._objectHullWidth = std::abs(object->x - object->last->x) + object->get_width();
    c._objectHullHeight = std::abs(object->y - object->last->y) + object->get_height();
    const double ox = c._objectHullX, oy = c._objectHullY;
    const double right = ox + c._objectHullWidth, bottom = oy + c._objectHullHeight;

    bool processed = false;
    // No callback resizes the array (a test started from one is refused),
    // so its bounds are read once.
    Candidate* const candidates = c._candidates.data();
    const std::size_t count = c._candidates.size();
    for (std::size_t j = first; j < count; ++j) {
        const Candidate& e = candidates[j];
        // One branch for the whole test (bitwise, not short-circuit): each
        // comparison alone is as good as random, the result nearly always
        // false.
        const bool hit = e.testable & (e.object != object) & (e.left < right) & (ox < e.right) & (e.top < bottom) &
                         (oy < e.bottom);
        if (!hit) continue;
        FlxLinkedList* node = e.node;
        c._iterator = node;
        const PairOutcome outcome = testPair(object, e.object);
        processed = processed || outcome.counted;
        if (outcome.anyChanged) {
            for (std::size_t k = 0; k < count; ++k) readCandidate(candidates[k]);
            // Destroyed by a callback: its walk ends.
            if (!object->last) break;
        } else if (outcome.candidateChanged) {
            readCandidate(candidates[j]);
        }
        if (c._iterator != node) {
            // A callback moved the cursor: cleared, the walk ends; set
            // elsewhere, it goes on after that node.
            if (!c._iterator) break;
            processed = walkListFrom(c._iterator->next, ox, oy, right, bottom) || processed;
            break;
        }
    }
    c._iterator = nullptr;
    return processed;
}

bool FlxQuadTree::walkListFrom(FlxLinkedList* node, double ox, double oy, double right, double bottom) {
    Context& c = context();
    FlxObject* object = c._object;
    bool processed = false;
    c._iterator = node;
    while (c._iterator) {
        FlxLinkedList* current = c._iterator;
        Candidate e{0, 0, 0, 0, current->object.get(), current, false};
        readCandidate(e);
        if (e.testable && e.object != object && e.left < right && ox < e.right && e.top < bottom && oy < e.bottom) {
            const PairOutcome outcome = testPair(object, e.object);
            processed = processed || outcome.counted;
            if (outcome.anyChanged) {
                for (Candidate& k : c._candidates) readCandidate(k);
                if (!object->last) break;
            }
        }
        if (c._iterator) c._iterator = c._iterator->next;
    }
    return processed;
}

void FlxQuadTree::destroy() {
    if (!exists) return;
    Context& c = context();
    // A head gives back its whole chain; the tail is then already free.
    _headA = FlxDestroyUtil::destroy(_headA);
    _headB = FlxDestroyUtil::destroy(_headB);
    _tailA = FlxDestroyUtil::destroy(_tailA);
    _tailB = FlxDestroyUtil::destroy(_tailB);
    _northWestTree = FlxDestroyUtil::destroy(_northWestTree);
    _northEastTree = FlxDestroyUtil::destroy(_northEastTree);
    _southWestTree = FlxDestroyUtil::destroy(_southWestTree);
    _southEastTree = FlxDestroyUtil::destroy(_southEastTree);
    // The callbacks of a finished test; a walk still running keeps its own.
    if (!c._walking) {
        c._object = nullptr;
        c._processingCallback = nullptr;
        c._notifyCallback = nullptr;
    }
    exists = false;
    next = c._cachedTreesHead;
    ++c._NUM_CACHED_QUAD_TREES;
    c._cachedTreesHead = this;
}

}  // namespace flx
