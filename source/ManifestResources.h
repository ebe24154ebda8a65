#pragma once
// Static registry of the game's asset libraries: fonts first, then the ten
// libraries in their fixed order.
#include <string>
#include <vector>

#include "engine/util/Ref.h"

namespace platform {
class AssetLibrary;
}

namespace game {

class ManifestResources {
public:
    // Folder against which manifest paths resolve: the data root.
    static std::string rootPath;
    // Libraries registered when init ends, for the preloader.
    static std::vector<flx::Ref<platform::AssetLibrary>> preloadLibraries;
    // Libraries known only by manifest path, loaded by name.
    static std::vector<std::string> preloadLibraryNames;

    // The ten libraries, in registration order.
    static const std::vector<std::string>& libraryNames();
    // The manifest compiled into the program for "tutorial".
    static const char* const kTutorialManifest;

    // No configuration is ever passed, so rootPath is always "./".
    static void init();
};

}  // namespace game
