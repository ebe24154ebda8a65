/*
 * Checks how often Highscore writes the slot file while a batch is open and when it ends. Each
 * table row opens a batch, runs its calls and closes it, comparing the flush counter before and
 * after each stage and then looking for a key in the file. The score map and the counter are
 * static, so the map is cleared for each row and the counter is read as differences.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "source/Highscore.h"
#include "tests/source/RulesTestSupport.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

class HighscoreBatchTest : public game::testing::RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        Highscore::songScores.clear();
    }
    void TearDown() override {
        Highscore::songScores.clear();
        RulesTest::TearDown();
    }
    // Searches the raw text of the file, so a key is given with its difficulty suffix; a missing
    // file counts as not having it.
    bool slotHas(const std::string& key) {
        return fs::exists(slotFile()) && readFile(slotFile()).find(key) != std::string::npos;
    }
};

// Reads of never-played keys inside a batch stay in memory until the batch
// ends; a real score still goes out at once.
TEST_F(HighscoreBatchTest, FirstReadsAreHeldBackUntilTheBatchEnds) {
    struct Row {
        const char* name;
        std::function<void()> inside;
        int flushesInside;
        int flushesAtEnd;
        const char* keyOnDisk;
    };
    const Row rows[] = {
        {"reads only", [] {
             Highscore::getScore("Bopeebo", 2);
             Highscore::getScore("Fresh", 2);
             Highscore::getWeekScore(1, 2);
         },
         0, 1, "week1-hard"},
        {"nothing new", [] {}, 0, 0, nullptr},
        {"a real score carries the zeros", [] {
             Highscore::getScore("Bopeebo", 2);
             Highscore::saveScore("South", 500, 2);
         },
         1, 0, "Bopeebo-hard"},
        {"nested batch writes at the outer end", [] {
             Highscore::beginBatch();
             Highscore::getScore("Pico", 2);
             Highscore::endBatch();
         },
         0, 1, "Pico-hard"},
    };
    for (const Row& r : rows) {
        Highscore::songScores.clear();
        const int start = Highscore::flushCount();
        Highscore::beginBatch();
        r.inside();
        EXPECT_EQ(Highscore::flushCount() - start, r.flushesInside) << r.name;
        const int beforeEnd = Highscore::flushCount();
        Highscore::endBatch();
        EXPECT_EQ(Highscore::flushCount() - beforeEnd, r.flushesAtEnd) << r.name;
        if (r.keyOnDisk) {
            EXPECT_TRUE(slotHas(r.keyOnDisk)) << r.name;
        }
    }
    // Outside a batch the first read writes at once, as before; an
    // unmatched end changes nothing.
    const int before = Highscore::flushCount();
    // If the extra end pushed the nesting below zero or flushed by itself, the count after the
    // next read would not be exactly one higher.
    Highscore::endBatch();
    Highscore::getScore("Thorns", 2);
    EXPECT_EQ(Highscore::flushCount(), before + 1);
    EXPECT_TRUE(slotHas("Thorns-hard"));
}

}  // namespace
