/*
 * Turns a list of colours into a linear gradient and delivers it in several forms.
 * createGradientMatrix works out the fill's box, alphas and colour positions;
 * createGradientBitmapData passes these to a gradient fill on a shape and draws that into a new
 * bitmap. The sprite, row-list and overlay functions all get their pixels from that one bitmap
 * function, so size clamping, banding and the empty-list case are settled there. No state is kept
 * between calls.
 */
#include "engine/util/FlxGradient.h"

#include <numbers>

#include "engine/graphics/FlxSprite.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace flx {

namespace {
int atLeastOne(int v) { return v < 1 ? 1 : v; }
}  // namespace

GradientMatrix FlxGradient::createGradientMatrix(int width, int height, const std::vector<FlxColor>& colors,
                                                 int chunkSize, int rotation) {
    GradientMatrix g;
    const double angle = std::numbers::pi / 180.0 * rotation;
    // A chunk size of 0 would divide by zero; it counts as smooth.
    const int chunk = atLeastOne(chunkSize);
    // The box is laid out in band units, not pixels: a height of 100 with chunk size 10 gives a
    // box 10 units tall. The caller has to draw at that reduced height and stretch the result by
    // the same chunk size, or the gradient covers only part of the area.
    g.matrix.createGradientBox(width, static_cast<double>(height) / chunk, angle, 0, 0);

    g.alpha.reserve(colors.size());
    // The fill takes opacity as a fraction beside the colours, one entry per colour in the same
    // order: an alpha of 51 becomes 0.2.
    for (const FlxColor& c : colors) g.alpha.push_back(c.get_alpha() / 255.0);

    const std::size_t n = colors.size();
    if (n == 0) return g;
    if (n <= 2) {
        g.ratio = {0, 255};
        return g;
    }
    // Truncated, so the last step takes what the others leave over.
    const int spread = 255 / static_cast<int>(n - 1);
    g.ratio.reserve(n);
    g.ratio.push_back(0);
    // Positions run from 0 to 255 along the gradient. Five colours give a spread of 255 / 4 = 63,
    // so the list is 0, 63, 126, 189, 255 and the last step is 66 wide. The final 255 is pushed
    // separately so that the last colour lands exactly at the end.
    for (std::size_t i = 1; i + 1 < n; ++i) g.ratio.push_back(spread * static_cast<int>(i));
    g.ratio.push_back(255);
    return g;
}

Ref<platform::BitmapData> FlxGradient::createGradientBitmapData(int width, int height,
                                                                const std::vector<FlxColor>& colors, int chunkSize,
                                                                int rotation, bool interpolate) {
    // Clamped before the matrix is built, because createGradientMatrix uses width and height as
    // given and the box must agree with the bitmap.
    width = atLeastOne(width);
    height = atLeastOne(height);
    const int chunk = atLeastOne(chunkSize);
    GradientMatrix g = createGradientMatrix(width, height, colors, chunk, rotation);

    auto result = make<platform::BitmapData>(width, height, true, 0u);
    if (colors.empty()) return result;

    std::vector<std::uint32_t> rgb;
    rgb.reserve(colors.size());
    for (const FlxColor& c : colors) rgb.push_back(c.value);
    platform::Shape shape;
    shape.graphics().beginGradientFill(platform::GradientType::LINEAR, std::move(rgb), g.alpha, g.ratio, &g.matrix,
                                       platform::SpreadMethod::PAD,
                                       interpolate ? platform::InterpolationMethod::RGB
                                                   : platform::InterpolationMethod::LINEAR_RGB,
                                       0);
    // Same reduced height as the gradient box, so the rectangle and the box cover the same area.
    shape.graphics().drawRect(0, 0, width, static_cast<double>(height) / chunk);

    if (chunk == 1) {
        result->draw(shape);
        return result;
    }
    // Rendered at one row per band, then stretched without smoothing; rows
    // below the last whole band stay transparent.
    const int bands = height / chunk;
    // A chunk size larger than the height leaves no whole band, so the bitmap comes back
    // transparent. For height 25 and chunk size 10 there are 2 bands: rows 0 to 19 are painted and
    // rows 20 to 24 are not.
    if (bands == 0) return result;
    platform::BitmapData small(width, bands, true, 0u);
    small.draw(shape);
    platform::Matrix stretch;
    stretch.scale(1, chunk);
    // The final false turns smoothing off; with it on, neighbouring bands would blend and lose
    // their hard edges.
    result->draw(small, &stretch, nullptr, platform::BlendMode::NORMAL, nullptr, false);
    return result;
}

Ref<FlxSprite> FlxGradient::createGradientFlxSprite(int width, int height, const std::vector<FlxColor>& colors,
                                                    int chunkSize, int rotation, bool interpolate) {
    Ref<platform::BitmapData> bitmap = createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate);
    auto sprite = make<FlxSprite>();
    sprite->set_pixels(bitmap);
    return sprite;
}

std::vector<FlxColor> FlxGradient::createGradientArray(int width, int height, const std::vector<FlxColor>& colors,
                                                       int chunkSize, int rotation, bool interpolate) {
    Ref<platform::BitmapData> bitmap = createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate);
    std::vector<FlxColor> rows;
    rows.reserve(static_cast<std::size_t>(bitmap->height()));
    // Only column 0 is sampled, so the rotation matters: at 90 the rows step through the colours,
    // while at 0 the colours change along x and the rows come out alike. Rows left over below the
    // last whole band appear as transparent entries.
    for (int y = 0; y < bitmap->height(); ++y) rows.emplace_back(bitmap->getPixel32(0, y));
    return rows;
}

platform::BitmapData* FlxGradient::overlayGradientOnBitmapData(platform::BitmapData* dest, int width, int height,
                                                               const std::vector<FlxColor>& colors, int destX,
                                                               int destY, int chunkSize, int rotation,
                                                               bool interpolate) {
    if (!dest) return dest;
    // Only the size is limited to dest; destX and destY play no part in it, so the gradient keeps
    // its full length when it is placed off the origin.
    if (dest->width() < width) width = dest->width();
    if (dest->height() < height) height = dest->height();
    Ref<platform::BitmapData> source =
        createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate);
    dest->copyPixels(*source, source->rect(), platform::Point(destX, destY), nullptr, nullptr, true);
    source->dispose();
    return dest;
}

FlxSprite* FlxGradient::overlayGradientOnFlxSprite(FlxSprite* dest, int width, int height,
                                                   const std::vector<FlxColor>& colors, int destX, int destY,
                                                   int chunkSize, int rotation, bool interpolate) {
    if (!dest) return dest;
    if (dest->get_width() < width) width = static_cast<int>(toInt32(dest->get_width()));
    if (dest->get_height() < height) height = static_cast<int>(toInt32(dest->get_height()));
    Ref<FlxSprite> source = createGradientFlxSprite(width, height, colors, chunkSize, rotation, interpolate);
    // Destroyed on every path, so its graphic leaves the cache even when the
    // stamp throws (dest without a graphic).
    struct Release {
        // Declared after `source`, so it is destroyed first and the raw pointer is still valid
        // when destroy() runs.
        FlxSprite* sprite;
        ~Release() { sprite->destroy(); }
    } release{source.get()};
    dest->stamp(source.get(), destX, destY);
    return dest;
}

}  // namespace flx
