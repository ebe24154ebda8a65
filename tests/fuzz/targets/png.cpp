// A picture file's bytes through the game's PNG decoder. The engine's image
// loader turns every std::exception of the decoder into FlxAssetLoadError.
#include <exception>

#include "platform/display/BitmapData.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(png) {
    try {
        platform::Ref<platform::BitmapData> bitmap = platform::BitmapData::fromPngMemory(bytes.data(), bytes.size(), "fuzz.png");
        (void)bitmap->getPixel32(bitmap->width() - 1, bitmap->height() - 1);
    } catch (const std::exception&) {
    }
}
