/*
 * Paces a loading screen by time alone. The constructor notes the start time and marks loading as
 * done, the init hook builds the content and starts the frame listener, and each frame passes on
 * the elapsed share of the minimum display time. The first frame at or past that minimum stops the
 * listener, sends the unload event and then destroys the content.
 */
#include "engine/system/FlxBasePreloader.h"

#include <algorithm>

#include "platform/Timer.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

namespace flx {

FlxBasePreloader::FlxBasePreloader(double minDisplayTime_) : minDisplayTime(minDisplayTime_) {
    _startTime = platform::getTimer();
    // Loaded from the start, whatever the loading events say later.
    onLoaded();
}

FlxBasePreloader::~FlxBasePreloader() = default;

void FlxBasePreloader::onInit() {
    if (platform::Stage* s = stage()) {
        s->setScaleMode(platform::StageScaleMode::NO_SCALE);
        s->setAlign(platform::StageAlign::TOP_LEFT);
    }
    create();
    _enterFrameListener =
        addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event& e) { onEnterFrame(e); });
}

// The constructor's call runs this version even for a derived class, since virtual calls do not
// reach overrides further down during construction.
void FlxBasePreloader::onLoaded() {
    _loaded = true;
    _percent = 1;
}

void FlxBasePreloader::onUpdate(int, int) {}

void FlxBasePreloader::create() {}

void FlxBasePreloader::destroy() {}

void FlxBasePreloader::update(double) {}

void FlxBasePreloader::onEnterFrame(platform::Event&) {
    // A fake clock set back in a test must not give a negative progress.
    const double time = std::max(0.0, platform::getTimer() - _startTime);
    const double minimum = minDisplayTime * 1000;
    // With a minimum of 2 seconds, a frame at 500 ms shows 500 / 2000 = 0.25 although _percent is
    // already 1.
    double percent = _percent;
    // The shown progress never runs ahead of the minimum display time.
    if (minimum > 0 && percent > time / minimum) percent = time / minimum;
    if (!_destroyed) update(percent);
    if (_loaded && (minimum <= 0 || time / minimum >= 1)) {
        removeEventListener(platform::Event::ENTER_FRAME, _enterFrameListener);
        _enterFrameListener = 0;
        // Called by its qualified name because the override here only sets flags; the base version
        // dispatches the unload. Its listeners run before destroy, while the content still exists.
        DefaultPreloader::onLoaded();
        destroy();
        _destroyed = true;
    }
}

Ref<platform::Bitmap> FlxBasePreloader::createBitmap(BitmapClass bitmapClass,
                                                     const std::function<void(platform::Bitmap&)>& onLoad) {
    Ref<platform::BitmapData> data = bitmapClass ? bitmapClass(0, 0) : nullptr;
    // A null class or a null result becomes an empty 0 by 0 bitmap, so the callback gets a real
    // object.
    if (!data) data = make<platform::BitmapData>(0, 0);
    auto bitmap = make<platform::Bitmap>(data);
    if (onLoad) onLoad(*bitmap);
    return bitmap;
}

Ref<platform::BitmapData> FlxBasePreloader::loadBitmapData(
    BitmapClass bitmapClass, const std::function<void(platform::BitmapData&)>& onLoad) {
    Ref<platform::BitmapData> data = bitmapClass ? bitmapClass(0, 0) : nullptr;
    if (!data) data = make<platform::BitmapData>(0, 0);
    if (onLoad) onLoad(*data);
    return data;
}

}  // namespace flx
