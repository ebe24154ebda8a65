// Sounds, sprites, scaled images and tile sheets, pixel layers, button
// labels and font paths.
#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGroup.h"
#include "engine/core/IFlxSpriteGroup.h"
#include "engine/debug/EngineWarning.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/text/FlxText.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/system/FlxAssets.h"
#include "engine/ui/layout/FontFixer.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/layout/UXmlSupport.h"
#include "engine/ui/widgets/FlxUIButton.h"
#include "engine/ui/widgets/FlxUISprite.h"
#include "engine/ui/widgets/FlxUITypedButton.h"
#include "engine/util/FlxException.h"
#include "engine/util/NumberText.h"
#include "engine/util/SaturatingCast.h"
#include "platform/Assets.h"

namespace flx {

namespace {

// A string shorter than the prefix is compared as it stands and simply differs, so short ids need
// no length check before the call.
bool startsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Drops the fraction toward zero, so 24.8 gives 24, and goes through the saturating helper because
// a plain cast of a double outside the int range is undefined in C++.
int wholePart(double v) { return saturatingToInt32(std::trunc(v)); }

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

// Answers null both when the key is unknown and when the bitmap front end has not been created
// yet, so callers have a single case to test.
Ref<platform::BitmapData> cachedBitmap(const std::string& key) {
    if (!FlxG::bitmap) return nullptr;
    FlxGraphic* g = FlxG::bitmap->get(key);
    return g ? g->bitmap : nullptr;
}

// A bitmap side read from a layout: sizes beyond what a bitmap can hold are
// refused with a warning rather than allocated.
bool sizeFits(const std::string& id, int w, int h) {
    // Tests the upper limit alone. Zero and negative sides pass here and are left to the caller.
    if (w <= platform::BitmapData::kMaxSide && h <= platform::BitmapData::kMaxSide) return true;
    fileWarning(id, "cannot be scaled to " + numberToText(w) + " x " + numberToText(h));
    return false;
}

}  // namespace

// An id starting with "RAW:" is taken as a path of its own: the four-character prefix is cut and
// no folder is added, so "RAW:music/a" gives "music/a.ogg" while "click" gives
// "assets/sfx/click.ogg".
std::string U::sfx(const std::string& id) {
    if (startsWith(id, "RAW:")) return id.substr(4) + ".ogg";
    return "assets/sfx/" + id + ".ogg";
}

Ref<FlxSprite> U::fs(const FlxGraphicAsset& graphic) { return make<FlxSprite>(0, 0, graphic); }

Ref<FlxUISprite> U::fsx(const FlxGraphicAsset& graphic) { return make<FlxUISprite>(0, 0, graphic); }

// One matrix shared by all callers and never freed. It still holds whatever the last user left in
// it, so a caller has to reset it with identity() before building a transform, and must not keep
// the reference for values it needs later.
platform::Matrix& U::getMatrix() {
    static platform::Matrix* matrix = new platform::Matrix();
    return *matrix;
}

// The result is the cache key of the image, not the image: the plain path at a scale of about 1,
// otherwise the path with the scale appended. None means that there was no source or that the
// scaled size was unusable.
std::optional<std::string> U::loadMonoScaledImage(const std::string& src, double scale, bool smooth, bool fromCache,
                                                  bool blackBacking) {
    const std::string path = gfx(src);
    // The flag picks one source and there is no fallback: with fromCache set, an image that exists
    // as an asset but has not been cached counts as missing.
    Ref<platform::BitmapData> source = fromCache ? cachedBitmap(path) : assetBitmap(path);
    // Comes before the scale check, so a missing image reads as none even when the scale is bad;
    // the exception is raised only for an image that was found.
    if (!source) return std::nullopt;
    // Written as a negated comparison so that NaN, which fails every comparison, is refused
    // together with zero and negative scales.
    if (!(scale > 0))
        throw FlxException("Error! Scale must be positive & > 0! (Scale was = " + numberToText(scale) + ")");
    // A scale within 0.001 of 1, such as 1.0005, uses the original pixels under their own path.
    // The source is added here if needed, because with fromCache off it was read straight from the
    // assets and the returned key must lead to an image.
    if (std::fabs(scale - 1) <= 0.001) {
        if (!FlxG::bitmap->checkCache(path)) FlxG::bitmap->add(source, false, path);
        return path;
    }
    const std::string key = path + "_ScaleX" + numberToText(scale);
    if (!FlxG::bitmap->checkCache(key)) {
        // Sides are truncated, not rounded: 33 pixels at 0.5 give 16. The drawing below still uses
        // the exact scale, so a partial last pixel falls outside the bitmap.
        const int w = wholePart(scale * source->width());
        const int h = wholePart(scale * source->height());
        // Small images can shrink to nothing, as 3 pixels at 0.25 give 0, and those are turned
        // down without a warning; sides that are too large have already been reported by sizeFits.
        if (!sizeFits(path, w, h) || w < 1 || h < 1) return std::nullopt;
        auto scaled = make<platform::BitmapData>(w, h, true, 0x00000000);
        platform::Matrix& m = getMatrix();
        m.identity();
        m.scale(scale, scale);
        scaled->draw(*source, &m, nullptr, platform::BlendMode::NORMAL, nullptr, smooth);
        // Blends the image over opaque black and then puts its own alpha back. A half-transparent
        // white pixel becomes mid grey on the black, and the alpha copy makes that grey half
        // transparent again. The scaled bitmap is read by both copies, so it can be disposed only
        // after the second.
        if (blackBacking) {
            auto backed = make<platform::BitmapData>(w, h, true, 0xFF000000);
            backed->copyPixels(*scaled, scaled->rect(), platform::Point(0, 0), nullptr, nullptr, true);
            backed->copyChannel(*scaled, scaled->rect(), platform::Point(0, 0), platform::CHANNEL_ALPHA,
                                platform::CHANNEL_ALPHA);
            scaled->dispose();
            scaled = backed;
        }
        FlxG::bitmap->add(scaled, true, key);
    }
    return key;
}

// Turns a wanted height into one scale for both axes, so the proportions hold: a 64-pixel-high
// image asked for at 32 gets 0.5.
std::optional<std::string> U::loadImageScaleToHeight(const std::string& src, double height, bool smooth,
                                                     bool fromCache) {
    const std::string path = gfx(src);
    Ref<platform::BitmapData> source = fromCache ? cachedBitmap(path) : assetBitmap(path);
    // An absent or zero-height source gets the harmless scale 1, which avoids a division by zero
    // or null access and leaves it to the call below to report the missing image.
    const double scale = source && source->height() > 0 ? height / source->height() : 1;
    return loadMonoScaledImage(path, scale, smooth, fromCache, false);
}

// Scales a sheet tile by tile and returns a new bitmap, or null when the sheet cannot be found,
// the tile size is below 1 or the result would be too large. A scaled tile side of -1 means that
// it is worked out from the scale.
Ref<platform::BitmapData> U::scaleTileBmp(const std::string& file, double scale, int tileW, int tileH,
                                          int scaledTileW, int scaledTileH, bool smooth) {
    // The asset library is tried first and the cache second, which also allows names that exist
    // only as cache keys.
    Ref<platform::BitmapData> source = assetBitmap(file);
    if (!source) source = cachedBitmap(file);
    if (!source) return nullptr;
    if (tileW < 1 || tileH < 1) return nullptr;
    // Integer division counts whole tiles, so a 100-pixel-wide sheet of 16-pixel tiles has 6
    // columns and its last 4 pixels are not drawn.
    const int cols = source->width() / tileW;
    const int rows = source->height() / tileH;
    if (scaledTileW == -1) scaledTileW = wholePart(scale * tileW);
    if (scaledTileH == -1) {
        // The scale is then recomputed from the truncated height so that tiles fill their slots
        // exactly. With 16-pixel tiles at 1.55, the height is 24.8, cut to 24, and the scale
        // becomes 24 / 16 = 1.5. The width above is taken from the scale as it was passed in.
        scaledTileH = wholePart(scale * tileH);
        scale = static_cast<double>(scaledTileH) / tileH;
    }
    // Tests the scale after the adjustment above, so a request that truncates back to the original
    // tile height also ends here. The caller gets a copy and can change it without touching the
    // source.
    if (std::fabs(scale - 1) <= 0.001) return source->clone();
    // Multiplied as doubles because the product of two ints could overflow before the limit is
    // checked; after the check the casts back to int are in range.
    const double outW = static_cast<double>(scaledTileW) * cols;
    const double outH = static_cast<double>(scaledTileH) * rows;
    if (!(outW <= platform::BitmapData::kMaxSide && outH <= platform::BitmapData::kMaxSide) || scaledTileW < 0 ||
        scaledTileH < 0) {
        fileWarning(file, "cannot be scaled to tiles of " + numberToText(scaledTileW) + " x " +
                              numberToText(scaledTileH));
        return nullptr;
    }
    auto result = make<platform::BitmapData>(static_cast<int>(outW), static_cast<int>(outH), true, 0x00000000);
    // A sheet smaller than one tile has no columns or no rows, and a small scale can truncate a
    // tile side to 0; the empty bitmap is returned without drawing.
    if (result->width() == 0 || result->height() == 0) return result;
    // One tile-sized copy reused for every tile: drawing from it (rather
    // than from the sheet) keeps the smoothing of a tile's edge pixels from
    // reaching into its neighbours. The clip keeps a tile scaled beyond its
    // slot out of the next slot.
    auto tile = make<platform::BitmapData>(tileW, tileH, true, 0x00000000);
    platform::Matrix m;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            tile->copyPixels(*source, platform::Rectangle(c * tileW, r * tileH, tileW, tileH), platform::Point(0, 0));
            const double dx = static_cast<double>(c) * scaledTileW;
            const double dy = static_cast<double>(r) * scaledTileH;
            // The order matters: scaling first leaves the offset in output pixels. Column 2 with
            // 24-pixel slots lands at 48; translating before a scale of 1.5 would move it to 72.
            m.identity();
            m.scale(scale, scale);
            m.translate(dx, dy);
            const platform::Rectangle slot(dx, dy, scaledTileW, scaledTileH);
            result->draw(*tile, &m, nullptr, platform::BlendMode::NORMAL, &slot, smooth);
        }
    }
    return result;
}

// The cache is looked up first, so a repeated request costs no scaling. The key comes back even if
// no scaled sheet could be made, so holding a key does not prove that an image is stored under it.
std::string U::scaleAndStoreTileset(const std::string& file, double scale, int tileW, int tileH, int scaledTileW,
                                    int scaledTileH, bool smooth) {
    const std::string key = file + "_x" + numberToText(scale);
    if (FlxG::bitmap->checkCache(key)) return key;
    Ref<platform::BitmapData> scaled = scaleTileBmp(file, scale, tileW, tileH, scaledTileW, scaledTileH, smooth);
    if (scaled) FlxG::bitmap->add(scaled, false, key);
    return key;
}

// Cells run row by row, so the pixel at x, y ends up at index y * width + x. The whole pixel value
// is compared, so color has to be in the form that getPixel returns.
std::vector<int> U::bmpToArrayIntLayer(std::uint32_t color, const platform::BitmapData& bmp) {
    std::vector<int> out;
    // Both sides are widened before multiplying, so the cell count of a large bitmap does not
    // overflow an int.
    out.reserve(static_cast<std::size_t>(bmp.width()) * static_cast<std::size_t>(bmp.height()));
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x) out.push_back(bmp.getPixel(x, y) == color ? 1 : 0);
    return out;
}

// Makes the same test as bmpToArrayIntLayer but writes text. Each separator goes in front of a
// cell, so neither rows nor the text end with one: a 2 x 2 bitmap can give "1, 0", a line break,
// then "0, 1".
std::string U::bmpToCSVLayer(std::uint32_t color, const platform::BitmapData& bmp) {
    std::string out;
    for (int y = 0; y < bmp.height(); ++y) {
        for (int x = 0; x < bmp.width(); ++x) {
            if (x > 0)
                out += ", ";
            else if (y > 0)
                out += '\n';
            out += bmp.getPixel(x, y) == color ? '1' : '0';
        }
    }
    return out;
}

// Handles two kinds of button and ignores everything else. A null button fails both casts and
// changes nothing.
void U::setButtonLabel(FlxBasic* button, const std::string& text) {
    if (auto* textButton = dynamic_cast<FlxUIButton*>(button)) {
        if (FlxUIText* label = textButton->getLabel()) label->set_text(text);
        return;
    }
    // The other toolkit button carries any sprite as its label; a sprite
    // group's first text takes the text.
    auto* spriteButton = dynamic_cast<FlxUITypedButton*>(button);
    if (!spriteButton) return;
    auto* group = dynamic_cast<IFlxSpriteGroup*>(spriteButton->get_label());
    if (!group || !group->innerGroup()) return;
    // Looks at the direct members only and stops at the first text, so further texts in the group
    // keep their content.
    for (const Ref<FlxBasic>& member : group->innerGroup()->members) {
        if (auto* t = dynamic_cast<FlxText*>(member.get())) {
            t->set_text(text);
            return;
        }
    }
}

// Builds the path without an extension. The style is matched in lower case and shortened to b, i
// or z, so "verdana" with "Bold" gives "assets/fonts/verdanab"; an unknown or empty style adds no
// letter. An id that already starts with the font folder does not get it twice.
std::string U::fontStr(const std::string& id, const std::string& style) {
    std::string s = style;
    xmlsupport::lowerInPlace(s);
    std::string suffix;
    if (s == "b" || s == "bold") {
        suffix = "b";
    } else if (s == "bi" || s == "bold-italic" || s == "boldi" || s == "bolditalic" || s == "ib" || s == "ibold" ||
               s == "italic-bold" || s == "italicbold" || s == "z") {
        suffix = "z";
    } else if (s == "i" || s == "italic") {
        suffix = "i";
    }
    const std::string folder = startsWith(id, "assets/fonts/") ? "" : "assets/fonts/";
    return folder + id + suffix;
}

// Looks for the font with the requested extension and, for ".ttf" alone, tries ".otf" next. When
// neither exists, the first path is returned anyway, so a result is no proof that the font can be
// loaded.
std::string U::font(const std::string& id, const std::string& style, const std::string& extension) {
    auto withExtension = [&](const std::string& ext) {
        std::string path = fontStr(id, style);
        // An extension already present in the path is not added again. The path then goes through
        // FontFixer::add, and it is that function's answer which is tested and returned.
        if (path.find(ext) == std::string::npos) path += ext;
        return FontFixer::add(path);
    };
    const std::string path = withExtension(extension);
    if (platform::Assets::exists(path, platform::AssetType::FONT)) return path;
    if (extension == ".ttf") {
        const std::string otf = withExtension(".otf");
        if (platform::Assets::exists(otf, platform::AssetType::FONT)) return otf;
    }
    return path;
}

}  // namespace flx
