#pragma once
// Per-user storage: the folder where save slots live, named after the
// application metadata "company" and "file".
#include <string>
#include <string_view>

namespace platform {

// $XDG_DATA_HOME (else ~/.local/share) + "/" + company + "/" + file.
std::string storageFolder();

// True when `part` can be used as one folder or file name inside the storage
// folder: not "." or "..", no "/", no NUL. An empty part is
// accepted only when allowEmpty (an empty sub-folder means the folder itself).
bool isSafeStorageName(std::string_view part, bool allowEmpty = false);

// <storage folder>/<path>/<name>.json (no "<path>/" when path is empty).
// Throws std::invalid_argument for a name or path that would leave the
// storage folder.
std::string storageFile(std::string_view path, std::string_view name);

// Files that must never be left half-written: the text goes to a temporary
// file in the target's folder (a rename or link is atomic only within one
// file system), is synced, and only then takes the target's name. A kill at
// any point leaves either the old file or the new one under that name, plus
// at most a stray "<target>.tmp-<pid>".

// Writes `text` to `target`, replacing what is there. False when the file
// could not be written (the old one, if any, is untouched).
bool writeAtomically(const std::string& target, std::string_view text);

enum class NewFileResult { Written, Exists, Failed };
// Writes `text` under `target` only when no file of that name exists: the
// name is taken by a hard link of the finished temporary file, so two
// writers can never replace each other's file. Exists when the name was
// taken already (nothing written), Failed on any other error. On failure
// errno tells why.
NewFileResult writeNewFileAtomically(const std::string& target, std::string_view text);

// Syncs a folder after a rename, link or removal in it; best effort.
void syncFolder(const std::string& dir);

}  // namespace platform
