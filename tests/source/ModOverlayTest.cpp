/*
 * Checks how an asset path is matched against the listed mod folders: the first folder that has
 * the file wins, and whatever lands outside the folders gives no result. The fixture creates two
 * mods that share one file, plus a file and a link that tempt the lookup to leave them.
 */
#include "source/ModOverlay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using game::ModOverlay;

class ModOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/torv-mods-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        write("mods/introMod/data/introText.txt");
        write("mods/second/data/introText.txt");
        write("mods/second/images/only.png");
        write("outside.txt");
        fs::create_directory_symlink(root, root / "mods/introMod/escape");
        ModOverlay::init((root / "mods").string(), {"introMod", "second"});
    }
    void TearDown() override {
        ModOverlay::reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void write(const std::string& rel) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << "x";
    }
    fs::path root;
};

TEST_F(ModOverlayTest, FilesOfTheFoldersInOrderAndNothingOutside) {
    struct Row {
        const char* asset;
        const char* expected;  // under the temp root, or null for none
    };
    // Both ".." rows work out to root/outside.txt, for example
    // mods/introMod/data/../../../outside.txt. That file exists, so the empty result comes from
    // the containment rule and not from a missing file.
    const Row rows[] = {
        {"data/introText.txt", "mods/introMod/data/introText.txt"},
        {"images/only.png", "mods/second/images/only.png"},
        {"data/missing.txt", nullptr},
        {"data", nullptr},  // a folder replaces nothing
        {"../../outside.txt", nullptr},
        {"data/../../../outside.txt", nullptr},
        {"escape/outside.txt", nullptr},  // a link out of the mod folder
        {"", nullptr},
    };
    for (const Row& r : rows) {
        const auto got = ModOverlay::resolve(r.asset);
        if (r.expected) {
            ASSERT_TRUE(got.has_value()) << r.asset;
            EXPECT_EQ(*got, fs::weakly_canonical(root / r.expected)) << r.asset;
        } else {
            EXPECT_FALSE(got.has_value()) << r.asset << " -> " << got.value_or("");
        }
    }
    // Joining an absolute path with the filesystem "/" operator discards the left side, so this
    // input would name the outside file directly.
    EXPECT_FALSE(ModOverlay::resolve((root / "outside.txt").string()).has_value());
}

TEST_F(ModOverlayTest, FolderNamesAreSinglePathComponents) {
    // A second init replaces the folder list of the first, so "second" is gone as well as the
    // rejected names.
    ModOverlay::init((root / "mods").string(), {"..", "introMod/../..", "/etc", "", "introMod"});
    EXPECT_EQ(ModOverlay::dirs(), std::vector<std::string>{"introMod"});
}

}  // namespace
