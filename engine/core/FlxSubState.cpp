#include "engine/core/FlxSubState.h"

#include "engine/core/FlxG.h"
#include "engine/render/FlxCamera.h"

namespace flx {

FlxSubState::FlxSubState(std::uint32_t bgColor) : FlxState(0) {
    // The tile-mode background sprite comes with the sprite layer.
    FlxSubState::set_bgColor(bgColor);
}

FlxSubState::~FlxSubState() = default;

void FlxSubState::close() {
    if (_parentState && _parentState->subState.get() == this) _parentState->closeSubState();
}

void FlxSubState::draw() {
    if (FlxG::renderBlit) {
        if (FlxCameraList* list = get_cameras()) {
            for (const Ref<FlxCamera>& camera : list->items)
                if (camera) camera->fill(_bgColor);
        }
    }
    FlxState::draw();
}

void FlxSubState::destroy() {
    FlxState::destroy();
    closeCallback = nullptr;
    openCallback = nullptr;
    _parentState = nullptr;
}

std::uint32_t FlxSubState::get_bgColor() const { return _bgColor; }

std::uint32_t FlxSubState::set_bgColor(std::uint32_t color) { return _bgColor = color; }

}  // namespace flx
