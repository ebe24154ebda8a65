/*
 * Saves chart text through the real dialog into a throwaway mod tree and checks what ends up on
 * disk. SetUp points the mod overlay at root/mods with the single mod introMod, so the cases look
 * for their files under that mod's data/bopeebo; TearDown resets the overlay before the tree is
 * deleted. One case follows a file and its .bak through three saves. The other walks a table of
 * saves that must fail and compares the exact error text.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "source/ChartSaveDialog.h"
#include "source/ModOverlay.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

class ChartSaveDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so the template has to be a writable
        // array.
        char tmpl[] = "/tmp/torv-chartsave-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        ModOverlay::init((root / "mods").string(), {"introMod"});
        // Just a path: SetUp does not create the folder, so the first save has to manage without
        // it.
        songDir = root / "mods/introMod/data/bopeebo";
    }
    void TearDown() override {
        ModOverlay::reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    static std::string read(const fs::path& p) {
        // A missing file reads as an empty string, so a comparison with real content fails for it
        // too.
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    platform::SaveAnswer save(const std::string& text, const std::string& name = "bopeebo-hard.json",
                              const std::string& folder = "bopeebo") {
        return ChartSaveDialog(folder).save(text, name);
    }
    fs::path root, songDir;
};

TEST_F(ChartSaveDialogTest, WritesIntoTheModFolderAndKeepsTheEarlierFile) {
    ASSERT_EQ(save("one").kind, platform::SaveAnswer::Kind::Complete);
    EXPECT_EQ(read(songDir / "bopeebo-hard.json"), "one");
    EXPECT_FALSE(fs::exists(songDir / "bopeebo-hard.json.bak"));

    // The earlier file is a hard link into a shared tree: it must stay as
    // it was, and become the backup.
    const fs::path shared = root / "shared.json";
    std::ofstream(shared, std::ios::binary) << "shared";
    // create_hard_link fails when the name is already taken, so the file from the first save goes
    // first.
    fs::remove(songDir / "bopeebo-hard.json");
    fs::create_hard_link(shared, songDir / "bopeebo-hard.json");
    ASSERT_EQ(save("two").kind, platform::SaveAnswer::Kind::Complete);
    EXPECT_EQ(read(songDir / "bopeebo-hard.json"), "two");
    EXPECT_EQ(read(songDir / "bopeebo-hard.json.bak"), "shared");
    // Writing in place would go through the link and change this file as well.
    EXPECT_EQ(read(shared), "shared");

    ASSERT_EQ(save("three").kind, platform::SaveAnswer::Kind::Complete);
    EXPECT_EQ(read(songDir / "bopeebo-hard.json.bak"), "two") << "an older backup is replaced";
    for (const fs::directory_entry& e : fs::directory_iterator(songDir))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST_F(ChartSaveDialogTest, RefusalsAndFailuresAnswerWithTheReason) {
    struct Row {
        const char* name;
        std::function<void()> arrange;
        std::string folder, file;
        std::string error;
    };
    const Row rows[] = {
        {"no mod folder", [] { ModOverlay::reset(); }, "bopeebo", "bopeebo.json", "no mod folder"},
        {"a folder name with a separator", [] {}, "../x", "x.json", "folder name not allowed: ../x"},
        {"a file name with a separator", [] {}, "bopeebo", "../x.json", "file name not allowed"},
        {"a folder where the file goes",
         [this] { fs::create_directories(songDir / "bopeebo.json"); }, "bopeebo", "bopeebo.json",
         "Is a directory"},
        {"a song folder linking out of the mod folder",
         [this] {
             fs::create_directories(songDir.parent_path());
             fs::create_directories(root / "elsewhere");
             fs::create_directory_symlink(root / "elsewhere", songDir);
         },
         "bopeebo", "bopeebo.json", "the song folder lies outside the mod folder"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::error_code ec;
        // Rows leave folders, a symlink or a reset overlay behind, so the tree and the overlay are
        // set up anew before arrange runs.
        fs::remove_all(root / "mods", ec);
        fs::remove_all(root / "elsewhere", ec);
        ModOverlay::init((root / "mods").string(), {"introMod"});
        r.arrange();
        const platform::SaveAnswer a = save("text", r.file, r.folder);
        EXPECT_EQ(a.kind, platform::SaveAnswer::Kind::IoError);
        EXPECT_EQ(a.error, r.error);
        EXPECT_FALSE(fs::exists(root / "elsewhere/bopeebo.json"));
        // Where bopeebo/../x.json would land if the name were joined to the folder unchecked.
        EXPECT_FALSE(fs::exists(root / "mods/introMod/data/x.json"));
        EXPECT_FALSE(fs::exists(root / "x.json"));
    }
}

}  // namespace
