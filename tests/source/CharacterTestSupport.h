#pragma once
// Shared set-up of the character and icon tests: an engine booted with an
// empty graphics cache and the generated content's "default" and "shared"
// libraries registered from the data root, with a week level current so
// that keys without a library fall back to "shared" as in a song.
// Skips when the build has no generated content.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/system/BitmapFrontEnd.h"
#include "platform/Assets.h"
#include "source/Conductor.h"
#include "source/Paths.h"

namespace game::testing {

class CharacterContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        flx::FlxG::boot();
        flx::FlxG::bitmap->reset();
        namespace fs = std::filesystem;
        const fs::path root = TORV_DATA_ROOT;
        for (const char* lib : {"default", "shared"})
            if (!fs::exists(root / "manifest" / (std::string(lib) + ".json")))
                GTEST_SKIP() << "no generated content in " << root;
        platform::Assets::reset();
        platform::Assets::setContentRoot(root.string());
        for (const char* lib : {"default", "shared"}) {
            const std::string manifest = (root / "manifest" / (std::string(lib) + ".json")).string();
            platform::Assets::registerLibrary(
                lib, flx::make<platform::AssetLibrary>(platform::AssetManifest::fromFile(manifest, root.string())));
        }
        Paths::currentLevel = "week1";
        Conductor::changeBPM(100);
        _ready = true;
    }

    void TearDown() override {
        if (!_ready) return;
        Conductor::changeBPM(100);
        Paths::currentLevel.reset();
        flx::FlxG::bitmap->reset();
        platform::Assets::reset();
    }

private:
    bool _ready = false;
};

}  // namespace game::testing
