#include <gtest/gtest.h>

#include <string>

#include "source/Replay.h"

using namespace game;

namespace {

TEST(ReplayTest, ARecordingReplayStartsWithTheDefaults) {
    Replay rep("na");
    EXPECT_EQ(rep.path, "na");
    EXPECT_EQ(Replay::version, "1.0");
    EXPECT_EQ(rep.replay.songName, "Tutorial");
    EXPECT_EQ(rep.replay.songDiff, 1);
    EXPECT_TRUE(rep.replay.keyPresses.empty());
    EXPECT_TRUE(rep.replay.keyReleases.empty());
    EXPECT_EQ(rep.replay.replayGameVer, "1.0");
    // "YYYY-MM-DD hh:mm:ss"
    const std::string& t = rep.replay.timestamp;
    ASSERT_EQ(t.size(), 19u);
    for (std::size_t i : {4u, 7u}) EXPECT_EQ(t[i], '-');
    EXPECT_EQ(t[10], ' ');
    for (std::size_t i : {13u, 16u}) EXPECT_EQ(t[i], ':');

    rep.replay.keyPresses.push_back({"left", -250.5});
    rep.replay.keyReleases.push_back({"left", -100});
    EXPECT_EQ(rep.replay.keyPresses[0], (ReplayKeyEvent{"left", -250.5}));
}

}  // namespace
