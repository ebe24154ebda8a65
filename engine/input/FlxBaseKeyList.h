#pragma once
// A view that answers, for one fixed state, whether keys are in it. It
// stores no key states; every answer is read from its key manager, which
// owns the list as a member.
#include <cstdint>

namespace flx {

class FlxKeyManager;

class FlxBaseKeyList {
public:
    FlxBaseKeyList(std::int32_t status_, FlxKeyManager* keyManager_) : status(status_), keyManager(keyManager_) {}

    std::int32_t status;
    FlxKeyManager* keyManager;

    // ANY and NONE are accepted as codes too.
    bool check(int keyCode) const;
    bool get_ANY() const;
    bool get_NONE() const;
};

}  // namespace flx
