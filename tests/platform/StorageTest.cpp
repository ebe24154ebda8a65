/*
 * Checks how a storage folder is derived from two environment variables, how a path and a name are
 * joined into a file path below it, and which inputs raise instead. The environment belongs to the
 * whole process, so a test that changes a variable first creates a guard for it, and the guard
 * puts the old state back when the test ends, even after an early return.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Storage.h"

using namespace platform;

namespace {

// Saves and restores one environment variable.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : _name(name) {
        if (const char* v = std::getenv(name)) {
            _had = true;
            // Copied into a string, because a later setenv may overwrite the storage getenv points
            // to.
            _old = v;
        }
    }
    ~EnvGuard() {
        // A variable that was absent is removed again, not left set to an empty value.
        if (_had)
            setenv(_name, _old.c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    const char* _name;
    bool _had = false;
    std::string _old;
};

}  // namespace

TEST(StorageTest, FolderFollowsXdgDataHomeElseHome) {
    EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
    EXPECT_EQ(storageFolder(), "/tmp/xdg-data/quillfox77/Torv Engine");
    // A trailing slash must not give a double slash in the result.
    setenv("XDG_DATA_HOME", "/tmp/xdg-data/", 1);
    EXPECT_EQ(storageFolder(), "/tmp/xdg-data/quillfox77/Torv Engine");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(storageFolder(), "/home/player/.local/share/quillfox77/Torv Engine");
    // A relative value is not a base directory.
    setenv("XDG_DATA_HOME", "relative/dir", 1);
    EXPECT_EQ(storageFolder(), "/home/player/.local/share/quillfox77/Torv Engine");
}

TEST(StorageTest, FileOfASlot) {
    EnvGuard xdg("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(storageFile("quillfox77", "grooble"), "/data/quillfox77/Torv Engine/quillfox77/grooble.json");
    EXPECT_EQ(storageFile("", "flx"), "/data/quillfox77/Torv Engine/flx.json");
}

TEST(StorageTest, NamesAndPathsThatLeaveTheFolderAreRefused) {
    using namespace std::string_literals;
    struct Row {
        std::string path;
        std::string name;
    };
    // The s suffix keeps the embedded NUL: a plain "nul\0x" would end at "nul", an acceptable
    // name.
    const Row refused[] = {
        {"", ""},          {"", "/"},         {"", ".."},       {"", "."},          {"", "../x"},
        {"", "a/b"},       {"", "/etc/x"},    {"", "nul\0x"s},  {"..", "ok"},       {"../..", "ok"},
        {"/abs", "ok"},    {"a/b", "ok"},     {"p\0q"s, "ok"},  {".", "ok"},
    };
    for (const Row& r : refused) {
        EXPECT_THROW(storageFile(r.path, r.name), std::invalid_argument) << r.path << " | " << r.name;
    }
    EXPECT_TRUE(isSafeStorageName("grooble"));
    EXPECT_TRUE(isSafeStorageName("..hidden"));  // a name, not a step up
    EXPECT_FALSE(isSafeStorageName(""));
    EXPECT_TRUE(isSafeStorageName("", true));
}
