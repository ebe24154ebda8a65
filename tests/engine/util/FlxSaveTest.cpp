/*
 * Tests saved games from the record in memory down to the bytes on disk, and across processes. A
 * FlxSave binds to a name and path pair, edits the record it shares with other binders of that
 * pair, and flush or close turns the record into a JSON file. Because a second bind in the same
 * process returns the record in memory, the tests read the file directly or start another process
 * to learn what was stored. Files that bind should find must be written before it. The last test
 * kills forked writers to check that a slot stays readable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

#include "engine/core/FlxG.h"
#include "engine/util/FlxException.h"
#include "engine/util/FlxSave.h"
#include "engine/util/SharedObject.h"
#include "platform/Storage.h"

using namespace flx;
namespace fs = std::filesystem;

namespace {

// Each test gets its own storage folder through XDG_DATA_HOME, so slot files
// written here never touch the user's saves.
class FlxSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        FlxG::boot();
        // The value is copied at once, since the setenv below may invalidate the pointer getenv
        // returned. hadXdg is kept apart from the text so that a variable that was set but empty
        // is restored as empty instead of being removed.
        const char* old = std::getenv("XDG_DATA_HOME");
        if (old) oldXdg = old;
        hadXdg = old != nullptr;
        // mkdtemp replaces the six X characters in place, so it needs a writable array and not a
        // string literal.
        char tmpl[] = "/tmp/torv-save-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        setenv("XDG_DATA_HOME", root.c_str(), 1);
    }
    void TearDown() override {
        if (hadXdg)
            setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Puts raw text on disk without going through the save classes, the way an earlier run would
    // have left it. Binary mode and std::string keep the bytes as given, NUL included. An empty
    // path places the file in the storage folder itself.
    void writeSlot(const std::string& path, const std::string& name, const std::string& text) {
        fs::path dir = fs::path(platform::storageFolder());
        if (!path.empty()) dir /= path;
        fs::create_directories(dir);
        // The unnamed stream is closed at the end of this statement, so a bind that follows sees
        // the whole file.
        std::ofstream(dir / (name + ".json"), std::ios::binary) << text;
    }

    static fs::path slotFile(const std::string& path, const std::string& name) {
        return platform::storageFile(path, name);
    }

    // What a later run would read: the stored document, decoded afresh.
    static Dynamic readStored(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Exceptions are off, so bad text gives a discarded value. A missing file reads as empty
        // text, which is not valid JSON either, and both come out as a null Dynamic.
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
        return j.is_discarded() ? Dynamic() : Dynamic::fromJson(j);
    }

    static std::string readText(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    static std::vector<std::string> entriesOf(const fs::path& dir) {
        std::vector<std::string> names;
        std::error_code ec;
        // A folder that does not exist sets ec and gives an empty list. The sort follows because
        // directory order is unspecified.
        for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root;
    std::string oldXdg;
    bool hadXdg = false;
};

TEST_F(FlxSaveTest, StorageFolderIsUnderXdgDataHome) {
    EXPECT_EQ(platform::storageFolder(), root + "/quillfox77/Torv Engine");
}

TEST_F(FlxSaveTest, BindReadsEveryStoredKind) {
    writeSlot("quillfox77", "grooble",
              R"({"fps":true,"offset":-12,"scrollSpeed":1.5,"whole":3.0,"name":"zed",)"
              R"("weekUnlocked":[true,false],"songScores":{"tutorial":1200,"week1-hard":0}})");
    FlxSave save;
    ASSERT_TRUE(save.bind("grooble", "quillfox77"));
    EXPECT_TRUE(save.checkBinding());
    EXPECT_EQ(save.name, "grooble");
    EXPECT_EQ(save.path, "quillfox77");
    const Dynamic& d = *save.data;

    struct Row {
        const char* field;
        Dynamic::Kind kind;
    };
    // The decimal point decides between the number kinds: 3.0 stays Float although its value is
    // whole, and -12 becomes Int. A field that is absent has kind Null.
    const Row rows[] = {{"fps", Dynamic::Kind::Bool},         {"offset", Dynamic::Kind::Int},
                        {"scrollSpeed", Dynamic::Kind::Float}, {"whole", Dynamic::Kind::Float},
                        {"name", Dynamic::Kind::String},       {"weekUnlocked", Dynamic::Kind::Array},
                        {"songScores", Dynamic::Kind::Map},    {"missing", Dynamic::Kind::Null}};
    for (const Row& r : rows) EXPECT_EQ(d.get(r.field).kind(), r.kind) << r.field;

    EXPECT_TRUE(d.get("fps").asBool());
    EXPECT_EQ(d.get("offset").asInt(), -12);
    EXPECT_DOUBLE_EQ(d.get("scrollSpeed").asFloat(), 1.5);
    EXPECT_DOUBLE_EQ(d.get("whole").asFloat(), 3.0);
    EXPECT_EQ(d.get("name").asString(), "zed");
    ASSERT_EQ(d.get("weekUnlocked").size(), 2u);
    EXPECT_FALSE(d.get("weekUnlocked").at(1).asBool());
    EXPECT_EQ(d.get("songScores").get("tutorial").asInt(), 1200);
    EXPECT_EQ(d.get("songScores").fields()[1].first, "week1-hard");  // order kept
    // A field never written reads as empty.
    EXPECT_FALSE(d.get("missing").asBool());
    EXPECT_FALSE(d.has("missing"));
}

TEST_F(FlxSaveTest, UndecodableOrMissingEntryBindsWithNoFields) {
    const char* texts[] = {"{\"fps\": tru", "", "[1,2,3]", "\"text\"", "\xff\xfe{}"};
    int i = 0;
    for (const char* text : texts) {
        // Names run from bad0 to bad4, because a reused name could return the record of the
        // previous row without reading the new text.
        std::string name = "bad" + std::to_string(i++);
        writeSlot("", name, text);
        FlxSave save;
        ASSERT_TRUE(save.bind(name)) << name;
        EXPECT_TRUE(save.data->isMap()) << name;
        EXPECT_EQ(save.data->size(), 0u) << name;
    }
    FlxSave save;
    ASSERT_TRUE(save.bind("never-written", "nowhere"));
    EXPECT_EQ(save.data->size(), 0u);
}

TEST_F(FlxSaveTest, SamePairGivesTheSameRecordWithUnwrittenChanges) {
    FlxSave a, b;
    ASSERT_TRUE(a.bind("flx"));
    a.data->set("volume", 0.5);
    ASSERT_TRUE(b.bind("flx"));
    EXPECT_EQ(a.data, b.data);
    EXPECT_DOUBLE_EQ(b.data->get("volume").asFloat(), 0.5);
    // A different path is a different slot.
    FlxSave c;
    ASSERT_TRUE(c.bind("flx", "other"));
    EXPECT_NE(c.data, a.data);
}

TEST_F(FlxSaveTest, RefusedNamesAndPathsLeaveTheSlotUnbound) {
    struct Row {
        std::string name;
        std::string path;
    };
    // Strings holding a NUL are built with a length, since a plain literal would stop at it. The
    // name ../x would resolve to quillfox77/x.json next to the storage folder, which is the file
    // the last check looks for.
    const Row rows[] = {
        {"", ""},          {"a b", ""},     {"a~", ""},     {"a%", ""},   {"a&", ""},     {"a\\b", ""},
        {"a;", ""},        {"a:b", ""},     {"a\"", ""},    {"a'", ""},   {"a,b", ""},    {"a<", ""},
        {"a>", ""},        {"a?", ""},      {"a#", ""},     {"/", ""},    {"..", ""},     {"../x", ""},
        {"a/b", ""},       {std::string("a\0b", 3), ""},    {"/etc/passwd", ""},
        {"ok", ".."},      {"ok", "../x"},  {"ok", "/tmp"}, {"ok", "a/b"}, {"ok", std::string("p\0q", 3)},
    };
    for (const Row& r : rows) {
        // The storage object throws for a bad pair, and bind turns the same refusal into false.
        EXPECT_THROW(SharedObject::getLocal(r.name, r.path), FlxException) << r.name << " / " << r.path;
        FlxSave save;
        // A good binding comes first, so the checks show that a refused bind drops it rather than
        // leaving the old slot in place.
        ASSERT_TRUE(save.bind("flx"));
        EXPECT_FALSE(save.bind(r.name, r.path)) << r.name << " / " << r.path;
        EXPECT_FALSE(save.checkBinding());
        EXPECT_EQ(save.name, "");
        EXPECT_EQ(save.path, "");
        EXPECT_EQ(save.data, nullptr);
    }
    // Nothing was created outside the storage folder.
    EXPECT_FALSE(fs::exists(fs::path(root) / "quillfox77" / "x.json"));
}

TEST(DynamicTest, JsonRoundTripKeepsKindsAndOrder) {
    // z stands before a, so a container that sorted its keys would fail both the first check and
    // the final text comparison.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(R"({"z":1,"a":2.0,"m":{"k":[1,"s",null,false]}})");
    Dynamic d = Dynamic::fromJson(j);
    EXPECT_EQ(d.fields()[0].first, "z");
    EXPECT_TRUE(d.get("z").isInt());
    EXPECT_TRUE(d.get("a").isFloat());
    EXPECT_TRUE(d.get("m").get("k").at(2).isNull());
    EXPECT_EQ(d.toJson().dump(), j.dump());
    // Writing through operator[] builds nested maps.
    Dynamic e;
    // e starts as null; the lookups on the left turn it and its new field into maps before the
    // number is stored.
    e["songScores"]["week1"] = 5;
    EXPECT_EQ(e.get("songScores").get("week1").asInt(), 5);
    EXPECT_TRUE(e.remove("songScores"));
    EXPECT_EQ(e.size(), 0u);
}

// Same kind and value; NaN equals NaN and the sign of zero counts.
bool sameValue(const Dynamic& a, const Dynamic& b) {
    // Comes before the value tests, so Int 3 and Float 3.0 are different.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Dynamic::Kind::Float: {
            double x = a.asFloat(), y = b.asFloat();
            // NaN compares unequal to itself, so x == y would reject a correctly restored one.
            if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
            // 0.0 == -0.0 is true, so the sign bit has to be compared as well.
            return x == y && std::signbit(x) == std::signbit(y);
        }
        case Dynamic::Kind::Array:
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (!sameValue(a.at(i), b.at(i))) return false;
            return true;
        case Dynamic::Kind::Map:
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i) {
                // Fields are matched by position, so maps with the same fields in another order
                // are not the same.
                if (a.fields()[i].first != b.fields()[i].first) return false;
                if (!sameValue(a.fields()[i].second, b.fields()[i].second)) return false;
            }
            return true;
        default: return a == b;
    }
}

// Every kind the game stores, the awkward floats and maps that look like the
// file format's own tags.
Dynamic allKinds() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Dynamic d = Dynamic::map();
    d.set("flag", true);
    d.set("off", false);
    d.set("int", 42);
    d.set("negative", -7);
    // This value, 2^63 - 1, would be rounded if it passed through a double on its way to the file
    // or back.
    d.set("big", std::numeric_limits<std::int64_t>::max());
    d.set("small", std::numeric_limits<std::int64_t>::min());
    d.set("whole", 3.0);
    d.set("half", 1.5);
    d.set("negZero", -0.0);
    // The smallest positive double, which must not turn into zero on the way.
    d.set("tiny", 5e-324);
    d.set("third", 1.0 / 3.0);
    d.set("nan", nan);
    d.set("inf", inf);
    d.set("negInf", -inf);
    d.set("text", "Grüße \"quoted\" \\ back\nline");
    d.set("empty", "");
    d.set("nothing", nullptr);
    // Non-finite values inside a nested array need the tag too, so encoding has to reach below the
    // top level.
    d.set("list", Dynamic::Array{1, 2.0, "x", Dynamic::Array{nan, -inf}, Dynamic::map()});
    Dynamic scores = Dynamic::map();
    scores.set("tutorial", 1200);
    scores.set("week1-hard", 0);
    d.set("songScores", scores);
    Dynamic lookalike = Dynamic::map();
    // Written as is, this map would read back as a NaN float, so the encoder has to mark it as a
    // plain map.
    lookalike.set("$float", "NaN");
    d.set("lookalike", lookalike);
    Dynamic wrapped = Dynamic::map();
    // The marker can itself be a stored key, so a map that holds only $map needs marking again.
    wrapped.set("$map", Dynamic::map());
    d.set("wrapped", wrapped);
    Dynamic twoFields = Dynamic::map();
    twoFields.set("$float", "Infinity");
    twoFields.set("other", 1);
    d.set("twoFields", twoFields);
    return d;
}

TEST_F(FlxSaveTest, FlushCallsTheCompletionOnceAndWritesTheSlot) {
    FlxSave save;
    int calls = 0;
    bool seen = false;
    auto f = [&](bool ok) {
        ++calls;
        seen = ok;
    };
    EXPECT_FALSE(save.flush(f));  // unbound: nothing called
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(save.bind("grooble", "quillfox77"));
    save.data->set("fps", true);
    EXPECT_TRUE(save.flush(f));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(save.flush());
    EXPECT_EQ(calls, 1);  // a flush without a function forgets the last one
    EXPECT_TRUE(readStored(slotFile("quillfox77", "grooble")).get("fps").asBool());
    EXPECT_TRUE(save.checkBinding());
}

TEST_F(FlxSaveTest, CloseWritesThenUnbinds) {
    FlxSave save;
    EXPECT_FALSE(save.close());
    ASSERT_TRUE(save.bind("closing"));  // the bind clears the earlier request
    save.data->set("week", 3);
    EXPECT_TRUE(save.flush());
    EXPECT_TRUE(save.checkBinding());
    // 3 is already on disk; finding 4 there afterwards shows that close did the write.
    save.data->set("week", 4);
    int calls = 0;
    // Adds 1 for success and 100 for failure, so a total of 1 proves one call that succeeded.
    EXPECT_TRUE(save.close([&](bool ok) { calls += ok ? 1 : 100; }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(save.checkBinding());
    EXPECT_EQ(save.data, nullptr);
    EXPECT_EQ(save.name, "");
    EXPECT_EQ(readStored(slotFile("", "closing")).get("week").asInt(), 4);
    EXPECT_FALSE(save.flush());
}

TEST_F(FlxSaveTest, EraseRemovesTheEntryAndKeepsTheSlotBound) {
    FlxSave save;
    EXPECT_FALSE(save.erase());
    ASSERT_TRUE(save.bind("erasing", "p"));
    save.data->set("score", 10);
    ASSERT_TRUE(save.flush());
    ASSERT_TRUE(fs::exists(slotFile("p", "erasing")));
    // Erase has to empty the record in place, because other saves bound to the pair hold the same
    // pointer.
    Dynamic* before = save.data;
    EXPECT_TRUE(save.erase());
    EXPECT_FALSE(fs::exists(slotFile("p", "erasing")));
    EXPECT_TRUE(save.checkBinding());
    EXPECT_EQ(save.data->size(), 0u);
    EXPECT_EQ(save.data, before);  // still the storage object's own record
    save.data->set("after", "yes");
    EXPECT_TRUE(save.flush());
    Dynamic stored = readStored(slotFile("p", "erasing"));
    EXPECT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.get("after").asString(), "yes");
}

TEST_F(FlxSaveTest, FlushingARecordWithNoFields) {
    // A fresh slot writes nothing: no file and no folder.
    FlxSave fresh;
    ASSERT_TRUE(fresh.bind("fresh", "neverMade"));
    EXPECT_TRUE(fresh.flush());
    EXPECT_FALSE(fs::exists(fs::path(platform::storageFolder()) / "neverMade"));

    // Deleting every field and flushing removes the stored entry, so the
    // fields do not come back in the next run.
    FlxSave save;
    ASSERT_TRUE(save.bind("emptied"));
    save.data->set("a", 1);
    save.data->set("b", 2);
    ASSERT_TRUE(save.flush());
    ASSERT_TRUE(fs::exists(slotFile("", "emptied")));
    save.data->remove("a");
    save.data->remove("b");
    int calls = 0;
    EXPECT_TRUE(save.flush([&](bool ok) { calls += ok; }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(fs::exists(slotFile("", "emptied")));
    EXPECT_TRUE(save.flush());  // nothing left to remove
}

TEST_F(FlxSaveTest, EveryStoredKindReadsBackWithItsKindAndValue) {
    FlxSave save;
    ASSERT_TRUE(save.bind("kinds", "p"));
    const Dynamic expected = allKinds();
    for (const auto& [k, v] : expected.fields()) save.data->set(k, v);
    ASSERT_TRUE(save.flush());
    Dynamic stored = readStored(slotFile("p", "kinds"));
    ASSERT_TRUE(stored.isMap());
    // Equal sizes rule out extra fields, which the loop over expected would not notice.
    ASSERT_EQ(stored.size(), expected.size());
    for (const auto& [k, v] : expected.fields()) EXPECT_TRUE(sameValue(stored.get(k), v)) << k;
    // The non-finite floats are tagged strings in the file.
    std::string text = readText(slotFile("p", "kinds"));
    EXPECT_NE(text.find(R"("nan":{"$float":"NaN"})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("negInf":{"$float":"-Infinity"})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("whole":3.0)"), std::string::npos) << text;
}

TEST_F(FlxSaveTest, AStringThatIsNotUtf8DoesNotStopTheFlush) {
    FlxSave save;
    ASSERT_TRUE(save.bind("bytes"));
    save.data->set("name", std::string("a\xff\xfe b"));
    save.data->set("score", 7);
    EXPECT_TRUE(save.flush());
    Dynamic stored = readStored(slotFile("", "bytes"));
    EXPECT_EQ(stored.get("score").asInt(), 7);
    // The two bad bytes may come back changed, so just the kind is checked.
    EXPECT_TRUE(stored.get("name").isString());
}

TEST(SharedObjectDecodeTest, NestingUpToTheLimitDecodes) {
    using flx::SharedObject;
    // For 3 levels this gives {"a":[[]]}, the object and two arrays. kMaxNesting is thus the
    // deepest text accepted, and one more level is refused.
    auto nested = [](int levels) {  // the outer object is level 1
        return "{\"a\":" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
    };
    EXPECT_TRUE(SharedObject::decode(nested(SharedObject::kMaxNesting)).has_value());
    EXPECT_FALSE(SharedObject::decode(nested(SharedObject::kMaxNesting + 1)).has_value());
    // Brackets inside strings are text.
    EXPECT_TRUE(SharedObject::decode("{\"a\":\"" + std::string(1000, '[') + "\"}").has_value());
    // What flush writes decodes to the same record.
    const std::optional<flx::Dynamic> record = SharedObject::decode(R"({"fps":true,"n":{"$float":"NaN"}})");
    ASSERT_TRUE(record.has_value());
    const std::optional<flx::Dynamic> again = SharedObject::decode(SharedObject::encode(*record));
    ASSERT_TRUE(again.has_value());
    // Texts are compared because the record holds a NaN, which as a double is unequal to itself.
    EXPECT_EQ(SharedObject::encode(*again), SharedObject::encode(*record));
}

TEST(DynamicTest, MalformedTagsReadAsOrdinaryMaps) {
    // The tags have the wrong case, hold a number, or wrap an array. Each text is kept as a map
    // with its one field, not dropped.
    const char* texts[] = {R"({"$float":"nan"})", R"({"$float":1})", R"({"$map":[1]})"};
    for (const char* t : texts) {
        Dynamic d = Dynamic::fromJson(nlohmann::ordered_json::parse(t));
        EXPECT_TRUE(d.isMap()) << t;
        EXPECT_EQ(d.size(), 1u) << t;
    }
}

TEST_F(FlxSaveTest, AWriteFailureIsReportedAndTheDataKept) {
    // A plain file where the slot's folder belongs makes the write fail.
    fs::path folder = fs::path(platform::storageFolder()) / "blocked";
    // The parent alone is created, so the path of the slot's folder is free to hold a file.
    fs::create_directories(folder.parent_path());
    std::ofstream(folder) << "not a folder";
    FlxSave save;
    ASSERT_TRUE(save.bind("slot", "blocked"));
    save.data->set("score", 99);
    int calls = 0;
    bool seen = true;
    EXPECT_FALSE(save.flush([&](bool ok) {
        ++calls;
        seen = ok;
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(seen);
    EXPECT_EQ(save.data->get("score").asInt(), 99);
    fs::remove(folder);
    // The retry follows no new edit, so a failed flush must not leave the record marked as stored.
    EXPECT_TRUE(save.flush());
    EXPECT_EQ(readStored(slotFile("blocked", "slot")).get("score").asInt(), 99);
}

// Formats UTC as eight digits, a T and six digits, 15 characters. Fixed width with the largest
// unit first makes string order equal time order, which the backup checks rely on.
std::string utcNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%S", &tm);
    return buf;
}

TEST_F(FlxSaveTest, ADamagedEntryIsKeptAsABackupBeforeItIsReplaced) {
    enum class Action { Flush, FlushEmpty, Erase };
    struct Row {
        const char* name;
        std::string text;
        Action action;
    };
    // The binary row passes its length to keep the NUL. tagAtTop is valid JSON but decodes to a
    // float, so it is no record. Each name is used once, which lets the prefix search below find
    // that row's backups alone.
    const Row rows[] = {
        {"truncated", "{\"songScores\": {\"tutorial\": 12", Action::Flush},
        {"notObject", "[1,2,3]", Action::Flush},
        {"binary", std::string("\xff\xfe\0{", 4), Action::Flush},
        {"tagAtTop", R"({"$float":"NaN"})", Action::Flush},
        {"emptiedLater", "{\"fps\": tru", Action::FlushEmpty},
        {"erased", "{{{", Action::Erase},
        // Deeper than any save: refused before the recursive decoding, which
        // a file this deep would have run out of stack.
        {"nested", "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}", Action::Flush},
    };
    const fs::path dir = platform::storageFolder();
    for (const Row& r : rows) {
        writeSlot("", r.name, r.text);
        FlxSave save;
        ASSERT_TRUE(save.bind(r.name)) << r.name;
        EXPECT_EQ(save.data->size(), 0u) << r.name;
        // Binding alone changes nothing on disk.
        EXPECT_EQ(readText(dir / (std::string(r.name) + ".json")), r.text) << r.name;

        // Taken before and after the action, so the stamp must fall between the two even when a
        // second ticks over.
        std::string before = utcNow();
        switch (r.action) {
            case Action::Flush:
                save.data->set("fps", true);
                EXPECT_TRUE(save.flush()) << r.name;
                break;
            // No field was set, so this flush removes the entry; the damaged text must still
            // survive in a backup.
            case Action::FlushEmpty: EXPECT_TRUE(save.flush()) << r.name; break;
            case Action::Erase: EXPECT_TRUE(save.erase()) << r.name; break;
        }
        std::string after = utcNow();

        std::string prefix = std::string(r.name) + ".json.bad-";
        std::vector<std::string> backups;
        for (const std::string& n : entriesOf(dir))
            if (n.rfind(prefix, 0) == 0) backups.push_back(n);
        ASSERT_EQ(backups.size(), 1u) << r.name;
        std::string stamp = backups[0].substr(prefix.size());
        // A mismatch has to end the test here, since stamp[8] is read next.
        ASSERT_EQ(stamp.size(), 15u) << backups[0];
        EXPECT_EQ(stamp[8], 'T');
        EXPECT_GE(stamp, before);
        EXPECT_LE(stamp, after);
        EXPECT_EQ(readText(dir / backups[0]), r.text) << r.name;

        fs::path entry = dir / (std::string(r.name) + ".json");
        if (r.action == Action::Flush) {
            EXPECT_TRUE(readStored(entry).get("fps").asBool()) << r.name;
            // Later flushes replace the good entry and make no more backups.
            save.data->set("fps", false);
            EXPECT_TRUE(save.flush());
            EXPECT_FALSE(readStored(entry).get("fps").asBool());
            size_t count = 0;
            for (const std::string& n : entriesOf(dir)) count += n.rfind(prefix, 0) == 0;
            EXPECT_EQ(count, 1u) << r.name;
        } else {
            // An empty flush and an erase both leave the backup and no entry.
            EXPECT_FALSE(fs::exists(entry)) << r.name;
        }
    }
}

// ---- Several processes -------------------------------------------------

// Starts this test binary again with only the child test selected and the
// mode in TORV_SAVE_CHILD. The storage folder comes through XDG_DATA_HOME.
pid_t spawnChild(const std::string& mode) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        // The child must not write the parent's test report.
        if (std::strncmp(*e, "GTEST_", 6) == 0 || std::strncmp(*e, "TORV_SAVE_", 10) == 0) continue;
        env.emplace_back(*e);
    }
    env.push_back("TORV_SAVE_CHILD=" + mode);
    // The pointers are taken after the last string is added: a push_back that moved the strings
    // would leave earlier data() pointers dangling.
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    // The new process resolves this link to the running binary, so no path has to be known. The
    // filter keeps it from running the whole suite and starting children of its own.
    std::string exe = "/proc/self/exe", filter = "--gtest_filter=FlxSaveChild.Run";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    pid_t pid = -1;
    // posix_spawn returns the error number itself instead of setting errno.
    int rc = posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data());
    return rc == 0 ? pid : -1;
}

// Gives the child's exit code, or -1 if it could not start, could not be waited for, or died from
// a signal. A googletest binary exits with 0 when no test failed.
int runChild(const std::string& mode) {
    pid_t pid = spawnChild(mode);
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Length of the array that flushLoop writes; the reader expects exactly this many elements.
constexpr int kPayload = 3000;

// The helper side of the tests below; skipped in a normal run.
TEST(FlxSaveChild, Run) {
    const char* mode = std::getenv("TORV_SAVE_CHILD");
    if (!mode) GTEST_SKIP() << "runs only as a child of the save tests";
    // No fixture is used here, because its SetUp would point the child at a new, empty folder.
    FlxG::boot();
    std::string m = mode;
    FlxSave save;
    if (m == "verify-kinds") {
        ASSERT_TRUE(save.bind("kinds", "p"));
        const Dynamic expected = allKinds();
        ASSERT_EQ(save.data->size(), expected.size());
        for (const auto& [k, v] : expected.fields()) EXPECT_TRUE(sameValue(save.data->get(k), v)) << k;
    } else if (m == "write-then-exit" || m == "write-then-die") {
        ASSERT_TRUE(save.bind("unflushed", "p"));
        save.data->set("score", 4242);
        save.data->set("ratio", 3.0);
        // Without the flush the fields exist in this process's memory alone and vanish with it.
        if (m == "write-then-exit") {
            EXPECT_TRUE(SharedObject::flushAll());  // the normal-exit flush
        }
    } else {
        FAIL() << "unknown mode " << m;
    }
}

TEST_F(FlxSaveTest, AFieldFlushedHereReadsBackInAnotherProcess) {
    FlxSave save;
    ASSERT_TRUE(save.bind("kinds", "p"));
    const Dynamic kinds = allKinds();
    for (const auto& [k, v] : kinds.fields()) save.data->set(k, v);
    ASSERT_TRUE(save.flush());
    EXPECT_EQ(runChild("verify-kinds"), 0);
}

TEST_F(FlxSaveTest, AFieldWrittenWithoutFlushSurvivesANormalExit) {
    // Without the exit flush the field is lost, which shows the child ran.
    ASSERT_EQ(runChild("write-then-die"), 0);
    EXPECT_FALSE(fs::exists(slotFile("p", "unflushed")));
    ASSERT_EQ(runChild("write-then-exit"), 0);
    FlxSave save;  // this process never opened the pair: a fresh read
    ASSERT_TRUE(save.bind("unflushed", "p"));
    EXPECT_EQ(save.data->get("score").kind(), Dynamic::Kind::Int);
    EXPECT_EQ(save.data->get("score").asInt(), 4242);
    // ratio was 3.0, a whole number that must not come back as Int.
    EXPECT_EQ(save.data->get("ratio").kind(), Dynamic::Kind::Float);
}

// The forked writer: flushes a growing counter in a loop until it is killed,
// and says on `readyFd` when its first flush is done. Never returns.
[[noreturn]] void flushLoop(int readyFd) {
    FlxSave save;
    // _exit leaves at once, so the forked copy runs no exit handlers and no test code inherited
    // from the parent.
    if (!save.bind("stress")) _exit(1);
    // Continues from the value the killed writer before it left in the file.
    std::int64_t n = save.data->get("counter").asInt();
    for (bool first = true;; first = false) {
        ++n;
        Dynamic payload = Dynamic::array();
        for (int i = 0; i < kPayload; ++i) payload.push(n);
        // counter, payload and tail carry the same number, so a file mixing two flushes would show
        // different values.
        save.data->set("counter", n);
        save.data->set("payload", std::move(payload));
        save.data->set("tail", n);
        if (!save.flush()) _exit(2);
        if (first && write(readyFd, "R", 1) != 1) _exit(3);
    }
}

TEST_F(FlxSaveTest, KillingAWriterAtAnyMomentLeavesAReadableSlot) {
    // This process must not bind the slot itself: a forked writer would inherit that record and
    // could skip reading the file.
    const fs::path file = slotFile("", "stress");
    std::mt19937 rng(std::random_device{}());
    // In microseconds, so up to 30 ms: with the flush loop running, kills can land at different
    // stages of a write.
    std::uniform_int_distribution<int> delayUs(0, 30000);
    std::int64_t last = 0;
    for (int round = 0; round < 20; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            flushLoop(fds[1]);
        }
        // With the write end closed here, a writer that dies early gives end of file, so read
        // returns 0 and ready is false.
        close(fds[1]);
        ASSERT_GT(pid, 0);
        // Wait for the first finished flush, then kill at a random moment.
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        bool ready = poll(&p, 1, 5000) == 1 && read(fds[0], &c, 1) == 1;
        if (ready) std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        // The writer is killed and reaped before ready is asserted, so a failing round leaves no
        // process running.
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fds[0]);
        ASSERT_TRUE(ready) << "writer never flushed (round " << round << ")";

        Dynamic stored = readStored(file);
        ASSERT_TRUE(stored.isMap()) << "round " << round;
        std::int64_t n = stored.get("counter").asInt();
        EXPECT_GT(n, last) << "round " << round;  // each writer went on from the stored state
        EXPECT_EQ(stored.get("tail").asInt(), n);
        const Dynamic& payload = stored.get("payload");
        ASSERT_EQ(payload.size(), static_cast<std::size_t>(kPayload));
        // The first and last elements stand for the whole array, whose length was checked just
        // above.
        EXPECT_EQ(payload.at(0).asInt(), n);
        EXPECT_EQ(payload.at(kPayload - 1).asInt(), n);
        last = n;
    }
    // A writer that found an undecodable entry would have set it aside on its next flush, so the
    // absence of backups shows the writers started from readable files.
    for (const std::string& n : entriesOf(file.parent_path()))
        EXPECT_EQ(n.find(".bad-"), std::string::npos) << n;
}

}  // namespace
