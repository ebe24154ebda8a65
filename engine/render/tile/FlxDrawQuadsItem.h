#pragma once
// A quad batch: one textured quad per drawn frame, all drawn by one shader
// fill and one quad call on the camera's canvas. The arrays are emptied on
// reset, never shrunk, so the next frame's quads reuse their storage; the
// colour arrays exist only once a coloured batch needed them.
#include <optional>
#include <vector>

#include "engine/render/tile/FlxDrawBaseItem.h"

namespace flx {

class FlxGraphicsShader;

class FlxDrawQuadsItem : public FlxDrawBaseItem {
public:
    FlxDrawQuadsItem();

    // The request's own shader; null draws with the graphic's.
    Ref<FlxGraphicsShader> shader;
    // x, y, width, height of each quad's source rectangle, in bitmap pixels.
    std::vector<double> rects;
    // a, b, c, d, tx, ty of the matrix placing each quad on the canvas.
    std::vector<double> transforms;
    // One alpha factor per vertex.
    std::vector<double> alphas;
    // Per vertex: red, green, blue multiplier and a 1 (alpha rides in
    // `alphas`); absent until a coloured batch needs them.
    std::optional<std::vector<double>> colorMultipliers;
    // Per vertex: red, green, blue, alpha offsets in 0..255 units.
    std::optional<std::vector<double>> colorOffsets;

    void reset() override;
    void dispose() override;
    void render(FlxCamera& camera) override;
    void addQuad(const FlxFrame& frame, const FlxMatrix& matrix,
                 const platform::ColorTransform* transform = nullptr) override;

    int quadCount() const { return static_cast<int>(rects.size() / 4); }

private:
    // Every quad added since the last reset has alpha 1 (kept by addQuad, so
    // the render need not scan `alphas`).
    bool _allOpaque = true;
};

}  // namespace flx
