/*
 * Keeps the list of cameras and the subset that draws by default, and takes the cameras through
 * each frame. lock clears and fills the background, render draws in tile mode, and unlock adds the
 * effects, in that order; all three skip the same undrawable cameras. add and remove keep both
 * lists and the game's display children in step, and reset is built on the two.
 */
#include "engine/system/CameraFrontEnd.h"

#include <algorithm>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/graphics/FlxSprite.h"
#include "platform/display/Graphics.h"

namespace flx {

namespace {

bool drawable(const FlxCamera* c) { return c && c->exists && c->visible; }

}  // namespace

CameraFrontEnd::CameraFrontEnd() : list(make<FlxCameraList>()), defaults(make<FlxCameraList>()) {
    FlxCamera::_defaultCameras = defaults.get();
}

FlxCamera* CameraFrontEnd::add(const Ref<FlxCamera>& camera, bool defaultDrawTarget) {
    if (!camera) return nullptr;
    if (FlxGame* game = FlxG::game; game && camera->flashSprite) {
        // Above every camera added before, below the input container.
        const int index = game->getChildIndex(game->inputContainer());
        // Inserting at the container's index moves it up by one: with children [A, input] the
        // index is 1 and the result is [A, new, input]. A negative index means there is no
        // container to stay below.
        if (index >= 0)
            game->addChildAt(camera->flashSprite, index);
        else
            game->addChild(camera->flashSprite);
    }
    list->items.push_back(camera);
    if (defaultDrawTarget) defaults->items.push_back(camera);
    camera->ID = static_cast<int>(list->items.size()) - 1;
    cameraAdded.dispatch(camera.get());
    return camera.get();
}

// A camera that is not listed is left alone, and is not destroyed either, whatever the flag says.
void CameraFrontEnd::remove(FlxCamera* camera, bool destroy) {
    if (!camera) return;
    std::vector<Ref<FlxCamera>>& items = list->items;
    auto it = std::find_if(items.begin(), items.end(), [camera](const Ref<FlxCamera>& c) { return c.get() == camera; });
    if (it == items.end()) return;
    // Held until the listeners have seen it.
    Ref<FlxCamera> held(camera);
    if (camera->flashSprite) {
        if (platform::DisplayObjectContainer* parent = camera->flashSprite->parent();
            parent && FlxG::game && parent == static_cast<platform::DisplayObjectContainer*>(FlxG::game))
            parent->removeChild(camera->flashSprite.get());
    }
    items.erase(it);
    std::vector<Ref<FlxCamera>>& d = defaults->items;
    d.erase(std::remove_if(d.begin(), d.end(), [camera](const Ref<FlxCamera>& c) { return c.get() == camera; }),
            d.end());
    // Closes the gap in the numbering, in tile mode only: after ID 1 of 0, 1, 2 is removed, the
    // last camera becomes 1.
    if (FlxG::renderTile)
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]) items[i]->ID = static_cast<int>(i);
    // With the flag set, listeners get a camera that is already destroyed; they can tell which one
    // it was but must not expect it intact.
    if (destroy) camera->destroy();
    cameraRemoved.dispatch(camera);
}

void CameraFrontEnd::reset(const Ref<FlxCamera>& camera) {
    while (!list->items.empty()) {
        Ref<FlxCamera> first = list->items.front();
        if (!first) {
            // remove ignores null, so an empty entry must be erased here or the loop would never
            // end.
            list->items.erase(list->items.begin());
            continue;
        }
        remove(first.get(), true);
    }
    // A camera passed in must not be in the list already, as the loop above would have destroyed
    // it.
    Ref<FlxCamera> main = camera ? camera : make<FlxCamera>(0, 0, FlxG::width, FlxG::height, 0);
    // cameraAdded listeners run inside this call, before FlxG::camera is set to the new camera.
    add(main, true);
    FlxG::camera = main.get();
    _main = main;
    main->ID = 0;
    FlxCamera::_defaultCameras = defaults.get();
}

// Unlisted cameras are ignored, and one that is already a default is not entered again. Switching
// a camera off and on moves it to the end of the default order.
void CameraFrontEnd::setDefaultDrawTarget(FlxCamera* camera, bool value) {
    if (!camera) return;
    const std::vector<Ref<FlxCamera>>& items = list->items;
    auto listed = std::find_if(items.begin(), items.end(), [camera](const Ref<FlxCamera>& c) { return c.get() == camera; });
    if (listed == items.end()) return;
    std::vector<Ref<FlxCamera>>& d = defaults->items;
    auto it = std::find_if(d.begin(), d.end(), [camera](const Ref<FlxCamera>& c) { return c.get() == camera; });
    if (value) {
        if (it == d.end()) d.push_back(*listed);
    } else if (it != d.end()) {
        d.erase(it);
    }
}

std::uint32_t CameraFrontEnd::get_bgColor() const { return FlxG::camera ? FlxG::camera->bgColor : 0xff000000u; }

std::uint32_t CameraFrontEnd::set_bgColor(std::uint32_t color) {
    for (const Ref<FlxCamera>& c : list->items)
        if (c) c->bgColor = color;
    return color;
}

// Each camera is handed onComplete, so it is not a single signal for the whole group. The size is
// read anew on each pass, so the index stays valid if the list changes during the walk.
void CameraFrontEnd::flash(std::uint32_t color, double duration, FlxCamera::Callback onComplete, bool force) {
    for (std::size_t i = 0; i < list->items.size(); ++i)
        if (FlxCamera* c = list->items[i].get()) c->flash(color, duration, onComplete, force);
}

void CameraFrontEnd::fade(std::uint32_t color, double duration, bool fadeIn, FlxCamera::Callback onComplete,
                          bool force) {
    for (std::size_t i = 0; i < list->items.size(); ++i)
        if (FlxCamera* c = list->items[i].get()) c->fade(color, duration, fadeIn, onComplete, force);
}

void CameraFrontEnd::shake(double intensity, double duration, FlxCamera::Callback onComplete, bool force,
                           std::optional<FlxAxes> axes) {
    for (std::size_t i = 0; i < list->items.size(); ++i)
        if (FlxCamera* c = list->items[i].get()) c->shake(intensity, duration, onComplete, force, axes);
}

void CameraFrontEnd::lock() {
    // By index: nothing here changes the list, but a camera's steps must not
    // invalidate the walk either.
    std::vector<Ref<FlxCamera>>& items = list->items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        FlxCamera* c = items[i].get();
        if (!drawable(c)) continue;
        if (FlxG::renderBlit) {
            c->checkResize();
            c->fill(c->bgColor, c->useBgAlphaBlending, 1);
            if (c->screen) c->screen->dirty = true;
            continue;
        }
        c->clearDrawStack();
        if (c->canvas) c->canvas->graphics().clear();
        // Tile mode takes colour and alpha apart: 0x80FF0000 becomes colour 0x00FF0000 with alpha
        // 128 / 255, about 0.5. The blit branch passes the whole colour and an alpha of 1.
        c->fill(c->bgColor & 0x00ffffffu, c->useBgAlphaBlending, ((c->bgColor >> 24) & 0xffu) / 255.0);
    }
}

void CameraFrontEnd::render() {
    if (!FlxG::renderTile) return;
    std::vector<Ref<FlxCamera>>& items = list->items;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (FlxCamera* c = items[i].get(); drawable(c)) c->render();
}

void CameraFrontEnd::unlock() {
    std::vector<Ref<FlxCamera>>& items = list->items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        FlxCamera* c = items[i].get();
        if (!drawable(c)) continue;
        c->drawFX();
        if (FlxG::renderBlit && c->screen) c->screen->dirty = true;
    }
}

void CameraFrontEnd::update(double elapsed) {
    std::vector<Ref<FlxCamera>>& items = list->items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        FlxCamera* c = items[i].get();
        // Visibility is not asked for, so a hidden camera keeps updating.
        if (c && c->exists && c->active) c->update(elapsed);
    }
}

void CameraFrontEnd::resize() {
    std::vector<Ref<FlxCamera>>& items = list->items;
    // Hidden and inactive cameras are told too, so they do not miss a size change.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (FlxCamera* c = items[i].get()) c->onResize();
}

}  // namespace flx
