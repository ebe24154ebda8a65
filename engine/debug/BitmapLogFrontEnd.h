#pragma once
// The bitmap-log front end (FlxG::bitmapLog). Every entry accepts anything
// and does nothing: no bitmap-log window exists in this system.
#include <string_view>

namespace platform {
class BitmapData;
}

namespace flx {

class BitmapLogFrontEnd {
public:
    BitmapLogFrontEnd() = default;

    void add(const platform::BitmapData* /*data*/, std::string_view /*name*/) {}
    void clear() {}
    void clearAt(int /*index*/) {}
    void viewCache() {}
};

}  // namespace flx
