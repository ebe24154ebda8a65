#pragma once
// A sprite drawn skewed along x and y by angles in degrees, or through a
// freely set matrix (`matrixExposed`). A skewed or matrix-driven sprite
// always takes the complex draw.
#include "engine/graphics/FlxSprite.h"
#include "engine/math/FlxMatrix.h"

namespace flx {

class FlxSkewedSprite : public FlxSprite {
public:
    explicit FlxSkewedSprite(double x = 0, double y = 0, const FlxGraphicAsset& simpleGraphic = {});
    ~FlxSkewedSprite() override;

    FlxPoint* skew = nullptr;  // degrees; pooled, given back on destroy
    // Used instead of rotation and skew while matrixExposed, after origin
    // and scale.
    FlxMatrix transformMatrix;
    bool matrixExposed = false;

    void destroy() override;
    bool isSimpleRender(FlxCamera* camera = nullptr) override;
    void drawComplex(FlxCamera* camera) override;
    void updateSkewMatrix();

    const FlxMatrix& skewMatrix() const { return _skewMatrix; }

private:
    FlxMatrix _skewMatrix;
};

}  // namespace flx
