/*
 * Finds assets by id and reads their text from disk, working from libraries that JSON manifests
 * describe. Parsing a manifest yields records whose paths are resolved and checked once, and an
 * AssetLibrary then indexes those records by id. The static Assets methods share one process-wide
 * registry and use the part of an id before the colon to pick a library. A library's manifest path
 * must be set before it is loaded by name, and changing the content root later does not move paths
 * that are already resolved. AssetPreloader runs such loads one after another and reports
 * progress.
 */
#include "platform/Assets.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <nlohmann/json.hpp>

#include "platform/FileWarning.h"
#include "platform/JsonNesting.h"

namespace platform {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Applied twice, to the manifest text and to the JSON text inside its "assets" string, each
// counted from zero.
constexpr int kMaxManifestNesting = 64;

// A name's position is the numeric value of its AssetType: "IMAGE" at index 2 becomes
// static_cast<AssetType>(2), and assetTypeName indexes the same way back. Reordering either side
// alone would silently change the types.
constexpr const char* kTypeNames[] = {"BINARY", "FONT", "IMAGE", "MUSIC", "SOUND", "TEXT", "TEMPLATE"};

// Being noreturn lets callers use it as a final statement: checkedPath ends in a call to it
// instead of a return.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw AssetLoadError("Cannot load asset library " + where + ": " + what);
}

// Compares whole path components rather than characters, so /game/assets2 is not inside
// /game/assets. A path equal to the folder counts as inside; checkedPath excludes that case
// itself.
bool isInside(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

// The canonical form of a record file; refused unless it stays inside one of
// the content folders. Symbolic links are followed, so a link cannot lead
// out either.
std::string checkedPath(const fs::path& libraryRoot, const std::string& recordPath, const fs::path& contentRoot,
                        const std::string& where) {
    if (recordPath.empty()) fail(where, "an asset record has an empty path");
    // The operating system's file calls end a name at the first NUL, so the path that was checked
    // and the file opened could differ.
    if (recordPath.find('\0') != std::string::npos) fail(where, "an asset path holds a NUL character");
    fs::path rel(recordPath);
    // Joining an absolute path with operator/ would discard libraryRoot altogether.
    if (rel.is_absolute()) fail(where, "absolute asset path \"" + recordPath + "\" refused");
    std::error_code ec;
    // The weak form accepts a path whose last parts do not exist, so a missing file passes here
    // and shows up only when it is read.
    fs::path full = fs::weakly_canonical(libraryRoot / rel, ec);
    if (ec) fail(where, "cannot resolve asset path \"" + recordPath + "\": " + ec.message());
    for (const char* folder : {"assets", "mods"}) {
        // The folder is made canonical too, so both sides compare in the same form even when
        // assets or mods is itself a link. With content root /game and library root
        // /game/assets/data, "../img/a.png" gives /game/assets/img/a.png and is accepted, while
        // "../../a.png" gives /game/a.png and is refused.
        fs::path allowed = fs::weakly_canonical(contentRoot / folder, ec);
        if (!ec && isInside(full, allowed) && full != allowed) return full.string();
    }
    fail(where, "asset path \"" + recordPath + "\" leaves the assets and mods folders");
}

// An empty root means the current directory at the time of the call. Normalising works on the text
// alone and follows no links; checkedPath does that later.
fs::path absoluteRoot(const std::string& contentRoot) {
    std::error_code ec;
    fs::path root = contentRoot.empty() ? fs::current_path(ec) : fs::path(contentRoot);
    root = fs::absolute(root, ec);
    return root.lexically_normal();
}

// The whole file, or nullopt when it is not a readable regular file.
std::optional<std::string> readFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return std::nullopt;
        return text;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Holds the state behind the static Assets methods. The Ref in libraries keeps a library alive
// until its name is replaced, removed or reset.
struct Registry {
    std::string contentRoot;
    std::map<std::string, Ref<AssetLibrary>> libraries;
    std::map<std::string, std::string> paths;
    Assets::FileOverlay overlay;
};

Registry& registry() {
    static Registry r;
    return r;
}

// "lib:id" -> (lib, id); a bare id lives in "default".
std::pair<std::string, std::string> splitId(const std::string& id) {
    // Only the first colon splits, so "a:b:c" is the id "b:c" in library "a".
    auto colon = id.find(':');
    if (colon == std::string::npos) return {"default", id};
    return {id.substr(0, colon), id.substr(colon + 1)};
}

}  // namespace

std::optional<AssetType> assetTypeFromName(const std::string& name) {
    for (std::size_t i = 0; i < std::size(kTypeNames); ++i)
        if (name == kTypeNames[i]) return static_cast<AssetType>(i);
    return std::nullopt;
}

const char* assetTypeName(AssetType type) { return kTypeNames[static_cast<std::size_t>(type)]; }

AssetManifest AssetManifest::parse(const std::string& text, const std::string& manifestFolder,
                                   const std::string& contentRoot, const std::string& source) {
    const std::string where = "\"" + (source.empty() ? manifestFolder : source) + "\"";
    // A manifest is three levels deep; far deeper text is no manifest and
    // would only cost the parser time.
    if (!jsonNestingWithin(text, kMaxManifestNesting))
        fail(where, "the manifest is nested deeper than " + std::to_string(kMaxManifestNesting) + " levels");
    // With exceptions off, bad JSON comes back as a discarded value, which the next check turns
    // into an AssetLoadError like the other failures.
    Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object()) fail(where, "the manifest is not a JSON object");

    AssetManifest m;
    if (json.contains("name") && !json["name"].is_null()) {
        if (!json["name"].is_string()) fail(where, "\"name\" is neither a string nor null");
        m.name = json["name"].get<std::string>();
    }
    std::string label = m.name ? "\"" + *m.name + "\" (" + where + ")" : where;

    // Only the standard library: a manifest cannot pick a class to build.
    if (json.contains("libraryType") && !json["libraryType"].is_null()) fail(label, "\"libraryType\" must be null");
    if (json.contains("libraryArgs")) {
        const Json& args = json["libraryArgs"];
        if (!args.is_null() && !(args.is_array() && args.empty())) fail(label, "\"libraryArgs\" must be empty");
    }
    if (json.contains("version")) {
        if (!json["version"].is_number_integer()) fail(label, "\"version\" is not an integer");
        m.version = json["version"].get<int>();
    }

    fs::path root = absoluteRoot(contentRoot);
    fs::path libraryRoot;
    // Without a rootPath, records are relative to the manifest's own folder; a given rootPath is
    // relative to the content root instead. For /game/assets/data/manifest.json under the root
    // /game, null gives /game/assets/data and "assets/x" gives /game/assets/x.
    if (!json.contains("rootPath") || json["rootPath"].is_null()) {
        fs::path folder(manifestFolder);
        libraryRoot = folder.is_absolute() ? folder : root / folder;
    } else if (json["rootPath"].is_string()) {
        libraryRoot = root / json["rootPath"].get<std::string>();
    } else {
        fail(label, "\"rootPath\" is neither a string nor null");
    }
    m.rootPath = libraryRoot.lexically_normal().string();

    // The record list is a string that itself contains JSON, which is why it is checked for
    // nesting and parsed a second time.
    if (!json.contains("assets") || !json["assets"].is_string()) fail(label, "\"assets\" is not a string");
    const std::string assetsText = json["assets"].get<std::string>();
    // This exact text stands for a manifest without assets. It is not JSON, so the parse below
    // would reject it.
    if (assetsText == "ah") return m;
    // Plain data only: records are read field by field and nothing in them
    // names code to run.
    if (!jsonNestingWithin(assetsText, kMaxManifestNesting))
        fail(label, "\"assets\" is nested deeper than " + std::to_string(kMaxManifestNesting) + " levels");
    Json list = Json::parse(assetsText, nullptr, /*allow_exceptions=*/false);
    if (list.is_discarded() || !list.is_array()) fail(label, "\"assets\" is not a list of asset records");
    for (const Json& r : list) {
        if (!r.is_object()) fail(label, "an asset record is not an object");
        AssetRecord rec;
        // The record is const, and operator[] on a const object with a missing key is undefined
        // behaviour, so each contains() test has to come first.
        if (!r.contains("id") || !r["id"].is_string()) fail(label, "an asset record has no \"id\"");
        rec.id = r["id"].get<std::string>();
        if (!r.contains("path") || !r["path"].is_string()) fail(label, "asset \"" + rec.id + "\" has no \"path\"");
        rec.path = r["path"].get<std::string>();
        if (!r.contains("type") || !r["type"].is_string()) fail(label, "asset \"" + rec.id + "\" has no \"type\"");
        auto type = assetTypeFromName(r["type"].get<std::string>());
        if (!type) fail(label, "asset \"" + rec.id + "\" has the unknown type \"" + r["type"].get<std::string>() + "\"");
        rec.type = *type;
        if (r.contains("size")) {
            // Rejects fractions and negative numbers; converted to 64 unsigned bits, -1 would turn
            // into 18446744073709551615.
            if (!r["size"].is_number_unsigned() && !(r["size"].is_number_integer() && r["size"].get<long long>() >= 0))
                fail(label, "asset \"" + rec.id + "\" has an invalid \"size\"");
            rec.size = r["size"].get<std::uint64_t>();
        }
        if (r.contains("preload")) {
            if (!r["preload"].is_boolean()) fail(label, "asset \"" + rec.id + "\" has an invalid \"preload\"");
            rec.preload = r["preload"].get<bool>();
        }
        if (r.contains("pathGroup") && !r["pathGroup"].is_null()) {
            if (!r["pathGroup"].is_array()) fail(label, "asset \"" + rec.id + "\" has an invalid \"pathGroup\"");
            for (const Json& p : r["pathGroup"]) {
                if (!p.is_string()) fail(label, "asset \"" + rec.id + "\" has an invalid \"pathGroup\"");
                rec.pathGroup.push_back(p.get<std::string>());
            }
        }
        // Paths are checked while parsing, so one refused path, in "path" or "pathGroup", rejects
        // the whole manifest and later lookups can use resolvedPath as it is.
        rec.resolvedPath = checkedPath(libraryRoot, rec.path, root, label);
        for (const std::string& p : rec.pathGroup)
            rec.resolvedPathGroup.push_back(checkedPath(libraryRoot, p, root, label));
        m.assets.push_back(std::move(rec));
    }
    return m;
}

// A relative file is looked up under the content root, not the current directory. The name as the
// caller wrote it is passed on for error messages.
AssetManifest AssetManifest::fromFile(const std::string& file, const std::string& contentRoot) {
    fs::path path(file);
    fs::path full = path.is_absolute() ? path : absoluteRoot(contentRoot) / path;
    auto text = readFile(full);
    if (!text) fail("\"" + file + "\"", "the manifest file is missing or unreadable");
    return parse(*text, full.parent_path().string(), contentRoot, file);
}

AssetLibrary::AssetLibrary(AssetManifest manifest) : _manifest(std::move(manifest)) {
    // Reads _manifest because the parameter has already been moved from. The index stores
    // positions in the asset list, and emplace does not overwrite, so of two records with the same
    // id the first one answers.
    for (std::size_t i = 0; i < _manifest.assets.size(); ++i) _byId.emplace(_manifest.assets[i].id, i);
}

// The pointer refers into this library's own manifest, so it must not outlive the library.
const AssetRecord* AssetLibrary::record(const std::string& id) const {
    auto it = _byId.find(id);
    return it == _byId.end() ? nullptr : &_manifest.assets[it->second];
}

// Without a type, any record with the id matches. Only the manifest is consulted, not the disk.
bool AssetLibrary::exists(const std::string& id, std::optional<AssetType> type) const {
    const AssetRecord* r = record(id);
    return r && (!type || r->type == *type);
}

std::optional<std::string> AssetLibrary::getPath(const std::string& id) const {
    const AssetRecord* r = record(id);
    if (!r) return std::nullopt;
    return r->resolvedPath;
}

// Reads the file anew on each call; nothing is cached. Both an unknown id and an unreadable file
// throw.
std::string AssetLibrary::getText(const std::string& id) const {
    const AssetRecord* r = record(id);
    if (!r) throw AssetLoadError("No asset with the id \"" + id + "\"");
    auto text = readFile(r->resolvedPath);
    if (!text) throw AssetLoadError("Cannot read asset \"" + id + "\" (" + r->resolvedPath + ")");
    return *text;
}

void Assets::setContentRoot(const std::string& root) { registry().contentRoot = root; }
std::string Assets::contentRoot() {
    const std::string& r = registry().contentRoot;
    return r.empty() ? absoluteRoot("").string() : r;
}

// An existing name is replaced, and a null library removes the name.
void Assets::registerLibrary(const std::string& name, const Ref<AssetLibrary>& library) {
    if (library)
        registry().libraries[name] = library;
    else
        registry().libraries.erase(name);
}

// The result is borrowed: it stays valid only while the registry or another Ref holds the library.
AssetLibrary* Assets::getLibrary(const std::string& name) {
    auto& libs = registry().libraries;
    auto it = libs.find(name);
    return it == libs.end() ? nullptr : it->second.get();
}

void Assets::setLibraryPath(const std::string& name, const std::string& manifestPath) {
    registry().paths[name] = manifestPath;
}

std::optional<std::string> Assets::libraryPath(const std::string& name) {
    auto& paths = registry().paths;
    auto it = paths.find(name);
    if (it == paths.end()) return std::nullopt;
    return it->second;
}

Ref<AssetLibrary> Assets::loadLibrary(const std::string& name) {
    auto path = libraryPath(name);
    if (!path) throw AssetLoadError("Cannot load asset library \"" + name + "\": no manifest path is known");
    // Reads the manifest again even if the name is already registered. Registration comes after
    // parsing, so a failed load throws and leaves the earlier library in place.
    Ref<AssetLibrary> lib = make<AssetLibrary>(AssetManifest::fromFile(*path, contentRoot()));
    registerLibrary(name, lib);
    return lib;
}

bool Assets::exists(const std::string& id, std::optional<AssetType> type) {
    auto [lib, bare] = splitId(id);
    AssetLibrary* l = getLibrary(lib);
    return l && l->exists(bare, type);
}

std::optional<std::string> Assets::getPath(const std::string& id) {
    auto [lib, bare] = splitId(id);
    AssetLibrary* l = getLibrary(lib);
    if (!l) return std::nullopt;
    auto path = l->getPath(bare);
    // The overlay is asked only about ids the library knows, so it can replace a file but not add
    // an asset. It receives the id without the library name, so equal ids in two libraries get the
    // same answer.
    if (path && registry().overlay)
        if (auto replaced = registry().overlay(bare)) return replaced;
    return path;
}

std::string Assets::getText(const std::string& id) {
    auto [lib, bare] = splitId(id);
    AssetLibrary* l = getLibrary(lib);
    if (!l) throw AssetLoadError("No asset library \"" + lib + "\" for \"" + id + "\"");
    if (l->record(bare) && registry().overlay) {
        if (auto replaced = registry().overlay(bare)) {
            auto text = readFile(*replaced);
            // An unreadable replacement is an error; there is no fallback to the library's own
            // file.
            if (!text) throw AssetLoadError("Cannot read asset \"" + id + "\" (" + *replaced + ")");
            return *text;
        }
    }
    return l->getText(bare);
}

void Assets::reportMissing(const std::string& id) { fileWarning(id, "asset not found"); }

void Assets::setFileOverlay(FileOverlay overlay) { registry().overlay = std::move(overlay); }

void Assets::reset() {
    Registry& r = registry();
    r.libraries.clear();
    r.paths.clear();
    r.contentRoot.clear();
    r.overlay = nullptr;
}

void AssetPreloader::addLibrary(const Ref<AssetLibrary>& library) {
    if (library) _libraries.push_back(library);
}

void AssetPreloader::addLibraryName(const std::string& name) { _names.push_back(name); }

namespace {

// Adds up the sizes the manifest states; no file is measured.
std::uint64_t recordBytes(const AssetLibrary& library) {
    std::uint64_t sum = 0;
    for (const AssetRecord& r : library.manifest().assets) sum += r.size;
    return sum;
}

}  // namespace

// Runs to the end before returning. One library object and two names report (1, 3), (2, 3) and (3,
// 3), objects first. If loading a name throws, onComplete is not called and the libraries loaded
// by name before it stay registered.
void AssetPreloader::load() {
    int total = static_cast<int>(_libraries.size() + _names.size());
    int loaded = 0;
    // The queued libraries and names are kept, so a second call loads the names again; clearing
    // keeps one size per library, in load order.
    _sizes.clear();
    // Libraries handed over as objects are already in memory.
    for (const Ref<AssetLibrary>& library : _libraries) {
        _sizes.push_back(recordBytes(*library));
        ++loaded;
        if (onProgress) onProgress(loaded, total);
    }
    for (const std::string& name : _names) {
        Ref<AssetLibrary> library = Assets::loadLibrary(name);
        _sizes.push_back(recordBytes(*library));
        ++loaded;
        if (onProgress) onProgress(loaded, total);
    }
    loadFinished();
}

void AssetPreloader::loadFinished() {
    if (onComplete) onComplete();
}

}  // namespace platform
