#pragma once
// An invisible named rectangle: a widget that takes up space and can be
// found by name, measured and resized like any other, but shows nothing
// (its graphic is one transparent pixel whatever its box).
//
// Main thread only.
#include <string>

#include "engine/graphics/FlxSprite.h"
#include "engine/ui/interfaces/IFlxUIWidget.h"
#include "engine/ui/interfaces/IResizable.h"
#include "engine/util/Reflect.h"

namespace flx {

class FlxUIRegion : public FlxSprite, public IFlxUIWidget, public IResizable {
public:
    // Sizes below 1 are made 1.
    explicit FlxUIRegion(double X = 0, double Y = 0, double W = 16, double H = 16);

    bool broadcastToFlxUI = true;
    std::string name;

    // The box only, with no lower bound.
    void resize(double w, double h) override { setSize(w, h); }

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
};

}  // namespace flx
