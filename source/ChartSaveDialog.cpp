/*
 * Writes a chart's text into its song folder and answers with complete or with the reason for the
 * failure. save() checks the names, makes the folder, compares the resolved paths, backs up an
 * existing regular file and writes the text last, so a failed check or backup leaves the earlier
 * file under its name. Reasons of failed system calls come from errno, so they are read before
 * another call can replace it.
 */
#include "source/ChartSaveDialog.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/Storage.h"
#include "source/ModOverlay.h"
#include "source/SongDataFolder.h"

namespace game {

namespace fs = std::filesystem;

namespace {

std::string lastError() { return std::strerror(errno); }

// True when `inner` is `outer` or lies below it (both canonical).
bool within(const fs::path& outer, const fs::path& inner) {
    // Compares whole path components, not characters: "/mods/introMod2" is not within
    // "/mods/introMod", though the text begins the same. Two equal paths count as within.
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i)
        if (i == inner.end() || *o != *i) return false;
    return true;
}

// Keeps the file at `target` as `bak`: a hard link taken under a temporary
// name and renamed over the old backup, else a copy written the same way.
// Empty on success, else the reason.
std::string keepBackup(const fs::path& target, const fs::path& bak) {
    // The process id keeps two running processes off the same temporary name. A leftover under it
    // is removed first, since link() fails when the new name exists.
    const std::string tmp = bak.string() + ".tmp-" + std::to_string(::getpid());
    ::unlink(tmp.c_str());
    // The link shares the file's contents without copying them. save() later renames new text over
    // the target's name, so the backup still leads to the old bytes.
    if (::link(target.c_str(), tmp.c_str()) == 0) {
        if (::rename(tmp.c_str(), bak.c_str()) == 0) {
            platform::syncFolder(bak.parent_path().string());
            return {};
        }
        // Read before unlink(), which may set errno itself.
        const std::string why = lastError();
        ::unlink(tmp.c_str());
        return why;
    }
    // Reached when no hard link could be made. The whole file is read into memory before the
    // backup is written.
    std::ifstream in(target, std::ios::binary);
    if (!in) return lastError();
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return "the file could not be read";
    if (!platform::writeAtomically(bak.string(), bytes)) return lastError();
    return {};
}

}  // namespace

platform::SaveAnswer ChartSaveDialog::save(std::string_view data, const std::string& defaultFileName) {
    using platform::SaveAnswer;
    if (ModOverlay::modRoot().empty() || ModOverlay::dirs().empty()) return SaveAnswer::ioError("no mod folder");
    const std::optional<std::string> folder = SongDataFolder::folderName(_folder);
    // A name that folderName() would alter is refused, so a chart never lands in a folder other
    // than the one asked for.
    if (!folder || *folder != _folder) return SaveAnswer::ioError("folder name not allowed: " + _folder);
    if (!platform::isSafeStorageName(defaultFileName)) return SaveAnswer::ioError("file name not allowed");

    std::error_code ec;
    const fs::path modDir = fs::path(ModOverlay::modRoot()) / ModOverlay::dirs().front();
    const fs::path dir = modDir / "data" / *folder;
    fs::create_directories(dir, ec);
    if (ec) return SaveAnswer::ioError(ec.message());
    // Both sides are resolved, so a link above the mod folder does not spoil the comparison, while
    // a link below it that leads out shows up in `real`.
    const fs::path base = fs::weakly_canonical(modDir, ec);
    if (ec) return SaveAnswer::ioError(ec.message());
    const fs::path real = fs::weakly_canonical(dir, ec);
    if (ec) return SaveAnswer::ioError(ec.message());
    if (!within(base, real)) return SaveAnswer::ioError("the song folder lies outside the mod folder");

    const fs::path target = real / defaultFileName;
    // symlink_status() does not follow a link at the target itself. A missing file or a link is
    // not a regular file, so it gets no backup and the write follows at once.
    const fs::file_status st = fs::symlink_status(target, ec);
    if (fs::is_regular_file(st)) {
        const std::string why = keepBackup(target, real / (defaultFileName + ".bak"));
        if (!why.empty()) return SaveAnswer::ioError("could not keep the earlier file: " + why);
    }
    if (!platform::writeAtomically(target.string(), data)) return SaveAnswer::ioError(lastError());
    return SaveAnswer::complete();
}

}  // namespace game
