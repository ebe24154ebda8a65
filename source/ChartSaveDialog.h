#pragma once
// Where the chart editor's "Save" puts a chart: no system dialog is shown;
// the text goes to "<mod folder>/data/<song folder>/<proposed name>" under
// the data root, the mod folder being the first of ModOverlay::dirs() under
// ModOverlay::modRoot() ("mods/introMod" in the game). That folder comes
// first in the asset lookup, so the menus and "Reload JSON" read the saved
// chart in place of the generated one; deleting the file brings that back.
//
// The write never opens an existing file: the text goes to a temporary file
// that is synced and renamed over the name (platform::writeAtomically), so a
// content tree of hard links is never changed through a link, and a crash
// leaves the old file or the new one. An existing file of that name is first
// kept as "<name>.bak" (replacing an older one), linked where the file
// system allows it, else copied.
//
// Refused, as an "ioError" with the reason: no mod folder set up, a folder or
// file name that is not one safe path component, a folder that resolves
// outside the mod folder (a link out), and every failure of the file system.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/FileReference.h"

namespace game {

class ChartSaveDialog : public platform::SaveDialog {
public:
    // `songFolder` is SongDataFolder::folderName of the chart's song.
    explicit ChartSaveDialog(std::string songFolder) : _folder(std::move(songFolder)) {}

    platform::SaveAnswer save(std::string_view data, const std::string& defaultFileName) override;

    const std::string& folder() const { return _folder; }

private:
    std::string _folder;
};

}  // namespace game
