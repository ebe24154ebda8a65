/*
 * Links the live watches into a stack through _outer, so they must end in the reverse order of
 * their creation, as nested locals do.
 */
#include "engine/system/FlxAssetFailureWatch.h"

#include "engine/debug/EngineWarning.h"

namespace flx {

namespace {
FlxAssetFailureWatch* innermost = nullptr;
}  // namespace

FlxAssetFailureWatch::FlxAssetFailureWatch() : _outer(innermost) { innermost = this; }

FlxAssetFailureWatch::~FlxAssetFailureWatch() { innermost = _outer; }

void FlxAssetFailureWatch::report(const FlxAssetLoadError& error, const char* fallback) {
    fileWarning(error.assetId(), error.reason() + "; " + fallback);
    // Later failures do not replace the first, and outer watches are not told.
    if (innermost && !innermost->_first) innermost->_first = error.what();
}

}  // namespace flx
