/*
 * Keeps one shared map from font name to asset path, which is filled as font files load and read
 * when a name must become a file; both paths create the map before touching it.
 */
#include "engine/ui/layout/FontFixer.h"

#include "platform/Assets.h"
#include "platform/Fonts.h"

namespace flx {

std::optional<std::map<std::string, std::string>> FontFixer::name2File;

void FontFixer::init() {
    if (!name2File) name2File.emplace();
}

std::string FontFixer::add(const std::string& file, const std::string& fontName) {
    init();
    // Only a given name is checked for an earlier entry, so its first file stays; a family name
    // read from the face takes the latest file.
    if (!fontName.empty()) {
        const auto it = name2File->find(fontName);
        if (it != name2File->end()) return it->second;
    }
    if (!platform::Assets::exists(file, platform::AssetType::FONT)) return file;
    const std::optional<std::string> path = platform::Assets::getPath(file);
    platform::FontFace* face = path ? platform::FontRegistry::instance().face(*path) : nullptr;
    if (!face) return file;
    (*name2File)[fontName.empty() ? face->familyName() : fontName] = file;
    return fix(file);
}

std::string FontFixer::fix(const std::string& name) {
    init();
    if (name.find(".ttf") != std::string::npos) return name;
    const auto it = name2File->find(name);
    return it == name2File->end() ? name : it->second;
}

}  // namespace flx
