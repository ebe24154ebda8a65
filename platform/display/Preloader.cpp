/*
 * Runs the loading screen's events around a library load and hands over to the application. Two
 * flags, one set when loading ends and one by the screen's unload listener, may be set in either
 * order, and whichever comes second leads to requestFinish. That either calls finish directly or
 * queues it on the stage until the current frame ends.
 */
#include "platform/display/Preloader.h"

#include <utility>

#include "platform/display/Event.h"
#include "platform/display/Stage.h"

namespace platform {

Preloader::Preloader(DisplayObjectContainer& root, Ref<DisplayObject> screen)
    : _root(&root), _screen(std::move(screen)) {
    if (_screen)
        _unloadListener = _screen->addEventListener(Event::UNLOAD, [this](Event&) {
            _unloaded = true;
            if (_loaded) requestFinish();
        });
}

// Clearing the shared pointer makes a finish still queued on the stage do nothing, since its task
// holds the cell and not the preloader.
Preloader::~Preloader() {
    *_self = nullptr;
    if (_screen && _unloadListener) _screen->removeEventListener(Event::UNLOAD, _unloadListener);
}

void Preloader::load() {
    if (_screen) _root->addChild(_screen);
    try {
        AssetPreloader::load();
    } catch (...) {
        removeScreen();
        throw;
    }
}

void Preloader::loadFinished() {
    if (!_screen) {
        _loaded = _unloaded = true;
        requestFinish();
        return;
    }
    // The libraries load in one go on this thread, so the screen could not
    // show anything in between: it gets the counts once the totals are known.
    double total = 0;
    for (std::uint64_t size : librarySizes()) total += static_cast<double>(size);
    double loaded = 0;
    // Totals are running sums: sizes 100 and 300 send 100 of 400, then 400 of 400.
    for (std::uint64_t size : librarySizes()) {
        loaded += static_cast<double>(size);
        ProgressEvent progress(Event::PROGRESS, false, false, loaded, total);
        _screen->dispatchEvent(progress);
    }
    // Set before "complete" goes out, so a screen that unloads inside its own listener already
    // triggers the finish.
    _loaded = true;
    Event complete(Event::COMPLETE, false, true);
    if (_screen->dispatchEvent(complete) && !_unloaded) {
        Event unload(Event::UNLOAD, false, false);
        _screen->dispatchEvent(unload);
    }
    // Covers a screen that unloaded during "progress", when the listener could not finish yet;
    // after an earlier request this call does nothing.
    if (_unloaded) requestFinish();
}

void Preloader::removeScreen() {
    if (_screen && _screen->parent()) _screen->parent()->removeChild(_screen.get());
}

void Preloader::requestFinish() {
    if (_started || _finishQueued) return;
    Stage* stage = _root->stage();
    if (!stage || !stage->inEnterFrame()) {
        finish();
        return;
    }
    _finishQueued = true;
    std::shared_ptr<Preloader*> self = _self;
    stage->callAtFrameEnd([self] {
        if (Preloader* p = *self) p->finish();
    });
}

void Preloader::finish() {
    if (_started) return;
    _started = true;
    if (_unloadListener) _screen->removeEventListener(Event::UNLOAD, _unloadListener);
    _unloadListener = 0;
    // The screen leaves the root first, so onComplete builds on a root without it.
    removeScreen();
    if (onComplete) onComplete();
}

}  // namespace platform
