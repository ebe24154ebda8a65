#include "platform/display/Bitmap.h"

#include "platform/gl/Renderer.h"

namespace platform {

namespace {
// Distinct across all bitmaps shown, so a renderer never mistakes a new
// bitmap's pixels for the cached texture of the old one.
std::uint64_t gUploadVersion = 0;
}  // namespace

Bitmap::Bitmap(const Ref<BitmapData>& bitmapData_, PixelSnapping pixelSnapping_, bool smoothing_)
    : bitmapData(bitmapData_), pixelSnapping(pixelSnapping_), smoothing(smoothing_) {}

Bitmap::~Bitmap() {
    if (gl::Renderer* r = gl::Renderer::current()) r->forget(this);
}

bool Bitmap::ownBounds(Rectangle& out) {
    if (!bitmapData) return false;
    out.setTo(0, 0, bitmapData->width(), bitmapData->height());
    return true;
}

double Bitmap::width() const { return bitmapData ? bitmapData->width() * scaleX : 0; }

double Bitmap::height() const { return bitmapData ? bitmapData->height() * scaleY : 0; }

void Bitmap::setWidth(double w) {
    if (bitmapData && bitmapData->width() > 0) scaleX = w / bitmapData->width();
}

void Bitmap::setHeight(double h) {
    if (bitmapData && bitmapData->height() > 0) scaleY = h / bitmapData->height();
}

void Bitmap::renderSelf(gl::Renderer& renderer, const Matrix& world, double worldAlpha) {
    const BitmapData* bd = bitmapData.get();
    if (!bd || bd->width() <= 0 || bd->height() <= 0) return;
    if (bd != _shownFrom || bd->version() != _shownVersion) {
        _shownFrom = bd;
        _shownVersion = bd->version();
        _uploadVersion = ++gUploadVersion;
    }
    // The pixels go up as they are: no copy, no conversion per frame.
    renderer.drawImage(this, _uploadVersion, bd->data(), bd->width(), bd->height(), world, worldAlpha, smoothing);
}

}  // namespace platform
