#pragma once
// The default batch shader: every graphic owns one, quad batches draw with
// it unless a request names its own, and the game's shaders derive from it.
// Each texel (premultiplied) is scaled by the per-vertex alpha and, when the
// batch carries one, put through its colour transform (see flx_texture2D in
// the fragment source).
//
// Instances hold only parameter storage: the renderer compiles one program
// per distinct source pair on first draw, so a graphic per text size change
// costs no compile. A derived shader passes its own fragment source (start
// it with `fragmentHeader` to get the declarations and flx_texture2D) and
// keeps this vertex program and these parameters.
#include <string>

#include "platform/display/GraphicsShader.h"

namespace flx {

class FlxGraphicsShader : public platform::GraphicsShader {
public:
    FlxGraphicsShader();

    // Per-vertex alpha factor (a quad batch's alphas).
    platform::ShaderParameter<double> alpha{*this, "alpha", platform::ShaderParameterKind::ATTRIBUTE,
                                            platform::ShaderParameterType::FLOAT};
    // Per-vertex colour multipliers, four per vertex.
    platform::ShaderParameter<double> colorMultiplier{*this, "colorMultiplier",
                                                      platform::ShaderParameterKind::ATTRIBUTE,
                                                      platform::ShaderParameterType::FLOAT4};
    // Per-vertex colour offsets in 0..255 units, four per vertex.
    platform::ShaderParameter<double> colorOffset{*this, "colorOffset", platform::ShaderParameterKind::ATTRIBUTE,
                                                  platform::ShaderParameterType::FLOAT4};
    // The batch carries a colour transform of its own.
    platform::ShaderParameter<bool> hasColorTransform{*this, "hasColorTransform",
                                                      platform::ShaderParameterKind::UNIFORM,
                                                      platform::ShaderParameterType::BOOL};
    // The texel goes through the alpha and colour treatment at all.
    platform::ShaderParameter<bool> hasTransform{*this, "hasTransform", platform::ShaderParameterKind::UNIFORM,
                                                 platform::ShaderParameterType::BOOL};

    static const char* const vertexSource;
    // Declarations of the fragment stage and flx_texture2D, for derived
    // fragment programs to build on; the output variable is dl_FragColor.
    static const char* const fragmentHeader;
    static const char* const fragmentBody;
    static std::string defaultFragmentSource();

protected:
    // Derived shaders: replaces the fragment program only.
    explicit FlxGraphicsShader(std::string fragmentSource);
};

}  // namespace flx
