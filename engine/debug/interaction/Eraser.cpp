/*
 * Kills the selected objects and, on request, takes them out of the state's group tree. Both ways
 * in, the key check in update and the immediate activate, lead to doDeletion, which works through
 * the selection and then empties it.
 */
#include "engine/debug/interaction/Eraser.h"

#include "engine/core/FlxG.h"
#include "engine/core/FlxState.h"
#include "engine/core/FlxTypedGroup.h"
#include "engine/debug/interaction/Interaction.h"

namespace flx {

Tool* Eraser::init(Interaction* brain) {
    Tool::init(brain);
    _name = "Eraser";
    return this;
}

void Eraser::update() {
    if (!_brain || !_brain->keyJustPressed(Interaction::KEY_DELETE)) return;
    doDeletion(_brain->keyPressed(Interaction::KEY_SHIFT));
}

// setActiveTool calls this after making the tool active, so the null passed back deactivates it
// again within the same call.
void Eraser::activate() {
    if (!_brain) return;
    doDeletion(_brain->keyPressed(Interaction::KEY_SHIFT));
    _brain->setActiveTool(nullptr);
}

void Eraser::doDeletion(bool remove) {
    if (!_brain || !_brain->selectedItems) return;
    // The selection holds its objects while they are killed and removed.
    Ref<FlxTypedGroup<FlxBasic>> selection = _brain->selectedItems;
    findAndDelete(selection.get(), remove);
    selection->clear();
}

void Eraser::findAndDelete(FlxGroupBase* items, bool remove) {
    if (!items) return;
    for (std::size_t i = 0; i < items->members.size(); ++i) {
        // Held by reference, because removal from the groups may drop the others.
        Ref<FlxBasic> member = items->members[i];
        if (!member || dynamic_cast<FlxGroupBase*>(member.get())) continue;
        member->kill();
        if (remove) removeFromMemory(member.get(), FlxG::state());
    }
}

// Searches nested groups depth first and does not stop at a match, so an item listed in several
// groups leaves them all.
void Eraser::removeFromMemory(FlxBasic* item, FlxGroupBase* parentGroup) {
    if (!parentGroup) return;
    for (std::size_t i = 0; i < parentGroup->members.size(); ++i) {
        FlxBasic* member = parentGroup->members[i].get();
        if (!member) continue;
        if (auto* group = dynamic_cast<FlxGroupBase*>(member)) removeFromMemory(item, group);
        if (member == item) {
            parentGroup->removeBasic(item, true);
            // The removal closed the gap, so the same index now holds the next member. At 0 the
            // unsigned index wraps and the loop's increment brings it back to 0.
            --i;
        }
    }
}

}  // namespace flx
