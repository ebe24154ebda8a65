#pragma once
// What every image-taking operation accepts: a cached graphic, a bitmap or
// an asset id. The graphics cache (FlxG::bitmap->add) turns it into a graphic.
#include <string>
#include <string_view>

#include "engine/util/Ref.h"
#include "platform/display/BitmapData.h"

namespace flx {

class FlxGraphic;

// A bitmap class: a named kind of bitmap made on demand with (0, 0) as its
// size arguments. The name is the class's dotted name, used as a cache key.
struct FlxBitmapClass {
    std::string name;
    Ref<platform::BitmapData> (*create)(int width, int height) = nullptr;
};

class FlxGraphicAsset {
public:
    enum class Kind { NONE, GRAPHIC, BITMAP, KEY };

    FlxGraphicAsset() = default;
    FlxGraphicAsset(std::nullptr_t) {}
    FlxGraphicAsset(const Ref<FlxGraphic>& g);
    FlxGraphicAsset(FlxGraphic* g);
    FlxGraphicAsset(const Ref<platform::BitmapData>& b) : _kind(b ? Kind::BITMAP : Kind::NONE), _bitmap(b) {}
    FlxGraphicAsset(platform::BitmapData* b) : FlxGraphicAsset(Ref<platform::BitmapData>(b)) {}
    FlxGraphicAsset(std::string key) : _kind(Kind::KEY), _key(std::move(key)) {}
    FlxGraphicAsset(const char* key) : _kind(key ? Kind::KEY : Kind::NONE), _key(key ? key : "") {}
    FlxGraphicAsset(std::string_view key) : _kind(Kind::KEY), _key(key) {}

    Kind kind() const { return _kind; }
    FlxGraphic* graphic() const;
    const Ref<platform::BitmapData>& bitmap() const { return _bitmap; }
    const std::string& key() const { return _key; }

private:
    Kind _kind = Kind::NONE;
    Ref<RefCounted> _graphic;  // an FlxGraphic; held as its base so this header needs no definition
    Ref<platform::BitmapData> _bitmap;
    std::string _key;
};

}  // namespace flx
