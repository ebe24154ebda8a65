#include "engine/render/tile/FlxPlainQuadShader.h"

namespace flx {

namespace {

const char* const kVertex = R"(#version 330 core
in vec4 dl_Position;
in vec2 dl_TextureCoord;
in float dl_Alpha;
out vec2 dl_TextureCoordv;
out float dl_Alphav;
uniform mat4 dl_Matrix;
void main(void) {
    dl_TextureCoordv = dl_TextureCoord;
    dl_Alphav = dl_Alpha;
    gl_Position = dl_Matrix * dl_Position;
}
)";

// Premultiplied texels scaled by the alpha: what the default program gives
// with no colour transform (a texel of alpha 0 is all zero already).
const char* const kFragment = R"(#version 330 core
in vec2 dl_TextureCoordv;
in float dl_Alphav;
out vec4 dl_FragColor;
uniform sampler2D bitmap;
void main(void) {
    dl_FragColor = texture(bitmap, dl_TextureCoordv) * dl_Alphav;
}
)";

}  // namespace

FlxPlainQuadShader::FlxPlainQuadShader() : platform::GraphicsShader(kVertex, kFragment) {}

FlxPlainQuadShader* FlxPlainQuadShader::shared() {
    static Ref<FlxPlainQuadShader> instance = make<FlxPlainQuadShader>();
    return instance.get();
}

}  // namespace flx
