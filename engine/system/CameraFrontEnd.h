#pragma once
// The register of cameras (FlxG::cameras): the list in the order added (a
// camera's ID is its index), the default draw targets, the cameras' display
// sprites as children of the game object (in list order, below the input
// container), the signals about cameras, the background colour of all
// cameras, effects on all of them and the per-frame camera steps.
//
// Lifetime: `remove` destroys a camera before it dispatches cameraRemoved,
// so the listeners get a destroyed (but not freed) camera; it is freed when
// the dispatch has ended and nobody else holds it. The camera `reset` makes
// main (FlxG::camera) is held until the next reset, so the accessor never
// points at a freed camera.
//
// Main thread only.
#include <cstdint>
#include <optional>

#include "engine/render/FlxCamera.h"
#include "engine/util/FlxAxes.h"
#include "engine/util/FlxSignal.h"

namespace flx {

class CameraFrontEnd {
public:
    CameraFrontEnd();

    // Every camera, in draw order.
    Ref<FlxCameraList> list;
    // The default draw targets; published as FlxCamera::_defaultCameras.
    Ref<FlxCameraList> defaults;
    FlxSignal1<FlxCamera*> cameraAdded;
    FlxSignal1<FlxCamera*> cameraRemoved;
    // Dispatched by a camera whose size or scale changed.
    FlxSignal1<FlxCamera*> cameraResized;
    // Kept for callers; the bitmaps here have no lock, so it changes nothing.
    bool useBufferLocking = false;

    FlxCamera* add(const Ref<FlxCamera>& camera, bool defaultDrawTarget = true);
    // Null or unlisted: nothing happens.
    void remove(FlxCamera* camera, bool destroy = true);
    // Removes (and destroys) every camera, then installs `camera` (or a new
    // camera of the game's size) as FlxG::camera with ID 0.
    void reset(const Ref<FlxCamera>& camera = nullptr);
    void setDefaultDrawTarget(FlxCamera* camera, bool value);

    std::uint32_t get_bgColor() const;
    std::uint32_t set_bgColor(std::uint32_t color);

    void flash(std::uint32_t color = 0xffffffffu, double duration = 1, FlxCamera::Callback onComplete = nullptr,
               bool force = false);
    void fade(std::uint32_t color = 0xff000000u, double duration = 1, bool fadeIn = false,
              FlxCamera::Callback onComplete = nullptr, bool force = false);
    void shake(double intensity = 0.05, double duration = 0.5, FlxCamera::Callback onComplete = nullptr,
               bool force = true, std::optional<FlxAxes> axes = std::nullopt);

    // The per-frame steps of the game object's draw: clear and fill, render
    // the draw stacks, draw the effect overlays.
    void lock();
    void render();
    void unlock();
    void update(double elapsed);
    void resize();

private:
    Ref<FlxCamera> _main;
};

}  // namespace flx
