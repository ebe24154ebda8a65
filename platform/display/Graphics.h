#pragma once
// A vector drawing command list: fills, line styles and paths, recorded in
// order and rendered later (into a BitmapData on the CPU by the vector
// rasteriser). Recording does no geometry work.
//
// Rendering rules: a fill covers the path drawn from its beginFill or
// beginGradientFill up to endFill, the next fill or the end of the list;
// every sub-path of a fill closes itself. Lines are drawn with the line style
// in force when each segment was added, on top of the fill they belong to.
// The pen starts at (0, 0); curveTo, lineTo and the shapes move it.
//
// Main thread only.
#include <cmath>
#include <cstdint>
#include <limits>
#include <variant>
#include <vector>

#include "platform/geom/Matrix.h"

namespace platform {

enum class GradientType { LINEAR = 0, RADIAL = 1 };
enum class SpreadMethod { PAD = 0, REFLECT = 1, REPEAT = 2 };
enum class InterpolationMethod { LINEAR_RGB = 0, RGB = 1 };
enum class LineScaleMode { NORMAL, NONE, VERTICAL, HORIZONTAL };
enum class CapsStyle { NONE, ROUND, SQUARE };
enum class JointStyle { ROUND, BEVEL, MITER };

class Graphics {
public:
    struct BeginFill {
        std::uint32_t color;  // 0xRRGGBB
        double alpha;         // 0..1
    };
    struct BeginGradientFill {
        GradientType type;
        std::vector<std::uint32_t> colors;  // 0xRRGGBB per stop
        std::vector<double> alphas;         // 0..1 per stop
        std::vector<int> ratios;            // 0..255 per stop
        Matrix matrix;                      // gradient space → shape space
        SpreadMethod spread;
        InterpolationMethod interpolation;
        double focalPointRatio;
    };
    struct LineStyle {
        double thickness;  // NaN: no line; 0: a hairline of one pixel
        std::uint32_t color;
        double alpha;
        bool pixelHinting;
        LineScaleMode scaleMode;
        CapsStyle caps;
        JointStyle joints;
        double miterLimit;
        bool hasLine() const { return !std::isnan(thickness); }
    };
    struct MoveTo {
        double x, y;
    };
    struct LineTo {
        double x, y;
    };
    struct CurveTo {  // quadratic: control point, then anchor
        double controlX, controlY, anchorX, anchorY;
    };
    struct DrawRect {
        double x, y, width, height;
    };
    struct DrawRoundRect {
        double x, y, width, height, ellipseWidth, ellipseHeight;
    };
    struct DrawCircle {
        double x, y, radius;
    };
    struct DrawEllipse {
        double x, y, width, height;
    };
    struct EndFill {};

    using Command = std::variant<BeginFill, BeginGradientFill, LineStyle, MoveTo, LineTo, CurveTo, DrawRect,
                                 DrawRoundRect, DrawCircle, DrawEllipse, EndFill>;

    static constexpr double kNoLine = std::numeric_limits<double>::quiet_NaN();

    void beginFill(std::uint32_t color = 0, double alpha = 1);
    // The default matrix is the identity: the gradient runs from x = −819.2
    // to 819.2 of the shape's space (see Matrix::createGradientBox).
    void beginGradientFill(GradientType type, std::vector<std::uint32_t> colors, std::vector<double> alphas,
                           std::vector<int> ratios, const Matrix* matrix = nullptr,
                           SpreadMethod spread = SpreadMethod::PAD,
                           InterpolationMethod interpolation = InterpolationMethod::RGB,
                           double focalPointRatio = 0);
    void lineStyle(double thickness = kNoLine, std::uint32_t color = 0, double alpha = 1, bool pixelHinting = false,
                   LineScaleMode scaleMode = LineScaleMode::NORMAL, CapsStyle caps = CapsStyle::ROUND,
                   JointStyle joints = JointStyle::ROUND, double miterLimit = 3);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void drawRect(double x, double y, double width, double height);
    // A NaN ellipse height takes the ellipse width.
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = std::numeric_limits<double>::quiet_NaN());
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);
    void endFill();
    // Removes all drawing and resets fill and line style. Keeps the list's
    // capacity, so a surface redrawn every time does not reallocate.
    void clear() { _commands.clear(); }

    const std::vector<Command>& commands() const { return _commands; }
    bool empty() const { return _commands.empty(); }

private:
    std::vector<Command> _commands;
};

}  // namespace platform
