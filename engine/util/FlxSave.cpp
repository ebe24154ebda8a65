/*
 * Binds a save slot to a shared storage object and exposes that object's record through `data`.
 * bind has to succeed before flush or erase does anything. Both flush and close report through
 * onDone, which runs the completion function and then carries out a requested close.
 */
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
    // Points into the shared object, so it is valid only while _sharedObject holds it; destroy()
    // resets both.
    data = &_sharedObject->data;
    return true;
}

bool FlxSave::flush(std::function<void(bool)> onComplete) {
    if (!checkBinding()) return false;
    _onComplete = std::move(onComplete);
    SharedObjectFlushStatus answer;
    try {
        answer = _sharedObject->flush();
    } catch (const FlxException&) {
        return onDone(FlxSaveStatus::ERROR);
    }
    return onDone(answer == SharedObjectFlushStatus::FLUSHED ? FlxSaveStatus::SUCCESS : FlxSaveStatus::PENDING);
}

bool FlxSave::close(std::function<void(bool)> onComplete) {
    _closeRequested = true;
    return flush(std::move(onComplete));
}

bool FlxSave::erase() {
    if (!checkBinding()) return false;
    _sharedObject->clear();
    data = &_sharedObject->data;
    return true;
}

bool FlxSave::onDone(FlxSaveStatus status) {
    bool ok = status == FlxSaveStatus::SUCCESS;
    // The completion function may re-bind or destroy this slot; call a copy.
    if (_onComplete) {
        std::function<void(bool)> f = _onComplete;
        f(ok);
    }
    // Read again after the callback on purpose: if the callback re-bound the slot, bind() cleared
    // the request and the new binding stays.
    if (_closeRequested) destroy();
    return ok;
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
