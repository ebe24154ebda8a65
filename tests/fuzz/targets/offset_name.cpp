// The name of a file in a song's data folder, as the play screen reads the
// per-song offset from it (the name is the value), and a chart's song name
// as it becomes that folder's name.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "source/SongDataFolder.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(offset_name) {
    const std::string name = fuzz::text(bytes);
    if (const std::optional<double> offset = game::SongDataFolder::offsetFromName(name)) {
        if (!std::isfinite(*offset)) std::abort();  // only finite values name a file
        // A value read from a name can be written back (the offset step
        // renames the file) to a name that reads again.
        const std::optional<std::string> again = game::SongDataFolder::offsetFileName(*offset);
        if (!again || !game::SongDataFolder::offsetFromName(*again)) std::abort();
    }
    if (const std::optional<std::string> folder = game::SongDataFolder::folderName(name)) {
        if (folder->empty() || *folder == "." || *folder == ".." || folder->find('/') != std::string::npos)
            std::abort();
    }
}
