/*
 * Compares images decoded ahead on worker threads with the same images loaded directly. A request
 * queues ids, workers decode them and hold the results, and a later getBitmapData takes the held
 * picture or decodes the file itself; release drops what nobody took. Tests mostly wait for the
 * pending count to reach 0 before they read the counters, since the workers run at their own pace.
 * Workers, budget and counters are static, so the fixture sets them again around each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/graphics/FlxAssetLoadError.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/system/FlxAssetFailureWatch.h"
#include "engine/system/FlxAssets.h"
#include "engine/system/FlxImagePrefetch.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"
#include "tests/support/StderrPipe.h"

namespace {

using flx::FlxImagePrefetch;
using platform::BitmapData;

// What a load of an image asset gave: its pixels, or the error it threw.
struct Loaded {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::optional<std::string> error;
};

// Turns a thrown load error into a value, so that a direct load and a prefetched one can be
// compared field by field. A null result is recorded as an error too.
Loaded load(const std::string& id) {
    Loaded out;
    try {
        flx::Ref<BitmapData> b = flx::FlxAssets::getBitmapData(id);
        if (!b) {
            out.error = "null";
            return out;
        }
        out.width = b->width();
        out.height = b->height();
        out.pixels.assign(b->data(), b->data() + static_cast<std::size_t>(b->width()) * b->height());
    } catch (const flx::FlxAssetLoadError& e) {
        out.error = e.what();
    }
    return out;
}

// Repeatable pixels from a seed: the same seed gives the same picture, and the unsigned arithmetic
// simply wraps. Alpha is noise as well, so the comparisons cover partly transparent pixels.
std::vector<std::uint32_t> noise(int w, int h, std::uint32_t seed) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (std::uint32_t& p : px) {
        seed = seed * 1664525u + 1013904223u;
        p = seed;
    }
    return px;
}

class FlxImagePrefetchTest : public gfxtest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        FlxImagePrefetch::release();
        FlxImagePrefetch::setWorkers(2);
        FlxImagePrefetch::setHeldBudget(FlxImagePrefetch::kDefaultHeldBudget);
        // Reset last, because the release above counts the pictures it drops.
        FlxImagePrefetch::resetCounts();
    }
    void TearDown() override {
        FlxImagePrefetch::release();
        FlxImagePrefetch::setWorkers(std::nullopt);
        FlxImagePrefetch::setHeldBudget(FlxImagePrefetch::kDefaultHeldBudget);
        GraphicsTest::TearDown();
    }

    // Until no decode is queued or running (the workers are done with what
    // they may do).
    static void settle() {
        // The deadline turns a stuck worker into a failed assertion instead of a hang. A failure
        // here returns from settle only; the calling test goes on.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (FlxImagePrefetch::counts().pending > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(FlxImagePrefetch::counts().pending, 0);
    }

    std::string good(const std::string& name, int w, int h, std::uint32_t seed) {
        return addImage("images/" + name + ".png", w, h, noise(w, h, seed));
    }
    // A good picture's file, changed by `spoil`, under a new id.
    template <class Spoil>
    std::string damaged(const std::string& name, Spoil spoil) {
        const std::string id = good(name + "-source", 120, 80, 7);
        // The test directory stores an asset under its id with the slash turned into an
        // underscore, hence "images_" in the file name.
        std::ifstream in(dir() / ("images_" + name + "-source.png"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        spoil(bytes);
        return addFile("images/" + name + ".png", bytes, platform::AssetType::IMAGE);
    }
};

TEST_F(FlxImagePrefetchTest, APrefetchedLoadGivesTheDirectLoadsPixelsOrError) {
    struct Row {
        const char* name;
        std::string id;
        bool decodes;
    };
    // The id stays registered while its file is deleted, so this row fails on reading and not on
    // an unknown id.
    const std::string gone = good("gone", 4, 4, 1);
    std::filesystem::remove(dir() / "images_gone.png");
    const std::vector<Row> rows = {
        {"a picture", good("sheet", 301, 203, 42), true},
        {"one pixel", good("dot", 1, 1, 9), true},
        {"cut short", damaged("cut", [](std::string& b) { b.resize(b.size() / 2); }), false},
        {"spoilt pixel data",
         damaged("spoilt",
                 [](std::string& b) {
                     // Past the header chunk: the compressed rows.
                     for (std::size_t i = 60; i < b.size() - 20; i += 7) b[i] = static_cast<char>(b[i] ^ 0x5A);
                 }),
         false},
        {"not a picture", addFile("images/text.png", "just some text", platform::AssetType::IMAGE), false},
        {"file removed", gone, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // With no workers the load decodes on the calling thread, which gives the reference result
        // for the row.
        FlxImagePrefetch::setWorkers(0);
        const Loaded direct = load(r.id);
        EXPECT_EQ(direct.error.has_value(), !r.decodes) << direct.error.value_or("");

        FlxImagePrefetch::setWorkers(2);
        FlxImagePrefetch::resetCounts();
        FlxImagePrefetch::request({r.id});
        settle();
        const FlxImagePrefetch::Counts before = FlxImagePrefetch::counts();
        EXPECT_EQ(before.requested, 1);
        // A failed decode leaves nothing held, so the asker's load has to decode the file again
        // and meets the error itself.
        EXPECT_EQ(before.held, r.decodes ? 1 : 0);
        const Loaded ahead = load(r.id);
        EXPECT_EQ(ahead.error, direct.error);
        EXPECT_EQ(ahead.width, direct.width);
        EXPECT_EQ(ahead.height, direct.height);
        EXPECT_TRUE(ahead.pixels == direct.pixels);
        const FlxImagePrefetch::Counts after = FlxImagePrefetch::counts();
        // A picture comes from the worker; a failure is met again by the
        // asker itself.
        EXPECT_EQ(after.taken, r.decodes ? 1 : 0);
        EXPECT_EQ(after.direct, r.decodes ? 0 : 1);
        EXPECT_EQ(after.held, 0);
        FlxImagePrefetch::release();
    }
}

TEST_F(FlxImagePrefetchTest, ADamagedPictureDecodedAheadIsNamedOnceAsWithoutIt) {
    const std::string id = damaged("broken", [](std::string& b) { b.resize(b.size() - 40); });
    std::string reason;
    try {
        // The direct load is made only to learn the reason text, which the prefetched failure must
        // repeat word for word.
        FlxImagePrefetch::setWorkers(0);
        flx::FlxAssets::getBitmapData(id);
    } catch (const flx::FlxAssetLoadError& e) {
        reason = e.reason();
    }
    ASSERT_FALSE(reason.empty());

    FlxImagePrefetch::setWorkers(2);
    FlxImagePrefetch::request({id});
    settle();
    // Capture starts once the decode ahead is over. Had the worker written the warning itself, the
    // once-per-run rule would leave this pipe empty.
    testsupport::StderrPipe err;
    std::optional<std::string> first;
    {
        flx::FlxAssetFailureWatch watch;
        auto sprite = flx::make<flx::FlxSprite>();
        sprite->loadGraphic(id);
        auto again = flx::make<flx::FlxSprite>();
        again->loadGraphic(id);
        EXPECT_EQ(sprite->graphic, nullptr);
        first = watch.firstFailure();
        sprite->destroy();
        again->destroy();
    }
    const std::string text = err.take();
    const std::string line = "[WARNING] " + id + ": " + reason + "; the placeholder graphic is shown\n";
    EXPECT_EQ(text, line);
    EXPECT_EQ(first, "Cannot load asset \"" + id + "\": " + reason);
}

TEST_F(FlxImagePrefetchTest, PicturesNobodyTakesAreReleasedAndLoadAfreshLater) {
    const std::string a = good("a", 64, 32, 1), b = good("b", 48, 48, 2), c = good("c", 16, 8, 3);
    FlxImagePrefetch::setWorkers(0);
    // Loaded before any request, as the reference for the load after release.
    const Loaded bDirect = load(b);
    FlxImagePrefetch::setWorkers(2);

    // Unknown ids and pictures already cached are not decoded again.
    auto cached = flx::FlxG::bitmap->add(c);
    ASSERT_NE(cached, nullptr);
    // Of five entries two count: c is already cached, the "none" id is unknown, and the second a
    // repeats the first.
    FlxImagePrefetch::request({a, b, c, "gfxtest:images/none.png", a});
    settle();
    FlxImagePrefetch::Counts counts = FlxImagePrefetch::counts();
    EXPECT_EQ(counts.requested, 2);
    EXPECT_EQ(counts.held, 2);
    // Four bytes per pixel: (2048 + 2304) * 4 = 17408.
    EXPECT_EQ(counts.heldBytes, std::size_t(64 * 32 + 48 * 48) * 4);

    // Taking a leaves b as the only held picture, so the release below drops exactly one.
    EXPECT_EQ(load(a).width, 64);
    FlxImagePrefetch::release();
    counts = FlxImagePrefetch::counts();
    EXPECT_EQ(counts.taken, 1);
    EXPECT_EQ(counts.dropped, 1);
    EXPECT_EQ(counts.held, 0);
    EXPECT_EQ(counts.heldBytes, 0u);

    // The released picture is decoded again when it is loaded.
    const Loaded bLater = load(b);
    // Still 1: the load of b found nothing held and decoded the file itself.
    EXPECT_EQ(FlxImagePrefetch::counts().taken, 1);
    EXPECT_TRUE(bLater.pixels == bDirect.pixels);
    EXPECT_FALSE(bLater.error);
}

TEST_F(FlxImagePrefetchTest, UntakenPicturesStayWithinTheBudgetAndLoadInOrder) {
    constexpr int kSide = 200;
    // 200 * 200 * 4 = 160000 bytes for each picture.
    constexpr std::size_t kBytes = std::size_t(kSide) * kSide * 4;
    std::vector<std::string> ids;
    std::vector<Loaded> direct;
    FlxImagePrefetch::setWorkers(0);
    for (int i = 0; i < 6; ++i) {
        ids.push_back(good("p" + std::to_string(i), kSide, kSide, 100 + i));
        direct.push_back(load(ids.back()));
    }
    // No room at all: a decode starts only while nothing is held, so the
    // two workers and the asker hold at most one picture each.
    FlxImagePrefetch::setWorkers(2);
    // One byte is less than any picture needs, so the budget is used up as soon as something is
    // held.
    FlxImagePrefetch::setHeldBudget(1);
    FlxImagePrefetch::request(ids);
    // A fixed pause and not settle: while nobody takes a picture the queue cannot drain, and
    // settle would run into its deadline. With at most two of the six decoded, at least four stay
    // pending.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GE(FlxImagePrefetch::counts().pending, 4);
    EXPECT_LE(FlxImagePrefetch::counts().held, 2);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_TRUE(load(ids[i]).pixels == direct[i].pixels);
    }
    const FlxImagePrefetch::Counts counts = FlxImagePrefetch::counts();
    // Timing decides whether a load takes a held picture or decodes directly, so only the sum is
    // fixed.
    EXPECT_EQ(counts.taken + counts.direct, 6);
    // Two workers and the asker with one picture each make 3 * 160000 = 480000 bytes at most.
    EXPECT_LE(counts.heldBytesPeak, 3 * kBytes);
    EXPECT_EQ(counts.pending, 0);
}

// With no workers a request is ignored and not stored for later; the load still works by decoding
// directly.
TEST_F(FlxImagePrefetchTest, WithoutWorkersNothingIsQueued) {
    const std::string a = good("a", 8, 8, 1);
    FlxImagePrefetch::setWorkers(0);
    FlxImagePrefetch::request({a});
    EXPECT_EQ(FlxImagePrefetch::counts().requested, 0);
    EXPECT_EQ(load(a).width, 8);
}

}  // namespace
