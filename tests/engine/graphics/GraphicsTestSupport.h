#pragma once
// Shared set-up of the graphics tests: an engine booted in tile render mode
// with an empty graphics cache, and a throw-away asset library whose files
// (PNG images, text descriptions) a test writes on the fly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/system/BitmapFrontEnd.h"
#include "platform/Assets.h"
#include "platform/FrameCapture.h"
#include "platform/display/BitmapData.h"

namespace gfxtest {

inline constexpr const char* kLibrary = "gfxtest";

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        flx::FlxG::boot();
        _savedTile = flx::FlxG::renderTile;
        _savedBlit = flx::FlxG::renderBlit;
        flx::FlxG::renderTile = true;
        flx::FlxG::renderBlit = false;
        flx::FlxG::bitmap->reset();
        flx::FlxG::bitmap->_lastUniqueKeyIndex = 0;
        // One folder per process and test: CTest runs tests of the same name
        // from different suites side by side.
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _dir = std::filesystem::temp_directory_path() /
               ("torv-gfx-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override {
        flx::FlxG::bitmap->reset();
        platform::Assets::registerLibrary(kLibrary, nullptr);
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
        flx::FlxG::renderTile = _savedTile;
        flx::FlxG::renderBlit = _savedBlit;
    }

    // Writes the ARGB pixels as a PNG file and registers it as an image asset.
    std::string addImage(const std::string& path, int w, int h, const std::vector<std::uint32_t>& argb) {
        std::vector<std::uint8_t> rgba;
        rgba.reserve(argb.size() * 4);
        for (std::uint32_t p : argb) {
            rgba.push_back(static_cast<std::uint8_t>(p >> 16));
            rgba.push_back(static_cast<std::uint8_t>(p >> 8));
            rgba.push_back(static_cast<std::uint8_t>(p));
            rgba.push_back(static_cast<std::uint8_t>(p >> 24));
        }
        const std::string file = (_dir / flatten(path)).string();
        EXPECT_TRUE(platform::FrameCapture::writePng(file, w, h, rgba.data()));
        return addRecord(path, file, platform::AssetType::IMAGE);
    }
    // Registers raw bytes under an id of the given type.
    std::string addFile(const std::string& path, const std::string& bytes, platform::AssetType type) {
        const std::string file = (_dir / flatten(path)).string();
        std::ofstream(file, std::ios::binary) << bytes;
        return addRecord(path, file, type);
    }

    // This test's own folder, removed at the end of the test.
    const std::filesystem::path& dir() const { return _dir; }

    static flx::Ref<platform::BitmapData> bitmap(int w, int h, std::uint32_t fill = 0xFFFFFFFF) {
        return flx::make<platform::BitmapData>(w, h, true, fill);
    }

private:
    static std::string flatten(std::string path) {
        for (char& c : path)
            if (c == '/' || c == ':') c = '_';
        return path;
    }
    std::string addRecord(const std::string& path, const std::string& file, platform::AssetType type) {
        platform::AssetRecord r;
        r.id = path;
        r.path = path;
        r.type = type;
        r.resolvedPath = file;
        _manifest.assets.push_back(r);
        platform::Assets::registerLibrary(kLibrary, flx::make<platform::AssetLibrary>(_manifest));
        return std::string(kLibrary) + ":" + path;
    }

    std::filesystem::path _dir;
    platform::AssetManifest _manifest;
    bool _savedTile = false;
    bool _savedBlit = false;
};

}  // namespace gfxtest
