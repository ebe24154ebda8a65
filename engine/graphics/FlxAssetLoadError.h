#pragma once
// An asset that exists but cannot be used: an image that does not decode or
// has an unusable size, or a sprite-sheet description that does not parse.
// Mods replace asset files, so this is outside input, and the error names
// the asset so a player can tell which file is broken.
#include <string>

#include "engine/util/FlxException.h"

namespace flx {

class FlxAssetLoadError : public FlxException {
public:
    FlxAssetLoadError(std::string assetId, std::string reason)
        : FlxException("Cannot load asset \"" + assetId + "\": " + reason),
          _assetId(std::move(assetId)),
          _reason(std::move(reason)) {}

    const std::string& assetId() const { return _assetId; }
    // The reader's own message, unchanged.
    const std::string& reason() const { return _reason; }

private:
    std::string _assetId;
    std::string _reason;
};

}  // namespace flx
