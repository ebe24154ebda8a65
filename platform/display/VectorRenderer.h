#pragma once
// CPU rasteriser of vector drawing into a BitmapData (BitmapData::draw of a
// Shape or a Sprite's graphics). Paths, strokes and gradients are rendered
// anti-aliased (unless asked not to) into a premultiplied scratch surface covering only the
// affected pixels; that surface is then unpremultiplied, colour-transformed
// and composited onto the straight-alpha bitmap with the blend mode.
//
// Fill rule: even-odd. Radial gradients are recorded but not rendered.
//
// Bitmap-filled triangles (beginBitmapFill + drawTriangles, which the GL
// renderer draws on the GPU) are rasterised here too, after the vector
// commands: a pixel belongs to a triangle when its centre lies inside (top
// and left edges inclusive, so triangles sharing an edge paint it once), and
// takes the texel at its interpolated u, v (nearest, or bilinear when the
// fill is smooth), repeating or clamped as the fill says. The matrix, colour
// transform, blend and clip apply as to vector drawing.
// Main thread only.
#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class BitmapData;
class Graphics;

class VectorRenderer {
public:
    // `matrix` maps the drawing's space to the target's pixels; only pixels
    // whose centre lies in `clipRect` (when given) change. Without
    // `antialias` every pixel is in or out by its centre, so fills that
    // share an edge leave no seam between them.
    static void render(BitmapData& target, const Graphics& source, const Matrix& matrix,
                       const ColorTransform* colorTransform, BlendMode blendMode, const Rectangle* clipRect,
                       bool antialias = true);
    // The box the drawing can reach in its own space, strokes included
    // (control points bound the curves); an empty rectangle at (0, 0) for
    // a drawing that reaches nothing.
    static Rectangle bounds(const Graphics& source);
    // The bitmap-filled triangles of `source` only.
    static void renderTriangles(BitmapData& target, const Graphics& source, const Matrix& matrix,
                                const ColorTransform* colorTransform, BlendMode blendMode, const Rectangle* clipRect);
};

}  // namespace platform
