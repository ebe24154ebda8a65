/*
 * Checks the score table from key format to disk, then the posting of scores and medals to an
 * online session. Scores go into the static map Highscore::songScores and from there to the slot
 * file, which the tests decode again to see what a later run would find. The posting tests add a
 * fake client that records what it is sent. Because the map, the client and the login flag are
 * static, the fixtures reset them around each test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/util/Dynamic.h"
#include "source/Highscore.h"
#include "source/NGio.h"
#include "tests/source/RulesTestSupport.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

class HighscoreTest : public game::testing::RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        Highscore::songScores.clear();
    }
    void TearDown() override {
        Highscore::songScores.clear();
        RulesTest::TearDown();
    }
    // What the next run would read: the slot file decoded afresh.
    flx::Dynamic stored() {
        auto json = nlohmann::ordered_json::parse(readFile(slotFile()), nullptr, false);
        return json.is_discarded() ? flx::Dynamic() : flx::Dynamic::fromJson(json);
    }
};

// Just 0 and 2 add a suffix. Any other number, including 3 and -1, gives the bare name and so
// shares the key of difficulty 1.
TEST(HighscoreFormat, DifficultySuffixes) {
    struct Row {
        const char* song;
        int diff;
        const char* key;
    };
    const Row rows[] = {
        {"tutorial", 0, "tutorial-easy"}, {"tutorial", 1, "tutorial"},   {"tutorial", 2, "tutorial-hard"},
        {"tutorial", 3, "tutorial"},      {"Bopeebo", 2, "Bopeebo-hard"}, {"tutorial", -1, "tutorial"},
    };
    for (const Row& r : rows) EXPECT_EQ(Highscore::formatSong(r.song, r.diff), r.key);
}

// A song without an entry takes whatever is offered first, even -50; a missing entry is not
// treated as a 0 to beat. After that a score must be strictly higher, so 0 replaces -50 but 900
// does not replace 1200.
TEST_F(HighscoreTest, OnlyAHigherScoreReplacesTheStoredOne) {
    struct Row {
        const char* name;
        int offered;
        int kept;
    };
    // One song, offered in order: each row sees the result of the rows above.
    const Row rows[] = {
        {"first, negative", -50, -50}, {"later 0", 0, 0},     {"higher", 1200, 1200},
        {"equal", 1200, 1200},         {"lower", 900, 1200},  {"higher again", 1300, 1300},
    };
    for (const Row& r : rows) {
        Highscore::saveScore("bopeebo", r.offered, 2);
        EXPECT_EQ(Highscore::songScores["bopeebo-hard"], r.kept) << r.name;
        // The file is read after every offer, which shows that a save is on disk as soon as it
        // returns.
        EXPECT_EQ(stored().get("songScores").get("bopeebo-hard"), flx::Dynamic(r.kept)) << r.name;
    }
    EXPECT_EQ(Highscore::getScore("bopeebo", 2), 1300);
}

TEST_F(HighscoreTest, WeekScoresUseTheWeekKey) {
    Highscore::saveWeekScore(3, 1000, 2);
    EXPECT_EQ(Highscore::songScores.count("week3-hard"), 1u);
    EXPECT_EQ(Highscore::getWeekScore(3, 2), 1000);
    Highscore::saveWeekScore();  // week 1, score 0, easy
    // at() throws for a missing key, so this proves that the 0 was really stored; operator[] would
    // create one and hide the difference.
    EXPECT_EQ(Highscore::songScores.at("week1-easy"), 0);
    Highscore::saveScore("fresh");  // score 0, easy
    EXPECT_EQ(Highscore::songScores.at("fresh-easy"), 0);
}

TEST_F(HighscoreTest, ReadingAnUnknownScoreStoresAndFlushesAZero) {
    // No file exists yet, so the one decoded below can only have been written by the read.
    EXPECT_FALSE(fs::exists(slotFile()));
    EXPECT_EQ(Highscore::getScore("spookeez", 1), 0);
    EXPECT_EQ(Highscore::songScores.at("spookeez"), 0);
    EXPECT_EQ(stored().get("songScores").get("spookeez"), flx::Dynamic(0));
    EXPECT_EQ(Highscore::getWeekScore(6, 0), 0);
    EXPECT_EQ(stored().get("songScores").get("week6-easy"), flx::Dynamic(0));
}

TEST_F(HighscoreTest, ScoreSurvivesAReloadOfTheSlot) {
    Highscore::saveScore("dadbattle", 5000, 1);
    // A new entry in the nested map is a different record: it is written.
    Highscore::saveScore("fresh", 300, 0);
    ASSERT_TRUE(flx::FlxG::save->flush());
    flx::Dynamic fromDisk = stored();
    EXPECT_EQ(fromDisk.get("songScores").get("dadbattle"), flx::Dynamic(5000));
    EXPECT_EQ(fromDisk.get("songScores").get("fresh-easy"), flx::Dynamic(300));

    // The next run: the record decoded from the file, read through load.
    Highscore::songScores.clear();
    data() = fromDisk;
    Highscore::load();
    EXPECT_EQ(Highscore::getScore("dadbattle", 1), 5000);
    EXPECT_EQ(Highscore::getScore("fresh", 0), 300);
}

TEST_F(HighscoreTest, LoadTakesOnlyATextKeyedMap) {
    Highscore::songScores["kept"] = 7;
    // An array or a missing entry is ignored and leaves the map in memory as it was.
    data().set("songScores", flx::Dynamic::array());
    Highscore::load();
    EXPECT_EQ(Highscore::songScores.at("kept"), 7);
    data().remove("songScores");
    Highscore::load();
    EXPECT_EQ(Highscore::songScores.at("kept"), 7);
    flx::Dynamic map = flx::Dynamic::map();
    map.set("pico-hard", 4200);
    map.set("edited", 12.9);
    data().set("songScores", map);
    Highscore::load();
    // A valid map replaces the old content instead of merging with it, so "kept" is gone.
    EXPECT_EQ(Highscore::songScores.size(), 2u);
    EXPECT_EQ(Highscore::songScores.at("pico-hard"), 4200);
    // A fractional value is cut, not rounded: 12.9 becomes 12.
    EXPECT_EQ(Highscore::songScores.at("edited"), 12);
}

// A logged-in session's client: two boards share a song's name, one is a
// week's.
class FakeScoreClient : public NGioClient {
public:
    struct Post {
        int board;
        int score;
        std::string tag;
        // Lets whole vectors of posts be compared, order included.
        bool operator==(const Post&) const = default;
    };
    std::vector<ScoreBoard> scoreBoards() const override {
        // Board 13 carries the name of a stored key. It must get no posts, since boards are
        // matched by the plain song name.
        return {{10, "bopeebo"}, {11, "Week 3"}, {12, "bopeebo"}, {13, "bopeebo-hard"}};
    }
    // Records the stored best at the moment of posting, or -1 if there is none, to reveal whether
    // the post comes before or after the score is stored.
    void postScore(int board, int score, const std::string& tag) override {
        // The stored best is compared after the post.
        bests.push_back(Highscore::songScores.count("bopeebo-hard") ? Highscore::songScores["bopeebo-hard"] : -1);
        posts.push_back({board, score, tag});
    }
    // Three answers are possible: 1 is locked, 2 is already unlocked, and any other id is not in
    // the list.
    std::optional<bool> medalUnlocked(int id) const override {
        if (id == 1) return false;
        if (id == 2) return true;
        return std::nullopt;
    }
    void sendMedalUnlock(int id) override { unlocks.push_back(id); }
    std::vector<Post> posts;
    std::vector<int> bests;
    std::vector<int> unlocks;
};

class HighscorePostTest : public HighscoreTest {
protected:
    void SetUp() override {
        HighscoreTest::SetUp();
        // NGio gets a pointer to a member of this fixture, so TearDown must take it back before
        // the fixture is destroyed.
        NGio::setClient(&client);
    }
    void TearDown() override {
        NGio::setClient(nullptr);
        NGio::isLoggedIn = false;
        HighscoreTest::TearDown();
    }
    FakeScoreClient client;
};

TEST_F(HighscorePostTest, EveryOfferedScoreIsPostedOnceToTheBoardsOfItsPlainName) {
    NGio::isLoggedIn = true;
    using Post = FakeScoreClient::Post;
    Highscore::saveScore("bopeebo", 1200, 2);
    Highscore::saveScore("bopeebo", 900, 2);  // lower: posted all the same
    // Each offer goes to both boards of that name in list order before the next offer is handled.
    EXPECT_EQ(client.posts, (std::vector<Post>{{10, 1200, "Uhh meow?"},
                                               {12, 1200, "Uhh meow?"},
                                               {10, 900, "Uhh meow?"},
                                               {12, 900, "Uhh meow?"}}));
    // Nothing was stored when 1200 was posted, hence -1 twice; when 900 was posted the best was
    // already 1200.
    EXPECT_EQ(client.bests, (std::vector<int>{-1, -1, 1200, 1200}));
    EXPECT_EQ(Highscore::songScores.at("bopeebo-hard"), 1200);

    client.posts.clear();
    Highscore::saveWeekScore(3, 1000, 2);
    // The board is found by the name "Week 3", while the score is stored under week3-hard.
    EXPECT_EQ(client.posts, (std::vector<Post>{{11, 1000, "Uhh meow?"}}));
    EXPECT_EQ(Highscore::songScores.at("week3-hard"), 1000);
    client.posts.clear();
    Highscore::saveScore("unknown song", 5);
    EXPECT_TRUE(client.posts.empty()) << "no board of that name";
}

// The client is set but the login flag is not, so the flag alone must hold back posts and unlocks.
// Medal 1 is used because it would be sent if logged in.
TEST_F(HighscorePostTest, LoggedOutNothingIsSentAndScoresAreStoredTheSame) {
    Highscore::saveScore("bopeebo", 1200, 2);
    Highscore::saveWeekScore(3, 1000, 2);
    NGio::unlockMedal(1);
    EXPECT_TRUE(client.posts.empty());
    EXPECT_TRUE(client.unlocks.empty());
    EXPECT_EQ(Highscore::songScores.at("bopeebo-hard"), 1200);
    EXPECT_EQ(Highscore::songScores.at("week3-hard"), 1000);
}

TEST_F(HighscorePostTest, OnlyALockedListedMedalIsUnlocked) {
    NGio::isLoggedIn = true;
    for (int id : {1, 2, 3}) NGio::unlockMedal(id);  // locked, unlocked, not in the list
    // A medal that is not in the list is treated like an unlocked one: nothing is sent.
    EXPECT_EQ(client.unlocks, std::vector<int>{1});
}

}  // namespace
