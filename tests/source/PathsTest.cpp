/*
 * Checks how short asset keys turn into full asset paths, and how the helpers for text files,
 * number ranges and rounding treat their edge cases. The path tests register small assets by
 * library, path and type, set the current level, and compare the string that comes back. That
 * level is static state shared by the whole program, so the fixture clears it around each test.
 * The helper tests mostly run tables of inputs and expected results and need no fixture, except
 * where a text file is read as an asset.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/FlxAtlasFrames.h"
#include "engine/util/FlxException.h"
#include "platform/FrameCapture.h"
#include "source/CoolUtil.h"
#include "source/Paths.h"
#include "tests/source/RulesTestSupport.h"

using namespace game;
using platform::AssetType;
namespace fs = std::filesystem;

namespace {

class PathsTest : public game::testing::RulesTest {
protected:
    // The base set-up runs first and the level is cleared after it, so each path test begins with
    // no level chosen.
    void SetUp() override {
        RulesTest::SetUp();
        Paths::currentLevel.reset();
    }
    // Clears the level again, so a test that ends with one set does not change the lookups of
    // whatever runs next.
    void TearDown() override {
        Paths::currentLevel.reset();
        RulesTest::TearDown();
    }
};

TEST_F(PathsTest, ResolutionTriesTheLevelThenSharedThenThePlainPath) {
    // The content is the word "png" and not a picture. That is enough here, because building the
    // path asks only whether an asset of the right type exists and never decodes it.
    addAsset("shared", "assets/shared/images/NOTE_assets.png", "png", AssetType::IMAGE);
    addAsset("week6", "assets/week6/images/weeb/pixelUI/arrows-pixels.png", "png", AssetType::IMAGE);
    // Same name, other type: the existence test tells them apart.
    addAsset("week6", "assets/week6/images/NOTE_assets.png", "not an image", AssetType::TEXT);

    struct Row {
        std::optional<std::string> level;
        std::string key;
        std::optional<std::string> library;
        std::string expected;
    };
    // Example: with level week6, NOTE_assets exists in week6 only as text, so the image lookup
    // passes over it and finds the shared one. The arrows key is an image in week6 and stops
    // there. The missing key is in neither place and gets the plain path, without an error. The
    // libraries "preload" and "default" both give the plain path with no library prefix.
    const Row rows[] = {
        {std::nullopt, "NOTE_assets", std::nullopt, "assets/images/NOTE_assets.png"},
        {"week6", "NOTE_assets", std::nullopt, "shared:assets/shared/images/NOTE_assets.png"},
        {"week6", "weeb/pixelUI/arrows-pixels", std::nullopt, "week6:assets/week6/images/weeb/pixelUI/arrows-pixels.png"},
        {"week6", "missing", std::nullopt, "assets/images/missing.png"},
        {"week0", "NOTE_assets", std::nullopt, "shared:assets/shared/images/NOTE_assets.png"},
        // An explicit library is used without any existence test.
        {std::nullopt, "stageback", "week1", "week1:assets/week1/images/stageback.png"},
        {"week6", "stageback", "week1", "week1:assets/week1/images/stageback.png"},
        {"week6", "NOTE_assets", "preload", "assets/images/NOTE_assets.png"},
        {"week6", "NOTE_assets", "default", "assets/images/NOTE_assets.png"},
    };
    for (const Row& r : rows) {
        Paths::currentLevel = r.level;
        EXPECT_EQ(Paths::image(r.key, r.library), r.expected) << r.key << " level " << r.level.value_or("none");
    }
    // Without a level, shared is never consulted.
    Paths::currentLevel.reset();
    EXPECT_EQ(Paths::image("NOTE_assets"), "assets/images/NOTE_assets.png");
}

TEST_F(PathsTest, KeyHelpersBuildTheirPaths) {
    struct Row {
        std::string got;
        std::string expected;
    };
    // Song names are lower-cased in the inst and voices paths, so "Satin-Panties" becomes
    // "satin-panties" with its hyphen kept. Other keys keep their case, as "freakyMenu" shows.
    const Row rows[] = {
        {Paths::inst("Dadbattle"), "songs:assets/songs/dadbattle/Inst.ogg"},
        {Paths::voices("Satin-Panties"), "songs:assets/songs/satin-panties/Voices.ogg"},
        {Paths::sound("missnote1"), "assets/sounds/missnote1.ogg"},
        {Paths::music("freakyMenu"), "assets/music/freakyMenu.ogg"},
        {Paths::txt("introText"), "assets/data/introText.txt"},
        {Paths::json("bopeebo/bopeebo-hard"), "assets/data/bopeebo/bopeebo-hard.json"},
        {Paths::lua("zuvirod/modchart"), "assets/data/zuvirod/modchart.lua"},
        {Paths::xml("x"), "assets/data/x.xml"},
        {Paths::luaImage("zuvirod/pic"), "assets/data/zuvirod/pic.png"},
        {Paths::font("vcr.ttf"), "assets/fonts/vcr.ttf"},
        {Paths::file("images/a.xml"), "assets/images/a.xml"},
        {Paths::getLibraryPathForce("x.png", "week3"), "week3:assets/week3/x.png"},
    };
    for (const Row& r : rows) EXPECT_EQ(r.got, r.expected);
    // The pick is random, so the test accepts each number from 1 to 3, both ends included.
    std::string random = Paths::soundRandom("missnote", 1, 3);
    EXPECT_TRUE(random == "assets/sounds/missnote1.ogg" || random == "assets/sounds/missnote2.ogg" ||
                random == "assets/sounds/missnote3.ogg")
        << random;
}

// An atlas whose description file is missing names that file on stderr, as a
// missing image does, and gives no frames; a complete one writes nothing.
TEST_F(PathsTest, AtlasWithoutItsDescriptionNamesTheMissingFile) {
    // The process id in the name keeps test runs going on at the same time from overwriting each
    // other's picture.
    const fs::path png = fs::temp_directory_path() / ("torv-paths-" + std::to_string(::getpid()) + ".png");
    // Two by two pixels of four bytes each make 16 bytes, all 0xFF, which is opaque white.
    const std::vector<std::uint8_t> rgba(2 * 2 * 4, 0xFF);
    ASSERT_TRUE(platform::FrameCapture::writePng(png.string(), 2, 2, rgba.data()));
    std::ifstream in(png, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The bytes are in memory by now, so the temporary file can go before any later check has a
    // chance to end the test.
    fs::remove(png);
    // Both keys get the same real picture and only "paired" gets a description, so the description
    // is the only thing that can make the two results differ.
    for (const char* key : {"lone", "paired"})
        addAsset("default", std::string("assets/images/") + key + ".png", bytes, AssetType::IMAGE);
    addAsset("default", "assets/images/paired.xml",
             R"(<TextureAtlas imagePath="paired.png"><SubTexture name="a0000" x="0" y="0" width="2" height="2"/></TextureAtlas>)");

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Paths::getSparrowAtlas("lone"), nullptr);
    // Ends the capture begun above. A capture has to be ended before the next one starts, which is
    // why the text is fetched between the two lookups.
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[WARNING] assets/images/lone.xml: asset not found"), std::string::npos) << err;

    ::testing::internal::CaptureStderr();
    EXPECT_NE(Paths::getSparrowAtlas("paired"), nullptr);
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("asset not found"), std::string::npos) << err;
}

TEST_F(PathsTest, SetCurrentLevelLowerCases) {
    // Library names in the paths are lower case, so a level given as "Week6" has to be stored as
    // "week6" to match them.
    Paths::setCurrentLevel("Week6");
    EXPECT_EQ(Paths::currentLevel, std::optional<std::string>("week6"));
}

TEST(CoolUtilTest, NumberArrayIsHalfOpen) {
    struct Row {
        int max, min;
        std::vector<int> expected;
    };
    // The maximum comes first and is left out, the minimum is included: 18 and 14 give 14 to 17.
    // Equal bounds, or a maximum below the minimum, give an empty list.
    const Row rows[] = {
        {14, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {18, 14, {14, 15, 16, 17}},
        {14, 14, {}},
        {3, 5, {}},
    };
    for (const Row& r : rows) EXPECT_EQ(CoolUtil::numberArray(r.max, r.min), r.expected) << r.max << "," << r.min;
    EXPECT_EQ(CoolUtil::numberArray(2), (std::vector<int>{0, 1}));
}

TEST(CoolUtilTest, StringFileTrimsLinesAndKeepsInnerEmptyLines) {
    struct Row {
        std::string text;
        std::vector<std::string> lines;
    };
    // The line break at the end adds no empty last line, while the empty line between "a" and "b"
    // stays. Vertical tab and form feed count as blanks to trim. Empty text gives one empty line,
    // not an empty list, so a caller can always read the first entry.
    const Row rows[] = {
        {"one--two\r\nthree--four\r\n", {"one--two", "three--four"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"  \t lone \x0b\x0c", {"lone"}},
        {"", {""}},
    };
    for (const Row& r : rows) EXPECT_EQ(CoolUtil::coolStringFile(r.text), r.lines);
}

TEST_F(PathsTest, TextFileReadsTheAsset) {
    addAsset("default", "assets/data/introText.txt", "shoutouts to tom fulp--lmao\r\nbeat--yeah\r\n");
    EXPECT_EQ(CoolUtil::coolTextFile(Paths::txt("introText")),
              (std::vector<std::string>{"shoutouts to tom fulp--lmao", "beat--yeah"}));
    // A missing text file throws. It does not come back as an empty list.
    EXPECT_THROW(CoolUtil::coolTextFile(Paths::txt("nothing")), flx::FlxException);
}

TEST(CoolUtilTest, TruncateFloatRoundsHalfUpBeyondThe32BitRange) {
    struct Row {
        double x;
        int n;
        double expected;
    };
    // Worked example: 12.3456 with 3 places is scaled to 12345.6, rounded to 12346 and scaled back
    // to 12.346. Halves go up towards positive infinity, also below zero: -0.5 becomes 0, and
    // -30000000.125 with 2 places is scaled to -3000000012.5, rounded to -3000000012 and ends as
    // -30000000.12.
    const Row rows[] = {
        {12.3456, 3, 12.346},
        {0.5, 0, 1},
        {-0.5, 0, 0},
        {20, 3, 20},
        {45.0, 0, 45},
        // Above 2^31 / 100: a 32-bit integer would overflow here.
        {21474837.5, 2, 21474837.5},
        {-30000000.125, 2, -30000000.12},
        {1e15, 2, 1e15},
    };
    for (const Row& r : rows) EXPECT_DOUBLE_EQ(CoolUtil::truncateFloat(r.x, r.n), r.expected) << r.x;
    // NaN compares unequal to everything, itself included, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(CoolUtil::truncateFloat(NAN, 2)));
}

}  // namespace
