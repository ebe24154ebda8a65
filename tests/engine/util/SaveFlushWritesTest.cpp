/*
 * Checks when a save slot's flush touches the disk, using a real file in a temporary data
 * directory. Tests change the record through `save.data`, flush, and compare the file's inode
 * before and after, since a changed inode reveals a write that equal contents would hide. The
 * fixture redirects `XDG_DATA_HOME` before binding the slot and puts it back afterwards, so the
 * tests leave the user's own saves alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

#include "engine/core/FlxG.h"
#include "engine/util/FlxSave.h"
#include "platform/Storage.h"
#include "tests/support/AllocCounter.h"

using namespace flx;
namespace fs = std::filesystem;

namespace {

// Flushing every frame must not replace the slot file every frame: only a
// record whose bytes differ from the last write reaches the disk.
class SaveFlushWrites : public ::testing::Test {
protected:
    void SetUp() override {
        FlxG::boot();
        const char* old = std::getenv("XDG_DATA_HOME");
        hadXdg = old != nullptr;
        // Copied now, because the pointer from `getenv` may no longer be valid once `setenv` runs.
        if (old) oldXdg = old;
        // `mkdtemp` overwrites the X characters in place, so this has to be a writable array.
        char tmpl[] = "/tmp/torv-flushes-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        // Must come before `bind` and `storageFile`, so that a path derived from the variable
        // falls inside the temporary directory.
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        ASSERT_TRUE(save.bind("slot", "flushes"));
        file = platform::storageFile("flushes", "slot");
    }
    void TearDown() override {
        // The slot is let go while its directory still exists.
        save.destroy();
        if (hadXdg)
            setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Every write is a new file renamed over the old one: a new inode.
    ino_t inode() const {
        // A missing file reads as 0, which is why the first test asserts a nonzero inode before it
        // compares any.
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    std::string text() const {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    FlxSave save;
    fs::path root, file;
    std::string oldXdg;
    // Tells a variable that was unset from one set to an empty string, so each is restored as it
    // was.
    bool hadXdg = false;
};

TEST_F(SaveFlushWrites, OnlyAChangedRecordIsWrittenAgain) {
    save.data->set("fpsCap", 120);
    ASSERT_TRUE(save.flush());
    ino_t first = inode();
    ASSERT_NE(first, 0u);

    struct Step {
        const char* name;
        void (*change)(Dynamic& data);
        bool written;
    };
    // The steps build on one record, so their order matters: each "same value" row repeats what an
    // earlier one left. Going from 120 to 120.0 counts as a change although the numbers are equal.
    const Step steps[] = {
        {"nothing changed", [](Dynamic&) {}, false},
        {"same value written again", [](Dynamic& d) { d.set("fpsCap", 120); }, false},
        {"int becomes float", [](Dynamic& d) { d.set("fpsCap", 120.0); }, true},
        {"new field", [](Dynamic& d) { d.set("downscroll", true); }, true},
        {"new nested map entry", [](Dynamic& d) { d["songScores"].set("bopeebo-hard", 0); }, true},
        {"nested value changes", [](Dynamic& d) { d["songScores"].set("bopeebo-hard", 10); }, true},
        {"nested value set to the same", [](Dynamic& d) { d["songScores"].set("bopeebo-hard", 10); }, false},
        {"array grows", [](Dynamic& d) { d["weekUnlocked"].push(true); }, true},
    };
    // Compared with the previous step, not the first write: the old file still exists while its
    // replacement is created, so those two inodes must differ, whereas an older number could be
    // reused.
    ino_t last = first;
    for (const Step& s : steps) {
        s.change(*save.data);
        ASSERT_TRUE(save.flush()) << s.name;
        ino_t now = inode();
        EXPECT_EQ(now != last, s.written) << s.name;
        last = now;
    }
    EXPECT_NE(text().find("\"bopeebo-hard\":10"), std::string::npos);
    EXPECT_NE(text().find("\"weekUnlocked\":[true]"), std::string::npos);
}

// Screens flush every frame: an unchanged record costs a comparison, not a
// serialisation.
TEST_F(SaveFlushWrites, AnUnchangedRecordIsFlushedWithoutAllocating) {
    save.data->set("offset", 12.5);
    save.data->set("downscroll", true);
    (*save.data)["songScores"].set("bopeebo-hard", 1200);
    (*save.data)["weekUnlocked"].push(true);
    // The first write happens before counting starts, so only the repeated flushes have to be free
    // of allocations.
    ASSERT_TRUE(save.flush());
    const ino_t written = inode();
    {
        testsupport::AllocCounter counter;
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(save.flush());
        EXPECT_EQ(counter.allocations(), 0u);
    }
    EXPECT_EQ(inode(), written);
    // Changed and changed back between two flushes: nothing to write.
    save.data->set("offset", 13);
    save.data->set("offset", 12.5);
    ASSERT_TRUE(save.flush());
    EXPECT_EQ(inode(), written);
}

TEST_F(SaveFlushWrites, AnEmptiedRecordRemovesTheFileAndTheNextRecordIsWritten) {
    save.data->set("a", 1);
    ASSERT_TRUE(save.flush());
    // This was the only key, so the flush that follows has an empty record and deletes the file
    // instead of writing one.
    save.data->remove("a");
    ASSERT_TRUE(save.flush());
    EXPECT_FALSE(fs::exists(file));
    // The same bytes as the earlier write, but the file is gone: written.
    save.data->set("a", 1);
    ASSERT_TRUE(save.flush());
    EXPECT_TRUE(fs::exists(file));
    // `erase` removes the file without a flush. The next flush must still write {"a":1}, even
    // though the same bytes were the last ones written.
    ASSERT_TRUE(save.erase());
    EXPECT_FALSE(fs::exists(file));
    save.data->set("a", 1);
    ASSERT_TRUE(save.flush());
    EXPECT_EQ(text(), "{\"a\":1}");
}

}  // namespace
