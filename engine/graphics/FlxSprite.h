#pragma once
// The engine's drawable object: an FlxObject that shows one frame of a
// cached graphic at a time, with its own animation controller, origin,
// offset, scale, colour, alpha, blend mode, flips, clip rectangle and an
// optional shader.
//
// Frame state: `frames` is the collection the frames come from, `frame` the
// current one (shared with the collection) and `_frame` what gets drawn:
// `frame` itself, or, while `clipRect` cuts it (or prepared pixels stand in
// for it on the tile path), a frame of the sprite's own. That one is reused,
// so changing frames allocates nothing once the pools are warm, and sprites
// showing the same frame read the same memory when they are drawn.
//
// A sprite holds one use of `graphic`; set_graphic raises the new graphic's
// count before it lowers the old one's, so a graphic shown again is never
// dropped from the cache in between.
//
// A sprite measured or drawn before it has a frame loads the default logo
// image ("flx/images/logo/default.png"). Without that asset it stays
// frameless: every path that reads `_frame` tests it first.
//
// Ownership: the sprite owns `animation`, its points (members of the sprite;
// destroy clears the fields), `framePixels`
// (disposed on destroy), its own frame and `_frameGraphic`. `frames`, `frame`,
// `clipRect` (the caller's rectangle) and `shader` are shared.
//
// Constructor note: FlxObject's constructor reaches only its own initVars,
// so the sprite's constructor runs initVars again itself.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FlxObject.h"
#include "engine/graphics/FlxFrame.h"
#include "engine/graphics/FlxFramesCollection.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/FlxGraphicAsset.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/graphics/animation/IFlxAnimationTarget.h"
#include "engine/math/FlxMatrix.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/render/FlxGraphicsShader.h"
#include "engine/util/FlxColor.h"
#include "engine/util/Ref.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace flx {

class FlxCamera;

class FlxSprite : public FlxObject, public IFlxAnimationTarget {
public:
    using Key = std::optional<std::string>;
    using Blend = std::optional<platform::BlendMode>;

    // The flips a facing direction applies.
    struct FacingFlip {
        bool x = false;
        bool y = false;
    };

    // Asset shown by a sprite measured or drawn before anything was loaded.
    static constexpr const char* DEFAULT_LOGO = "flx/images/logo/default.png";

    // Where the sprite's warnings go (a tile size that cuts nothing from its
    // image); the default writes to the engine log. Tests replace it.
    static void (*logWarning)(std::string_view message);

    explicit FlxSprite(double x = 0, double y = 0, const FlxGraphicAsset& simpleGraphic = {});
    ~FlxSprite() override;

    // What every update and draw reads comes first; frame, numFrames,
    // frames, graphic, facing, color, useColorTransform and clipRect are
    // declared at the end.
    Ref<FlxAnimationController> animation;
    Ref<platform::BitmapData> framePixels;
    bool useFramePixels = false;  // write through set_useFramePixels
    bool antialiasing = false;
    bool dirty = true;
    bool flipX = false;
    bool flipY = false;
    int frameWidth = 0;
    int frameHeight = 0;
    double bakedRotationAngle = 0;
    double alpha = 1;  // write through set_alpha
    FlxPoint* origin = &_ownOrigin;
    FlxPoint* offset = &_ownOffset;
    FlxPoint* scale = &_ownScale;
    Blend blend;
    // Empty only after destroy.
    std::optional<platform::ColorTransform> colorTransform;
    Ref<FlxGraphicsShader> shader;  // null: the graphic's own

    void initVars() override;
    void destroy() override;
    void update(double elapsed) override;
    void updateAnimation(double elapsed);
    void draw() override;
    // The animation controller's current animation and, for a draw, what
    // the drawn frame is read for.
    void prefetchParts(Pass pass) const override;
    // For a draw, the object's lines and those of the sprite's own fields
    // that it reads (the drawn frame, matrix, colour, blend and flips); for
    // an update, the object's (none).
    using PassLinesKind = FlxSprite;
    static const FieldLines& passLines(const FlxSprite& sprite, Pass pass);
    bool isOnScreen(FlxCamera* camera = nullptr) override;

    // Loading; each returns the sprite. A source naming no image, or a picture that
    // cannot be read (named on stderr via FlxAssetFailureWatch), leaves it as it was.
    virtual Ref<FlxSprite> clone();
    virtual FlxSprite* loadGraphicFromSprite(FlxSprite* sprite);
    virtual FlxSprite* loadGraphic(const FlxGraphicAsset& graphic, bool animated = false, int width = 0,
                                   int height = 0, bool unique = false, const Key& key = std::nullopt);
    virtual FlxSprite* makeGraphic(int width, int height, std::uint32_t color = 0xFFFFFFFF, bool unique = false,
                                   const Key& key = std::nullopt);
    // Frames of a sheet of `rotations` copies of the image turned about its
    // centre, baked once and cached under "<key>[:<tile>]:<rotations>:<auto
    // buffer>"; the shown frame then follows `angle`. With a frame index of 0
    // or more the image is read as a strip of square tiles (side = its
    // height) and that tile is turned. Throws FlxException("Mod by 0 Error.")
    // for 0 rotations or a strip holding no tile, and the bitmap helpers'
    // FlxException past the size cap; a throw leaves the sprite and the cache
    // as they were. (Defined in FlxSpriteRotated.cpp.)
    virtual FlxSprite* loadRotatedGraphic(const FlxGraphicAsset& graphic, int rotations = 16, int frame = -1,
                                          bool antialiasing = false, bool autoBuffer = false,
                                          const Key& key = std::nullopt);
    // The same for one frame, painted upright once and cached under
    // "<parent key>:<frame name>" (the rectangle's debug text without a name).
    FlxSprite* loadRotatedFrame(FlxFrame* frame, int rotations = 16, bool antialiasing = false,
                                bool autoBuffer = false);
    // Replaces the frames; with keepAnimations the running animation goes on
    // from the same position on the new frames.
    FlxSprite* setFrames(const Ref<FlxFramesCollection>& frames, bool keepAnimations = true);
    // Empty hook, called whenever new frames have been set.
    virtual void graphicLoaded() {}

    // Frame bookkeeping.
    virtual FlxFramesCollection* set_frames(const Ref<FlxFramesCollection>& value);
    FlxFrame* set_frame(FlxFrame* value) override;
    void resetFrame() { set_frame(frame.get()); }
    virtual void resetHelpers();
    void resetFrameSize();
    void resetSize();
    void resetSizeFromFrame();
    virtual FlxGraphic* set_graphic(const Ref<FlxGraphic>& value);
    void checkEmptyFrame();

    // Geometry.
    virtual void updateHitbox();
    void setGraphicSize(int width = 0, int height = 0);
    void centerOffsets(bool adjustPosition = false);
    void centerOrigin();
    // Null point: a new pooled one (the caller's).
    FlxPoint* getGraphicMidpoint(FlxPoint* point = nullptr);

    // Appearance.
    bool set_antialiasing(bool value) { return antialiasing = value; }
    virtual double set_alpha(double value);
    virtual FlxColor set_color(FlxColor value);
    virtual Blend set_blend(Blend value) { return blend = value; }
    virtual bool set_flipX(bool value);
    virtual bool set_flipY(bool value);
    virtual int set_facing(int direction);
    void setFacingFlip(int direction, bool flipX, bool flipY);
    // Rounds the rectangle in place (halves up) and keeps that very object.
    virtual FlxRect* set_clipRect(FlxRect* rect);
    // Makes the current clip rectangle the sprite's own (a pooled copy made
    // for it, as a group makes one per member): it goes back to its pool
    // when another rectangle replaces it and at destroy.
    void adoptClipRect() { _ownClipRect = clipRect; }
    double set_angle(double value) override;
    void updateTrig();
    void setColorTransform(double redMultiplier = 1.0, double greenMultiplier = 1.0, double blueMultiplier = 1.0,
                           double alphaMultiplier = 1.0, int redOffset = 0, int greenOffset = 0, int blueOffset = 0,
                           int alphaOffset = 0);
    virtual void updateColorTransform();

    // Drawing.
    virtual bool isSimpleRender(FlxCamera* camera = nullptr);
    bool isSimpleRenderBlit(FlxCamera* camera = nullptr);
    void drawSimple(FlxCamera* camera);
    virtual void drawComplex(FlxCamera* camera);
    bool checkFlipX() const;
    bool checkFlipY() const;
    virtual void calcFrame(bool runOnCpp = false);
    virtual void drawFrame(bool force = false);
    platform::BitmapData* updateFramePixels();
    bool set_useFramePixels(bool value);

    // Pixels: the graphic's bitmap, or null without a graphic. Setting makes
    // the bitmap the sprite's graphic (found in the cache, else cached under
    // a new "pixels" key) and its whole image the one frame.
    virtual platform::BitmapData* get_pixels() const;
    virtual platform::BitmapData* set_pixels(const Ref<platform::BitmapData>& pixels);
    // Draws the brush's current frame pixels into this sprite's graphic
    // bitmap at (x, y) of this sprite's frame region, in place: every sprite
    // sharing the graphic shows the stamp. A plain copy when this sprite
    // renders simply without a camera (pixelPerfectRender set and no
    // rotation, scale or blend), else a draw through the brush's origin,
    // scale, angle, blend and smoothing. Throws when either side has no
    // graphic; nothing is drawn then.
    void stamp(FlxSprite* brush, int x = 0, int y = 0);
    // Whether the frame pixel under a world point is at least `mask` opaque
    // (its alpha byte times `alpha`). The frame's far edges count as inside
    // and read a pixel beyond the bitmap (alpha 0). A weak point goes back to
    // its pool. Null camera: FlxG::camera.
    virtual bool pixelsOverlapPoint(FlxPoint* point, int mask = 0xFF, FlxCamera* camera = nullptr);
    // Replaces `color` with `newColor` in the graphic's bitmap, in place
    // (every sprite sharing the graphic changes). Null when nothing changed
    // and no positions were asked for, else the positions (empty unless
    // fetched); the sprite is marked dirty when the result is not null.
    virtual std::optional<std::vector<FlxPoint*>> replaceColor(FlxColor color, FlxColor newColor,
                                                               bool fetchPositions = false);

    const std::map<int, FacingFlip>& facingFlips() const { return _facingFlip; }

    // What the animation controller reads and writes.
    FlxFramesCollection* get_frames() const override { return frames.get(); }
    int get_numFrames() const override { return numFrames; }
    FlxFrame* get_frame() const override { return frame.get(); }
    bool set_dirty(bool value) override { return dirty = value; }
    double get_angle() const override { return angle; }
    double get_bakedRotationAngle() const override { return bakedRotationAngle; }

    static const PropertyTable& propertyTable();
    const PropertyTable& properties() const override { return propertyTable(); }

    // Read-only views of the private state (tests, debugger).
    FlxFrame* drawnFrame() const { return _frame.get(); }
    const FlxPoint* halfSize() const { return _halfSize; }
    const platform::Rectangle& flashRect() const { return _flashRect; }
    const platform::Rectangle& flashRect2() const { return _flashRect2; }
    int facingHorizontalMult() const { return _facingHorizontalMult; }
    int facingVerticalMult() const { return _facingVerticalMult; }

protected:
    Ref<FlxFrame> _frame;
    FlxMatrix _matrix;
    FlxPoint* _halfSize = &_ownHalfSize;
    double _sinAngle = 0;
    double _cosAngle = 1;
    bool _angleChanged = true;

private:
    void putPooledPoints();

    // What the points above start as: members of the sprite, as the
    // object's are.
    FlxPoint _ownOrigin{FlxPoint::Embedded{}};
    FlxPoint _ownOffset{FlxPoint::Embedded{}};
    FlxPoint _ownScale{FlxPoint::Embedded{}};
    FlxPoint _ownHalfSize{FlxPoint::Embedded{}};

public:
    // Read by loading, animation and the setters, not by a plain draw.
    Ref<FlxFrame> frame;  // write through set_frame
    int numFrames = 0;
    int facing = RIGHT;
    Ref<FlxFramesCollection> frames;  // write through set_frames
    Ref<FlxGraphic> graphic;          // write through set_graphic
    FlxColor color = 0xffffff;        // write through set_color
    bool useColorTransform = false;
    FlxRect* clipRect = nullptr;  // the caller's rectangle; write through set_clipRect

protected:
    Ref<FlxGraphic> _frameGraphic;
    // The frame of the sprite's own that `_frame` is when it is clipped or
    // shows prepared pixels; kept for reuse while it is not.
    Ref<FlxFrame> _ownFrame;
    int _facingHorizontalMult = 1;
    int _facingVerticalMult = 1;
    platform::Point _flashPoint;
    platform::Point _flashPointZero;
    platform::Rectangle _flashRect;
    platform::Rectangle _flashRect2;
    std::map<int, FacingFlip> _facingFlip;

private:
    FlxRect* _ownClipRect = nullptr;
};

}  // namespace flx
