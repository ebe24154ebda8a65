#pragma once
// Stand-in camera: the fields and per-frame calls the game loop and the
// object model use. The rendering issue fills in scroll, zoom, effects and
// the draw stack.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/FlxBasic.h"
#include "engine/math/FlxPoint.h"
#include "platform/display/BlendMode.h"

namespace platform {
class BitmapData;
struct ColorTransform;
struct Point;
struct Rectangle;
}  // namespace platform

namespace flx {

class FlxFrame;
class FlxGraphicsShader;
class FlxMatrix;

// A list of cameras shared by reference: an object's own list is the list it
// was given, so cameras the caller adds later are drawn to as well.
class FlxCameraList : public RefCounted {
public:
    std::vector<Ref<FlxCamera>> items;
};

class FlxCamera : public FlxBasic {
public:
    // Cameras that objects without a list of their own draw to. The camera
    // front end owns the list; a group swaps the pointer while it draws.
    static FlxCameraList* _defaultCameras;
    // Zoom of cameras created without one; FlxG::init sets it.
    static double defaultZoom;

    // A zoom of 0 means defaultZoom.
    FlxCamera(double x = 0, double y = 0, int width = 0, int height = 0, double zoom = 0);

    double x = 0;
    double y = 0;
    int width = 0;
    int height = 0;
    double zoom = 1;
    // The zoom the camera was made with (a 0 given then means the default
    // zoom); the pointer treats a later change as a zoom about the centre.
    double initialZoom = 1;
    std::uint32_t bgColor = 0xff000000u;
    bool useBgAlphaBlending = false;
    // Read by the objects' screen-position, culling and bounding-box tests.
    // A value, not a pooled point, so a stand-in camera owns nothing.
    FlxPoint scroll;
    bool pixelPerfectRender = false;
    // Edges of the visible part of the view; at zoom 1 the whole camera.
    double viewOffsetX = 0;
    double viewOffsetY = 0;
    double viewOffsetWidth = width;
    double viewOffsetHeight = height;

    // The tile path leaves the rectangle as it is; the blit path's offset
    // and zoom come with rendering.
    FlxRect* transformRect(FlxRect* rect) { return rect; }

    void checkResize() {}
    void clearDrawStack() {}
    void fill(std::uint32_t, bool = true, double = 1.0) {}
    void render() {}
    void drawFX() {}

    // True when a box of that size at the point overlaps the visible view.
    bool containsPoint(const FlxPoint* point, double width = 0, double height = 0) const {
        return point->x + width > viewOffsetX && point->x < viewOffsetWidth && point->y + height > viewOffsetY &&
               point->y < viewOffsetHeight;
    }
    // Stand-ins for the sprite's two draw calls (a plain copy at a point, a
    // quad through a matrix); the draw stack takes them over with rendering.
    void copyPixels(FlxFrame*, platform::BitmapData*, const platform::Rectangle&, const platform::Point&,
                    const platform::ColorTransform* = nullptr, std::optional<platform::BlendMode> = std::nullopt,
                    bool = false, FlxGraphicsShader* = nullptr) {}
    void drawPixels(FlxFrame*, platform::BitmapData*, const FlxMatrix&, const platform::ColorTransform* = nullptr,
                    std::optional<platform::BlendMode> = std::nullopt, bool = false,
                    FlxGraphicsShader* = nullptr) {}
};

}  // namespace flx
