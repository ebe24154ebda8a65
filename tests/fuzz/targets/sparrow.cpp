// A sprite-sheet description in Sparrow XML (<TextureAtlas><SubTexture .../>),
// read for a picture of fixed size and put on a sprite.
#include "engine/graphics/FlxAtlasFrames.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(sparrow) {
    fuzz::readAtlas(bytes, [](const flx::FlxGraphicAsset& picture, const std::optional<std::string>& description) {
        return flx::FlxAtlasFrames::fromSparrow(picture, description);
    });
}
