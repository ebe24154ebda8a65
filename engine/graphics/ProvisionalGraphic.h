#pragma once
// The graphics cache's graphic for a source, taken back out of the cache
// when the operation that asked for it fails (throws) before calling keep():
// an operation refused past the bitmap size cap leaves the cache as it was.
// A graphic that was cached already, or that something started using
// meanwhile, is never taken back.
//
// Main thread only.
#include <cstddef>
#include <optional>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/FlxGraphicAsset.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/util/Ref.h"

namespace flx {

class ProvisionalGraphic {
public:
    explicit ProvisionalGraphic(const FlxGraphicAsset& source, bool unique = false,
                                const std::optional<std::string>& key = std::nullopt) {
        const std::size_t before = FlxG::bitmap->_cache.size();
        _graphic = FlxG::bitmap->add(source, unique, key);
        _added = _graphic && FlxG::bitmap->_cache.size() > before;
    }
    ~ProvisionalGraphic() {
        if (_added && _graphic && !_graphic->destroyed() && _graphic->get_useCount() <= 0)
            FlxG::bitmap->remove(_graphic.get());
    }
    ProvisionalGraphic(const ProvisionalGraphic&) = delete;
    ProvisionalGraphic& operator=(const ProvisionalGraphic&) = delete;

    const Ref<FlxGraphic>& graphic() const { return _graphic; }
    // The operation succeeded: the graphic stays cached.
    const Ref<FlxGraphic>& keep() {
        _added = false;
        return _graphic;
    }

private:
    Ref<FlxGraphic> _graphic;
    bool _added = false;
};

}  // namespace flx
