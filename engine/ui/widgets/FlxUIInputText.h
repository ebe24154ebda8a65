#pragma once
// The input field as a toolkit widget: a name, the toolkit's resize, and
// every edit reported as a UI event after the field's own callback:
// "enter_input_text" for Enter, "delete_input_text" then
// "change_input_text" for Backspace and Delete, "input_input_text" then
// "change_input_text" for a typed character. Each carries the text after
// the edit (empty in password mode) and the field's params.
//
// Main thread only.
#include <string>

#include "engine/ui/interfaces/IFlxUIWidget.h"
#include "engine/ui/interfaces/IHasParams.h"
#include "engine/ui/interfaces/IResizable.h"
#include "engine/ui/widgets/FlxInputText.h"
#include "engine/util/Reflect.h"

namespace flx {

class FlxUIInputText : public FlxInputText, public IFlxUIWidget, public IHasParams, public IResizable {
public:
    static inline const std::string ENTER_EVENT = "enter_input_text";
    static inline const std::string DELETE_EVENT = "delete_input_text";
    static inline const std::string INPUT_EVENT = "input_input_text";
    static inline const std::string CHANGE_EVENT = "change_input_text";

    using FlxInputText::FlxInputText;

    std::string name;
    bool broadcastToFlxUI = true;

    void onChange(const std::string& action) override;
    // The box, then the frame rebuilt.
    void resize(double w, double h) override;

    const Dynamic& get_params() const override { return params; }
    const Dynamic& set_params(const Dynamic& value) override { return FlxInputText::set_params(value); }
    double get_width() const override { return FlxInputText::get_width(); }
    double set_width(double value) override { return FlxInputText::set_width(value); }
    double get_height() const override { return FlxInputText::get_height(); }
    double set_height(double value) override { return FlxInputText::set_height(value); }
    FlxSprite* widgetSprite() override { return this; }
    const std::string& get_name() const override { return name; }
    void set_name(const std::string& value) override { name = value; }
    bool get_broadcastToFlxUI() const override { return broadcastToFlxUI; }
    void set_broadcastToFlxUI(bool value) override { broadcastToFlxUI = value; }

    static const PropertyTable& propertyTable();
    const PropertyTable& properties() const override { return propertyTable(); }
};

}  // namespace flx
