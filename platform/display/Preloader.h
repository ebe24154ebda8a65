#pragma once
// The display list's preloader: an AssetPreloader that shows a loading
// screen while the libraries load and starts the application (onComplete)
// once loading has finished and the screen has unloaded, in either order.
//
// load() adds the screen to the root (the screen gets "addedToStage"), reads
// the libraries, then sends the screen one "progress" per library (bytes:
// the sums of the records' sizes, so far and of all) and a cancelable
// "complete". A screen that cancels it is waited for: it sends "unload" from
// itself when it is done, typically from a later frame's "enterFrame" (the
// application's frames run as usual meanwhile). Otherwise the preloader
// sends "unload" itself. On both, the screen leaves the root and onComplete
// runs, once: at once, or, when the screen unloaded during a frame, after
// that frame was shown (Stage::callAtFrameEnd), so that frame is still the
// screen's and the next one the application's. A library that fails to
// load throws out of load() with the screen already taken off the root;
// onComplete never runs.
//
// Main thread only.
#include <memory>

#include "platform/Assets.h"
#include "platform/RefCounted.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/EventDispatcher.h"

namespace platform {

class Preloader : public AssetPreloader {
public:
    // `root` (the stage) must outlive the preloader. Without a screen the
    // application starts as soon as loading has finished.
    Preloader(DisplayObjectContainer& root, Ref<DisplayObject> screen);
    ~Preloader() override;
    Preloader(const Preloader&) = delete;
    Preloader& operator=(const Preloader&) = delete;

    void load() override;

    DisplayObject* screen() const { return _screen.get(); }
    bool loaded() const { return _loaded; }
    bool unloaded() const { return _unloaded; }
    // Whether onComplete has run.
    bool started() const { return _started; }

protected:
    void loadFinished() override;

private:
    DisplayObjectContainer* _root;
    Ref<DisplayObject> _screen;
    EventDispatcher::ListenerId _unloadListener = 0;
    bool _loaded = false;
    bool _unloaded = false;
    bool _started = false;
    bool _finishQueued = false;
    // Lets a queued finish know the preloader is still there.
    std::shared_ptr<Preloader*> _self = std::make_shared<Preloader*>(this);

    void removeScreen();
    void requestFinish();
    void finish();
};

}  // namespace platform
