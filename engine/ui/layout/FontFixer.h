#pragma once
// The toolkit's table from a font's own name (as its file declares it) to
// the asset path of its file, so a text given a font by name finds the
// file. Font paths made by U::font register their font here.
//
// Main thread only.
#include <map>
#include <optional>
#include <string>

namespace flx {

class FontFixer {
public:
    FontFixer() = delete;

    // Created on first use by any of the operations below.
    static std::optional<std::map<std::string, std::string>> name2File;

    static void init();
    // The file to use for `file`: the file registered for `fontName` when
    // it has one; otherwise, when `file` is a font asset that loads, its own
    // name (or `fontName` when given) is registered for it. Anything else
    // leaves the table alone and gives the file back.
    static std::string add(const std::string& file, const std::string& fontName = "");
    // The file registered for a name; the name itself when it contains
    // ".ttf" or the table has no entry for it.
    static std::string fix(const std::string& name);
};

}  // namespace flx
