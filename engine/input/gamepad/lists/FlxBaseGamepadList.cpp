/*
 * Answers each button question by passing the list's status to the pad at the time of the read.
 */
#include "engine/input/gamepad/lists/FlxBaseGamepadList.h"

#include "engine/input/gamepad/FlxGamepad.h"

namespace flx {

bool FlxBaseGamepadList::check(int logicalID) const { return gamepad->checkStatus(logicalID, status); }

bool FlxBaseGamepadList::checkRaw(int rawID) const { return gamepad->checkStatusRaw(rawID, status); }

bool FlxBaseGamepadList::test(int logicalID) const {
    // Negative ids such as NONE name no button, so they stop here before reaching the mapping.
    if (logicalID < 0) return false;
    return gamepad->checkStatusRaw(gamepad->mapping->getRawID(logicalID), status);
}

bool FlxBaseGamepadList::get_ANY() const { return gamepad->anyButton(status); }

bool FlxBaseGamepadList::get_ALL() const {
    for (const FlxGamepadButton* b : gamepad->existingButtons())
        if (!b->hasState(status)) return false;
    return true;
}

bool FlxBaseGamepadList::get_NONE() const { return !get_ANY(); }

}  // namespace flx
