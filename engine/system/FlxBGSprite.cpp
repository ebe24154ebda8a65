/*
 * Makes a white 1 by 1 graphic and replaces the sprite's draw with one that stretches it over the
 * view of each existing, visible camera.
 */
#include "engine/system/FlxBGSprite.h"

#include "engine/core/FlxG.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/BitmapFrontEnd.h"

namespace flx {

FlxBGSprite::FlxBGSprite() : FlxSprite(0, 0) {
    makeGraphic(1, 1, 0xFFFFFFFFu, true, FlxG::bitmap ? FlxG::bitmap->getUniqueKey("bg_graphic_") : "bg_graphic_");
    scrollFactor->set(0, 0);
}

void FlxBGSprite::draw() {
    FlxCameraList* list = get_cameras();
    if (!list || !_frame) return;
    for (std::size_t i = 0; i < list->items.size(); ++i) {
        FlxCamera* camera = list->items[i].get();
        if (!camera || !camera->visible || !camera->exists) continue;
        _matrix.identity();
        // Scaling one pixel by the view size gives the view size: a 640 by 480 view gets a 640 by
        // 480 rectangle.
        _matrix.scale(camera->viewWidth, camera->viewHeight);
        camera->drawPixels(_frame.get(), nullptr, _matrix, colorTransform ? &*colorTransform : nullptr, std::nullopt,
                           false, nullptr);
    }
}

}  // namespace flx
