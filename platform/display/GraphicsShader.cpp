/*
 * Passes both sources to the base class and separates renderer-fed names from a shader's own
 * parameters.
 */
#include "platform/display/GraphicsShader.h"

namespace platform {

GraphicsShader::GraphicsShader(std::string glVertexSource, std::string glFragmentSource)
    : Shader(std::move(glVertexSource), std::move(glFragmentSource)) {}

// Matches whole names, case included: "dl_Alpha" passes, "dl_alpha" does not.
// Graphics::beginShaderFill skips matching parameters.
bool GraphicsShader::isStandardName(std::string_view name) {
    constexpr std::string_view names[] = {"dl_Position", "dl_TextureCoord",     "dl_Alpha",
                                          "dl_ColorMultiplier", "dl_ColorOffset", "dl_Matrix",
                                          "dl_HasColorTransform", "dl_TextureSize"};
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

}  // namespace platform
