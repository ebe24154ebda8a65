/*
 * Turns a chart's song name into a folder under the data root, and keeps a song's offset in the
 * name of an empty file there. A song name passes folderName before resolve joins it to the root
 * and compares the real paths. The offset functions share one pair of conversions, offsetFileName
 * and offsetFromName. Failures come back as an empty optional or false.
 */
#include "source/SongDataFolder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <vector>

#include "engine/util/NumberText.h"
#include "source/CoolUtil.h"

namespace game {

namespace fs = std::filesystem;

namespace {

bool allowedChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ' ' || c == '.';
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// `inner` lies below `outer` (both already canonical).
bool within(const fs::path& inner, const fs::path& outer) {
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (i == inner.end() || *i != *o) return false;
    }
    return i != inner.end();
}

}  // namespace

std::optional<std::string> SongDataFolder::folderName(const std::string& song) {
    std::string name = CoolUtil::toLowerCase(song);
    // Any ".." is refused, even inside a longer name such as "a..b"; single dots, as in "vol.2",
    // pass.
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return std::nullopt;
    if (!std::all_of(name.begin(), name.end(), allowedChar)) return std::nullopt;
    return name;
}

std::optional<fs::path> SongDataFolder::resolve(const std::string& song, const fs::path& dataRoot) {
    std::optional<std::string> name = folderName(song);
    if (!name) return std::nullopt;
    std::error_code ec;
    fs::path root = fs::weakly_canonical(fs::absolute(dataRoot, ec), ec);
    if (ec) return std::nullopt;
    fs::path folder = dataRoot / *name;
    fs::path real = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec || !within(real, root)) return std::nullopt;
    // The canonical form serves only for the check; callers get the path as joined to dataRoot.
    return folder;
}

std::optional<std::string> SongDataFolder::offsetFileName(double offset) {
    if (!std::isfinite(offset)) return std::nullopt;
    return flx::numberToText(offset) + ".offset";
}

std::optional<double> SongDataFolder::offsetFromName(const std::string& name) {
    if (!endsWith(name, ".offset")) return std::nullopt;
    // "-25.offset" gives "-25" and "1.5.offset" gives "1.5", while "1.offbeat.offset" is cut at
    // its first ".off" and gives 1.
    std::string number = name.substr(0, name.find(".off"));
    if (number.empty()) return std::nullopt;
    double value = 0;
    // from_chars is "%g"-compatible and, unlike strtod, independent of the
    // locale; the whole text must be the number.
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<SongDataFolder::OffsetFile> SongDataFolder::findOffsetFile(const fs::path& folder) {
    std::error_code ec;
    std::vector<std::string> names;
    // Errors go to ec instead of being thrown; a failed step ends the loop and the names gathered
    // so far still count.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (it->is_directory(typeEc)) continue;
        std::string name = it->path().filename().string();
        if (endsWith(name, ".offset")) names.push_back(std::move(name));
    }
    if (names.empty()) return std::nullopt;
    // Directory order is unspecified, so the smallest name is taken. This is text order:
    // "10.offset" comes before "9.offset".
    const std::string& first = *std::min_element(names.begin(), names.end());
    return OffsetFile{folder / first, offsetFromName(first)};
}

bool SongDataFolder::writeOffsetFile(const fs::path& folder, double offset) {
    std::optional<std::string> name = offsetFileName(offset);
    if (!name) return false;
    std::ofstream out(folder / *name, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(out);
}

bool SongDataFolder::renameOffsetFile(const fs::path& folder, double from, double to) {
    std::optional<std::string> oldName = offsetFileName(from);
    std::optional<std::string> newName = offsetFileName(to);
    if (!oldName || !newName) return false;
    std::error_code ec;
    // The old name is rebuilt from the number, so a file called "-25.0.offset" is not found for
    // -25, which spells "-25.offset".
    if (!fs::is_regular_file(folder / *oldName, ec)) return false;
    fs::rename(folder / *oldName, folder / *newName, ec);
    return !ec;
}

}  // namespace game
