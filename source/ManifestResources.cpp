/*
 * Fills the asset registry in a fixed order: fonts, then a manifest path for each library, except
 * "tutorial", which is registered as a ready object. At the end init asks the registry for each
 * listed name and sorts the names into two static lists, one of library objects and one of names
 * still to be loaded. Everything goes through underRoot, so rootPath has to be set before the
 * first path is built.
 */
#include "source/ManifestResources.h"

#include "platform/Assets.h"
#include "platform/Fonts.h"

namespace game {

std::string ManifestResources::rootPath;
std::vector<flx::Ref<platform::AssetLibrary>> ManifestResources::preloadLibraries;
std::vector<std::string> ManifestResources::preloadLibraryNames;

const char* const ManifestResources::kTutorialManifest =
    "{\"name\":null,\"assets\":\"ah\",\"rootPath\":null,\"version\":2,\"libraryArgs\":[],\"libraryType\":null}";

namespace {

// rootPath + relative path, without a leading "./" so the result reads the
// same as the paths other code asks for ("assets/fonts/vcr.ttf").
std::string underRoot(const std::string& relative) {
    // Any root other than "./" is joined as it stands, with no separator added, so it has to end
    // in one.
    const std::string& root = ManifestResources::rootPath;
    if (root == "./" || root.empty()) return relative;
    return root + relative;
}

void setManifestPath(const std::string& library) {
    platform::Assets::setLibraryPath(library, underRoot("manifest/" + library + ".json"));
}

}  // namespace

const std::vector<std::string>& ManifestResources::libraryNames() {
    // init sorts just these names at its end; a library registered there but absent here would
    // land in neither list.
    static const std::vector<std::string> names = {"songs", "shared", "tutorial", "week1", "week2",
                                                   "week3", "week4",  "week5",    "week6", "default"};
    return names;
}

void ManifestResources::init() {
    // Emptying both lists first means a second init does not double their entries.
    preloadLibraries.clear();
    preloadLibraryNames.clear();
    rootPath = "./";

    // Fonts before any library: a library's text may name them.
    platform::FontRegistry& fonts = platform::FontRegistry::instance();
    fonts.registerFont("Pixel Arial 11 Bold", underRoot("assets/fonts/pixel.otf"));
    fonts.registerFont("VCR OSD Mono", underRoot("assets/fonts/vcr.ttf"));
    fonts.registerFont("Nokia Cellphone FC Small", underRoot("assets/fonts/nokiafc22.ttf"));
    fonts.registerFont("Monsterrat", underRoot("assets/fonts/monsterrat.ttf"));

    setManifestPath("songs");
    setManifestPath("shared");

    // Parsed from the string in the program, so no manifest path is set for this library.
    platform::AssetManifest tutorial =
        platform::AssetManifest::parse(kTutorialManifest, rootPath, platform::Assets::contentRoot());
    platform::Assets::registerLibrary("tutorial", flx::make<platform::AssetLibrary>(std::move(tutorial)));

    for (const char* week : {"week1", "week2", "week3", "week4", "week5", "week6", "default"})
        setManifestPath(week);

    // Has to follow the registrations above: a null answer here sends the name to the by-name
    // list.
    for (const std::string& name : libraryNames()) {
        if (platform::AssetLibrary* library = platform::Assets::getLibrary(name))
            preloadLibraries.emplace_back(library);
        else
            preloadLibraryNames.push_back(name);
    }
}

}  // namespace game
