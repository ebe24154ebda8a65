/*
 * Checks how the font registry turns a family name or a file path into a file, and that file into
 * a usable face. The fixture fills the shared registry with relative paths and moves the process
 * into the data root, so both steps depend on the working directory it sets and later restores.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Fonts.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Runs inside the build's data root with the game's four fonts registered,
// as start-up leaves things.
class FontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The working directory belongs to the whole process, so it is kept here for TearDown to
        // put back.
        old = fs::current_path();
        fs::current_path(TORV_DATA_ROOT);
        FontRegistry& r = FontRegistry::instance();
        // The registry is one shared instance; clearing it first keeps fonts registered elsewhere
        // out of these tests.
        r.clear();
        r.registerFont("VCR OSD Mono", "assets/fonts/vcr.ttf");
        r.registerFont("Pixel Arial 11 Bold", "assets/fonts/pixel.otf");
        r.registerFont("Nokia Cellphone FC Small", "assets/fonts/nokiafc22.ttf");
        r.registerFont("Monsterrat", "assets/fonts/monsterrat.ttf");
    }
    void TearDown() override {
        FontRegistry::instance().clear();
        fs::current_path(old);
    }
    fs::path old;
};

}  // namespace

TEST_F(FontsTest, FamiliesAndPathsResolveToLoadableFaces) {
    struct Row {
        const char* ask;
        const char* file;
    };
    const Row rows[] = {
        {"VCR OSD Mono", "assets/fonts/vcr.ttf"},
        {"Pixel Arial 11 Bold", "assets/fonts/pixel.otf"},
        {"Nokia Cellphone FC Small", "assets/fonts/nokiafc22.ttf"},
        {"Monsterrat", "assets/fonts/monsterrat.ttf"},
        {"assets/fonts/vcr.ttf", "assets/fonts/vcr.ttf"},
        {"./assets/fonts/vcr.ttf", "assets/fonts/vcr.ttf"},
    };
    FontRegistry& r = FontRegistry::instance();
    for (const Row& row : rows) {
        auto file = r.resolve(row.ask);
        // Stops the test here on an empty result, because the next line dereferences it.
        ASSERT_TRUE(file.has_value()) << row.ask;
        // For the "./assets/fonts/vcr.ttf" row the answer comes back without the leading "./", so
        // both spellings name the same file.
        EXPECT_EQ(*file, row.file);
        FontFace* face = r.face(row.ask);
        ASSERT_NE(face, nullptr) << row.ask;
        EXPECT_GT(face->metrics(14).lineHeight, 0) << row.ask;
        EXPECT_GT(face->glyph('F', 14).width, 0) << row.ask;
    }
    // A family and its path share one face.
    EXPECT_EQ(r.face("VCR OSD Mono"), r.face("assets/fonts/vcr.ttf"));
}

TEST_F(FontsTest, UnknownNamesDoNotResolve) {
    FontRegistry& r = FontRegistry::instance();
    EXPECT_FALSE(r.exists("Comic Sans"));
    EXPECT_FALSE(r.exists("assets/fonts/missing.ttf"));
    EXPECT_FALSE(r.exists(""));
    EXPECT_EQ(r.face("Comic Sans"), nullptr);
    // A readable file that is not a font gives no face.
    r.registerFont("Broken", "manifest/default.json");
    // Registering does not report the bad file; the failure shows as a null face when one is asked
    // for.
    EXPECT_EQ(r.face("Broken"), nullptr);
}
