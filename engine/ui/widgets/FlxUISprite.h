#pragma once
// A sprite that is a resizable widget. It remembers the image it was
// loaded from (`_originalKey`), so a resize can load that image again
// scaled to the new size; it can keep a width-to-height ratio, and it can
// keep a chosen point of itself (`resize_point`, fractions of its size) in
// place while the size changes.
//
// Ownership: `resize_point` is a pooled point the sprite owns; it goes back
// to the pool when replaced, on destroy and in the destructor. `ptr_owner`
// is a raw back-pointer that destroy clears.
//
// Main thread only.
#include <string>

#include "engine/graphics/FlxSprite.h"
#include "engine/ui/interfaces/IFlxUIWidget.h"
#include "engine/ui/interfaces/IResizable.h"
#include "engine/util/Dynamic.h"
#include "engine/util/Reflect.h"

namespace flx {

class FlxUISprite : public FlxSprite, public IFlxUIWidget, public IResizable {
public:
    // Which side a resize derives to keep `resize_ratio`.
    static constexpr int RESIZE_RATIO_X = 0;  // the width from the height
    static constexpr int RESIZE_RATIO_Y = 1;  // the height from the width
    static constexpr int RESIZE_RATIO_UNKNOWN = -1;

    explicit FlxUISprite(double x = 0, double y = 0, const FlxGraphicAsset& simpleGraphic = {});
    ~FlxUISprite() override;

    bool broadcastToFlxUI = true;
    std::string name;
    // The object that owns this sprite, if any; not counted.
    RefCounted* ptr_owner = nullptr;
    bool recycled = false;
    // Width over height to keep; 0 or below keeps none. Write through set_resize_ratio.
    double resize_ratio = 0;
    int resize_ratio_axis = RESIZE_RATIO_Y;
    // Null: the top left corner stays. Write through set_resize_point.
    FlxPoint* resize_point = nullptr;

    // The sprite's loadGraphic, then remembers the graphic's asset key (its
    // cache key when it has none) as the source of later resizes.
    FlxSprite* loadGraphic(const FlxGraphicAsset& graphic, bool animated = false, int width = 0, int height = 0,
                           bool unique = false, const Key& key = std::nullopt) override;
    // The sprite's loadGraphic only: shows a scaled copy while the unscaled
    // image stays the source of resizes.
    FlxSprite* loadFromScaledGraphic(const FlxGraphicAsset& graphic, bool animated = false, int width = 0,
                                     int height = 0, bool unique = false, const Key& key = std::nullopt);
    void loadGraphicAtScale(const FlxGraphicAsset& graphic, double w, double h);

    void resize(double w, double h) override;

    double set_resize_ratio(double r) { return resize_ratio = r; }
    // Keeps a copy of p's values (a weak p goes back to the pool); null
    // leaves the current point in place.
    FlxPoint* set_resize_point(FlxPoint* p);
    void recycle(const Dynamic& data = {});
    void destroy() override;

    const std::string& originalKey() const { return _originalKey; }

    double get_width() const override { return FlxSprite::get_width(); }
    double set_width(double value) override { return FlxSprite::set_width(value); }
    double get_height() const override { return FlxSprite::get_height(); }
    double set_height(double value) override { return FlxSprite::set_height(value); }

    FlxSprite* widgetSprite() override { return this; }
    const std::string& get_name() const override { return name; }
    void set_name(const std::string& value) override { name = value; }
    bool get_broadcastToFlxUI() const override { return broadcastToFlxUI; }
    void set_broadcastToFlxUI(bool value) override { broadcastToFlxUI = value; }

    static const PropertyTable& propertyTable();
    const PropertyTable& properties() const override { return propertyTable(); }

protected:
    std::string _originalKey;
};

}  // namespace flx
