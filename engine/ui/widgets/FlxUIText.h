#pragma once
// The text sprite as a widget: name, broadcast flag, parameter list, and a
// resize that fits the font size to a requested height one point at a time
// (the box itself always takes the requested size). Also the label type of
// text buttons and check boxes.
//
// Main thread only.
#include <string>

#include "engine/graphics/text/FlxText.h"
#include "engine/ui/interfaces/IFlxUIWidget.h"
#include "engine/ui/interfaces/IHasParams.h"
#include "engine/ui/interfaces/IResizable.h"
#include "engine/util/Dynamic.h"
#include "engine/util/Reflect.h"

namespace flx {

class FlxUIText : public FlxText, public IFlxUIWidget, public IResizable, public IHasParams {
public:
    // Font-size steps after which a resize gives up and keeps the size it began with.
    static constexpr int MAX_RESIZE_STEPS = 999;

    explicit FlxUIText(double x = 0, double y = 0, double fieldWidth = 0, const OptString& text = std::nullopt,
                       int size = 8, bool embeddedFont = true);

    bool broadcastToFlxUI = true;
    std::string name;
    Dynamic params;  // write through set_params
    double minimumHeight = 1;  // write through set_minimumHeight

    // Below 1 is stored as 1.
    double set_minimumHeight(double value);
    const Dynamic& get_params() const override { return params; }
    const Dynamic& set_params(const Dynamic& value) override;

    void resize(double w, double h) override;
    // Size, font, size, colour, alignment and border are copied; position,
    // name, params, minimumHeight and the broadcast flag are not.
    Ref<FlxSprite> clone() override;

    double get_width() const override { return FlxText::get_width(); }
    double set_width(double value) override { return FlxText::set_width(value); }
    double get_height() const override { return FlxText::get_height(); }
    double set_height(double value) override { return FlxText::set_height(value); }

    FlxSprite* widgetSprite() override { return this; }
    const std::string& get_name() const override { return name; }
    void set_name(const std::string& value) override { name = value; }
    bool get_broadcastToFlxUI() const override { return broadcastToFlxUI; }
    void set_broadcastToFlxUI(bool value) override { broadcastToFlxUI = value; }

    static const PropertyTable& propertyTable();
    const PropertyTable& properties() const override { return propertyTable(); }
};

}  // namespace flx
