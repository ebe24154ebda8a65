#pragma once
// Per-user local storage of save slots: one JSON document per slot at
// <storage folder>/<path>/<name>.json. Within a run the same (path, name)
// always gives the same object and the same data record.
//
// Writes never leave a broken entry: the document goes to a temporary file
// in the same folder, is synced and renamed over the old one. An entry that
// could not be decoded when it was opened is renamed to
// <name>.json.bad-<UTC YYYYMMDDTHHMMSS> before anything replaces or removes
// it, so a damaged save is never silently lost.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/util/Dynamic.h"
#include "engine/util/Ref.h"

namespace flx {

enum class SharedObjectFlushStatus { FLUSHED, PENDING };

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

    // Writes the record: FLUSHED when it was written, or when it has no
    // fields (the stored entry, if any, is removed then, so deleted fields
    // stay deleted); PENDING when making the folder, writing or removing
    // failed. Never throws for storage failures.
    //
    // Screens flush every frame, so a record equal to the one of this
    // object's last successful write, or whose serialised bytes equal that
    // write's, is not written again (FLUSHED without touching the file); an
    // unchanged record costs a comparison and no allocation. Any change of a
    // field, nested maps and arrays included, is written.
    SharedObjectFlushStatus flush();
    // A new empty record; the stored entry is removed (failures ignored).
    void clear();
    // Flushes every object opened in this run: the exit flush, so fields
    // written without a flush survive a normal exit. True when all were
    // written.
    static bool flushAll();

    // True on the first call after this run found the stored entry
    // unreadable when it opened it (the entry is kept under its backup name
    // at the first write); false on every later call, so the player is told
    // once.
    bool takeDamageNotice() { return std::exchange(_damageNotice, false); }

    // The record a slot file's bytes hold, or none when they are not a save
    // (not JSON, not an object, a tag that is not a record, or nested deeper
    // than kMaxNesting).
    static std::optional<Dynamic> decode(std::string_view text);
    static constexpr int kMaxNesting = 64;
    // The slot file's bytes for a record, as flush writes them.
    static std::string encode(const Dynamic& record);

    const std::string& name() const { return _name; }
    const std::string& localPath() const { return _localPath; }
    // <storage folder>/<path>/<name>.json
    const std::string& filePath() const { return _filePath; }

private:
    std::string _name;
    std::string _localPath;
    std::string _filePath;
    // The entry on disk could not be read or decoded when it was opened and
    // has not been set aside yet.
    bool _damaged = false;
    bool _damageNotice = false;
    std::string _damageReason;  // what was wrong, for the warning
    // The document of the last successful write; none before the first
    // write of this run and after the entry was removed.
    std::optional<std::string> _lastWritten;
    // The record as it was at that write.
    std::optional<Dynamic> _lastWrittenData;

    void load();
    // Renames a damaged entry to its backup name. False when that failed
    // (the entry must then be neither replaced nor removed).
    bool keepDamaged();
    bool removeEntry();
};

}  // namespace flx
