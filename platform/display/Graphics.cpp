#include "platform/display/Graphics.h"

#include <utility>

namespace platform {

void Graphics::beginFill(std::uint32_t color, double alpha) {
    _commands.emplace_back(BeginFill{color & 0x00FFFFFFu, alpha});
}

void Graphics::beginGradientFill(GradientType type, std::vector<std::uint32_t> colors, std::vector<double> alphas,
                                 std::vector<int> ratios, const Matrix* matrix, SpreadMethod spread,
                                 InterpolationMethod interpolation, double focalPointRatio) {
    _commands.emplace_back(BeginGradientFill{type, std::move(colors), std::move(alphas), std::move(ratios),
                                             matrix ? *matrix : Matrix(), spread, interpolation, focalPointRatio});
}

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha, bool pixelHinting,
                         LineScaleMode scaleMode, CapsStyle caps, JointStyle joints, double miterLimit) {
    _commands.emplace_back(
        LineStyle{thickness, color & 0x00FFFFFFu, alpha, pixelHinting, scaleMode, caps, joints, miterLimit});
}

void Graphics::moveTo(double x, double y) { _commands.emplace_back(MoveTo{x, y}); }

void Graphics::lineTo(double x, double y) { _commands.emplace_back(LineTo{x, y}); }

void Graphics::curveTo(double controlX, double controlY, double anchorX, double anchorY) {
    _commands.emplace_back(CurveTo{controlX, controlY, anchorX, anchorY});
}

void Graphics::drawRect(double x, double y, double width, double height) {
    _commands.emplace_back(DrawRect{x, y, width, height});
}

void Graphics::drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                             double ellipseHeight) {
    if (std::isnan(ellipseHeight)) ellipseHeight = ellipseWidth;
    _commands.emplace_back(DrawRoundRect{x, y, width, height, ellipseWidth, ellipseHeight});
}

void Graphics::drawCircle(double x, double y, double radius) { _commands.emplace_back(DrawCircle{x, y, radius}); }

void Graphics::drawEllipse(double x, double y, double width, double height) {
    _commands.emplace_back(DrawEllipse{x, y, width, height});
}

void Graphics::endFill() { _commands.emplace_back(EndFill{}); }

}  // namespace platform
