// The action manager's file form: what exportToJson writes, what parseJson
// and initFromJson read back, and what they make of damaged text.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FlxG.h"
#include "engine/input/actions/FlxActionManager.h"

using namespace flx;
using nlohmann::ordered_json;

namespace {

// This text serves both as the exact result expected from an export and as the input for imports.
// Tabs, key order, the empty list on one line and the missing final newline all matter, since the
// comparison is by whole string.
const char* const kMenuText =
    "{\n"
    "\t\"actionSets\": [\n"
    "\t\t{\n"
    "\t\t\t\"name\": \"menu\",\n"
    "\t\t\t\"analogActions\": [],\n"
    "\t\t\t\"digitalActions\": [\n"
    "\t\t\t\t\"accept\",\n"
    "\t\t\t\t\"back\"\n"
    "\t\t\t]\n"
    "\t\t}\n"
    "\t]\n"
    "}";

// The defaulted comparison goes through the set name, the analog names and the digital names, and
// vectors compare element by element. An equal result therefore also proves the same order, not
// just the same members.
struct Names {
    std::string set;
    std::vector<std::string> analog, digital;
    friend bool operator==(const Names&, const Names&) = default;
};

// Reduces a manager to its names so that two can be compared. Both lists are dereferenced without
// a check, so the sets must not have been destroyed: a destroyed set has null lists.
std::vector<Names> namesOf(const FlxActionManager& m) {
    std::vector<Names> out;
    for (const auto& s : m.sets) {
        Names n{s->name, {}, {}};
        for (const auto& a : *s->analogActions) n.analog.push_back(a->name);
        for (const auto& a : *s->digitalActions) n.digital.push_back(a->name);
        out.push_back(n);
    }
    return out;
}

class FlxActionManagerFileTest : public ::testing::Test {
protected:
    void SetUp() override { FlxG::boot(); }
};

TEST_F(FlxActionManagerFileTest, ExportWritesNamesInTheFileOrder) {
    FlxActionManager m;
    auto menu = make<FlxActionSet>("menu");
    menu->add(make<FlxActionDigital>("accept"));
    menu->add(make<FlxActionDigital>("back"));
    m.addSet(menu);
    EXPECT_EQ(m.exportToJson(), kMenuText);
    FlxActionManager empty;
    // An empty manager still writes the key. Without it the text would be refused on the way back
    // in with a warning, while an empty list is accepted silently.
    EXPECT_EQ(empty.exportToJson(), "{\n\t\"actionSets\": []\n}");
}

TEST_F(FlxActionManagerFileTest, ImportMakesSetsWithTheCallbacks) {
    FlxActionManager m;
    int digitalCalls = 0;
    const int added =
        m.initFromJson(FlxActionManager::parseJson(kMenuText), [&](FlxActionDigital&) { ++digitalCalls; });
    EXPECT_EQ(added, 1);
    ASSERT_EQ(m.numSets(), 1);
    EXPECT_EQ(namesOf(m), (std::vector<Names>{{"menu", {}, {"accept", "back"}}}));
    for (const auto& a : *m.getSet(0)->digitalActions) {
        ASSERT_TRUE(a->callback);
        // No frame runs in this test, so the callback is called by hand. Two actions, accept and
        // back, give the count of 2 below, which shows that both received the one function passed
        // to the import.
        a->callback(*a);
        EXPECT_TRUE(a->inputs->empty()) << "imported actions have no inputs";
    }
    EXPECT_EQ(digitalCalls, 2);
    EXPECT_FALSE(m.getSet(0)->active) << "no device uses a new set";
}

TEST_F(FlxActionManagerFileTest, WhatADocumentAdds) {
    // Each row starts from a manager that already holds the set "mine", so it shows what a
    // document adds as well as what it does to a set already there.
    struct Row {
        const char* name;
        const char* text;
        int added;
        std::vector<Names> sets;
        bool marked;  // the sets are marked only after the list was read
        bool warns;   // a document refused or read in part says so
    };
    const Row rows[] = {
        {"no actionSets", R"({"sets": []})", 0, {}, false, true},
        {"actionSets not an array", R"({"actionSets": {"name": "menu"}})", 0, {}, false, true},
        {"not an object", R"(["actionSets"])", 0, {}, false, true},
        {"an empty list", R"({"actionSets": []})", 0, {}, true, false},
        {"one entry without a name", R"({"actionSets": [{"digitalActions": ["x"]}, {"name": "play"}]})", 1,
         {{"play", {}, {}}}, true, true},
        {"entries that are not objects", R"({"actionSets": [3, "menu", null, {"name": "ok"}]})", 1, {{"ok", {}, {}}},
         true, true},
        {"the same name twice", R"({"actionSets": [{"name": "a"}, {"name": "a"}]})", 2,
         {{"a", {}, {}}, {"a", {}, {}}}, true, false},
        {"unknown keys", R"({"version": 2, "actionSets": [{"name": "m", "active": true, "extra": [1]}]})", 1,
         {{"m", {}, {}}}, true, false},
    };
    for (const Row& r : rows) {
        FlxActionManager m;
        auto mine = make<FlxActionSet>("mine");
        m.addSet(mine);
        mine->active = true;  // marking switches it off: no device uses it
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(m.initFromJson(FlxActionManager::parseJson(r.text)), r.added) << r.name;
        const std::string err = ::testing::internal::GetCapturedStderr();
        std::vector<Names> want{{"mine", {}, {}}};
        // Imported sets go behind the existing one, and the import replaces nothing.
        want.insert(want.end(), r.sets.begin(), r.sets.end());
        EXPECT_EQ(namesOf(m), want) << r.name;
        // A document without a usable list is refused before the marking, so "mine" stays active.
        // The empty list adds nothing either, but it was read, so the marking runs and switches
        // "mine" off.
        EXPECT_EQ(mine->active, !r.marked) << r.name;
        // Finding the prefix with rfind from position 0 succeeds only at the very start of the
        // text, so this is a test of how the output begins.
        EXPECT_EQ(err.rfind("[WARNING] action sets: ", 0) == 0, r.warns) << r.name << ": " << err;
        // One document gives one line at most, however many entries it loses: the row with 3,
        // "menu" and null skips three of them and still warns once.
        EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1) << r.name << ": " << err;
    }
}

// The road a file's text takes (and a fuzzer drives): one call, the file
// named in every warning, the same sets as the two steps give.
TEST_F(FlxActionManagerFileTest, TextEntryNamesItsSource) {
    FlxActionManager m;
    int calls = 0;
    EXPECT_EQ(m.initFromText(kMenuText, "mods/x/actions.json", [&](FlxActionDigital&) { ++calls; }), 1);
    EXPECT_EQ(namesOf(m), (std::vector<Names>{{"menu", {}, {"accept", "back"}}}));
    m.getSet(0)->digitalActions->front()->callback(*m.getSet(0)->digitalActions->front());
    EXPECT_EQ(calls, 1);
    // The three texts fail at different stages: the first does not parse, the second has no list,
    // and the third has an entry without a name. The source must lead the warning in all of them.
    for (const char* text : {"{\"actionSets\": [", "{}", "{\"actionSets\": [{}]}"}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(m.initFromText(text, "mods/x/actions.json"), 0) << text;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind("[WARNING] mods/x/actions.json: ", 0), 0u) << text << ": " << err;
    }
    EXPECT_EQ(m.numSets(), 1);
}

// Damaged text: no crash, no exception, and a warning naming the reason.
TEST_F(FlxActionManagerFileTest, DamagedTextAddsNothingOrTheCappedPart) {
    // Builds 65 sets named s0 to s64, one more than the 64 that are taken in.
    std::string many = R"({"actionSets": [)";
    for (int i = 0; i < 65; ++i) many += std::string(i ? "," : "") + R"({"name": "s)" + std::to_string(i) + "\"}";
    many += "]}";
    std::string deep(200, '[');
    deep += std::string(200, ']');
    // The brackets are balanced here as in the text above, so it is the depth and not the syntax
    // that gets both refused. This one hides the nesting inside an otherwise ordinary entry.
    std::string deepInside = R"({"actionSets": [{"name": "x", "digitalActions": [)" + std::string(70, '[') +
                             std::string(70, ']') + "]}]}";
    struct Row {
        const char* name;
        std::string text;
        bool parses;
        int added;
    };
    // The last row passes its length because the constructor would otherwise stop at the NUL and
    // leave a valid document. The 23 bytes are 18 of JSON, the NUL and 4 of junk.
    const Row rows[] = {
        {"truncated", std::string(kMenuText).substr(0, 40), false, 0},
        {"not JSON", "actionSets: menu", false, 0},
        {"empty", "", false, 0},
        {"bad UTF-8 in a string", "{\"actionSets\": [{\"name\": \"\xff\"}]}", false, 0},
        {"nested 200 deep", deep, false, 0},
        {"nested 73 deep inside an entry", deepInside, false, 0},
        {"65 sets", many, true, 64},
        {"a NUL inside", std::string("{\"actionSets\": []}\0junk", 23), false, 0},
    };
    for (const Row& r : rows) {
        FlxActionManager m;
        ::testing::internal::CaptureStderr();
        std::optional<ordered_json> doc;
        EXPECT_NO_THROW(doc = FlxActionManager::parseJson(r.text)) << r.name;
        // Starting at -1 keeps a call that threw from passing for one that added nothing.
        int added = -1;
        EXPECT_NO_THROW(added = m.initFromJson(doc)) << r.name;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(doc.has_value(), r.parses) << r.name;
        EXPECT_EQ(added, r.added) << r.name;
        EXPECT_EQ(m.numSets(), r.added) << r.name;
        // The capture spans both steps, so exactly one line means that a failed parse warns and
        // that handing its empty result to initFromJson does not warn again.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << r.name << ": " << err;
        EXPECT_EQ(err.rfind("[WARNING] ", 0), 0u) << r.name << ": " << err;
    }
    EXPECT_EQ(FlxActionManager().initFromJson(std::nullopt), 0);
}

TEST_F(FlxActionManagerFileTest, ExportNeverThrowsOverBadNames) {
    FlxActionManager m;
    // The 5 bytes are b, a, d, 0xC3 and the bracket. 0xC3 opens a two-byte sequence that the
    // bracket cannot complete, so just that byte is replaced and the bracket survives.
    auto set = make<FlxActionSet>(std::string("bad\xc3(", 5));
    set->add(make<FlxActionAnalog>(std::string("\xff\xfe", 2)));
    m.addSet(set);
    std::string text;
    EXPECT_NO_THROW(text = m.exportToJson());
    FlxActionManager back;
    EXPECT_EQ(back.initFromJson(FlxActionManager::parseJson(text)), 1);
    EXPECT_EQ(back.getSetName(0), "bad\xEF\xBF\xBD(") << "the bad byte became U+FFFD";
}

// Written, read back: the same names in the same order, also through a file.
TEST_F(FlxActionManagerFileTest, RoundTrips) {
    FlxActionManager m;
    // The names cover what the JSON form has to escape or carry through: quotes, a tab, a
    // backslash and text beyond ASCII. An empty name is kept too, unlike a missing one, which
    // costs the entry its place.
    const std::vector<Names> want{
        {"menu", {}, {"accept", "back"}},
        {"play", {"move", "look"}, {"left", "down", "up", "right"}},
        {"", {}, {""}},
        {"menü \"quoted\"\t", {"\\"}, {"日本"}},
    };
    for (const Names& n : want) {
        auto set = make<FlxActionSet>(n.set);
        for (const auto& a : n.analog) set->add(make<FlxActionAnalog>(a));
        for (const auto& d : n.digital) set->add(make<FlxActionDigital>(d));
        m.addSet(set);
    }
    const std::string text = m.exportToJson();
    FlxActionManager fresh;
    EXPECT_EQ(fresh.initFromJson(FlxActionManager::parseJson(text)), 4);
    EXPECT_EQ(namesOf(fresh), want);

    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/torv-actions-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path file = std::filesystem::path(tmpl) / "actions.json";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is opened for reading. Binary mode on both sides keeps the bytes as they were
    // exported.
    std::ofstream(file, std::ios::binary) << text;
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FlxActionManager fromFile;
    EXPECT_EQ(fromFile.initFromJson(FlxActionManager::parseJson(read)), 4);
    EXPECT_EQ(namesOf(fromFile), want);
    // Exporting what was imported gives the same bytes, so repeated saving and loading does not
    // change the file.
    EXPECT_EQ(fromFile.exportToJson(), text);
    std::filesystem::remove_all(tmpl);
}

}  // namespace
