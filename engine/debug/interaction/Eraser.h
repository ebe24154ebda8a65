#pragma once
// The eraser: Delete kills every selected object and empties the selection
// (once the key's release has been seen); with Shift also held, each object
// is also taken out of the current screen's groups. It has no button: switched
// on from code it erases at once and switches itself off.
#include "engine/debug/interaction/Tool.h"

namespace flx {

class FlxBasic;
class FlxGroupBase;

class Eraser : public Tool {
public:
    Tool* init(Interaction* brain) override;
    void update() override;
    void activate() override;

    void doDeletion(bool remove = false);
    // Kills the members that are not groups; with remove, also takes them
    // out of the current screen's groups.
    void findAndDelete(FlxGroupBase* items, bool remove = false);
    // Removes `item` from `parentGroup` and every group inside it, closing the gap.
    void removeFromMemory(FlxBasic* item, FlxGroupBase* parentGroup);
};

}  // namespace flx
