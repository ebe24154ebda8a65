// The generated tree read through the game's own loaders rather than this
// folder's readers: every roster entry built as a character, the notes of
// both skins, the health icons and the stage pictures, each animation with
// at least one frame. A name the loaders resolve to nothing shows here as a
// null graphic or an empty animation, which the raw readers cannot see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/util/Ref.h"
#include "source/Character.h"
#include "source/CharacterRoster.h"
#include "source/HealthIcon.h"
#include "source/Note.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/PlayStateStage.h"
#include "tests/source/CharacterTestSupport.h"

namespace {

using game::Paths;

class ContentConsumerTest : public game::testing::CharacterContentTest {
protected:
    void TearDown() override {
        game::PlayState::curStage.clear();
        CharacterContentTest::TearDown();
    }
};

int framesOf(const flx::FlxSprite& s, const std::string& anim) {
    const flx::FlxAnimation* a = s.animation->getByName(anim);
    return a ? a->get_numFrames() : -1;
}

TEST_F(ContentConsumerTest, EveryRosterEntryBuildsWithFramesInEveryAnimation) {
    ASSERT_FALSE(game::CharacterRoster::entries().empty());
    for (const auto& entry : game::CharacterRoster::entries()) {
        for (bool player : {false, true}) {
            SCOPED_TRACE(entry.name + (player ? " as player" : " as opponent"));
            auto c = flx::make<game::Character>(0, 0, entry.name, player);
            ASSERT_NE(c->frames, nullptr) << "atlas " << entry.atlas << " did not load";
            ASSERT_NE(c->graphic, nullptr);
            for (const auto& anim : entry.anims) {
                SCOPED_TRACE(anim.name + " <- \"" + anim.prefix + "\"");
                const int n = framesOf(*c, anim.name);
                EXPECT_GT(n, 0);
                // A by-index list loses the indices the sheet lacks, silently.
                if (!anim.indices.empty()) {
                    EXPECT_EQ(n, static_cast<int>(anim.indices.size()));
                }
            }
            ASSERT_NE(c->animation->get_curAnim(), nullptr);
            c->destroy();
        }
    }
}

// The note heads and hold pieces of one lane, as the play screen makes them
// for a chart note with a hold: head, piece, end.
struct SkinCase {
    const char* stage;
    const char* image;  // the skin's picture, as the loader resolves it
};

TEST_F(ContentConsumerTest, NotesOfBothSkinsHaveEveryLaneAndPiece) {
    const SkinCase skins[] = {
        {"stage", "shared:assets/shared/images/NOTE_assets.png"},
        {"school", "shared:assets/shared/images/weeb/pixelUI/arrows-pixels.png"},
        {"schoolEvil", "shared:assets/shared/images/weeb/pixelUI/arrows-pixels.png"},
    };
    const char* colours[] = {"purple", "blue", "green", "red"};
    for (const SkinCase& skin : skins) {
        game::PlayState::curStage = skin.stage;
        for (int lane = 0; lane < 4; ++lane) {
            SCOPED_TRACE(std::string(skin.stage) + " lane " + std::to_string(lane));
            auto head = flx::make<game::Note>(1000, lane);
            auto piece = flx::make<game::Note>(1100, lane, head.get(), true);
            auto end = flx::make<game::Note>(1200, lane, piece.get(), true);
            ASSERT_NE(head->graphic, nullptr);
            EXPECT_EQ(head->graphic->assetsKey.value_or(""), skin.image);
            const std::string c = colours[lane];
            EXPECT_GT(framesOf(*head, c + "Scroll"), 0);
            EXPECT_GT(framesOf(*piece, c + "hold"), 0);
            EXPECT_GT(framesOf(*end, c + "holdend"), 0);
            // The piece became a hold once the end followed it.
            ASSERT_NE(piece->animation->get_curAnim(), nullptr);
            EXPECT_EQ(piece->animation->get_curAnim()->nameView(), c + "hold");
            ASSERT_NE(end->animation->get_curAnim(), nullptr);
            EXPECT_EQ(end->animation->get_curAnim()->nameView(), c + "holdend");
            for (auto* n : {end.get(), piece.get(), head.get()}) n->destroy();
        }
    }
}

// The receptors come from the same pictures: by prefix on the atlas, by
// grid cell on the pixel sheet (static i, pressed 4 + i and 8 + i, confirm
// 12 + i and 16 + i: five rows of four).
TEST_F(ContentConsumerTest, ReceptorsOfBothSkinsHaveTheirFrames) {
    auto atlas = flx::make<flx::FlxSprite>(0, 0);
    atlas->set_frames(Paths::getSparrowAtlas("NOTE_assets"));
    ASSERT_NE(atlas->frames, nullptr);
    for (const char* dir : {"LEFT", "DOWN", "UP", "RIGHT"}) {
        std::string lower = dir;
        for (char& ch : lower) ch = static_cast<char>(ch - 'A' + 'a');
        for (const std::string& prefix : {"arrow" + std::string(dir), lower + " press", lower + " confirm"}) {
            SCOPED_TRACE(prefix);
            atlas->animation->addByPrefix(prefix, prefix, 24, false);
            EXPECT_GT(framesOf(*atlas, prefix), 0);
        }
    }
    auto pixel = flx::make<flx::FlxSprite>(0, 0);
    pixel->loadGraphic(Paths::image("weeb/pixelUI/arrows-pixels"), true, 17, 17);
    ASSERT_NE(pixel->frames, nullptr);
    EXPECT_GE(pixel->frames->get_numFrames(), 20);
    auto ends = flx::make<flx::FlxSprite>(0, 0);
    ends->loadGraphic(Paths::image("weeb/pixelUI/arrowEnds"), true, 7, 6);
    ASSERT_NE(ends->frames, nullptr);
    EXPECT_GE(ends->frames->get_numFrames(), 8);
    for (auto* s : {atlas.get(), pixel.get(), ends.get()}) s->destroy();
}

TEST_F(ContentConsumerTest, HealthIconsShowTheirTiles) {
    // Tiles as the icon table of the characters' heads gives them.
    struct Icon {
        const char* name;
        std::vector<int> tiles;
    };
    const Icon icons[] = {
        {"bf", {0, 1}},          {"bf-car", {0, 1}},           {"bf-christmas", {0, 1}},
        {"spooky", {2, 3}},      {"pico", {4, 5}},             {"mom", {6, 7}},
        {"mom-car", {6, 7}},     {"tankman", {8, 9}},          {"face", {10, 11}},
        {"dad", {12, 13}},       {"bf-old", {14, 15}},         {"gf", {16}},
        {"gf-christmas", {16}},  {"gf-pixel", {16}},           {"parents-christmas", {17, 18}},
        {"monster", {19, 20}},   {"monster-christmas", {19, 20}}, {"bf-pixel", {21, 21}},
        {"senpai", {22, 22}},    {"senpai-angry", {22, 22}},   {"spirit", {23, 23}},
        {"vantordead", {28, 29}}, {"vantorghosty", {28, 29}},
    };
    for (const Icon& icon : icons) {
        for (bool player : {false, true}) {
            SCOPED_TRACE(std::string(icon.name) + (player ? " as player" : ""));
            auto h = flx::make<game::HealthIcon>(icon.name, player);
            ASSERT_NE(h->frames, nullptr);
            EXPECT_GE(h->frames->get_numFrames(), 30);
            EXPECT_EQ(h->frameWidth, game::HealthIcon::TILE_SIZE);
            EXPECT_EQ(h->frameHeight, game::HealthIcon::TILE_SIZE);
            const flx::FlxAnimation* a = h->animation->get_curAnim();
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->nameView(), icon.name);
            ASSERT_EQ(a->get_numFrames(), static_cast<int>(icon.tiles.size()));
            for (std::size_t i = 0; i < icon.tiles.size(); ++i) EXPECT_EQ((*a->frames)[i], icon.tiles[i]);
            h->destroy();
        }
    }
}

// The stage pictures by the keys the stage builders use: plain images, and
// atlases with the prefix their props animate by.
struct StagePicture {
    const char* stage;
    const char* key;
    const char* prefix;  // null: a plain image
    bool packer = false;
};

TEST_F(ContentConsumerTest, StagePicturesLoadWithTheirAnimations) {
    const StagePicture pictures[] = {
        {"stage", "stageback", nullptr},
        {"stage", "stagefront", nullptr},
        {"stage", "stagecurtains", nullptr},
        {"vanstage", "stage1", nullptr},
        {"mall", "christmas/bgWalls", nullptr},
        {"mall", "christmas/upperBop", "Upper Crowd Bob"},
        {"mall", "christmas/bgEscalator", nullptr},
        {"mall", "christmas/christmasTree", nullptr},
        {"mall", "christmas/bottomBop", "Bottom Level Boppers"},
        {"mall", "christmas/fgSnow", nullptr},
        {"mall", "christmas/santa", "santa idle in fear"},
        {"mallEvil", "christmas/evilBG", nullptr},
        {"mallEvil", "christmas/evilTree", nullptr},
        {"mallEvil", "christmas/evilSnow", nullptr},
        {"spooky", "halloween_bg", "halloweem bg0"},
        {"spooky", "halloween_bg", "halloweem bg lightning strike"},
        {"philly", "philly/sky", nullptr},
        {"philly", "philly/city", nullptr},
        {"philly", "philly/win0", nullptr},
        {"philly", "philly/win1", nullptr},
        {"philly", "philly/win2", nullptr},
        {"philly", "philly/win3", nullptr},
        {"philly", "philly/win4", nullptr},
        {"philly", "philly/behindTrain", nullptr},
        {"philly", "philly/train", nullptr},
        {"philly", "philly/street", nullptr},
        {"limo", "limo/limoSunset", nullptr},
        {"limo", "limo/bgLimo", "background limo pink"},
        {"limo", "limo/limoDrive", "Limo stage"},
        {"limo", "limo/fastCarLol", nullptr},
        {"limo", "limo/limoDancer", "bg dancer sketch PINK"},
        {"school", "weeb/weebSky", nullptr},
        {"school", "weeb/weebSchool", nullptr},
        {"school", "weeb/weebStreet", nullptr},
        {"school", "weeb/weebTreesBack", nullptr},
        {"school", "weeb/weebTrees", "", true},
        {"school", "weeb/petals", "PETALS ALL"},
        {"school", "weeb/bgFreaks", "BG girls group"},
        {"school", "weeb/bgFreaks", "BG fangirls dissuaded"},
        {"schoolEvil", "weeb/animatedEvilSchool", "background 2"},
    };
    for (const StagePicture& p : pictures) {
        SCOPED_TRACE(std::string(p.stage) + ": " + p.key + (p.prefix ? std::string(" \"") + p.prefix + "\"" : ""));
        auto s = flx::make<flx::FlxSprite>(0, 0);
        if (!p.prefix) {
            s->loadGraphic(Paths::image(p.key));
            ASSERT_NE(s->graphic, nullptr);
            EXPECT_EQ(s->graphic->assetsKey.value_or(""), Paths::image(p.key));
            EXPECT_GT(s->frameWidth, 1);
            EXPECT_GT(s->frameHeight, 1);
        } else {
            s->set_frames(p.packer ? Paths::getPackerAtlas(p.key) : Paths::getSparrowAtlas(p.key));
            ASSERT_NE(s->frames, nullptr);
            if (p.packer) {
                // The trees animate frames 0..18 by index.
                std::vector<int> all;
                for (int i = 0; i <= 18; ++i) all.push_back(i);
                s->animation->add("treeLoop", all, 12);
                EXPECT_EQ(framesOf(*s, "treeLoop"), 19);
                EXPECT_GE(s->frames->get_numFrames(), 19);
            } else {
                s->animation->addByPrefix("anim", p.prefix, 24, false);
                EXPECT_GT(framesOf(*s, "anim"), 0);
            }
        }
        s->destroy();
    }
}

// The songs' stage names reach the pictures above: a song whose stage has
// built props finds every one of them.
TEST_F(ContentConsumerTest, SongsWithBuiltStagesFindTheirPictures) {
    struct SongStage {
        const char* song;
        const char* stage;
        std::vector<const char*> images;
    };
    const SongStage songs[] = {
        {"Bopeebo", "stage", {"stageback", "stagefront", "stagecurtains"}},
        {"Tutorial", "stage", {"stageback", "stagefront", "stagecurtains"}},
        {"Zuvirod", "vanstage", {"stage1"}},
    };
    for (const SongStage& s : songs) {
        SCOPED_TRACE(s.song);
        const game::StageInfo info = game::stageForSong(s.song);
        EXPECT_EQ(info.curStage, s.stage);
        for (const char* image : s.images) {
            const std::string id = Paths::image(image);
            EXPECT_TRUE(platform::Assets::exists(id, platform::AssetType::IMAGE)) << id;
        }
    }
}

}  // namespace
