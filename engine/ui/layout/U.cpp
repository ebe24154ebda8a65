/*
 * Turns short image ids into asset paths, fetches the bitmaps behind them and produces resized
 * copies, with a separate helper that fits a width and height to a ratio. An id is normalised
 * first, then given its folder and extension, and the resulting path serves both to load the image
 * and as the stem of the cache key. Scaled copies live in the shared bitmap cache, so callers pass
 * keys around instead of pixels.
 */
#include "engine/ui/layout/U.h"

#include <cctype>
#include <cmath>
#include <memory>

#include "engine/core/FlxG.h"
#include "engine/debug/EngineWarning.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/math/FlxPoint.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/system/FlxAssets.h"
#include "engine/util/FlxException.h"
#include "engine/util/NumberText.h"
#include "engine/util/SaturatingCast.h"
#include "platform/geom/Matrix.h"

namespace flx {

namespace {

bool startsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Whole part of a size for a key or a bitmap side (NaN reads as 0).
int wholePart(double v) { return std::isnan(v) ? 0 : saturatingToInt32(std::trunc(v)); }

// The asset library's image, not cached; an image that does not decode is
// named on stderr and reads as none.
Ref<platform::BitmapData> assetBitmap(const std::string& id) {
    try {
        return FlxAssets::getBitmapData(id);
    } catch (const std::exception& e) {
        fileWarning(id, e.what());
        return nullptr;
    }
}

}  // namespace

std::string U::get_gfx(const std::string& str) {
    const std::string ext = str.find(".jpg") != std::string::npos ? ".jpg" : ".png";
    std::string text = str;
    if (text.size() > 4 && text.find(ext) != std::string::npos) text.resize(text.size() - 4);
    std::string path;
    if (startsWith(text, "raw:") || startsWith(text, "RAW:"))
        path = text.substr(4) + ext;
    else if (startsWith(text, "assets/gfx/"))
        path = text + ext;
    else
        path = "assets/gfx/" + text + ext;
    // A stitch description is text, so the image extension added above comes off again:
    // "tiles.stitch.txt" became "assets/gfx/tiles.stitch.txt.png" and ends as
    // "assets/gfx/tiles.stitch.txt".
    const std::string stitch = ".stitch.txt" + ext;
    if (const auto at = path.find(stitch); at != std::string::npos) path.replace(at, stitch.size(), ".stitch.txt");
    return path;
}

std::string U::gfx(const std::string& id, const std::string& dir1, const std::string& dir2, const std::string& dir3,
                   const std::string& dir4, bool /*dontStrip*/) {
    std::string text = id;
    // This also turns "RAW:" into "raw:", so the later prefix test needs one spelling. The folders
    // are added afterwards and keep their case: "My-Icon" with dir1 "ui" gives
    // "assets/gfx/ui/my_icon.png".
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string prefix;
    for (const std::string* dir : {&dir1, &dir2, &dir3, &dir4}) {
        if (dir->empty()) break;
        prefix += *dir + "/";
    }
    if (!prefix.empty()) text = prefix + text;
    if (!startsWith(text, "raw:"))
        for (char& c : text)
            if (c == '-') c = '_';
    return get_gfx(text);
}

Ref<platform::BitmapData> U::getBmp(const FlxGraphicAsset& source) {
    std::string key;
    switch (source.kind()) {
        case FlxGraphicAsset::Kind::BITMAP: return source.bitmap();
        case FlxGraphicAsset::Kind::KEY: key = source.key(); break;
        case FlxGraphicAsset::Kind::GRAPHIC:
            if (FlxGraphic* g = source.graphic(); g && g->key) key = *g->key;
            break;
        default: return nullptr;
    }
    // A graphic that is null or has no key also ends here, even if it holds a bitmap.
    if (key.empty()) return nullptr;
    if (FlxG::bitmap)
        if (FlxGraphic* cached = FlxG::bitmap->get(key); cached && cached->bitmap) return cached->bitmap;
    return assetBitmap(key);
}

std::optional<std::string> U::loadScaledImage(const std::string& src, double W, double H, bool smooth) {
    const std::string path = gfx(src);
    Ref<platform::BitmapData> source = assetBitmap(path);
    if (!source) return std::nullopt;
    if (W < 0) W = source->width();
    if (H < 0) H = source->height();
    // The tolerance covers both sides' differences added together. The path returned here has not
    // been put in the bitmap cache.
    if (std::fabs(W - source->width()) + std::fabs(H - source->height()) <= 0.01) return path;

    const int iw = wholePart(W);
    const int ih = wholePart(H);
    // The key holds whole parts while the matrix uses the exact W and H, so 100.2 and 100.9 share
    // whichever copy was built first. A 64x64 image at 32x16 gets the suffix "_32x16" and scales
    // of 0.5 and 0.25.
    std::string key = path + "_" + numberToText(iw) + "x" + numberToText(ih);
    if (!FlxG::bitmap->checkCache(key)) {
        if (iw > platform::BitmapData::kMaxSide || ih > platform::BitmapData::kMaxSide) {
            fileWarning(path, "cannot be scaled to " + numberToText(iw) + " x " + numberToText(ih));
            return std::nullopt;
        }
        auto scaled = make<platform::BitmapData>(iw, ih, true, 0x00000000);
        platform::Matrix m;
        m.identity();
        m.scale(W / source->width(), H / source->height());
        scaled->draw(*source, &m, nullptr, platform::BlendMode::NORMAL, nullptr, smooth);
        FlxG::bitmap->add(scaled, true, key);
    }
    return key;
}

FlxPoint* U::applyResize(double ratio, int axis, double w, double h, FlxPoint* point) {
    if (!point) point = FlxPoint::get(0, 0);
    // With ratio 2 and 100x80, axis 1 gives 100x50 and any other axis 160x80.
    if (ratio > 0 && std::fabs(w / h - ratio) > 0.0001) {
        if (axis == 1)
            h = w / ratio;
        else
            w = h * ratio;
    }
    // `!(... >= 1)` also catches NaN.
    if (!(std::trunc(w) >= 1)) w = 1;
    // Raising a side comes after the ratio step and can break the ratio: width 50 at ratio 100
    // derives height 0.5, which becomes 1.
    if (!(std::trunc(h) >= 1)) h = 1;
    point->set(w, h);
    return point;
}

}  // namespace flx
