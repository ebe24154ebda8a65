#pragma once
// The debugger's movable panel: a translucent body under a title bar (with
// an optional icon), a two-pixel shadow, an optional resize handle and an
// optional close button. It is dragged by the title bar, resized by the
// handle, kept inside optional bounds and between a minimum and a maximum
// size. A window that cannot be closed remembers whether it is shown in the
// save slot's `windowSettings` list, at an index (`_id`) handed out in the
// order such windows are made.
//
// A window works in its parent's coordinates and hears the stage's pointer
// moves and releases from its first frame on the stage until destroy.
#include <memory>
#include <optional>
#include <string>

#include "engine/debug/FlxSystemButton.h"
#include "engine/util/Ref.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/geom/Rectangle.h"

namespace platform {
class Stage;
}

namespace flx {

class Window : public platform::Sprite {
public:
    static constexpr std::uint32_t BG_COLOR = 0xDD5F5F5F;
    static constexpr std::uint32_t HEADER_COLOR = 0xBB000000;
    static constexpr double HEADER_ALPHA = 0.8;
    static constexpr int HEADER_HEIGHT = 15;
    // Windows that cannot be closed made so far in this run; the next one
    // takes it as its save index.
    static inline int WINDOW_AMOUNT = 0;
    // Entries of a fresh `windowSettings` list.
    static constexpr int kSavedWindows = 10;

    explicit Window(const std::string& title, const Ref<platform::BitmapData>& icon = nullptr, double width = 0,
                    double height = 0, bool resizable = true, std::optional<platform::Rectangle> bounds = std::nullopt,
                    bool closable = false, bool alwaysOnTop = true);
    ~Window() override;

    struct Size {
        double x = 0, y = 0;
    };
    Size minSize{50, 30};
    Size maxSize;
    // The bar's button that shows this window's visibility; its owner sets it.
    Ref<FlxSystemButton> toggleButton;

    int windowWidth() const { return _width; }
    int windowHeight() const { return _height; }
    int id() const { return _id; }
    bool dragging() const { return _dragging; }
    bool resizing() const { return _resizing; }
    platform::TextField* title() const { return _title.get(); }
    FlxSystemButton* closeButton() const { return _closeButton.get(); }
    platform::Bitmap* iconBitmap() const { return _icon.get(); }
    platform::Bitmap* handle() const { return _handle.get(); }

    void bound();
    void updateBounds(std::optional<platform::Rectangle> bounds);
    void reposition(double x, double y);
    void resize(double width, double height);
    void updateSize();
    // Shows or hides; a window that cannot be closed stores the state.
    void setVisible(bool value);
    virtual void toggleVisible();
    void putOnTop();
    void loadSaveData();
    // `windowSettings` := ten trues, flushed.
    static void initSaveData();

    // Once per frame from the windows' owner; nothing in the base.
    virtual void update();
    // Drops the parts and listeners; the window stays in its parent.
    virtual void destroy();
    // destroy, then out of the parent (a closed window leaves nothing on
    // screen).
    void close();

protected:
    int _width = 0;
    int _height = 0;
    std::optional<platform::Rectangle> _bounds;
    Ref<platform::Bitmap> _background;
    Ref<platform::Bitmap> _header;
    Ref<platform::Bitmap> _shadow;
    Ref<platform::TextField> _title;
    Ref<platform::Bitmap> _handle;
    Ref<platform::Bitmap> _icon;
    Ref<FlxSystemButton> _closeButton;
    bool _overHeader = false;
    bool _overHandle = false;
    Size _drag;
    bool _dragging = false;
    bool _resizing = false;
    bool _resizable = true;
    bool _closable = false;
    bool _alwaysOnTop = true;
    int _id = 0;

private:
    // Reaches the window from stage listeners; cleared when it goes, so a
    // listener left on a stage does nothing.
    std::shared_ptr<Window*> _cell;
    platform::Stage* _listenStage = nullptr;
    int _initListener = 0;
    int _moveListener = 0;
    int _upListener = 0;
    int _downListener = 0;

    void init();
    void onMouseMove();
    void onMouseDown();
    void onMouseUp();
    void removeListeners();
};

}  // namespace flx
