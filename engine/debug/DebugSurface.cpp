#include "engine/debug/DebugSurface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <variant>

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

bool DebugSurface::ensureBitmap() {
    if (!_parent) return false;
    platform::Stage* stage = _parent->stage();
    if (!stage) return false;
    const int w = std::max(1, static_cast<int>(std::ceil(stage->stageWidth())));
    const int h = std::max(1, static_cast<int>(std::ceil(stage->stageHeight())));
    if (!_bitmap) {
        _bitmap = make<platform::Bitmap>();
        _bitmap->mouseEnabled = false;
        _bitmap->visible = false;
    }
    if (!_bitmap->bitmapData || _bitmap->bitmapData->width() != w || _bitmap->bitmapData->height() != h) {
        _bitmap->bitmapData = make<BitmapData>(w, h, true, 0x00000000);
        _shown.clear();
        _shownBox = {};
    }
    if (_bitmap->parent() != _parent) _parent->addChildAt(_bitmap, 0);
    // Bitmap pixels are stage pixels, whatever the overlay's own placement.
    Matrix toLocal = _parent->concatenatedMatrix();
    toLocal.invert();
    _bitmap->x = toLocal.tx;
    _bitmap->y = toLocal.ty;
    _bitmap->scaleX = toLocal.a;
    _bitmap->scaleY = toLocal.d;
    return true;
}

BitmapData::PixelBox DebugSurface::boxOf(const Matrix& toStage) const {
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
    if (!std::isfinite(sx0 + sy0 + sx1 + sy1 + grow)) return {0, 0, std::numeric_limits<int>::max(),
                                                                std::numeric_limits<int>::max()};
    const BitmapData* bits = _bitmap->bitmapData.get();
    return bits->clipToBounds(
        platform::Rectangle(sx0 - grow, sy0 - grow, sx1 - sx0 + 2 * grow, sy1 - sy0 + 2 * grow));
}

void DebugSurface::end(const Matrix& toStage) {
    // Nothing drawn stays nothing wherever the view moved.
    const bool unchanged = _graphics.commands() == _shown && (_shown.empty() || toStage == _shownMatrix);
    if (unchanged) return;
    if (!ensureBitmap()) return;
    BitmapData& bits = *_bitmap->bitmapData;
    if (!_shownBox.empty())
        bits.fillRect(platform::Rectangle(_shownBox.x0, _shownBox.y0, _shownBox.x1 - _shownBox.x0,
                                          _shownBox.y1 - _shownBox.y0),
                      0x00000000);
    _shown = _graphics.commands();
    _shownMatrix = toStage;
    _shownBox = boxOf(toStage);
    if (_shownBox.x1 == std::numeric_limits<int>::max()) {
        // A coordinate that is not finite: the whole bitmap may be touched.
        _shownBox = bits.clipToBounds(bits.rect());
    }
    if (!_shown.empty()) bits.draw(_graphics, &toStage);
    _bitmap->visible = !_shown.empty();
    ++_redraws;
}

}  // namespace flx
