#pragma once
// Set-up shared by fuzz targets. Each helper is safe to call on every input
// (it does its work once per process).
#include <optional>
#include <string>
#include <string_view>

#include "engine/util/Ref.h"

namespace fuzz {

// FlxG::boot() with traces sent nowhere: the readers' diagnostics would
// otherwise fill the fuzzer's output at every input.
void bootQuietEngine();

// A folder of this process under /dev/shm (else /tmp), removed with
// everything in it when the process exits normally.
const std::string& scratchFolder();

// The bytes as a std::string, as the file readers hand text on.
inline std::string text(std::string_view bytes) { return std::string(bytes); }

}  // namespace fuzz

namespace flx {
class FlxAtlasFrames;
class FlxGraphicAsset;
}

namespace fuzz {

using AtlasReader = flx::Ref<flx::FlxAtlasFrames> (*)(const flx::FlxGraphicAsset&, const std::optional<std::string>&);

// Reads the bytes as the description of a fixed 512 x 256 picture, puts the
// frames on a sprite as the game does (every frame in one animation, played
// for a few steps), then empties the graphics cache so that the next input is
// read afresh. The game's loaders catch FlxAssetLoadError.
void readAtlas(std::string_view bytes, AtlasReader reader);

}  // namespace fuzz
