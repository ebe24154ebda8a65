#include "engine/ui/layout/FontFixer.h"

namespace flx {

std::optional<std::map<std::string, std::string>> FontFixer::name2File;

void FontFixer::init() {
    if (!name2File) name2File.emplace();
}

std::string FontFixer::fix(const std::string& name) {
    init();
    if (name.find(".ttf") != std::string::npos) return name;
    const auto it = name2File->find(name);
    return it == name2File->end() ? name : it->second;
}

}  // namespace flx
