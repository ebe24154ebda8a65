/*
 * Supplies the fragment program that shifts the texture coordinate by a sine before sampling, and
 * hands it to the base shader.
 */
#include "source/WiggleShader.h"

#include <string>

namespace game {

// Pattern 4 gathers both shifts before adding them, so each wave reads the unshifted p; a number
// outside 0..4 shifts nothing.
const char* const WiggleShader::fragmentBody = R"(
uniform float uTime;
uniform int effectType;
uniform float uSpeed;
uniform float uFrequency;
uniform float uWaveAmplitude;

vec2 wiggle(vec2 p) {
    float t = uTime * uSpeed;
    float dx = 0.0;
    float dy = 0.0;
    if (effectType == 0) {
        p.x = p.x + sin(p.y * uFrequency + t) * uWaveAmplitude;
    } else if (effectType == 1) {
        p.y = p.y + sin(p.x * uFrequency + t) * uWaveAmplitude;
    } else if (effectType == 2) {
        dx = sin(p.x * uFrequency + t) * uWaveAmplitude;
    } else if (effectType == 3) {
        dy = sin(p.y * uFrequency + t) * uWaveAmplitude;
    } else if (effectType == 4) {
        dy = sin(p.y * uFrequency + 10.0 * p.x + t) * uWaveAmplitude;
        dx = sin(p.x * uFrequency + 5.0 * p.y + t) * uWaveAmplitude;
    }
    return vec2(p.x + dx, p.y + dy);
}

void main(void) {
    dl_FragColor = texture(bitmap, wiggle(dl_TextureCoordv));
}
)";

// The header goes first: the body uses bitmap and dl_TextureCoordv without declaring them.
WiggleShader::WiggleShader() : flx::FlxGraphicsShader(std::string(fragmentHeader) + fragmentBody) {}

}  // namespace game
