// A sprite-sheet description in LibGDX text (header, then 7 lines a region),
// read for a picture of fixed size and put on a sprite.
#include "engine/graphics/FlxAtlasFrames.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(libgdx) {
    fuzz::readAtlas(bytes, [](const flx::FlxGraphicAsset& picture, const std::optional<std::string>& description) {
        return flx::FlxAtlasFrames::fromLibGdx(picture, description);
    });
}
