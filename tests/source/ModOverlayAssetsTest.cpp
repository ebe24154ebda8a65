/*
 * Builds a small data root in a temporary folder and checks which file an asset id reads from once
 * a mod folder is laid over the libraries. The fixture writes real files, registers two libraries
 * whose records point at them, and only then starts the overlay. The test compares both the text
 * and the resolved path of each id, so the two lookups have to agree. Assets and ModOverlay keep
 * their state in statics, which is why TearDown resets both before deleting the files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/util/Ref.h"
#include "platform/Assets.h"
#include "source/ModOverlay.h"

namespace {

namespace fs = std::filesystem;
using game::ModOverlay;
using platform::Assets;
using platform::AssetType;

// Libraries over a temporary content root, with the mod folder beside the
// assets folder as in the game's data root.
class ModOverlayAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/torv-modassets-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        Assets::reset();
        write("assets/data/introText.txt", "library intro");
        write("assets/data/other.txt", "library other");
        write("assets/images/logo.png", "library png");
        write("assets/week1/images/dad.xml", "library dad");
        // Lies two levels above mods/introMod, so "../../secret.txt" taken from that folder would
        // reach it. Its text appears in no expected row, so an escape shows up as a mismatch.
        write("secret.txt", "outside the mod folder");
        write("mods/introMod/data/introText.txt", "mod intro");
        write("mods/introMod/images/logo.png", "mod png");
        write("mods/introMod/week1/images/dad.xml", "mod dad");
        write("mods/introMod/data/added.txt", "only in the mod");
        write("mods/otherMod/data/other.txt", "not a listed folder");
        fs::create_directories(root / "mods/introMod/link");
        // The link points back at the temporary root, so link/out/secret.txt leaves the mod folder
        // without any ".." in the id. A check of the text of the path alone would miss it.
        fs::create_directory_symlink(root, root / "mods/introMod/link/out");

        library("default", {{"assets/data/introText.txt", AssetType::TEXT},
                            {"assets/data/other.txt", AssetType::TEXT},
                            {"assets/images/logo.png", AssetType::IMAGE},
                            // Ids that try to leave the mod folder.
                            {"assets/../../secret.txt", AssetType::TEXT},
                            {"assets/link/out/secret.txt", AssetType::TEXT}});
        library("week1", {{"assets/week1/images/dad.xml", AssetType::TEXT}});
        // Only introMod is listed. otherMod exists on disk with its own data/other.txt, and that
        // file must have no effect.
        ModOverlay::init((root / "mods").string(), {"introMod"});
    }
    void TearDown() override {
        ModOverlay::reset();
        Assets::reset();
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing. remove_all deletes the
        // link itself and does not follow it back into the root.
        fs::remove_all(root, ec);
    }

    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary) << text;
    }
    struct Entry {
        const char* id;
        AssetType type;
    };
    // Every record's file is the library file of the same id; the escaping
    // ids, which name no library file, read a harmless one.
    void library(const std::string& name, std::initializer_list<Entry> entries) {
        platform::AssetManifest m;
        m.name = name;
        m.rootPath = root.string();
        for (const Entry& e : entries) {
            platform::AssetRecord r;
            r.id = e.id;
            r.path = e.id;
            r.type = e.type;
            const fs::path own = root / e.id;
            r.resolvedPath = fs::exists(own) ? own.string() : (root / "assets/data/other.txt").string();
            m.assets.push_back(r);
        }
        Assets::registerLibrary(name, flx::make<platform::AssetLibrary>(std::move(m)));
    }
    // A file that cannot be opened reads as an empty string, so the comparison fails with a plain
    // text difference.
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path root;
};

TEST_F(ModOverlayAssetsTest, ModFilesReplaceLibraryFilesAndNothingElse) {
    struct Row {
        const char* id;
        const char* text;  // what the asset reads as
    };
    const Row rows[] = {
        {"assets/data/introText.txt", "mod intro"},
        {"assets/images/logo.png", "mod png"},
        {"week1:assets/week1/images/dad.xml", "mod dad"},
        {"assets/data/other.txt", "library other"},  // only an unlisted mod folder has it
        {"assets/../../secret.txt", "library other"},
        {"assets/link/out/secret.txt", "library other"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(Assets::getText(r.id), r.text);
        const auto path = Assets::getPath(r.id);
        // Stops the test here when there is no path, because the next check dereferences the
        // optional.
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(read(*path), r.text);
    }
    // A mod file adds no asset.
    EXPECT_FALSE(Assets::exists("assets/data/added.txt"));
    EXPECT_FALSE(Assets::getPath("assets/data/added.txt").has_value());
    EXPECT_THROW(Assets::getText("assets/data/added.txt"), platform::AssetLoadError);

    // Without the overlay the library's own files come back.
    ModOverlay::reset();
    // The libraries were not registered again and this id has already been read as "mod intro", so
    // the overlay must be consulted at each read and its result not kept.
    EXPECT_EQ(Assets::getText("assets/data/introText.txt"), "library intro");
    EXPECT_EQ(read(*Assets::getPath("assets/images/logo.png")), "library png");
}

}  // namespace
