#pragma once
// A sprite group that is itself a widget: the base of every composite
// widget and of the layout group. Unlike a plain sprite group, its width and
// height are stored values: `calcBounds` sets them from the members (widgets
// by their box, plain sprites by their position only), and with
// `autoBounds` that happens after every add and remove. Moving or resizing a
// member afterwards leaves them as they are until the next add, remove or
// explicit `calcBounds`.
//
// Main thread only.
#include <string>

#include "engine/core/FlxSpriteGroup.h"
#include "engine/ui/interfaces/IFlxUIWidget.h"
#include "engine/util/Reflect.h"

namespace flx {

class FlxRect;

class FlxUIGroup : public FlxSpriteGroup, public IFlxUIWidget {
public:
    explicit FlxUIGroup(double x = 0, double y = 0);

    std::string name;
    bool broadcastToFlxUI = true;
    // When set, every add and remove recomputes width and height.
    bool autoBounds = true;

    FlxSprite* add(const Ref<FlxSprite>& sprite) override;
    FlxSprite* remove(FlxSprite* sprite, bool splice = false) override;
    void destroy() override;

    // Sets width and height to the members' span, measured in the members'
    // (absolute) coordinates; the group's own position is not changed. With
    // no members both become 0 and `rect` is left alone; otherwise `rect`,
    // when given, receives the span's left, top, width and height.
    void calcBounds(FlxRect* rect = nullptr);
    // Whether any slot holds `sprite`; null matches an empty slot.
    bool hasThis(const FlxSprite* sprite) const;
    // Every member's scroll factor; the group's own is left as it is.
    void setScrollFactor(double x, double y);
    // Rounds every member's position down to whole pixels.
    void floorAll();

    double get_width() const override { return width; }
    double set_width(double value) override { return width = value; }
    double get_height() const override { return height; }
    double set_height(double value) override { return height = value; }

    FlxSprite* widgetSprite() override { return this; }
    const std::string& get_name() const override { return name; }
    void set_name(const std::string& value) override { name = value; }
    bool get_broadcastToFlxUI() const override { return broadcastToFlxUI; }
    void set_broadcastToFlxUI(bool value) override { broadcastToFlxUI = value; }

    static const PropertyTable& propertyTable();
    const PropertyTable& properties() const override { return propertyTable(); }
};

}  // namespace flx
