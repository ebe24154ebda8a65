/*
 * Draws vector shapes into sprite bitmaps and adjusts sprites in other ways: fills, alpha masks,
 * placement, fades and flicker. A shape runs in a fixed order: beginDraw wipes the shared surface
 * and sets line and fill, the shape method adds its path, and endDraw closes the fill and has
 * updateSpriteGraphic render the surface into the sprite. As one surface serves all shapes, a
 * sequence must finish before the next begins. The masks work on a clone and hand it to the output
 * sprite, while placement and fades go through the objects' setters.
 */
#include "engine/util/FlxSpriteUtil.h"

#include <algorithm>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/math/FlxPoint.h"
#include "engine/system/FlxAssets.h"
#include "engine/tweens/FlxTween.h"
#include "engine/tweens/NumTween.h"
#include "platform/display/BitmapData.h"

namespace flx {

platform::Sprite& FlxSpriteUtil::flashGfxSprite() {
    // Kept for the run: one surface serves every shape, and its command
    // lists keep their capacity between shapes.
    static platform::Sprite* sprite = [] {
        auto* s = new platform::Sprite();
        // The static holds a plain pointer, so this reference is what keeps the surface alive when
        // other holders take and drop theirs. Nothing here releases it.
        s->retain();
        return s;
    }();
    return *sprite;
}

// ---- building blocks ----

FlxSpriteUtil::LineStyle FlxSpriteUtil::getDefaultLineStyle(LineStyle* lineStyle) {
    // Only thickness and colour are set here; the other fields stay empty until setLineStyle
    // resolves them.
    if (!lineStyle) {
        LineStyle fresh;
        fresh.thickness = 1;
        fresh.color = FlxColor::WHITE;
        return fresh;
    }
    // These tests ask whether a value is present, not whether it is zero, so an explicit thickness
    // of 0 or a transparent colour is kept.
    if (!lineStyle->thickness) lineStyle->thickness = 1;
    if (!lineStyle->color) lineStyle->color = FlxColor::WHITE;
    return *lineStyle;
}

void FlxSpriteUtil::setLineStyle(LineStyle* lineStyle) {
    if (!lineStyle) return;
    // Resolved into a local, so the black fallback never reaches the record. A record that went
    // through outline() already has a colour, so the fallback applies to shapes that pass their
    // record on directly, such as drawRect.
    const FlxColor color = lineStyle->color.value_or(FlxColor::BLACK);
    if (!lineStyle->thickness) lineStyle->thickness = 1;
    if (!lineStyle->pixelHinting) lineStyle->pixelHinting = false;
    if (!lineStyle->miterLimit) lineStyle->miterLimit = 3;
    // The graphics take RGB and opacity apart, so the ARGB colour is split: 0x80FF0000 becomes
    // 0xFF0000 with an alpha of about 0.5. The dereferenced fields were filled just above.
    flashGfx().lineStyle(*lineStyle->thickness, color.to24Bit().value, color.get_alphaFloat(),
                         *lineStyle->pixelHinting, lineStyle->scaleMode.value_or(platform::LineScaleMode::NORMAL),
                         lineStyle->capsStyle.value_or(platform::CapsStyle::ROUND),
                         lineStyle->jointStyle.value_or(platform::JointStyle::ROUND), *lineStyle->miterLimit);
}

void FlxSpriteUtil::beginDraw(FlxColor fillColor, LineStyle* lineStyle) {
    platform::Graphics& g = flashGfx();
    // Must come before the style. With a null line style nothing below sets one, so a shape
    // without an outline depends on this call having dropped the previous shape's line.
    g.clear();
    setLineStyle(lineStyle);
    if (fillColor.value != FlxColor::TRANSPARENT.value)
        g.beginFill(fillColor.to24Bit().value, fillColor.get_alphaFloat());
}

FlxSprite* FlxSpriteUtil::endDraw(FlxSprite* sprite, DrawOptions* drawStyle) {
    flashGfx().endFill();
    return updateSpriteGraphic(sprite, drawStyle);
}

FlxSprite* FlxSpriteUtil::updateSpriteGraphic(FlxSprite* sprite, DrawOptions* drawStyle) {
    DrawOptions fresh;
    // A reference, so the smoothing default lands in the caller's record when there is one and in
    // the throwaway record otherwise.
    DrawOptions& o = drawStyle ? *drawStyle : fresh;
    if (!o.smoothing) o.smoothing = false;
    // A null sprite, or one without a bitmap, is returned unchanged, and the shape is then
    // rendered nowhere.
    platform::BitmapData* pixels = sprite ? sprite->get_pixels() : nullptr;
    if (!pixels) return sprite;
    // Each optional becomes a pointer into the record, or null when empty; the record outlives the
    // call.
    pixels->draw(flashGfxSprite(), o.matrix ? &*o.matrix : nullptr, o.colorTransform ? &*o.colorTransform : nullptr,
                 o.blendMode.value_or(platform::BlendMode::NORMAL), o.clipRect ? &*o.clipRect : nullptr,
                 *o.smoothing);
    sprite->dirty = true;
    return sprite;
}

// ---- shapes ----

namespace {

// The caller's record when given (the defaults are written into it), else
// a fresh default one.
FlxSpriteUtil::LineStyle* outline(FlxSpriteUtil::LineStyle* given, FlxSpriteUtil::LineStyle& local) {
    // Used by shapes that are invisible without a stroke. The local belongs to the calling method,
    // so the returned pointer stays valid through its beginDraw.
    if (given) {
        FlxSpriteUtil::getDefaultLineStyle(given);
        return given;
    }
    local = FlxSpriteUtil::getDefaultLineStyle();
    return &local;
}

}  // namespace

FlxSprite* FlxSpriteUtil::drawLine(FlxSprite* sprite, double startX, double startY, double endX, double endY,
                                   LineStyle* lineStyle, DrawOptions* drawStyle) {
    LineStyle local;
    beginDraw(FlxColor::TRANSPARENT, outline(lineStyle, local));
    flashGfx().moveTo(startX, startY);
    flashGfx().lineTo(endX, endY);
    return endDraw(sprite, drawStyle);
}

FlxSprite* FlxSpriteUtil::drawCurve(FlxSprite* sprite, double startX, double startY, double controlX,
                                    double controlY, double anchorX, double anchorY, FlxColor fillColor,
                                    LineStyle* lineStyle, DrawOptions* drawStyle) {
    LineStyle local;
    beginDraw(fillColor, outline(lineStyle, local));
    flashGfx().moveTo(startX, startY);
    // The control point pulls the curve towards itself: from (0, 0) to (100, 0) with the control
    // at (50, 100), the middle of the curve is at (50, 50).
    flashGfx().curveTo(controlX, controlY, anchorX, anchorY);
    return endDraw(sprite, drawStyle);
}

FlxSprite* FlxSpriteUtil::drawRect(FlxSprite* sprite, double x, double y, double width, double height,
                                   FlxColor fillColor, LineStyle* lineStyle, DrawOptions* drawStyle) {
    // A null style is passed on as it is and means no outline, unlike in drawLine and drawCurve.
    beginDraw(fillColor, lineStyle);
    flashGfx().drawRect(x, y, width, height);
    return endDraw(sprite, drawStyle);
}

FlxSprite* FlxSpriteUtil::drawRoundRect(FlxSprite* sprite, double x, double y, double width, double height,
                                        double ellipseWidth, double ellipseHeight, FlxColor fillColor,
                                        LineStyle* lineStyle, DrawOptions* drawStyle) {
    beginDraw(fillColor, lineStyle);
    flashGfx().drawRoundRect(x, y, width, height, ellipseWidth, ellipseHeight);
    return endDraw(sprite, drawStyle);
}

FlxSprite* FlxSpriteUtil::drawCircle(FlxSprite* sprite, double x, double y, double radius, FlxColor fillColor,
                                     LineStyle* lineStyle, DrawOptions* drawStyle) {
    // Each axis is defaulted on its own. The midpoint is in the sprite's world coordinates, so the
    // position is subtracted to get bitmap pixels: a midpoint of 120 for a sprite at x 100 gives
    // 20.
    if (x == -1 || y == -1) {
        FlxPoint* mid = sprite->getGraphicMidpoint();
        if (x == -1) x = mid->x - sprite->x;
        if (y == -1) y = mid->y - sprite->y;
        mid->put();
    }
    // Dividing by 2.0 keeps the half pixel: a 25 by 40 frame gives a radius of 12.5.
    if (radius < 1) radius = std::min(sprite->frameWidth, sprite->frameHeight) / 2.0;
    beginDraw(fillColor, lineStyle);
    flashGfx().drawCircle(x, y, radius);
    return endDraw(sprite, drawStyle);
}

FlxSprite* FlxSpriteUtil::drawEllipse(FlxSprite* sprite, double x, double y, double width, double height,
                                      FlxColor fillColor, LineStyle* lineStyle, DrawOptions* drawStyle) {
    beginDraw(fillColor, lineStyle);
    flashGfx().drawEllipse(x, y, width, height);
    return endDraw(sprite, drawStyle);
}

FlxSprite* FlxSpriteUtil::drawTriangle(FlxSprite* sprite, double x, double y, double height, FlxColor fillColor,
                                       LineStyle* lineStyle, DrawOptions* drawStyle) {
    beginDraw(fillColor, lineStyle);
    platform::Graphics& g = flashGfx();
    // The base is as wide as the triangle is high. With x 10, y 20 and height 30 the apex is (25,
    // 20) and the base runs from (40, 50) to (10, 50). The last line returns to the apex so that
    // the outline closes.
    g.moveTo(x + height / 2, y);
    g.lineTo(x + height, y + height);
    g.lineTo(x, y + height);
    g.lineTo(x + height / 2, y);
    return endDraw(sprite, drawStyle);
}

FlxSprite* FlxSpriteUtil::drawPolygon(FlxSprite* sprite, std::vector<FlxPoint*>& vertices, FlxColor fillColor,
                                      LineStyle* lineStyle, DrawOptions* drawStyle) {
    // Returns before beginDraw, so the surface keeps its previous shape and front() is never
    // called on an empty list.
    if (vertices.empty()) return sprite;
    beginDraw(fillColor, lineStyle);
    platform::Graphics& g = flashGfx();
    // The list is only read, so it stays as the caller gave it.
    g.moveTo(vertices.front()->x, vertices.front()->y);
    // To close the outline, a caller repeats the first point at the end.
    for (std::size_t i = 1; i < vertices.size(); ++i) g.lineTo(vertices[i]->x, vertices[i]->y);
    return endDraw(sprite, drawStyle);
}

FlxSprite* FlxSpriteUtil::fill(FlxSprite* sprite, FlxColor fillColor) {
    platform::BitmapData* pixels = sprite->get_pixels();
    if (!pixels) return sprite;
    pixels->fillRect(pixels->rect(), fillColor.value);
    // When both are the same bitmap, the fill has already changed the prepared pixels.
    if (pixels != sprite->framePixels.get()) sprite->dirty = true;
    return sprite;
}

// ---- masks ----

FlxSprite* FlxSpriteUtil::alphaMask(FlxSprite* output, const FlxGraphicAsset& source, const FlxGraphicAsset& mask) {
    Ref<platform::BitmapData> data = FlxAssets::resolveBitmapData(source);
    Ref<platform::BitmapData> maskData = FlxAssets::resolveBitmapData(mask);
    if (!data || !maskData) return nullptr;
    // The clone keeps the source bitmap intact, since others may be using it. Only its alpha is
    // replaced; the colours stay the source's.
    Ref<platform::BitmapData> copy = data->clone();
    copy->copyChannel(*maskData, platform::Rectangle(0, 0, copy->width(), copy->height()), platform::Point(0, 0),
                      platform::CHANNEL_ALPHA, platform::CHANNEL_ALPHA);
    output->set_pixels(copy);
    return output;
}

FlxSprite* FlxSpriteUtil::alphaMaskFlxSprite(FlxSprite* sprite, FlxSprite* mask, FlxSprite* output) {
    sprite->drawFrame();
    platform::BitmapData* pixels = sprite->get_pixels();
    platform::BitmapData* maskPixels = mask->get_pixels();
    // Returns the output here, not null as alphaMask does, so the result does not tell whether the
    // mask was applied.
    if (!pixels || !maskPixels) return output;
    // Working on a clone lets the output be the same sprite as the source or the mask.
    Ref<platform::BitmapData> copy = pixels->clone();
    copy->copyChannel(*maskPixels, platform::Rectangle(0, 0, sprite->width, sprite->height), platform::Point(0, 0),
                      platform::CHANNEL_ALPHA, platform::CHANNEL_ALPHA);
    output->set_pixels(copy);
    return output;
}

// ---- placement ----

FlxSprite* FlxSpriteUtil::bound(FlxSprite* sprite, double minX, double maxX, double minY, double maxY) {
    if (maxX <= 0) maxX = FlxG::width;
    if (maxY <= 0) maxY = FlxG::height;
    // Turns the bound into the largest allowed position: 640 with a frame 40 wide gives 600.
    maxX -= sprite->frameWidth;
    maxY -= sprite->frameHeight;
    double x = sprite->x < minX ? minX : sprite->x;
    // Checked after the minimum, so it has the last word: minX 0, maxX 30 and a frame 40 wide put
    // the sprite at -10.
    if (x > maxX) x = maxX;
    double y = sprite->y < minY ? minY : sprite->y;
    if (y > maxY) y = maxY;
    sprite->set_x(x);
    sprite->set_y(y);
    return sprite;
}

FlxSprite* FlxSpriteUtil::screenWrap(FlxSprite* sprite, bool left, bool right, bool top, bool bottom) {
    // A frame 40 wide wraps once x reaches -20. The else matters: the new x equals the game width,
    // which would satisfy the right-hand test and send the sprite on to 0 in the same call.
    if (left && sprite->x + sprite->frameWidth * 0.5 <= 0)
        sprite->set_x(FlxG::width);
    else if (right && sprite->x >= FlxG::width)
        sprite->set_x(0);
    if (top && sprite->y + sprite->frameHeight * 0.5 <= 0)
        sprite->set_y(FlxG::height);
    else if (bottom && sprite->y >= FlxG::height)
        sprite->set_y(0);
    return sprite;
}

void FlxSpriteUtil::space(const std::vector<FlxObject*>& objects, double startX, double startY,
                          std::optional<double> horizontalSpacing, std::optional<double> verticalSpacing,
                          bool spaceFromBounds, PositionFunction position) {
    if (objects.empty()) return;
    FlxObject* first = objects.front();
    double runX = horizontalSpacing ? startX : first->x;
    // Stays 0 without spaceFromBounds, so each step is then the spacing alone.
    double prevWidth = horizontalSpacing && spaceFromBounds ? first->width : 0;
    double runY = verticalSpacing ? startY : first->y;
    double prevHeight = verticalSpacing && spaceFromBounds ? first->height : 0;
    auto place = [&](FlxObject* o, double px, double py) {
        if (position) {
            position(o, px, py);
        } else {
            o->set_x(px);
            o->set_y(py);
        }
    };
    place(first, runX, runY);
    for (std::size_t i = 1; i < objects.size(); ++i) {
        FlxObject* o = objects[i];
        double px = o->x, py = o->y;
        // Adds to a running total, not to the previous object's x, so a position callback that
        // moves objects later does not disturb the row. Start 10, spacing 5 and widths 20 and 30
        // give 10, 35 and 70 with spaceFromBounds, and 10, 15 and 20 without.
        if (horizontalSpacing) px = runX = runX + prevWidth + *horizontalSpacing;
        if (verticalSpacing) py = runY = runY + prevHeight + *verticalSpacing;
        place(o, px, py);
        // Read after placing, so a size changed by the callback counts for the next object.
        if (spaceFromBounds) {
            prevWidth = o->width;
            prevHeight = o->height;
        }
    }
}

// ---- fades and flicker ----

namespace {

void tweenAlpha(FlxSprite* sprite, double to, double duration, TweenCallback onComplete) {
    TweenOptions options;
    options.onComplete = std::move(onComplete);
    // The tween holds the sprite while it runs.
    Ref<FlxSprite> held(sprite);
    // Starts from the alpha at the time of the call, so a half-faded sprite continues from where
    // it is.
    FlxTween::num(sprite->alpha, to, duration, options,
                  [held](double value) { FlxSpriteUtil::alphaTween(held.get(), value); });
}

}  // namespace

FlxSprite* FlxSpriteUtil::fadeIn(FlxSprite* sprite, double duration, bool resetAlpha, TweenCallback onComplete) {
    // Must precede tweenAlpha, which reads the current alpha as its start.
    if (resetAlpha) sprite->set_alpha(0);
    tweenAlpha(sprite, 1, duration, std::move(onComplete));
    return sprite;
}

FlxSprite* FlxSpriteUtil::fadeOut(FlxSprite* sprite, double duration, TweenCallback onComplete) {
    tweenAlpha(sprite, 0, duration, std::move(onComplete));
    return sprite;
}

void FlxSpriteUtil::alphaTween(FlxSprite* sprite, double value) { sprite->set_alpha(value); }

FlxFlicker* FlxSpriteUtil::flicker(FlxObject* object, double duration, double interval, bool endVisibility,
                                   bool forceRestart, FlxFlicker::Callback completionCallback,
                                   FlxFlicker::Callback progressCallback) {
    return FlxFlicker::flicker(object, duration, interval, endVisibility, forceRestart, std::move(completionCallback),
                               std::move(progressCallback));
}

bool FlxSpriteUtil::isFlickering(FlxObject* object) { return FlxFlicker::isFlickering(object); }

FlxObject* FlxSpriteUtil::stopFlickering(FlxObject* object) {
    FlxFlicker::stopFlickering(object);
    return object;
}

}  // namespace flx
