#include "source/ModOverlay.h"

#include <system_error>

#include "platform/Assets.h"

namespace game {

namespace fs = std::filesystem;

std::string ModOverlay::_modRoot;
std::vector<std::string> ModOverlay::_dirs;

namespace {

// True when `inner` is `outer` or lies below it (both canonical).
bool within(const fs::path& outer, const fs::path& inner) {
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i)
        if (i == inner.end() || *o != *i) return false;
    return true;
}

}  // namespace

void ModOverlay::init(const std::string& modRoot, const std::vector<std::string>& dirs) {
    _modRoot = modRoot;
    _dirs.clear();
    // A folder name is one path component.
    for (const std::string& d : dirs) {
        const fs::path p(d);
        if (d.empty() || d == "." || d == ".." || p.has_root_path() || std::distance(p.begin(), p.end()) != 1)
            continue;
        _dirs.push_back(d);
    }
    // The asset registry asks the overlay first; a mod folder mirrors the
    // assets folder, so "assets/data/x.txt" is looked for as "data/x.txt".
    platform::Assets::setFileOverlay([](const std::string& id) -> std::optional<std::string> {
        static const std::string kAssets = "assets/";
        if (id.compare(0, kAssets.size(), kAssets) != 0) return std::nullopt;
        auto file = resolve(id.substr(kAssets.size()));
        if (!file) return std::nullopt;
        return file->string();
    });
}

void ModOverlay::reset() {
    _modRoot.clear();
    _dirs.clear();
    platform::Assets::setFileOverlay(nullptr);
}

std::optional<fs::path> ModOverlay::resolve(const std::string& assetPath) {
    if (_modRoot.empty() || assetPath.empty()) return std::nullopt;
    const fs::path relative(assetPath);
    if (relative.has_root_path()) return std::nullopt;
    for (const std::string& dir : _dirs) {
        std::error_code ec;
        const fs::path base = fs::weakly_canonical(fs::path(_modRoot) / dir, ec);
        if (ec) continue;
        const fs::path candidate = fs::weakly_canonical(base / relative, ec);
        if (ec || !within(base, candidate) || candidate == base) continue;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

}  // namespace game
