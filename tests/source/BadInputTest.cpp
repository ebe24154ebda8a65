// Corrupt or missing files a player can meet: each one gives a clear
// message (on the screen the game is on, or on stderr) and leaves the game
// on a screen that still works.
//
// Every case damages its own copy of the content tree: a folder of hard
// links to the build's files in which only the damaged file is replaced
// (removed first, so the shared file behind the link is never written).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxState.h"
#include "engine/system/AudioService.h"
#include "engine/util/Dynamic.h"
#include "platform/Assets.h"
#include "platform/FileWarning.h"
#include "platform/Fonts.h"
#include "platform/Storage.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "source/DiscordClient.h"
#include "source/FakeHttpClient.h"
#include "source/FreeplayState.h"
#include "source/HttpClient.h"
#include "source/MainMenuState.h"
#include "source/ManifestResources.h"
#include "source/NullPresence.h"
#include "source/Options.h"
#include "source/OptionsMenu.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Song.h"
#include "source/StoryMenuState.h"
#include "source/TitleState.h"
#include "tests/source/ContentTreeCopy.h"
#include "tests/source/MenuTestSupport.h"

namespace game::testing {
namespace {

constexpr const char* kDamagedSave = "{\"downscroll\": tru";

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

enum class Damage {
    BrokenJson,    // the file holds text that is not JSON
    DeletedFile,   // the file is gone; the asset list still names it
    UnlistedSong,  // the songs library does not list the file
    GarbageFile,   // the file exists but is not what it should be
    GarbageSave,   // the title's save slot holds text that is not JSON
    CutShort,      // only the file's first quarter is left
};

enum class Start {
    FreeplayAccept,  // free play, the song selected, ACCEPT
    StoryAccept,     // story menu, week 0, ACCEPT
    PlayDirect,      // the play screen switched to with free-play statics
    FreeplayOpen,    // free play, nothing pressed
    StoryOpen,       // story menu, nothing pressed
    Title,           // the title screen's first visit
    OffsetTest,      // the options screen, the offset test started
};

enum class Screen { Freeplay, StoryMenu, Title, Options };

struct Row {
    const char* name;
    Damage damage;
    const char* file;  // under the content tree (unused for the save)
    Start start;
    const char* song;  // free play's row to select
    Screen landsOn;
    bool throughPlay;      // the menu opened the play screen, which sent the player back
    const char* onScreen;  // on the screen's message line, or null
    const char* onStderr;  // on stderr, or null
    const char* font;      // the font name the screen's text asks for, or null
};

class BadInputTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        savedWeeks = StoryMenuState::weekUnlocked;
        DiscordClient::shutdown();
        ASSERT_TRUE(DiscordClient::setSink(std::make_shared<NullPresence>()));
        http = std::make_shared<FakeHttpClient>();
        HttpClient::setCurrent(http);
        TitleState::initialized = false;
    }

    void TearDown() override {
        MenuTest::TearDown();
        DiscordClient::shutdown();
        DiscordClient::setSink(nullptr);
        HttpClient::setCurrent(nullptr);
        TitleState::initialized = false;
        StoryMenuState::weekUnlocked = savedWeeks;
        Conductor::changeBPM(100);
        Conductor::songPosition = 0;
        dropTree();
    }

    // A fresh copy of the content tree as the working directory, with the
    // game's libraries and fonts read from it.
    void useFreshTree() {
        tree.make(oldCwd);
        flx::AudioService::useMixer(&mixer);  // no sound cached from an earlier tree
    }

    void dropTree() { tree.drop(); }

    // Replaces the tree's file with new bytes (the link goes first).
    void overwrite(const std::string& rel, const std::string& bytes) { tree.write(rel, bytes); }

    void unlistSong(const std::string& rel) {
        platform::AssetManifest m = platform::Assets::getLibrary("songs")->manifest();
        std::erase_if(m.assets, [&](const platform::AssetRecord& r) { return r.id == rel; });
        platform::Assets::registerLibrary("songs", flx::make<platform::AssetLibrary>(std::move(m)));
    }

    fs::path titleSlot() const { return platform::storageFile("quillfox77", "grooble"); }

    void damage(const Row& r) {
        switch (r.damage) {
            case Damage::BrokenJson:
                overwrite(r.file, R"({"song": {"song": "Bopeebo" "bpm": 100}})");
                break;
            case Damage::DeletedFile:
                fs::remove(tree / r.file);
                break;
            case Damage::UnlistedSong:
                unlistSong(r.file);
                break;
            case Damage::GarbageFile:
                overwrite(r.file, std::string(4096, '\x7f'));
                break;
            case Damage::CutShort: {
                const std::string bytes = readAll(tree / r.file);
                overwrite(r.file, bytes.substr(0, bytes.size() / 4));
                break;
            }
            case Damage::GarbageSave:
                fs::create_directories(titleSlot().parent_path());
                std::ofstream(titleSlot(), std::ios::binary) << kDamagedSave;
                break;
        }
    }

    void begin(const Row& r) {
        switch (r.start) {
            case Start::FreeplayAccept: {
                FreeplayState* fp = start<FreeplayState>();
                ASSERT_NE(fp, nullptr);
                int index = -1;
                for (std::size_t i = 0; i < fp->songs.size(); ++i)
                    if (fp->songs[i].songName == r.song) index = static_cast<int>(i);
                ASSERT_GE(index, 0) << r.song;
                for (int i = 0; i < index; ++i) tap(kKeyDown);
                tap(kKeyEnter);
                break;
            }
            case Start::StoryAccept:
                ASSERT_NE(start<StoryMenuState>(), nullptr);
                tap(kKeyEnter);
                break;
            case Start::PlayDirect:
                PlayState::SONG = Song::loadFromJson("bopeebo-hard", "bopeebo");
                PlayState::isStoryMode = false;
                PlayState::storyDifficulty = 2;
                PlayState::storyWeek = 1;
                start<PlayState>();
                break;
            case Start::FreeplayOpen:
                ASSERT_NE(start<FreeplayState>(), nullptr);
                break;
            case Start::StoryOpen:
                ASSERT_NE(start<StoryMenuState>(), nullptr);
                break;
            case Start::Title:
                ASSERT_NE(start<TitleState>(), nullptr);
                run(TitleState::INTRO_DELAY + 0.1);
                break;
            case Start::OffsetTest:
                ASSERT_NE(start<OptionsMenu>(), nullptr);
                // No category lists the entry; its press is the way in.
                OffsetMenu().press();
                break;
        }
    }

    // The landing screen and its message line, after the case has played
    // out.
    flx::FlxText* land(const Row& r) {
        if (r.throughPlay) {
            EXPECT_NE(runUntil<PlayState>(3), nullptr) << r.name << ": the play screen opens";
        }
        switch (r.landsOn) {
            case Screen::Freeplay: {
                FreeplayState* fp = runUntil<FreeplayState>(3);
                return fp ? fp->refusalText.get() : nullptr;
            }
            case Screen::StoryMenu: {
                StoryMenuState* sm = runUntil<StoryMenuState>(3);
                return sm ? sm->refusalText.get() : nullptr;
            }
            case Screen::Title: {
                TitleState* title = current<TitleState>();
                return title ? title->saveNotice.get() : nullptr;
            }
            case Screen::Options: {
                OptionsMenu* options = runUntil<OptionsMenu>(3);
                return options ? options->noticeText.get() : nullptr;
            }
        }
        return nullptr;
    }

    ContentTreeCopy tree;
    std::vector<bool> savedWeeks;
    std::shared_ptr<FakeHttpClient> http;
};

TEST_F(BadInputTest, EachCaseSaysWhatWentWrongAndTheGameStaysUsable) {
    const Row rows[] = {
        {"broken chart in free play", Damage::BrokenJson, "assets/data/bopeebo/bopeebo-hard.json",
         Start::FreeplayAccept, "Bopeebo", Screen::Freeplay, false,
         "Could not load the chart \"assets/data/bopeebo/bopeebo-hard.json\": not valid JSON",
         "[WARNING] assets/data/bopeebo/bopeebo-hard.json: not valid JSON", nullptr},
        {"broken chart in the story menu", Damage::BrokenJson, "assets/data/tutorial/tutorial-hard.json",
         Start::StoryAccept, nullptr, Screen::StoryMenu, false,
         "Could not load the chart \"assets/data/tutorial/tutorial-hard.json\": not valid JSON",
         "[WARNING] assets/data/tutorial/tutorial-hard.json: not valid JSON", nullptr},
        {"free-play song without its instrumental", Damage::DeletedFile, "assets/songs/bopeebo/Inst.ogg",
         Start::FreeplayAccept, "Bopeebo", Screen::Freeplay, false,
         "Could not load the instrumental \"assets/songs/bopeebo/Inst.ogg\": its file is missing",
         "[WARNING] assets/songs/bopeebo/Inst.ogg: its file is missing", nullptr},
        {"story week without its instrumental", Damage::DeletedFile, "assets/songs/tutorial/Inst.ogg",
         Start::StoryAccept, nullptr, Screen::StoryMenu, true,
         "Could not load the instrumental \"assets/songs/tutorial/Inst.ogg\": its file is missing",
         "[WARNING] assets/songs/tutorial/Inst.ogg: its file is missing", nullptr},
        {"play screen opened directly, instrumental not listed", Damage::UnlistedSong,
         "assets/songs/bopeebo/Inst.ogg", Start::PlayDirect, nullptr, Screen::Freeplay, false,
         "Could not load the instrumental \"assets/songs/bopeebo/Inst.ogg\": there is no such music asset",
         "[WARNING] assets/songs/bopeebo/Inst.ogg: there is no such music asset", nullptr},
        {"character picture cut short", Damage::CutShort, "assets/shared/images/DADDY_DEAREST.png",
         Start::FreeplayAccept, "Bopeebo", Screen::Freeplay, true,
         "Cannot load asset \"shared:assets/shared/images/DADDY_DEAREST.png\": cannot decode image",
         "[WARNING] shared:assets/shared/images/DADDY_DEAREST.png: cannot decode image", nullptr},
        {"character sheet description cut short", Damage::CutShort, "assets/shared/images/GF_assets.xml",
         Start::StoryAccept, nullptr, Screen::StoryMenu, true,
         "Cannot load asset \"shared:assets/shared/images/GF_assets.xml\": XML error",
         "[WARNING] shared:assets/shared/images/GF_assets.xml: XML error", nullptr},
        {"free-play list missing", Damage::DeletedFile, "assets/data/freeplaySonglist.txt", Start::FreeplayOpen,
         nullptr, Screen::Freeplay, false, "Could not read the song list \"assets/data/freeplaySonglist.txt\"",
         "[WARNING] assets/data/freeplaySonglist.txt: ", nullptr},
        {"unreadable font file", Damage::GarbageFile, "assets/fonts/vcr.ttf", Start::FreeplayOpen, nullptr,
         Screen::Freeplay, false, nullptr, "[WARNING] assets/fonts/vcr.ttf: could not be read; ",
         "assets/fonts/vcr.ttf"},
        {"missing font file", Damage::DeletedFile, "assets/fonts/vcr.ttf", Start::StoryOpen, nullptr,
         Screen::StoryMenu, false, nullptr,
         "[WARNING] assets/fonts/vcr.ttf: the font \"VCR OSD Mono\" could not be read; ",
         "VCR OSD Mono"},
        {"offset test without its instrumental", Damage::UnlistedSong, "assets/songs/tutorial/Inst.ogg",
         Start::OffsetTest, nullptr, Screen::Options, true,
         "Could not load the instrumental \"assets/songs/tutorial/Inst.ogg\": there is no such music asset",
         "there is no such music asset", nullptr},
        {"damaged save", Damage::GarbageSave, nullptr, Start::Title, nullptr, Screen::Title, false,
         "Your save could not be read: it was kept as a backup and the default settings are used.",
         "grooble.json: could not be read (it is not a JSON record of fields); it was kept as", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        useFreshTree();
        // Each row's files are new to the run: their warnings come again.
        platform::forgetFileWarnings();
        LoadingState::clearRequests();
        resetStatics();
        damage(r);
        ::testing::internal::CaptureStderr();
        begin(r);
        flx::FlxText* line = land(r);
        frame();
        const std::string err = ::testing::internal::GetCapturedStderr();

        if (r.onScreen) {
            ASSERT_NE(line, nullptr);
            EXPECT_NE(line->text.find(r.onScreen), std::string::npos) << line->text;
            // Long messages wrap upwards: all of it on the screen.
            EXPECT_TRUE(line->visible);
            EXPECT_GE(line->y, 0);
            EXPECT_LE(line->y + line->get_height(), flx::FlxG::height);
            if (r.landsOn == Screen::Options) {
                ASSERT_NE(OptionsMenu::versionShit, nullptr);
                EXPECT_LE(line->y + line->get_height(), OptionsMenu::versionShit->y) << "above the bottom line";
                EXPECT_FALSE(PlayState::offsetTesting);
            }
        } else if (line) {
            EXPECT_EQ(line->text, "");
        }
        if (r.onStderr) {
            EXPECT_NE(err.find(r.onStderr), std::string::npos) << err;
        }

        if (r.landsOn != Screen::Title && !r.throughPlay) {
            EXPECT_TRUE(LoadingState::requests().empty()) << "the menu did not leave";
        }
        if (r.font) {
            // Drawn, in one of the game's own fonts.
            platform::FaceChoice face = platform::FontRegistry::instance().select(r.font, false, false);
            ASSERT_NE(face.face, nullptr);
            EXPECT_EQ(face.face->path().rfind("assets/fonts/", 0), 0u) << face.face->path();
            EXPECT_NE(face.face->path(), "assets/fonts/vcr.ttf");
            flx::FlxText* shown = nullptr;
            if (auto* fp = current<FreeplayState>()) shown = fp->scoreText.get();
            if (auto* sm = current<StoryMenuState>()) shown = sm->scoreText.get();
            ASSERT_NE(shown, nullptr);
            EXPECT_GT(shown->get_width(), 50) << shown->text;
        }

        // Still usable: the menus go back to the main menu; the title's
        // save line was for that visit only, and the save holds defaults.
        if (r.landsOn == Screen::Title) {
            std::vector<std::string> backups;
            for (const auto& e : fs::directory_iterator(titleSlot().parent_path()))
                if (e.path().filename().string().rfind("grooble.json.bad-", 0) == 0) backups.push_back(readAll(e.path()));
            EXPECT_EQ(backups, std::vector<std::string>{kDamagedSave}) << "the damaged file, kept as it was";
            EXPECT_EQ(data().get("fpsCap").asFloat(), 120);
            EXPECT_NE(readAll(titleSlot()).find("\"fpsCap\""), std::string::npos) << "the defaults are written";
            // The next visit: after the title's out-fade and its one-second
            // wait.
            auto again = flx::make<TitleState>();
            flx::FlxG::switchState(again);
            for (int i = 5000 / stepMs; i > 0 && !(current<TitleState>() == again.get() && again->introBuilt()); --i)
                frame();
            ASSERT_EQ(current<TitleState>(), again.get());
            EXPECT_TRUE(again->introBuilt());
            EXPECT_FALSE(again->saveNotice) << "said once";
        } else {
            tap(kKeyEscape);
            EXPECT_NE(runUntil<MainMenuState>(3), nullptr) << (flx::FlxG::state() ? typeid(*flx::FlxG::state()).name() : "none");
        }
    }
}

// A stage whose prop picture or dancer sheet is gone from the tree's asset
// list: the stage is still built (the prop shows the placeholder), the file is
// named once on stderr, and the song plays on.
TEST_F(BadInputTest, StagesPlayOnWithoutAPropPicture) {
    struct Case {
        const char* song;
        int week;
        const char* stage;
        std::vector<std::string> unlisted;  // ids in the "shared" library
        const char* named;                  // what the one line names
    };
    const Case cases[] = {
        {"Pico", 3, "philly", {"assets/shared/images/philly/train.png"}, "philly/train"},
        {"Milf", 4, "limo", {"assets/shared/images/limo/limoDancer.png", "assets/shared/images/limo/limoDancer.xml"},
         "limo/limoDancer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        useFreshTree();
        platform::forgetFileWarnings();
        LoadingState::clearRequests();
        resetStatics();
        platform::AssetManifest m = platform::Assets::getLibrary("shared")->manifest();
        for (const std::string& id : c.unlisted)
            ASSERT_EQ(std::erase_if(m.assets, [&](const platform::AssetRecord& r) { return r.id == id; }), 1u) << id;
        platform::Assets::registerLibrary("shared", flx::make<platform::AssetLibrary>(std::move(m)));

        ::testing::internal::CaptureStderr();
        const std::string lower = CoolUtil::toLowerCase(c.song);
        PlayState::SONG = Song::loadFromJson(lower + "-hard", lower);
        PlayState::isStoryMode = false;
        PlayState::storyDifficulty = 2;
        PlayState::storyWeek = c.week;
        Paths::setCurrentLevel("week" + std::to_string(c.week));
        PlayState* ps = start<PlayState>();
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(PlayState::curStage, c.stage);
        for (int i = 0; i < 1000 && current<PlayState>() == ps && ps->curBeat < 4; ++i) frame();
        const std::string err = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(current<PlayState>(), ps) << "the play screen left";
        EXPECT_GE(ps->curBeat, 4) << "the song did not play to its first beats";
        EXPECT_TRUE(musicPlaying());
        int lines = 0;
        std::istringstream in(err);
        for (std::string line; std::getline(in, line);)
            if (line.find("asset not found") != std::string::npos) {
                EXPECT_NE(line.find(c.named), std::string::npos) << line;
                ++lines;
            }
        EXPECT_EQ(lines, 1) << err;
        // Dropped before the next case's tree.
        flx::FlxG::switchState(flx::make<flx::FlxState>());
        frame();
    }
}

}  // namespace
}  // namespace game::testing
