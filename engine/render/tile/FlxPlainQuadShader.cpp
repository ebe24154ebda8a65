#include "engine/render/tile/FlxPlainQuadShader.h"

#include "platform/gl/Renderer.h"

namespace flx {

namespace {

// The matrix is a plane placement under the window projection: its z and w
// rows give 0 and 1 for every vertex. Written as constants they let the
// driver's compiled vertex stage drop the depth clip tests and the divide
// by w; x and y are the same products and sums as the full multiply.
const char* const kVertex = R"(#version 330 core
in vec2 dl_Position;
in vec2 dl_TextureCoord;
out vec2 dl_TextureCoordv;
uniform mat4 dl_Matrix;
void main(void) {
    dl_TextureCoordv = dl_TextureCoord;
    vec4 p = dl_Matrix * vec4(dl_Position, 0.0, 1.0);
    gl_Position = vec4(p.xy, 0.0, 1.0);
}
)";

// Premultiplied texels scaled by the alpha: what the default program gives
// with no colour transform (a texel of alpha 0 is all zero already). The
// alpha is the display object's, one value for the whole fill, so it is a
// uniform rather than a per-vertex input carried to every fragment.
const char* const kFragment = R"(#version 330 core
in vec2 dl_TextureCoordv;
out vec4 dl_FragColor;
uniform sampler2D bitmap;
uniform float dl_Alpha;
void main(void) {
    dl_FragColor = texture(bitmap, dl_TextureCoordv) * dl_Alpha;
}
)";

// The same at a display alpha of 1: the texel as it is, one multiply less
// per fragment.
const char* const kAlphaOneFragment = R"(#version 330 core
in vec2 dl_TextureCoordv;
out vec4 dl_FragColor;
uniform sampler2D bitmap;
void main(void) {
    dl_FragColor = texture(bitmap, dl_TextureCoordv);
}
)";

}  // namespace

FlxPlainQuadShader::FlxPlainQuadShader() : platform::GraphicsShader(kVertex, kFragment) {}

FlxPlainQuadShader* FlxPlainQuadShader::shared() {
    static Ref<FlxPlainQuadShader> instance = [] {
        auto s = make<FlxPlainQuadShader>();
        platform::gl::Renderer::setAlphaOneVariant(s, make<platform::GraphicsShader>(kVertex, kAlphaOneFragment));
        return s;
    }();
    return instance.get();
}

}  // namespace flx
