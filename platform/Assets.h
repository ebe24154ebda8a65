#pragma once
// Asset-library manifests and the registry of libraries by name.
//
// A manifest is a JSON object: "name" (string|null), "assets" (a string
// holding a JSON array of records; the exact text "ah" is the empty list),
// "rootPath" (string|null; null = the manifest's folder), "version",
// "libraryArgs" (must be empty) and "libraryType" (must be null). A manifest
// never chooses classes or folders: records are plain data, "className" is
// ignored, and every record path must stay inside <content root>/assets or
// <content root>/mods once resolved. Any violation is an AssetLoadError.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/RefCounted.h"

namespace platform {

class AssetLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class AssetType { BINARY, FONT, IMAGE, MUSIC, SOUND, TEXT, TEMPLATE };

// "BINARY" ... "TEMPLATE"; nullopt for anything else.
std::optional<AssetType> assetTypeFromName(const std::string& name);
const char* assetTypeName(AssetType type);

struct AssetRecord {
    std::string id;
    std::string path;  // as written in the manifest
    std::vector<std::string> pathGroup;
    AssetType type = AssetType::BINARY;
    std::uint64_t size = 0;
    bool preload = false;
    // The record's files, resolved and checked (path first, then pathGroup).
    std::string resolvedPath;
    std::vector<std::string> resolvedPathGroup;
};

struct AssetManifest {
    std::optional<std::string> name;
    std::string rootPath;  // the resolved folder of the library's files
    int version = 0;
    std::vector<AssetRecord> assets;

    // Parses manifest text. `manifestFolder` stands in for a null
    // "rootPath"; a relative "rootPath" resolves against `contentRoot`, as
    // do the containment checks. `source` names the manifest in errors.
    // Throws AssetLoadError.
    static AssetManifest parse(const std::string& text, const std::string& manifestFolder,
                               const std::string& contentRoot, const std::string& source = {});
    // Reads and parses a manifest file; a missing or unreadable file is an
    // AssetLoadError too.
    static AssetManifest fromFile(const std::string& file, const std::string& contentRoot);
};

class AssetLibrary : public RefCounted {
public:
    explicit AssetLibrary(AssetManifest manifest);

    const AssetManifest& manifest() const { return _manifest; }
    bool exists(const std::string& id, std::optional<AssetType> type = std::nullopt) const;
    // The resolved file of an asset; nullopt when the id is unknown.
    std::optional<std::string> getPath(const std::string& id) const;
    // Reads the asset's file as text; throws AssetLoadError when the id is
    // unknown or the file cannot be read.
    std::string getText(const std::string& id) const;
    const AssetRecord* record(const std::string& id) const;

private:
    AssetManifest _manifest;
    std::map<std::string, std::size_t> _byId;
};

// The registry. An id may name its library as "library:id"; a bare id is
// looked up in "default".
class Assets {
public:
    // Folder that relative manifest paths and the containment checks use
    // (the working directory unless set).
    static void setContentRoot(const std::string& root);
    static std::string contentRoot();

    static void registerLibrary(const std::string& name, const Ref<AssetLibrary>& library);
    static AssetLibrary* getLibrary(const std::string& name);
    static bool hasLibrary(const std::string& name) { return getLibrary(name) != nullptr; }
    // Manifest file of a library that is loaded by name.
    static void setLibraryPath(const std::string& name, const std::string& manifestPath);
    static std::optional<std::string> libraryPath(const std::string& name);
    // Reads the library's manifest (from its library path), registers the
    // library and returns it. Throws AssetLoadError, also for a name
    // without a library path.
    static Ref<AssetLibrary> loadLibrary(const std::string& name);

    static bool exists(const std::string& id, std::optional<AssetType> type = std::nullopt);
    // Both consult the file overlay first.
    static std::optional<std::string> getPath(const std::string& id);
    // Writes "[WARNING] <id>: asset not found" to stderr (once per run): a
    // load asked for an id that no library holds (an existence probe does
    // not report).
    static void reportMissing(const std::string& id);
    static std::string getText(const std::string& id);

    // Files standing in for asset files: given the asset's id inside its
    // library (the part after "library:"), the file to use instead, or
    // nullopt. Only assets a library knows are replaced; the overlay never
    // adds one. An empty function removes the overlay.
    using FileOverlay = std::function<std::optional<std::string>(const std::string& id)>;
    static void setFileOverlay(FileOverlay overlay);

    // Forgets every library, path, the content root and the overlay (tests).
    static void reset();
};

// Loads libraries one after another on the calling thread, reporting each
// step. Libraries given by name are read through Assets::loadLibrary.
class AssetPreloader {
public:
    virtual ~AssetPreloader() = default;

    std::function<void(int loaded, int total)> onProgress;
    std::function<void()> onComplete;

    void addLibrary(const Ref<AssetLibrary>& library);
    void addLibraryName(const std::string& name);
    // Throws AssetLoadError at the first library that fails (loadFinished
    // and onComplete are then not called).
    virtual void load();

    // Per library, in load order: the sum of its records' sizes in bytes
    // (complete once load() has returned).
    const std::vector<std::uint64_t>& librarySizes() const { return _sizes; }

protected:
    // Runs once every library has loaded; calls onComplete.
    virtual void loadFinished();

private:
    std::vector<Ref<AssetLibrary>> _libraries;
    std::vector<std::string> _names;
    std::vector<std::uint64_t> _sizes;
};

}  // namespace platform
