#include "engine/ui/widgets/FlxUISprite.h"

#include <cctype>
#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/system/FlxAssets.h"
#include "engine/util/FlxDestroyUtil.h"
#include "engine/util/NumberText.h"
#include "platform/geom/Matrix.h"

namespace flx {

namespace {

bool startsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The toolkit's image-path rule: a short id becomes an asset path under
// "assets/gfx/" with an image extension; "raw:" keeps the id's own path.
// The asset layer decides whether that path may be read.
std::string imagePath(std::string id) {
    for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!startsWith(id, "raw:"))
        for (char& c : id)
            if (c == '-') c = '_';
    const std::string ext = id.find(".jpg") != std::string::npos ? ".jpg" : ".png";
    if (id.size() > 4 && id.find(ext) != std::string::npos) id.resize(id.size() - 4);
    std::string path;
    if (startsWith(id, "raw:"))
        path = id.substr(4) + ext;
    else if (startsWith(id, "assets/gfx/"))
        path = id + ext;
    else
        path = "assets/gfx/" + id + ext;
    const std::string stitch = ".stitch.txt" + ext;
    if (const auto at = path.find(stitch); at != std::string::npos) path.replace(at, stitch.size(), ".stitch.txt");
    return path;
}

// Whole-number part for a cache key or a bitmap size; NaN and values out of
// int range must not reach the conversion.
int wholePart(double v) {
    if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
    return static_cast<int>(v);
}

}  // namespace

FlxUISprite::FlxUISprite(double x, double y, const FlxGraphicAsset& simpleGraphic) : FlxSprite(x, y, simpleGraphic) {
    // The base constructor loaded through its own loadGraphic; what this
    // class's loadGraphic adds is done here.
    if (simpleGraphic.kind() != FlxGraphicAsset::Kind::NONE && graphic)
        _originalKey = graphic->assetsKey ? *graphic->assetsKey : graphic->key.value_or("");
}

FlxUISprite::~FlxUISprite() { resize_point = FlxDestroyUtil::put(resize_point); }

FlxSprite* FlxUISprite::loadGraphic(const FlxGraphicAsset& source, bool animated, int width_, int height_,
                                    bool unique, const Key& key) {
    FlxSprite::loadGraphic(source, animated, width_, height_, unique, key);
    if (graphic) _originalKey = graphic->assetsKey ? *graphic->assetsKey : graphic->key.value_or("");
    return this;
}

FlxSprite* FlxUISprite::loadFromScaledGraphic(const FlxGraphicAsset& source, bool animated, int width_, int height_,
                                              bool unique, const Key& key) {
    return FlxSprite::loadGraphic(source, animated, width_, height_, unique, key);
}

void FlxUISprite::loadGraphicAtScale(const FlxGraphicAsset& source, double w, double h) {
    loadGraphic(source);
    resize(w, h);
}

void FlxUISprite::resize(double w, double h) {
    const double oldWidth = get_width();
    const double oldHeight = get_height();

    if (resize_ratio > 0 && std::fabs(w / h - resize_ratio) > 0.0001) {
        if (resize_ratio_axis == RESIZE_RATIO_Y)
            h = w / resize_ratio;
        else
            w = h / resize_ratio;
    }

    if (!_originalKey.empty()) {
        const std::string scaled = loadScaledImage(_originalKey, w, h);
        if (!scaled.empty()) FlxSprite::loadGraphic(scaled);
    }

    if (resize_point) {
        set_x(x - (get_width() - oldWidth) * resize_point->x);
        set_y(y - (get_height() - oldHeight) * resize_point->y);
    }
}

FlxPoint* FlxUISprite::set_resize_point(FlxPoint* p) {
    if (!p) return resize_point;
    const double px = p->x;
    const double py = p->y;
    if (p != resize_point) p->putWeak();
    // The previous point is ours alone; it goes back rather than being lost.
    resize_point = FlxDestroyUtil::put(resize_point);
    resize_point = FlxPoint::get(px, py);
    return resize_point;
}

void FlxUISprite::recycle(const Dynamic&) { recycled = true; }

void FlxUISprite::destroy() {
    ptr_owner = nullptr;
    resize_point = FlxDestroyUtil::put(resize_point);
    FlxSprite::destroy();
}

std::string FlxUISprite::loadScaledImage(const std::string& key, double w, double h) {
    const std::string path = imagePath(key);
    Ref<platform::BitmapData> source = FlxAssets::getBitmapData(path);
    if (!source) return {};
    if (w < 0) w = source->width();
    if (h < 0) h = source->height();
    if (std::fabs(w - source->width()) + std::fabs(h - source->height()) <= 0.01) return path;

    const int iw = wholePart(w);
    const int ih = wholePart(h);
    const std::string scaledKey = path + "_" + numberToText(iw) + "x" + numberToText(ih);
    if (!FlxG::bitmap->checkCache(scaledKey)) {
        auto scaled = make<platform::BitmapData>(iw, ih, true, 0x00000000);
        platform::Matrix m;
        m.identity();
        m.scale(w / source->width(), h / source->height());
        scaled->draw(*source, &m, nullptr, platform::BlendMode::NORMAL, nullptr, true);
        FlxG::bitmap->add(scaled, true, scaledKey);
    }
    return scaledKey;
}

const PropertyTable& FlxUISprite::propertyTable() {
    static const PropertyTable table(
        "FlxUISprite", &FlxSprite::propertyTable(),
        {field<&FlxUISprite::broadcastToFlxUI>("broadcastToFlxUI"), field<&FlxUISprite::name>("name"),
         field<&FlxUISprite::recycled>("recycled", Access::ReadOnly),
         Property{"resize_ratio", PropType::Float, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const FlxUISprite*>(self)->resize_ratio); },
                  [](void* self, const PropValue& v) {
                      static_cast<FlxUISprite*>(self)->set_resize_ratio(propToNumber(v));
                  }},
         field<&FlxUISprite::resize_ratio_axis>("resize_ratio_axis")});
    return table;
}

}  // namespace flx
