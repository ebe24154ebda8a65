#pragma once
// The plainest loading screen: a display sprite that turns the loader's
// events into three hooks. On reaching the stage it calls onInit and then
// onUpdate with nothing loaded yet; each "progress" calls onUpdate with the
// byte counts; the cancelable "complete" is cancelled (the screen decides
// when it is done) and calls onLoaded, which by default answers "unload" at
// once. platform::Preloader shows and drives it.
#include "platform/display/EventDispatcher.h"
#include "platform/display/Sprite.h"

namespace flx {

class DefaultPreloader : public platform::Sprite {
public:
    DefaultPreloader();
    ~DefaultPreloader() override;

    virtual void onInit();
    // Sends "unload" (not bubbling, not cancelable) from the screen.
    virtual void onLoaded();
    virtual void onUpdate(int bytesLoaded, int bytesTotal);

    void onAddedToStage(platform::Event& event);
    void onComplete(platform::Event& event);
    void onProgress(platform::Event& event);

private:
    platform::EventDispatcher::ListenerId _addedListener = 0;
    platform::EventDispatcher::ListenerId _progressListener = 0;
    platform::EventDispatcher::ListenerId _completeListener = 0;
};

}  // namespace flx
