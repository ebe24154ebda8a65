#pragma once
// A small, bounded set of spare bitmaps for work bitmaps that are needed
// briefly and often (the rotated copies of the pixel-perfect test), so that
// a caller does not make and free a bitmap each time. Newest first; the
// oldest goes (disposed) when a put finds the pool full. A bitmap handed
// out by get belongs to the caller until it is put back once.
//
// List nodes are kept in a free list of their own, so once warm neither get
// nor put allocates. Main thread only.
#include <cstdint>
#include <optional>

#include "engine/util/Ref.h"
#include "platform/display/BitmapData.h"

namespace flx {

class FlxBitmapDataPool {
public:
    FlxBitmapDataPool() = delete;

    // The newest pooled bitmap of the same transparency that is at least
    // width × height (exactly that with exactSize), else a new bitmap filled
    // with fillColor (opaque white without one). A pooled bitmap gets only
    // its width × height area filled, and only when a colour is given.
    static Ref<platform::BitmapData> get(int width, int height, bool transparent = true,
                                         std::optional<std::uint32_t> fillColor = std::nullopt,
                                         bool exactSize = false);
    static void put(const Ref<platform::BitmapData>& bitmap);
    // Disposes every pooled bitmap.
    static void clear();

    static int get_length();
    static int get_maxLength();
    // Drops (disposes) the oldest bitmaps beyond the new bound. With a bound
    // of 0 or less the pool still keeps the last bitmap put.
    static int set_maxLength(int value);
};

}  // namespace flx
