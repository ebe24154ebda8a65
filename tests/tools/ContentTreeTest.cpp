// Checks the generated asset tree against tables kept here, independent of
// the generator's own tables: names, frame counts, sizes, lengths, charts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <cairo.h>
#include <nlohmann/json.hpp>
#include <vorbis/vorbisfile.h>

#include "tests/tools/ContentTestSupport.h"

namespace {

using namespace contenttest;

// ---------------------------------------------------------------- manifests

TEST(ContentManifest, EveryRecordNamesAnExistingFileOfItsSize) {
    // Holds "library:id" keys for the whole run over the libraries. The same id may stand in two
    // libraries, such as "shared" and "default", but a second use inside one library fails.
    std::set<std::string> ids;
    for (const char* lib : {"songs", "shared", "week1", "week2", "week3", "week4", "week5", "week6", "default"}) {
        const auto m = readJson(dataRoot() / "manifest" / (std::string(lib) + ".json"));
        // Must stay ahead of the key lookups below: a const json value that is null throws when it
        // is indexed by a string. ASSERT also ends the whole test, so the libraries after a bad
        // one are not looked at in that run.
        ASSERT_FALSE(m.is_null()) << lib;
        EXPECT_EQ(m["version"], 2) << lib;
        EXPECT_EQ(m["rootPath"], "./") << lib;
        EXPECT_TRUE(m["libraryType"].is_null()) << lib;
        EXPECT_TRUE(m["libraryArgs"].is_array() && m["libraryArgs"].empty()) << lib;
        // The asset list is a string inside the manifest, not a nested array, so it is parsed a
        // second time further down to reach the records.
        const std::string assets = m["assets"];
        // rfind with start position 0 can match only at index 0, which makes this a "starts with"
        // test. Week manifests must hold exactly the text "ah". That is no valid JSON, so the loop
        // has to move on before the parse below, which would throw on it.
        if (std::string(lib).rfind("week", 0) == 0) {
            EXPECT_EQ(assets, "ah") << lib;
            continue;
        }
        const auto list = nlohmann::json::parse(assets);
        ASSERT_TRUE(list.is_array());
        EXPECT_GT(list.size(), 0u) << lib;
        for (const auto& r : list) {
            const std::string path = r["path"];
            const std::string id = r["id"];
            // Together with the next check this keeps the joined path below the data root: the
            // path is relative, starts in assets/ and cannot climb out. The ".." check looks at
            // plain text, so a file name such as "a..b" is refused as well.
            EXPECT_EQ(path.rfind("assets/", 0), 0u) << path;
            EXPECT_EQ(path.find(".."), std::string::npos) << path;
            // insert() reports false in .second when the key is already there, so the duplicate is
            // noticed while the set is being filled and needs no second pass.
            EXPECT_TRUE(ids.insert(std::string(lib) + ":" + id).second) << "duplicate id " << id;
            const std::set<std::string> types = {"BINARY", "FONT", "IMAGE", "MUSIC", "SOUND", "TEXT", "TEMPLATE"};
            EXPECT_TRUE(types.count(r["type"].get<std::string>())) << path;
            std::error_code ec;
            // This overload of file_size sets ec and does not throw. On failure it returns the
            // largest value of its type, so ec has to be asserted before the size is compared with
            // the record.
            const auto size = fs::file_size(dataRoot() / path, ec);
            ASSERT_FALSE(ec) << "missing " << path;
            EXPECT_EQ(size, r["size"].get<std::uint64_t>()) << path;
            // Only the key has to exist; either value passes.
            EXPECT_TRUE(r.contains("preload")) << path;
        }
    }
}

TEST(ContentManifest, FontsAreListedInTheDefaultLibrary) {
    // The records are looked up by full path, "assets/" included, not by id. Each path is asserted
    // with count() first because at() throws for a missing key, which would hide the font's name
    // from the failure.
    const auto recs = records("default");
    for (const char* f : {"assets/fonts/vcr.ttf", "assets/fonts/pixel.otf", "assets/fonts/nokiafc22.ttf",
                          "assets/fonts/monsterrat.ttf"}) {
        ASSERT_TRUE(recs.count(f)) << f;
        EXPECT_EQ(recs.at(f).type, "FONT") << f;
    }
}

// Library placement: menus find their files without naming a library, so
// those live in the default library; the play screen's in "shared".
TEST(ContentManifest, FilesSitInTheLibraryTheirLoaderSearches) {
    // Pairs a file with the one library whose records are searched for it. A file that exists on
    // disk but is listed elsewhere still fails: "assets/shared/images/stageback.png" recorded
    // under "default" would not satisfy its "shared" row.
    struct Row {
        const char* library;
        const char* path;
    };
    const Row rows[] = {
        {"default", "assets/images/iconGrid.png"},
        {"default", "assets/music/freakyMenu.ogg"},
        {"default", "assets/sounds/scrollMenu.ogg"},
        {"default", "assets/sounds/confirmMenu.ogg"},
        {"default", "assets/sounds/cancelMenu.ogg"},
        {"default", "assets/images/alphabet.xml"},
        {"default", "assets/data/freeplaySonglist.txt"},
        {"default", "assets/data/introText.txt"},
        {"shared", "assets/shared/images/BOYFRIEND.xml"},
        {"shared", "assets/shared/images/NOTE_assets.xml"},
        {"shared", "assets/shared/images/stageback.png"},
        {"shared", "assets/shared/sounds/missnote1.ogg"},
        {"shared", "assets/shared/music/breakfast.ogg"},
        {"songs", "assets/songs/tutorial/Inst.ogg"},
        {"songs", "assets/songs/zuvirod/Voices.ogg"},
        // The chart editor: its character list, and the default song "Test".
        {"default", "assets/data/characterList.txt"},
        {"default", "assets/data/test/test.json"},
        {"songs", "assets/songs/test/Inst.ogg"},
        {"songs", "assets/songs/test/Voices.ogg"},
    };
    // The expectation is non-fatal, so one run reports every misplaced file. The records are
    // fetched again for each row, which keeps rows independent of their order in the table.
    for (const auto& r : rows) EXPECT_TRUE(records(r.library).count(r.path)) << r.library << " " << r.path;
}

// ---------------------------------------------------------------- atlases

struct AtlasAnim {
    // Matched against the start of frame names. One prefix may occur in several entries of a row,
    // each with its own index list, as "GF Dancing Beat" does for its two halves.
    const char* prefix;
    // A lower bound, read only when indices is empty. A value of 0 still demands one frame,
    // because the check raises it to 1. More frames than asked for are accepted.
    int minFrames;                // by prefix
    // Also chooses the kind of check: an empty list counts frames by prefix, a filled one looks up
    // each number and leaves the count alone. {0, 2, 6} needs those three frames and says nothing
    // about 1, 3, 4 or 5.
    std::vector<int> indices;     // by index (all must be present)
};
struct AtlasRow {
    // Must end in a dot and three letters, since the test swaps the last four characters for
    // ".png" to find the picture. The picture therefore has to lie beside the frame list under the
    // same base name.
    const char* path;             // the .xml or .txt
    std::vector<AtlasAnim> anims;
};

// Both ends are included: range(0, 14) gives 15 numbers and range(15, 29) the next 15. With a
// greater than b the result is empty, and an empty list in the table would turn an index check
// into a prefix count.
std::vector<int> range(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
}

// rest is a copy, so the insertion at the front never touches the caller's list. withFirst(30,
// range(0, 14)) gives 30, 0, 1, up to 14, 16 entries in all. Index 30 thereby becomes a required
// frame along with the first half.
std::vector<int> withFirst(int first, std::vector<int> rest) {
    rest.insert(rest.begin(), first);
    return rest;
}

// Built once, on the first call, and handed out by reference. The entries keep bare pointers for
// paths and prefixes, so new rows must use string literals, which live as long as the program.
const std::vector<AtlasRow>& atlasTable() {
    // A trailing 0 in a prefix is deliberate narrowing: "BF NOTE UP0" matches a numbered frame
    // such as "BF NOTE UP0000" but not "BF NOTE UP MISS0000". Without the 0 the miss frames alone
    // would satisfy the check for the plain note. Keep spelling and letter case as they are, since
    // the text itself is what gets matched.
    static const std::vector<AtlasRow> t = {
        // Character roster.
        {"assets/shared/images/BOYFRIEND.xml",
         {{"BF idle dance", 11, {}}, {"BF NOTE UP0", 1, {}}, {"BF NOTE LEFT0", 1, {}}, {"BF NOTE RIGHT0", 1, {}},
          {"BF NOTE DOWN0", 1, {}}, {"BF NOTE UP MISS", 1, {}}, {"BF NOTE LEFT MISS", 1, {}},
          {"BF NOTE RIGHT MISS", 1, {}}, {"BF NOTE DOWN MISS", 1, {}}, {"BF HEY", 1, {}}, {"BF dies", 13, {}},
          {"BF Dead Loop", 1, {}}, {"BF Dead confirm", 1, {}}, {"BF idle shaking", 1, {}}}},
        {"assets/shared/images/bfCar.xml",
         {{"BF idle dance", 11, {}}, {"BF NOTE UP0", 1, {}}, {"BF NOTE LEFT0", 1, {}}, {"BF NOTE RIGHT0", 1, {}},
          {"BF NOTE DOWN0", 1, {}}, {"BF NOTE UP MISS", 1, {}}, {"BF NOTE LEFT MISS", 1, {}},
          {"BF NOTE RIGHT MISS", 1, {}}, {"BF NOTE DOWN MISS", 1, {}}}},
        {"assets/shared/images/christmas/bfChristmas.xml",
         {{"BF idle dance", 11, {}}, {"BF NOTE UP0", 1, {}}, {"BF NOTE LEFT0", 1, {}}, {"BF NOTE RIGHT0", 1, {}},
          {"BF NOTE DOWN0", 1, {}}, {"BF NOTE UP MISS", 1, {}}, {"BF NOTE LEFT MISS", 1, {}},
          {"BF NOTE RIGHT MISS", 1, {}}, {"BF NOTE DOWN MISS", 1, {}}, {"BF HEY", 1, {}}}},
        {"assets/shared/images/weeb/bfPixel.xml",
         {{"BF IDLE", 1, {}}, {"BF UP NOTE", 1, {}}, {"BF LEFT NOTE", 1, {}}, {"BF RIGHT NOTE", 1, {}},
          {"BF DOWN NOTE", 1, {}}, {"BF UP MISS", 1, {}}, {"BF LEFT MISS", 1, {}}, {"BF RIGHT MISS", 1, {}},
          {"BF DOWN MISS", 1, {}}}},
        {"assets/shared/images/weeb/bfPixelsDEAD.xml",
         {{"BF Dies pixel", 13, {}}, {"Retry Loop", 1, {}}, {"RETRY CONFIRM", 1, {}}}},
        {"assets/shared/images/DADDY_DEAREST.xml",
         {{"Dad idle dance", 1, {}}, {"Dad Sing Note UP", 1, {}}, {"Dad Sing Note RIGHT", 1, {}},
          {"Dad Sing Note DOWN", 1, {}}, {"Dad Sing Note LEFT", 1, {}}}},
        {"assets/shared/images/vantordead_assets.xml",
         {{"vantor idle dance", 1, {}}, {"vantor Sing Note UP", 1, {}}, {"vantor Sing Note RIGHT", 1, {}},
          {"vantor Sing Note DOWN", 1, {}}, {"vantor Sing Note LEFT", 1, {}}, {"vantor coolguy", 1, {}}}},
        {"assets/shared/images/vantorghosty_assets.xml",
         {{"vantor idle dance", 1, {}}, {"vantor Sing Note UP", 1, {}}, {"vantor Sing Note RIGHT", 1, {}},
          {"vantor Sing Note DOWN", 1, {}}, {"vantor Sing Note LEFT", 1, {}}, {"vantor coolguy", 1, {}}}},
        {"assets/shared/images/GF_assets.xml",
         {{"GF Cheer", 1, {}}, {"GF left note", 1, {}}, {"GF Right Note", 1, {}}, {"GF Up Note", 1, {}},
          {"GF Down Note", 1, {}}, {"gf sad", 0, range(0, 12)}, {"GF Dancing Beat", 0, withFirst(30, range(0, 14))},
          {"GF Dancing Beat", 0, range(15, 29)}, {"GF Dancing Beat Hair blowing", 0, range(0, 3)},
          {"GF Dancing Beat Hair Landing", 0, range(0, 11)}, {"GF FEAR", 1, {}}}},
        {"assets/shared/images/christmas/gfChristmas.xml",
         {{"GF Cheer", 1, {}}, {"GF left note", 1, {}}, {"GF Right Note", 1, {}}, {"GF Up Note", 1, {}},
          {"GF Down Note", 1, {}}, {"gf sad", 0, range(0, 12)}, {"GF Dancing Beat", 0, withFirst(30, range(0, 14))},
          {"GF Dancing Beat", 0, range(15, 29)}, {"GF Dancing Beat Hair blowing", 0, range(0, 3)},
          {"GF Dancing Beat Hair Landing", 0, range(0, 11)}, {"GF FEAR", 1, {}}}},
        {"assets/shared/images/gfCar.xml", {{"GF Dancing Beat Hair blowing CAR", 0, range(0, 30)}}},
        {"assets/shared/images/weeb/gfPixel.xml", {{"GF IDLE", 0, range(0, 30)}}},
        {"assets/shared/images/Mom_Assets.xml",
         {{"Mom Idle", 1, {}}, {"Mom Up Pose", 1, {}}, {"MOM DOWN POSE", 1, {}}, {"Mom Left Pose", 1, {}},
          {"Mom Pose Left", 1, {}}}},
        {"assets/shared/images/momCar.xml",
         {{"Mom Idle", 1, {}}, {"Mom Up Pose", 1, {}}, {"MOM DOWN POSE", 1, {}}, {"Mom Left Pose", 1, {}},
          {"Mom Pose Left", 1, {}}}},
        {"assets/shared/images/Monster_Assets.xml",
         {{"monster idle", 1, {}}, {"monster up note", 1, {}}, {"monster down", 1, {}}, {"Monster left note", 1, {}},
          {"Monster Right note", 1, {}}}},
        {"assets/shared/images/christmas/monsterChristmas.xml",
         {{"monster idle", 1, {}}, {"monster up note", 1, {}}, {"monster down", 1, {}}, {"Monster left note", 1, {}},
          {"Monster Right note", 1, {}}}},
        {"assets/shared/images/christmas/mom_dad_christmas_assets.xml",
         {{"Parent Christmas Idle", 1, {}}, {"Parent Up Note Dad", 1, {}}, {"Parent Down Note Dad", 1, {}},
          {"Parent Left Note Dad", 1, {}}, {"Parent Right Note Dad", 1, {}}, {"Parent Up Note Mom", 1, {}},
          {"Parent Down Note Mom", 1, {}}, {"Parent Left Note Mom", 1, {}}, {"Parent Right Note Mom", 1, {}}}},
        {"assets/shared/images/Pico_ZVG_assetss.xml",
         {{"Pico Idle Dance", 1, {}}, {"pico Up note0", 1, {}}, {"Pico Down Note0", 1, {}}, {"Pico NOTE LEFT0", 1, {}},
          {"Pico Note Right0", 1, {}}, {"Pico Note Right Miss", 1, {}}, {"Pico NOTE LEFT miss", 1, {}},
          {"pico Up note miss", 1, {}}, {"Pico Down Note MISS", 1, {}}}},
        {"assets/shared/images/weeb/senpai.xml",
         {{"Senpai Idle", 1, {}}, {"SENPAI UP NOTE", 1, {}}, {"SENPAI LEFT NOTE", 1, {}}, {"SENPAI RIGHT NOTE", 1, {}},
          {"SENPAI DOWN NOTE", 1, {}}, {"Angry Senpai Idle", 1, {}}, {"Angry Senpai UP NOTE", 1, {}},
          {"Angry Senpai LEFT NOTE", 1, {}}, {"Angry Senpai RIGHT NOTE", 1, {}}, {"Angry Senpai DOWN NOTE", 1, {}}}},
        {"assets/shared/images/weeb/spirit.txt",
         {{"idle spirit_", 1, {}}, {"up_", 1, {}}, {"right_", 1, {}}, {"left_", 1, {}}, {"spirit down_", 1, {}}}},
        {"assets/shared/images/spooky_kids_assets.xml",
         {{"spooky UP NOTE", 1, {}}, {"spooky DOWN note", 1, {}}, {"note sing left", 1, {}},
          {"spooky sing right", 1, {}}, {"spooky dance idle", 0, {0, 2, 6}},
          {"spooky dance idle", 0, {8, 10, 12, 14}}}},
        // Notes.
        {"assets/shared/images/NOTE_assets.xml",
         {{"green0", 1, {}}, {"red0", 1, {}}, {"blue0", 1, {}}, {"purple0", 1, {}}, {"pruple end hold", 1, {}},
          {"green hold end", 1, {}}, {"red hold end", 1, {}}, {"blue hold end", 1, {}}, {"purple hold piece", 1, {}},
          {"green hold piece", 1, {}}, {"red hold piece", 1, {}}, {"blue hold piece", 1, {}}, {"arrowLEFT", 1, {}},
          {"arrowDOWN", 1, {}}, {"arrowUP", 1, {}}, {"arrowRIGHT", 1, {}}, {"left press", 1, {}},
          {"down press", 1, {}}, {"up press", 1, {}}, {"right press", 1, {}}, {"left confirm", 1, {}},
          {"down confirm", 1, {}}, {"up confirm", 1, {}}, {"right confirm", 1, {}}}},
        // Menus.
        {"assets/images/logoBumpin.xml", {{"logo bumpin", 1, {}}}},
        {"assets/images/gfDanceTitle.xml", {{"gfDance", 0, withFirst(30, range(0, 14))}, {"gfDance", 0, range(15, 29)}}},
        {"assets/images/titleEnter.xml", {{"Press Enter to Begin", 1, {}}, {"ENTER PRESSED", 1, {}}}},
        {"assets/images/ZVG_main_menu_assets.xml",
         {{"story mode basic", 1, {}}, {"story mode white", 1, {}}, {"freeplay basic", 1, {}},
          {"freeplay white", 1, {}}, {"donate basic", 1, {}}, {"donate white", 1, {}}, {"options basic", 1, {}},
          {"options white", 1, {}}}},
        {"assets/images/campaign_menu_UI_assets.xml",
         {{"lock", 1, {}}, {"arrow left", 1, {}}, {"arrow push left", 1, {}}, {"EASY", 1, {}}, {"NORMAL", 1, {}},
          {"HARD", 1, {}}, {"arrow right", 1, {}}, {"arrow push right", 1, {}}}},
        {"assets/images/campaign_menu_UI_characters.xml",
         {{"BF idle dance white", 1, {}}, {"BF HEY!!", 1, {}}, {"GF Dancing Beat WHITE", 1, {}},
          {"Dad idle dance BLACK LINE", 1, {}}, {"spooky dance idle BLACK LINES", 1, {}}, {"Pico Idle Dance", 1, {}},
          {"Mom Idle BLACK LINES", 1, {}}, {"Parent Christmas Idle", 1, {}}, {"SENPAI idle Black Lines", 1, {}},
          {"vantor idle", 1, {}}}},
        {"assets/shared/images/pauseAlt/bfLol.xml", {{"funnyThing", 1, {}}}},
        // Overlays and dancers.
        {"assets/shared/images/weeb/pixelUI/dialogueBox-pixel.xml", {{"Text Box Appear", 1, {4}}}},
        {"assets/shared/images/weeb/pixelUI/dialogueBox-senpaiMad.xml", {{"SENPAI ANGRY IMPACT SPEECH", 1, {4}}}},
        {"assets/shared/images/weeb/pixelUI/dialogueBox-evil.xml", {{"Spirit Textbox spawn", 12, {11}}}},
        {"assets/shared/images/weeb/senpaiPortrait.xml", {{"Senpai Portrait Enter", 1, {}}}},
        {"assets/shared/images/weeb/bfPortrait.xml", {{"Boyfriend portrait enter", 1, {}}}},
        {"assets/shared/images/weeb/senpaiCrazy.xml", {{"Senpai Pre Explosion", 1, {}}}},
        {"assets/shared/images/weeb/bgFreaks.xml",
         {{"BG girls group", 0, range(0, 13)}, {"BG girls group", 0, range(15, 29)},
          {"BG fangirls dissuaded", 0, range(0, 13)}, {"BG fangirls dissuaded", 0, range(15, 29)}}},
        {"assets/shared/images/limo/limoDancer.xml",
         {{"bg dancer sketch PINK", 0, range(0, 14)}, {"bg dancer sketch PINK", 0, range(15, 29)}}},
        // Stages.
        {"assets/shared/images/christmas/upperBop.xml", {{"Upper Crowd Bob", 1, {}}}},
        {"assets/shared/images/christmas/bottomBop.xml", {{"Bottom Level Boppers", 1, {}}}},
        {"assets/shared/images/christmas/santa.xml", {{"santa idle in fear", 1, {}}}},
        {"assets/shared/images/halloween_bg.xml", {{"halloweem bg0", 1, {}}, {"halloweem bg lightning strike", 1, {}}}},
        {"assets/shared/images/limo/bgLimo.xml", {{"background limo pink", 1, {}}}},
        {"assets/shared/images/limo/limoDrive.xml", {{"Limo stage", 1, {}}}},
        {"assets/shared/images/weeb/petals.xml", {{"PETALS ALL", 1, {}}}},
        {"assets/shared/images/weeb/animatedEvilSchool.xml", {{"background 2", 1, {}}}},
    };
    return t;
}

// For each table row the frames and the picture are loaded first, then every frame's rectangle is
// checked against the picture, and last the row's animations are looked up in the same frame list.
// A frame no animation names is still held to the rectangle rules.
TEST(ContentAtlases, EveryAnimationFindsItsFramesInsideTheImage) {
    for (const auto& row : atlasTable()) {
        // Adds the atlas path to every failure in this pass of the loop. The checks on x, y, w and
        // h below carry no text of their own and could not be placed without it.
        SCOPED_TRACE(row.path);
        const auto frames = loadFrames(row.path);
        ASSERT_FALSE(frames.empty());
        std::string png = row.path;
        // "BOYFRIEND.xml" becomes "BOYFRIEND.png", and "spirit.txt" goes through the same step, so
        // both list formats need no separate case.
        png.replace(png.size() - 4, 4, ".png");
        Image img = loadPng(png);
        ASSERT_TRUE(img.ok());
        // Fresh for each atlas, so names must be unique within one list but may recur in another,
        // as they do in the regular and Christmas sheets.
        std::set<std::string> names;
        for (const auto& f : frames) {
            EXPECT_TRUE(names.insert(f.name).second) << "duplicate frame " << f.name;
            // The rectangle may touch the picture's edges but not pass them: in a picture 100
            // wide, x 90 with w 10 passes and x 91 with w 10 fails. Blocks with no width or height
            // are refused, so a frame cannot be present by name only.
            EXPECT_GE(f.x, 0);
            EXPECT_GE(f.y, 0);
            EXPECT_GT(f.w, 0);
            EXPECT_GT(f.h, 0);
            EXPECT_LE(f.x + f.w, img.width()) << f.name;
            EXPECT_LE(f.y + f.h, img.height()) << f.name;
        }
        for (const auto& a : row.anims) {
            if (a.indices.empty()) {
                EXPECT_GE(std::max(1, a.minFrames), 1);
                // The frame count is cast to int so that it is compared with the signed minimum
                // without a signed/unsigned mix. "BF idle dance" asks for 11 and fails at 10,
                // while a prefix with 1 only has to be found.
                EXPECT_GE(static_cast<int>(byPrefix(frames, a.prefix).size()), std::max(1, a.minFrames)) << a.prefix;
            } else {
                // A negative result counts as not found. Each index is tried on its own, so a gap
                // in a long animation is reported by its number, and the order of the list has no
                // effect here.
                for (int i : a.indices) EXPECT_GE(byIndex(frames, a.prefix, i), 0) << a.prefix << " index " << i;
            }
        }
    }
}

TEST(ContentAtlases, PauseButtonsHaveExactlyOneFramePerPrefix) {
    const auto frames = loadFrames("assets/shared/images/pauseAlt/pauseUI.xml");
    // Equality, unlike the lower bounds in the table test: a second frame under one of these
    // prefixes fails just as a missing one does.
    for (const char* p : {"bluereplay", "yellowreplay", "bluecancel", "cancelyellow"})
        EXPECT_EQ(byPrefix(frames, p).size(), 1u) << p;
}

TEST(ContentAtlases, AlphabetHasEveryGlyphAndANeutralFirstFrame) {
    const auto frames = loadFrames("assets/images/alphabet.xml");
    ASSERT_FALSE(frames.empty());
    // The first frame must not belong to any glyph animation.
    const std::string first = frames.front().name;
    // Collects 92 prefixes: three for each of the 26 letters, ten digits and four punctuation
    // names. Both checks below run over this one list, so a glyph added here is tested for its
    // presence and against the first frame at once.
    std::vector<std::string> prefixes;
    for (char c = 'A'; c <= 'Z'; ++c) {
        prefixes.push_back(std::string(1, c) + " bold");
        prefixes.push_back(std::string(1, c) + " capital");
        // Shifts a capital to its small letter by the fixed distance between the two ranges, 'C'
        // to 'c'. The sum is an int, so it needs the cast to become a character again and not a
        // number.
        prefixes.push_back(std::string(1, static_cast<char>(c - 'A' + 'a')) + " lowercase");
    }
    // A digit's prefix is the single character, so it takes in every frame whose name starts with
    // that digit. That breadth is why the digits are compared with the bold frames once more at
    // the end.
    for (char c = '0'; c <= '9'; ++c) prefixes.push_back(std::string(1, c));
    for (const char* s : {"exclamation point", "apostraphie", "period", "question mark"}) prefixes.push_back(s);
    for (const auto& p : prefixes) {
        EXPECT_FALSE(byPrefix(frames, p).empty()) << p;
        // rfind from position 0 returns 0 only when the first frame's name begins with the prefix;
        // any other outcome passes.
        EXPECT_NE(first.rfind(p, 0), 0u) << "first frame is a glyph of " << p;
    }
    // Plain glyphs stand on the 110-pixel baseline.
    for (const auto& f : frames)
        if (f.name.find("lowercase") != std::string::npos || f.name.find("capital") != std::string::npos) {
            // A trimmed frame is measured by its untrimmed height: a block 60 high in a frame of
            // 110 counts as 110. When frameH is not positive, the block's own height is the whole
            // glyph and is used in its place.
            EXPECT_LE(f.frameH > 0 ? f.frameH : f.h, 110) << f.name;
        }
    // Digits must not pick up bold frames.
    for (char c = '0'; c <= '9'; ++c)
        for (const auto* f : byPrefix(frames, std::string(1, c))) EXPECT_EQ(f->name.find("bold"), std::string::npos);
}

// ---------------------------------------------------------------- plain images

TEST(ContentImages, PlainImagesDecodeWithTheirRequiredSizes) {
    struct Row {
        const char* path;
        int w, h;  // 0: any
    };
    const Row rows[] = {
        {"assets/images/iconGrid.png", 1500, 450},
        {"assets/images/nubloom_logo.png", 0, 0},
        {"assets/images/menuBG.png", 0, 0},
        {"assets/images/menuDesat.png", 0, 0},
        {"assets/images/menuBGBlue.png", 0, 0},
        {"assets/images/storymenu/week0.png", 0, 0},
        {"assets/images/storymenu/week1.png", 0, 0},
        {"assets/shared/images/pauseAlt/pauseBG.png", 0, 0},
        {"assets/shared/images/weeb/spiritFaceForward.png", 0, 0},
        {"assets/shared/images/weeb/pixelUI/hand_textbox.png", 0, 0},
        {"assets/shared/images/healthBar.png", 0, 0},
        {"assets/shared/images/weeb/pixelUI/arrows-pixels.png", 68, 85},
        {"assets/shared/images/weeb/pixelUI/arrowEnds.png", 28, 12},
        {"assets/flx/images/logo/default.png", 0, 0},
        {"assets/flx/images/ui/button.png", 80, 60},
        {"assets/flx/images/ui/cursor.png", 24, 32},
        {"assets/flx/images/transitions/diamond.png", 544, 32},
        {"assets/flx/images/transitions/diagonal_gradient.png", 128, 128},
        {"assets/flx/flx-ui/img/chrome.png", 11, 11},
        {"assets/flx/flx-ui/img/button.png", 18, 54},
        {"assets/flx/flx-ui/img/button_toggle.png", 18, 108},
        {"assets/flx/flx-ui/img/button_thin.png", 18, 54},
        {"assets/flx/flx-ui/img/box.png", 15, 15},
        {"assets/flx/flx-ui/img/invis.png", 4, 4},
        {"assets/flx/flx-ui/img/hilight.png", 4, 4},
        {"assets/flx/flx-ui/img/tooltip_arrow.png", 32, 8},
        {"assets/flx/images/debugger/windowHandle.png", 10, 10},
        {"assets/flx/images/debugger/closeButton.png", 8, 8},
    };
    for (const auto& r : rows) {
        Image img = loadPng(r.path);
        ASSERT_TRUE(img.ok()) << r.path;
        // Zero skips the comparison for that side alone, so a row could fix the width and leave
        // the height open. Rows with 0, 0 still have to decode.
        if (r.w) {
            EXPECT_EQ(img.width(), r.w) << r.path;
        }
        if (r.h) {
            EXPECT_EQ(img.height(), r.h) << r.path;
        }
    }
    // Bare names, turned into paths by the loop below. Only decoding is tested here; the pieces
    // with a fixed size have their own rows in the table above.
    const char* skin[] = {"button", "button_arrow_down", "button_arrow_left", "button_arrow_right", "button_arrow_up",
                          "button_thin", "button_toggle", "check_mark", "check_box", "chrome", "chrome_light",
                          "chrome_flat", "chrome_inset", "radio", "radio_dot", "tab", "tab_back", "box",
                          "dropdown_mark", "plus_mark", "minus_mark", "hilight", "invis", "swatch", "tooltip_arrow",
                          "finger_small", "finger_big"};
    for (const char* s : skin) EXPECT_TRUE(loadPng(std::string("assets/flx/flx-ui/img/") + s + ".png").ok()) << s;
    for (const char* p : {"sick", "good", "bad", "shit", "combo", "ready", "set", "go", "num0", "num9"})
        EXPECT_TRUE(loadPng(std::string("assets/shared/images/") + p + ".png").ok()) << p;
    // The pixel set is not a plain copy of the list above: it has "date" where the other has "go",
    // and its files end in "-pixel.png". Of the digits, only the first and last are sampled in
    // both sets.
    for (const char* p : {"sick", "good", "bad", "shit", "combo", "ready", "set", "date", "num0", "num9"})
        EXPECT_TRUE(loadPng(std::string("assets/shared/images/weeb/pixelUI/") + p + "-pixel.png").ok()) << p;
}

// The debugger's built-in icons and cursors: white or light on a clear
// ground, at their fixed sizes, listed under their engine ids.
TEST(ContentImages, DebuggerImagesAreLightOnClearAtTheirSizes) {
    struct Row {
        const char* name;
        int w, h;
    };
    const Row rows[] = {
        {"windowHandle", 10, 10},          {"closeButton", 8, 8},
        {"interactive", 11, 11},           {"cursorCross", 11, 11},
        {"moverTool", 11, 11},             {"transformTool", 11, 11},
        {"transformCursorDefault", 11, 11}, {"transformCursorRotate", 10, 10},
        {"transformCursorScaleX", 10, 10}, {"transformCursorScaleXY", 10, 10},
        {"transformCursorScaleY", 10, 10},
    };
    const auto recs = records("default");
    for (const auto& r : rows) {
        // The id is the path without its leading "assets/": the record found under
        // "assets/flx/images/debugger/closeButton.png" must carry the id
        // "flx/images/debugger/closeButton.png".
        const std::string id = std::string("flx/images/debugger/") + r.name + ".png";
        SCOPED_TRACE(id);
        ASSERT_TRUE(recs.count("assets/" + id));
        EXPECT_EQ(recs.at("assets/" + id).id, id);
        EXPECT_EQ(recs.at("assets/" + id).type, "IMAGE");
        Image img = loadPng("assets/" + id);
        ASSERT_TRUE(img.ok());
        EXPECT_EQ(img.width(), r.w);
        EXPECT_EQ(img.height(), r.h);
        int shown = 0, clear = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                // Pixels with alpha 0 skip the brightness check, since their colour cannot be
                // seen. Any other alpha, however faint, counts as shown and must be light.
                if (img.alpha(x, y) == 0) {
                    ++clear;
                    continue;
                }
                ++shown;
                // Testing the darkest channel is enough to cover the others: if it reaches 200, so
                // do they. A saturated colour fails even when one of its channels is at full
                // strength.
                EXPECT_GE(img.darkestChannel(x, y), 200) << "dark pixel at " << x << "," << y;
            }
        // These two bounds reject an empty picture and a solid block. The division is
        // whole-number: 40 clear pixels for an 11 x 11 icon, 33 for 10 x 10 and 21 for 8 x 8.
        EXPECT_GE(shown, 8);
        EXPECT_GE(clear, img.width() * img.height() / 3);
    }

    // The pointer's cross is one pixel wide and passes through the centre.
    Image cross = loadPng("assets/flx/images/debugger/cursorCross.png");
    // Compares in both directions, so a missing arm pixel fails and so does a stray one. Column 5
    // and row 5 share the centre, which leaves 21 drawn pixels and 100 clear ones.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) EXPECT_EQ(cross.alpha(x, y) > 0, x == 5 || y == 5) << x << "," << y;

    // The resize handle fills only the lower-right triangle.
    Image handle = loadPng("assets/flx/images/debugger/windowHandle.png");
    // Counts drawn pixels with x + y of 9 or more, the diagonal included. That half has 55 pixels,
    // of which at least 10 must be drawn; the 45 above the diagonal must all be clear.
    int lowerRight = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            if (x + y < 9) EXPECT_EQ(handle.alpha(x, y), 0) << x << "," << y;
            else lowerRight += handle.alpha(x, y) > 0;
        }
    EXPECT_GE(lowerRight, 10);
    Image close = loadPng("assets/flx/images/debugger/closeButton.png");
    // Walks both diagonals at once: i = 2 looks at (2, 2) and (5, 2). Only these 16 pixels are
    // tested, so thicker strokes pass as well.
    for (int i = 0; i < 8; ++i) {
        EXPECT_GT(close.alpha(i, i), 0) << i;
        EXPECT_GT(close.alpha(7 - i, i), 0) << i;
    }
}

TEST(ContentImages, DiamondTileFramesGrowFromFourToAllButTheCorners) {
    Image img = loadPng("assets/flx/images/transitions/diamond.png");
    ASSERT_TRUE(img.ok());
    // Counts pixels of one 32 x 32 frame whose alpha is exactly 255, so softened edges would lower
    // the number. Frames lie side by side: frame 15 starts at x 480, and the picture's width of
    // 544 holds frames 0 to 16.
    auto opaque = [&](int frame) {
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) n += img.alpha(frame * 32 + x, y) == 255;
        return n;
    };
    // Exact counts at both ends of the growth: nothing, then 4 pixels, then 12 short of the full
    // 1024, then all of it. Frames 2 to 14 are not compared, so a change to them alone goes
    // unnoticed here.
    EXPECT_EQ(opaque(0), 0);
    EXPECT_EQ(opaque(1), 4);
    EXPECT_EQ(opaque(15), 1012);
    EXPECT_EQ(opaque(16), 1024);
}

TEST(ContentImages, IconGridTilesAreAllDrawnExceptTheUnusedOnes) {
    Image img = loadPng("assets/images/iconGrid.png");
    ASSERT_TRUE(img.ok());
    // Tiles are 150 pixels square and numbered row by row, ten to a row: tile 23 starts at x 450,
    // y 300. Thirty of them fill the 1500 x 450 sheet.
    for (int t = 0; t < 30; ++t) {
        int n = 0;
        // Every third pixel both ways gives 2500 samples per tile, enough to tell a drawing from a
        // blank without reading all 22500. More than 200 must show something, about 8 percent.
        for (int y = 0; y < 150; y += 3)
            for (int x = 0; x < 150; x += 3) n += img.alpha((t % 10) * 150 + x, (t / 10) * 150 + y) > 0;
        // Tiles 24 to 27 may hold anything, or nothing; their count is dropped.
        if (t >= 24 && t <= 27) continue;
        EXPECT_GT(n, 200) << "tile " << t;
    }
}

// ---------------------------------------------------------------- sounds

TEST(ContentSounds, EverySoundDecodesWithItsRequiredLength) {
    struct Row {
        const char* path;
        // Both limits are inclusive. The lower one guards against a sound that ends too early for
        // its use, the upper one against one that runs on.
        double minSeconds, maxSeconds;
    };
    // About 0.588 s. The menu music must last at least 16 of these beats, roughly 9.41 s, which
    // also covers the 15 beats measured in the beat test below.
    const double beat102 = 60.0 / 102;
    const Row rows[] = {
        {"assets/sounds/scrollMenu.ogg", 0.01, 0.5},
        {"assets/sounds/confirmMenu.ogg", 0.5, 2},
        {"assets/sounds/cancelMenu.ogg", 0.05, 1},
        {"assets/sounds/GF_1.ogg", 0.01, 0.3},
        {"assets/sounds/GF_4.ogg", 0.01, 0.3},
        {"assets/music/freakyMenu.ogg", 16 * beat102, 600},
        {"assets/shared/sounds/train_passes.ogg", 4.7001, 60},
        {"assets/shared/sounds/zvg_loss_sfx.ogg", 1, 4},
        {"assets/shared/sounds/zvg_loss_sfx-pixel.ogg", 1, 4},
        {"assets/shared/sounds/ANGRY_TEXT_BOX.ogg", 0.5, 2},
        {"assets/shared/sounds/clickText.ogg", 0.01, 0.5},
        {"assets/shared/sounds/pixelText.ogg", 0.01, 0.2},
        {"assets/shared/sounds/ANGRY.ogg", 0.1, 5},
        {"assets/shared/sounds/Lights_Turn_On.ogg", 0.1, 5},
        {"assets/shared/sounds/Lights_Shut_off.ogg", 0.1, 5},
        {"assets/shared/sounds/carPass0.ogg", 0.1, 5},
        {"assets/shared/sounds/carPass1.ogg", 0.1, 5},
        {"assets/shared/sounds/thunder_1.ogg", 0.1, 5},
        {"assets/shared/sounds/thunder_2.ogg", 0.1, 5},
        // Outlasts the school intro's 3.2 s wait and 1.6 s fade to white.
        {"assets/shared/sounds/Senpai_Dies.ogg", 5.4, 6},
        {"assets/shared/sounds/missnote1.ogg", 0.05, 1},
        {"assets/shared/sounds/missnote3.ogg", 0.05, 1},
        {"assets/shared/sounds/intro3.ogg", 0.1, 1.5},
        {"assets/shared/sounds/introGo-pixel.ogg", 0.1, 1.5},
        {"assets/shared/music/breakfast.ogg", 5, 600},
        {"assets/shared/music/gameOver.ogg", 5, 600},
        {"assets/shared/music/gameOver-pixel.ogg", 5, 600},
        {"assets/shared/music/gameOverEnd.ogg", 2.7, 10},
        {"assets/shared/music/gameOverEnd-pixel.ogg", 2.7, 10},
        {"assets/shared/music/Vuvizore.ogg", 5, 600},
        {"assets/shared/music/VuvizoreScary.ogg", 5, 600},
        {"assets/flx/sounds/beep.ogg", 0.05, 0.5},
        {"assets/flx/sounds/flx.ogg", 1, 3.5},
    };
    for (const auto& r : rows) {
        const Audio a = loadOgg(r.path);
        // Has to come before the other checks, since length and peak mean nothing for a file that
        // did not decode. The peak check then catches a file of the right length with next to no
        // sound in it.
        ASSERT_TRUE(a.ok) << r.path;
        EXPECT_GE(a.seconds, r.minSeconds) << r.path;
        EXPECT_LE(a.seconds, r.maxSeconds) << r.path;
        EXPECT_GT(a.peak, 0.05) << r.path << " is silent";
    }
}

TEST(ContentSounds, MenuMusicHasABeatEvery102ndOfAMinute) {
    const Audio a = loadOgg("assets/music/freakyMenu.ogg", true);
    ASSERT_TRUE(a.ok);
    // Energy right after each beat is well above the energy just before it.
    const double beat = 60.0 / 102;
    int louder = 0;
    // Starts at 1 because the window before beat 0 would reach back to -0.12 s, ahead of the
    // music. That leaves 15 beats to compare.
    for (int b = 1; b < 16; ++b) {
        // Both windows are 0.05 s long, so their levels compare directly. For beat 1 they run from
        // about 0.588 to 0.638 s and from 0.468 to 0.518 s. The 0.07 s gap keeps an onset that
        // falls slightly early out of the quiet window.
        const double on = a.rms(b * beat, b * beat + 0.05);
        const double before = a.rms(b * beat - 0.12, b * beat - 0.07);
        // Adds 1 when the beat is more than 30 percent louder. Two silent windows give 0 > 0,
        // which is false, so silence never counts as a beat.
        louder += on > before * 1.3;
    }
    // Three of the 15 beats may miss the ratio, which leaves room for sustained notes or a softer
    // beat without losing the tempo check.
    EXPECT_GE(louder, 12);
}

TEST(ContentSounds, StreamSerialNumbersDifferBetweenFiles) {
    // Ogg tells logical streams apart by serial number. A set drops repeats, so its final size
    // shows whether two files share one.
    std::set<long> serials;
    for (const char* p : {"assets/sounds/scrollMenu.ogg", "assets/sounds/confirmMenu.ogg", "assets/music/freakyMenu.ogg",
                          "assets/songs/tutorial/Inst.ogg", "assets/songs/tutorial/Voices.ogg"}) {
        const long s = oggSerial(p);
        // -1 stands for a serial that could not be read. It goes into the set all the same, so
        // this check names the file while the size check alone would not.
        EXPECT_NE(s, -1) << p;
        serials.insert(s);
    }
    EXPECT_EQ(serials.size(), 5u);
}

}  // namespace
