/*
 * Turns the base field's edit actions into toolkit events. The base class handles the action
 * first, then the matching events go out in turn, each reading the text and params at the moment
 * it is sent.
 */
#include "engine/ui/widgets/FlxUIInputText.h"

#include "engine/ui/layout/FlxUI.h"

namespace flx {

void FlxUIInputText::onChange(const std::string& action) {
    // The field's own callback or an event's receiver may let go of the field, so a reference is
    // held until the last event is out.
    Ref<FlxUIInputText> pin(this);
    FlxInputText::onChange(action);
    if (!broadcastToFlxUI) return;
    auto send = [this](const std::string& event) { FlxUI::event(event, this, Dynamic(publicText()), params); };
    if (action == ENTER_ACTION) {
        send(ENTER_EVENT);
    } else if (action == BACKSPACE_ACTION || action == DELETE_ACTION) {
        send(DELETE_EVENT);
        send(CHANGE_EVENT);
    } else if (action == INPUT_ACTION) {
        send(INPUT_EVENT);
        send(CHANGE_EVENT);
    }
}

void FlxUIInputText::resize(double w, double h) {
    set_width(w);
    set_height(h);
    // Comes last, so the frame is built from both new sizes.
    calcFrame();
}

const PropertyTable& FlxUIInputText::propertyTable() {
    static const PropertyTable table(
        "FlxUIInputText", &FlxSprite::propertyTable(),
        {field<&FlxUIInputText::name>("name"), field<&FlxUIInputText::broadcastToFlxUI>("broadcastToFlxUI"),
         field<&FlxUIInputText::caretWidth>("caretWidth"), field<&FlxUIInputText::background>("background"),
         Property{"maxLength", PropType::Int, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<double>(static_cast<const FlxUIInputText*>(self)->maxLength)); },
                  [](void* self, const PropValue& v) {
                      static_cast<FlxUIInputText*>(self)->set_maxLength(static_cast<int>(propToNumber(v)));
                  }}});
    return table;
}

}  // namespace flx
