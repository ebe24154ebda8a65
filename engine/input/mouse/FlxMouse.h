#pragma once
// The engine's mouse (FlxG::mouse): three buttons, the wheel and the pointer
// position, fed by the stage's mouse events, and the cursor shown over the
// game: a bitmap in the game's input container, or the system's pointer.
//
// Events change the buttons at once; update() rolls them once per step and
// takes the position from the stage (the game object's own coordinates,
// divided by the scale mode's scale). The stage's listeners reach the mouse
// through a hook that destroy() and the destructor clear, so a mouse that is
// gone never receives an event.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/input/FlxPointer.h"
#include "engine/input/IFlxInputManager.h"
#include "engine/input/mouse/FlxMouseButton.h"
#include "engine/input/mouse/MouseRecord.h"
#include "engine/util/Ref.h"

namespace platform {
class Bitmap;
class BitmapData;
class Sprite;
class Stage;
}  // namespace platform

namespace flx {

class FlxMouse : public FlxPointer, public IFlxInputManager {
public:
    // The default cursor image.
    static inline const std::string CURSOR_ASSET = "flx/images/ui/cursor.png";

    // Listens to the current stage, when there is one.
    explicit FlxMouse(platform::Sprite* cursorContainer);
    // Listens to the given stage (null: none).
    FlxMouse(platform::Sprite* cursorContainer, platform::Stage* stage);
    ~FlxMouse() override;
    FlxMouse(const FlxMouse&) = delete;
    FlxMouse& operator=(const FlxMouse&) = delete;

    // When false, button and wheel events are ignored.
    bool enabled = true;
    // Delta of the last wheel event, kept for one update.
    std::int32_t wheel = 0;
    Ref<platform::Sprite> cursorContainer;

    bool get_visible() const { return _visible; }
    bool set_visible(bool value);
    bool get_useSystemCursor() const { return _useSystemCursor; }
    bool set_useSystemCursor(bool value);

    bool get_pressed() const { return _leftButton->get_pressed(); }
    bool get_justPressed() const { return _leftButton->get_justPressed(); }
    bool get_justReleased() const { return _leftButton->get_justReleased(); }
    std::int32_t get_justPressedTimeInTicks() const { return _leftButton->justPressedTimeInTicks; }
    bool get_pressedRight() const { return _rightButton->get_pressed(); }
    bool get_justPressedRight() const { return _rightButton->get_justPressed(); }
    bool get_justReleasedRight() const { return _rightButton->get_justReleased(); }
    std::int32_t get_justPressedTimeInTicksRight() const { return _rightButton->justPressedTimeInTicks; }
    bool get_pressedMiddle() const { return _middleButton->get_pressed(); }
    bool get_justPressedMiddle() const { return _middleButton->get_justPressed(); }
    bool get_justReleasedMiddle() const { return _middleButton->get_justReleased(); }
    std::int32_t get_justPressedTimeInTicksMiddle() const { return _middleButton->justPressedTimeInTicks; }
    // The world position changed since the last update (a camera scrolling
    // under a still pointer counts).
    bool get_justMoved() const { return x != _prevX || y != _prevY; }

    void destroy() override;
    void reset() override;
    void update() override;
    void onFocus() override;
    void onFocusLost() override;

    // Puts a cursor image into the container: the default one for a null
    // bitmap; an asset id's image, or an empty image when the id names no
    // image (or is not a plain library id). Visibility does not change.
    void load(const Ref<platform::BitmapData>& graphic = nullptr, double scale = 1, int xOffset = 0,
              int yOffset = 0);
    void load(const std::string& assetId, double scale = 1, int xOffset = 0, int yOffset = 0);
    void unload();

    // Null when nothing changed since the last record.
    std::optional<MouseRecord> record();
    void playback(const MouseRecord& record);

    // The game object's view of the platform pointer: stage position less
    // the game's offset, in its unscaled coordinates.
    double gameMouseX() const;
    double gameMouseY() const;

    Ref<FlxMouseButton> _leftButton;
    Ref<FlxMouseButton> _middleButton;
    Ref<FlxMouseButton> _rightButton;
    Ref<platform::Bitmap> _cursor;
    Ref<platform::BitmapData> _cursorBitmapData;
    bool _wheelUsed = false;
    bool _visibleWhenFocusLost = true;
    std::int32_t _lastX = 0;
    std::int32_t _lastY = 0;
    std::int32_t _lastWheel = 0;
    std::int32_t _lastLeftButtonState = 0;
    std::int32_t _prevX = 0;
    std::int32_t _prevY = 0;
    platform::Stage* _stage = nullptr;

private:
    struct Hook {
        FlxMouse* mouse = nullptr;
    };
    std::shared_ptr<Hook> _hook;
    int _listenerIds[8] = {};
    bool _listeningToGameStart = false;
    bool _visible = true;
    bool _useSystemCursor = false;

    void listen();
    void unlisten();
    void showCursor();
    void hideCursor();
    void showSystemCursor();
    void hideSystemCursor();
    void onGameStart();
    void onMouseWheel(std::int32_t delta);
    void onMouseLeave();
    void placeCursor(const Ref<platform::Bitmap>& cursor, double scale, int xOffset, int yOffset);
    platform::Stage* liveStage() const;
};

}  // namespace flx
