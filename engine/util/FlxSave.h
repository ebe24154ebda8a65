#pragma once
// A named, per-user save slot whose data fields survive between runs.
// Everything runs synchronously: a flush has written (or failed to write)
// the slot before it returns, and its completion function has been called.
#include <functional>
#include <string>

#include "engine/util/Dynamic.h"
#include "engine/util/FlxSaveStatus.h"
#include "engine/util/SharedObject.h"

namespace flx {

class FlxSave {
public:
    // The bound storage object's data record (a map); null while unbound.
    // Writing a field changes what the storage writes.
    Dynamic* data = nullptr;
    std::string name;
    std::string path;

    // Unbinds, then binds the slot to (path, name). A refused name or path
    // gives false and leaves the slot unbound.
    bool bind(const std::string& name, const std::string& path = "");
    // Writes `data`. False on an unbound slot (onComplete is then neither
    // kept nor called) and when the storage could not write; otherwise
    // onComplete, when given, is called once with the result first.
    bool flush(std::function<void(bool)> onComplete = nullptr);
    // Flushes, then unbinds once the flush has finished. False and no effect
    // on an unbound slot (the request is cleared by the next bind).
    bool close(std::function<void(bool)> onComplete = nullptr);
    // Empties the record and removes the stored entry; the slot stays bound.
    bool erase();
    // Ends a flush: calls the completion function with (status == SUCCESS),
    // unbinds if a close was asked for, and returns (status == SUCCESS).
    bool onDone(FlxSaveStatus status);
    bool checkBinding() const { return static_cast<bool>(_sharedObject); }
    // Unbinds without writing or deleting anything.
    void destroy();

private:
    Ref<SharedObject> _sharedObject;
    std::function<void(bool)> _onComplete;
    bool _closeRequested = false;
};

}  // namespace flx
