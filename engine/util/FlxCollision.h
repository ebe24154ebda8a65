#pragma once
// Collision at the level of pixels: whether two sprites' visible pixels
// meet as a camera sees them, whether a point hits a visible pixel of a
// sprite, and the four immovable walls around a camera's view.
//
// A pixel counts when its alpha (0-255) is at least the tolerance, so with
// tolerance 0 every pixel of the overlap counts. The tests read each
// sprite's unscaled frame pixels (framePixels); with an angle on either
// sprite both are first drawn turned about their origins into square work
// bitmaps from FlxBitmapDataPool (given back on every path). The box test
// comes first: boxes apart, touching or overlapping by less than a pixel
// give false before any frame is painted.
//
// Main thread only: the tests share scratch objects.
#include "engine/core/FlxTypedGroup.h"
#include "engine/tile/FlxTileblock.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxCamera;
class FlxSprite;

class FlxCollision {
public:
    FlxCollision() = delete;

    // Null camera: FlxG::camera (its scroll times each sprite's scroll
    // factor, truncated, shifts the sprite).
    static bool pixelPerfectCheck(FlxSprite* contact, FlxSprite* target, int alphaTolerance = 1,
                                  FlxCamera* camera = nullptr);
    // A point in the sprite's own space; edges of the box count as inside,
    // offset, scale, rotation and cameras play no part. In the tile mode the
    // sprite's alpha scales the pixel's.
    static bool pixelPerfectPointCheck(int pointX, int pointY, FlxSprite* target, int alphaTolerance = 1);
    // Four transparent tile blocks, left, right, top, bottom, just outside
    // the camera's rectangle or just inside it; with adjustWorldBounds,
    // FlxG::worldBounds becomes what they enclose.
    static Ref<FlxTypedGroup<FlxTileblock>> createCameraWall(FlxCamera* camera, bool placeOutside, int thickness,
                                                             bool adjustWorldBounds = false);
};

}  // namespace flx
