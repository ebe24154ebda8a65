#pragma once
// The shader a Graphics shader fill draws with. Besides the parameters of its
// class it has the image input `bitmap` (the texture the quads sample) and
// the standard inputs the renderer feeds on every draw, which are never
// parameter objects:
//
//   attributes  dl_Position (vec4; x, y of the corner in the drawing's space)
//               dl_TextureCoord (vec2; rect corner / bitmap size)
//               dl_Alpha (float), dl_ColorMultiplier, dl_ColorOffset (vec4,
//               offsets in 0..255): the display object's concatenated alpha
//               and colour transform (the multiplier's fourth entry is 1)
//   uniforms    dl_Matrix (mat4: window projection × the object's transform)
//               dl_HasColorTransform (bool), dl_TextureSize (vec2)
//
// Texels are premultiplied by alpha; the output is expected premultiplied.
#include <string>
#include <string_view>

#include "platform/display/Shader.h"

namespace platform {

class GraphicsShader : public Shader {
public:
    GraphicsShader(std::string glVertexSource, std::string glFragmentSource);

    ShaderInput bitmap{*this, "bitmap"};

    // True for the names the renderer feeds itself (listed above).
    static bool isStandardName(std::string_view name);
};

}  // namespace platform
