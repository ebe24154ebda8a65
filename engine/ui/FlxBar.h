#pragma once
// The engine's fill bar: a sprite that shows `value` between `min` and `max`
// as a filled part over an empty background, growing in one of eight
// directions, snapped to `numDivisions` steps.
//
// Render modes: in tile mode the empty graphic is the sprite's own frame and
// the filled part is a second frame (`_frontFrame`) clipped to the filled
// rectangle and drawn over it; both graphics are shared through the graphics
// cache under keys made of their parameters. In blit mode the bar composes
// both into its own unique bitmap.
//
// Parent tracking: the bar can follow a numeric property of another
// reflected object. The property is looked up once, when the parent is set;
// each update then calls its getter directly, so following a field costs no
// string work and no allocation per frame. Only registered properties can be
// followed; an unknown name reads as a missing field (value 0).
//
// NaN: a NaN value is kept (it is what the parent holds), but it never
// reaches an integer: every float-to-int step of the geometry goes through
// the saturating conversion, so a NaN fill is drawn as empty.
//
// Ownership: the bar holds a count on the parent while it follows it (so a
// parent freed elsewhere never dangles); destroy() drops it, which also
// breaks the cycle when the parent is the state that owns the bar. The bar
// holds one use of its filled graphic, as a sprite does of its own, so a
// cache clean-up never frees a graphic it still shows.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/FlxFrame.h"
#include "engine/graphics/FlxGraphicAsset.h"
#include "engine/graphics/FlxImageFrame.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/ui/FlxBarFillDirection.h"
#include "engine/util/FlxColor.h"
#include "engine/util/Reflect.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace flx {

class FlxBar : public FlxSprite {
public:
    using Callback = std::function<void()>;

    static constexpr const char* RANGE_ERROR = "FlxBar: max cannot be less than or equal to min";

    // Throws FlxException(RANGE_ERROR) when min is not below max (after the
    // default fills were made).
    FlxBar(double x = 0, double y = 0, FlxBarFillDirection direction = FlxBarFillDirection::LEFT_TO_RIGHT,
           int width = 100, int height = 10, ObjectRef parentRef = nullptr, const std::string& variable = "",
           double min = 0, double max = 100, bool showBorder = false);
    ~FlxBar() override;

    bool fixedPosition = true;
    double pxPerPercent = 0;
    FlxPoint* positionOffset = nullptr;  // owned, pooled
    bool killOnEmpty = false;
    double value = 0;  // write through set_value
    double min = 0;
    double max = 100;
    double range = 100;
    double pct = 1;
    int numDivisions = 100;  // write through set_numDivisions
    Callback emptyCallback;
    Callback filledCallback;
    ObjectRef parent;
    std::string parentVariable;
    int barWidth = 100;
    int barHeight = 10;
    FlxBarFillDirection fillDirection = FlxBarFillDirection::LEFT_TO_RIGHT;  // write through set_fillDirection

    // Value and range.
    FlxBar* setRange(double min, double max);
    double set_value(double v);
    // Whole percents, 0 below one percent; a NaN value reads 0.
    double get_percent() const;
    double set_percent(double p);
    int set_numDivisions(int value);
    FlxBarFillDirection set_fillDirection(FlxBarFillDirection direction);
    // A null callback keeps the one already set.
    FlxBar* setCallbacks(Callback onEmpty, Callback onFilled, bool killOnEmpty = false);

    // Parent tracking.
    FlxBar* setParent(ObjectRef parentRef, const std::string& variable, bool track = false, int offsetX = 0,
                      int offsetY = 0);
    FlxBar* trackParent(int offsetX, int offsetY);
    FlxBar* stopTrackingParent(int posX, int posY);
    void updateValueFromParent();

    // Drawing.
    void updateBar();
    void updateEmptyBar();
    void updateFilledBar();
    void update(double elapsed) override;
    void draw() override;
    void destroy() override;
    platform::BitmapData* set_pixels(const Ref<platform::BitmapData>& pixels) override;
    std::string toString() const override;

    // Fills. Each answers the bar.
    FlxBar* createFilledBar(FlxColor empty, FlxColor fill, bool showBorder = false, FlxColor border = 0xffffffff);
    FlxBar* createColoredEmptyBar(FlxColor empty, bool showBorder = false, FlxColor border = 0xffffffff);
    FlxBar* createColoredFilledBar(FlxColor fill, bool showBorder = false, FlxColor border = 0xffffffff);
    FlxBar* createGradientBar(const std::vector<FlxColor>& empty, const std::vector<FlxColor>& fill,
                              int chunkSize = 1, int rotation = 180, bool showBorder = false,
                              FlxColor border = 0xffffffff);
    FlxBar* createGradientEmptyBar(const std::vector<FlxColor>& colors, int chunkSize = 1, int rotation = 180,
                                   bool showBorder = false, FlxColor border = 0xffffffff);
    FlxBar* createGradientFilledBar(const std::vector<FlxColor>& colors, int chunkSize = 1, int rotation = 180,
                                    bool showBorder = false, FlxColor border = 0xffffffff);
    FlxBar* createImageBar(const FlxGraphicAsset& empty = {}, const FlxGraphicAsset& fill = {},
                           FlxColor emptyBackground = 0xff000000, FlxColor fillBackground = 0xff00ff00);
    FlxBar* createImageEmptyBar(const FlxGraphicAsset& empty = {}, FlxColor emptyBackground = 0xff000000);
    FlxBar* createImageFilledBar(const FlxGraphicAsset& fill = {}, FlxColor fillBackground = 0xff00ff00);

    // Tile mode: the filled and empty graphics' frames; null in blit mode.
    FlxImageFrame* get_frontFrames() const;
    FlxImageFrame* set_frontFrames(const Ref<FlxImageFrame>& frames);
    FlxImageFrame* get_backFrames() const;
    FlxImageFrame* set_backFrames(const Ref<FlxImageFrame>& frames);

    // Cache-key text of a colour: "0x" and AARRGGBB in upper case.
    static std::string colorText(FlxColor c);

    static const PropertyTable& propertyTable();
    const PropertyTable& properties() const override { return propertyTable(); }

    // Read-only views of the geometry (tests, debugger).
    const platform::Rectangle& filledBarRect() const { return _filledBarRect; }
    const platform::Point& filledBarPoint() const { return _filledBarPoint; }
    const FlxRect* filledFlxRect() const { return _filledFlxRect; }
    FlxFrame* frontFrame() const { return _frontFrame.get(); }
    platform::BitmapData* emptyBarBitmap() const { return _emptyBar.get(); }
    platform::BitmapData* filledBarBitmap() const { return _filledBar.get(); }
    bool fillHorizontal() const { return _fillHorizontal; }

private:
    static constexpr int _maxPercent = 100;

    Ref<FlxImageFrame> _frontFrames;
    bool _fillHorizontal = true;
    Ref<FlxFrame> _frontFrame;
    FlxRect* _filledFlxRect = nullptr;  // tile mode, owned, pooled
    Ref<platform::BitmapData> _emptyBar;
    platform::Rectangle _emptyBarRect;
    Ref<platform::BitmapData> _filledBar;
    platform::Point _zeroOffset;
    platform::Rectangle _filledBarRect;
    platform::Point _filledBarPoint;

    // Parent lookups, resolved once per setParent.
    Ref<RefCounted> _parentHold;
    const Property* _parentValue = nullptr;
    const Property* _parentX = nullptr;
    const Property* _parentY = nullptr;

    // The use of the filled graphic the bar holds (tile mode).
    Ref<FlxGraphic> _frontGraphic;

    void resolveParent();
    // NaN for a missing or null field.
    double readParentValue() const;
    Ref<platform::BitmapData> makeColoredBitmap(FlxColor color, bool showBorder, FlxColor border) const;
    Ref<platform::BitmapData> makeGradientBitmap(const std::vector<FlxColor>& colors, int chunkSize, int rotation,
                                                 bool showBorder, FlxColor border) const;
    std::string gradientKey(const std::vector<FlxColor>& colors, int chunkSize, int rotation, bool showBorder,
                            FlxColor border) const;
    // Tile mode: the graphic under key, made by `make` when missing.
    Ref<FlxGraphic> cachedGraphic(const std::string& key, const std::function<Ref<platform::BitmapData>()>& make);
    void useEmptyBitmap(const Ref<platform::BitmapData>& bitmap);
    void useFilledBitmap(const Ref<platform::BitmapData>& bitmap);
    void imageEmpty(const Ref<FlxGraphic>& graphic);
    void imageFilled(const Ref<FlxGraphic>& graphic);
    void ensureOwnGraphicSize();
    void holdFrontGraphic(FlxGraphic* graphic);
};

}  // namespace flx
