/*
 * Runs one view of the game: it follows a target, places the display objects that show it, plays
 * shake, flash and fade, and takes in draw calls. Each update moves the scroll, limits it,
 * advances the effects and puts the sprite back at rest before a shake displaces it.
 * FlxG::renderBlit picks the drawing path: pixels go straight into a buffer, or quads and
 * triangles gather in batches linked in draw order. render plays those batches back, and
 * clearDrawStack returns them to pools shared by all cameras. A change of size or scale works out
 * the view offsets and placements again and announces a resize once construction is over.
 */
#include "engine/render/FlxCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/core/FlxObject.h"
#include "engine/graphics/FlxFrame.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/math/FlxRandom.h"
#include "engine/render/FlxColorTransformUtil.h"
#include "engine/render/FlxGraphicsShader.h"
#include "engine/render/tile/FlxDrawBaseItem.h"
#include "engine/render/tile/FlxDrawQuadsItem.h"
#include "engine/render/tile/FlxDrawTrianglesItem.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/system/CameraFrontEnd.h"
#include "engine/system/scaleModes/BaseScaleMode.h"
#include "platform/display/Graphics.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace flx {

FlxCameraList* FlxCamera::_defaultCameras = nullptr;
double FlxCamera::defaultZoom = 1.0;
// Free lists of finished batches, linked through nextTyped. clearDrawStack pushes onto them;
// startQuadBatch and getNewDrawTrianglesItem pop from them, whichever camera filled them.
FlxDrawQuadsItem* FlxCamera::_storageTilesHead = nullptr;
FlxDrawTrianglesItem* FlxCamera::_storageTrianglesHead = nullptr;
// Scratch space for drawTrianglesBlit, as are the point and rectangle below. All cameras share it,
// so its contents mean nothing after the call.
std::vector<double> FlxCamera::drawVertices;
FlxPoint FlxCamera::renderPoint;
FlxRect FlxCamera::renderRect;

platform::Sprite& FlxCamera::trianglesSprite() {
    // Made on first use and kept for the run: its graphics keep their
    // capacity from one triangle set to the next.
    static platform::Sprite* sprite = [] {
        auto* s = new platform::Sprite();
        // This reference is never given back, so a temporary reference taken and dropped during a
        // draw cannot bring the count to zero.
        s->retain();
        return s;
    }();
    return *sprite;
}

namespace {

// Counts as 1 while there is no scale mode or it has no scale, so a camera can be built and placed
// before one is set.
double scaleModeX() { return FlxG::scaleMode && FlxG::scaleMode->scale ? FlxG::scaleMode->scale->x : 1.0; }
double scaleModeY() { return FlxG::scaleMode && FlxG::scaleMode->scale ? FlxG::scaleMode->scale->y : 1.0; }

double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// The upper limit wins when the limits cross; an absent limit does not limit.
double bound(double value, std::optional<double> min, std::optional<double> max) {
    if (min && value < *min) value = *min;
    if (max && value > *max) value = *max;
    return value;
}

// v · 0 is 0 for every finite v and NaN otherwise: one test for all six.
inline bool matrixFinite(const FlxMatrix& m) {
    // A NaN in any term survives the additions and compares unequal to 0. Fast-math compiler
    // options, which may treat v · 0 as 0, would defeat this test.
    return (m.a * 0 + m.b * 0) + (m.c * 0 + m.d * 0) + (m.tx * 0 + m.ty * 0) == 0;
}

// A lerp is stated per sixtieth of a second. At 120 updates a second the limit is 0.5, at 30 it is
// 2; updateFollow moves the whole way at this limit.
double maxLerp() { return 60.0 / FlxG::updateFramerate; }

}  // namespace

FlxCamera::FlxCamera(int X, int Y, int Width, int Height, double Zoom) : FlxBasic() {
    followLerp = maxLerp();
    flashSprite = make<platform::Sprite>();
    _scrollRect = make<platform::Sprite>();

    x = X;
    updateFlashSpritePosition();
    y = Y;
    updateFlashSpritePosition();

    // A size below 1 means the game's own size. The offsets these two calls compute are
    // provisional: the zoom is settled further down, and setScale works them out again.
    set_width(Width < 1 ? FlxG::width : Width);
    set_height(Height < 1 ? FlxG::height : Height);

    flashSprite->addChild(_scrollRect);
    // updateScrollRect returns early while the sprite has no clip rectangle, so an empty one goes
    // in now for the later calls to size.
    _scrollRect->scrollRect = platform::Rectangle();

    _flashRect = platform::Rectangle(0, 0, width, height);

    pixelPerfectRender = FlxG::renderBlit;
    // One branch runs, so later code tests _flashBitmap or canvas for null to find out which
    // picture this camera has.
    if (FlxG::renderBlit) {
        createBlitBuffers();
    } else {
        canvas = make<platform::Sprite>();
        _scrollRect->addChild(canvas);
    }

    set_color(0xffffffffu);

    // initialZoom must be set before setScale, which reads it for the offsets. With the scale
    // equal to it, both view offsets come out as 0.
    initialZoom = zoom = Zoom == 0 ? defaultZoom : Zoom;
    setScale(zoom, zoom);
    updateScrollRect();
    updateFlashOffset();
    updateFlashSpritePosition();
    updateInternalSpritePositions();

    bgColor = FlxG::cameras ? FlxG::cameras->get_bgColor() : 0xff000000u;
    // Until here dispatchResized stays silent, so listeners never get a half-built camera from the
    // size and scale calls above.
    _constructing = false;
}

FlxCamera::~FlxCamera() {
    // destroy leaves the dead zone, the screen and the batch lists empty, so nothing is released
    // twice when it ran first.
    if (deadzone) deadzone->put();
    // A camera dropped without destroy still hands its batches back.
    clearDrawStack();
    if (screen) screen->destroy();
}

// The screen sprite and _flashBitmap both show this one buffer, so a pixel drawn into it appears
// in both. Whoever replaces the buffer must hand the new one to each of them, as checkResize does.
// _fill is scratch space for translucent fills.
void FlxCamera::createBlitBuffers() {
    buffer = make<platform::BitmapData>(width, height, true, 0);
    screen = make<FlxSprite>();
    screen->set_pixels(buffer);
    screen->origin->set(0, 0);
    _flashBitmap = make<platform::Bitmap>(buffer);
    _scrollRect->addChild(_flashBitmap);
    _fill = make<platform::BitmapData>(width, height, true, 0);
}

// A camera with no references yet is not wrapped in a Ref here, since dropping that temporary one
// would take the count back to zero and free the camera.
void FlxCamera::dispatchResized() {
    if (_constructing || !FlxG::cameras) return;
    // Held for the dispatch: a listener may drop the last other reference.
    Ref<FlxCamera> self(refCount() > 0 ? this : nullptr);
    FlxG::cameras->cameraResized.dispatch(this);
}

// ---- update and follow ----

void FlxCamera::update(double elapsed) {
    // Following comes before the limits, so the scroll bounds have the last word over the target.
    if (target) updateFollow();
    updateScroll();
    updateFlash(elapsed);
    updateFade(elapsed);
    // Chosen again at each update, so a change of filtersEnabled shows at the next one. The
    // pointer refers to the camera's own list.
    _appliedFilters = filtersEnabled && _hasFilters ? &_filters : nullptr;
    // Puts the sprite at its resting place, which drops the last shake displacement. updateShake
    // must come after it, or displacements would add up or be wiped out.
    updateFlashSpritePosition();
    updateShake(elapsed);
}

// Sets the target and builds the dead zone, the box in view coordinates inside which the target
// can move without scrolling the camera. A missing Lerp means the largest one allowed, so the
// camera keeps up at once.
void FlxCamera::follow(FlxObject* Target, std::optional<FlxCameraFollowStyle> Style, std::optional<double> Lerp) {
    const FlxCameraFollowStyle s = Style.value_or(FlxCameraFollowStyle::LOCKON);
    style = s;
    target = Target;
    set_followLerp(Lerp.value_or(maxLerp()));
    // Forgetting the old position keeps the lead in updateFollow from taking the jump from one
    // target to the next as movement.
    _hasLastTargetPosition = false;

    const double w = width, h = height;
    double zx = 0, zy = 0, zw = 0, zh = 0;
    switch (s) {
        case FlxCameraFollowStyle::LOCKON: {
            // The zone is as large as the target, so every move scrolls. A 32 by 48 target in a
            // 640 by 480 view gives x 304 and y 216 - 12 = 204, a quarter of its height above the
            // centre.
            const double tw = Target ? Target->width : 0, th = Target ? Target->height : 0;
            zx = (w - tw) / 2;
            zy = (h - th) / 2 - th / 4;
            zw = tw;
            zh = th;
            break;
        }
        case FlxCameraFollowStyle::PLATFORMER: {
            // In a 640 by 480 view the zone is 80 by 160 at x 280 and y 160 - 40 = 120, which
            // leaves room for jumps.
            const double dw = w / 8, dh = h / 3;
            zx = (w - dw) / 2;
            zy = (h - dh) / 2 - dh / 4;
            zw = dw;
            zh = dh;
            break;
        }
        case FlxCameraFollowStyle::TOPDOWN:
        case FlxCameraFollowStyle::TOPDOWN_TIGHT: {
            // A centred square on the longer side: 640 by 480 gives 160 for TOPDOWN and 80 for
            // TOPDOWN_TIGHT.
            const double d = std::max(w, h) / (s == FlxCameraFollowStyle::TOPDOWN ? 4 : 8);
            zx = (w - d) / 2;
            zy = (h - d) / 2;
            zw = zh = d;
            break;
        }
        // updateFollow does not read these sizes for this style, but the zone must exist, or it
        // would centre on the target instead.
        case FlxCameraFollowStyle::SCREEN_BY_SCREEN: zw = w, zh = h; break;
        // Without a zone, updateFollow centres on the target at each step. Returning here skips
        // the code that would make a new zone.
        case FlxCameraFollowStyle::NO_DEAD_ZONE:
            if (deadzone) deadzone->put();
            deadzone = nullptr;
            return;
    }
    // The camera owns its dead zone, so the one it replaces goes back to the
    // pool rather than being lost to it.
    if (deadzone) deadzone->put();
    deadzone = FlxRect::get(zx, zy, zw, zh);
}

void FlxCamera::snapToTarget() {
    // With a dead zone, updateFollow leaves the goal in _scrollTarget; copying it skips the
    // easing. The scroll bounds apply at the next updateScroll.
    updateFollow();
    scroll.set(_scrollTarget.x, _scrollTarget.y);
}

void FlxCamera::focusOn(FlxPoint* point) {
    // Puts the point at the centre of the view: x 500 with width 640 gives scroll.x 180. The
    // bounds are not applied here.
    scroll.set(point->x - width * 0.5, point->y - height * 0.5);
    point->putWeak();
}

void FlxCamera::updateFollow() {
    if (!target) return;
    // With no zone the camera goes straight to the target's midpoint plus targetOffset; neither
    // followLerp nor followLead takes part.
    if (!deadzone) {
        target->getMidpoint(&_point);
        _point.add(targetOffset.x, targetOffset.y);
        focusOn(&_point);
        return;
    }
    const double tx = target->x + targetOffset.x;
    const double ty = target->y + targetOffset.y;
    // The goal moves by whole views. With width 320 and both scroll and goal at 0, a target at 320
    // sends the goal to 320, and one at -1 sends it to -320.
    if (style == FlxCameraFollowStyle::SCREEN_BY_SCREEN) {
        if (tx >= scroll.x + width)
            _scrollTarget.x += width;
        else if (tx < scroll.x)
            _scrollTarget.x -= width;
        if (ty >= scroll.y + height)
            _scrollTarget.y += height;
        else if (ty < scroll.y)
            _scrollTarget.y -= height;
    } else {
        // Each test moves the goal just far enough to bring the target back to the zone's edge.
        // With a zone at 280 of width 80 and a target at 400 of width 20, the goal is held between
        // 60 and 120. When the target is larger than the zone, the later test wins, so its right
        // and bottom edges are kept.
        double edge = tx - deadzone->x;
        if (_scrollTarget.x > edge) _scrollTarget.x = edge;
        edge = tx + target->width - deadzone->x - deadzone->width;
        if (_scrollTarget.x < edge) _scrollTarget.x = edge;
        edge = ty - deadzone->y;
        if (_scrollTarget.y > edge) _scrollTarget.y = edge;
        edge = ty + target->height - deadzone->y - deadzone->height;
        if (_scrollTarget.y < edge) _scrollTarget.y = edge;
    }

    // Only sprites get a lead. On the first step after follow the stored position is the present
    // one, so the lead starts at 0.
    if (dynamic_cast<FlxSprite*>(target.get())) {
        if (!_hasLastTargetPosition) {
            _lastTargetPosition.set(target->x, target->y);
            _hasLastTargetPosition = true;
        }
        // The lead is the movement since the last step times followLead: 4 pixels at 0.5 push the
        // goal 2 further.
        _scrollTarget.x += (target->x - _lastTargetPosition.x) * followLead.x;
        _scrollTarget.y += (target->y - _lastTargetPosition.y) * followLead.y;
        _lastTargetPosition.set(target->x, target->y);
    }

    const double r = FlxG::updateFramerate;
    if (followLerp >= 60.0 / r) {
        scroll.set(_scrollTarget.x, _scrollTarget.y);
    } else {
        // Turns the lerp into the share of the gap covered in this step: 0.25 at 120 updates a
        // second gives 0.5. The test above keeps f below 1, so the scroll cannot pass its goal.
        const double f = followLerp * r / 60.0;
        scroll.set(scroll.x + (_scrollTarget.x - scroll.x) * f, scroll.y + (_scrollTarget.y - scroll.y) * f);
    }
}

void FlxCamera::updateScroll() {
    // Zooming in hides a band on each side, and the limits widen by it so the level's edge can
    // still be reached. With width 640 and z 2, hideX is 160, so bounds of 0 and 1000 allow
    // scroll.x from -160 to 520.
    const double z = zoom / FlxG::initialZoom;
    const double hideX = width * (z - 1) / (2 * z);
    const double hideY = height * (z - 1) / (2 * z);
    std::optional<double> minX, maxX, minY, maxY;
    if (minScrollX) minX = *minScrollX - hideX;
    if (maxScrollX) maxX = *maxScrollX + hideX - width;
    if (minScrollY) minY = *minScrollY - hideY;
    if (maxScrollY) maxY = *maxScrollY + hideY - height;
    // In a level narrower than the view the limits cross and the upper one wins: bounds 0 and 100
    // with width 320 at z 1 give scroll.x -220, which lines up the right edges.
    scroll.set(bound(scroll.x, minX, maxX), bound(scroll.y, minY, maxY));
}

void FlxCamera::setScrollBounds(std::optional<double> MinX, std::optional<double> MaxX, std::optional<double> MinY,
                                std::optional<double> MaxY) {
    // An absent value leaves that side open. The new limits act at once rather than at the next
    // update.
    minScrollX = MinX;
    maxScrollX = MaxX;
    minScrollY = MinY;
    maxScrollY = MaxY;
    updateScroll();
}

void FlxCamera::setScrollBoundsRect(double X, double Y, double Width, double Height, bool UpdateWorld) {
    if (UpdateWorld && FlxG::worldBounds) FlxG::worldBounds->set(X, Y, Width, Height);
    setScrollBounds(X, X + Width, Y, Y + Height);
}

FlxCamera* FlxCamera::copyFrom(FlxCamera* Camera) {
    // Copies the bounds and the target, while style, lerp, lead and offset stay as they were. The
    // dead zone is touched only when there is a target.
    if (!Camera) return this;
    setScrollBounds(Camera->minScrollX, Camera->maxScrollX, Camera->minScrollY, Camera->maxScrollY);
    target = Camera->target;
    if (target) {
        if (!Camera->deadzone) {
            if (deadzone) deadzone->put();
            deadzone = nullptr;
        } else {
            if (!deadzone) deadzone = FlxRect::get();
            // Copied by value: each camera puts its own zone back into the pool, so a shared one
            // would be returned twice.
            deadzone->set(Camera->deadzone->x, Camera->deadzone->y, Camera->deadzone->width,
                          Camera->deadzone->height);
        }
    }
    return this;
}

// ---- geometry ----

void FlxCamera::setSize(int Width, int Height) {
    // A change of both sizes announces two resizes, the first of them with the old height.
    set_width(Width);
    set_height(Height);
}

void FlxCamera::setPosition(double X, double Y) {
    set_x(X);
    set_y(Y);
}

// Applies a scale to everything derived from it but leaves zoom alone; set_zoom is the way to keep
// the two equal.
void FlxCamera::setScale(double X, double Y) {
    scaleX = X;
    scaleY = Y;
    totalScaleX = X * scaleModeX();
    totalScaleY = Y * scaleModeY();
    if (FlxG::renderBlit) {
        // With the view offsets of before this call; checkResize brings the
        // matrix up to date every frame.
        updateBlitMatrix();
        if (_flashBitmap) {
            // Zoomed out, the buffer already holds the shrunken picture, because drawing goes
            // through _blitMatrix, so the bitmap keeps the initial zoom. Otherwise the bitmap
            // itself is enlarged. With initial zoom 1 and scale 0.5, the bitmap stays at 1 and the
            // halving happens inside the buffer.
            const double iz = finiteOr(initialZoom, 1);
            const double sx = _useBlitMatrix ? iz * scaleModeX() : totalScaleX;
            const double sy = _useBlitMatrix ? iz * scaleModeY() : totalScaleY;
            _flashBitmap->scaleX = finiteOr(sx, iz * scaleModeX());
            _flashBitmap->scaleY = finiteOr(sy, iz * scaleModeY());
        }
    }
    calcOffsetX();
    calcOffsetY();
    updateScrollRect();
    updateInternalSpritePositions();
    dispatchResized();
}

void FlxCamera::onResize() {
    // setScale does not refresh this offset, which depends on the scale mode, so it is done first.
    // The sprite takes it up at the next updateFlashSpritePosition.
    updateFlashOffset();
    setScale(scaleX, scaleY);
}

void FlxCamera::calcOffsetX() {
    // The part of the width hidden on each side. Width 640 with initial zoom 1 and scale 2 gives
    // offset 160 and viewWidth 320; scale 0.5 gives -320 and 1280. A scale of 0 gives infinities,
    // which isViewFinite reports.
    viewOffsetX = 0.5 * width * (scaleX - initialZoom) / scaleX;
    viewOffsetWidth = width - viewOffsetX;
    viewWidth = width - 2 * viewOffsetX;
}

void FlxCamera::calcOffsetY() {
    viewOffsetY = 0.5 * height * (scaleY - initialZoom) / scaleY;
    viewOffsetHeight = height - viewOffsetY;
    viewHeight = height - 2 * viewOffsetY;
}

double FlxCamera::set_x(double v) {
    x = v;
    updateFlashSpritePosition();
    return v;
}

double FlxCamera::set_y(double v) {
    y = v;
    updateFlashSpritePosition();
    return v;
}

int FlxCamera::set_width(int v) {
    // An unchanged or non-positive size is ignored yet still returned, so the return value does
    // not prove it was stored. The blit buffer keeps its old size until checkResize runs.
    if (v == width || v <= 0) return v;
    width = v;
    calcOffsetX();
    updateFlashOffset();
    updateScrollRect();
    updateInternalSpritePositions();
    dispatchResized();
    return v;
}

int FlxCamera::set_height(int v) {
    if (v == height || v <= 0) return v;
    height = v;
    calcOffsetY();
    updateFlashOffset();
    updateScrollRect();
    updateInternalSpritePositions();
    dispatchResized();
    return v;
}

double FlxCamera::set_zoom(double v) {
    // Zero stands for the default zoom, which also spares calcOffsetX a division by zero. The zoom
    // in effect is returned, not the argument.
    zoom = v == 0 ? defaultZoom : v;
    setScale(zoom, zoom);
    return zoom;
}

double FlxCamera::set_alpha(double v) {
    alpha = v < 0 ? 0 : (v > 1 ? 1 : v);
    if (canvas) canvas->alpha = v;
    if (_flashBitmap) _flashBitmap->alpha = v;
    return v;
}

double FlxCamera::set_angle(double v) {
    angle = v;
    // The display tree gets 0 for an angle that is not finite, while the field keeps it, so
    // isViewFinite still holds back drawing.
    if (flashSprite) flashSprite->rotation = finiteOr(v, 0);
    return v;
}

std::uint32_t FlxCamera::set_color(std::uint32_t v) {
    color = v;
    platform::DisplayObject* shown = FlxG::renderBlit ? static_cast<platform::DisplayObject*>(_flashBitmap.get())
                                                      : static_cast<platform::DisplayObject*>(canvas.get());
    if (shown) {
        platform::ColorTransform& t = shown->colorTransform;
        // Only the colour channels tint the picture; the alpha byte is ignored. 0xff8000 gives red
        // 1, green about 0.502 and blue 0.
        t.redMultiplier = ((v >> 16) & 0xffu) / 255.0;
        t.greenMultiplier = ((v >> 8) & 0xffu) / 255.0;
        t.blueMultiplier = (v & 0xffu) / 255.0;
    }
    return v;
}

bool FlxCamera::set_antialiasing(bool v) {
    antialiasing = v;
    if (_flashBitmap) _flashBitmap->smoothing = v;
    return v;
}

bool FlxCamera::set_visible(bool value) {
    if (flashSprite) flashSprite->visible = value;
    visible = value;
    return value;
}

double FlxCamera::set_followLerp(double v) {
    // Tested first because clamp lets a NaN through. A lerp of 0 stops the easing toward the goal
    // altogether.
    if (std::isnan(v)) v = 0;
    followLerp = std::clamp(v, 0.0, maxLerp());
    return followLerp;
}

void FlxCamera::setFilters(FilterList filters) {
    // An empty list still counts as set. The filters take effect at the next update, if
    // filtersEnabled allows it.
    _filters = std::move(filters);
    _hasFilters = true;
}

bool FlxCamera::isViewFinite() const {
    // Derived values are tested as well as their sources, since finite ones can still give an
    // infinite result, as a scale of 0 does.
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(scaleX) && std::isfinite(scaleY) &&
           std::isfinite(totalScaleX) && std::isfinite(totalScaleY) && std::isfinite(initialZoom) &&
           std::isfinite(angle) && std::isfinite(viewOffsetX) && std::isfinite(viewOffsetY) &&
           std::isfinite(viewWidth) && std::isfinite(viewHeight) && std::isfinite(scaleModeX()) &&
           std::isfinite(scaleModeY());
}

// ---- placement ----
// A value that is not finite falls back to the resting placement (position
// 0, the initial zoom), so the display tree never holds a NaN.

void FlxCamera::updateFlashOffset() {
    const double iz = finiteOr(initialZoom, 1);
    // Half the size shown, so the sprite's origin lies at the camera's centre and a rotation turns
    // about it. updateScrollRect moves the content back by the same half: width 640 at scale 2
    // gives 640 here and -640 there.
    _flashOffset.set(finiteOr(width * 0.5 * scaleModeX() * iz, 0), finiteOr(height * 0.5 * scaleModeY() * iz, 0));
}

void FlxCamera::updateFlashSpritePosition() {
    if (!flashSprite) return;
    flashSprite->x = finiteOr(x * scaleModeX(), 0) + _flashOffset.x;
    flashSprite->y = finiteOr(y * scaleModeY(), 0) + _flashOffset.y;
}

void FlxCamera::updateScrollRect() {
    if (!_scrollRect || !_scrollRect->scrollRect) return;
    const double iz = finiteOr(initialZoom, 1);
    const double w = finiteOr(width * iz * scaleModeX(), 0);
    const double h = finiteOr(height * iz * scaleModeY(), 0);
    // The window is sized by the initial zoom, not the present one: zooming changes what is seen
    // inside it, never its size.
    _scrollRect->scrollRect = platform::Rectangle(0, 0, w, h);
    _scrollRect->x = -0.5 * w;
    _scrollRect->y = -0.5 * h;
}

void FlxCamera::updateInternalSpritePositions() {
    if (_flashBitmap) {
        _flashBitmap->x = 0;
        _flashBitmap->y = 0;
    }
    if (!canvas) return;
    const double iz = finiteOr(initialZoom, 1);
    const double sx = scaleModeX(), sy = scaleModeY();
    // Moves the canvas back by half its growth, so the centre stays fixed. With width 640 and
    // scale 2 over initial zoom 1, cx is -320, and canvas point 320 lands on 320 · 2 - 320 = 320.
    const double cx = -0.5 * width * (scaleX - iz) * sx;
    const double cy = -0.5 * height * (scaleY - iz) * sy;
    // One bad value sends both axes to the resting placement, so the canvas is never placed half
    // by one rule and half by the other.
    const bool ok = std::isfinite(cx) && std::isfinite(cy) && std::isfinite(totalScaleX) &&
                    std::isfinite(totalScaleY);
    canvas->x = ok ? cx : 0;
    canvas->y = ok ? cy : 0;
    canvas->scaleX = ok ? totalScaleX : finiteOr(iz * sx, 1);
    canvas->scaleY = ok ? totalScaleY : finiteOr(iz * sy, 1);
}

FlxRect* FlxCamera::transformRect(FlxRect* rect) {
    // Outside blit mode the canvas carries offset and scale itself, so the rectangle passes
    // unchanged. In blit mode it is changed in place, and the zoom applies only when zoomed out,
    // since zooming in is left to the bitmap.
    if (!FlxG::renderBlit || !rect) return rect;
    rect->x -= viewOffsetX;
    rect->y -= viewOffsetY;
    if (_useBlitMatrix) {
        rect->x *= zoom;
        rect->y *= zoom;
        rect->width *= zoom;
        rect->height *= zoom;
    }
    return rect;
}

FlxPoint* FlxCamera::transformPoint(FlxPoint* point) {
    if (!FlxG::renderBlit || !point) return point;
    point->x -= viewOffsetX;
    point->y -= viewOffsetY;
    if (_useBlitMatrix) point->scale(zoom);
    return point;
}

FlxPoint* FlxCamera::transformVector(FlxPoint* vector) {
    // A vector has no position, so only the zoom applies and the view offset is left out.
    if (FlxG::renderBlit && vector && _useBlitMatrix) vector->scale(zoom);
    return vector;
}

platform::DisplayObject* FlxCamera::transformObject(platform::DisplayObject* object) {
    if (!object) return object;
    const double sx = scaleModeX(), sy = scaleModeY();
    // Gives an object outside the canvas the camera's scale, scroll and centring shift. It
    // multiplies what is already there, so a second call on the same object would scale it twice.
    object->scaleX *= totalScaleX;
    object->scaleY *= totalScaleY;
    object->x -= scroll.x * totalScaleX;
    object->y -= scroll.y * totalScaleY;
    object->x -= 0.5 * width * (scaleX - initialZoom) * sx;
    object->y -= 0.5 * height * (scaleY - initialZoom) * sy;
    return object;
}

// ---- effects ----

void FlxCamera::shake(double Intensity, double Duration, Callback OnComplete, bool Force,
                      std::optional<FlxAxes> Axes) {
    // A running shake has time left, so without Force the new request is dropped, callback
    // included.
    if (!Force && _fxShakeDuration > 0) return;
    _fxShakeComplete = std::move(OnComplete);
    _fxShakeAxes = Axes.value_or(FlxAxes::XY);
    _fxShakeIntensity = Intensity;
    _fxShakeDuration = Duration;
}

void FlxCamera::flash(std::uint32_t Color, double Duration, Callback OnComplete, bool Force) {
    if (!Force && _fxFlashAlpha > 0) return;
    _fxFlashColor = Color;
    // Keeps updateFlash from dividing by zero or growing the alpha; so short a flash ends at the
    // first update that has time in it.
    _fxFlashDuration = Duration <= 0 ? 0.000001 : Duration;
    _fxFlashComplete = std::move(OnComplete);
    _fxFlashAlpha = 1;
}

void FlxCamera::fade(std::uint32_t Color, double Duration, bool FadeIn, Callback OnComplete, bool Force) {
    // Asks the completed flag, not the alpha, because a finished fade to a colour rests at alpha 1
    // and must not block the next one.
    if (!Force && !_fxFadeCompleted) return;
    _fxFadeColor = Color;
    _fxFadeDuration = Duration <= 0 ? 0.000001 : Duration;
    _fxFadeIn = FadeIn;
    _fxFadeComplete = std::move(OnComplete);
    // FadeIn uncovers the picture, from nearly 1 down to 0; otherwise the colour rises to 1 and
    // stays over the picture after the fade is done.
    _fxFadeAlpha = FadeIn ? 0.999999 : 0.000001;
    _fxFadeCompleted = false;
}

void FlxCamera::stopFX() {
    _fxFlashAlpha = 0;
    _fxFadeAlpha = 0;
    _fxShakeDuration = 0;
    // Takes back the last shake displacement at once instead of at the next update.
    updateFlashSpritePosition();
}

void FlxCamera::completeFade() {
    // Marked before the callback runs, so that a fade it starts without Force is accepted.
    _fxFadeCompleted = true;
    // A copy: the callback may start a new fade and replace the field.
    if (_fxFadeComplete) {
        Callback call = _fxFadeComplete;
        call();
    }
}

void FlxCamera::updateFlash(double elapsed) {
    // Written as a negation so that a NaN stops here too.
    if (!(_fxFlashAlpha > 0)) return;
    _fxFlashAlpha -= elapsed / _fxFlashDuration;
    // The alpha is already at or below 0, so the callback can start a new flash without Force. It
    // is copied first because flash replaces the field.
    if (_fxFlashAlpha <= 0 && _fxFlashComplete) {
        Callback call = _fxFlashComplete;
        call();
    }
}

void FlxCamera::updateFade(double elapsed) {
    if (_fxFadeCompleted) return;
    if (_fxFadeIn) {
        _fxFadeAlpha -= elapsed / _fxFadeDuration;
        if (_fxFadeAlpha <= 0) {
            // A long step may overshoot the end, so the alpha is set exactly. This comes before
            // completeFade, or it would overwrite the start value of a fade begun in the callback.
            _fxFadeAlpha = 0;
            completeFade();
        }
    } else {
        _fxFadeAlpha += elapsed / _fxFadeDuration;
        if (_fxFadeAlpha >= 1) {
            _fxFadeAlpha = 1;
            completeFade();
        }
    }
}

void FlxCamera::updateShake(double elapsed) {
    if (!(_fxShakeDuration > 0)) return;
    _fxShakeDuration -= elapsed;
    if (_fxShakeDuration <= 0) {
        if (_fxShakeComplete) {
            Callback call = _fxShakeComplete;
            call();
        }
        // The last step adds no displacement: update has just put the sprite at rest, and it stays
        // there.
        return;
    }
    if (!flashSprite || !FlxG::random) return;
    // Both draws happen whatever comes of them, so the generator's sequence
    // does not depend on the geometry; a displacement that is not a finite
    // number is left out.
    if (_fxShakeAxes != FlxAxes::Y) {
        // The intensity is a share of the camera's size: 0.05 of a width of 640 allows up to 32
        // pixels either way, before zoom and scale mode.
        const double w = _fxShakeIntensity * width;
        const double dx = FlxG::random->float_(-w, w) * zoom * scaleModeX();
        if (std::isfinite(dx)) flashSprite->x += dx;
    }
    if (_fxShakeAxes != FlxAxes::X) {
        const double h = _fxShakeIntensity * height;
        const double dy = FlxG::random->float_(-h, h) * zoom * scaleModeY();
        if (std::isfinite(dy)) flashSprite->y += dy;
    }
}

void FlxCamera::drawFX() {
    if (!isViewFinite()) return;
    if (FlxG::renderBlit) {
        // The strength goes into the colour's alpha byte; a zero alpha byte
        // counts as opaque.
        auto overlay = [this](std::uint32_t color, double strength) {
            std::uint32_t a = (color >> 24) & 0xffu;
            if (a == 0) a = 255;
            // An alpha byte of 128 at strength 0.5 becomes 64. The test below caps the byte at 255
            // so it cannot spill into other bits.
            const double scaled = std::trunc(a * strength);
            const std::uint32_t byte = scaled >= 255 ? 255u : static_cast<std::uint32_t>(scaled);
            fill((color & 0xffffffu) | (byte << 24));
        };
        // Flash first, then fade, so the fade covers the flash when both run; the batched path
        // keeps the same order.
        if (_fxFlashAlpha > 0) overlay(_fxFlashColor, _fxFlashAlpha);
        if (_fxFadeAlpha > 0) overlay(_fxFadeColor, _fxFadeAlpha);
        return;
    }
    if (_fxFlashAlpha > 0) {
        std::uint32_t a = (_fxFlashColor >> 24) & 0xffu;
        if (a == 0) a = 255;
        // Here the strength travels as a separate factor: an alpha byte of 128 at half strength
        // gives about 0.251.
        fill(_fxFlashColor & 0xffffffu, true, _fxFlashAlpha * a / 255.0);
    }
    if (_fxFadeAlpha > 0) {
        std::uint32_t a = (_fxFadeColor >> 24) & 0xffu;
        if (a == 0) a = 255;
        fill(_fxFadeColor & 0xffffffu, true, _fxFadeAlpha * a / 255.0);
    }
}

void FlxCamera::fill(std::uint32_t Color, bool BlendAlpha, double FxAlpha, platform::Graphics* graphics) {
    if (FlxG::renderBlit) {
        if (!buffer) return;
        if (BlendAlpha) {
            // fillRect overwrites pixels, alpha included, so a translucent colour is laid into
            // _fill first and then merged over the picture by copyPixels.
            _fill->fillRect(_flashRect, Color);
            buffer->copyPixels(*_fill, _flashRect, _flashPoint, nullptr, nullptr, true);
        } else {
            buffer->fillRect(_flashRect, Color);
        }
        return;
    }
    if (FxAlpha == 0) return;
    if (!graphics) {
        if (!canvas) return;
        graphics = &canvas->graphics();
    }
    graphics->beginFill(Color & 0xffffffu, FxAlpha);
    // In canvas coordinates the visible part starts at the view offset. One unit more on each side
    // keeps a fractional edge from leaving a bare strip: width 640 at scale 2 over initial zoom 1
    // gives x 159 and width 322.
    if (std::isfinite(viewOffsetX) && std::isfinite(viewOffsetY) && std::isfinite(viewWidth) &&
        std::isfinite(viewHeight))
        graphics->drawRect(viewOffsetX - 1, viewOffsetY - 1, viewWidth + 2, viewHeight + 2);
    else
        // The resting view: the canvas falls back to the initial zoom too.
        graphics->drawRect(-1, -1, width + 2, height + 2);
    graphics->endFill();
}

// ---- draw stack ----

void FlxCamera::copyPixels(FlxFrame* frame, platform::BitmapData* pixels, const platform::Rectangle& sourceRect,
                           const platform::Point& destPoint, const platform::ColorTransform* transform,
                           std::optional<platform::BlendMode> blend, bool smoothing, FlxGraphicsShader* shader) {
    if (FlxG::renderBlit) {
        copyPixelsBlit(frame, pixels, sourceRect, destPoint, smoothing);
        return;
    }
    // The batched path takes its picture from the frame; pixels and sourceRect matter only to the
    // blit path.
    if (!frame || !frame->parent) return;
    const double ox = frame->offset ? frame->offset->x : 0, oy = frame->offset ? frame->offset->y : 0;
    _helperMatrix.identity();
    _helperMatrix.translate(destPoint.x + ox, destPoint.y + oy);
    // Dropped before a batch is asked for, so a bad position does not start one that stays empty.
    if (!matrixFinite(_helperMatrix)) return;
    const bool colored = transform && FlxColorTransformUtil::hasRGBMultipliers(*transform);
    const bool hasColorOffsets = transform && FlxColorTransformUtil::hasRGBAOffsets(*transform);
    FlxDrawQuadsItem* batch = startQuadBatch(frame->parent.get(), colored, hasColorOffsets, blend, smoothing, shader);
    batch->addQuad(*frame, _helperMatrix, transform);
}

void FlxCamera::copyPixelsBlit(FlxFrame* frame, platform::BitmapData* pixels, const platform::Rectangle& sourceRect,
                               const platform::Point& destPoint, bool smoothing) {
    if (!buffer) return;
    if (!pixels) {
        // With no pixels given, the frame paints itself into the buffer at destPoint, without the
        // view offset.
        if (frame) frame->paint(buffer, &destPoint, true);
        return;
    }
    if (!_useBlitMatrix) {
        // Dropping the fraction of the offset adds no part-pixel shift to this unscaled copy: an
        // offset of 10.7 moves it by 10.
        _helperPoint.x = destPoint.x - std::trunc(viewOffsetX);
        _helperPoint.y = destPoint.y - std::trunc(viewOffsetY);
        buffer->copyPixels(*pixels, sourceRect, _helperPoint, nullptr, nullptr, true);
        return;
    }
    // Zoomed out: the copy goes through the view transform, and the colour
    // transform and blend are not applied.
    _helperMatrix.identity();
    _helperMatrix.translate(destPoint.x, destPoint.y);
    // The view transform must come after the placement, so that the destination is shifted and
    // scaled along with the picture.
    _helperMatrix.concat(_blitMatrix);
    buffer->draw(*pixels, &_helperMatrix, nullptr, platform::BlendMode::NORMAL, nullptr, smoothing || antialiasing);
}

void FlxCamera::drawPixels(FlxFrame* frame, platform::BitmapData* pixels, const FlxMatrix& matrix,
                           const platform::ColorTransform* transform, std::optional<platform::BlendMode> blend,
                           bool smoothing, FlxGraphicsShader* shader) {
    if (FlxG::renderBlit) {
        // The colour transform is not passed: blit sprites bake their colour
        // into their frame pixels.
        if (!buffer || !pixels) return;
        // The caller's matrix is const, so the view transform is added to a copy.
        _helperMatrix.copyFrom(matrix);
        if (_useBlitMatrix) {
            _helperMatrix.concat(_blitMatrix);
            buffer->draw(*pixels, &_helperMatrix, nullptr, platform::BlendMode::NORMAL, nullptr,
                         smoothing || antialiasing);
        } else {
            _helperMatrix.translate(-viewOffsetX, -viewOffsetY);
            buffer->draw(*pixels, &_helperMatrix, nullptr, blend.value_or(platform::BlendMode::NORMAL), nullptr,
                         smoothing || antialiasing);
        }
        return;
    }
    if (!frame || !frame->parent) return;
    // A NaN or infinite placement (from a sprite's angle, scale or position)
    // must not reach the vertex stream.
    if (!matrixFinite(matrix)) return;
    const bool colored = transform && FlxColorTransformUtil::hasRGBMultipliers(*transform);
    const bool hasColorOffsets = transform && FlxColorTransformUtil::hasRGBAOffsets(*transform);
    FlxDrawQuadsItem* batch = startQuadBatch(frame->parent.get(), colored, hasColorOffsets, blend, smoothing, shader);
    batch->addQuad(*frame, matrix, transform);
}

void FlxCamera::drawTriangles(FlxGraphic* graphic, const std::vector<double>& vertices,
                              const std::vector<int>& indices, const std::vector<double>& uvtData,
                              const std::vector<std::int32_t>* colors, FlxPoint* position,
                              std::optional<platform::BlendMode> blend, bool repeat, bool smoothing) {
    if (!graphic) {
        // Consumed even though nothing is drawn, or a weak point would be lost to its pool.
        if (position) position->putWeak();
        return;
    }
    if (FlxG::renderBlit) {
        drawTrianglesBlit(graphic, vertices, indices, uvtData, position, repeat, smoothing);
        return;
    }
    _bounds.set(0, 0, width, height);
    // An empty colour list counts as none, so it can share a batch with uncoloured triangles.
    const bool colored = colors && !colors->empty();
    FlxDrawTrianglesItem* batch = startTrianglesBatch(graphic, smoothing, colored, blend);
    batch->addTriangles(vertices, indices, uvtData, colors, position, &_bounds);
}

void FlxCamera::drawTrianglesBlit(FlxGraphic* graphic, const std::vector<double>& vertices,
                                  const std::vector<int>& indices, const std::vector<double>& uvtData,
                                  FlxPoint* position, bool repeat, bool smoothing) {
    // Colours and blend are not used in this path, as in the triangle batches.
    FlxPoint* at = position;
    if (!at) {
        renderPoint.set(0, 0);
        at = &renderPoint;
    }
    _bounds.set(0, 0, width, height);
    renderRect.set(0, 0, 0, 0);
    drawVertices.clear();
    const std::size_t pairs = vertices.size() / 2;
    for (std::size_t i = 0; i < pairs; ++i) {
        const double vx = at->x + vertices[2 * i];
        const double vy = at->y + vertices[2 * i + 1];
        drawVertices.push_back(vx);
        drawVertices.push_back(vy);
        // The bounds start at the first vertex; starting from 0, 0 would stretch them to the
        // origin and spoil the overlap test.
        if (i == 0)
            renderRect.set(vx, vy, 0, 0);
        else
            FlxDrawTrianglesItem::inflateBounds(&renderRect, vx, vy);
    }
    // The last read of the point is done, and this comes before the early return so that both ways
    // out release it.
    if (position) position->putWeak();

    const bool overlaps = _bounds.x < renderRect.x + renderRect.width && renderRect.x < _bounds.x + _bounds.width &&
                          _bounds.y < renderRect.y + renderRect.height &&
                          renderRect.y < _bounds.y + _bounds.height;
    if (!overlaps || !buffer || !graphic->bitmap) {
        drawVertices.clear();
        return;
    }
    platform::Graphics& g = trianglesSprite().graphics();
    // The sprite is shared between calls, so the previous shape has to go first.
    g.clear();
    g.beginBitmapFill(graphic->bitmap, nullptr, repeat, smoothing);
    g.drawTriangles(drawVertices, indices, uvtData);
    g.endFill();
    // Zoomed out, the full view transform applies; otherwise only the shift, as the bitmap does
    // the enlarging.
    if (_useBlitMatrix) {
        _helperMatrix.copyFrom(_blitMatrix);
    } else {
        _helperMatrix.identity();
        _helperMatrix.translate(-viewOffsetX, -viewOffsetY);
    }
    buffer->draw(trianglesSprite(), &_helperMatrix);
}

FlxDrawQuadsItem* FlxCamera::startQuadBatch(FlxGraphic* graphic, bool colored, bool hasColorTransform,
                                            std::optional<platform::BlendMode> blend, bool smooth,
                                            FlxGraphicsShader* shader) {
    const int blending = FlxDrawBaseItem::blendToInt(blend);
    // Joins the newest batch only if it holds quads with the same settings. Quads, then triangles,
    // then the same quads make three batches: adding the third set to the first would draw it
    // beneath the triangles.
    if (_currentDrawItem && _currentDrawItem->type == FlxDrawItemType::TILES && _headTiles &&
        _headTiles->graphics.get() == graphic && _headTiles->colored == colored &&
        _headTiles->hasColorOffsets == hasColorTransform && _headTiles->blending == blending &&
        _headTiles->blend == blend && _headTiles->antialiasing == smooth && _headTiles->shader.get() == shader)
        return _headTiles;

    FlxDrawQuadsItem* item;
    if (_storageTilesHead) {
        item = _storageTilesHead;
        _storageTilesHead = static_cast<FlxDrawQuadsItem*>(item->nextTyped);
        item->reset();
    } else {
        // Pooled for the rest of the run; never freed.
        item = new FlxDrawQuadsItem();
    }
    item->graphics = graphic;
    item->colored = colored;
    item->antialiasing = smooth;
    item->hasColorOffsets = hasColorTransform;
    item->blending = blending;
    item->blend = blend;
    item->shader = shader;

    // Each batch sits in two chains. nextTyped links its own kind, newest first, for recycling;
    // next links every kind in draw order, for render.
    item->nextTyped = _headTiles;
    _headTiles = item;
    if (!_headOfDrawStack) _headOfDrawStack = item;
    if (_currentDrawItem) _currentDrawItem->next = item;
    _currentDrawItem = item;
    return item;
}

FlxDrawTrianglesItem* FlxCamera::startTrianglesBatch(FlxGraphic* graphic, bool smoothing, bool isColored,
                                                     std::optional<platform::BlendMode> blend) {
    // The same rule as for quads: only the newest batch of the whole stack may grow, so that draw
    // order holds.
    if (_currentDrawItem && _currentDrawItem->type == FlxDrawItemType::TRIANGLES && _headTriangles &&
        _headTriangles->graphics.get() == graphic && _headTriangles->antialiasing == smoothing &&
        _headTriangles->colored == isColored && _headTriangles->blending == FlxDrawBaseItem::blendToInt(blend))
        return _headTriangles;
    return getNewDrawTrianglesItem(graphic, smoothing, isColored, blend);
}

// Starts a batch without looking for one to join, which splits the drawing even when the settings
// match.
FlxDrawTrianglesItem* FlxCamera::getNewDrawTrianglesItem(FlxGraphic* graphic, bool smoothing, bool isColored,
                                                         std::optional<platform::BlendMode> blend) {
    FlxDrawTrianglesItem* item;
    // Batches come from the free list while it lasts. New ones enter it through clearDrawStack, so
    // the number made follows the busiest frame.
    if (_storageTrianglesHead) {
        item = _storageTrianglesHead;
        _storageTrianglesHead = static_cast<FlxDrawTrianglesItem*>(item->nextTyped);
        item->reset();
    } else {
        item = new FlxDrawTrianglesItem();
    }
    item->graphics = graphic;
    item->antialiasing = smoothing;
    item->colored = isColored;
    item->blending = FlxDrawBaseItem::blendToInt(blend);

    item->nextTyped = _headTriangles;
    _headTriangles = item;
    if (!_headOfDrawStack) _headOfDrawStack = item;
    if (_currentDrawItem) _currentDrawItem->next = item;
    _currentDrawItem = item;
    return item;
}

void FlxCamera::render() {
    // A camera whose geometry is not finite shows its background only.
    if (!canvas || !isViewFinite()) return;
    // Oldest first, so later draws land on top. The stack is left as it is; without clearDrawStack
    // the same batches would be drawn again next time.
    for (FlxDrawBaseItem* item = _headOfDrawStack; item; item = item->next) item->render(*this);
}

void FlxCamera::clearDrawStack() {
    // Walks the two typed chains, not the draw order, because each batch must go back to the free
    // list of its own type.
    FlxDrawBaseItem* item = _headTiles;
    while (item) {
        // Saved first, since nextTyped is about to link the batch into the free list.
        FlxDrawBaseItem* nextItem = item->nextTyped;
        item->reset();
        item->nextTyped = _storageTilesHead;
        _storageTilesHead = static_cast<FlxDrawQuadsItem*>(item);
        item = nextItem;
    }
    item = _headTriangles;
    while (item) {
        FlxDrawBaseItem* nextItem = item->nextTyped;
        item->reset();
        item->nextTyped = _storageTrianglesHead;
        _storageTrianglesHead = static_cast<FlxDrawTrianglesItem*>(item);
        item = nextItem;
    }
    // The batches now belong to the shared pools and another camera may take them, so no pointer
    // to them may remain here.
    _currentDrawItem = nullptr;
    _headOfDrawStack = nullptr;
    _headTiles = nullptr;
    _headTriangles = nullptr;
}

void FlxCamera::checkResize() {
    if (!FlxG::renderBlit) return;
    if (buffer && (width != buffer->width() || height != buffer->height())) {
        // Holds the old graphic past the moment the screen lets go of it, so it can still be
        // offered for removal below.
        Ref<FlxGraphic> previous = screen ? screen->graphic : nullptr;
        buffer = make<platform::BitmapData>(width, height, true, 0);
        if (screen) {
            screen->set_pixels(buffer);
            screen->origin->set(0, 0);
        }
        if (_flashBitmap) _flashBitmap->bitmapData = buffer;
        _flashRect.width = width;
        _flashRect.height = height;
        if (_fill) _fill->dispose();
        _fill = make<platform::BitmapData>(width, height, true, 0);
        // Must wait until the screen has its new pixels; before that the old graphic would still
        // be in use.
        if (FlxG::bitmap) FlxG::bitmap->removeIfNoUse(previous.get());
    }
    updateBlitMatrix();
}

void FlxCamera::updateBlitMatrix() {
    _blitMatrix.identity();
    // Shift first, then scale. With width 640, scale 0.5 and offset -320, world x -320 lands on 0
    // and 960 on 640, so the wider view fills the buffer exactly.
    _blitMatrix.translate(-viewOffsetX, -viewOffsetY);
    _blitMatrix.scale(scaleX, scaleY);
    // Being zoomed out on one axis is enough to send both through the matrix.
    _useBlitMatrix = initialZoom > scaleX || initialZoom > scaleY;
}

void FlxCamera::destroy() {
    // Links are undone before the references go, and each parent is checked first because
    // removeChild is meant for a sprite's own children.
    if (flashSprite && _scrollRect && _scrollRect->parent() == flashSprite.get())
        flashSprite->removeChild(_scrollRect.get());
    if (canvas) {
        if (_scrollRect && canvas->parent() == _scrollRect.get()) _scrollRect->removeChild(canvas.get());
        while (canvas->numChildren() > 0) canvas->removeChildAt(0);
        canvas = nullptr;
    }
    if (_headOfDrawStack) clearDrawStack();
    if (_flashBitmap) {
        if (_scrollRect && _flashBitmap->parent() == _scrollRect.get()) _scrollRect->removeChild(_flashBitmap.get());
        _flashBitmap = nullptr;
    }
    if (screen) {
        screen->destroy();
        screen = nullptr;
    }
    buffer = nullptr;
    if (_fill) {
        _fill->dispose();
        _fill = nullptr;
    }
    if (deadzone) deadzone->put();
    // The destructor puts back any zone it still finds, and by then the pool may have lent this
    // one to another owner.
    deadzone = nullptr;
    target = nullptr;
    flashSprite = nullptr;
    _scrollRect = nullptr;
    // Dropping the callbacks frees whatever they captured, and no effect can call into a destroyed
    // game state.
    _fxFlashComplete = nullptr;
    _fxFadeComplete = nullptr;
    _fxShakeComplete = nullptr;
    FlxBasic::destroy();
}

}  // namespace flx
