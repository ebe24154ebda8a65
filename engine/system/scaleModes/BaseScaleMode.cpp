/*
 * Fits the game to a window size in a fixed order: shown size, window size, scale, offset, then
 * the game object's position. Each step reads what the earlier ones stored. A subclass changes the
 * fit by overriding updateGameSize() alone, and the alignment setters rerun just the offset and
 * position steps.
 */
#include "engine/system/scaleModes/BaseScaleMode.h"

#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

BaseScaleMode::BaseScaleMode()
    : deviceSize(FlxPoint::get()), gameSize(FlxPoint::get()), scale(FlxPoint::get()), offset(FlxPoint::get()) {}

// The four points came from FlxPoint's pool and go back to it.
BaseScaleMode::~BaseScaleMode() {
    deviceSize->put();
    gameSize->put();
    scale->put();
    offset->put();
}

void BaseScaleMode::onMeasure(int width, int height) {
    if (width <= 0 || height <= 0) return;
    // The logical size is restored first, because the scale divides by it and an updateGameSize()
    // override may read it.
    FlxG::width = FlxG::initialWidth;
    FlxG::height = FlxG::initialHeight;
    updateGameSize(width, height);
    updateDeviceSize(width, height);
    updateScaleOffset();
    updateGamePosition();
}

void BaseScaleMode::updateGameSize(int width, int height) { gameSize->set(width, height); }

void BaseScaleMode::updateDeviceSize(int width, int height) { deviceSize->set(width, height); }

// With a logical width of 320, an initial zoom of 2 and a shown width of 1280, the x scale is 1280
// / (320 * 2) = 2.
void BaseScaleMode::updateScaleOffset() {
    scale->set_x(gameSize->x / (FlxG::width * FlxG::initialZoom));
    scale->set_y(gameSize->y / (FlxG::height * FlxG::initialZoom));
    updateOffsetX();
    updateOffsetY();
}

namespace {
// A band of -62.5 pixels is placed at -62: halves go up.
double centred(double device, double game) { return saturatingToInt32(std::ceil((device - game) * 0.5)); }
}  // namespace

// The offset is negative when the game is wider than the window: a 1000-pixel game in an 800-pixel
// window sits at -100 centred and at -200 aligned right.
void BaseScaleMode::updateOffsetX() {
    switch (horizontalAlign) {
        case FlxHorizontalAlign::LEFT: offset->set_x(0); break;
        case FlxHorizontalAlign::CENTER: offset->set_x(centred(deviceSize->x, gameSize->x)); break;
        case FlxHorizontalAlign::RIGHT: offset->set_x(deviceSize->x - gameSize->x); break;
    }
}

void BaseScaleMode::updateOffsetY() {
    switch (verticalAlign) {
        case FlxVerticalAlign::TOP: offset->set_y(0); break;
        case FlxVerticalAlign::CENTER: offset->set_y(centred(deviceSize->y, gameSize->y)); break;
        case FlxVerticalAlign::BOTTOM: offset->set_y(deviceSize->y - gameSize->y); break;
    }
}

void BaseScaleMode::updateGamePosition() {
    if (!FlxG::game) return;
    FlxG::game->x = offset->x;
    FlxG::game->y = offset->y;
}

FlxHorizontalAlign BaseScaleMode::set_horizontalAlign(FlxHorizontalAlign value) {
    horizontalAlign = value;
    updateOffsetX();
    updateGamePosition();
    return value;
}

FlxVerticalAlign BaseScaleMode::set_verticalAlign(FlxVerticalAlign value) {
    verticalAlign = value;
    updateOffsetY();
    updateGamePosition();
    return value;
}

}  // namespace flx
