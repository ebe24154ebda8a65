#include "engine/render/FlxCamera.h"

#include "engine/core/FlxG.h"

namespace flx {

FlxCameraList* FlxCamera::_defaultCameras = nullptr;
double FlxCamera::defaultZoom = 1.0;

FlxCamera::FlxCamera(double x_, double y_, int width_, int height_, double zoom_)
    : x(x_), y(y_), width(width_ > 0 ? width_ : FlxG::width), height(height_ > 0 ? height_ : FlxG::height),
      zoom(zoom_ == 0 ? defaultZoom : zoom_), initialZoom(zoom) {}

}  // namespace flx
