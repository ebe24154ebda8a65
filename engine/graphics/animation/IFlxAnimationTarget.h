#pragma once
// What an animation controller needs of the sprite it animates. FlxSprite
// implements it; tests use a small stand-in. Kept to the few members the
// controller reads or writes, so animations never depend on the whole sprite.
//
// Main thread only.

namespace flx {

class FlxFrame;
class FlxFramesCollection;

class IFlxAnimationTarget {
public:
    virtual ~IFlxAnimationTarget() = default;

    // The frame collection shown, null when none was loaded.
    virtual FlxFramesCollection* get_frames() const = 0;
    // Number of frames of that collection (0 without one).
    virtual int get_numFrames() const = 0;
    // The frame shown now, null when none.
    virtual FlxFrame* get_frame() const = 0;
    // Shows `value`; a null frame makes the sprite fall back to its
    // collection's first frame. Returns the frame now shown.
    virtual FlxFrame* set_frame(FlxFrame* value) = 0;
    // The frame must be painted again (flips changed).
    virtual bool set_dirty(bool value) = 0;
    // Degrees.
    virtual double get_angle() const = 0;
    // Angle step of baked rotation frames; 0 when the frames are not baked.
    virtual double get_bakedRotationAngle() const = 0;
};

}  // namespace flx
