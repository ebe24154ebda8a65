// An asset-library manifest as start-up reads it, then the library the game
// registers from it. A manifest that is refused ends the start-up with the
// "Error" box (AssetLoadError), which is the one allowed way out.
#include <filesystem>
#include <string>

#include "platform/Assets.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(manifest) {
    // Record paths are resolved and checked against a content root that
    // holds the two folders they may name.
    static const std::string root = [] {
        const std::string folder = fuzz::scratchFolder();
        for (const char* sub : {"assets/images", "mods", "manifest"})
            std::filesystem::create_directories(folder + "/" + sub);
        return folder;
    }();
    try {
        platform::AssetManifest m = platform::AssetManifest::parse(fuzz::text(bytes), root + "/manifest", root,
                                                                   "manifest/fuzz.json");
        auto library = platform::make<platform::AssetLibrary>(std::move(m));
        for (const platform::AssetRecord& r : library->manifest().assets) (void)library->getPath(r.id);
    } catch (const platform::AssetLoadError&) {
    }
}
