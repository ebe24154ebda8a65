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

}  // namespace platform
