/*
 * Runs the loading screen as a chain of listeners: the constructor waits for the stage, arriving
 * there runs the init hook and swaps that listener for the progress and complete ones, and
 * completion removes those two and runs the loaded hook. A listener's id goes back to 0 when it is
 * removed. Subclasses override the hooks and leave the chain alone.
 */
#include "engine/system/DefaultPreloader.h"

#include "engine/util/SaturatingCast.h"
#include "platform/display/Event.h"

namespace flx {

// The listeners capture `this`: they live in this object's own registry.
DefaultPreloader::DefaultPreloader() {
    _addedListener = addEventListener(platform::Event::ADDED_TO_STAGE,
                                      [this](platform::Event& e) { onAddedToStage(e); });
}

DefaultPreloader::~DefaultPreloader() = default;

void DefaultPreloader::onAddedToStage(platform::Event&) {
    // Removed before the hooks run, so a screen taken off the stage and added again is not
    // initialised twice.
    removeEventListener(platform::Event::ADDED_TO_STAGE, _addedListener);
    _addedListener = 0;
    onInit();
    // The screen joins the stage before the loader starts: nothing of nothing.
    onUpdate(0, 0);
    _progressListener = addEventListener(platform::Event::PROGRESS, [this](platform::Event& e) { onProgress(e); });
    _completeListener = addEventListener(platform::Event::COMPLETE, [this](platform::Event& e) { onComplete(e); });
}

void DefaultPreloader::onProgress(platform::Event& event) {
    const auto* progress = dynamic_cast<const platform::ProgressEvent*>(&event);
    if (!progress) return;
    onUpdate(saturatingToInt32(progress->bytesLoaded), saturatingToInt32(progress->bytesTotal));
}

void DefaultPreloader::onComplete(platform::Event& event) {
    event.preventDefault();
    removeEventListener(platform::Event::PROGRESS, _progressListener);
    removeEventListener(platform::Event::COMPLETE, _completeListener);
    _progressListener = _completeListener = 0;
    onLoaded();
}

void DefaultPreloader::onInit() {}

void DefaultPreloader::onUpdate(int, int) {}

void DefaultPreloader::onLoaded() {
    // The event lives on the stack, so a listener must not keep a pointer to it after the
    // dispatch.
    platform::Event unload(platform::Event::UNLOAD, false, false);
    dispatchEvent(unload);
}

}  // namespace flx
