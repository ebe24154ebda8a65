#pragma once
// Static helpers around sprites: vector shapes drawn into a sprite's own
// bitmap, a one-colour fill, alpha masks, keeping a sprite inside the screen
// or wrapping it around, lining objects up, fades through a number tween and
// flickers through FlxFlicker.
//
// Shapes: every drawing operation clears one shared off-screen surface
// (`flashGfxSprite`), draws its path there with the display list's vector
// drawing and renders the surface into the sprite's `pixels` on the CPU
// (BitmapData::draw), over what is there: shapes accumulate, and because
// the result lives in the sprite's bitmap it shows in both render modes.
// The last shape stays on the surface until the next drawing operation.
// Coordinates are pixels of the bitmap, before the draw options' matrix.
//
// Records: a LineStyle or DrawOptions field left empty takes the
// operation's default, and the operations write some of those defaults back
// into the caller's record (said per field below), so a record passed once
// carries them afterwards.
//
// Main thread only: the surface is one static object.
#include <functional>
#include <optional>
#include <vector>

#include "engine/graphics/FlxGraphicAsset.h"
#include "engine/tweens/TweenOptions.h"
#include "engine/util/FlxColor.h"
#include "engine/util/FlxFlicker.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace flx {

class FlxObject;
class FlxPoint;
class FlxSprite;

class FlxSpriteUtil {
public:
    FlxSpriteUtil() = delete;

    struct LineStyle {
        // Written back as 1 when empty (by the line default and by setLineStyle).
        std::optional<double> thickness;
        // Empty: setLineStyle draws opaque black and leaves it empty; the line
        // default writes opaque white.
        std::optional<FlxColor> color;
        // Written back as false by setLineStyle.
        std::optional<bool> pixelHinting;
        // Passed on as the display list's defaults when empty.
        std::optional<platform::LineScaleMode> scaleMode;
        std::optional<platform::CapsStyle> capsStyle;
        std::optional<platform::JointStyle> jointStyle;
        // Written back as 3 by setLineStyle.
        std::optional<double> miterLimit;
    };
    struct DrawOptions {
        std::optional<platform::Matrix> matrix;  // identity
        std::optional<platform::ColorTransform> colorTransform;  // none
        std::optional<platform::BlendMode> blendMode;  // normal
        std::optional<platform::Rectangle> clipRect;  // the whole bitmap
        std::optional<bool> smoothing;  // written back as false by updateSpriteGraphic
    };
    using PositionFunction = std::function<void(FlxObject*, double, double)>;

    // The shared drawing surface and its graphics, made on first use and
    // kept for the run.
    static platform::Sprite& flashGfxSprite();
    static platform::Graphics& flashGfx() { return flashGfxSprite().graphics(); }

    // ---- building blocks ----
    // Null: a new record of thickness 1, white. Otherwise the empty
    // thickness and colour are written into the record (1, white), and a copy
    // is returned.
    static LineStyle getDefaultLineStyle(LineStyle* lineStyle = nullptr);
    // Nothing when null.
    static void setLineStyle(LineStyle* lineStyle);
    // Clears the surface, applies the line style (none: no outline) and
    // begins the fill unless the colour is 0 as a whole (an alpha of 0 with
    // some RGB still begins one).
    static void beginDraw(FlxColor fillColor, LineStyle* lineStyle = nullptr);
    static FlxSprite* endDraw(FlxSprite* sprite, DrawOptions* drawStyle = nullptr);
    // Renders the surface into the sprite's pixels and marks it dirty.
    static FlxSprite* updateSpriteGraphic(FlxSprite* sprite, DrawOptions* drawStyle = nullptr);

    // ---- shapes; each returns the sprite ----
    // Never filled; the line style defaults to a white line 1 pixel wide.
    static FlxSprite* drawLine(FlxSprite* sprite, double startX, double startY, double endX, double endY,
                               LineStyle* lineStyle = nullptr, DrawOptions* drawStyle = nullptr);
    // A quadratic curve through the control point; outlined like drawLine.
    static FlxSprite* drawCurve(FlxSprite* sprite, double startX, double startY, double controlX, double controlY,
                                double anchorX, double anchorY, FlxColor fillColor = FlxColor::TRANSPARENT,
                                LineStyle* lineStyle = nullptr, DrawOptions* drawStyle = nullptr);
    static FlxSprite* drawRect(FlxSprite* sprite, double x, double y, double width, double height,
                               FlxColor fillColor = FlxColor::WHITE, LineStyle* lineStyle = nullptr,
                               DrawOptions* drawStyle = nullptr);
    static FlxSprite* drawRoundRect(FlxSprite* sprite, double x, double y, double width, double height,
                                    double ellipseWidth, double ellipseHeight, FlxColor fillColor = FlxColor::WHITE,
                                    LineStyle* lineStyle = nullptr, DrawOptions* drawStyle = nullptr);
    // A centre coordinate of exactly -1 takes the frame's centre; a radius
    // below 1 half the smaller side of the frame.
    static FlxSprite* drawCircle(FlxSprite* sprite, double x = -1, double y = -1, double radius = -1,
                                 FlxColor fillColor = FlxColor::WHITE, LineStyle* lineStyle = nullptr,
                                 DrawOptions* drawStyle = nullptr);
    static FlxSprite* drawEllipse(FlxSprite* sprite, double x, double y, double width, double height,
                                  FlxColor fillColor = FlxColor::WHITE, LineStyle* lineStyle = nullptr,
                                  DrawOptions* drawStyle = nullptr);
    // Apex at (x + height / 2, y), base along y + height.
    static FlxSprite* drawTriangle(FlxSprite* sprite, double x, double y, double height,
                                   FlxColor fillColor = FlxColor::WHITE, LineStyle* lineStyle = nullptr,
                                   DrawOptions* drawStyle = nullptr);
    // Through the points in order (no line back to the first). The list is
    // left as it was; it needs at least one point (an empty one draws nothing).
    static FlxSprite* drawPolygon(FlxSprite* sprite, std::vector<FlxPoint*>& vertices,
                                  FlxColor fillColor = FlxColor::WHITE, LineStyle* lineStyle = nullptr,
                                  DrawOptions* drawStyle = nullptr);

    // Replaces every pixel of the sprite's graphic bitmap with the full ARGB
    // colour (alpha included) and marks the sprite dirty when its prepared
    // pixels are another bitmap. Every sprite sharing the graphic changes.
    // A sprite without a graphic is left alone. Returns the sprite.
    static FlxSprite* fill(FlxSprite* sprite, FlxColor fillColor);

    // The output sprite's pixels become a copy of the source with the mask's
    // alpha channel. Null (and the output left alone) when either source does
    // not resolve to a bitmap.
    static FlxSprite* alphaMask(FlxSprite* output, const FlxGraphicAsset& source, const FlxGraphicAsset& mask);
    // The same from two sprites' pixels, over the sprite's hitbox size.
    static FlxSprite* alphaMaskFlxSprite(FlxSprite* sprite, FlxSprite* mask, FlxSprite* output);

    // Keeps the whole frame inside the bounds; a maximum of 0 or less is the
    // game's size. When the bounds cross, the maximum wins.
    static FlxSprite* bound(FlxSprite* sprite, double minX = 0, double maxX = 0, double minY = 0, double maxY = 0);
    // Moves a sprite that left through a named edge to the opposite one.
    static FlxSprite* screenWrap(FlxSprite* sprite, bool left = true, bool right = true, bool top = true,
                                 bool bottom = true);
    // Lines the objects up from (startX, startY); an empty spacing keeps that
    // axis as it is. With spaceFromBounds the spacing is the gap between
    // neighbours' edges, else the distance between their positions. An empty
    // list does nothing.
    static void space(const std::vector<FlxObject*>& objects, double startX, double startY,
                      std::optional<double> horizontalSpacing = std::nullopt,
                      std::optional<double> verticalSpacing = std::nullopt, bool spaceFromBounds = false,
                      PositionFunction position = nullptr);

    // Tween the alpha to 1 (from 0 first with resetAlpha) or to 0.
    static FlxSprite* fadeIn(FlxSprite* sprite, double duration = 1, bool resetAlpha = false,
                             TweenCallback onComplete = nullptr);
    static FlxSprite* fadeOut(FlxSprite* sprite, double duration = 1, TweenCallback onComplete = nullptr);
    static void alphaTween(FlxSprite* sprite, double value);

    static FlxFlicker* flicker(FlxObject* object, double duration = 1, double interval = 0.04,
                               bool endVisibility = true, bool forceRestart = true,
                               FlxFlicker::Callback completionCallback = {}, FlxFlicker::Callback progressCallback = {});
    static bool isFlickering(FlxObject* object);
    static FlxObject* stopFlickering(FlxObject* object);
};

}  // namespace flx
