/*
 * Holds the GLSL text of the default batch shader and passes it to the platform base class. The
 * vertex stage forwards the texture coordinate, alpha and colour values, and flx_texture2D applies
 * them to the sampled texel. Both constructors end in the same base call, so the vertex program is
 * fixed and only the fragment text varies.
 */
#include "engine/render/FlxGraphicsShader.h"

#include <utility>

namespace flx {

// The batch's own colour values are written last, so with both flags set they replace the dl_ ones
// and do not combine with them. An offset of 51 leaves here as 0.2.
const char* const FlxGraphicsShader::vertexSource = R"(#version 330 core
in float dl_Alpha;
in vec4 dl_ColorMultiplier;
in vec4 dl_ColorOffset;
in vec4 dl_Position;
in vec2 dl_TextureCoord;
in float alpha;
in vec4 colorMultiplier;
in vec4 colorOffset;

out float dl_Alphav;
out vec4 dl_ColorMultiplierv;
out vec4 dl_ColorOffsetv;
out vec2 dl_TextureCoordv;

uniform mat4 dl_Matrix;
uniform bool dl_HasColorTransform;
uniform vec2 dl_TextureSize;
uniform bool hasColorTransform;

void main(void) {
    // Defined values where neither transform applies; the fragment stage
    // reads them only when one does.
    dl_ColorMultiplierv = vec4(1.0);
    dl_ColorOffsetv = vec4(0.0);

    dl_Alphav = dl_Alpha;
    dl_TextureCoordv = dl_TextureCoord;
    if (dl_HasColorTransform) {
        dl_ColorMultiplierv = dl_ColorMultiplier;
        dl_ColorOffsetv = dl_ColorOffset / 255.0;
    }
    gl_Position = dl_Matrix * dl_Position;

    dl_Alphav = dl_Alpha * alpha;
    if (hasColorTransform) {
        dl_ColorOffsetv = colorOffset / 255.0;
        dl_ColorMultiplierv = colorMultiplier;
    }
}
)";

// Colour is divided by alpha before the transform and multiplied back after it; the zero-alpha
// return must come first to avoid dividing by zero. Red 0.25 at alpha 0.5 becomes 0.5, a
// multiplier of 1.5 makes it 0.75, and at vertex alpha 1 it leaves as 0.375.
const char* const FlxGraphicsShader::fragmentHeader = R"(#version 330 core
in float dl_Alphav;
in vec4 dl_ColorMultiplierv;
in vec4 dl_ColorOffsetv;
in vec2 dl_TextureCoordv;

out vec4 dl_FragColor;

uniform bool dl_HasColorTransform;
uniform vec2 dl_TextureSize;
uniform sampler2D bitmap;
uniform bool hasTransform;
uniform bool hasColorTransform;

// Texels are premultiplied by alpha; so is the result.
vec4 flx_texture2D(sampler2D bitmap, vec2 coord) {
    vec4 color = texture(bitmap, coord);
    if (!hasTransform) {
        return color;
    }
    if (color.a == 0.0) {
        return vec4(0.0, 0.0, 0.0, 0.0);
    }
    if (!hasColorTransform) {
        return color * dl_Alphav;
    }
    color = vec4(color.rgb / color.a, color.a);
    color = clamp(dl_ColorOffsetv + color * dl_ColorMultiplierv, 0.0, 1.0);
    if (color.a > 0.0) {
        return vec4(color.rgb * color.a * dl_Alphav, color.a * dl_Alphav);
    }
    return vec4(0.0, 0.0, 0.0, 0.0);
}
)";

const char* const FlxGraphicsShader::fragmentBody = R"(
void main(void) {
    dl_FragColor = flx_texture2D(bitmap, dl_TextureCoordv);
}
)";

std::string FlxGraphicsShader::defaultFragmentSource() { return std::string(fragmentHeader) + fragmentBody; }

FlxGraphicsShader::FlxGraphicsShader() : FlxGraphicsShader(defaultFragmentSource()) {}

// An empty source selects the default fragment program.
FlxGraphicsShader::FlxGraphicsShader(std::string fragmentSource)
    : platform::GraphicsShader(vertexSource, fragmentSource.empty() ? defaultFragmentSource() : std::move(fragmentSource)) {}

}  // namespace flx
