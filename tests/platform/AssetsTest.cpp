/*
 * Checks manifest parsing, the asset registry and the preloader against a small content tree built
 * in a temporary folder for each test. A manifest is JSON whose "assets" field is a string holding
 * a second encoded list, so the helpers build text that is escaped once more than usual. Parsing
 * turns each record's path into a resolved file that must lie in an allowed folder, and a refusal
 * is an AssetLoadError. Assets holds state for the whole process, so it is reset before and after
 * every test, and its content root must be set before libraries load by relative path.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Assets.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A throw-away content root with assets/, mods/ and manifest/.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
        // X's.
        char tmpl[] = "/tmp/torv-assets-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        fs::create_directories(root / "assets/shared/data");
        fs::create_directories(root / "mods/m1");
        fs::create_directories(root / "manifest");
        // The text is ten bytes long, which matches the size that record() states.
        write("assets/shared/data/hello.txt", "hello text");
        Assets::reset();
        Assets::setContentRoot(root.string());
    }
    void TearDown() override {
        Assets::reset();
        std::error_code ec;
        // With the error code, a failed removal does not throw out of TearDown. remove_all deletes
        // a symbolic link itself and does not follow it, so the link to /etc made below is
        // harmless here.
        fs::remove_all(root, ec);
    }

    void write(const std::string& rel, const std::string& text) {
        // The stream is a temporary, so the file is closed and complete when the statement ends.
        // The folder has to exist already.
        std::ofstream(root / rel, std::ios::binary) << text;
    }

    // A manifest whose "assets" string is `assets` (already escaped for the
    // JSON string) and whose other fields can be replaced.
    static std::string manifest(const std::string& assets, const std::string& extra = R"("libraryArgs":[],"libraryType":null)",
                                const std::string& rootPath = R"("./")") {
        // rootPath goes in as raw JSON, so the caller supplies its quotes, while `assets` is put
        // between quotes here. `extra` is the last field and must not end in a comma.
        return R"({"name":"shared","assets":")" + assets + R"(","rootPath":)" + rootPath + R"(,"version":2,)" + extra +
               "}";
    }

    // A list with one record, its quotes escaped because it sits inside the manifest's own string;
    // one round of parsing removes the backslashes. The id stays the same whatever path is given,
    // so a test can vary the path or type alone.
    static std::string record(const std::string& path, const std::string& type = "TEXT") {
        return R"([{\"id\":\"assets/shared/data/hello.txt\",\"path\":\")" + path + R"(\",\"type\":\")" + type +
               R"(\",\"size\":10,\"preload\":true,\"className\":\"__ASSET__x\"}])";
    }

    fs::path root;
};

}  // namespace

TEST_F(AssetsTest, GoodManifestsParse) {
    // The embedded empty library.
    AssetManifest empty = AssetManifest::parse(
        R"({"name":null,"assets":"ah","rootPath":null,"version":2,"libraryArgs":[],"libraryType":null})",
        root.string(), root.string());
    // A null name is kept as no value, not as an empty string, and a null rootPath falls back to
    // the folder passed in.
    EXPECT_FALSE(empty.name.has_value());
    EXPECT_TRUE(empty.assets.empty());
    EXPECT_EQ(empty.version, 2);
    EXPECT_EQ(fs::path(empty.rootPath), root);

    // The manifest lies in manifest/ and its rootPath is "./", yet the record resolves to assets/
    // directly under the content root.
    AssetManifest m = AssetManifest::parse(manifest(record("assets/shared/data/hello.txt")), (root / "manifest").string(),
                                           root.string());
    ASSERT_EQ(m.assets.size(), 1u);
    const AssetRecord& r = m.assets[0];
    EXPECT_EQ(r.id, "assets/shared/data/hello.txt");
    EXPECT_EQ(r.type, AssetType::TEXT);
    EXPECT_EQ(r.size, 10u);
    EXPECT_TRUE(r.preload);
    // The canonical form is compared because the temporary folder may itself be reached through a
    // link.
    EXPECT_EQ(fs::path(r.resolvedPath), fs::canonical(root / "assets/shared/data/hello.txt"));

    // Files under mods/ are allowed too, and may not exist yet.
    AssetManifest mods =
        AssetManifest::parse(manifest(record("mods/m1/new.txt")), (root / "manifest").string(), root.string());
    EXPECT_EQ(mods.assets.size(), 1u);
}

TEST_F(AssetsTest, BadManifestsAreLoadErrors) {
    struct Row {
        const char* what;
        std::string text;
    };
    // In the two nesting rows the limit is passed by one level: the outer object plus 64 lists
    // makes 65, and the inner text holds 65 lists by itself.
    const Row rows[] = {
        {"not JSON", "this is not json"},
        {"not an object", "[1,2,3]"},
        {"assets text that is not JSON", manifest("oh no")},
        {"assets text that is not a list", manifest(R"({\"id\":1})")},
        {"assets missing", R"({"name":"x","rootPath":"./","version":2,"libraryArgs":[],"libraryType":null})"},
        {"assets not a string", R"({"name":"x","assets":[],"rootPath":"./","version":2})"},
        {"libraryType set", manifest("ah", R"("libraryArgs":[],"libraryType":"evil.Library")")},
        {"libraryArgs not empty", manifest("ah", R"("libraryArgs":["x"],"libraryType":null)")},
        {"libraryArgs not a list", manifest("ah", R"("libraryArgs":"x","libraryType":null)")},
        {"unknown type", manifest(record("assets/shared/data/hello.txt", "SCRIPT"))},
        {"path escaping with ..", manifest(record("assets/../../outside.txt"))},
        {"path to a sibling folder", manifest(record("manifest/shared.json"))},
        {"absolute path", manifest(record("/etc/passwd"))},
        {"root path leaving the data root", manifest(record("assets/x.txt"), R"("libraryArgs":[],"libraryType":null)",
                                                     R"("../..")")},
        {"the assets folder itself", manifest(record("assets"))},
        {"record without a path",
         manifest(R"([{\"id\":\"a\",\"type\":\"TEXT\",\"size\":1,\"preload\":false}])")},
        {"pathGroup escaping",
         manifest(R"([{\"id\":\"a\",\"path\":\"assets/a.ogg\",\"pathGroup\":[\"../x.ogg\"],\"type\":\"SOUND\"}])")},
        {"negative size",
         manifest(R"([{\"id\":\"a\",\"path\":\"assets/a.txt\",\"type\":\"TEXT\",\"size\":-1}])")},
        // Manifests are three levels deep; 65 is refused before parsing.
        {"nested deeper than 64", R"({"name":)" + std::string(64, '[') + std::string(64, ']') + "}"},
        {"assets nested deeper than 64", manifest(std::string(65, '[') + std::string(65, ']'))},
    };
    // The check does not stop at a failure, so one run names every row that was wrongly accepted.
    for (const Row& r : rows) {
        EXPECT_THROW(AssetManifest::parse(r.text, (root / "manifest").string(), root.string()), AssetLoadError)
            << r.what;
    }
}

TEST_F(AssetsTest, SymlinkOutOfTheAssetsFolderIsRefused) {
    // The path has no ".." and starts with assets/, so only following the link shows that it leads
    // outside.
    fs::create_directory_symlink("/etc", root / "assets/etc-link");
    EXPECT_THROW(
        AssetManifest::parse(manifest(record("assets/etc-link/passwd")), (root / "manifest").string(), root.string()),
        AssetLoadError);
}

TEST_F(AssetsTest, MissingFileIsALoadError) {
    // Registering a path does not need the file to exist; the error comes when the library is
    // loaded. The second name has no registered path at all.
    Assets::setLibraryPath("week9", "manifest/week9.json");
    EXPECT_THROW(Assets::loadLibrary("week9"), AssetLoadError);
    EXPECT_THROW(Assets::loadLibrary("never-registered"), AssetLoadError);
    // A folder is a case of its own: on Linux it can be opened like a file, and only reading from
    // it fails.
    fs::create_directory(root / "manifest/folder.json");
    EXPECT_THROW(AssetManifest::fromFile("manifest/folder.json", root.string()), AssetLoadError);
}

TEST_F(AssetsTest, RegistryLoadsByNameAndServesAssets) {
    write("manifest/shared.json", manifest(record("assets/shared/data/hello.txt")));
    write("manifest/default.json", manifest("ah"));
    Assets::setLibraryPath("shared", "manifest/shared.json");
    Assets::setLibraryPath("default", "manifest/default.json");

    AssetPreloader pre;
    std::vector<std::pair<int, int>> progress;
    bool complete = false;
    pre.onProgress = [&](int loaded, int total) { progress.emplace_back(loaded, total); };
    pre.onComplete = [&] { complete = true; };
    // A ready-made library and two names are mixed, and all three count towards the total, so
    // progress runs 1/3, 2/3, 3/3. Everything is finished when load() returns, which is why the
    // results can be checked straight away.
    pre.addLibrary(make<AssetLibrary>(AssetManifest::parse(manifest("ah"), root.string(), root.string())));
    pre.addLibraryName("shared");
    pre.addLibraryName("default");
    pre.load();
    EXPECT_TRUE(complete);
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));

    ASSERT_TRUE(Assets::hasLibrary("shared"));
    // The part before the colon names the library, the rest is the record's id within it.
    const std::string id = "shared:assets/shared/data/hello.txt";
    EXPECT_TRUE(Assets::exists(id));
    EXPECT_TRUE(Assets::exists(id, AssetType::TEXT));
    EXPECT_FALSE(Assets::exists(id, AssetType::IMAGE));
    EXPECT_FALSE(Assets::exists("assets/shared/data/hello.txt"));  // a bare id looks in "default"
    EXPECT_EQ(Assets::getText(id), "hello text");
    ASSERT_TRUE(Assets::getPath(id).has_value());
    // An unknown id is an empty result for getPath but an error for getText.
    EXPECT_FALSE(Assets::getPath("shared:nothing").has_value());
    EXPECT_THROW(Assets::getText("shared:nothing"), AssetLoadError);
}

TEST_F(AssetsTest, PreloaderStopsAtTheFirstBadLibrary) {
    write("manifest/bad.json", "{ broken");
    Assets::setLibraryPath("bad", "manifest/bad.json");
    AssetPreloader pre;
    bool complete = false;
    pre.onComplete = [&] { complete = true; };
    pre.addLibraryName("bad");
    // The error leaves load() itself, so the caller has to catch it there; onComplete is not
    // called.
    EXPECT_THROW(pre.load(), AssetLoadError);
    EXPECT_FALSE(complete);
}
