#pragma once
// A state opened on top of another (pause menu, dialogs, transitions).
#include <cstdint>
#include <functional>

#include "engine/core/FlxState.h"

namespace flx {

class FlxBGSprite;

class FlxSubState : public FlxState {
public:
    explicit FlxSubState(std::uint32_t bgColor = 0);
    ~FlxSubState() override;

    std::function<void()> openCallback;
    std::function<void()> closeCallback;

    // Asks the parent to close this sub-state when it is still the open one.
    void close();
    // The state that opened this one; null before it opens and after destroy.
    FlxState* get_parentState() const { return _parentState; }

    void draw() override;
    void destroy() override;
    std::uint32_t get_bgColor() const override;
    std::uint32_t set_bgColor(std::uint32_t color) override;

private:
    friend class FlxState;
    // Raw back-pointer: the parent owns the sub-state, not the other way.
    FlxState* _parentState = nullptr;
    // The background in the tile render path: its one pixel is the colour.
    Ref<FlxBGSprite> _bgSprite;
    std::uint32_t _bgColor = 0;
    bool _created = false;
};

}  // namespace flx
