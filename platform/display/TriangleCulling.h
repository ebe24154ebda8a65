#pragma once
namespace platform {

// Winding-based culling of drawTriangles. Only NONE (nothing culled) is drawn
// by this layer.
enum class TriangleCulling { NONE };

}  // namespace platform
