/*
 * Draws a value between min and max as a partly filled bar, optionally following a numeric
 * property of a parent object. Changes of value pass through set_value(), which clamps, runs the
 * callbacks and redraws. In blit mode the empty and filled bitmaps are copied into the sprite's
 * own pixels, the empty one first because it wipes the old fill. In tile mode the empty part is
 * the sprite's normal frame, and the fill is a second frame, clipped to _filledBarRect and drawn
 * over it in draw(). The create functions choose the artwork for either mode, and setRange() must
 * succeed before the fill fraction has a meaning.
 */
#include "engine/ui/FlxBar.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxFrameType.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/util/FlxDestroyUtil.h"
#include "engine/util/FlxException.h"
#include "engine/util/FlxGradient.h"
#include "engine/util/FlxStringUtil.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
double roundHalfUp(double v) { return std::floor(v + 0.5); }

// A null property reads as NaN, which update() takes as a sign to refresh the value.
double numberOf(const PropValue& v) { return std::holds_alternative<std::monostate>(v) ? kNaN : propToNumber(v); }
}  // namespace

// The order matters. The direction is set before setRange(), which needs the axis for
// pxPerPercent, and the artwork exists before setRange() makes the first real redraw. A range with
// min not below max throws. The parent's value is not read here but on the first update().
FlxBar::FlxBar(double x_, double y_, FlxBarFillDirection direction, int width_, int height_, ObjectRef parentRef,
               const std::string& variable, double min_, double max_, bool showBorder)
    : FlxSprite(x_, y_) {
    numDivisions = 100;
    killOnEmpty = false;
    fixedPosition = true;
    barWidth = width_;
    barHeight = height_;
    _filledBarPoint = platform::Point(0, 0);
    _filledBarRect = platform::Rectangle(0, 0, 0, 0);
    if (FlxG::renderTile) {
        _filledFlxRect = FlxRect::get(0, 0, 0, 0);
    } else {
        _zeroOffset = platform::Point(0, 0);
        _emptyBarRect = platform::Rectangle(0, 0, 0, 0);
        // Blit mode copies both parts into this graphic, so it has to exist before the coloured
        // bars are created below.
        makeGraphic(width_, height_, 0, true);
    }
    if (parentRef) {
        parent = parentRef;
        parentVariable = variable;
        resolveParent();
    }
    set_fillDirection(direction);
    try {
        createColoredEmptyBar(0xff005100, showBorder, 0xffffffff);
        createColoredFilledBar(0xff00f400, showBorder, 0xffffffff);
        setRange(min_, max_);
    } catch (...) {
        // The destructor does not run for a bar that never finished.
        _filledFlxRect = FlxDestroyUtil::put(_filledFlxRect);
        holdFrontGraphic(nullptr);
        throw;
    }
}

// Gives back the pooled rectangle and point and the use count on the front graphic, for a bar that
// is released without destroy().
FlxBar::~FlxBar() {
    _filledFlxRect = FlxDestroyUtil::put(_filledFlxRect);
    positionOffset = FlxDestroyUtil::put(positionOffset);
    if (_frontFrame) _frontFrame->destroy();
    holdFrontGraphic(nullptr);
}

// ---- value and range ----

FlxBar* FlxBar::setRange(double min_, double max_) {
    // Written as "not below" so that a NaN end is refused too.
    if (!(min_ < max_)) throw FlxException(RANGE_ERROR);
    // With _maxPercent at 100, a range of 0 to 50 gives pct 0.5, the value units in one percent. A
    // bar 200 pixels long then has pxPerPercent 2.
    range = max_ - min_;
    pct = range / _maxPercent;
    min = min_;
    max = max_;
    pxPerPercent = (_fillHorizontal ? barWidth : barHeight) / static_cast<double>(_maxPercent);
    // Clamps the current value into the new range, and a value never set starts at min. This goes
    // through the setter, so a new range can also fire the callbacks or kill the bar.
    set_value(std::isnan(value) ? min : value);
    return this;
}

// Returns the argument as given, while the field holds the clamped value: 120 with max 100 stores
// 100 and returns 120.
double FlxBar::set_value(double v) {
    // std::max/min would turn a NaN into `min`; the value keeps it instead.
    value = std::isnan(v) ? v : std::max(min, std::min(v, max));
    // The tests look at the value alone, not at a change, so setting min twice calls emptyCallback
    // twice. NaN equals neither end and triggers nothing. A callback may set the value again, and
    // the tests after it then see the new one.
    if (value == min && emptyCallback) emptyCallback();
    if (value == max && filledCallback) filledCallback();
    if (value == min && killOnEmpty) kill();
    updateEmptyBar();
    updateFilledBar();
    return v;
}

// Rounds down to a whole percent: 2 in a range of 0 to 3 gives 66, and anything under one percent
// gives 0, which draw() relies on to hide the fill.
double FlxBar::get_percent() const {
    if (value > max) return _maxPercent;
    return saturatingToInt32(std::floor((value - min) / range * _maxPercent));
}

// A percentage outside 0 to _maxPercent, or NaN, is ignored but still returned. In a range of 0 to
// 50 with pct 0.5, 25 sets the value 12.5.
double FlxBar::set_percent(double p) {
    if (p >= 0 && p <= _maxPercent) set_value(min + p * pct);
    return p;
}

int FlxBar::set_numDivisions(int v) {
    // Zero and negative counts become 100, so updateFilledBar() never divides by a zero count set
    // here.
    numDivisions = v > 0 ? v : 100;
    updateFilledBar();
    return v;
}

// Stores the direction and its axis without redrawing, so the new direction shows from the next
// redraw on.
FlxBarFillDirection FlxBar::set_fillDirection(FlxBarFillDirection direction) {
    fillDirection = direction;
    _fillHorizontal = isHorizontalFill(direction);
    return direction;
}

// An empty callback keeps the one already set, so passing null does not remove it. The kill flag
// is overwritten on each call.
FlxBar* FlxBar::setCallbacks(Callback onEmpty, Callback onFilled, bool kill_) {
    if (onEmpty) emptyCallback = std::move(onEmpty);
    if (onFilled) filledCallback = std::move(onFilled);
    killOnEmpty = kill_;
    return this;
}

// ---- parent tracking ----

void FlxBar::resolveParent() {
    // The properties are looked up here once so that update() needs no search by name. Call this
    // again whenever parent or parentVariable changes, or the old property would be read from the
    // new object. The hold keeps the parent's owner alive behind the raw pointer.
    _parentHold = Ref<RefCounted>(parent.owner);
    const PropertyTable* t = parent.table;
    _parentValue = t ? t->find(parentVariable) : nullptr;
    _parentX = t ? t->find("x") : nullptr;
    _parentY = t ? t->find("y") : nullptr;
}

double FlxBar::readParentValue() const {
    if (!parent || !_parentValue) return kNaN;
    return numberOf(_parentValue->get(parent.self));
}

FlxBar* FlxBar::setParent(ObjectRef parentRef, const std::string& variable, bool track, int offsetX, int offsetY) {
    parent = parentRef;
    parentVariable = variable;
    resolveParent();
    // Tracking only stores the offset and copies the scroll factor; the bar moves to the parent on
    // its next update(). The value, in contrast, is taken over at once by the call below,
    // callbacks included.
    if (track) trackParent(offsetX, offsetY);
    updateValueFromParent();
    return this;
}

FlxBar* FlxBar::trackParent(int offsetX, int offsetY) {
    fixedPosition = false;
    // A point from an earlier call is reused, so moving the offset repeatedly takes no further
    // points from the pool.
    if (positionOffset)
        positionOffset->set(offsetX, offsetY);
    else
        positionOffset = FlxPoint::get(offsetX, offsetY);
    // The scroll factor is copied once, so that the bar scrolls with the parent. Later changes to
    // the parent's scroll factor are not followed until this is called again.
    if (parent && parent.table) {
        ObjectRef sf = parent.table->getObject(parent.self, "scrollFactor");
        if (sf && sf.table && scrollFactor) {
            const Property* px = sf.table->find("x");
            const Property* py = sf.table->find("y");
            if (px && py) scrollFactor->set(propToNumber(px->get(sf.self)), propToNumber(py->get(sf.self)));
        }
    }
    return this;
}

FlxBar* FlxBar::stopTrackingParent(int posX, int posY) {
    // The stored offset stays, but update() ignores it while fixedPosition is true.
    fixedPosition = true;
    set_x(posX);
    set_y(posY);
    return this;
}

void FlxBar::updateValueFromParent() {
    // A missing or null field counts as 0; a NaN one is kept as NaN.
    double v = 0;
    if (parent && _parentValue) {
        const PropValue read = _parentValue->get(parent.self);
        if (!std::holds_alternative<std::monostate>(read)) v = propToNumber(read);
    }
    // The clamp still applies, so a missing field with a range of 10 to 20 shows as 10, an empty
    // bar.
    set_value(v);
}

// ---- drawing ----

void FlxBar::updateBar() {
    // The empty part replaces the pixels of the whole bar, so drawing it second would erase the
    // fill.
    updateEmptyBar();
    updateFilledBar();
}

void FlxBar::updateEmptyBar() {
    // In tile mode the empty part is the sprite's own frame and needs no work when the value
    // changes.
    if (!FlxG::renderBlit) return;
    platform::BitmapData* pixels = get_pixels();
    // The copy is made without alpha blending, so it replaces the previous fill rather than mixing
    // with it.
    if (pixels && _emptyBar) pixels->copyPixels(*_emptyBar, _emptyBarRect, _zeroOffset, nullptr, nullptr, false);
    dirty = true;
}

// Snaps the fill to whole divisions, then to whole pixels. A bar 50 wide with 4 divisions has
// steps of 12.5 pixels; at 60 percent, 30 / 12.5 = 2.4 drops to 2 steps, which makes 25 pixels.
void FlxBar::updateFilledBar() {
    _filledBarRect.width = barWidth;
    _filledBarRect.height = barHeight;
    const double fraction = (value - min) / range;
    const double percentInterval = _maxPercent * fraction;
    const double maxScale = _fillHorizontal ? barWidth : barHeight;
    const double partInterval = maxScale / numDivisions;
    // Every step to a whole number saturates: a NaN value (or a 0-pixel bar,
    // whose step is 0/0) gives an empty fill instead of undefined behaviour.
    const int steps = saturatingToInt32(maxScale * fraction / partInterval);
    const int interval = saturatingToInt32(roundHalfUp(steps * partInterval));
    if (_fillHorizontal)
        _filledBarRect.width = interval;
    else
        _filledBarRect.height = interval;

    // At zero or NaN nothing is drawn: blit mode keeps the bare empty part, and in tile mode the
    // old front frame remains but draw() skips it.
    if (percentInterval > 0) {
        const double w = _filledBarRect.width, h = _filledBarRect.height;
        switch (fillDirection) {
            case FlxBarFillDirection::LEFT_TO_RIGHT:
            case FlxBarFillDirection::TOP_TO_BOTTOM:
                break;
            case FlxBarFillDirection::RIGHT_TO_LEFT:
                // The source rectangle and the target point move together, so the visible part
                // shows the pixels that belong at that place in the filled bitmap. A fill of 10 in
                // a bar of 50 starts at x 40.
                _filledBarRect.x = _filledBarPoint.x = barWidth - w;
                break;
            case FlxBarFillDirection::BOTTOM_TO_TOP:
                _filledBarRect.y = _filledBarPoint.y = barHeight - h;
                break;
            case FlxBarFillDirection::HORIZONTAL_INSIDE_OUT:
                // Centres the fill: 25 pixels in a bar of 50 give 12.5, cut to x 12.
                _filledBarRect.x = _filledBarPoint.x = saturatingToInt32(barWidth * 0.5 - w * 0.5);
                break;
            case FlxBarFillDirection::HORIZONTAL_OUTSIDE_IN:
                // The rectangle takes the rest of the length, centred: an interval of 10 in a bar
                // of 50 gives a width of 40 at x 5.
                _filledBarRect.width = saturatingToInt32(maxScale - interval);
                _filledBarRect.x = _filledBarPoint.x = saturatingToInt32((barWidth - _filledBarRect.width) * 0.5);
                break;
            case FlxBarFillDirection::VERTICAL_INSIDE_OUT:
                _filledBarRect.y = _filledBarPoint.y = saturatingToInt32(barHeight * 0.5 - h * 0.5);
                break;
            case FlxBarFillDirection::VERTICAL_OUTSIDE_IN:
                _filledBarRect.height = saturatingToInt32(maxScale - interval);
                _filledBarRect.y = _filledBarPoint.y = saturatingToInt32((barHeight - _filledBarRect.height) * 0.5);
                break;
        }

        if (FlxG::renderBlit) {
            platform::BitmapData* pixels = get_pixels();
            if (pixels && _filledBar)
                pixels->copyPixels(*_filledBar, _filledBarRect, _filledBarPoint, nullptr, nullptr, true);
        } else if (_frontFrames) {
            _filledFlxRect->set(roundHalfUp(_filledBarRect.x), roundHalfUp(_filledBarRect.y),
                                roundHalfUp(_filledBarRect.width), roundHalfUp(_filledBarRect.height));
            // Below one whole percent the frame is not clipped again, which matches draw(), where
            // the same fraction counts as 0.
            if (std::trunc(percentInterval) > 0) {
                // Clips from the collection's whole frame and not from the last result, since a
                // frame clipped to 10 pixels could not grow back to 20. The old front frame is
                // handed over for reuse.
                if (FlxFrame* first = _frontFrames->get_frame())
                    _frontFrame = first->clipTo(_filledFlxRect, std::move(_frontFrame));
            }
        }
    }
    if (FlxG::renderBlit) dirty = true;
}

void FlxBar::update(double elapsed) {
    if (parent) {
        const double v = readParentValue();
        // The parent's raw value is compared with the clamped one. A parent at 120 with max 100
        // therefore differs on each update, and the value is set and the callbacks run again each
        // time.
        if (std::isnan(v) || v != value) updateValueFromParent();
        if (!fixedPosition && positionOffset) {
            // A parent without an x or y property counts as standing at 0 on that axis, so the
            // offset alone places the bar.
            const double px = _parentX ? propToNumber(_parentX->get(parent.self)) : 0.0;
            const double py = _parentY ? propToNumber(_parentY->get(parent.self)) : 0.0;
            set_x(px + positionOffset->x);
            set_y(py + positionOffset->y);
        }
    }
    FlxSprite::update(elapsed);
}

void FlxBar::draw() {
    // The base draws the empty part first so that the fill lies on top. In blit mode the fill is
    // already in the sprite's pixels and the work ends here.
    FlxSprite::draw();
    if (!FlxG::renderTile) return;
    // The percent test also hides a front frame left over from an earlier, larger value.
    if (alpha == 0 || !(get_percent() > 0) || !_frontFrame || _frontFrame->type == FlxFrameType::EMPTY) return;

    FlxCameraList* list = get_cameras();
    if (!list) return;
    // The base's own drawing path with the clipped front frame in place of
    // the sprite's frame, so both parts get exactly the same transform.
    struct Swap {
        Ref<FlxFrame>& a;
        Ref<FlxFrame>& b;
        Swap(Ref<FlxFrame>& x, Ref<FlxFrame>& y) : a(x), b(y) { std::swap(a, b); }
        // Swapping back in the destructor restores the sprite's own frame even if drawing throws.
        // Without it the next camera would draw the empty part in place of the fill.
        ~Swap() { std::swap(a, b); }
    };
    for (std::size_t i = 0; i < list->items.size(); ++i) {
        FlxCamera* camera = list->items[i].get();
        if (!camera || !camera->visible || !camera->exists) continue;
        if (!isOnScreen(camera)) continue;
        // Each camera has its own scroll, so the position is worked out again for each one before
        // drawing.
        getScreenPosition(_point, camera)->subtract(offset->x, offset->y);
        Swap swap(_frame, _frontFrame);
        FlxSprite::drawComplex(camera);
    }
}

void FlxBar::destroy() {
    positionOffset = FlxDestroyUtil::put(positionOffset);
    _frontFrame = FlxDestroyUtil::destroy(_frontFrame);
    _filledFlxRect = FlxDestroyUtil::put(_filledFlxRect);
    _emptyBar = FlxDestroyUtil::dispose(_emptyBar);
    _filledBar = FlxDestroyUtil::dispose(_filledBar);
    _frontFrames = nullptr;
    // Gives up the use count that set_frontFrames() took on the graphic.
    holdFrontGraphic(nullptr);
    _filledBarRect = platform::Rectangle();
    _filledBarPoint = platform::Point();
    parent = ObjectRef();
    _parentHold = nullptr;
    _parentValue = _parentX = _parentY = nullptr;
    // A callback can capture references, even one to this bar; dropping it here breaks such a
    // cycle.
    emptyCallback = nullptr;
    filledCallback = nullptr;
    FlxSprite::destroy();
}

platform::BitmapData* FlxBar::set_pixels(const Ref<platform::BitmapData>& pixels) {
    // In tile mode the bar is drawn from frames, so the bitmap is ignored and handed straight
    // back.
    if (FlxG::renderTile) return pixels.get();
    return FlxSprite::set_pixels(pixels);
}

std::string FlxBar::toString() const {
    return FlxStringUtil::getDebugString({LabelValuePair::weak("min", min), LabelValuePair::weak("max", max),
                                          LabelValuePair::weak("range", range), LabelValuePair::weak("%", pct),
                                          LabelValuePair::weak("px/%", pxPerPercent),
                                          LabelValuePair::weak("value", value)});
}

// ---- fills ----

std::string FlxBar::colorText(FlxColor c) { return c.toHexString(true, true); }

Ref<platform::BitmapData> FlxBar::makeColoredBitmap(FlxColor color_, bool showBorder, FlxColor border) const {
    auto bmp = make<platform::BitmapData>(barWidth, barHeight, true, color_.value);
    // The border is one pixel wide: a bar of 100 x 10 is filled with the border colour, then 98 x
    // 8 from (1, 1) with the bar colour.
    if (showBorder) {
        bmp->fillRect(platform::Rectangle(0, 0, barWidth, barHeight), border.value);
        bmp->fillRect(platform::Rectangle(1, 1, barWidth - 2, barHeight - 2), color_.value);
    }
    return bmp;
}

Ref<platform::BitmapData> FlxBar::makeGradientBitmap(const std::vector<FlxColor>& colors, int chunkSize, int rotation,
                                                     bool showBorder, FlxColor border) const {
    if (!showBorder) return FlxGradient::createGradientBitmapData(barWidth, barHeight, colors, chunkSize, rotation);
    // The bitmap starts out in the border colour and the gradient covers all but its outer pixel,
    // so the gradient runs over a length two pixels shorter than without a border.
    auto bmp = make<platform::BitmapData>(barWidth, barHeight, true, border.value);
    FlxGradient::overlayGradientOnBitmapData(bmp.get(), barWidth - 2, barHeight - 2, colors, 1, 1, chunkSize,
                                             rotation);
    return bmp;
}

// Names each input that changes the picture, because cachedGraphic() returns a stored graphic by
// key alone. An input left out would bring back the wrong bitmap. The border colour is omitted
// when no border is drawn, and empty and filled bars with the same gradient share one graphic.
std::string FlxBar::gradientKey(const std::vector<FlxColor>& colors, int chunkSize, int rotation, bool showBorder,
                                FlxColor border) const {
    std::string key = "Gradient:" + std::to_string(barWidth) + "x" + std::to_string(barHeight) + ",colors:[";
    for (FlxColor c : colors) key += colorText(c) + ",";
    key += "],chunkSize: " + std::to_string(chunkSize) + ",rotation: " + std::to_string(rotation);
    if (showBorder) key += ",border: " + colorText(border);
    return key;
}

Ref<FlxGraphic> FlxBar::cachedGraphic(const std::string& key,
                                      const std::function<Ref<platform::BitmapData>()>& makeBitmap) {
    // The bitmap is built only when the key is not in the cache, so bars of the same size and
    // colours share one.
    if (FlxGraphic* existing = FlxG::bitmap->get(key)) return Ref<FlxGraphic>(existing);
    return FlxG::bitmap->add(makeBitmap(), false, key);
}

void FlxBar::useEmptyBitmap(const Ref<platform::BitmapData>& bitmap) {
    // The bitmap is stored before the redraw because updateEmptyBar() copies from it.
    _emptyBar = bitmap;
    _emptyBarRect.setTo(0, 0, barWidth, barHeight);
    updateEmptyBar();
}

void FlxBar::useFilledBitmap(const Ref<platform::BitmapData>& bitmap) {
    _filledBar = bitmap;
    _filledBarRect.setTo(0, 0, barWidth, barHeight);
    updateFilledBar();
}

FlxBar* FlxBar::createFilledBar(FlxColor empty, FlxColor fill, bool showBorder, FlxColor border) {
    // Empty before filled: in blit mode creating the empty part overwrites the whole bar, and the
    // filled part must be drawn again after it.
    createColoredEmptyBar(empty, showBorder, border);
    createColoredFilledBar(fill, showBorder, border);
    return this;
}

FlxBar* FlxBar::createColoredEmptyBar(FlxColor empty, bool showBorder, FlxColor border) {
    if (FlxG::renderTile) {
        // The size and the "empty: " prefix are part of the key, so a filled bar of the same
        // colour gets a graphic of its own.
        std::string key = "empty: " + std::to_string(barWidth) + "x" + std::to_string(barHeight) + ":" +
                          colorText(empty);
        if (showBorder) key += ",border: " + colorText(border);
        Ref<FlxGraphic> g = cachedGraphic(key, [&] { return makeColoredBitmap(empty, showBorder, border); });
        if (g) set_frames(Ref<FlxFramesCollection>(g->get_imageFrame()));
    } else {
        useEmptyBitmap(makeColoredBitmap(empty, showBorder, border));
    }
    return this;
}

FlxBar* FlxBar::createColoredFilledBar(FlxColor fill, bool showBorder, FlxColor border) {
    if (FlxG::renderTile) {
        std::string key = "filled: " + std::to_string(barWidth) + "x" + std::to_string(barHeight) + ":" +
                          colorText(fill);
        if (showBorder) key += ",border: " + colorText(border);
        Ref<FlxGraphic> g = cachedGraphic(key, [&] { return makeColoredBitmap(fill, showBorder, border); });
        // The fill goes through set_frontFrames(), which also takes the use count on the shared
        // graphic.
        if (g) set_frontFrames(Ref<FlxImageFrame>(g->get_imageFrame()));
    } else {
        useFilledBitmap(makeColoredBitmap(fill, showBorder, border));
    }
    return this;
}

FlxBar* FlxBar::createGradientBar(const std::vector<FlxColor>& empty, const std::vector<FlxColor>& fill,
                                  int chunkSize, int rotation, bool showBorder, FlxColor border) {
    createGradientEmptyBar(empty, chunkSize, rotation, showBorder, border);
    createGradientFilledBar(fill, chunkSize, rotation, showBorder, border);
    return this;
}

FlxBar* FlxBar::createGradientEmptyBar(const std::vector<FlxColor>& colors, int chunkSize, int rotation,
                                       bool showBorder, FlxColor border) {
    if (FlxG::renderTile) {
        // Capturing by reference works because cachedGraphic() calls the function before it
        // returns and does not keep it.
        Ref<FlxGraphic> g = cachedGraphic(gradientKey(colors, chunkSize, rotation, showBorder, border), [&] {
            return makeGradientBitmap(colors, chunkSize, rotation, showBorder, border);
        });
        if (g) set_frames(Ref<FlxFramesCollection>(g->get_imageFrame()));
    } else {
        useEmptyBitmap(makeGradientBitmap(colors, chunkSize, rotation, showBorder, border));
    }
    return this;
}

FlxBar* FlxBar::createGradientFilledBar(const std::vector<FlxColor>& colors, int chunkSize, int rotation,
                                        bool showBorder, FlxColor border) {
    if (FlxG::renderTile) {
        Ref<FlxGraphic> g = cachedGraphic(gradientKey(colors, chunkSize, rotation, showBorder, border), [&] {
            return makeGradientBitmap(colors, chunkSize, rotation, showBorder, border);
        });
        if (g) set_frontFrames(Ref<FlxImageFrame>(g->get_imageFrame()));
    } else {
        useFilledBitmap(makeGradientBitmap(colors, chunkSize, rotation, showBorder, border));
    }
    return this;
}

FlxBar* FlxBar::createImageBar(const FlxGraphicAsset& empty, const FlxGraphicAsset& fill, FlxColor emptyBackground,
                               FlxColor fillBackground) {
    // The empty image comes first because in blit mode it sets the bar's size, and the filled
    // image is then shown within that size.
    createImageEmptyBar(empty, emptyBackground);
    createImageFilledBar(fill, fillBackground);
    return this;
}

FlxBar* FlxBar::createImageEmptyBar(const FlxGraphicAsset& empty, FlxColor emptyBackground) {
    // An image that cannot be loaded falls back to the background colour,
    // as no image does, rather than leaving the bar without a graphic.
    Ref<FlxGraphic> g = empty.kind() == FlxGraphicAsset::Kind::NONE ? nullptr : FlxG::bitmap->add(empty);
    if (!g || !g->bitmap) return createColoredEmptyBar(emptyBackground, false);
    imageEmpty(g);
    return this;
}

FlxBar* FlxBar::createImageFilledBar(const FlxGraphicAsset& fill, FlxColor fillBackground) {
    Ref<FlxGraphic> g = fill.kind() == FlxGraphicAsset::Kind::NONE ? nullptr : FlxG::bitmap->add(fill);
    // A missing or unloadable image becomes a plain bar in the background colour, without a
    // border.
    if (!g || !g->bitmap) return createColoredFilledBar(fillBackground, false);
    imageFilled(g);
    return this;
}

// Makes a new graphic only when the present one does not match the bar's size. imageEmpty() can
// change that size, and a smaller graphic would cut off the copied parts.
void FlxBar::ensureOwnGraphicSize() {
    if (!frames || !frame || frame->sourceSize->x != barWidth || frame->sourceSize->y != barHeight)
        makeGraphic(barWidth, barHeight, 0, true);
}

void FlxBar::imageEmpty(const Ref<FlxGraphic>& g) {
    if (FlxG::renderTile) {
        set_frames(Ref<FlxFramesCollection>(g->get_imageFrame()));
        return;
    }
    // The bar works on its own copy, because destroy() disposes of this bitmap and the cached
    // graphic may be in use elsewhere.
    _emptyBar = g->bitmap->clone();
    barWidth = _emptyBar->width();
    barHeight = _emptyBar->height();
    _emptyBarRect.setTo(0, 0, barWidth, barHeight);
    // The target graphic must have the new size before updateEmptyBar() copies into it.
    ensureOwnGraphicSize();
    updateEmptyBar();
}

void FlxBar::imageFilled(const Ref<FlxGraphic>& g) {
    if (FlxG::renderTile) {
        set_frontFrames(Ref<FlxImageFrame>(g->get_imageFrame()));
        return;
    }
    _filledBar = g->bitmap->clone();
    // The fill keeps the bar's size and not its image's, so a wider image is cut at barWidth.
    _filledBarRect.setTo(0, 0, barWidth, barHeight);
    ensureOwnGraphicSize();
    // The empty image may have changed the bar's length since setRange(): 150 pixels at a
    // _maxPercent of 100 give 1.5.
    pxPerPercent = (_fillHorizontal ? barWidth : barHeight) / static_cast<double>(_maxPercent);
    updateFilledBar();
}

// Moves this bar's use count from the old graphic to the new one. The new count goes up before the
// old goes down, and passing the same graphic again changes neither. The local references keep
// both graphics alive until their counts are settled.
void FlxBar::holdFrontGraphic(FlxGraphic* g) {
    Ref<FlxGraphic> next(g);
    Ref<FlxGraphic> old = _frontGraphic;
    if (next && next != old) next->set_useCount(next->get_useCount() + 1);
    _frontGraphic = next;
    if (old && old != next) old->set_useCount(old->get_useCount() - 1);
}

FlxImageFrame* FlxBar::get_frontFrames() const { return FlxG::renderTile ? _frontFrames.get() : nullptr; }

FlxImageFrame* FlxBar::set_frontFrames(const Ref<FlxImageFrame>& value) {
    // The argument may refer to _frontFrames itself, so a local reference keeps the collection
    // alive while that member is replaced.
    Ref<FlxImageFrame> collection = value;
    if (FlxG::renderTile) {
        _frontFrames = collection;
        holdFrontGraphic(collection ? collection->parent.get() : nullptr);
        // The bar keeps its own copy of the first frame, since clipping the collection's frame
        // would affect others that use it. The copy shows the full fill until updateFilledBar()
        // clips it.
        FlxFrame* first = collection ? collection->get_frame() : nullptr;
        if (!first)
            _frontFrame = FlxDestroyUtil::destroy(_frontFrame);
        else
            _frontFrame = first->copyTo(std::move(_frontFrame));
        return collection.get();
    }
    // Blit mode: a collection that paints nothing (null included) falls back
    // to the default fill colour.
    FlxFrame* first = collection ? collection->get_frame() : nullptr;
    // Blit mode works with bitmaps, so the first frame is painted into one and then handled like a
    // filled image.
    Ref<platform::BitmapData> painted = first ? first->paint() : nullptr;
    Ref<FlxGraphic> g = painted ? FlxG::bitmap->add(painted) : nullptr;
    if (!g || !g->bitmap)
        createColoredFilledBar(0xff00ff00, false);
    else
        imageFilled(g);
    return collection.get();
}

FlxImageFrame* FlxBar::get_backFrames() const {
    // The sprite's frames may be a collection of another kind, in which case this gives null.
    return FlxG::renderTile ? dynamic_cast<FlxImageFrame*>(frames.get()) : nullptr;
}

FlxImageFrame* FlxBar::set_backFrames(const Ref<FlxImageFrame>& value) {
    Ref<FlxImageFrame> collection = value;
    if (FlxG::renderTile) {
        set_frames(Ref<FlxFramesCollection>(collection.get()));
        return collection.get();
    }
    // As for the front, only the first frame is used. If it paints nothing, the empty part becomes
    // plain black.
    FlxFrame* first = collection ? collection->get_frame() : nullptr;
    Ref<platform::BitmapData> painted = first ? first->paint() : nullptr;
    Ref<FlxGraphic> g = painted ? FlxG::bitmap->add(painted) : nullptr;
    if (!g || !g->bitmap)
        createColoredEmptyBar(0xff000000, false);
    else
        imageEmpty(g);
    return collection.get();
}

// ---- reflection ----

const PropertyTable& FlxBar::propertyTable() {
    // value, percent and numDivisions go through their setters, so a write
    // by name (a tween of "value") redraws as a direct call does.
    static const PropertyTable table(
        "FlxBar", &FlxSprite::propertyTable(),
        {Property{"value", PropType::Float, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const FlxBar*>(self)->value); },
                  [](void* self, const PropValue& v) { static_cast<FlxBar*>(self)->set_value(propToNumber(v)); }},
         Property{"percent", PropType::Float, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const FlxBar*>(self)->get_percent()); },
                  [](void* self, const PropValue& v) { static_cast<FlxBar*>(self)->set_percent(propToNumber(v)); }},
         Property{"numDivisions", PropType::Int, Access::ReadWrite,
                  [](const void* self) {
                      return PropValue(static_cast<double>(static_cast<const FlxBar*>(self)->numDivisions));
                  },
                  [](void* self, const PropValue& v) {
                      // Saturating keeps an out-of-range number written by name, such as 1e12 from
                      // a tween, from being an undefined conversion to int.
                      static_cast<FlxBar*>(self)->set_numDivisions(saturatingToInt32(propToNumber(v)));
                  }},
         field<&FlxBar::killOnEmpty>("killOnEmpty"), field<&FlxBar::fixedPosition>("fixedPosition"),
         field<&FlxBar::min>("min", Access::ReadOnly), field<&FlxBar::max>("max", Access::ReadOnly),
         field<&FlxBar::range>("range", Access::ReadOnly), field<&FlxBar::pct>("pct", Access::ReadOnly),
         field<&FlxBar::pxPerPercent>("pxPerPercent", Access::ReadOnly),
         field<&FlxBar::barWidth>("barWidth", Access::ReadOnly),
         field<&FlxBar::barHeight>("barHeight", Access::ReadOnly)});
    return table;
}

}  // namespace flx
