#pragma once
// The engine's loading-screen base. It counts as loaded from construction on
// (the libraries load synchronously here, and byte counts are ignored), keeps
// itself up for at least minDisplayTime seconds, hands the shown progress to
// update() once per frame, and sends "unload" from the first frame on which
// it is both loaded and shown long enough; then it destroys its content.
//
// Time comes from platform::getTimer(), a steady clock (tests install their
// own with platform::setClockSource).
#include <functional>

#include "engine/system/DefaultPreloader.h"
#include "engine/util/Ref.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

namespace flx {

// What an image class is here: it makes its bitmap data from the
// construction arguments (width, height).
using BitmapClass = Ref<platform::BitmapData> (*)(int width, int height);

class FlxBasePreloader : public DefaultPreloader {
public:
    explicit FlxBasePreloader(double minDisplayTime = 0);
    ~FlxBasePreloader() override;

    // Seconds the screen stays up at least; 0 or less: one frame.
    double minDisplayTime = 0;

    // Sets the stage to no scaling, top left, builds the screen (create) and
    // starts the frame listener.
    void onInit() override;
    // Only records that loading is complete; onEnterFrame unloads.
    void onLoaded() override;
    // The byte counts are ignored.
    void onUpdate(int bytesLoaded, int bytesTotal) override;

    virtual void create();
    virtual void destroy();
    // The shown progress, 0 to 1.
    virtual void update(double percent);

    void onEnterFrame(platform::Event& event);

    // The class's bitmap data (arguments 0, 0) in a new bitmap (default
    // snapping, no smoothing), handed to `onLoad`, then returned.
    Ref<platform::Bitmap> createBitmap(BitmapClass bitmapClass,
                                       const std::function<void(platform::Bitmap&)>& onLoad);
    // The class's bitmap data, handed to `onLoad`, then returned.
    Ref<platform::BitmapData> loadBitmapData(BitmapClass bitmapClass,
                                             const std::function<void(platform::BitmapData&)>& onLoad);

    double percent() const { return _percent; }
    bool loaded() const { return _loaded; }
    bool destroyed() const { return _destroyed; }
    int drawWidth() const { return _width; }
    int drawHeight() const { return _height; }

protected:
    double _percent = 0;
    // The drawing area in the screen's own pixels (set by create).
    int _width = 0;
    int _height = 0;
    bool _loaded = false;
    bool _destroyed = false;
    // Milliseconds of platform::getTimer() at construction.
    double _startTime = 0;

private:
    platform::EventDispatcher::ListenerId _enterFrameListener = 0;
};

}  // namespace flx
