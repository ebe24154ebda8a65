#pragma once
// The contract every toolkit widget takes part in. Every widget is a
// sprite (a plain sprite, a text, a button or a sprite group), so the
// sprite members come through `widgetSprite()`; the widget's own size
// accessors, its name and its broadcast flag are reached through the
// interface itself.
//
// Membership is tested at run time with dynamic_cast. The widget interfaces
// are polymorphic mixins; the by-name property tables cast to the concrete
// class (a widget's sprite base comes first, at the object's own address),
// never through one of these bases.
#include <string>

namespace flx {

class FlxSprite;

class IFlxUIWidget {
public:
    virtual ~IFlxUIWidget() = default;

    // The widget as the sprite it is: position, alpha, scale, flags, update,
    // draw, destroy and the rest of the sprite members.
    virtual FlxSprite* widgetSprite() = 0;

    virtual double get_width() const = 0;
    virtual double set_width(double value) = 0;
    virtual double get_height() const = 0;
    virtual double set_height(double value) = 0;

    // The widget's identifier in its layout; empty until set.
    virtual const std::string& get_name() const = 0;
    virtual void set_name(const std::string& value) = 0;

    // While false the widget reports no UI events (its own callbacks still run).
    virtual bool get_broadcastToFlxUI() const = 0;
    virtual void set_broadcastToFlxUI(bool value) = 0;
};

}  // namespace flx
