#pragma once
// The mod folders: files under <mod root>/<dir>/ that stand in for asset
// files of the same path, tried in the order of the folder list. Only files
// are replaced (never code), and a path is taken only when, canonicalised,
// it stays inside its mod folder: "..", absolute paths and links out of the
// folder are refused. init() hooks the folders into the asset registry, so
// every asset read by id (text, images, sounds, fonts) sees them.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace game {

class ModOverlay {
public:
    ModOverlay() = delete;

    static void init(const std::string& modRoot, const std::vector<std::string>& dirs);
    static void reset();

    static const std::string& modRoot() { return _modRoot; }
    static const std::vector<std::string>& dirs() { return _dirs; }

    // The mod file standing in for the asset path, if any.
    static std::optional<std::filesystem::path> resolve(const std::string& assetPath);

private:
    static std::string _modRoot;
    static std::vector<std::string> _dirs;
};

}  // namespace game
