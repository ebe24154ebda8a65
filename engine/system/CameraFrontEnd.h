#pragma once
// The camera list and the default draw targets. The rendering issue adds the
// cameras' display sprites (inserted below the game's input container).
#include <cstdint>

#include "engine/render/FlxCamera.h"

namespace flx {

class CameraFrontEnd {
public:
    CameraFrontEnd();

    // Cameras in draw order; also every object's default draw targets.
    Ref<FlxCameraList> list;
    bool useBufferLocking = false;

    FlxCamera* add(const Ref<FlxCamera>& camera);
    // Destroys every camera, then installs `camera` (or a new full-game
    // camera) as FlxG::camera with ID 0.
    void reset(const Ref<FlxCamera>& camera = nullptr);
    void resize() {}

    std::uint32_t get_bgColor() const;
    std::uint32_t set_bgColor(std::uint32_t color);
};

}  // namespace flx
