#pragma once
// A node of the quad tree's object lists: one object and the next node.
// Nodes are not counted objects: they come from a free list in the quad
// tree's context (recycle) and go back to it (destroy), and live for the
// run. A node holds a reference to its object, so an object a notify or
// process callback removes from its group stays valid until the test ends.
//
// Main thread only.
#include "engine/core/FlxObject.h"
#include "engine/util/IFlxDestroyable.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxLinkedList : public IFlxDestroyable {
public:
    // Nodes made at once when the free list is empty.
    static constexpr int BLOCK_SIZE = 256;

    Ref<FlxObject> object;
    FlxLinkedList* next = nullptr;
    // In use (not in the free list).
    bool exists = true;

    // A node from the free list, or a new one; its object is empty.
    static FlxLinkedList* recycle();
    // Empties the free list; the memory goes once no node is in use.
    static void clearCache();

    // Gives this node and the rest of its chain back to the free list; a
    // node already there is left alone.
    void destroy() override;
};

}  // namespace flx
