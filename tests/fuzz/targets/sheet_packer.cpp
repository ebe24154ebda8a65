// A sprite-sheet description in sprite-sheet packer text ("name = x y w h" lines),
// read for a picture of fixed size and put on a sprite.
#include "engine/graphics/FlxAtlasFrames.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(sheet_packer) {
    fuzz::readAtlas(bytes, [](const flx::FlxGraphicAsset& picture, const std::optional<std::string>& description) {
        return flx::FlxAtlasFrames::fromSpriteSheetPacker(picture, description);
    });
}
