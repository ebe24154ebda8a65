#pragma once
// The root of the display tree: one per window. Holds the frame rate the
// loop paces to and the window-facing settings.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Event.h"

namespace platform {

enum class StageDisplayState { NORMAL, FULL_SCREEN, FULL_SCREEN_INTERACTIVE };
enum class StageScaleMode { EXACT_FIT, NO_BORDER, NO_SCALE, SHOW_ALL };
enum class StageAlign { TOP, BOTTOM, LEFT, RIGHT, TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT };

// The window side of a stage (the Application implements it).
class StageHost {
public:
    virtual ~StageHost() = default;
    // Returns false when the window could not change.
    virtual bool setFullscreen(bool fullscreen) = 0;
    // Asks the window for a new size; false when it cannot change.
    virtual bool resizeWindow(int, int) { return false; }
};

class Stage : public DisplayObjectContainer {
public:
    Stage(int width = 0, int height = 0);
    ~Stage() override;

    // The stage of the running program: the most recently created one still
    // alive, or nullptr.
    static Stage* current();
    // Whether the stage still exists (holders of a raw pointer check first).
    static bool isLive(const Stage* stage);

    double stageWidth() const { return _width; }
    double stageHeight() const { return _height; }
    // Called by the window when its size changes; dispatches nothing (the
    // caller sends "resize").
    void setStageSize(int width, int height);

    // Frames per second the loop paces to; 0 means unpaced.
    double frameRate() const { return _frameRate; }
    void setFrameRate(double fps);

    // 0xRRGGBB the frame is cleared to.
    std::uint32_t color() const { return _color; }
    void setColor(std::uint32_t rgb) { _color = rgb & 0xFFFFFF; }

    StageDisplayState displayState() const { return _displayState; }
    // Asks the window to change; on a change "fullScreen" is dispatched.
    void setDisplayState(StageDisplayState state);

    StageScaleMode scaleMode() const { return _scaleMode; }
    void setScaleMode(StageScaleMode mode) { _scaleMode = mode; }
    StageAlign align() const { return _align; }
    void setAlign(StageAlign align) { _align = align; }

    // Type of the window's rendering context. Every window of this platform
    // has an OpenGL context, so that is the default; tests set others.
    const std::string& contextType() const { return _contextType; }
    void setContextType(std::string type) { _contextType = std::move(type); }

    // Asks the window for a new size (nothing happens without a window).
    bool resizeWindow(int width, int height) { return _host && _host->resizeWindow(width, height); }

    // The pointer's last reported position in stage pixels; the window
    // layer sets it before it sends a mouse event.
    double mouseX() const { return _mouseX; }
    double mouseY() const { return _mouseY; }
    void setMousePosition(double x, double y) {
        _mouseX = x;
        _mouseY = y;
    }

    // The topmost visible, mouse-enabled object whose box holds the stage
    // point, or nullptr when only the stage is there.
    DisplayObject* hitTest(double x, double y);
    // Sends a mouse event the way the window's pointer does: moves the
    // pointer to (stageX, stageY), tells the objects it left and entered
    // ("mouseOut" / "mouseOver", once each, not bubbling), then dispatches
    // the event at the object under it, bubbling up to the stage. Stage
    // listeners hear it unless a listener below stops its propagation.
    // "mouseLeave" leaves every object and goes to the stage alone.
    void dispatchMouseEvent(MouseEvent& event);

    // Whether the window has input focus, as last reported.
    bool focused() const { return _focused; }

    // Sends "enterFrame" to the stage and to every display object on it
    // that listens; allocates nothing.
    void broadcastEnterFrame();
    // Whether broadcastEnterFrame is running.
    bool inEnterFrame() const { return _inEnterFrame; }

    // Work for after the frame being made has been drawn and shown: the
    // window layer runs the tasks after each buffer swap (runFrameEnd), in
    // the order given. A listener of "enterFrame" uses it to change the
    // display tree for the next frame without touching this one (the
    // preloader starts the game so). Tasks added while they run wait for
    // the next frame's end.
    void callAtFrameEnd(std::function<void()> task);
    void runFrameEnd();

    // Records a focus report from the window and sends "activate" or
    // "deactivate" only when the focus really changed. Returns whether an
    // event was sent.
    bool updateFocus(bool focused);

    void setHost(StageHost* host) { _host = host; }

    Stage* asStage() override { return this; }

private:
    int _width;
    int _height;
    double _frameRate = 60;
    std::uint32_t _color = 0x000000;
    StageDisplayState _displayState = StageDisplayState::NORMAL;
    StageScaleMode _scaleMode = StageScaleMode::SHOW_ALL;
    StageAlign _align = StageAlign::TOP;
    bool _focused = true;
    double _mouseX = 0;
    double _mouseY = 0;
    StageHost* _host = nullptr;
    std::string _contextType = "opengl";
    Stage* _previous = nullptr;
    Event _enterFrame{Event::ENTER_FRAME};
    bool _inEnterFrame = false;
    std::vector<std::function<void()>> _frameEnd;
    // The objects under the pointer at the last mouse event, innermost
    // first, and the scratch list of the new ones (kept to spare a move the
    // allocation).
    std::vector<Ref<DisplayObject>> _hovered;
    std::vector<Ref<DisplayObject>> _hoverScratch;

    void updateHover(DisplayObject* target, double stageX, double stageY);
};

}  // namespace platform
