/*
 * Checks how a song name is turned into a folder under a data root, and how a song's offset is
 * kept in the name of an empty file in that folder, such as "-25.offset". The tests of names go
 * through tables of accepted and refused input; the others search, write and rename real files.
 * Each test works in its own temporary tree, made before it and removed after it. Refused input is
 * expected to give an empty optional or false, not an exception.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "source/SongDataFolder.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

class SongDataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/torv-songdata-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        data = root / "assets/data";
        fs::create_directories(data);
    }
    void TearDown() override {
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The temporary stream closes at the end of the statement and leaves an empty file. The folder
    // must exist already, as a failed open goes unnoticed here.
    void touch(const fs::path& p) { std::ofstream(p, std::ios::binary); }
    fs::path root, data;
};

TEST_F(SongDataFolderTest, SongNamesBecomeOneConfinedComponent) {
    struct Row {
        const char* song;
        std::optional<std::string> folder;
    };
    const Row rows[] = {
        {"Bopeebo", "bopeebo"},
        {"Winter-Horrorland", "winter-horrorland"},
        {"my song_2.0", "my song_2.0"},
        {"../../x", std::nullopt},
        {"..", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
        {"a/b", std::nullopt},
        {"a\\b", std::nullopt},
        {"/etc", std::nullopt},
        {"x..y", std::nullopt},
        {"caf\xc3\xa9", std::nullopt},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(SongDataFolder::folderName(r.song), r.folder) << r.song;
        // None of these folders has been made, so resolve() must answer for a valid name whether
        // or not its folder exists.
        std::optional<fs::path> folder = SongDataFolder::resolve(r.song, data);
        EXPECT_EQ(folder.has_value(), r.folder.has_value()) << r.song;
        if (folder) {
            EXPECT_EQ(*folder, data / *r.folder);
        }
    }
    // The explicit length keeps the zero byte; without it the string would end there and be the
    // valid name "a".
    EXPECT_FALSE(SongDataFolder::folderName(std::string("a\0b", 3)).has_value());
    // A folder that is a symlink out of the data root is refused.
    fs::create_directories(root / "elsewhere");
    // The name "escape" is plain letters, so only the place the link leads to can be the reason
    // for the refusal.
    fs::create_directory_symlink(root / "elsewhere", data / "escape");
    EXPECT_FALSE(SongDataFolder::resolve("escape", data).has_value());
}

TEST_F(SongDataFolderTest, OffsetNamesUseOneNumberFormat) {
    struct Row {
        double offset;
        std::optional<std::string> name;
    };
    // 0.1 + 0.2 is 0.30000000000000004 as a double, and its name must still be the short
    // "0.3.offset".
    const Row rows[] = {
        {0, "0.offset"},           {-25, "-25.offset"},   {12.5, "12.5.offset"},
        {0.1 + 0.2, "0.3.offset"}, {-20, "-20.offset"},   {1e300, "1e+300.offset"},
        {INFINITY, std::nullopt},  {-INFINITY, std::nullopt}, {NAN, std::nullopt},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(SongDataFolder::offsetFileName(r.offset), r.name) << r.offset;
        if (r.name) {
            // Compared with the number in the name, not with r.offset, because the name may have
            // lost digits. The 7 is the length of ".offset": "12.5.offset" leaves "12.5".
            EXPECT_EQ(SongDataFolder::offsetFromName(*r.name), std::stod(r.name->substr(0, r.name->size() - 7)));
        }
    }
    struct Parse {
        const char* name;
        std::optional<double> value;
    };
    // The whole stem must be a finite number: "10abc" has letters left over, and 1e999 is too
    // large for a double.
    const Parse parses[] = {
        {"-25.offset", -25},        {"12.5.offset", 12.5},    {"0.offset", 0},
        {"inf.offset", std::nullopt}, {"nan.offset", std::nullopt}, {"abc.offset", std::nullopt},
        {"10abc.offset", std::nullopt}, {".offset", std::nullopt}, {"1e999.offset", std::nullopt},
        {"5.txt", std::nullopt},
    };
    for (const Parse& p : parses) EXPECT_EQ(SongDataFolder::offsetFromName(p.name), p.value) << p.name;
}

TEST_F(SongDataFolderTest, FindTakesTheFirstOffsetFileInNameOrder) {
    fs::path song = data / "bopeebo";
    fs::create_directories(song);
    touch(song / "bopeebo.json");
    touch(song / "bopeebo-hard.json");
    EXPECT_FALSE(SongDataFolder::findOffsetFile(song).has_value());
    EXPECT_FALSE(SongDataFolder::findOffsetFile(data / "missing").has_value());

    touch(song / "10.offset");
    touch(song / "-25.offset");
    fs::create_directories(song / "-90.offset");  // a directory is skipped
    auto found = SongDataFolder::findOffsetFile(song);
    ASSERT_TRUE(found.has_value());
    // Names are ordered as text, where "-" comes before "1".
    EXPECT_EQ(found->path, song / "-25.offset");
    EXPECT_EQ(found->offset, -25);

    // A first file whose name is not a number is reported without a value.
    touch(song / "+bad.offset");
    // "+" sorts before "-", so this file is now first, and the search must not go on to the valid
    // "-25.offset".
    found = SongDataFolder::findOffsetFile(song);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->path.filename(), "+bad.offset");
    EXPECT_FALSE(found->offset.has_value());
}

TEST_F(SongDataFolderTest, WritesAndRenamesOnlyFiniteOffsets) {
    fs::path song = data / "fresh";
    fs::create_directories(song);
    EXPECT_TRUE(SongDataFolder::writeOffsetFile(song, 0));
    EXPECT_TRUE(fs::exists(song / "0.offset"));
    // The value is in the name alone; the file has no content.
    EXPECT_EQ(fs::file_size(song / "0.offset"), 0u);
    EXPECT_FALSE(SongDataFolder::writeOffsetFile(song, NAN));
    EXPECT_FALSE(SongDataFolder::writeOffsetFile(song, INFINITY));
    EXPECT_FALSE(SongDataFolder::writeOffsetFile(data / "missing", 5));

    EXPECT_TRUE(SongDataFolder::renameOffsetFile(song, 0, -20));
    EXPECT_FALSE(fs::exists(song / "0.offset"));
    EXPECT_TRUE(fs::exists(song / "-20.offset"));
    EXPECT_FALSE(SongDataFolder::renameOffsetFile(song, -20, INFINITY));
    EXPECT_FALSE(SongDataFolder::renameOffsetFile(song, 7, 8));  // no such file
    EXPECT_TRUE(fs::exists(song / "-20.offset"));
    // One file in the end: the rename left no copy, and the refused calls left nothing behind.
    int count = 0;
    for (const auto& e : fs::directory_iterator(song)) count += e.is_regular_file();
    EXPECT_EQ(count, 1);
}

}  // namespace
