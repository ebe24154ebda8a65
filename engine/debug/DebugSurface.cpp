#include "engine/debug/DebugSurface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <variant>

#include "platform/display/PixelBlend.h"
#include "platform/display/Stage.h"

namespace flx {

using platform::BitmapData;
using platform::Graphics;
using platform::Matrix;

DebugSurface::DebugSurface(platform::DisplayObjectContainer* parent) : _parent(parent) {}

DebugSurface::~DebugSurface() { detach(); }

void DebugSurface::detach() {
    if (_bitmap && _bitmap->parent()) _bitmap->parent()->removeChild(_bitmap.get());
    _bitmap = nullptr;
    _parent = nullptr;
    _shown.clear();
    _graphics.clear();
}

bool DebugSurface::stageSize(int& w, int& h) const {
    platform::Stage* stage = _parent ? _parent->stage() : nullptr;
    if (!stage) return false;
    w = std::max(1, static_cast<int>(std::ceil(stage->stageWidth())));
    h = std::max(1, static_cast<int>(std::ceil(stage->stageHeight())));
    return true;
}

bool DebugSurface::ensureBitmap(const Box& need) {
    int sw = 0, sh = 0;
    if (!stageSize(sw, sh)) return false;
    if (!_bitmap) {
        _bitmap = make<platform::Bitmap>();
        _bitmap->mouseEnabled = false;
        _bitmap->visible = false;
    }
    const BitmapData* bits = _bitmap->bitmapData.get();
    const bool fits = bits && need.x0 >= _originX && need.y0 >= _originY && need.x1 <= _originX + bits->width() &&
                      need.y1 <= _originY + bits->height() && _originX + bits->width() <= sw &&
                      _originY + bits->height() <= sh;
    if (!fits) {
        // Room for the drawing with some to spare, so that outlines easing
        // with the camera keep the same bitmap; only that much is uploaded
        // when it changes.
        constexpr int kStep = 128;
        const int w = std::min(sw, ((std::max(1, need.x1 - need.x0) + kStep) / kStep + 1) * kStep);
        const int h = std::min(sh, ((std::max(1, need.y1 - need.y0) + kStep) / kStep + 1) * kStep);
        _originX = std::clamp(need.x0 - (w - (need.x1 - need.x0)) / 2, 0, sw - w);
        _originY = std::clamp(need.y0 - (h - (need.y1 - need.y0)) / 2, 0, sh - h);
        _bitmap->bitmapData = make<BitmapData>(w, h, true, 0x00000000);
        _shownBox = {};
    }
    if (_bitmap->parent() != _parent) _parent->addChildAt(_bitmap, 0);
    // Bitmap pixels are stage pixels, whatever the overlay's own placement.
    Matrix toLocal = _parent->concatenatedMatrix();
    toLocal.invert();
    const platform::GeomPoint at = toLocal.transformPoint(_originX, _originY);
    _bitmap->x = at.x;
    _bitmap->y = at.y;
    _bitmap->scaleX = toLocal.a;
    _bitmap->scaleY = toLocal.d;
    return true;
}

std::uint32_t DebugSurface::pixel(int stageX, int stageY) const {
    const BitmapData* bits = bitmapData();
    if (!bits || !_bitmap->visible) return 0;
    return bits->getPixel32(stageX - _originX, stageY - _originY);
}

DebugSurface::Box DebugSurface::boxOf(const Matrix& toStage, int stageW, int stageH) const {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -x0, y1 = -x0;
    double line = 0;
    auto add = [&](double x, double y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    };
    auto addBox = [&](double x, double y, double w, double h) {
        add(x, y);
        add(x + w, y + h);
    };
    for (const Graphics::Command& c : _graphics.commands()) {
        std::visit(
            [&](const auto& cmd) {
                using T = std::decay_t<decltype(cmd)>;
                if constexpr (std::is_same_v<T, Graphics::LineStyle>) {
                    if (cmd.hasLine()) line = std::max(line, cmd.thickness);
                } else if constexpr (std::is_same_v<T, Graphics::MoveTo> || std::is_same_v<T, Graphics::LineTo>) {
                    add(cmd.x, cmd.y);
                } else if constexpr (std::is_same_v<T, Graphics::CurveTo>) {
                    add(cmd.controlX, cmd.controlY);
                    add(cmd.anchorX, cmd.anchorY);
                } else if constexpr (std::is_same_v<T, Graphics::DrawRect> || std::is_same_v<T, Graphics::DrawEllipse> ||
                                     std::is_same_v<T, Graphics::DrawRoundRect>) {
                    addBox(cmd.x, cmd.y, cmd.width, cmd.height);
                } else if constexpr (std::is_same_v<T, Graphics::DrawCircle>) {
                    addBox(cmd.x - cmd.radius, cmd.y - cmd.radius, 2 * cmd.radius, 2 * cmd.radius);
                }
            },
            c);
    }
    if (!(x0 <= x1 && y0 <= y1)) return {};
    // The box's corners on the stage, grown by the widest line and a pixel
    // of anti-aliasing.
    double sx0 = std::numeric_limits<double>::infinity(), sy0 = sx0, sx1 = -sx0, sy1 = -sx0;
    for (const auto& [px, py] : {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x0, y1}, std::pair{x1, y1}}) {
        const platform::GeomPoint p = toStage.transformPoint(px, py);
        sx0 = std::min(sx0, p.x);
        sy0 = std::min(sy0, p.y);
        sx1 = std::max(sx1, p.x);
        sy1 = std::max(sy1, p.y);
    }
    const double grow =
        2 + line * (std::fabs(toStage.a) + std::fabs(toStage.b) + std::fabs(toStage.c) + std::fabs(toStage.d));
    // A coordinate that is not finite may touch the whole stage.
    if (!std::isfinite(sx0 + sy0 + sx1 + sy1 + grow)) return {0, 0, stageW, stageH};
    auto clampTo = [](double v, int hi) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(hi))); };
    Box box{clampTo(std::floor(sx0 - grow), stageW), clampTo(std::floor(sy0 - grow), stageH),
            clampTo(std::ceil(sx1 + grow), stageW), clampTo(std::ceil(sy1 + grow), stageH)};
    return box;
}

namespace {

// Length of [a0, a1) inside [b0, b1).
double overlap(double a0, double a1, double b0, double b1) { return std::max(0.0, std::min(a1, b1) - std::max(a0, b0)); }

}  // namespace

bool DebugSurface::paintRectOutlines(const Matrix& toBitmap) {
    // Only rectangle outlines under a matrix that keeps them upright: the
    // selection's outlines and the band, redrawn whenever the camera eases
    // its zoom, are painted here without the general rasteriser (which
    // allocates on every call). Anything else goes to the rasteriser.
    if (toBitmap.b != 0 || toBitmap.c != 0) return false;
    for (const Graphics::Command& c : _graphics.commands()) {
        if (const auto* ls = std::get_if<Graphics::LineStyle>(&c)) {
            if (!ls->hasLine() || !(ls->thickness > 0) || !std::isfinite(ls->thickness) ||
                ls->scaleMode != platform::LineScaleMode::NORMAL)
                return false;
            // Square corners: exact for mitred joints, and within a pixel
            // of the rounded ones while the line is at most two pixels wide.
            const double wide = ls->thickness * std::max(std::fabs(toBitmap.a), std::fabs(toBitmap.d));
            if (ls->joints != platform::JointStyle::MITER && wide > 2) return false;
        } else if (!std::holds_alternative<Graphics::DrawRect>(c)) {
            return false;
        }
    }
    BitmapData& bits = *_bitmap->bitmapData;
    const int w = bits.width(), h = bits.height();
    std::uint32_t* px = bits.mutableData();
    const Graphics::LineStyle* line = nullptr;
    for (const Graphics::Command& c : _graphics.commands()) {
        if (const auto* ls = std::get_if<Graphics::LineStyle>(&c)) {
            line = ls;
            continue;
        }
        const auto& r = std::get<Graphics::DrawRect>(c);
        if (!line || !std::isfinite(r.x + r.y + r.width + r.height)) continue;
        // The stroke is the band between the rectangle grown and shrunk by
        // half the line, its width scaled with the matrix per axis.
        double x0 = toBitmap.a * r.x + toBitmap.tx, x1 = toBitmap.a * (r.x + r.width) + toBitmap.tx;
        double y0 = toBitmap.d * r.y + toBitmap.ty, y1 = toBitmap.d * (r.y + r.height) + toBitmap.ty;
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
        const double hx = line->thickness * std::fabs(toBitmap.a) / 2, hy = line->thickness * std::fabs(toBitmap.d) / 2;
        const double ox0 = x0 - hx, ox1 = x1 + hx, oy0 = y0 - hy, oy1 = y1 + hy;
        const double ix0 = x0 + hx, ix1 = x1 - hx, iy0 = y0 + hy, iy1 = y1 - hy;
        const bool hollow = ix0 < ix1 && iy0 < iy1;
        const double alpha = std::clamp(std::isnan(line->alpha) ? 1.0 : line->alpha, 0.0, 1.0);
        const int px0 = std::max(0, static_cast<int>(std::floor(ox0))), px1 = std::min(w, static_cast<int>(std::ceil(ox1)));
        const int py0 = std::max(0, static_cast<int>(std::floor(oy0))), py1 = std::min(h, static_cast<int>(std::ceil(oy1)));
        for (int y = py0; y < py1; ++y) {
            const double cy = overlap(oy0, oy1, y, y + 1.0);
            const double iy = hollow ? overlap(iy0, iy1, y, y + 1.0) : 0;
            // Rows fully inside the hole touch only the two side strokes.
            int x = px0;
            while (x < px1) {
                const double cover = cy * overlap(ox0, ox1, x, x + 1.0) - iy * overlap(ix0, ix1, x, x + 1.0);
                if (cover > 0) {
                    const auto a = static_cast<std::uint32_t>(std::lround(std::min(1.0, cover) * alpha * 255));
                    std::uint32_t& p = px[static_cast<std::size_t>(y) * w + x];
                    if (a > 0) p = platform::pixel::sourceOver(p, (a << 24) | (line->color & 0xFFFFFF));
                }
                // Skip the inside of the hole on rows that have one.
                if (iy >= 1 && x + 1 >= static_cast<int>(std::ceil(ix0)) && x + 1 < static_cast<int>(std::floor(ix1)))
                    x = static_cast<int>(std::floor(ix1));
                else
                    ++x;
            }
        }
    }
    return true;
}

void DebugSurface::end(const Matrix& toStage) {
    // Nothing drawn stays nothing wherever the view moved.
    const bool unchanged = _graphics.commands() == _shown && (_shown.empty() || toStage == _shownMatrix);
    if (unchanged) return;
    int sw = 0, sh = 0;
    if (!stageSize(sw, sh)) return;
    const Box box = _graphics.commands().empty() ? Box{} : boxOf(toStage, sw, sh);
    if (box.empty()) {
        // An empty drawing keeps the bitmap there is, cleared and hidden.
        if (!_bitmap || !_bitmap->bitmapData) {
            _shown = _graphics.commands();
            return;
        }
    } else if (!ensureBitmap(box)) {
        return;
    }
    BitmapData& bits = *_bitmap->bitmapData;
    if (!_shownBox.empty())
        bits.fillRect(platform::Rectangle(_shownBox.x0 - _originX, _shownBox.y0 - _originY, _shownBox.x1 - _shownBox.x0,
                                          _shownBox.y1 - _shownBox.y0),
                      0x00000000);
    _shown = _graphics.commands();
    _shownMatrix = toStage;
    _shownBox = box;
    if (!box.empty()) {
        Matrix toBitmap = toStage;
        toBitmap.translate(-_originX, -_originY);
        if (!paintRectOutlines(toBitmap)) bits.draw(_graphics, &toBitmap);
    }
    _bitmap->visible = !box.empty();
    ++_redraws;
}

}  // namespace flx
