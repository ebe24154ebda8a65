#pragma once
// An image input (a sampler) of a shader: the bitmap sampled and how.
#include <string>

#include "platform/RefCounted.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Context3DTextureFilter.h"

namespace platform {

class Shader;

class ShaderInput {
public:
    // Registers with `owner`; inputs take texture units in this order.
    ShaderInput(Shader& owner, std::string name);
    ShaderInput(const ShaderInput&) = delete;
    ShaderInput& operator=(const ShaderInput&) = delete;

    const std::string& name() const { return _name; }
    // Texture unit of this input.
    int index() const { return _index; }

    Ref<BitmapData> input;
    Context3DTextureFilter filter = Context3DTextureFilter::NEAREST;

private:
    std::string _name;
    int _index = 0;
};

}  // namespace platform
