/*
 * Draws a sprite through one matrix that adds a slant to scale and rotation. The steps run in a
 * fixed order: flip, origin, scale, then either the caller's matrix or rotation followed by skew,
 * and last the position. The skew point is pooled and null after destroy, so the skew code checks
 * for it.
 */
#include "engine/addons/display/FlxSkewedSprite.h"

#include <cmath>
#include <numbers>

#include "engine/core/FlxG.h"
#include "engine/render/FlxCamera.h"
#include "engine/util/FlxDestroyUtil.h"

namespace flx {

FlxSkewedSprite::FlxSkewedSprite(double x_, double y_, const FlxGraphicAsset& simpleGraphic)
    : FlxSprite(x_, y_, simpleGraphic) {
    skew = FlxPoint::get(0, 0);
}

FlxSkewedSprite::~FlxSkewedSprite() { skew = FlxDestroyUtil::put(skew); }

void FlxSkewedSprite::destroy() {
    skew = FlxDestroyUtil::put(skew);
    FlxSprite::destroy();
}

// Starts from identity, so clearing the skew also clears the old slant. A skew x of 45 gives c =
// 1: a pixel 10 below the origin moves 10 right.
void FlxSkewedSprite::updateSkewMatrix() {
    _skewMatrix.identity();
    if (skew && (skew->x != 0 || skew->y != 0)) {
        _skewMatrix.b = std::tan(skew->y * std::numbers::pi / 180.0);
        _skewMatrix.c = std::tan(skew->x * std::numbers::pi / 180.0);
    }
}

bool FlxSkewedSprite::isSimpleRender(FlxCamera* camera) {
    if (FlxG::renderTile) return false;
    return FlxSprite::isSimpleRender(camera) && skew && skew->x == 0 && skew->y == 0 && !matrixExposed;
}

void FlxSkewedSprite::drawComplex(FlxCamera* camera) {
    if (!_frame) return;
    _frame->prepareMatrix(_matrix, 0, checkFlipX(), checkFlipY());
    _matrix.translate(-origin->x, -origin->y);
    _matrix.scale(scale->x, scale->y);
    if (matrixExposed) {
        _matrix.concat(transformMatrix);
    } else {
        // Baked frames already hold their rotation; turning them here would apply it twice.
        if (bakedRotationAngle <= 0) {
            updateTrig();
            if (angle != 0) _matrix.rotateWithTrig(_cosAngle, _sinAngle);
        }
        updateSkewMatrix();
        _matrix.concat(_skewMatrix);
    }
    _point->add(origin->x, origin->y);
    if (isPixelPerfectRender(camera)) {
        _point->x = std::floor(_point->x);
        _point->y = std::floor(_point->y);
    }
    _matrix.translate(_point->x, _point->y);
    camera->drawPixels(_frame.get(), framePixels.get(), _matrix, colorTransform ? &*colorTransform : nullptr, blend,
                       antialiasing, shader.get());
}

}  // namespace flx
