#pragma once
// What a quad batch draws with when the graphic's default shader would
// change nothing but the alpha: no colour transform and every quad at alpha
// 1. It gives the same pixels as the default shader in that case (texel ×
// the display object's alpha, premultiplied) with two inputs per vertex in
// place of eleven and one value carried to the fragments in place of four,
// which is most of the cost of a big batch on a software rasteriser. One
// instance serves every batch; a fill snapshots its input. Its variant for a
// display alpha of 1 leaves out the alpha factor.
#include "engine/util/Ref.h"
#include "platform/display/GraphicsShader.h"

namespace flx {

class FlxPlainQuadShader : public platform::GraphicsShader {
public:
    FlxPlainQuadShader();

    // The shared instance (made on first use, kept for the run).
    static FlxPlainQuadShader* shared();
};

}  // namespace flx
