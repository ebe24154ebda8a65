#pragma once
// One pointer position (the mouse, a touch) in three spaces: the global
// screen position in game pixels before any camera, the screen position seen
// through a camera, and the world position (screen plus the camera's
// scroll). The integer fields hold the default camera's values as of the
// last update; the methods compute for any camera from its current values.
//
// Every conversion to an integer truncates toward zero and saturates (NaN
// gives 0), so a zero scale or zoom never reaches an undefined cast.
#include <cstdint>
#include <string>

namespace flx {

class FlxBasic;
class FlxCamera;
class FlxPoint;

class FlxPointer {
public:
    FlxPointer() = default;
    virtual ~FlxPointer() = default;

    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t screenX = 0;
    std::int32_t screenY = 0;
    std::int32_t _globalScreenX = 0;
    std::int32_t _globalScreenY = 0;

    // Scratch for the conversions, shared by every pointer. A caller gets it
    // back only by passing it in.
    static FlxPoint* _cachedPoint();

    // A null camera is FlxG::camera; a null point is a new pooled one the
    // caller owns, a given point is overwritten and returned.
    FlxPoint* getScreenPosition(FlxCamera* camera = nullptr, FlxPoint* point = nullptr) const;
    FlxPoint* getWorldPosition(FlxCamera* camera = nullptr, FlxPoint* point = nullptr) const;
    FlxPoint* getPositionInCameraView(FlxCamera* camera = nullptr, FlxPoint* point = nullptr) const;
    // (x, y): the integer world position on the default camera.
    FlxPoint* getPosition(FlxPoint* point = nullptr) const;

    // Takes a position in the game object's own, unscaled coordinates.
    void setGlobalScreenPositionUnsafe(double newX, double newY);
    void updatePositions();

    // Over an object, or over any existing member of a group (any depth).
    bool overlaps(FlxBasic* objectOrGroup, FlxCamera* camera = nullptr);

    std::string toString() const;
};

}  // namespace flx
