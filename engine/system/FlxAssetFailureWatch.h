#pragma once
// Loaders that fall back on an asset that exists but cannot be used (a
// picture that does not decode, a sprite-sheet description that does not
// parse) report it here: the asset is named once per run on stderr, and
// the innermost watch, if any, keeps the first failure. A screen that cannot
// go on with the placeholder graphic (the play screen) watches its set-up
// and leaves with that failure. Main thread only.
#include <optional>
#include <string>

#include "engine/graphics/FlxAssetLoadError.h"

namespace flx {

class FlxAssetFailureWatch {
public:
    FlxAssetFailureWatch();
    ~FlxAssetFailureWatch();
    FlxAssetFailureWatch(const FlxAssetFailureWatch&) = delete;
    FlxAssetFailureWatch& operator=(const FlxAssetFailureWatch&) = delete;

    // The first failure reported while this was the innermost watch, in the
    // words of the error ("Cannot load asset \"<id>\": <reason>").
    const std::optional<std::string>& firstFailure() const { return _first; }

    // Names the asset on stderr (once per run for the same reason) and
    // hands the failure to the innermost watch. `fallback` says what is used
    // instead ("the placeholder graphic is shown").
    static void report(const FlxAssetLoadError& error, const char* fallback = "the placeholder graphic is shown");

private:
    std::optional<std::string> _first;
    FlxAssetFailureWatch* _outer = nullptr;
};

}  // namespace flx
