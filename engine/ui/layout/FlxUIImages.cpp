// Image-like elements: nine-slice panels, sprites and outlined boxes, and
// the helpers that pick and scale their images per screen aspect ratio.
#include <cmath>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/FlxNumberReading.h"
#include "engine/math/FlxPoint.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/layout/FlxUIAssets.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/layout/UXmlSupport.h"
#include "engine/ui/widgets/FlxUI9SliceSprite.h"
#include "engine/ui/widgets/FlxUISprite.h"
#include "engine/util/FlxStringUtil.h"
#include "engine/util/SaturatingCast.h"
#include "platform/display/BitmapData.h"

namespace flx {

namespace {

// The image of an asset path through the graphics cache (loaded into it on
// first use); null when there is no such image.
Ref<platform::BitmapData> cachedBitmap(const std::string& path) {
    if (path.empty() || !FlxG::bitmap) return nullptr;
    // An image already in the cache is used as it is, and only a miss goes on to add().
    if (FlxGraphic* g = FlxG::bitmap->get(path)) return g->bitmap;
    Ref<FlxGraphic> g = FlxG::bitmap->add(FlxGraphicAsset(path));
    return g ? g->bitmap : nullptr;
}

// The colour text of a box, line or sourceless sprite: empty gives 0 (no
// colour at all), anything else must be a colour.
FlxColor hexColour(const std::string& text) { return text.empty() ? FlxColor(0) : U::parseHex(text); }

// The image path of the element's source attribute: empty when it is
// absent or empty.
std::string sourcePath(const XmlElement& data, std::string_view att) {
    if (!U::hasAttribute(data, att)) return std::string();
    return U::xml_gfx(data, att);
}

}  // namespace

// Brings a size within its bounds, each side on its own. With a minimum of 100 and a maximum of
// 200, 80 becomes 100 and 250 becomes 200. The minimum is tested first, so it wins for a value
// below it even if the maximum is smaller still. A bound beyond the int range saturates instead of
// overflowing.
void FlxUI::boundClamp(const std::optional<MaxMinSize>& bounds, int& w, int& h) {
    if (!bounds) return;
    if (bounds->min_width && w < *bounds->min_width)
        w = saturatingToInt32(*bounds->min_width);
    else if (bounds->max_width && w > *bounds->max_width)
        w = saturatingToInt32(*bounds->max_width);
    if (bounds->min_height && h < *bounds->min_height)
        h = saturatingToInt32(*bounds->min_height);
    else if (bounds->max_height && h > *bounds->max_height)
        h = saturatingToInt32(*bounds->max_height);
}

// Absent or unknown text means no tiling.
int FlxUI::_loadTileRule(const XmlElement& data) {
    const std::string t = U::xml_str(data, "tile", true);
    if (t == "h" || t == "horizontal") return FlxUI9SliceSprite::TILE_H;
    if (t == "v" || t == "vertical") return FlxUI9SliceSprite::TILE_V;
    if (t == "all" || t == "both" || t == "hv" || t == "true" || t == "vh") return FlxUI9SliceSprite::TILE_BOTH;
    return FlxUI9SliceSprite::TILE_NONE;
}

bool FlxUI::loadSmooth(const XmlElement& data, bool default_) {
    const std::string fallback = default_ ? "true" : "false";
    std::string text = U::xml_str(data, "smooth", true, fallback);
    // "antialias" is consulted only when "smooth" reads as empty text.
    if (text.empty()) text = U::xml_str(data, "antialias", true, fallback);
    return U::boolify(text);
}

// Finds the first scale child that fits the screen's aspect ratio, works out a target size from it
// and returns the cache key of the image made at that size. When no child fits, the size comes out
// as zero or no image can be made, the result is the plain source path without the suffix.
std::string FlxUI::loadScaledSrc(const XmlElement& data, std::string_view srcAtt, std::string_view scaleAtt,
                                 int tilesW, int tilesH) {
    const std::string plain = U::xml_str(data, srcAtt);
    XmlElement match;
    // A zero screen height gives aspect 0 instead of a division by zero.
    const double aspect = FlxG::height != 0 ? static_cast<double>(FlxG::width) / FlxG::height : 0;
    for (pugi::xml_node c = data ? data->first_child() : pugi::xml_node(); c; c = c.next_sibling()) {
        if (!xmlsupport::tagIs(c, scaleAtt)) continue;
        const XmlElement e = data.at(c);
        const double ratio = U::xml_f(e, "screen_ratio", -1);
        const double tolerance = U::xml_f(e, "tolerance", 0.1);
        // A child with no screen_ratio, or a negative one, fits each screen, and the search stops
        // at the first fit, so such a fallback must stand last. At 1280x720 the aspect is 1.778,
        // so screen_ratio 1.77 fits within the default tolerance of 0.1. A ratio of exactly 0 fits
        // nothing.
        if (ratio < 0 || (ratio > 0 && std::fabs(ratio - aspect) <= tolerance)) {
            match = e;
            break;
        }
    }
    if (match) {
        const std::string suffixed = plain + U::xml_str(match, "suffix");
        const bool smooth = loadSmooth(match, true);
        double scale = -1;
        // "to_height" takes precedence over "scale" and "value": 360 for an image 180 high gives a
        // factor of 2. The height comes from the unsuffixed image.
        const double toHeight = _loadHeight(match, -1, "to_height");
        if (toHeight != -1) {
            const Ref<platform::BitmapData> bmp = U::getBmp(U::gfx(plain));
            if (bmp && bmp->height() > 0) scale = toHeight / bmp->height();
        } else {
            scale = _loadScale(match, -1, "scale");
            if (scale == -1) scale = _loadScale(match, -1, "value");
        }
        double sx = scale, sy = scale;
        // Separate factors per axis are read only when no common factor was found.
        if (scale == -1) {
            sx = _loadWidth(match, -1, "scale_x", "none");
            sy = _loadHeight(match, -1, "scale_y", "none");
        }
        double width = _loadWidth(match, -1);
        double height = _loadHeight(match, -1);
        if (sx > 0 && sy > 0) {
            // If either side is missing, both are taken from the unsuffixed image, so a lone width
            // or height is not combined with a factor. A 100x50 image with factor 2 gives 200x100.
            if (width == -1 || height == -1) {
                const Ref<platform::BitmapData> bmp = cachedBitmap(U::gfx(plain));
                width = bmp ? bmp->width() : -1;
                height = bmp ? bmp->height() : -1;
            }
            width *= sx;
            height *= sy;
        }
        // A zero side skips the scaling, and the plain path is returned at the end.
        if (width != 0 && height != 0) {
            std::optional<std::string> key;
            if (tilesW > 1 || tilesH > 1) {
                // A tile count below 1 counts as 1.
                const int across = std::max(1, tilesW);
                const int down = std::max(1, tilesH);
                if (const Ref<platform::BitmapData> bmp = cachedBitmap(U::gfx(plain))) {
                    // Whole-number division: an image 64 wide with 4 tiles across gives tiles of
                    // 16, and any remainder is dropped.
                    const int tileW = bmp->width() / across;
                    const int tileH = bmp->height() / down;
                    key = U::scaleAndStoreTileset(U::gfx(suffixed), sy, tileW, tileH, saturatingToInt32(width),
                                                  saturatingToInt32(height / down), smooth);
                }
            } else {
                key = U::loadScaledImage(suffixed, width, height, smooth);
            }
            if (key) {
                addToScaledAssets(*key);
                return *key;
            }
        }
    }
    return sourcePath(data, srcAtt);
}

// Converts slice9 positions from pixels of the plain image to pixels of the scaled one. Left and
// top are multiplied directly; right and bottom are converted through their distance to the far
// edge, so the border thickness scales and stays attached to that edge. Slices come back unchanged
// when nothing was scaled or an image is unavailable.
std::optional<std::vector<int>> FlxUI::load9SliceSprite_scaleSub(const XmlElement& data,
                                                                 std::optional<std::vector<int>> slices,
                                                                 const std::string& scaledKey,
                                                                 std::string_view srcAtt) {
    const std::string plain = sourcePath(data, srcAtt);
    if (plain == scaledKey) return slices;
    Ref<platform::BitmapData> scaled;
    if (FlxG::bitmap) {
        if (FlxGraphic* g = FlxG::bitmap->get(scaledKey)) scaled = g->bitmap;
    }
    if (!scaled) scaled = cachedBitmap(plain);
    const Ref<platform::BitmapData> unscaled = U::getBmp(plain);
    if (!scaled || !unscaled || unscaled->width() <= 0 || unscaled->height() <= 0) return slices;
    const double xr = static_cast<double>(scaled->width()) / unscaled->width();
    const double yr = static_cast<double>(scaled->height()) / unscaled->height();
    // Ratios within 0.001 of 1 on both axes count as unscaled.
    if (std::fabs(xr - 1) <= 0.001 && std::fabs(yr - 1) <= 0.001) return slices;
    if (!slices) return slices;
    std::vector<int>& s = *slices;
    // Missing entries are padded with 0 so that the four reads below stay in range.
    if (s.size() < 4) s.resize(4, 0);
    // For an image 100 wide scaled to 200 with a right slice at 90, the margin is 10, becomes 20,
    // and the new slice lies at 180.
    const int rightMargin = unscaled->width() - s[2];
    const int bottomMargin = unscaled->height() - s[3];
    s[0] = saturatingToInt32(s[0] * xr);
    s[1] = saturatingToInt32(s[1] * yr);
    s[2] = saturatingToInt32(scaled->width() - saturatingToInt32(rightMargin * xr));
    s[3] = saturatingToInt32(scaled->height() - saturatingToInt32(bottomMargin * yr));
    return slices;
}

// Builds a nine-slice panel from an optional source, scaled or plain. The load code matters only
// for "tab_menu", which has a default image. The size is settled before any graphic is chosen, so
// a panel without area ends early.
Ref<FlxSprite> FlxUI::_load9SliceSprite(const XmlElement& data, const std::string& loadCode) {
    const ResizeRatio rr = getResizeRatio(data);
    const FlxColor color = _loadColor(data, "color", 0xFFFFFFFF);
    const std::optional<MaxMinSize> bounds = calcMaxMinSize(data);
    std::string src = sourcePath(data, "src");
    bool scaledSource = false;
    if (xmlsupport::child(data.node(), "scale_src")) {
        const std::string plain = src;
        src = loadScaledSrc(data, "src", "scale_src");
        scaledSource = true;
        // The plain image is passed to addToCleanup only when a different, scaled one has taken
        // its place.
        if (src != plain) addToCleanup(plain);
    }
    // This comes after the scaling step, so the default image is used at its own size and its
    // slices are not converted.
    if (src.empty() && loadCode == "tab_menu") src = FlxUIAssets::IMG_CHROME_FLAT;
    int w = saturatingToInt32(_loadWidth(data, 10));
    int h = saturatingToInt32(_loadHeight(data, 10));
    boundClamp(bounds, w, h);
    // A zero side gives no widget, and _loadSub then drops the element without adding or indexing
    // anything.
    if (w == 0 || h == 0) return nullptr;
    const platform::Rectangle rect(0, 0, w, h);
    std::optional<std::vector<int>> slices;
    const std::string slice9 = U::xml_str(data, "slice9");
    if (!slice9.empty()) slices = FlxStringUtil::toIntArray(slice9);
    FlxGraphicAsset graphic;
    std::string assetId;
    if (scaledSource && !src.empty()) {
        // The slices are converted before the sprite is made, because the sprite cuts the scaled
        // image and needs positions measured in it.
        slices = load9SliceSprite_scaleSub(data, slices, src);
        if (FlxG::bitmap) {
            if (FlxGraphic* g = FlxG::bitmap->get(src)) graphic = FlxGraphicAsset(g);
        }
        // The scaled image should be in the cache under its key; when it is not, the key is passed
        // on as an ordinary asset path.
        if (graphic.kind() == FlxGraphicAsset::Kind::NONE) graphic = FlxGraphicAsset(src);
        assetId = src;
    } else if (!src.empty()) {
        graphic = FlxGraphicAsset(src);
    }
    FlxPoint* point = _loadCompass(data, "resize_point");
    auto sprite = make<FlxUI9SliceSprite>(0, 0, graphic, rect, slices, _loadTileRule(data),
                                          U::xml_bool(data, "smooth"), assetId, rr.ratio, point, rr.axis, false,
                                          color);
    // The point goes back only after the constructor has used it. There is no null check, so
    // _loadCompass has to return a point.
    point->put();
    return sprite;
}

// Takes one of three ways: without a source it fills a rectangle with the colour, with a source
// but no size it shows the image as it is, and with a size it shows a scaled copy. The resize
// settings at the end apply to all three.
Ref<FlxSprite> FlxUI::_loadSprite(const XmlElement& data) {
    const std::string src = loadScaledSrc(data);
    const std::optional<MaxMinSize> bounds = calcMaxMinSize(data);
    ResizeRatio rr = getResizeRatio(data, -1);
    int w = saturatingToInt32(_loadWidth(data, -1));
    int h = saturatingToInt32(_loadHeight(data, -1));
    // An absent side is -1 here, so a minimum turns it into a real size: min_width 50 makes it 50,
    // and the sprite then takes the scaling path below.
    boundClamp(bounds, w, h);
    Ref<FlxUISprite> sprite;
    if (src.empty()) {
        const FlxColor color = hexColour(U::xml_str(data, "color"));
        sprite = make<FlxUISprite>(0, 0);
        // A sourceless sprite needs a size: a side not given is the
        // layout's default of 10.
        sprite->makeGraphic(w > 0 ? w : 10, h > 0 ? h : 10, color);
    } else if (w == -1 && h == -1) {
        sprite = make<FlxUISprite>(0, 0, FlxGraphicAsset(src));
    } else {
        // Works only when exactly one side is given and a usable ratio exists. If no axis is set,
        // the given side picks it: axis 1 for a width, 0 for a height. A width of 200 with ratio 2
        // then gives a height of 200 * (1 / 2) = 100.
        if (rr.ratio != -1 && rr.ratio != 0 && (w == -1) != (h == -1)) {
            if (rr.axis == -1) rr.axis = w == -1 ? 0 : 1;
            if (rr.axis == 1)
                h = saturatingToInt32(w * (1 / rr.ratio));
            else
                w = saturatingToInt32(h * (1 / rr.ratio));
        }
        const bool smooth = loadSmooth(data, true);
        const std::optional<std::string> key = U::loadScaledImage(U::xml_str(data, "src"), w, h, smooth);
        // When scaling yields no key, the sprite falls back to the path found at the start.
        sprite = make<FlxUISprite>(0, 0, FlxGraphicAsset(key ? *key : src));
    }
    FlxPoint* point = _loadCompass(data, "resize_point");
    sprite->set_resize_point(point);
    point->put();
    sprite->set_resize_ratio(rr.ratio);
    sprite->resize_ratio_axis = rr.axis;
    return sprite;
}

// Draws an outline by filling the whole bitmap with the colour and then clearing the inside to
// transparent. The bitmap is kept under a key made of all that shapes it, so boxes that look the
// same share one.
Ref<FlxSprite> FlxUI::_loadBox(const XmlElement& data) {
    const int thickness = saturatingToInt32(_loadWidth(data, 1, "thickness"));
    const std::optional<MaxMinSize> bounds = calcMaxMinSize(data);
    int w = saturatingToInt32(_loadWidth(data, 10));
    int h = saturatingToInt32(_loadHeight(data, 10));
    boundClamp(bounds, w, h);
    // A bitmap has at least one pixel each way.
    w = std::max(1, w);
    h = std::max(1, h);
    const FlxColor color = hexColour(U::xml_str(data, "color", true, "0xff000000"));
    // An opaque black 10x10 box with thickness 1 has the key "10x10:-16777216:1", the colour being
    // written as a signed number. Anything new that changes the look must go into the key, or
    // different boxes would share a bitmap.
    const std::string key = std::to_string(w) + "x" + std::to_string(h) + ":" +
                            std::to_string(static_cast<std::int32_t>(color.value)) + ":" + std::to_string(thickness);
    auto sprite = make<FlxUISprite>(0, 0);
    if (FlxGraphic* cached = FlxG::bitmap ? FlxG::bitmap->get(key) : nullptr) {
        // The cached bitmap already has its inside cleared, so it must not be drawn on again.
        sprite->loadGraphic(FlxGraphicAsset(cached));
    } else {
        sprite->makeGraphic(w, h, color, false, key);
        // A 10 wide box with thickness 1 has an inside of 8. With thickness 5 nothing is left
        // inside, and the box stays solid.
        const int iw = w - 2 * thickness;
        const int ih = h - 2 * thickness;
        if (sprite->graphic && sprite->graphic->bitmap && iw > 0 && ih > 0)
            sprite->graphic->bitmap->fillRect(platform::Rectangle(thickness, thickness, iw, ih), 0x00000000);
    }
    return sprite;
}

// Cuts the rectangle "x,y,width,height" out of an image into a new bitmap: "8,0,16,16" gives 16x16
// pixels starting at x 8. Null is returned for a missing image, a wrong number of parts or a size
// that is not positive.
Ref<platform::BitmapData> FlxUI::_loadBitmapRect(const std::string& source, const std::string& rectText) {
    const Ref<platform::BitmapData> image = cachedBitmap(U::gfx(source));
    std::vector<int> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto end = rectText.find(',', start);
        const std::string piece = rectText.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // A piece that is not a number becomes 0. As x or y this means the image's edge; as width
        // or height it makes the rectangle invalid. A trailing comma adds an empty fifth piece,
        // which is refused too.
        parts.push_back(readInteger(piece).value_or(0));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Anything but four parts names no rectangle, and gives no bitmap.
    if (!image || parts.size() != 4 || parts[2] <= 0 || parts[3] <= 0) return nullptr;
    // Starts fully transparent, so whatever the copy does not cover stays clear.
    auto out = make<platform::BitmapData>(parts[2], parts[3], true, 0x00FFFFFF);
    out->copyPixels(*image, platform::Rectangle(parts[0], parts[1], parts[2], parts[3]), platform::Point(0, 0));
    return out;
}

}  // namespace flx
