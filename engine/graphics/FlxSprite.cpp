/*
 * Turns a frame collection into what the cameras draw. The loaders hand a collection to
 * set_frames, which takes a use of its graphic, picks the first frame and resets sizes and origin.
 * set_frame then chooses `_frame`, the frame really drawn: the shared one or a private clipped
 * copy. Changes of look set `dirty`, and updateFramePixels repaints framePixels from `_frame` when
 * asked. draw places the sprite per camera and takes the copying or the matrix path. `_point`,
 * `_matrix` and `_flashPoint` are scratch shared by these methods, so their values last no longer
 * than the next call.
 */
#include "engine/graphics/FlxSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <utility>

#include "engine/core/FlxG.h"
#include "engine/debug/EngineWarning.h"
#include "engine/debug/LogFrontEnd.h"
#include "engine/graphics/FlxAssetLoadError.h"
#include "engine/graphics/FlxFrameType.h"
#include "engine/graphics/FlxImageFrame.h"
#include "engine/graphics/FlxTileFrames.h"
#include "engine/render/FlxCamera.h"
#include "engine/render/FlxColorTransformUtil.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/system/FlxAssetFailureWatch.h"
#include "engine/util/FlxBitmapDataUtil.h"
#include "engine/util/FlxDestroyUtil.h"
#include "engine/util/FlxException.h"
#include "engine/util/NumberText.h"

namespace flx {

namespace {

// initVars may run more than once; the points it has are reused.
FlxPoint* pointAt(FlxPoint* current, double x, double y) {
    if (current) {
        current->set(x, y);
        return current;
    }
    return FlxPoint::get(x, y);
}

// Halves go up for negative values too: -2.5 gives -2, where std::round gives -3.
double roundHalfUp(double v) { return std::floor(v + 0.5); }

// Colours arrive from scripts as numbers, opaque ones above 2^31.
std::uint32_t colorFromNumber(double v) {
    // Converting a double outside the unsigned range is undefined, so the range is tested first.
    // Negative numbers and NaN fail the test and go through toInt32.
    if (v >= 0 && v < 4294967296.0) return static_cast<std::uint32_t>(v);
    return static_cast<std::uint32_t>(toInt32(v));
}
}  // namespace

// A replaceable hook. loadGraphic calls it without a null test, so it must point at a function.
void (*FlxSprite::logWarning)(std::string_view) = &engineWarning;

FlxSprite::FlxSprite(double x_, double y_, const FlxGraphicAsset& simpleGraphic) : FlxObject(x_, y_, 0, 0) {
    // Set before initVars and again through the setter; as the value is then already equal, the
    // setter does no frame work on the sprite that is still being built.
    useFramePixels = FlxG::renderBlit;
    initVars();
    set_useFramePixels(FlxG::renderBlit);
    if (simpleGraphic.kind() != FlxGraphicAsset::Kind::NONE) loadGraphic(simpleGraphic);
}

FlxSprite::~FlxSprite() {
    // A sprite freed without destroy() still gives back what it holds: its
    // points, its use of the graphic, and the cycles of the controller (its
    // back-pointer) and of the uncached frame graphic.
    if (!origin) return;
    if (animation) animation->destroy();
    putPooledPoints();
    if (_frameGraphic) _frameGraphic->destroy();
    // Lowers the use count, which may take the graphic out of the cache. The remaining references
    // go with the members.
    FlxSprite::set_graphic(nullptr);
}

void FlxSprite::initVars() {
    FlxObject::initVars();
    // The old controller points back at this sprite, so it is destroyed before the new one takes
    // its place.
    if (animation) animation->destroy();
    animation = make<FlxAnimationController>(this);
    _flashPoint = platform::Point();
    _flashRect = platform::Rectangle();
    _flashRect2 = platform::Rectangle();
    _flashPointZero = platform::Point();
    offset = pointAt(offset, 0, 0);
    origin = pointAt(origin, 0, 0);
    scale = pointAt(scale, 1, 1);
    _halfSize = pointAt(_halfSize, 0, 0);
    _matrix.identity();
    colorTransform.emplace();
}

void FlxSprite::putPooledPoints() {
    offset = FlxDestroyUtil::put(offset);
    origin = FlxDestroyUtil::put(origin);
    scale = FlxDestroyUtil::put(scale);
    _halfSize = FlxDestroyUtil::put(_halfSize);
}

void FlxSprite::destroy() {
    FlxObject::destroy();
    animation = FlxDestroyUtil::destroy(animation);
    putPooledPoints();
    framePixels = FlxDestroyUtil::dispose(framePixels);
    _flashPoint = platform::Point();
    _flashRect = platform::Rectangle();
    _flashRect2 = platform::Rectangle();
    _flashPointZero = platform::Point();
    _matrix.identity();
    colorTransform.reset();
    set_blend(std::nullopt);
    // The points are back in the pool by now. This is fine because set_frame(nullptr) returns
    // early once `frames` is cleared and does not reach `_halfSize`.
    set_frames(nullptr);
    // That early return leaves `_frame` as it was, so it is dropped here.
    _frame = nullptr;
    _ownFrame = FlxDestroyUtil::destroy(_ownFrame);
    _frameGraphic = FlxDestroyUtil::destroy(_frameGraphic);
    shader = nullptr;
    // Just a rectangle the sprite owns goes to the pool; one set by a caller stays the caller's.
    // The field is emptied before the put.
    if (_ownClipRect) {
        if (clipRect == _ownClipRect) clipRect = nullptr;
        std::exchange(_ownClipRect, nullptr)->put();
    }
}

void FlxSprite::update(double elapsed) {
    FlxObject::update(elapsed);
    if (animation) animation->update(elapsed);
}

void FlxSprite::updateAnimation(double elapsed) {
    if (animation) animation->update(elapsed);
}

// ---- loading ----

Ref<FlxSprite> FlxSprite::clone() {
    // The copy shares the frame collection and therefore the bitmap: pixels changed through one
    // sprite change for both. Position, scale, colour and alpha are not carried over.
    Ref<FlxSprite> copy = make<FlxSprite>();
    copy->loadGraphicFromSprite(this);
    return copy;
}

FlxSprite* FlxSprite::loadGraphicFromSprite(FlxSprite* sprite) {
    if (!sprite) return this;
    // Must come first: set_frames destroys the animations and sets bakedRotationAngle to 0, and
    // both are filled in again below.
    set_frames(sprite->frames);
    bakedRotationAngle = sprite->bakedRotationAngle;
    // Baked frames can be larger than the hitbox, so the hitbox is taken over and the offset
    // centred on it: frame 46 wide, hitbox 32, offset (46 - 32) / 2 = 7.
    if (bakedRotationAngle > 0) {
        set_width(sprite->get_width());
        set_height(sprite->get_height());
        centerOffsets(false);
    }
    set_antialiasing(sprite->antialiasing);
    if (animation && sprite->animation) animation->copyFrom(sprite->animation.get());
    graphicLoaded();
    // A rectangle the other sprite owns goes back to the pool with it: this
    // one gets a copy of its own.
    const bool owned = sprite->clipRect && sprite->clipRect == sprite->_ownClipRect;
    set_clipRect(owned ? FlxRect::get(sprite->clipRect->x, sprite->clipRect->y, sprite->clipRect->width,
                                      sprite->clipRect->height)
                       : sprite->clipRect);
    if (owned) adoptClipRect();
    return this;
}

FlxSprite* FlxSprite::loadGraphic(const FlxGraphicAsset& source, bool animated, int width_, int height_,
                                  bool unique, const Key& key) {
    Ref<FlxGraphic> g;
    try {
        g = FlxG::bitmap->add(source, unique, key);
    } catch (const FlxAssetLoadError& e) {
        // A damaged picture leaves the sprite without a frame, so it draws
        // the placeholder logo; the file is named on stderr.
        FlxAssetFailureWatch::report(e);
        return this;
    }
    // The sprite keeps the frames it had.
    if (!g) return this;

    // Without sizes an animated sheet is cut into squares of its shorter side: 64x16 gives 16x16
    // tiles. Sizes passed for a still image are not used, since its whole bitmap is shown.
    if (width_ == 0) width_ = animated ? std::min(g->width, g->height) : g->width;
    if (!animated) {
        set_frames(g->get_imageFrame());
        return this;
    }
    // The height follows the width but cannot exceed the image: width 32 on a 64x16 sheet gives
    // 32x16 tiles.
    if (height_ == 0) height_ = std::min(width_, g->height);

    if (width_ > g->width || height_ > g->height) {
        // The grid then holds no tile and the sprite would show the default
        // logo with no hint why.
        std::string message = "loadGraphic: tile size " + numberToText(width_) + "x" + numberToText(height_) +
                              " is larger than the image " + (g->key ? *g->key : std::string("(no key)")) + " (" +
                              numberToText(g->width) + "x" + numberToText(g->height) + "); no frames cut";
        logWarning(message);
    }
    set_frames(FlxTileFrames::fromGraphic(g, FlxPoint::get(width_, height_)));
    return this;
}

FlxSprite* FlxSprite::makeGraphic(int width_, int height_, std::uint32_t color_, bool unique, const Key& key) {
    Ref<FlxGraphic> g = FlxG::bitmap->create(width_, height_, color_, unique, key);
    if (!g) return this;
    set_frames(g->get_imageFrame());
    return this;
}

FlxSprite* FlxSprite::setFrames(const Ref<FlxFramesCollection>& collection, bool keepAnimations) {
    if (!keepAnimations || !animation) {
        set_frames(collection);
        return this;
    }
    // The animations are held aside so that set_frames destroys none of them.
    std::unique_ptr<FlxAnimationController::AnimationMap> kept = std::move(animation->_animations);
    // Index and current animation are saved first, because set_frames resets the index to 0 and
    // destroys the animations it finds.
    const int index = animation->frameIndex;
    Ref<FlxAnimation> current = animation->_curAnim;
    std::optional<std::string> name;
    bool reversed = false;
    int curFrame = 0;
    if (current) {
        name = current->name;
        reversed = current->reversed;
        curFrame = current->curFrame;
    }

    set_frames(collection);
    // If the new collection gives no frame for the old index, set_frame falls back to its first
    // frame.
    set_frame(collection ? collection->getByIndex(index) : nullptr);

    // set_frames left an empty map in place of the one held aside.
    if (animation) {
        animation->_animations = std::move(kept);
        // The animation is started again by name, in the direction and at the frame it had: one
        // standing at frame 3 continues from 3.
        if (name) animation->play(std::string_view(*name), false, reversed, curFrame);
    }
    return this;
}

// ---- frame bookkeeping ----

FlxFramesCollection* FlxSprite::set_frames(const Ref<FlxFramesCollection>& value) {
    // Held: the caller's reference may be the very field replaced below.
    Ref<FlxFramesCollection> collection = value;
    // The animations refer to frames of the old collection by index, so they go before it is
    // replaced.
    if (animation) animation->destroyAnimations();

    if (collection) {
        // The graphic comes before resetHelpers, which reads its size, and `frames` comes before
        // set_frame, which may fall back on it.
        set_graphic(collection->parent);
        frames = collection;
        set_frame(collection->getByIndex(0));
        numFrames = collection->get_numFrames();
        resetHelpers();
        // Sheets with prerotated frames must set this again after every set_frames.
        bakedRotationAngle = 0;
        if (animation) animation->set_frameIndex(0);
        graphicLoaded();
    } else {
        // Cleared before set_frame: with a collection still in place, a null frame would be
        // replaced by its first one.
        frames = nullptr;
        set_frame(nullptr);
        set_graphic(nullptr);
    }
    return collection.get();
}

FlxFrame* FlxSprite::set_frame(FlxFrame* value) {
    // A null value is no request to show nothing while a collection is loaded; the middle branch
    // then shows the first frame.
    frame = value;
    if (value) {
        resetFrameSize();
    } else if (frames && numFrames > 0 && !frames->frames.empty()) {
        // Sizes stay those of the frame shown before.
        frame = frames->frames.front();
    } else {
        return nullptr;
    }

    dirty = true;
    // This graphic wraps pixels painted from the previous frame. While it exists,
    // updateFramePixels takes its early exit and the new frame would never be painted.
    if (FlxG::renderTile) _frameGraphic = FlxDestroyUtil::destroy(_frameGraphic);
    if (clipRect) {
        // Other sprites may show the same collection frame, so the clip is written into the
        // private `_ownFrame`, which is reused from call to call.
        _ownFrame = frame->clipTo(clipRect, _ownFrame);
        _frame = _ownFrame;
    } else {
        _frame = frame;
    }
    return frame.get();
}

void FlxSprite::resetFrameSize() {
    if (frame) {
        // Sizes come from sourceSize, not from the region in the sheet, and are cut to whole
        // pixels. Without a frame the earlier sizes stay.
        frameWidth = static_cast<int>(frame->sourceSize->x);
        frameHeight = static_cast<int>(frame->sourceSize->y);
    }
    _halfSize->set(0.5 * frameWidth, 0.5 * frameHeight);
    resetSize();
}

// Resets the source rectangle for pixel work, not the hitbox; that is resetSizeFromFrame.
void FlxSprite::resetSize() { _flashRect.setTo(0, 0, frameWidth, frameHeight); }

void FlxSprite::resetSizeFromFrame() {
    set_width(frameWidth);
    set_height(frameHeight);
}

void FlxSprite::resetHelpers() {
    resetFrameSize();
    resetSizeFromFrame();
    // `_flashRect2` spans the whole graphic between calls. stamp borrows it and restores this
    // size.
    _flashRect2.x = 0;
    _flashRect2.y = 0;
    if (graphic) {
        _flashRect2.width = graphic->width;
        _flashRect2.height = graphic->height;
    }
    centerOrigin();
    // On the blit path framePixels is the picture, so it is brought up to date at once instead of
    // at the next draw.
    if (FlxG::renderBlit) {
        dirty = true;
        updateFramePixels();
    }
}

FlxGraphic* FlxSprite::set_graphic(const Ref<FlxGraphic>& value) {
    // Both held across the count changes: a count reaching 0 can remove a
    // graphic from the cache, and `value` may refer to a field that goes.
    Ref<FlxGraphic> next = value;
    Ref<FlxGraphic> old = graphic;
    // The new use is counted before the old one is given up, and setting the same graphic again
    // changes no count. Going from A (1 use) to B (0) leaves B at 1 and A at 0, which destroys A
    // unless it is persistent or exempt.
    if (next && next != old) next->set_useCount(next->get_useCount() + 1);
    if (old && old != next) old->set_useCount(old->get_useCount() - 1);
    graphic = next;
    return graphic.get();
}

void FlxSprite::checkEmptyFrame() {
    // `origin` is gone only after destroy: a destroyed sprite loads nothing.
    if (!_frame && origin) loadGraphic(DEFAULT_LOGO);
}

// ---- geometry ----

void FlxSprite::updateHitbox() {
    // A negative scale mirrors the picture, hence the absolute value for the hitbox.
    set_width(std::abs(scale->x) * frameWidth);
    set_height(std::abs(scale->y) * frameHeight);
    // Drawing scales about the origin, so the offset moves the picture back over the hitbox. Frame
    // 32 at scale 2: width 64, offset -16, origin 16; the picture would start 16 left of x, and
    // subtracting -16 brings it to x.
    offset->set(-0.5 * (get_width() - frameWidth), -0.5 * (get_height() - frameHeight));
    centerOrigin();
}

void FlxSprite::setGraphicSize(int width_, int height_) {
    if (width_ <= 0 && height_ <= 0) return;
    const double sx = static_cast<double>(width_) / frameWidth;
    const double sy = static_cast<double>(height_) / frameHeight;
    // A side of 0 or less takes the scale of the other side, keeping the proportions: a 100x50
    // frame with (200, 0) gets scale 2 on both axes. The hitbox stays as it is until updateHitbox.
    scale->set(sx, sy);
    if (width_ <= 0)
        scale->set_x(sy);
    else if (height_ <= 0)
        scale->set_y(sx);
}

void FlxSprite::centerOffsets(bool adjustPosition) {
    // Frame 40 with width 20 gives offset 10. The picture is drawn at x - offset, so with
    // adjustPosition x moves by the same 10 and, from a zero offset, the picture stays in place.
    offset->set((frameWidth - get_width()) * 0.5, (frameHeight - get_height()) * 0.5);
    if (adjustPosition) {
        set_x(x + offset->x);
        set_y(y + offset->y);
    }
}

void FlxSprite::centerOrigin() { origin->set(frameWidth * 0.5, frameHeight * 0.5); }

FlxPoint* FlxSprite::getGraphicMidpoint(FlxPoint* point) {
    // A point made here comes from the pool and is the caller's to put back. The result is the
    // middle of the unscaled frame at x, y; offset and scale are not applied.
    if (!point) point = FlxPoint::get();
    return point->set(x + frameWidth * 0.5, y + frameHeight * 0.5);
}

// ---- appearance ----

double FlxSprite::set_alpha(double value) {
    // Compared before clamping, so 1.5 on a sprite with alpha 1 recomputes the transform and still
    // ends at 1.
    if (value == alpha) return value;
    alpha = std::clamp(value, 0.0, 1.0);
    updateColorTransform();
    return alpha;
}

FlxColor FlxSprite::set_color(FlxColor value) {
    if (value == color) return color;
    color = value;
    updateColorTransform();
    return color;
}

bool FlxSprite::set_flipX(bool value) {
    if (FlxG::renderTile) _facingHorizontalMult = value ? -1 : 1;
    // Flips are painted into framePixels, so a change needs a repaint.
    if (value != flipX) dirty = true;
    return flipX = value;
}

bool FlxSprite::set_flipY(bool value) {
    if (FlxG::renderTile) _facingVerticalMult = value ? -1 : 1;
    if (value != flipY) dirty = true;
    return flipY = value;
}

int FlxSprite::set_facing(int direction) {
    // A direction without an entry keeps the current flips. find is used because operator[] would
    // add an unflipped entry for it.
    auto it = _facingFlip.find(direction);
    if (it != _facingFlip.end()) {
        set_flipX(it->second.x);
        set_flipY(it->second.y);
    }
    return facing = direction;
}

void FlxSprite::setFacingFlip(int direction, bool flipX_, bool flipY_) { _facingFlip[direction] = {flipX_, flipY_}; }

FlxRect* FlxSprite::set_clipRect(FlxRect* rect) {
    // Rounding is done in the caller's rectangle itself: x 1.5 becomes 2 there too.
    if (rect)
        rect->set(roundHalfUp(rect->x), roundHalfUp(rect->y), roundHalfUp(rect->width), roundHalfUp(rect->height));
    clipRect = rect;
    // An owned rectangle is released when another value replaces it; passing the owned one again
    // keeps it.
    if (_ownClipRect && _ownClipRect != rect) std::exchange(_ownClipRect, nullptr)->put();
    // The clipped frame is made inside set_frame, so changing the rectangle's fields later has no
    // effect until this setter is called again.
    if (frames) set_frame(frames->getByIndex(animation ? animation->frameIndex : 0));
    return rect;
}

double FlxSprite::set_angle(double value) {
    // `!=` is true for NaN, so a NaN angle reaches the prerotated animation,
    // which refuses it.
    const bool changed = angle != value;
    FlxObject::set_angle(value);
    if (changed) {
        _angleChanged = true;
        // A step of zero time lets a prerotated animation pick the frame for the new angle now,
        // without advancing the others.
        if (animation) animation->update(0);
    }
    return angle;
}

void FlxSprite::updateTrig() {
    // Sine and cosine are kept until the flag is raised, so a write to `angle` that skips
    // set_angle draws with the old ones.
    if (!_angleChanged) return;
    const double radians = angle * std::numbers::pi / 180;
    _sinAngle = std::sin(radians);
    _cosAngle = std::cos(radians);
    _angleChanged = false;
}

void FlxSprite::setColorTransform(double redMultiplier, double greenMultiplier, double blueMultiplier,
                                  double alphaMultiplier, int redOffset, int greenOffset, int blueOffset,
                                  int alphaOffset) {
    // Colour and alpha go first because their setters overwrite the multipliers. The exact factors
    // are written afterwards, as a colour byte cannot hold 0.5. The mask removes the alpha byte,
    // which would otherwise count as a tint.
    set_color(FlxColor::fromRGBFloat(redMultiplier, greenMultiplier, blueMultiplier, 1).value & 0xFFFFFFu);
    set_alpha(alphaMultiplier);
    if (!colorTransform) colorTransform.emplace();
    FlxColorTransformUtil::setMultipliers(*colorTransform, redMultiplier, greenMultiplier, blueMultiplier,
                                          alphaMultiplier);
    FlxColorTransformUtil::setOffsets(*colorTransform, redOffset, greenOffset, blueOffset, alphaOffset);
    useColorTransform =
        alpha != 1 || color != 0xffffffu || FlxColorTransformUtil::hasRGBOffsets(*colorTransform);
    dirty = true;
}

void FlxSprite::updateColorTransform() {
    if (!colorTransform) colorTransform.emplace();
    // The whole colour is compared, alpha byte included: 0xFFFFFFFF counts
    // as a tint although every multiplier stays 1.
    useColorTransform = alpha != 1 || color != 0xffffffu;
    // The multipliers are also put back to 1 when there is no tint, because the draw methods pass
    // colorTransform to the camera without looking at useColorTransform.
    if (useColorTransform)
        FlxColorTransformUtil::setMultipliers(*colorTransform, color.get_red() / 255.0, color.get_green() / 255.0,
                                              color.get_blue() / 255.0, alpha);
    else
        FlxColorTransformUtil::setMultipliers(*colorTransform, 1, 1, 1, 1);
    dirty = true;
}

// ---- drawing ----

void FlxSprite::draw() {
    checkEmptyFrame();
    // Without a frame (no default logo either) there is nothing to draw.
    if (alpha == 0 || !_frame || _frame->type == FlxFrameType::EMPTY) return;
    if (dirty) calcFrame(useFramePixels);

    FlxCameraList* list = get_cameras();
    if (!list) return;
    // By index: a camera's draw call must not invalidate the walk.
    for (std::size_t i = 0; i < list->items.size(); ++i) {
        FlxCamera* camera = list->items[i].get();
        if (!camera || !camera->visible || !camera->exists) continue;
        if (!isOnScreen(camera)) continue;
        // Computed after isOnScreen, which uses `_point` for its own test. Both draw methods
        // expect the top left corner of the frame on this camera in it, and they change it, so it
        // is redone for each camera.
        getScreenPosition(_point, camera)->subtract(offset->x, offset->y);
        if (isSimpleRender(camera))
            drawSimple(camera);
        else
            drawComplex(camera);
    }
}

void FlxSprite::prefetchParts(Pass pass) const {
    // Prefetching is a hint and changes no state, but reading `animation` and `_frame` loads the
    // sprite's own lines, so those are best in the cache already.
    if (const FlxAnimationController* a = animation.get()) {
        __builtin_prefetch(&a->_curAnim);
        __builtin_prefetch(&a->_prerotated);
    }
    if (pass != Pass::Draw) return;
    if (const FlxFrame* f = _frame.get()) {
        __builtin_prefetch(&f->flipX);
        __builtin_prefetch(&f->type);
        __builtin_prefetch(&f->parent);
        __builtin_prefetch(&f->frame);
        __builtin_prefetch(&f->tileMatrix);
        // The matrix may straddle two cache lines; its last byte brings in the second.
        __builtin_prefetch(reinterpret_cast<const char*>(&f->tileMatrix) + sizeof(f->tileMatrix) - 1);
    }
}

const FieldLines& FlxSprite::passLines(const FlxSprite& s, Pass pass) {
    // An update pass adds nothing to the lines of FlxObject.
    if (pass == Pass::Update) return FlxObject::passLines(s, pass);
    // What draw() reads of the sprite: the screen test, the drawn frame and
    // its matrix, the colour and blend, and the flips.
    static const FieldLines draw =
        FlxObject::passLines(s, Pass::Draw) |
        FieldLines::of(s, s.alpha, s._frame, s.dirty, s.useFramePixels, s.offset, s._ownOffset, s.scale, s._ownScale,
                       s.origin, s._ownOrigin, s._halfSize, s._ownHalfSize, s.bakedRotationAngle, s.frameWidth,
                       s.frameHeight, s.blend, s._matrix, s.flipX, s.flipY, s.animation, s._angleChanged,
                       s._sinAngle, s._cosAngle, s.framePixels, s.colorTransform, s.antialiasing, s.shader);
    // Built once, from the first sprite that gets here, and shared by later calls. A field that
    // draw starts to read has to be added to the list above.
    return draw;
}

bool FlxSprite::isOnScreen(FlxCamera* camera) {
    if (!camera) camera = FlxG::camera;
    if (!camera) return false;
    const double minX = x - offset->x - camera->scroll.x * scrollFactor->x;
    const double minY = y - offset->y - camera->scroll.y * scrollFactor->y;

    // Unturned and unscaled, the frame rectangle itself is tested. Baked rotation counts as
    // unturned because the angle is already in the picture.
    if ((angle == 0 || bakedRotationAngle > 0) && scale->x == 1 && scale->y == 1) {
        _point->set(minX, minY);
        return camera->containsPoint(_point, frameWidth, frameHeight);
    }

    // A square about the origin that holds the frame at any rotation.
    double rx = _halfSize->x;
    // With the origin off centre the farther edge counts: width 32 and origin 0 give 32 instead of
    // 16.
    if (origin->x != rx) rx = std::max(std::abs(frameWidth - origin->x), std::abs(origin->x));
    double ry = _halfSize->y;
    if (origin->y != ry) ry = std::max(std::abs(frameHeight - origin->y), std::abs(origin->y));
    rx *= std::abs(scale->x);
    ry *= std::abs(scale->y);
    // A corner lies at most sqrt(2) times the larger half extent from the origin. For a 32x32
    // frame about its centre that is 16 * 1.414, about 22.6, so a square of about 45.3 is tested.
    const double r = std::max(rx, ry) * 1.41421356237;
    _point->set(minX + origin->x - r, minY + origin->y - r);
    return camera->containsPoint(_point, r * 2, r * 2);
}

bool FlxSprite::isSimpleRender(FlxCamera* camera) {
    if (FlxG::renderTile) return false;
    return isSimpleRenderBlit(camera);
}

bool FlxSprite::isSimpleRenderBlit(FlxCamera* camera) {
    // Copying pixels can neither scale, turn nor blend, so one of these forces the matrix path.
    const bool plain = (angle == 0 || bakedRotationAngle > 0) && scale->x == 1 && scale->y == 1 && !blend;
    if (!plain) return false;
    // Copying also needs whole-pixel positions. Without a camera, as in stamp, the sprite's own
    // setting decides, and an unset one counts as false.
    if (camera) return isPixelPerfectRender(camera);
    return pixelPerfectRender.value_or(false);
}

void FlxSprite::drawSimple(FlxCamera* camera) {
    if (!_frame) return;
    // floor rather than a cast, so that -0.5 goes to -1 and movement across zero stays even.
    if (isPixelPerfectRender(camera)) _point->set(std::floor(_point->x), std::floor(_point->y));
    _flashPoint.setTo(_point->x, _point->y);
    camera->copyPixels(_frame.get(), framePixels.get(), _flashRect, _flashPoint,
                       colorTransform ? &*colorTransform : nullptr, blend, antialiasing);
}

void FlxSprite::drawComplex(FlxCamera* camera) {
    if (!_frame) return;
    // The order matters: origin to zero, scale, turn, then move into place, so that scale and
    // angle act about the origin. Origin 16, scale 2, `_point` at 100: the left edge goes 0, -16,
    // -32 and ends at 100 + 16 - 32 = 84.
    _frame->prepareMatrix(_matrix, 0, checkFlipX(), checkFlipY());
    _matrix.translate(-origin->x, -origin->y);
    _matrix.scale(scale->x, scale->y);
    // Baked frames already show the angle; turning them here would apply it twice.
    if (bakedRotationAngle <= 0) {
        updateTrig();
        if (angle != 0) _matrix.rotateWithTrig(_cosAngle, _sinAngle);
    }
    _point->add(origin->x, origin->y);
    _matrix.translate(_point->x, _point->y);
    if (isPixelPerfectRender(camera)) {
        _matrix.tx = std::floor(_matrix.tx);
        _matrix.ty = std::floor(_matrix.ty);
    }
    camera->drawPixels(_frame.get(), framePixels.get(), _matrix, colorTransform ? &*colorTransform : nullptr, blend,
                       antialiasing, shader.get());
}

bool FlxSprite::checkFlipX() const {
    // Sprite, frame and animation flips combine as exclusive or, so two of them cancel: a flipped
    // sprite playing a flipped animation is drawn unflipped.
    bool doFlip = flipX != (_frame && _frame->flipX);
    if (animation && animation->_curAnim) return doFlip != animation->_curAnim->flipX;
    return doFlip;
}

bool FlxSprite::checkFlipY() const {
    bool doFlip = flipY != (_frame && _frame->flipY);
    if (animation && animation->_curAnim) return doFlip != animation->_curAnim->flipY;
    return doFlip;
}

void FlxSprite::calcFrame(bool runOnCpp) {
    checkEmptyFrame();
    // The tile path draws from the graphic and needs no painted pixels unless asked. `dirty` stays
    // set on this exit, so a later request still paints.
    if (FlxG::renderTile && !runOnCpp) return;
    updateFramePixels();
}

void FlxSprite::drawFrame(bool force) {
    if (FlxG::renderBlit) {
        if (force || dirty) {
            dirty = true;
            calcFrame(false);
        }
    } else {
        // `force` makes no difference here: framePixels is not kept current on the tile path, so a
        // repaint is requested each time.
        dirty = true;
        calcFrame(true);
    }
}

platform::BitmapData* FlxSprite::updateFramePixels() {
    if (!_frame || !dirty) return framePixels.get();
    // The drawn frame already reads from these pixels; painting them again
    // would clear them.
    if (FlxG::renderTile && _frameGraphic) {
        dirty = false;
        return framePixels.get();
    }

    const bool fx = checkFlipX();
    const bool fy = checkFlipY();
    // Plain frames take the direct paint; flipped, turned or otherwise stored ones need the
    // general one, called with angle 0. The old bitmap is handed in so that it can be reused.
    if (!fx && !fy && _frame->type == FlxFrameType::REGULAR)
        framePixels = _frame->paint(framePixels, &_flashPointZero, false, true);
    else
        framePixels = _frame->paintRotatedAndFlipped(framePixels, &_flashPointZero, 0, fx, fy, false, true);

    // The tint is applied within `_flashRect`, so that must match the current frame size, which
    // resetFrameSize takes care of.
    if (useColorTransform && colorTransform) framePixels->colorTransform(_flashRect, *colorTransform);

    if (FlxG::renderTile && useFramePixels) {
        _frameGraphic = FlxDestroyUtil::destroy(_frameGraphic);
        // Made with caching off, so the sprite must destroy it itself: set_frame, destroy and the
        // destructor do. Without the unique flag that leaves framePixels intact.
        _frameGraphic = FlxGraphic::fromBitmapData(framePixels, false, std::nullopt, false);
        if (_frameGraphic) {
            if (FlxFrame* whole = _frameGraphic->get_imageFrame()->get_frame()) {
                // From here `_frame` reads the painted pixels instead of the sheet. set_frame
                // points it back at the collection's frame.
                _ownFrame = whole->copyTo(_ownFrame);
                _frame = _ownFrame;
            }
        }
    }
    dirty = false;
    return framePixels.get();
}

bool FlxSprite::set_useFramePixels(bool value) {
    // The blit path cannot do without painted pixels, so the request is overruled.
    if (FlxG::renderBlit) {
        useFramePixels = true;
        return true;
    }
    if (value != useFramePixels) {
        useFramePixels = value;
        // Setting the same frame again drops the wrapped pixels and returns `_frame` to the
        // collection's frame, which is the starting point for either mode.
        set_frame(frame.get());
        if (value) updateFramePixels();
    }
    return value;
}

// This is the bitmap of the whole graphic, not the frame on show, and other sprites using the
// graphic see changes made to it.
platform::BitmapData* FlxSprite::get_pixels() const { return graphic ? graphic->bitmap.get() : nullptr; }

platform::BitmapData* FlxSprite::set_pixels(const Ref<platform::BitmapData>& pixels) {
    // A bitmap that is already cached keeps its graphic, so setting it on two sprites gives one
    // graphic with two uses.
    Key k = FlxG::bitmap->findKeyForBitmap(pixels.get());
    if (!k) {
        k = FlxG::bitmap->getUniqueKey();
        set_graphic(FlxG::bitmap->add(pixels, false, k));
    } else {
        set_graphic(Ref<FlxGraphic>(FlxG::bitmap->get(*k)));
    }
    // A null bitmap gives no graphic: the sprite then shows nothing rather
    // than keeping frames of a graphic whose use it has just dropped.
    if (!graphic) {
        set_frames(nullptr);
        return pixels.get();
    }
    // set_frames sets the same graphic once more, which set_graphic ignores, so the use is counted
    // once.
    set_frames(graphic->get_imageFrame());
    return pixels.get();
}

bool FlxSprite::pixelsOverlapPoint(FlxPoint* point, int mask, FlxCamera* camera) {
    if (!camera) camera = FlxG::camera;
    if (!point) return false;
    if (!camera) {
        point->putWeak();
        return false;
    }
    getScreenPosition(_point, camera)->subtract(offset->x, offset->y);
    // World to frame coordinates: point 110, scroll 0 and a frame drawn at 100 give 10. Scale and
    // angle are not undone, so the test is for the unscaled, unturned frame.
    _flashPoint.setTo(point->x - camera->scroll.x - _point->x, point->y - camera->scroll.y - _point->y);
    point->putWeak();
    // The far edges pass (strict tests): a point on them reads the pixel
    // just past the bitmap, which is transparent.
    if (_flashPoint.x < 0 || _flashPoint.x > frameWidth || _flashPoint.y < 0 || _flashPoint.y > frameHeight)
        return false;
    // Brings the pixels up to date if needed, so flips count in the test.
    platform::BitmapData* pixels = updateFramePixels();
    if (!pixels) return false;
    const std::uint32_t argb =
        pixels->getPixel32(static_cast<int>(_flashPoint.x), static_cast<int>(_flashPoint.y));
    // A mask of 0 accepts transparent pixels as well.
    return static_cast<double>(argb >> 24) * alpha >= mask;
}

std::optional<std::vector<FlxPoint*>> FlxSprite::replaceColor(FlxColor color, FlxColor newColor,
                                                              bool fetchPositions) {
    platform::BitmapData* pixels = get_pixels();
    if (!pixels) return std::nullopt;
    std::optional<std::vector<FlxPoint*>> positions =
        FlxBitmapDataUtil::replaceColor(*pixels, color.value, newColor.value, fetchPositions);
    if (positions) dirty = true;
    return positions;
}

void FlxSprite::stamp(FlxSprite* brush, int x_, int y_) {
    // Paints the brush's current frame first, as framePixels is read below.
    brush->drawFrame(false);
    if (!graphic || !brush->graphic) throw FlxException("Cannot stamp to or from a FlxSprite with no graphics.");
    platform::BitmapData* target = graphic->bitmap.get();
    const platform::BitmapData* p = brush->framePixels.get();
    // A brush whose frame could not be painted (no frame at all) leaves
    // nothing to draw.
    if (!target || !p) return;
    // The bitmap is the whole sheet, so the place of the current frame is added: with a frame at x
    // 32, stamping at 4 writes at 36.
    const double frameX = frame && frame->frame ? frame->frame->x : 0;
    const double frameY = frame && frame->frame ? frame->frame->y : 0;

    if (isSimpleRenderBlit()) {
        _flashPoint.setTo(x_ + frameX, y_ + frameY);
        _flashRect2.width = p->width();
        _flashRect2.height = p->height();
        target->copyPixels(*p, _flashRect2, _flashPoint, nullptr, nullptr, true);
        // Back to the size of the graphic, as resetHelpers left it.
        _flashRect2.width = target->width();
        _flashRect2.height = target->height();
    } else {
        _matrix.identity();
        // The brush is scaled and turned about its own origin. With scale 1 and angle 0 the two
        // origin moves cancel and its corner lands at x_ + frameX.
        _matrix.translate(-brush->origin->x, -brush->origin->y);
        _matrix.scale(brush->scale->x, brush->scale->y);
        if (brush->angle != 0) _matrix.rotate(brush->angle * std::numbers::pi / 180);
        _matrix.translate(x_ + frameX + brush->origin->x, y_ + frameY + brush->origin->y);
        target->draw(*p, &_matrix, nullptr, brush->blend.value_or(platform::BlendMode::NORMAL), nullptr,
                     brush->antialiasing);
    }
    // The graphic changed under this sprite's prepared pixels; the tile path
    // draws from the graphic itself.
    if (FlxG::renderBlit) {
        dirty = true;
        calcFrame(false);
    }
}

// ---- reflection ----

const PropertyTable& FlxSprite::propertyTable() {
    // Written through the setters, so a name-based write (a tween of
    // "alpha") recomputes the colour transform as a direct call does.
    static const PropertyTable table(
        "FlxSprite", &FlxObject::propertyTable(),
        {fieldViaSetter<&FlxSprite::alpha, &FlxSprite::set_alpha>("alpha"),
         Property{"color", PropType::Int, Access::ReadWrite,
                  [](const void* self) {
                      // A double holds every 32-bit value exactly, so a colour with its alpha byte
                      // set passes through unchanged.
                      return PropValue(static_cast<double>(static_cast<const FlxSprite*>(self)->color.value));
                  },
                  [](void* self, const PropValue& v) {
                      static_cast<FlxSprite*>(self)->set_color(
                          FlxColor(colorFromNumber(propToNumber(v))));
                  }},
         fieldViaSetter<&FlxSprite::flipX, &FlxSprite::set_flipX>("flipX"),
         fieldViaSetter<&FlxSprite::flipY, &FlxSprite::set_flipY>("flipY"),
         fieldViaSetter<&FlxSprite::antialiasing, &FlxSprite::set_antialiasing>("antialiasing"),
         fieldViaSetter<&FlxSprite::useFramePixels, &FlxSprite::set_useFramePixels>("useFramePixels"),
         Property{"facing", PropType::Int, Access::ReadWrite,
                  [](const void* self) {
                      return PropValue(static_cast<double>(static_cast<const FlxSprite*>(self)->facing));
                  },
                  [](void* self, const PropValue& v) {
                      static_cast<FlxSprite*>(self)->set_facing(static_cast<int>(toInt32(propToNumber(v))));
                  }},
         field<&FlxSprite::dirty>("dirty"), field<&FlxSprite::useColorTransform>("useColorTransform"),
         field<&FlxSprite::bakedRotationAngle>("bakedRotationAngle"),
         field<&FlxSprite::frameWidth>("frameWidth", Access::ReadOnly),
         field<&FlxSprite::frameHeight>("frameHeight", Access::ReadOnly),
         field<&FlxSprite::numFrames>("numFrames", Access::ReadOnly)},
        {objectField<&FlxSprite::origin>("origin"), objectField<&FlxSprite::offset>("offset"),
         objectField<&FlxSprite::scale>("scale")});
    // The table is built on the first call and links to FlxObject's. Entries made with plain
    // `field` bypass the setters: writing bakedRotationAngle by name repaints nothing.
    return table;
}

}  // namespace flx
