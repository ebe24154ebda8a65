// A second run of the generator gives the same bytes, and leaves alone the
// files the game writes into the tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include "tests/tools/ContentTestSupport.h"

namespace {

using namespace contenttest;

// Runs the generator program into a scratch directory that already holds four fonts, a replay and
// an offset file, then checks the outcome against the tree under dataRoot(). Both trees are read
// into maps from root-relative path to file bytes, so files pair up by path although their roots
// differ. The seed files must be in place before the command runs, and the snapshots are taken
// after it.
std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out[fs::relative(e.path(), root).generic_string()] = readText(e.path());
    return out;
}

TEST(ContentRegeneration, SecondRunIsByteIdenticalAndKeepsGameFiles) {
    const fs::path dir = fs::temp_directory_path() / ("torv-content-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    for (const char* f : {"assets/fonts/vcr.ttf", "assets/fonts/pixel.otf", "assets/fonts/nokiafc22.ttf",
                          "assets/fonts/monsterrat.ttf"}) {
        fs::create_directories((dir / f).parent_path());
        fs::copy_file(dataRoot() / f, dir / f);
    }
    // Files the game writes: a replay and a per-song offset.
    fs::create_directories(dir / "assets/replays");
    fs::create_directories(dir / "assets/data/tutorial");
    const std::string replay =
        R"({"timestamp":"2026-12-16 16:15:00","keyPresses":[{"key":"left","time":-250.5}],"keyReleases":[],)"
        R"("replayGameVer":"1.0","songDiff":1,"songName":"tutorial"})";
    const fs::path replayFile = dir / "assets/replays/replay-Tutorial-time1765900000123.torvReplay";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the generator starts. Binary mode keeps the text free of newline translation.
    std::ofstream(replayFile, std::ios::binary) << replay;
    std::ofstream(dir / "assets/data/tutorial/12.5.offset");

    const std::string cmd = std::string("\"") + TORV_CONTENT_EXE + "\" --out \"" + dir.string() + "\" --jobs 2";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    EXPECT_EQ(readText(replayFile), replay) << "a replay in the tree is kept byte for byte";
    EXPECT_TRUE(fs::exists(dir / "assets/data/tutorial/12.5.offset"));
    const std::string manifest = readText(dir / "manifest/default.json");
    EXPECT_EQ(manifest.find(".offset"), std::string::npos);
    EXPECT_EQ(manifest.find("replays"), std::string::npos);

    const auto fresh = tree(dir);
    const auto built = tree(dataRoot());
    size_t compared = 0;
    // The lookup goes from the fresh tree to the built one, so dataRoot() may hold further files.
    // The two seeded game files are skipped because they exist only here.
    for (const auto& [path, bytes] : fresh) {
        if (path.find("replays/") != std::string::npos || path.find(".offset") != std::string::npos) continue;
        auto it = built.find(path);
        ASSERT_NE(it, built.end()) << path;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files' whole contents.
        EXPECT_TRUE(it->second == bytes) << path << " differs between runs";
        ++compared;
    }
    // Without a minimum, a run that wrote almost nothing would pass the loop.
    EXPECT_GT(compared, 300u);
    fs::remove_all(dir);
}

}  // namespace
