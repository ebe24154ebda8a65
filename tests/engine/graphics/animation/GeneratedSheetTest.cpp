// A character sheet from the generated content, loaded through its asset ids
// the way the game loads it, plays its idle animation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/graphics/FlxAtlasFrames.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/system/FlxAssets.h"
#include "platform/Assets.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

namespace fs = std::filesystem;

namespace {

class GeneratedSheetTest : public gfxtest::GraphicsTest {};

TEST_F(GeneratedSheetTest, CharacterSheetLoadsByIdAndPlaysItsIdle) {
    const fs::path root = TORV_DATA_ROOT;
    const fs::path manifest = root / "manifest/shared.json";
    // The sheet is generated content, so a checkout without it skips the test instead of failing.
    if (!fs::exists(manifest)) GTEST_SKIP() << "no generated content in " << root;
    platform::Assets::setContentRoot(root.string());
    // The name is the part of the asset ids before the colon, so it must be registered before the
    // lookups below.
    platform::Assets::registerLibrary(
        "shared", flx::make<platform::AssetLibrary>(platform::AssetManifest::fromFile(manifest.string(), root.string())));

    const std::string png = "shared:assets/shared/images/BOYFRIEND.png";
    const std::string xml = "shared:assets/shared/images/BOYFRIEND.xml";
    ASSERT_TRUE(flx::FlxAssets::existsImage(png));
    ASSERT_TRUE(flx::FlxAssets::existsText(xml));

    auto sprite = flx::make<flx::FlxSprite>();
    sprite->set_frames(flx::FlxAtlasFrames::fromSparrow(png, flx::FlxAssets::getText(xml)));
    ASSERT_NE(sprite->frames, nullptr);
    ASSERT_GT(sprite->frames->frames.size(), 0u);

    sprite->animation->addByPrefix("idle", "BF idle dance", 24, false);
    flx::FlxAnimation* idle = sprite->animation->getByName("idle");
    ASSERT_NE(idle, nullptr);
    // The checks below need a second frame to step to.
    ASSERT_GE(idle->get_numFrames(), 2);

    sprite->animation->play("idle");
    ASSERT_NE(sprite->frame, nullptr);
    // rfind from position 0 returns 0 only if the name starts with the prefix; a missing name
    // counts as empty and fails.
    EXPECT_EQ(sprite->frame->name.value_or("").rfind("BF idle dance", 0), 0u);
    const int first = sprite->animation->frameIndex;
    // One and a half frame times lie clear of both boundaries, so exactly one step is due.
    sprite->update(1.5 / 24);
    EXPECT_EQ(sprite->animation->get_curAnim()->curFrame, 1);
    EXPECT_NE(sprite->animation->frameIndex, first);
    // The limit of 200 updates makes an animation that never finishes fail below instead of
    // hanging.
    for (int i = 0; i < 200 && !sprite->animation->get_finished(); ++i) sprite->update(1.0 / 24);
    EXPECT_TRUE(sprite->animation->get_finished());
    EXPECT_EQ(sprite->frame->name.value_or("").rfind("BF idle dance", 0), 0u);

    sprite->destroy();
    // The registration is static and would outlast this test, so its entry is set to null.
    platform::Assets::registerLibrary("shared", nullptr);
}

}  // namespace
