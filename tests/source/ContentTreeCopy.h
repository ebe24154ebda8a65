#pragma once
// A private copy of the build's content tree as the working directory, for
// tests that damage, replace or add files: a folder of hard links to the
// build's files (copies where a link cannot be made), in which a replaced
// file is removed before it is written, so the shared file behind the link
// is never touched. The game's asset libraries and fonts are read again from
// the copy; drop() registers the fonts there were before, so faces of a
// removed copy never answer for later tests.
//
//   ContentTreeCopy tree;
//   tree.make(previousCwd);                         // fresh copy, now the cwd
//   tree.write("assets/data/bopeebo/modchart.lua", text);
//   tree.drop();                                    // back to previousCwd, removed
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/Assets.h"
#include "platform/Fonts.h"
#include "source/ManifestResources.h"

namespace game::testing {

class ContentTreeCopy {
public:
    ContentTreeCopy() = default;
    ContentTreeCopy(const ContentTreeCopy&) = delete;
    ContentTreeCopy& operator=(const ContentTreeCopy&) = delete;
    ~ContentTreeCopy() { drop(); }

    // A fresh copy (an earlier one is dropped first); `back` is where drop()
    // puts the working directory again.
    void make(const std::filesystem::path& back) {
        namespace fs = std::filesystem;
        drop();
        _back = back;
        platform::FontRegistry& fonts = platform::FontRegistry::instance();
        for (const std::string& family : fonts.families())
            if (auto file = fonts.resolve(family)) _fonts.emplace_back(family, *file);
        char tmpl[] = "/tmp/torv-tree-XXXXXX";
        if (!mkdtemp(tmpl)) return;
        _root = tmpl;
        const fs::path from = TORV_DATA_ROOT;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(from)) {
            const fs::path to = _root / fs::relative(e.path(), from);
            if (e.is_directory()) {
                fs::create_directories(to);
            } else if (e.is_regular_file()) {
                std::error_code ec;
                fs::create_hard_link(e.path(), to, ec);
                if (ec) fs::copy_file(e.path(), to);
            }
        }
        fs::current_path(_root);
        platform::Assets::reset();
        platform::FontRegistry::instance().clear();
        ManifestResources::init();
        for (const std::string& name : ManifestResources::preloadLibraryNames) platform::Assets::loadLibrary(name);
    }

    void drop() {
        if (_root.empty()) return;
        platform::FontRegistry& fonts = platform::FontRegistry::instance();
        fonts.clear();
        for (const auto& [family, file] : _fonts) fonts.registerFont(family, file);
        _fonts.clear();
        std::filesystem::current_path(_back);
        std::error_code ec;
        std::filesystem::remove_all(_root, ec);
        _root.clear();
    }

    // Replaces (or adds) the file at `rel` with new bytes, making its folders.
    void write(const std::string& rel, const std::string& bytes) const {
        const std::filesystem::path file = _root / rel;
        std::error_code ec;
        std::filesystem::remove(file, ec);
        std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream(file, std::ios::binary) << bytes;
    }

    void remove(const std::string& rel) const { std::filesystem::remove(_root / rel); }

    const std::filesystem::path& root() const { return _root; }
    std::filesystem::path operator/(const std::string& rel) const { return _root / rel; }
    bool empty() const { return _root.empty(); }

private:
    std::filesystem::path _root;
    std::filesystem::path _back;
    std::vector<std::pair<std::string, std::string>> _fonts;
};

}  // namespace game::testing
