#pragma once
// Shared set-up of the game-rule tests: a throw-away save storage folder
// (through XDG_DATA_HOME) with the game's slot bound, and a throw-away
// content root whose asset libraries are registered from files written by
// the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/util/FlxSave.h"
#include "platform/Assets.h"
#include "platform/Storage.h"
#include "source/Conductor.h"

namespace game::testing {

namespace fs = std::filesystem;

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        flx::FlxG::boot();
        const char* old = std::getenv("XDG_DATA_HOME");
        hadXdg = old != nullptr;
        if (old) oldXdg = old;
        char tmpl[] = "/tmp/torv-rules-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
        fs::create_directories(root / "content/assets");
        platform::Assets::reset();
        platform::Assets::setContentRoot((root / "content").string());
        // A slot name unique to this test: slots are cached per run by file.
        slotName = "rules-" + std::to_string(++slotCounter());
        ASSERT_TRUE(flx::FlxG::save->bind(slotName, "rulestest"));
    }

    void TearDown() override {
        // The clock is static: leave it as a fresh run has it.
        Conductor::changeBPM(100);
        Conductor::songPosition = 0;
        Conductor::safeFrames = 10;
        Conductor::safeZoneOffset = 166;
        Conductor::timeScale = 1;
        Conductor::bpmChangeMap.clear();
        flx::FlxG::save->destroy();
        platform::Assets::reset();
        if (hadXdg)
            setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    flx::Dynamic& data() { return *flx::FlxG::save->data; }

    // Writes content/<path> and records it as an asset of `library` with the
    // id <path> ("assets/..." in every library, as the manifests have it).
    void addAsset(const std::string& library, const std::string& path, const std::string& text,
                  platform::AssetType type = platform::AssetType::TEXT) {
        fs::path file = root / "content" / path;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        platform::AssetRecord rec;
        rec.id = path;
        rec.path = path;
        rec.type = type;
        rec.size = text.size();
        rec.resolvedPath = file.string();
        records[library].push_back(rec);
        registerLibrary(library);
    }

    void registerLibrary(const std::string& library) {
        platform::AssetManifest m;
        m.name = library;
        m.rootPath = (root / "content").string();
        m.version = 2;
        m.assets = records[library];
        platform::Assets::registerLibrary(library, flx::make<platform::AssetLibrary>(std::move(m)));
    }

    static std::string readFile(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path slotFile() const { return platform::storageFile("rulestest", slotName); }

    static int& slotCounter() {
        static int n = 0;
        return n;
    }

    fs::path root;
    std::string slotName;
    std::map<std::string, std::vector<platform::AssetRecord>> records;
    std::string oldXdg;
    bool hadXdg = false;
};

}  // namespace game::testing
