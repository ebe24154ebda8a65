#include "platform/display/Bitmap.h"

#include <bit>

#include "platform/gl/Renderer.h"

namespace platform {

namespace {
static_assert(std::endian::native == std::endian::little, "the RGBA words are laid out for a little-endian machine");
constexpr std::uint32_t toRgbaWord(std::uint32_t argb) {
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}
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
    if (bd != _convertedFrom || bd->version() != _convertedVersion) {
        const std::size_t n = static_cast<std::size_t>(bd->width()) * static_cast<std::size_t>(bd->height());
        _rgba.resize(n);
        const std::uint32_t* src = bd->data();
        // 0xAARRGGBB to the bytes R, G, B, A in memory: red and blue change
        // places in the little-endian word (one pass the compiler vectorises).
        std::uint32_t* out = _rgba.data();
        for (std::size_t i = 0; i < n; ++i) out[i] = toRgbaWord(src[i]);
        _convertedFrom = bd;
        _convertedVersion = bd->version();
        _uploadVersion = ++gUploadVersion;
    }
    renderer.drawImage(this, _uploadVersion, reinterpret_cast<const std::uint8_t*>(_rgba.data()), bd->width(), bd->height(), world, worldAlpha, smoothing);
}

}  // namespace platform
