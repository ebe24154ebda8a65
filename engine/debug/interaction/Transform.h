#pragma once
// The transform tool: switched on, it takes the first selected sprite on
// screen as its target and outlines it with four corner markers, 5 pixels
// outside its area, turned with the sprite. Near a marker the cursor shows
// what it does; a press on it starts an action until the release: the top
// left marker rotates the sprite, the top right one scales it horizontally,
// the bottom right one both ways (10 pixels of pointer movement per 1.0 of
// scale) and the bottom left one vertically. A readout next to the sprite
// shows the angle or the new size, rounded to the debugger's precision.
#include <array>
#include <string>

#include "engine/debug/Tooltip.h"
#include "engine/debug/interaction/Tool.h"
#include "engine/util/FlxSignal.h"

namespace platform {
class Graphics;
}

namespace flx {

class FlxSprite;

class Transform : public Tool {
public:
    static constexpr double OUTLINE_PADDING = 5;
    static constexpr double MARKER_SIZE = 3;
    static constexpr double MARKER_INTERACTION_DISTANCE = 5;
    static constexpr double RESIZE_STEP = 10;
    static constexpr const char* CURSOR_ROTATE = "transformRotate";
    static constexpr const char* CURSOR_SCALE_X = "transformScaleX";
    static constexpr const char* CURSOR_SCALE_Y = "transformScaleY";
    static constexpr const char* CURSOR_SCALE_XY = "transformScaleXY";
    static constexpr int MARKER_ROTATE = 0;
    static constexpr int MARKER_SCALE_X = 1;
    static constexpr int MARKER_SCALE_XY = 2;
    static constexpr int MARKER_SCALE_Y = 3;

    struct Vec {
        double x = 0, y = 0;
    };

    Transform() = default;
    ~Transform() override;

    Tool* init(Interaction* brain) override;
    void update() override;
    void draw() override;
    void activate() override;
    void deactivate() override;
    void destroy() override;

    void startAction(int marker);
    void stopAction();
    void updateAction();
    static const char* getCursorNameByMarker(int marker);
    static std::string formatFloat(double value);
    void showTooltip(const std::string& message);

    FlxSprite* target() const { return _target.get(); }
    bool actionHappening() const { return _actionHappening; }
    int actionMarker() const { return _actionMarker; }
    // Camera-relative marker positions, by marker number.
    const std::array<Vec, 4>& markers() const { return _markers; }
    TooltipOverlay* tooltip() const { return _tooltip.get(); }

private:
    Vec _actionTargetStartScale;
    double _actionTargetStartAngle = 0;
    Vec _actionStartPoint;
    bool _actionHappening = false;
    int _actionMarker = -1;
    Vec _actionScaleDirection;
    Ref<TooltipOverlay> _tooltip;
    std::array<Vec, 4> _markers{};
    Ref<FlxSprite> _target;
    struct Area {
        double x = 0, y = 0, width = 0, height = 0;
    } _targetArea;
    Vec _mouseCursor;
    FlxSignalHandle _switchHandle;
    std::shared_ptr<Transform*> _self = std::make_shared<Transform*>(this);

    void updateTargetArea();
    void updateMarkersPosition();
    void updateMarkersRotation(double width, double height);
    void handleInteractionsWithMarkersUI();
    void updateRotateAction();
    void updateScaleAction();
    void updateScaleActionDirection();
    void drawTargetAreaOutline(platform::Graphics& gfx);
    void drawMarkers(platform::Graphics& gfx);
};

}  // namespace flx
