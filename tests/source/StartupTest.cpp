/*
 * Checks start-up from the option parser to the first running frame. Stage fitting and options are
 * plain function calls; the rest runs in InDataRoot, which enters the data root and resets the
 * asset registry, or in StartupChain, which adds a temporary save directory on top. Relative asset
 * paths depend on the working directory and save files on XDG_DATA_HOME, so both are set before
 * the code under test runs and put back afterwards. The full chain then goes window, resources,
 * Launcher::start, and one frame.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/math/FlxRect.h"
#include "engine/util/FlxSave.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Fonts.h"
#include "platform/display/FPS.h"
#include "platform/display/Stage.h"
#include "source/Launcher.h"
#include "source/Main.h"
#include "source/ManifestResources.h"
#include "source/TitleState.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

// A zoom of -1 asks for a computed one: the smaller of the two stage-to-game ratios, after which
// the game size grows to fill the stage. For 2560x1080 the ratios are 2 and 1.5, so the zoom is
// 1.5 and the width 2560 / 1.5 = 1706.67, taken up to 1707.
TEST(MainTest, ZoomFitsTheGameToTheStage) {
    struct Row {
        double stageW, stageH;
        double zoom;
        int width, height;
    };
    const Row rows[] = {
        {1280, 720, 1, 1280, 720},
        {1920, 1080, 1.5, 1280, 720},
        {1280, 800, 1, 1280, 800},  // taller window: more game, no letterbox
        {2560, 1080, 1.5, 1707, 720},
    };
    for (const Row& r : rows) {
        GameFit fit = fitGameToStage(r.stageW, r.stageH, 1280, 720, -1);
        EXPECT_DOUBLE_EQ(fit.zoom, r.zoom) << r.stageW << "x" << r.stageH;
        EXPECT_EQ(fit.width, r.width) << r.stageW << "x" << r.stageH;
        EXPECT_EQ(fit.height, r.height) << r.stageW << "x" << r.stageH;
    }
    // A fixed zoom leaves the size alone.
    GameFit fixed = fitGameToStage(1920, 1080, 1280, 720, 2);
    EXPECT_EQ(fixed.zoom, 2);
    EXPECT_EQ(fixed.width, 1280);
}

TEST(LauncherTest, InfoOptionsAndRefusedOptions) {
    // Puts the program name in front, since the parser takes a normal argv whose first entry is
    // not an option. The list is passed by value, so the insertion does not touch the caller's.
    auto run = [](std::vector<const char*> args) {
        args.insert(args.begin(), "torv");
        return Launcher::handleInfoOptions(static_cast<int>(args.size()), args.data());
    };
    EXPECT_EQ(run({"--version"}).value(), "Zandry Veln Grooble' Torv Engine 0.2.7.1\n");
    EXPECT_NE(run({"--help"}).value().find("--window-"), std::string::npos);
    // No value means that there is nothing to print and start-up should go on.
    EXPECT_FALSE(run({}).has_value());
    // A value may follow an equals sign or stand as the next argument, so "true" here belongs to
    // --window-fullscreen and is not a stray word.
    EXPECT_FALSE(run({"--window-width=1600", "--window-fullscreen", "true"}).has_value());
    // Covers an unknown option, a bare word, an unknown window attribute, text where a number is
    // needed and a word that is not a boolean.
    for (const char* bad : {"--bogus", "plain", "--window-bogus=1", "--window-width=wide", "--window-vsync=maybe"})
        EXPECT_THROW(run({bad}), UsageError) << bad;
}

// Runs a test inside the data root the build lays out, as the program does.
class InDataRoot : public ::testing::Test {
protected:
    // The old directory has to be read before the change, or there would be nothing to go back to.
    void SetUp() override {
        flx::FlxG::boot();
        oldCwd = fs::current_path();
        fs::current_path(TORV_DATA_ROOT);
        platform::Assets::reset();
    }
    void TearDown() override {
        platform::Assets::reset();
        fs::current_path(oldCwd);
    }
    fs::path oldCwd;
};

// One library is registered as a ready object with an empty manifest, and the other nine by the
// path of their manifest, to be loaded by name. The paths are relative to "./", so this works only
// from inside the data root.
TEST_F(InDataRoot, ManifestResourcesRegistersFontsThenTheTenLibraries) {
    ManifestResources::init();
    EXPECT_EQ(ManifestResources::rootPath, "./");
    ASSERT_EQ(ManifestResources::preloadLibraries.size(), 1u);
    EXPECT_EQ(platform::Assets::getLibrary("tutorial"), ManifestResources::preloadLibraries[0].get());
    EXPECT_TRUE(ManifestResources::preloadLibraries[0]->manifest().assets.empty());
    EXPECT_EQ(ManifestResources::preloadLibraryNames,
              (std::vector<std::string>{"songs", "shared", "week1", "week2", "week3", "week4", "week5", "week6",
                                        "default"}));
    for (const std::string& name : ManifestResources::preloadLibraryNames) {
        // Must hold before the next line reads the optional.
        ASSERT_TRUE(platform::Assets::libraryPath(name).has_value()) << name;
        EXPECT_EQ(*platform::Assets::libraryPath(name), "manifest/" + name + ".json");
        EXPECT_NO_THROW(platform::Assets::loadLibrary(name)) << name;
    }

    platform::FontRegistry& fonts = platform::FontRegistry::instance();
    for (const char* family : {"VCR OSD Mono", "Pixel Arial 11 Bold", "Nokia Cellphone FC Small", "Monsterrat"}) {
        ASSERT_TRUE(fonts.resolve(family).has_value()) << family;
        EXPECT_TRUE(fs::exists(*fonts.resolve(family))) << family;
    }
    // An asset path and a family name are two keys for the same font file.
    EXPECT_EQ(fonts.resolve("assets/fonts/vcr.ttf"), fonts.resolve("VCR OSD Mono"));
    EXPECT_NE(fonts.face("VCR OSD Mono"), nullptr);
}

// The start-up chain in-process: window, Main, FlxGame and the first state,
// with the game's slot written beforehand.
class StartupChain : public InDataRoot {
protected:
    void SetUp() override {
        InDataRoot::SetUp();
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/torv-startup-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        xdg = tmpl;
        // The old value is copied into a string before setenv, which may invalidate the pointer.
        // hadXdg keeps "unset" apart from "set to an empty string" for the restore.
        const char* old = std::getenv("XDG_DATA_HOME");
        hadXdg = old != nullptr;
        if (old) oldXdg = old;
        setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    }
    void TearDown() override {
        if (hadXdg)
            setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        // With an error code, a failed removal does not throw out of the tear-down.
        std::error_code ec;
        fs::remove_all(xdg, ec);
        InDataRoot::TearDown();
    }
    std::string xdg, oldXdg;
    bool hadXdg = false;
};

TEST_F(StartupChain, MainCreatesTheGameAndTheFirstStateBeforeTheCounter) {
    // The slot of another test run must not leak in: a fresh pair.
    fs::create_directories(xdg + "/quillfox77/Torv Engine/quillfox77");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the game reads its slot.
    std::ofstream(xdg + "/quillfox77/Torv Engine/quillfox77/grooble.json") << R"({"fps":true,"volume":0.25})";

    platform::Application app;
    platform::WindowAttributes attrs;
    attrs.title = Launcher::kName;
    // A machine without a display cannot make the window, and the test is then skipped, not
    // failed.
    try {
        app.createWindow(attrs);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no window: " << e.what();
    }
    // Fonts and libraries must be registered before the start, because the first state is created
    // inside it.
    ManifestResources::init();
    Launcher::start(app.stage());

    platform::Stage* stage = app.stage();
    ASSERT_GT(stage->numChildren(), 0);
    // Launcher::start adds Main on top of whatever the stage already holds, so it is the last
    // child.
    auto* main = dynamic_cast<Main*>(stage->getChildAt(stage->numChildren() - 1));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->gameWidth, 1280);
    EXPECT_EQ(main->gameHeight, 720);
    EXPECT_DOUBLE_EQ(main->zoom, 1);

    // The game is below the counter, and the first state has been created.
    ASSERT_EQ(main->numChildren(), 2);
    EXPECT_EQ(main->getChildAt(0), main->game.get());
    EXPECT_EQ(main->getChildAt(1), main->fpsCounter.get());
    EXPECT_NE(dynamic_cast<TitleState*>(flx::FlxG::state()), nullptr);
    EXPECT_EQ(flx::FlxG::game, main->game.get());
    EXPECT_EQ(flx::FlxG::save->name, "grooble");
    EXPECT_EQ(flx::FlxG::save->path, "quillfox77");

    // The counter: white at (10, 3), shown because the slot says so.
    platform::FPS& fps = *main->fpsCounter;
    EXPECT_TRUE(fps.visible);
    EXPECT_EQ(fps.x, 10);
    EXPECT_EQ(fps.y, 3);
    EXPECT_EQ(fps.textColor(), 0xFFFFFFu);

    // FlxG after init and the first reset.
    EXPECT_EQ(flx::FlxG::width, 1280);
    EXPECT_EQ(flx::FlxG::height, 720);
    EXPECT_EQ(flx::FlxG::updateFramerate, 144);
    EXPECT_EQ(flx::FlxG::drawFramerate, 144);
    // 1000 / 144 ms for a step, and below it two steps less one millisecond: 2000 / 144 - 1 =
    // 12.889.
    EXPECT_DOUBLE_EQ(main->game->stepMS(), 6.944444444444445);
    EXPECT_DOUBLE_EQ(main->game->maxAccumulation(), 12.88888888888889);
    // The first screen's start-up fills the missing cap (120) and applies it
    // to the stage; the game's own rates stay 144.
    EXPECT_DOUBLE_EQ(stage->frameRate(), 120);
    EXPECT_TRUE(flx::FlxG::renderTile);
    EXPECT_FALSE(flx::FlxG::renderBlit);
    EXPECT_TRUE(flx::FlxG::fixedTimestep);
    EXPECT_TRUE(flx::FlxG::autoPause);
    EXPECT_DOUBLE_EQ(flx::FlxG::maxElapsed, 0.1);
    flx::FlxRect* wb = flx::FlxG::worldBounds;
    // The bounds reach 10 pixels beyond the screen on each side: 1280 + 20 by 720 + 20.
    EXPECT_EQ(wb->x, -10);
    EXPECT_EQ(wb->y, -10);
    EXPECT_EQ(wb->width, 1300);
    EXPECT_EQ(wb->height, 740);
    EXPECT_NE(flx::FlxG::camera, nullptr);

    // One frame runs the loop without trouble.
    EXPECT_TRUE(app.frame());
    // rfind with start 0 can match only at the beginning, so this tests the prefix and leaves the
    // number open.
    EXPECT_EQ(main->fpsCounter->text().rfind("FPS: ", 0), 0u);
}

TEST_F(StartupChain, TitleStateWritesTheMissingFpsDefaultInMemoryOnly) {
    // Unbinds the slot first, so that create has to bind it again by itself. Unlike the test
    // above, no slot file is written beforehand, and the fps value can come only from the default.
    flx::FlxG::save->destroy();
    TitleState title;
    title.create();
    ASSERT_TRUE(flx::FlxG::save->checkBinding());
    EXPECT_EQ(flx::FlxG::save->name, "grooble");
    EXPECT_TRUE(flx::FlxG::save->data->get("fps").isBool());
    EXPECT_FALSE(flx::FlxG::save->data->get("fps").asBool());
    EXPECT_FALSE(fs::exists(xdg + "/quillfox77/Torv Engine/quillfox77/grooble.json"));
}

}  // namespace
