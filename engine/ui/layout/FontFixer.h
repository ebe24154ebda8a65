#pragma once
// The toolkit's table from a font's own name (as its file declares it) to
// the asset path of its file, so a text given a font by name finds the
// file. The layout loader fills it as it registers fonts; until then it is
// empty and every name passes through unchanged.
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
    // The file registered for a name; the name itself when it contains
    // ".ttf" or the table has no entry for it.
    static std::string fix(const std::string& name);
};

}  // namespace flx
