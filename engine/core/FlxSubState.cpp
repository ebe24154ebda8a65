/*
 * Paints a background colour behind the group's own members and asks the parent state for closing.
 * When blitting, draw fills every camera with the stored colour; otherwise it draws a sprite whose
 * pixel set_bgColor keeps in step. FlxState links the parent before create runs.
 */
#include "engine/core/FlxSubState.h"

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/FlxBGSprite.h"
#include "platform/display/BitmapData.h"

namespace flx {

FlxSubState::FlxSubState(std::uint32_t bgColor) : FlxState(0) {
    // The sprite must exist before the colour is set, or its pixel would miss that colour.
    if (FlxG::renderTile) _bgSprite = make<FlxBGSprite>();
    FlxSubState::set_bgColor(bgColor);
}

FlxSubState::~FlxSubState() = default;

void FlxSubState::close() {
    // Only a request: the parent acts on it in tryUpdate. The identity test keeps a replaced
    // sub-state from closing its successor.
    if (_parentState && _parentState->subState.get() == this) _parentState->closeSubState();
}

void FlxSubState::draw() {
    if (FlxG::renderBlit) {
        if (FlxCameraList* list = get_cameras()) {
            for (const Ref<FlxCamera>& camera : list->items)
                if (camera) camera->fill(_bgColor);
        }
    } else if (_bgSprite) {
        _bgSprite->draw();
    }
    FlxState::draw();
}

void FlxSubState::destroy() {
    FlxState::destroy();
    closeCallback = nullptr;
    openCallback = nullptr;
    _parentState = nullptr;
    // Dropped, not destroyed.
    _bgSprite = nullptr;
}

std::uint32_t FlxSubState::get_bgColor() const { return _bgColor; }

std::uint32_t FlxSubState::set_bgColor(std::uint32_t color) {
    if (FlxG::renderTile && _bgSprite && _bgSprite->graphic && _bgSprite->graphic->bitmap)
        _bgSprite->graphic->bitmap->setPixel32(0, 0, color);
    return _bgColor = color;
}

}  // namespace flx
