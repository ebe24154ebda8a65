/*
 * Checks what happens when a picture cannot be decoded: the sprite is left without a graphic, a
 * warning goes to stderr, and the innermost live FlxAssetFailureWatch keeps the first failure. The
 * warning passes through a memory of subject and reason pairs that lasts for the whole run, and
 * the last test checks that memory directly. Tests therefore call forgetFileWarnings before they
 * expect a line, since an earlier warning for the same pair would silence it.
 */
#include "engine/system/FlxAssetFailureWatch.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/FlxSprite.h"
#include "platform/FileWarning.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

namespace {

using flx::FlxAssetFailureWatch;
using flx::FlxSprite;

class FlxAssetFailureWatchTest : public gfxtest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        platform::forgetFileWarnings();
    }
};

// A picture that does not decode leaves the sprite without a frame (it draws
// the placeholder logo), names the asset once per run, and reaches only the
// innermost watch.
TEST_F(FlxAssetFailureWatchTest, ADamagedPictureFallsBackAndIsReportedOnce) {
    // The bytes open with the PNG signature but no valid chunk follows, so the failure comes from
    // decoding and not from a missing file.
    const std::string broken = addFile("images/broken.png", "\x89PNG\r\n\x1a\nnot really", platform::AssetType::IMAGE);
    const std::string good = addImage("images/good.png", 2, 2, {1, 2, 3, 4});

    FlxAssetFailureWatch outer;
    std::optional<std::string> inner;
    ::testing::internal::CaptureStderr();
    {
        FlxAssetFailureWatch watch;
        auto sprite = flx::make<FlxSprite>();
        EXPECT_NO_THROW(sprite->loadGraphic(broken));
        EXPECT_EQ(sprite->frame, nullptr);
        EXPECT_EQ(sprite->graphic, nullptr);
        // The same picture again, from another sprite: said once.
        auto again = flx::make<FlxSprite>();
        again->loadGraphic(broken);
        // A good picture afterwards loads as usual.
        sprite->loadGraphic(good);
        EXPECT_NE(sprite->frame, nullptr);
        // Copied out here because the watch ends with this block.
        inner = watch.firstFailure();
    }
    const std::string err = ::testing::internal::GetCapturedStderr();

    ASSERT_TRUE(inner.has_value());
    // rfind with position 0 can match only at the start, so this is a prefix test; the reason
    // after the colon is left open.
    EXPECT_EQ(inner->rfind("Cannot load asset \"" + broken + "\": ", 0), 0u) << *inner;
    EXPECT_FALSE(outer.firstFailure()) << "only the innermost watch hears of it";
    const std::string line = "[WARNING] " + broken + ": cannot decode image";
    const std::size_t at = err.find(line);
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_NE(err.find("the placeholder graphic is shown", at), std::string::npos) << err;
    // Searching from one past the first match would find a second copy of the line.
    EXPECT_EQ(err.find(line, at + 1), std::string::npos) << "named once: " << err;

    // With the inner watch gone, the outer one is the innermost again.
    platform::forgetFileWarnings();
    ::testing::internal::CaptureStderr();
    auto later = flx::make<FlxSprite>();
    later->loadGraphic(broken);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(line), std::string::npos);
    EXPECT_TRUE(outer.firstFailure());
}

// Asking is also recording: the first call for a pair answers true, and a repeat answers false
// until the memory is cleared.
TEST(FileWarningTest, EachSubjectAndReasonIsWrittenOncePerRun) {
    platform::forgetFileWarnings();
    EXPECT_TRUE(platform::firstFileWarning("a.png", "cut short"));
    EXPECT_FALSE(platform::firstFileWarning("a.png", "cut short"));
    EXPECT_TRUE(platform::firstFileWarning("a.png", "too large")) << "another reason is news";
    EXPECT_TRUE(platform::firstFileWarning("b.png", "cut short")) << "another file is news";
    ::testing::internal::CaptureStderr();
    platform::fileWarning("c.ogg", "not a readable Ogg Vorbis file");
    platform::fileWarning("c.ogg", "not a readable Ogg Vorbis file");
    // The exact comparison proves that the second call wrote nothing.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[WARNING] c.ogg: not a readable Ogg Vorbis file\n");
    platform::forgetFileWarnings();
    EXPECT_TRUE(platform::firstFileWarning("a.png", "cut short"));
}

}  // namespace
