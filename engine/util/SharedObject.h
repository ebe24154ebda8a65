#pragma once
// Per-user local storage of save slots: one JSON document per slot at
// <storage folder>/<path>/<name>.json. Within a run the same (path, name)
// always gives the same object and the same data record.
#include <string>
#include <string_view>

#include "engine/util/Dynamic.h"
#include "engine/util/Ref.h"

namespace flx {

class SharedObject : public RefCounted {
public:
    // Throws FlxException for a refused name or path (see checkName). On its
    // first opening in a run the record holds the fields stored for the
    // pair, or none when nothing is stored or the entry cannot be decoded.
    static Ref<SharedObject> getLocal(const std::string& name, const std::string& localPath = "");

    // Refuses an empty name, a name holding a blank or one of ~ % & \ ; : " ' , < > ? #,
    // and - since names and paths reach the file system - a name or path
    // holding "/" or NUL, or that is "." or "..".
    static void checkName(std::string_view name, std::string_view localPath);

    // The data record: a map of named fields.
    Dynamic data = Dynamic::map();

    const std::string& name() const { return _name; }
    const std::string& localPath() const { return _localPath; }
    // <storage folder>/<path>/<name>.json
    const std::string& filePath() const { return _filePath; }

private:
    std::string _name;
    std::string _localPath;
    std::string _filePath;

    void load();
};

}  // namespace flx
