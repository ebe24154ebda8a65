#pragma once
// A view onto the game world: a rectangle of the game area showing the world
// from `scroll`, magnified by `zoom`, turned by `angle`, with a background,
// a follow target with dead zone, easing and lead, scroll bounds, and the
// shake, flash and fade effects.
//
// Display tree (built here, shown by the camera front end as a child of the
// game object): `flashSprite` at the view's centre in window pixels (it
// carries the rotation and the shake), `_scrollRect` shifted back by half
// the window rectangle and clipping to it, and `canvas`, whose graphics get
// the background fill, every batch of the draw stack and the effect
// overlays, placed and scaled by the zoom.
//
// Draw stack: sprites hand their frames to drawPixels/copyPixels (quads) and
// drawTriangles; consecutive compatible requests share the newest batch, so
// drawing order is kept exactly. Batches come from class-wide free lists and
// are never freed: a steady scene allocates nothing per frame.
//
// Non-finite geometry (a NaN or infinite zoom, scale, position or angle)
// never reaches the display tree: placement falls back to the camera's
// resting geometry, and such a camera draws its background only.
//
// Blit path (FlxG::renderBlit): `_scrollRect` holds `_flashBitmap` in place
// of `canvas`, a bitmap showing `buffer`, into which every request is drawn
// at once on the CPU (straight ARGB). Zoomed in, the buffer is shown
// magnified through `_flashBitmap`'s scale; zoomed out below the initial
// zoom, the drawing itself goes through `_blitMatrix`. The buffers double as
// a pixel-exact headless renderer: read `buffer`, no GL needed.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/FlxBasic.h"
#include "engine/math/FlxMatrix.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/render/FlxCameraFollowStyle.h"
#include "engine/util/FlxAxes.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {
class DisplayObject;
class Graphics;
struct ColorTransform;
struct Point;
struct Rectangle;
}  // namespace platform

namespace flx {

class FlxDrawBaseItem;
class FlxDrawQuadsItem;
class FlxDrawTrianglesItem;
class FlxFrame;
class FlxGraphic;
class FlxGraphicsShader;
class FlxObject;
class FlxSprite;

// A list of cameras shared by reference: an object's own list is the list it
// was given, so cameras the caller adds later are drawn to as well.
class FlxCameraList : public RefCounted {
public:
    std::vector<Ref<FlxCamera>> items;
};

class FlxCamera : public FlxBasic {
public:
    using Callback = std::function<void()>;

    // Cameras that objects without a list of their own draw to. The camera
    // front end owns the list; a group swaps the pointer while it draws.
    static FlxCameraList* _defaultCameras;
    static FlxCameraList* get_defaultCameras() { return _defaultCameras; }
    static FlxCameraList* set_defaultCameras(FlxCameraList* value) { return _defaultCameras = value; }
    // Zoom of cameras created without one; FlxG::init sets it.
    static double defaultZoom;

    // Free batches, linked through nextTyped; shared by every camera.
    static FlxDrawQuadsItem* _storageTilesHead;
    static FlxDrawTrianglesItem* _storageTrianglesHead;

    // Scratch of the blit triangle path, shared by every camera: the
    // vertices of the latest visible set (offset by the position), the
    // sprite whose graphics draw them, the default position and the set's
    // bounding box.
    static std::vector<double> drawVertices;
    static platform::Sprite& trianglesSprite();
    static FlxPoint renderPoint;
    static FlxRect renderRect;

    // Sizes below 1 take the game's; a zoom of 0 means defaultZoom.
    FlxCamera(int X = 0, int Y = 0, int Width = 0, int Height = 0, double Zoom = 0);
    ~FlxCamera() override;

    // ---- view ----
    double x = 0;
    double y = 0;
    double scaleX = 0;
    double scaleY = 0;
    // World pixels to window pixels: the scale times the scale mode's.
    double totalScaleX = 0;
    double totalScaleY = 0;
    int width = 0;
    int height = 0;
    double zoom = 1;
    // The zoom at which the view shows exactly width x height world pixels.
    double initialZoom = 1;
    // Edges and size of the visible part of the view, in view coordinates.
    double viewOffsetX = 0;
    double viewOffsetY = 0;
    double viewOffsetWidth = 0;
    double viewOffsetHeight = 0;
    double viewWidth = 0;
    double viewHeight = 0;
    // Read by the objects' screen-position, culling and bounding-box tests.
    FlxPoint scroll;
    double alpha = 1;
    double angle = 0;
    std::uint32_t color = 0xffffffffu;
    bool antialiasing = false;
    std::uint32_t bgColor = 0xff000000u;
    bool useBgAlphaBlending = false;
    bool pixelPerfectRender = false;
    bool filtersEnabled = true;

    // ---- follow ----
    std::optional<FlxCameraFollowStyle> style;
    Ref<FlxObject> target;
    FlxPoint targetOffset;
    double followLerp = 1;
    // In view coordinates; owned by the camera (a pooled rectangle).
    FlxRect* deadzone = nullptr;
    FlxPoint followLead;
    std::optional<double> minScrollX, maxScrollX, minScrollY, maxScrollY;

    // ---- display objects ----
    Ref<platform::Sprite> flashSprite;
    Ref<platform::Sprite> _scrollRect;
    Ref<platform::Sprite> canvas;
    FlxPoint _flashOffset;

    // ---- blit path (null in the tile path) ----
    // The camera's pixels, width x height, transparent.
    Ref<platform::BitmapData> buffer;
    // A sprite over `buffer` (origin 0, 0), marked dirty after the
    // background and after the effects of every frame.
    Ref<FlxSprite> screen;
    Ref<platform::Bitmap> _flashBitmap;
    // Scratch of blended fills, the camera's size.
    Ref<platform::BitmapData> _fill;
    FlxMatrix _blitMatrix;
    bool _useBlitMatrix = false;
    platform::Rectangle _flashRect;
    platform::Point _flashPoint;
    platform::Point _helperPoint;

    // ---- effects ----
    std::uint32_t _fxFlashColor = 0;
    double _fxFlashDuration = 0;
    Callback _fxFlashComplete;
    double _fxFlashAlpha = 0;
    std::uint32_t _fxFadeColor = 0;
    double _fxFadeDuration = 0;
    bool _fxFadeIn = false;
    Callback _fxFadeComplete;
    bool _fxFadeCompleted = true;
    double _fxFadeAlpha = 0;
    double _fxShakeIntensity = 0;
    double _fxShakeDuration = 0;
    Callback _fxShakeComplete;
    FlxAxes _fxShakeAxes = FlxAxes::XY;

    // ---- follow state ----
    FlxPoint _lastTargetPosition;
    bool _hasLastTargetPosition = false;
    FlxPoint _scrollTarget;
    FlxPoint _point;

    // The display list has no filter kinds: the list is kept and chosen by
    // each update while filtersEnabled, with no effect on the picture.
    using FilterList = std::vector<Ref<RefCounted>>;
    FilterList _filters;
    bool _hasFilters = false;
    const FilterList* _appliedFilters = nullptr;

    // ---- draw stack ----
    FlxRect _bounds;
    FlxMatrix _helperMatrix;
    FlxDrawBaseItem* _currentDrawItem = nullptr;
    FlxDrawBaseItem* _headOfDrawStack = nullptr;
    FlxDrawQuadsItem* _headTiles = nullptr;
    FlxDrawTrianglesItem* _headTriangles = nullptr;

    // ---- per update ----
    void update(double elapsed) override;
    void destroy() override;
    bool set_visible(bool value) override;

    void follow(FlxObject* Target, std::optional<FlxCameraFollowStyle> Style = FlxCameraFollowStyle::LOCKON,
                std::optional<double> Lerp = std::nullopt);
    void snapToTarget();
    // A weak point goes back to its pool.
    void focusOn(FlxPoint* point);
    void updateFollow();
    void updateScroll();
    void setScrollBounds(std::optional<double> MinX, std::optional<double> MaxX, std::optional<double> MinY,
                         std::optional<double> MaxY);
    void setScrollBoundsRect(double X = 0, double Y = 0, double Width = 0, double Height = 0,
                             bool UpdateWorld = false);
    FlxCamera* copyFrom(FlxCamera* Camera);

    // ---- geometry ----
    void setSize(int Width, int Height);
    void setPosition(double X = 0, double Y = 0);
    void setScale(double X, double Y);
    void onResize();
    double set_x(double v);
    double set_y(double v);
    int set_width(int v);
    int set_height(int v);
    double set_zoom(double v);
    double set_alpha(double v);
    double set_angle(double v);
    std::uint32_t set_color(std::uint32_t v);
    bool set_antialiasing(bool v);
    double set_followLerp(double v);
    void setFilters(FilterList filters);

    // True when a box of that size at the point overlaps the visible view
    // (strict comparisons: a NaN never passes). The point is not released.
    bool containsPoint(const FlxPoint* point, double Width = 0, double Height = 0) const {
        return point->x + Width > viewOffsetX && point->x < viewOffsetWidth && point->y + Height > viewOffsetY &&
               point->y < viewOffsetHeight;
    }
    // The tile path draws in view coordinates: these change nothing there.
    // The blit path moves by the view offset, and scales by the zoom only
    // while the blit matrix is in use. Each changes its argument in place.
    FlxRect* transformRect(FlxRect* rect);
    FlxPoint* transformPoint(FlxPoint* point);
    FlxPoint* transformVector(FlxPoint* vector);
    platform::DisplayObject* transformObject(platform::DisplayObject* object);

    // Every placement value is a finite number.
    bool isViewFinite() const;

    // ---- effects ----
    void shake(double Intensity = 0.05, double Duration = 0.5, Callback OnComplete = nullptr, bool Force = true,
               std::optional<FlxAxes> Axes = std::nullopt);
    void flash(std::uint32_t Color = 0xffffffffu, double Duration = 1, Callback OnComplete = nullptr,
               bool Force = false);
    void fade(std::uint32_t Color = 0xff000000u, double Duration = 1, bool FadeIn = false,
              Callback OnComplete = nullptr, bool Force = false);
    void stopFX();
    void completeFade();
    void updateFlash(double elapsed);
    void updateFade(double elapsed);
    void updateShake(double elapsed);
    void drawFX();
    // Tile path: colour is 0xRRGGBB (the alpha byte is ignored) at FxAlpha;
    // null graphics means the canvas's. Blit path: the full ARGB colour over
    // the whole buffer, blended through `_fill` with BlendAlpha, else
    // replacing the pixels; FxAlpha and graphics are not used.
    void fill(std::uint32_t Color, bool BlendAlpha = true, double FxAlpha = 1, platform::Graphics* graphics = nullptr);

    // ---- draw stack ----
    // Tile path: both need a frame (its graphic names the batch); the canvas
    // applies the zoom. Blit path: the pixels are drawn into `buffer` at
    // once (copyPixels without pixels paints the frame itself). Matrices and
    // points are in view coordinates either way.
    void copyPixels(FlxFrame* frame, platform::BitmapData* pixels, const platform::Rectangle& sourceRect,
                    const platform::Point& destPoint, const platform::ColorTransform* transform = nullptr,
                    std::optional<platform::BlendMode> blend = std::nullopt, bool smoothing = false,
                    FlxGraphicsShader* shader = nullptr);
    void drawPixels(FlxFrame* frame, platform::BitmapData* pixels, const FlxMatrix& matrix,
                    const platform::ColorTransform* transform = nullptr,
                    std::optional<platform::BlendMode> blend = std::nullopt, bool smoothing = false,
                    FlxGraphicsShader* shader = nullptr);
    void drawTriangles(FlxGraphic* graphic, const std::vector<double>& vertices, const std::vector<int>& indices,
                       const std::vector<double>& uvtData, const std::vector<std::int32_t>* colors = nullptr,
                       FlxPoint* position = nullptr, std::optional<platform::BlendMode> blend = std::nullopt,
                       bool repeat = false, bool smoothing = false);
    FlxDrawQuadsItem* startQuadBatch(FlxGraphic* graphic, bool colored, bool hasColorTransform = false,
                                     std::optional<platform::BlendMode> blend = std::nullopt, bool smooth = false,
                                     FlxGraphicsShader* shader = nullptr);
    FlxDrawTrianglesItem* startTrianglesBatch(FlxGraphic* graphic, bool smoothing = false, bool isColored = false,
                                              std::optional<platform::BlendMode> blend = std::nullopt);
    FlxDrawTrianglesItem* getNewDrawTrianglesItem(FlxGraphic* graphic, bool smoothing = false, bool isColored = false,
                                                  std::optional<platform::BlendMode> blend = std::nullopt);
    void render();
    void clearDrawStack();
    // Blit upkeep, once per frame before the background: a new buffer (and
    // _fill) when the size changed, then updateBlitMatrix. Nothing in the
    // tile path.
    void checkResize();
    void updateBlitMatrix();

    // ---- placement ----
    void calcOffsetX();
    void calcOffsetY();
    void updateFlashOffset();
    void updateFlashSpritePosition();
    void updateScrollRect();
    void updateInternalSpritePositions();

private:
    // Set while the constructor runs: a camera nobody holds yet is not
    // handed to cameraResized listeners.
    bool _constructing = true;

    void dispatchResized();
    void createBlitBuffers();
    void copyPixelsBlit(FlxFrame* frame, platform::BitmapData* pixels, const platform::Rectangle& sourceRect,
                        const platform::Point& destPoint, bool smoothing);
    void drawTrianglesBlit(FlxGraphic* graphic, const std::vector<double>& vertices, const std::vector<int>& indices,
                           const std::vector<double>& uvtData, FlxPoint* position, bool repeat, bool smoothing);
};

}  // namespace flx
