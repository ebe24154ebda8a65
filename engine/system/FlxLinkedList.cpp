/*
 * Hands out list nodes from blocks and takes them back on a free list threaded through their own
 * next links. The shared context holds that list and a count of nodes in use, which decides when
 * the blocks may go.
 */
#include "engine/system/FlxLinkedList.h"

#include "engine/system/FlxQuadTree.h"

namespace flx {

FlxLinkedList* FlxLinkedList::recycle() {
    FlxQuadTree::Context& c = FlxQuadTree::context();
    ++c._listNodesInUse;
    FlxLinkedList* node = c._cachedListsHead;
    if (node) {
        c._cachedListsHead = node->next;
        --c._NUM_CACHED_FLX_LIST;
    } else {
        // With 256 nodes to a block, the 257th one made opens a second block.
        if (c._listBlocks.empty() || c._listBlockUsed == BLOCK_SIZE) {
            c._listBlocks.push_back(new FlxLinkedList[BLOCK_SIZE]);
            c._listBlockUsed = 0;
        }
        node = &c._listBlocks.back()[c._listBlockUsed++];
    }
    node->exists = true;
    node->next = nullptr;
    return node;
}

void FlxLinkedList::clearCache() {
    FlxQuadTree::Context& c = FlxQuadTree::context();
    while (FlxLinkedList* node = c._cachedListsHead) {
        c._cachedListsHead = node->next;
        node->next = nullptr;
    }
    c._NUM_CACHED_FLX_LIST = 0;
    // A node in use may lie in any block, so none is freed before the count reaches zero.
    if (c._listNodesInUse > 0) return;
    for (FlxLinkedList* block : c._listBlocks) delete[] block;
    c._listBlocks.clear();
    c._listBlockUsed = 0;
}

void FlxLinkedList::destroy() {
    // Iterative, so a list of many thousand objects needs no deep stack.
    FlxQuadTree::Context& c = FlxQuadTree::context();
    FlxLinkedList* node = this;
    while (node && node->exists) {
        // Read first, because the link is about to be reused for the free list.
        FlxLinkedList* rest = node->next;
        node->object = nullptr;
        node->exists = false;
        node->next = c._cachedListsHead;
        c._cachedListsHead = node;
        ++c._NUM_CACHED_FLX_LIST;
        --c._listNodesInUse;
        node = rest;
    }
}

}  // namespace flx
