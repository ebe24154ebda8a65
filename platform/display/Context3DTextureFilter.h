#pragma once
// How a shader's image input is sampled.
namespace platform {

enum class Context3DTextureFilter { NEAREST, LINEAR };

}  // namespace platform
