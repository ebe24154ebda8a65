/*
 * Edits the angle and scale of one sprite with the pointer: activate picks the sprite, update
 * refreshes the markers and turns presses into an action, and draw paints the markers of the
 * latest update. Positions are held relative to the camera, and the scroll is added back where an
 * angle is measured in the world. A press records the starting point, direction and scale, and
 * later frames compute from these records, so rounding does not build up. The state-switch handler
 * can drop the target between frames, which is why update and draw test it.
 */
#include "engine/debug/interaction/Transform.h"

#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/debug/DebuggerFrontEnd.h"
#include "engine/debug/DebuggerImages.h"
#include "engine/debug/interaction/Interaction.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/math/FlxAngle.h"
#include "engine/math/FlxMath.h"
#include "engine/math/FlxPoint.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/SignalFrontEnd.h"
#include "engine/util/NumberText.h"
#include "platform/display/Graphics.h"

namespace flx {

namespace {

constexpr std::uint32_t kColor = 0xFF00FF;

Transform::Vec cameraScroll() {
    const FlxCamera* camera = FlxG::camera;
    return camera ? Transform::Vec{camera->scroll.x, camera->scroll.y} : Transform::Vec{};
}

}  // namespace

// Clears the shared cell first, so a state-switch handler that still holds it finds null instead
// of a dead tool.
Transform::~Transform() {
    *_self = nullptr;
    Transform::destroy();
}

void Transform::destroy() {
    if (FlxG::signals && _switchHandle) FlxG::signals->preStateSwitch.remove(_switchHandle);
    _switchHandle = {};
    _target = nullptr;
    _tooltip = nullptr;
    _actionHappening = false;
    _actionMarker = -1;
    Tool::destroy();
}

Tool* Transform::init(Interaction* brain) {
    Tool::init(brain);
    _name = "Transform";
    setButton(debugger_images::transformTool());
    setCursor(debugger_images::transformCursorDefault());
    brain->registerCustomCursor(CURSOR_ROTATE, debugger_images::transformCursorRotate());
    brain->registerCustomCursor(CURSOR_SCALE_X, debugger_images::transformCursorScaleX());
    brain->registerCustomCursor(CURSOR_SCALE_Y, debugger_images::transformCursorScaleY());
    brain->registerCustomCursor(CURSOR_SCALE_XY, debugger_images::transformCursorScaleXY());
    _tooltip = Tooltip::add(nullptr, "");
    _tooltip->textField->setWordWrap(false);
    _markers = {};
    // Hides the new tooltip as well as clearing the action, so it has to come after the tooltip
    // exists.
    stopAction();
    // A screen change never leaves the tool holding an object of the old screen.
    std::shared_ptr<Transform*> self = _self;
    // The handler captures the shared cell, not this: the cell can outlive the tool, and its null
    // then says there is nothing left to clear.
    if (FlxG::signals) _switchHandle = FlxG::signals->preStateSwitch.add([self] {
        if (*self) (*self)->_target = nullptr;
    });
    return this;
}

// The search ends at the first on-screen object, sprite or not: with a non-sprite ahead of a
// sprite in the selection, no target is set. A selection without live members returns early and
// leaves shouldDrawItemsSelection as it was.
void Transform::activate() {
    _target = nullptr;
    if (!_brain || !_brain->selectedItems) return;
    const std::vector<Ref<FlxBasic>>& members = _brain->selectedItems->members;
    bool empty = true;
    for (const Ref<FlxBasic>& m : members) empty = empty && !m;
    if (empty) return;
    for (const Ref<FlxBasic>& m : members) {
        auto* object = dynamic_cast<FlxObject*>(m.get());
        if (!object || !object->scrollFactor || !FlxG::camera || !object->isOnScreen()) continue;
        if (auto* sprite = dynamic_cast<FlxSprite*>(object)) _target = Ref<FlxSprite>(sprite);
        break;
    }
    _brain->shouldDrawItemsSelection = false;
}

void Transform::deactivate() {
    if (_brain) _brain->shouldDrawItemsSelection = true;
}

// The order matters: the area feeds the markers, the markers feed the hit test, and a press found
// there runs its first updateAction in the same frame. What an action changes reaches the markers
// on the next update.
void Transform::update() {
    if (!isActive() || !_target || !_brain->flxPointer) return;
    const Vec scroll = cameraScroll();
    _mouseCursor = {_brain->flxPointer->x - scroll.x, _brain->flxPointer->y - scroll.y};
    updateTargetArea();
    updateMarkersPosition();
    handleInteractionsWithMarkersUI();
    if (_actionHappening) {
        updateAction();
        if (_brain->pointerJustReleased) stopAction();
    }
}

void Transform::updateTargetArea() {
    if (!_target) {
        _targetArea = {};
        return;
    }
    const Vec scroll = cameraScroll();
    _targetArea = {_target->x - scroll.x, _target->y - scroll.y, _target->width, _target->height};
}

// Numbers the corners clockwise from the top left, matching the MARKER_ constants. An area at
// (100, 50) of 32 by 16 gives (95, 45), (137, 45), (137, 71) and (95, 71).
void Transform::updateMarkersPosition() {
    const auto& [x, y, w, h] = _targetArea;
    const double p = OUTLINE_PADDING;
    _markers[0] = {x - p, y - p};
    _markers[1] = {x + w + p, y - p};
    _markers[2] = {x + w + p, y + h + p};
    _markers[3] = {x - p, y + h + p};
    if (_target && _target->angle != 0) updateMarkersRotation(w + 2 * p, h + 2 * p);
}

// Turns the corners about the centre of the padded box, taken from marker 0 before the loop
// overwrites it. For a 42 by 26 box at (95, 45) the centre is (116, 58), and at 90 degrees marker
// 0 moves to about (129, 37).
void Transform::updateMarkersRotation(double width, double height) {
    const double a = _target->angle * M_PI / 180;
    const double c = FlxMath::fastCos(a), s = FlxMath::fastSin(a);
    const double cx = _markers[0].x + width * 0.5, cy = _markers[0].y + height * 0.5;
    for (Vec& m : _markers) {
        const double dx = m.x - cx, dy = m.y - cy;
        m = {cx + dx * c - dy * s, cy + dx * s + dy * c};
    }
}

// Leaves the cursor alone during an action, so dragging away from a marker keeps its shape. If two
// markers are in reach, hovering shows the cursor of the later one, while a press starts the
// earlier one and ends the loop.
void Transform::handleInteractionsWithMarkersUI() {
    if (_actionHappening) return;
    const char* name = "";
    for (int i = 0; i < 4; ++i) {
        const double dx = _markers[static_cast<std::size_t>(i)].x - _mouseCursor.x;
        const double dy = _markers[static_cast<std::size_t>(i)].y - _mouseCursor.y;
        if (std::sqrt(dx * dx + dy * dy) > MARKER_INTERACTION_DISTANCE) continue;
        name = getCursorNameByMarker(i);
        if (_brain->pointerJustPressed) {
            startAction(i);
            break;
        }
    }
    if (*name == '\0') useDefaultCursor();
    else if (cursorInUse != name) setCursorInUse(name);
}

// Needs a non-null pointer in the brain and markers already placed, both of which update sees to
// before the hit test.
void Transform::startAction(int marker) {
    if (_actionHappening || !_target) return;
    _actionMarker = marker;
    _actionHappening = true;
    const Vec scroll = cameraScroll();
    _actionStartPoint = {_brain->flxPointer->x - scroll.x, _brain->flxPointer->y - scroll.y};
    // The rotation marker in the world, as the pointer's angle is taken
    // there: with the camera scrolled a camera-relative marker would make
    // the sprite jump at the press.
    _actionTargetStartAngle = FlxAngle::angleBetweenPoint(
        _target.get(), FlxPoint::weak(_markers[0].x + scroll.x, _markers[0].y + scroll.y), true);
    _actionTargetStartScale = {_target->scale->x, _target->scale->y};
}

void Transform::stopAction() {
    _actionHappening = false;
    _actionMarker = -1;
    if (_tooltip) _tooltip->setVisible(false);
}

void Transform::updateAction() {
    if (!_actionHappening || _actionMarker < 0) return;
    if (_actionMarker == MARKER_ROTATE) updateRotateAction();
    else updateScaleAction();
}

const char* Transform::getCursorNameByMarker(int marker) {
    switch (marker) {
        case MARKER_ROTATE: return CURSOR_ROTATE;
        case MARKER_SCALE_X: return CURSOR_SCALE_X;
        case MARKER_SCALE_XY: return CURSOR_SCALE_XY;
        case MARKER_SCALE_Y: return CURSOR_SCALE_Y;
        default: return "";
    }
}

std::string Transform::formatFloat(double value) {
    const int precision = FlxG::debugger ? FlxG::debugger->precision : 3;
    return numberToText(FlxMath::roundDecimal(value, precision));
}

void Transform::showTooltip(const std::string& message) {
    if (!_tooltip || !_target) return;
    if (!_tooltip->visible) _tooltip->setVisible(true);
    const Vec scroll = cameraScroll();
    const platform::GeomPoint at = _brain->viewToStage().transformPoint(_target->x - scroll.x, _target->y - scroll.y);
    _tooltip->reposition(at.x, at.y);
    _tooltip->setText(message);
}

// The angle is the sweep from the direction stored at the press to the present one: from -135 to
// -90 degrees gives 45. Both are measured in the world, so the raw pointer is used, not
// _mouseCursor.
void Transform::updateRotateAction() {
    const double angle = FlxAngle::angleBetweenPoint(
                             _target.get(), FlxPoint::weak(_brain->flxPointer->x, _brain->flxPointer->y), true) -
                         _actionTargetStartAngle;
    _target->set_angle(angle);
    showTooltip("deg: " + formatFloat(angle) + "\nrad: " + formatFloat(angle * M_PI / 180));
}

void Transform::updateScaleActionDirection() {
    _actionScaleDirection = {_mouseCursor.x - _actionStartPoint.x >= 0 ? 1.0 : -1.0,
                             _mouseCursor.y - _actionStartPoint.y >= 0 ? 1.0 : -1.0};
}

// Each axis adds the signed drag since the press, divided by RESIZE_STEP, to the starting scale:
// 25 pixels right turns 1.0 into 3.5, and 15 pixels left turns it into -0.5, as nothing clamps the
// result. updateHitbox comes after the scale changes and before the readout, which shows width and
// height.
void Transform::updateScaleAction() {
    updateScaleActionDirection();
    const double dx = std::fabs(_mouseCursor.x - _actionStartPoint.x) * _actionScaleDirection.x / RESIZE_STEP;
    const double dy = std::fabs(_mouseCursor.y - _actionStartPoint.y) * _actionScaleDirection.y / RESIZE_STEP;
    if (_actionMarker == MARKER_SCALE_X || _actionMarker == MARKER_SCALE_XY)
        _target->scale->set_x(_actionTargetStartScale.x + dx);
    if (_actionMarker == MARKER_SCALE_XY || _actionMarker == MARKER_SCALE_Y)
        _target->scale->set_y(_actionTargetStartScale.y + dy);
    _target->updateHitbox();
    _target->origin->set(_target->frameWidth * 0.5, _target->frameHeight * 0.5);
    showTooltip("w: " + formatFloat(_target->width) + "\nh: " + formatFloat(_target->height));
}

void Transform::draw() {
    platform::Graphics* gfx = _brain ? _brain->getDebugGraphics() : nullptr;
    if (!gfx || !_target || !isActive()) return;
    drawTargetAreaOutline(*gfx);
    drawMarkers(*gfx);
    _brain->flushDebugGraphics();
}

void Transform::drawTargetAreaOutline(platform::Graphics& gfx) {
    gfx.lineStyle(0.9, kColor, 1.0, false, platform::LineScaleMode::NORMAL, platform::CapsStyle::SQUARE);
    gfx.moveTo(_markers[0].x, _markers[0].y);
    // Returns to marker 0 at the end; without that the left edge would stay open.
    for (int i : {0, 1, 2, 3, 0}) gfx.lineTo(_markers[static_cast<std::size_t>(i)].x, _markers[static_cast<std::size_t>(i)].y);
}

void Transform::drawMarkers(platform::Graphics& gfx) {
    gfx.lineStyle(0.9, kColor, 1.0, false, platform::LineScaleMode::NORMAL, platform::CapsStyle::SQUARE);
    gfx.beginFill(kColor);
    gfx.drawCircle(_markers[0].x, _markers[0].y, 2.7);
    for (std::size_t i = 1; i < 4; ++i)
        gfx.drawRect(_markers[i].x - MARKER_SIZE / 2, _markers[i].y - MARKER_SIZE / 2, MARKER_SIZE, MARKER_SIZE);
    gfx.endFill();
}

}  // namespace flx
