#include "engine/input/FlxBaseKeyList.h"

#include "engine/input/FlxKeyManager.h"

namespace flx {

bool FlxBaseKeyList::check(int keyCode) const { return keyManager && keyManager->checkStatus(keyCode, status); }

// The walks ask each input directly: the codes are unique, so a second
// lookup by code would find the same input.
bool FlxBaseKeyList::get_ANY() const {
    if (!keyManager) return false;
    const auto& keys = keyManager->_keyListArray;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] && keys[i]->hasState(status)) return true;
    return false;
}

bool FlxBaseKeyList::get_NONE() const { return !get_ANY(); }

}  // namespace flx
