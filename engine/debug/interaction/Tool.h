#pragma once
// One tool of the debugger's "Tools" window: its name (tooltip text and
// default cursor name), an optional shortcut label, its button in the
// window and its cursor image. The window (the tool's `_brain`) switches
// tools on and off and calls every tool's update and draw each frame; a tool
// acts only while it is the active one (the mover and eraser also on keys).
#include <optional>
#include <string>

#include "engine/debug/FlxSystemButton.h"
#include "engine/util/Ref.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"

namespace flx {

class Interaction;

class Tool : public platform::Sprite {
public:
    Tool();
    ~Tool() override;

    // Null for a tool without a button (the eraser).
    Ref<FlxSystemButton> button;
    // Null: the tool uses the system cursor.
    Ref<platform::BitmapData> cursor;
    // The registered cursor shown now; empty means the one under the tool's name.
    std::string cursorInUse;

    // Stores the brain; subclasses call it first, then set their name,
    // button and cursor.
    virtual Tool* init(Interaction* brain);
    virtual void update() {}
    virtual void draw() {}
    virtual void activate() {}
    virtual void deactivate() {}
    // Drops the button's listeners and the brain.
    virtual void destroy();

    // The brain's active tool is this one and the brain's window is shown.
    bool isActive() const;
    const std::string& getName() const { return _name; }
    Interaction* brain() const { return _brain; }

protected:
    std::string _name = "(Unknown tool)";
    std::optional<std::string> _shortcut;
    Interaction* _brain = nullptr;

    // A toggle-mode button showing the icon, off (toggled) to begin with,
    // whose click switches this tool; its tooltip is the name, with the
    // shortcut in parentheses when there is one.
    void setButton(const Ref<platform::BitmapData>& icon);
    void onButtonClicked();
    void setCursor(const Ref<platform::BitmapData>& icon);
    void setCursorInUse(const std::string& name) { cursorInUse = name; }
    void useDefaultCursor() { cursorInUse.clear(); }
};

}  // namespace flx
