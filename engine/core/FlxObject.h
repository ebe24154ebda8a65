#pragma once
// A basic object with a place in the world: position, size, rotation,
// motion, scroll factor, collision sides and an optional path. Each update
// step integrates its motion; it answers overlap tests in world or screen
// space and converts its position to a camera's screen.
//
// The motion points are members of the object (see _ownVelocity); destroy()
// clears the fields.
// set_x/set_y and the other setters are virtual: the sprite group moves its
// members through them. C++ runs a base constructor's virtual calls on the
// base, so a derived kind that needs its own setters or initVars applied to
// the constructor's arguments calls them again in its own constructor.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/FlxBasic.h"
#include "engine/core/FlxPath.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/util/FlxAxes.h"
#include "engine/util/Prefetch.h"
#include "engine/util/Reflect.h"

namespace flx {

class FlxCamera;

class FlxObject : public FlxBasic {
public:
    // Initial pixelPerfectPosition of every new object; the render-method
    // choice sets it to FlxG::renderBlit.
    static bool defaultPixelPerfectPosition;
    static constexpr double SEPARATE_BIAS = 4.0;

    // Direction bits, shared with collision sides, touching and facing.
    static constexpr int LEFT = 0x0001;
    static constexpr int RIGHT = 0x0010;
    static constexpr int UP = 0x0100;
    static constexpr int DOWN = 0x1000;
    static constexpr int NONE = 0;
    static constexpr int CEILING = UP;
    static constexpr int FLOOR = DOWN;
    static constexpr int WALL = LEFT | RIGHT;
    static constexpr int ANY = LEFT | RIGHT | UP | DOWN;

    // Scratch rectangles of the separation test, made on first use.
    static FlxRect* _firstSeparateFlxRect();
    static FlxRect* _secondSeparateFlxRect();

    // Separation of two objects that overlap after their update step: along
    // x, then y, each axis resolved only when the boxes swept since `last`
    // meet, on sides both allow, and no deeper than the two could have moved
    // plus SEPARATE_BIAS. Velocities are exchanged by mass and elasticity, or
    // an object stops against an immovable one (and rides a moving platform
    // with collisonXDrag). Each side met is added to `touching`. A tile map
    // (flxType 3) on either side gets the test through its
    // overlapsWithCallback. An object whose mass is not a finite number above
    // 0 counts as immovable in an exchange with a movable one; two such
    // objects are pushed apart half each with their velocities left alone.
    static bool separate(FlxObject* object1, FlxObject* object2);
    static bool separateX(FlxObject* object1, FlxObject* object2);
    static bool separateY(FlxObject* object1, FlxObject* object2);
    // The signed overlap to resolve (0 for none); sets the touching bits.
    // Without the limit check any depth counts.
    static double computeOverlapX(FlxObject* object1, FlxObject* object2, bool checkMaxOverlap = true);
    static double computeOverlapY(FlxObject* object1, FlxObject* object2, bool checkMaxOverlap = true);
    // Only the touching bits: positions and velocities stay.
    static bool updateTouchingFlags(FlxObject* object1, FlxObject* object2);
    static bool updateTouchingFlagsX(FlxObject* object1, FlxObject* object2);
    static bool updateTouchingFlagsY(FlxObject* object1, FlxObject* object2);

    explicit FlxObject(double x = 0, double y = 0, double width = 0, double height = 0);
    ~FlxObject() override;

    // Read directly; write through the setters.
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    // What an overlap test reads of every object sits next to the box, so
    // the test touches two cache lines of it, not five.
    FlxPoint* last = &_ownLast;
    int touching = NONE;
    int allowCollisions = ANY;
    // Quad-tree bookkeeping: the last load that added this object, so a
    // load can tell an object added twice.
    std::uint32_t _quadTreeLoad = 0;
    // Unset: the camera decides.
    std::optional<bool> pixelPerfectRender;
    bool pixelPerfectPosition = true;
    double angle = 0;
    bool moves = true;
    bool immovable = false;
    FlxPoint* scrollFactor = &_ownScrollFactor;
    FlxPoint* velocity = &_ownVelocity;
    FlxPoint* acceleration = &_ownAcceleration;
    FlxPoint* drag = &_ownDrag;
    FlxPoint* maxVelocity = &_ownMaxVelocity;
    double angularVelocity = 0;
    double angularAcceleration = 0;
    double angularDrag = 0;
    double maxAngular = 10000;
    int wasTouching = NONE;
    Ref<FlxPath> path;
    // mass, elasticity, health and collisonXDrag are declared at the end.

    virtual void initVars();
    void initMotionVars();

    void destroy() override;
    void update(double elapsed) override;
    void updateMotion(double elapsed);

    // Null point: a new pooled one (the caller's). Null camera: FlxG::camera.
    virtual FlxPoint* getScreenPosition(FlxPoint* point = nullptr, FlxCamera* camera = nullptr);
    FlxPoint* getPosition(FlxPoint* point = nullptr) const;
    FlxPoint* getMidpoint(FlxPoint* point = nullptr) const;
    FlxRect* getHitbox(FlxRect* rect = nullptr) const;
    // The object's own scratch rectangle, overwritten by the next call.
    FlxRect* getBoundingBox(FlxCamera* camera);
    virtual bool isOnScreen(FlxCamera* camera = nullptr);
    bool isPixelPerfectRender(FlxCamera* camera = nullptr) const;
    bool inWorldBounds() const;

    // objectOrGroup may be an object, a group (any depth) or a tilemap.
    virtual bool overlaps(FlxBasic* objectOrGroup, bool inScreenSpace = false, FlxCamera* camera = nullptr);
    virtual bool overlapsAt(double x, double y, FlxBasic* objectOrGroup, bool inScreenSpace = false,
                            FlxCamera* camera = nullptr);
    // Consumes point in screen space only.
    virtual bool overlapsPoint(FlxPoint* point, bool inScreenSpace = false, FlxCamera* camera = nullptr);
    bool overlapsCallback(FlxBasic* objectOrGroup, double x, double y, bool inScreenSpace, FlxCamera* camera);
    bool overlapsAtCallback(FlxBasic* objectOrGroup, double x, double y, bool inScreenSpace, FlxCamera* camera);

    virtual void reset(double x, double y);
    void hurt(double damage);
    bool isTouching(int direction) const { return (touching & direction) > 0; }
    bool justTouched(int direction) const { return (touching & direction) > 0 && (wasTouching & direction) <= 0; }
    FlxObject* screenCenter(FlxAxes axes = FlxAxes::XY);

    virtual void setPosition(double x = 0, double y = 0);
    virtual void setSize(double width, double height);

    virtual double set_x(double value) { return x = value; }
    virtual double set_y(double value) { return y = value; }
    virtual double set_width(double value) { return width = value; }
    virtual double set_height(double value) { return height = value; }
    virtual double get_width() const { return width; }
    virtual double get_height() const { return height; }
    bool get_solid() const { return (allowCollisions & ANY) > NONE; }
    virtual bool set_solid(bool value);
    virtual double set_angle(double value) { return angle = value; }
    virtual bool set_moves(bool value) { return moves = value; }
    virtual bool set_immovable(bool value) { return immovable = value; }
    virtual bool set_pixelPerfectRender(bool value) {
        pixelPerfectRender = value;
        return value;
    }
    int set_allowCollisions(int value) { return allowCollisions = value; }
    // Re-links the paths' back-pointers when the path changes.
    FlxPath* set_path(const Ref<FlxPath>& value);

    std::string toString() const override;

    // The lines of an object that a group's passes ask the cache for ahead
    // of each member (see prefetchMemberLines): for a draw, those of the
    // screen test and position; for an update, none (see the source).
    using PassLinesKind = FlxObject;
    static const FieldLines& passLines(const FlxObject& object, Pass pass);

    static const PropertyTable& propertyTable();
    const PropertyTable& properties() const override { return propertyTable(); }

protected:
    FlxPoint* _point = &_ownPoint;
    FlxRect* _rect = &_ownRect;

private:
    // Lets go of the motion points and the scratch point and rectangle (the
    // fields are cleared); one taken from a pool goes back to it.
    void putPooledValues();
    bool overlapsObject(FlxObject* other, double atX, double atY, bool inScreenSpace, FlxCamera* camera);

    // What the points and the box above start as: members of the object, so
    // an update or a draw reads them next to its other fields instead of from
    // eight places in the heap. destroy() lets go of them (the fields are
    // cleared); a later initVars takes pooled ones.
    FlxPoint _ownLast{FlxPoint::Embedded{}};
    FlxPoint _ownVelocity{FlxPoint::Embedded{}};
    FlxPoint _ownAcceleration{FlxPoint::Embedded{}};
    FlxPoint _ownDrag{FlxPoint::Embedded{}};
    FlxPoint _ownMaxVelocity{FlxPoint::Embedded{}};
    FlxPoint _ownScrollFactor{FlxPoint::Embedded{}};
    FlxPoint _ownPoint{FlxPoint::Embedded{}};

public:
    // Read by collisions and game rules, not by a plain update or draw: they
    // come after everything those read every frame.
    double mass = 1;
    double elasticity = 0;
    double health = 1;
    bool collisonXDrag = true;

private:
    FlxRect _ownRect{FlxRect::Embedded{}};
};

}  // namespace flx
