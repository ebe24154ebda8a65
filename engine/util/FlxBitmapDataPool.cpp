/*
 * Keeps returned bitmaps in a doubly linked list, newest at the head, so that get() can reuse one
 * before making a new one. put() adds at the head and disposes the tail when the list is full.
 * Nodes taken out go onto a free list for later puts, and a single Pool holds all this state.
 */
#include "engine/util/FlxBitmapDataPool.h"

#include <utility>

namespace flx {

namespace {

struct Node {
    Ref<platform::BitmapData> bmd;
    Node* prev = nullptr;  // newer
    Node* next = nullptr;  // older
};

struct Pool {
    int maxLength = 8;
    int length = 0;
    Node* head = nullptr;  // newest
    Node* tail = nullptr;  // oldest
    Node* freeNodes = nullptr;
    platform::Rectangle rect;

    // Must run before release(), which overwrites both links. A missing neighbour means the node
    // was an end, so head or tail moves instead.
    void unlink(Node* node) {
        if (node->prev)
            node->prev->next = node->next;
        else
            head = node->next;
        if (node->next)
            node->next->prev = node->prev;
        else
            tail = node->prev;
        --length;
    }
    // Moves the bitmap out to the caller and puts the emptied node on the free list, which is
    // chained through next alone.
    Ref<platform::BitmapData> release(Node* node) {
        Ref<platform::BitmapData> bmd = std::move(node->bmd);
        node->bmd = nullptr;
        node->prev = nullptr;
        node->next = freeNodes;
        freeNodes = node;
        return bmd;
    }
    void dropOldest() {
        Node* oldest = tail;
        unlink(oldest);
        release(oldest)->dispose();
    }
};

Pool& pool() {
    // Never destroyed: the pooled bitmaps live for the run.
    static Pool* p = new Pool();
    return *p;
}

}  // namespace

Ref<platform::BitmapData> FlxBitmapDataPool::get(int width, int height, bool transparent,
                                                 std::optional<std::uint32_t> fillColor, bool exactSize) {
    Pool& p = pool();
    // First fit from the newest, not best fit: without exactSize a 100x50 request may be given a
    // 256x256 bitmap.
    for (Node* node = p.head; node; node = node->next) {
        const platform::BitmapData& b = *node->bmd;
        if (b.transparent() != transparent || b.width() < width || b.height() < height) continue;
        if (exactSize && (b.width() != width || b.height() != height)) continue;
        p.unlink(node);
        Ref<platform::BitmapData> taken = p.release(node);
        // Only the requested area is filled, and without a colour the old pixels remain, whereas a
        // newly made bitmap defaults to 0xFFFFFFFF.
        if (fillColor) {
            p.rect.setTo(0, 0, width, height);
            taken->fillRect(p.rect, *fillColor);
        }
        return taken;
    }
    return make<platform::BitmapData>(width, height, transparent, fillColor.value_or(0xFFFFFFFFu));
}

void FlxBitmapDataPool::put(const Ref<platform::BitmapData>& bitmap) {
    if (!bitmap) return;
    Pool& p = pool();
    if (p.length >= p.maxLength && p.tail) p.dropOldest();
    Node* node = p.freeNodes;
    if (node)
        p.freeNodes = node->next;
    else
        node = new Node();
    node->bmd = bitmap;
    node->prev = nullptr;
    node->next = p.head;
    if (p.head)
        p.head->prev = node;
    else
        p.tail = node;
    p.head = node;
    ++p.length;
}

void FlxBitmapDataPool::clear() {
    Pool& p = pool();
    while (Node* node = p.head) {
        p.unlink(node);
        p.release(node)->dispose();
    }
}

int FlxBitmapDataPool::get_length() { return pool().length; }

int FlxBitmapDataPool::get_maxLength() { return pool().maxLength; }

// Lowering the limit disposes the oldest bitmaps at once: with 8 held, setting 3 drops five.
int FlxBitmapDataPool::set_maxLength(int value) {
    Pool& p = pool();
    if (value != p.maxLength) {
        while (p.length > value && p.tail) p.dropOldest();
        p.maxLength = value;
    }
    return value;
}

}  // namespace flx
