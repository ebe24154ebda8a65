#pragma once
// The song's data folder on disk ("assets/data/<song>/" under the working
// directory) and the per-song offset file in it, whose NAME is the offset
// ("-25.offset"; the content is empty and never read).
//
// The folder name comes from a chart's song field, which is outside input:
// it must be one path component of [a-z0-9-_ .] after lower-casing, not
// "." or "..", and the folder must resolve inside the data root (a symlink
// out of it is refused). Offset names are written, renamed and read with
// one number format ("%.15g"), and only finite values ever name a file.
#include <filesystem>
#include <optional>
#include <string>

namespace game {

class SongDataFolder {
public:
    SongDataFolder() = delete;

    static inline const std::string kDataRoot = "assets/data";

    // The lower-cased song name when it is a safe single component.
    static std::optional<std::string> folderName(const std::string& song);
    // dataRoot/<folderName>, when the name is safe and the path stays
    // inside dataRoot once symlinks are resolved. The folder need not exist.
    static std::optional<std::filesystem::path> resolve(const std::string& song,
                                                        const std::filesystem::path& dataRoot = kDataRoot);

    // "%.15g" + ".offset"; none for a value that is not finite.
    static std::optional<std::string> offsetFileName(double offset);
    // The offset a file name gives: the text before the first ".off" must be
    // a whole finite number, and the name must end in ".offset".
    static std::optional<double> offsetFromName(const std::string& name);

    struct OffsetFile {
        std::filesystem::path path;
        // None when the name is not a finite number (such a file is ignored).
        std::optional<double> offset;
    };
    // One listing of the folder: the first entry in name order, other than a
    // directory, whose name ends in ".offset". None when there is none or
    // the folder cannot be listed.
    static std::optional<OffsetFile> findOffsetFile(const std::filesystem::path& folder);
    // Creates (or replaces) the empty file named after the offset. False
    // for a value that is not finite or when the file cannot be written.
    static bool writeOffsetFile(const std::filesystem::path& folder, double offset);
    // Renames the file of one offset to the name of another inside the same
    // folder. False when either value is not finite, the old file is not
    // there, or the rename fails.
    static bool renameOffsetFile(const std::filesystem::path& folder, double from, double to);
};

}  // namespace game
