#include "engine/system/CameraFrontEnd.h"

#include "engine/core/FlxG.h"

namespace flx {

CameraFrontEnd::CameraFrontEnd() : list(make<FlxCameraList>()) { FlxCamera::_defaultCameras = list.get(); }

FlxCamera* CameraFrontEnd::add(const Ref<FlxCamera>& camera) {
    list->items.push_back(camera);
    return camera.get();
}

void CameraFrontEnd::reset(const Ref<FlxCamera>& camera) {
    // Take the list first: a camera's destroy must not see itself listed.
    std::vector<Ref<FlxCamera>> old;
    old.swap(list->items);
    for (const Ref<FlxCamera>& c : old)
        if (c) c->destroy();
    Ref<FlxCamera> main = camera ? camera : make<FlxCamera>(0, 0, FlxG::width, FlxG::height, 0);
    FlxG::camera = add(main);
    main->ID = 0;
    FlxCamera::_defaultCameras = list.get();
}

std::uint32_t CameraFrontEnd::get_bgColor() const { return FlxG::camera ? FlxG::camera->bgColor : 0xff000000u; }

std::uint32_t CameraFrontEnd::set_bgColor(std::uint32_t color) {
    for (const Ref<FlxCamera>& c : list->items)
        if (c) c->bgColor = color;
    return color;
}

}  // namespace flx
