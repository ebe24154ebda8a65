#pragma once
// Intrusive, non-atomic reference counting for engine objects (main thread
// only). `destroy()` releases an object's resources; its memory goes with the
// last Ref. Back-pointers (parent, owner) stay raw or weak so cycles cannot
// keep objects alive. See docs/ARCHITECTURE.md.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/RefCounted.h"

namespace flx {

// The count lives in the platform layer so display objects and bitmaps share
// it with engine objects: one ownership model from platform/ to source/.
using RefCounted = platform::RefCounted;

template <class T>
using Ref = platform::Ref<T>;
using platform::make;
using platform::ref_cast;

}  // namespace flx
