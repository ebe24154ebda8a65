/*
 * Keeps the ordered child list and each child's parent pointer in step. Adding validates first,
 * then detaches the child from its old parent, inserts it here and finally announces it if it has
 * just reached the stage. Removal and reordering change the list without sending events.
 */
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace platform {

// Clearing the pointer matters because a surviving child would otherwise walk into freed memory on
// its next stage() or matrix call.
DisplayObjectContainer::~DisplayObjectContainer() {
    // Children can outlive their parent when held elsewhere.
    for (auto& c : _children) c->_parent = nullptr;
}

void DisplayObjectContainer::checkIndex(int index, int size) const {
    if (index < 0 || index >= size)
        throw std::out_of_range("Child index " + std::to_string(index) + " is out of bounds (0.." +
                                std::to_string(size - 1) + ")");
}

namespace {

// Parents are listed before their children, and siblings in drawing order, which is also the order
// in which they are notified.
void collect(DisplayObject& node, std::vector<Ref<DisplayObject>>& out) {
    out.emplace_back(&node);
    if (DisplayObjectContainer* c = node.asContainer())
        for (int i = 0; i < c->numChildren(); ++i) collect(*c->getChildAt(i), out);
}

}  // namespace

void DisplayObjectContainer::sendAddedToStage(DisplayObject& root) {
    // The subtree as it was when it joined: objects that listeners add
    // meanwhile are told by their own add, and everything stays alive while
    // it is visited.
    std::vector<Ref<DisplayObject>> nodes;
    collect(root, nodes);
    Event event(Event::ADDED_TO_STAGE);
    for (const Ref<DisplayObject>& node : nodes) {
        // An earlier listener may have taken this node off the stage again, in which case it is
        // not told.
        if (!node->stage()) continue;
        node->dispatchEvent(event);
    }
}

DisplayObject* DisplayObjectContainer::addChild(const Ref<DisplayObject>& child) {
    int index = numChildren();
    // A child already here leaves its slot before being inserted again, so the last valid index is
    // one lower: with three children, moving one to the top uses index 2.
    if (child && child->_parent == this) --index;
    return addChildAt(child, index);
}

// The index counts positions after the child has left its old slot. A newcomer may use
// numChildren() to append, while a present child stops at numChildren() - 1. With children A, B,
// C, addChildAt(A, 2) gives B, C, A.
DisplayObject* DisplayObjectContainer::addChildAt(const Ref<DisplayObject>& child, int index) {
    if (!child) throw std::invalid_argument("Cannot add a null child");
    if (child.get() == this) throw std::invalid_argument("An object cannot be added as a child of itself");
    if (DisplayObjectContainer* asParent = child->asContainer(); asParent && asParent->contains(this))
        throw std::invalid_argument("An object cannot be added as a child of one of its own descendants");
    // Checked before anything moves: a failed add leaves the tree as it was.
    checkIndex(index, numChildren() + (child->_parent == this ? 0 : 1));
    Ref<DisplayObject> keep = child;
    // Read before detaching, since stage() depends on the parent pointer. A child moved between
    // two parents on the stage gets no second "addedToStage".
    bool wasOnStage = child->stage() != nullptr;
    if (child->_parent) {
        DisplayObjectContainer* old = child->_parent;
        auto it = std::find(old->_children.begin(), old->_children.end(), keep);
        if (it != old->_children.end()) old->_children.erase(it);
        child->_parent = nullptr;
    }
    _children.insert(_children.begin() + index, keep);
    child->_parent = this;
    // Sent last, so listeners see the child already in its final place and may change the tree
    // themselves.
    if (!wasOnStage && child->stage()) sendAddedToStage(*child);
    return child.get();
}

Ref<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child) {
    int index = getChildIndex(child);
    if (index < 0) throw std::invalid_argument("The object is not a child of this container");
    return removeChildAt(index);
}

Ref<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    checkIndex(index, numChildren());
    // Taken before the erase, which may drop the last other reference to the child.
    Ref<DisplayObject> child = _children[static_cast<std::size_t>(index)];
    _children.erase(_children.begin() + index);
    child->_parent = nullptr;
    return child;
}

DisplayObject* DisplayObjectContainer::getChildAt(int index) const {
    checkIndex(index, numChildren());
    return _children[static_cast<std::size_t>(index)].get();
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < _children.size(); ++i)
        if (_children[i].get() == child) return static_cast<int>(i);
    return -1;
}

// `index` is the final position: moving A to 2 in A, B, C, D first leaves B, C, D and then gives
// B, C, A, D. The parent never changes, so stage membership doesn't either.
void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
    int from = getChildIndex(child);
    if (from < 0) throw std::invalid_argument("The object is not a child of this container");
    checkIndex(index, numChildren());
    Ref<DisplayObject> keep = _children[static_cast<std::size_t>(from)];
    _children.erase(_children.begin() + from);
    _children.insert(_children.begin() + index, keep);
}

// Climbs from the object rather than searching the children, so the cost follows depth, not tree
// size. Null gives false.
bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* node = object; node; node = node->parent())
        if (node == this) return true;
    return false;
}

}  // namespace platform
