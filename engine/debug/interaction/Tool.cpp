/*
 * Holds what the tools share: the link to the brain, the button whose click asks the brain to
 * switch the tool, and the cursor registered under the tool's name. init has to store the brain
 * before setCursor runs, or the image is kept but not registered.
 */
#include "engine/debug/interaction/Tool.h"

#include "engine/debug/Tooltip.h"
#include "engine/debug/interaction/Interaction.h"

namespace flx {

Tool::Tool() = default;

Tool::~Tool() {
    // The button's click handler holds this tool.
    if (button) button->destroy();
}

Tool* Tool::init(Interaction* brain) {
    _brain = brain;
    return this;
}

void Tool::destroy() {
    if (button) {
        Tooltip::remove(button.get());
        button->destroy();
    }
    button = nullptr;
    cursor = nullptr;
    _brain = nullptr;
}

bool Tool::isActive() const { return _brain && _brain->activeTool == this && _brain->visible; }

void Tool::setButton(const Ref<platform::BitmapData>& icon) {
    button = make<FlxSystemButton>(icon, [this] { onButtonClicked(); }, true);
    button->set_toggled(true);
    // The text is built once, here, so _name and _shortcut must be set before this call.
    Tooltip::add(button.get(), _shortcut ? _name + " (" + *_shortcut + ")" : _name);
}

void Tool::onButtonClicked() {
    if (_brain) _brain->setActiveTool(this);
}

void Tool::setCursor(const Ref<platform::BitmapData>& icon) {
    cursor = icon;
    if (_brain) _brain->registerCustomCursor(_name, icon);
}

}  // namespace flx
