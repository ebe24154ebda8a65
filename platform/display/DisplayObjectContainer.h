#pragma once
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

// A display object with ordered children (index 0 is drawn first, so the
// last child is on top). Index errors throw std::out_of_range; adding an
// object to itself or to one of its own descendants throws
// std::invalid_argument.
class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer() = default;
    ~DisplayObjectContainer() override;

    // Moves the child from its current parent, if any. When the child joins
    // the stage, "addedToStage" goes to it and to each of its descendants.
    DisplayObject* addChild(const Ref<DisplayObject>& child);
    DisplayObject* addChildAt(const Ref<DisplayObject>& child, int index);
    // Throws std::invalid_argument when `child` is not a child of this.
    // The removed child is returned by strong reference: the container may
    // have held the last one.
    Ref<DisplayObject> removeChild(DisplayObject* child);
    Ref<DisplayObject> removeChildAt(int index);
    DisplayObject* getChildAt(int index) const;
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(DisplayObject* child, int index);
    // True for this object itself and any descendant.
    bool contains(const DisplayObject* object) const;
    int numChildren() const { return static_cast<int>(_children.size()); }

    DisplayObjectContainer* asContainer() override { return this; }

private:
    std::vector<Ref<DisplayObject>> _children;

    void checkIndex(int index, int size) const;
    static void sendAddedToStage(DisplayObject& root);
};

}  // namespace platform
