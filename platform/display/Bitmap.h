#pragma once
// A display object that shows one BitmapData at its own position and scale.
// The bitmap is shared: changes to its pixels show at the next frame.
#include <cstdint>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

namespace platform {

enum class PixelSnapping { NEVER, AUTO, ALWAYS };

class Bitmap : public DisplayObject {
public:
    explicit Bitmap(const Ref<BitmapData>& bitmapData = nullptr, PixelSnapping pixelSnapping = PixelSnapping::AUTO,
                    bool smoothing = false);
    ~Bitmap() override;

    Ref<BitmapData> bitmapData;
    PixelSnapping pixelSnapping;
    // Bilinear sampling when scaled (nearest otherwise).
    bool smoothing;

    // The bitmap's size times the scale; 0 without a bitmap.
    double width() const;
    double height() const;
    // Scale the bitmap to that size; nothing changes without pixels.
    void setWidth(double w);
    void setHeight(double h);

    bool ownBounds(Rectangle& out) override;
    void renderSelf(gl::Renderer& renderer, const Matrix& world, double worldAlpha) override;

private:
    // The bitmap and version last shown: the renderer uploads again only
    // when either changed.
    const BitmapData* _shownFrom = nullptr;
    std::uint64_t _shownVersion = 0;
    std::uint64_t _uploadVersion = 0;
};

}  // namespace platform
