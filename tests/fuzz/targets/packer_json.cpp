// A sprite-sheet description in TexturePacker JSON (array or object form of "frames"),
// read for a picture of fixed size and put on a sprite.
#include "engine/graphics/FlxAtlasFrames.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(packer_json) {
    fuzz::readAtlas(bytes, [](const flx::FlxGraphicAsset& picture, const std::optional<std::string>& description) {
        return flx::FlxAtlasFrames::fromTexturePackerJson(picture, description);
    });
}
