#include "engine/util/FlxSave.h"

#include "engine/util/FlxException.h"

namespace flx {

bool FlxSave::bind(const std::string& name_, const std::string& path_) {
    destroy();
    name = name_;
    path = path_;
    try {
        _sharedObject = SharedObject::getLocal(name, path);
    } catch (const FlxException&) {
        destroy();
        return false;
    }
    data = &_sharedObject->data;
    return true;
}

void FlxSave::destroy() {
    _sharedObject = nullptr;
    name.clear();
    path.clear();
    data = nullptr;
    _onComplete = nullptr;
    _closeRequested = false;
}

}  // namespace flx
