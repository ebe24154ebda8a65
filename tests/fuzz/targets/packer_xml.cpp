// A sprite-sheet description in TexturePacker XML (n x y w h oX oY oW oH r),
// read for a picture of fixed size and put on a sprite.
#include "engine/graphics/FlxAtlasFrames.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(packer_xml) {
    fuzz::readAtlas(bytes, [](const flx::FlxGraphicAsset& picture, const std::optional<std::string>& description) {
        return flx::FlxAtlasFrames::fromTexturePackerXml(picture, description);
    });
}
