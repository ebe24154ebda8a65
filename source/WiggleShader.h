#pragma once
// A sprite shader that displaces texture coordinates along a sine wave in
// one of five patterns (WiggleEffectType), then samples the bitmap plainly:
// the sample does not go through the sprite's alpha and colour treatment.
// Coordinates are in texture space (0..1 over the whole bitmap). The
// uniforms are plain value lists that WiggleEffect writes; an unset one
// reads as zero in the program.
#include "engine/render/FlxGraphicsShader.h"
#include "platform/display/ShaderParameter.h"

namespace game {

class WiggleShader : public flx::FlxGraphicsShader {
public:
    WiggleShader();

    platform::ShaderParameter<double> uTime{*this, "uTime", platform::ShaderParameterKind::UNIFORM,
                                            platform::ShaderParameterType::FLOAT};
    platform::ShaderParameter<int> effectType{*this, "effectType", platform::ShaderParameterKind::UNIFORM,
                                              platform::ShaderParameterType::INT};
    platform::ShaderParameter<double> uSpeed{*this, "uSpeed", platform::ShaderParameterKind::UNIFORM,
                                             platform::ShaderParameterType::FLOAT};
    platform::ShaderParameter<double> uFrequency{*this, "uFrequency", platform::ShaderParameterKind::UNIFORM,
                                                 platform::ShaderParameterType::FLOAT};
    platform::ShaderParameter<double> uWaveAmplitude{*this, "uWaveAmplitude",
                                                     platform::ShaderParameterKind::UNIFORM,
                                                     platform::ShaderParameterType::FLOAT};

    static const char* const fragmentBody;
};

}  // namespace game
