#pragma once
// XDG_DATA_HOME pointed at a fresh folder of the test's own for as long as
// it is entered, so saves never meet another test's or the user's; leave()
// puts the old value back and removes the folder.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

class PrivateSaveHome {
public:
    // `prefix` names the folder under /tmp ("<prefix>-XXXXXX").
    void enter(const std::string& prefix) {
        if (const char* v = std::getenv("XDG_DATA_HOME")) {
            _had = true;
            _old = v;
        }
        std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        path = tmpl;
        setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    void leave() {
        if (_had) setenv("XDG_DATA_HOME", _old.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        if (!path.empty()) std::filesystem::remove_all(path);
        path.clear();
    }

    std::filesystem::path path;

private:
    std::string _old;
    bool _had = false;
};

}  // namespace testsupport
