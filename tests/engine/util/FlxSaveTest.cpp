#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/FlxG.h"
#include "engine/util/FlxException.h"
#include "engine/util/FlxSave.h"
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
        const char* old = std::getenv("XDG_DATA_HOME");
        if (old) oldXdg = old;
        hadXdg = old != nullptr;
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

    void writeSlot(const std::string& path, const std::string& name, const std::string& text) {
        fs::path dir = fs::path(platform::storageFolder());
        if (!path.empty()) dir /= path;
        fs::create_directories(dir);
        std::ofstream(dir / (name + ".json"), std::ios::binary) << text;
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
    const Row rows[] = {
        {"", ""},          {"a b", ""},     {"a~", ""},     {"a%", ""},   {"a&", ""},     {"a\\b", ""},
        {"a;", ""},        {"a:b", ""},     {"a\"", ""},    {"a'", ""},   {"a,b", ""},    {"a<", ""},
        {"a>", ""},        {"a?", ""},      {"a#", ""},     {"/", ""},    {"..", ""},     {"../x", ""},
        {"a/b", ""},       {std::string("a\0b", 3), ""},    {"/etc/passwd", ""},
        {"ok", ".."},      {"ok", "../x"},  {"ok", "/tmp"}, {"ok", "a/b"}, {"ok", std::string("p\0q", 3)},
    };
    for (const Row& r : rows) {
        EXPECT_THROW(SharedObject::getLocal(r.name, r.path), FlxException) << r.name << " / " << r.path;
        FlxSave save;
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
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(R"({"z":1,"a":2.0,"m":{"k":[1,"s",null,false]}})");
    Dynamic d = Dynamic::fromJson(j);
    EXPECT_EQ(d.fields()[0].first, "z");
    EXPECT_TRUE(d.get("z").isInt());
    EXPECT_TRUE(d.get("a").isFloat());
    EXPECT_TRUE(d.get("m").get("k").at(2).isNull());
    EXPECT_EQ(d.toJson().dump(), j.dump());
    // Writing through operator[] builds nested maps.
    Dynamic e;
    e["songScores"]["week1"] = 5;
    EXPECT_EQ(e.get("songScores").get("week1").asInt(), 5);
    EXPECT_TRUE(e.remove("songScores"));
    EXPECT_EQ(e.size(), 0u);
}

}  // namespace
