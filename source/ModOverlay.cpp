#include "source/ModOverlay.h"

#include <system_error>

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
}

void ModOverlay::reset() {
    _modRoot.clear();
    _dirs.clear();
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
