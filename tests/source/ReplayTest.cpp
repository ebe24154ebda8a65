#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/debug/Trace.h"
#include "source/Replay.h"
#include "source/Song.h"
#include "tests/support/NoFileWrites.h"
#include "tests/support/StderrPipe.h"

using namespace game;

namespace {

namespace fs = std::filesystem;

// Collects the traced lines while alive.
class TraceLines {
public:
    TraceLines() : _old(flx::getTraceFunction()) { flx::setTraceFunction(flx::TraceFunction{&record, this}); }
    ~TraceLines() { flx::setTraceFunction(_old); }
    std::string all() const {
        std::string s;
        for (const std::string& l : lines) s += l + "\n";
        return s;
    }
    std::vector<std::string> lines;

private:
    static void record(void* self, const flx::Dynamic& value, const flx::TracePosition&) {
        static_cast<TraceLines*>(self)->lines.push_back(flx::traceText(value));
    }
    flx::TraceFunction _old;
};

long long fixedMs() { return 1765900000123; }

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A replays folder of the test's own, as the working directory's.
class ReplayFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        flx::FlxG::boot();
        char tmpl[] = "/tmp/torv-replays-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        fs::create_directories(root / "replays");
        oldFolder = Replay::folder;
        Replay::folder = (root / "replays").string() + "/";
        oldClock = Replay::epochMs;
    }
    void TearDown() override {
        Replay::folder = oldFolder;
        Replay::epochMs = oldClock;
        std::error_code ec;
        fs::permissions(root / "replays", fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }
    void put(const std::string& name, const std::string& text) const {
        std::ofstream(root / "replays" / name, std::ios::binary) << text;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(root / "replays")) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path root;
    std::string oldFolder;
    long long (*oldClock)() = nullptr;
};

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
}

TEST_F(ReplayFileTest, SavedFileHasTheNameMembersAndNumbersOfTheFormatAndLoadsBack) {
    Replay::epochMs = &fixedMs;
    Replay rep("na");
    rep.replay.songName = "ignored";
    rep.replay.songDiff = 0;
    rep.replay.keyPresses = {{"left", -250.5}, {"up", 1000}, {"right", 1234.0625}};
    rep.replay.keyReleases = {{"left", -100}, {"up", 1016.66666666667}};
    const std::optional<std::string> name = rep.SaveReplay("Satin-Panties", 2);
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, "replay-Satin-Panties-time1765900000123.torvReplay") << "the chart's capitals are kept";
    ASSERT_EQ(names(), std::vector<std::string>{*name}) << "no temporary file is left";

    const std::string text = readAll(root / "replays" / *name);
    const std::string head = "{\"timestamp\":\"";
    ASSERT_EQ(text.compare(0, head.size(), head), 0) << text;
    const std::string stamp = text.substr(head.size(), 19);
    EXPECT_EQ(stamp[4], '-');
    EXPECT_EQ(stamp[10], ' ');
    EXPECT_EQ(stamp[16], ':');
    EXPECT_EQ(text.substr(head.size() + 19),
              "\",\"keyPresses\":[{\"key\":\"left\",\"time\":-250.5},{\"key\":\"up\",\"time\":1000},"
              "{\"key\":\"right\",\"time\":1234.0625}],\"keyReleases\":[{\"key\":\"left\",\"time\":-100},"
              "{\"key\":\"up\",\"time\":1016.66666666667}],\"replayGameVer\":\"1.0\",\"songDiff\":2,"
              "\"songName\":\"satin-panties\"}");

    TraceLines traces;
    std::shared_ptr<Replay> back = Replay::LoadReplay(*name);
    EXPECT_TRUE(back->loaded);
    EXPECT_TRUE(back->playable());
    EXPECT_EQ(back->path, *name);
    EXPECT_EQ(back->replay.songName, "satin-panties");
    EXPECT_EQ(back->replay.songDiff, 2);
    EXPECT_EQ(back->replay.timestamp, stamp);
    EXPECT_EQ(back->replay.replayGameVer, "1.0");
    EXPECT_EQ(back->replay.keyPresses, rep.replay.keyPresses);
    ASSERT_EQ(back->replay.keyReleases.size(), 2u);
    EXPECT_DOUBLE_EQ(back->replay.keyReleases[1].time, 1016.66666666667);
    EXPECT_NE(traces.all().find("basic replay data:\nSong Name: satin-panties\nSong Diff: 2\nKeys Length: 3"),
              std::string::npos)
        << traces.all();
}

TEST_F(ReplayFileTest, SavesInOneMillisecondNeverReplaceEachOther) {
    Replay::epochMs = &fixedMs;
    Replay first("na"), second("na"), third("na");
    first.replay.keyPresses = {{"left", 1}};
    second.replay.keyPresses = {{"down", 2}};
    ASSERT_EQ(first.SaveReplay("Bopeebo", 1), "replay-Bopeebo-time1765900000123.torvReplay");
    const std::string firstText = readAll(root / "replays" / "replay-Bopeebo-time1765900000123.torvReplay");
    EXPECT_EQ(second.SaveReplay("Bopeebo", 1), "replay-Bopeebo-time1765900000123-1.torvReplay");
    EXPECT_EQ(third.SaveReplay("Bopeebo", 1), "replay-Bopeebo-time1765900000123-2.torvReplay");
    EXPECT_EQ(readAll(root / "replays" / "replay-Bopeebo-time1765900000123.torvReplay"), firstText);
    EXPECT_EQ(names().size(), 3u);
}

TEST_F(ReplayFileTest, EmptyReplayLoadsAndAMissingOneKeepsTheDefaults) {
    Replay empty("na");
    const std::optional<std::string> name = empty.SaveReplay("Tutorial", 1);
    ASSERT_TRUE(name);
    EXPECT_NE(readAll(root / "replays" / *name).find("\"keyPresses\":[],\"keyReleases\":[]"), std::string::npos);
    {
        TraceLines traces;
        std::shared_ptr<Replay> back = Replay::LoadReplay(*name);
        EXPECT_TRUE(back->loaded);
        EXPECT_TRUE(back->playable());
        EXPECT_NE(traces.all().find("Keys Length: 0"), std::string::npos) << traces.all();
    }
    TraceLines traces;
    ::testing::internal::CaptureStderr();
    std::shared_ptr<Replay> missing = Replay::LoadReplay("replay-None-time1.torvReplay");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(missing->loaded);
    EXPECT_FALSE(missing->playable()) << "the defaults of a failed read are no replay to play";
    EXPECT_EQ(missing->replay.songName, "Tutorial");
    EXPECT_EQ(missing->replay.songDiff, 1);
    EXPECT_TRUE(missing->replay.keyPresses.empty());
    EXPECT_NE(traces.all().find("failed!\n"), std::string::npos) << traces.all();
    EXPECT_NE(traces.all().find("loading "), std::string::npos);
    EXPECT_NE(err.find("[WARNING] "), std::string::npos);
    EXPECT_NE(err.find("replay-None-time1.torvReplay"), std::string::npos) << err;
}

TEST(ReplayParseTest, ReadsByMemberNameAndDropsWhatIsNotAReplay) {
    struct Case {
        const char* name;
        std::string text;
        bool read;
        const char* song;
        int diff;
        std::size_t presses, releases, dropped;
        const char* version;
    };
    const std::string deep = std::string(65, '[') + std::string(65, ']');
    const Case cases[] = {
        {"members in another order", R"({"songName":"bopeebo","songDiff":2,"keyReleases":[],"replayGameVer":"1.0",
            "keyPresses":[{"time":5,"key":"up"}],"timestamp":"2026-01-02 03:04:05"})",
         true, "bopeebo", 2, 1, 0, 0, "1.0"},
        {"no keyReleases", R"({"songName":"fresh","songDiff":1,"keyPresses":[{"key":"left","time":1}]})", true, "fresh",
         1, 1, 0, 0, ""},
        {"lists of another type", R"({"songName":"fresh","songDiff":0,"keyPresses":"many","keyReleases":{}})", true,
         "fresh", 0, 0, 0, 0, ""},
        {"bad keys and times", R"({"songName":"fresh","songDiff":1,"keyPresses":[{"key":"jump","time":1},
            {"key":"left","time":"NaN"},{"key":"left"},7,{"key":"down","time":2}],
            "keyReleases":[{"key":"DOWN","time":3},{"key":"down","time":null}]})",
         true, "fresh", 1, 1, 0, 6, ""},
        {"a fractional difficulty", R"({"songName":"fresh","songDiff":1.5})", true, "fresh", Replay::kNoDifficulty, 0,
         0, 0, ""},
        {"a difficulty out of range", R"({"songName":"fresh","songDiff":1e300})", true, "fresh",
         Replay::kNoDifficulty, 0, 0, 0, ""},
        {"a song name of another type", R"({"songName":7,"songDiff":1})", true, "", 1, 0, 0, 0, ""},
        {"not JSON", "replay", false, "", 0, 0, 0, 0, ""},
        {"cut short", R"({"songName":"fresh","keyPresses":[{"key":"left")", false, "", 0, 0, 0, 0, ""},
        {"not an object", "[1,2]", false, "", 0, 0, 0, 0, ""},
        {"too deep", deep, false, "", 0, 0, 0, 0, ""},
        {"empty", "", false, "", 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Replay::Parsed p = Replay::parse(c.text);
        ASSERT_EQ(p.data.has_value(), c.read) << p.error;
        if (!c.read) {
            EXPECT_FALSE(p.error.empty());
            continue;
        }
        EXPECT_EQ(p.data->songName, c.song);
        EXPECT_EQ(p.data->songDiff, c.diff);
        EXPECT_EQ(p.data->keyPresses.size(), c.presses);
        EXPECT_EQ(p.data->keyReleases.size(), c.releases);
        EXPECT_EQ(p.dropped, c.dropped);
        EXPECT_EQ(p.data->replayGameVer, c.version);
    }
}

TEST_F(ReplayFileTest, OnlyReadableReplaysNamingASongAndDifficultyArePlayable) {
    const std::string good = R"({"songName":"bopeebo","songDiff":2,"keyPresses":[],"keyReleases":[]})";
    put("good.torvReplay", good);
    put("escape.torvReplay", R"({"songName":"../../etc","songDiff":2})");
    put("upper.torvReplay", R"({"songName":"Bopeebo","songDiff":2})");
    put("diff3.torvReplay", R"({"songName":"bopeebo","songDiff":3})");
    put("nodiff.torvReplay", R"({"songName":"bopeebo"})");
    put("replay.json", good);
    put("huge.torvReplay", std::string(Replay::kMaxFileBytes + 1, ' '));
    fs::create_directories(root / "replays" / "folder.torvReplay");
    std::ofstream(root / "outside.torvReplay") << good;
    fs::create_symlink(root / "outside.torvReplay", root / "replays" / "out.torvReplay");
    fs::create_symlink(root / "replays" / "good.torvReplay", root / "replays" / "link.torvReplay");

    struct Case {
        const char* name;
        bool loaded, playable;
    };
    const Case cases[] = {
        {"good.torvReplay", true, true},
        {"upper.torvReplay", true, true},
        {"link.torvReplay", true, true},  // a link to a file inside the folder
        {"escape.torvReplay", true, false},
        {"diff3.torvReplay", true, false},
        {"nodiff.torvReplay", true, false},
        {"replay.json", false, false},
        {"huge.torvReplay", false, false},
        {"folder.torvReplay", false, false},
        {"out.torvReplay", false, false},
        {"../outside.torvReplay", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        std::shared_ptr<Replay> rep = Replay::LoadReplay(c.name);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(rep->loaded, c.loaded);
        EXPECT_EQ(rep->playable(), c.playable);
        if (!c.loaded) {
            EXPECT_NE(err.find("[WARNING] "), std::string::npos) << "a refused file is named on stderr";
            EXPECT_EQ(rep->replay.songName, "Tutorial");
        }
    }
}

TEST_F(ReplayFileTest, ASongNameThatIsNoFileNameOrAFailedWriteSavesNothingAndWarns) {
    Replay::epochMs = &fixedMs;
    put("replay-Keep-time1.torvReplay", "kept");
    Replay rep("na");
    rep.replay.keyPresses = {{"left", 1}};
    for (const char* song : {"../x", "a/b", "..", ""}) {
        SCOPED_TRACE(song);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(rep.SaveReplay(song, 1));
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("[WARNING] Replay not saved"), std::string::npos) << err;
    }
    EXPECT_EQ(names(), std::vector<std::string>{"replay-Keep-time1.torvReplay"});
    EXPECT_FALSE(fs::exists(root / "x.torvReplay"));

    // A folder that cannot be written (for root, whom modes do not bind,
    // no file can grow).
    fs::permissions(root / "replays", fs::perms::owner_read | fs::perms::owner_exec);
    std::optional<std::string> saved;
    std::string err;
    {
        testsupport::StderrPipe pipe;
        std::optional<testsupport::NoFileWrites> noWrites;
        if (::geteuid() == 0) noWrites.emplace();
        saved = rep.SaveReplay("Bopeebo", 1);
        noWrites.reset();
        err = pipe.take();
    }
    fs::permissions(root / "replays", fs::perms::owner_all);
    EXPECT_FALSE(saved);
    EXPECT_NE(err.find("[WARNING] Replay not saved: \"" + Replay::folder + "replay-Bopeebo-time1765900000123.torvReplay\""),
              std::string::npos)
        << "[" << err << "]";
    EXPECT_EQ(names(), std::vector<std::string>{"replay-Keep-time1.torvReplay"}) << "nothing left behind";
    EXPECT_EQ(readAll(root / "replays" / "replay-Keep-time1.torvReplay"), "kept");
}

// Random damage to a real replay file: every mutant is read or refused,
// never crashes, hangs or reads past its end (the sanitizer build checks
// the last).
TEST(ReplayParseTest, MutatedFilesAreReadOrRefused) {
    ReplayData data;
    data.songName = "bopeebo";
    data.songDiff = 2;
    data.timestamp = "2026-12-16 16:15:00";
    for (int i = 0; i < 40; ++i) {
        data.keyPresses.push_back({i % 2 ? "left" : "up", i * 133.25 - 250.5});
        data.keyReleases.push_back({i % 2 ? "left" : "up", i * 133.25 - 200});
    }
    const std::string seed = Replay::toJson(data);
    ASSERT_TRUE(Replay::parse(seed).data);
    const std::string alphabet = "{}[]\",:0123456789.-eE+ \\tnulrfasy";
    std::mt19937 rng(20261216);
    int read = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string m = seed;
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits && !m.empty(); ++e) {
            const std::size_t at = rng() % m.size();
            switch (rng() % 4) {
                case 0: m[at] = alphabet[rng() % alphabet.size()]; break;
                case 1: m.erase(at, 1 + rng() % 16); break;
                case 2: m.insert(at, std::string(1 + rng() % 80, alphabet[rng() % alphabet.size()])); break;
                default: m.resize(at); break;
            }
        }
        const Replay::Parsed p = Replay::parse(m);
        if (p.data) {
            ++read;
            for (const ReplayKeyEvent& k : p.data->keyPresses) EXPECT_TRUE(std::isfinite(k.time));
        } else {
            ++refused;
            EXPECT_FALSE(p.error.empty());
        }
    }
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
