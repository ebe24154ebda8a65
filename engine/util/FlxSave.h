#pragma once
// A named, per-user save slot whose data fields survive between runs.
// This is the read path: bind and data. Writing (flush, close, erase) comes
// with the engine-core issue on the same storage and file format.
#include <functional>
#include <string>

#include "engine/util/Dynamic.h"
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
    bool checkBinding() const { return static_cast<bool>(_sharedObject); }
    // Unbinds without writing or deleting anything.
    void destroy();

private:
    Ref<SharedObject> _sharedObject;
    std::function<void(bool)> _onComplete;
    bool _closeRequested = false;
};

}  // namespace flx
