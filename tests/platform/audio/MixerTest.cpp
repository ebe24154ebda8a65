// Mixer behaviour on the manual back end: the test pulls frames, so every
// result here is deterministic (the decoder runs on this thread).
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/OggDecoder.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "tests/platform/audio/OggWriter.h"

using platform::Mixer;
using platform::MixerConfig;
using platform::Ref;
using platform::Sound;
using platform::SoundChannel;
using platform::SoundLoadMode;
using platform::SoundTransform;

namespace {

constexpr int kRate = 44100;

MixerConfig manual() {
    MixerConfig c;
    c.backend = platform::AudioBackend::Manual;
    return c;
}

struct MixerFixture : ::testing::Test {
    void SetUp() override {
        platform::setAudioLogSink([this](const std::string& m) { logs.push_back(m); });
    }
    void TearDown() override { platform::setAudioLogSink(nullptr); }

    Ref<Sound> load(const std::vector<float>& pcm, int channels, int rate, SoundLoadMode mode,
                    const std::string& name = "test") {
        return mixer.loadMemory(torvtest::encodeOgg(pcm, channels, rate), mode, name);
    }
    std::vector<float> pull(std::size_t frames) {
        std::vector<float> out(2 * frames);
        mixer.pull(frames, out.data());
        return out;
    }

    Mixer mixer{manual()};
    std::vector<std::string> logs;
};

// Index of the frame with the largest |sample| on one side.
std::size_t argmaxSide(const std::vector<float>& out, int side) {
    std::size_t best = 0;
    for (std::size_t i = 0; i < out.size() / 2; ++i)
        if (std::fabs(out[2 * i + side]) > std::fabs(out[2 * best + side])) best = i;
    return best;
}

float peakOf(const std::vector<float>& out, std::size_t from, std::size_t to) {
    float p = 0.0f;
    for (std::size_t i = 2 * from; i < 2 * to && i < out.size(); ++i) p = std::max(p, std::fabs(out[i]));
    return p;
}

// Frames whose |sample| is above `level` and a local maximum, on the left side.
std::vector<std::size_t> markers(const std::vector<float>& out, float level) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < out.size() / 2; ++i) {
        const float v = std::fabs(out[2 * i]);
        if (v < level) continue;
        if (!at.empty() && i - at.back() < 100) {
            if (v > std::fabs(out[2 * at.back()])) at.back() = i;
            continue;
        }
        at.push_back(i);
    }
    return at;
}

const SoundLoadMode kModes[] = {SoundLoadMode::Decode, SoundLoadMode::Stream};

}  // namespace

TEST_F(MixerFixture, OneSecondOfFramesIsExactlyOneThousandMs) {
    for (SoundLoadMode mode : kModes) {
        auto snd = load(torvtest::tone(3.0, kRate, 2, 440, 0.3), 2, kRate, mode);
        ASSERT_EQ(snd->streamed(), mode == SoundLoadMode::Stream);
        EXPECT_EQ(snd->length(), 3000.0);
        auto ch = snd->play();
        ASSERT_TRUE(ch);
        EXPECT_EQ(ch->position(), 0.0);
        mixer.pull(44100);
        mixer.pump();
        EXPECT_EQ(ch->position(), 1000.0);
        ch->stop();
        mixer.pump();
    }
}

TEST_F(MixerFixture, PositionsNeverDecreaseOverRandomInterleavings) {
    std::mt19937 rng(7);
    for (SoundLoadMode mode : kModes) {
        auto snd = load(torvtest::tone(30.0, kRate, 2, 440, 0.3), 2, kRate, mode);
        auto ch = snd->play(250.0);
        double last = ch->position();
        EXPECT_EQ(last, 250.0);  // a play starts at its start time
        std::uint64_t pulled = 0;
        for (int i = 0; i < 1000; ++i) {
            const int what = static_cast<int>(rng() % 3);
            if (what == 0) {
                const std::size_t n = 1 + rng() % 1500;
                mixer.pull(n);
                pulled += n;
            } else if (what == 1) {
                mixer.advanceClock(rng() % 700);  // time passes without a callback
            }
            const double p = ch->position();
            ASSERT_GE(p, last) << "step " << i;
            // Never ahead of what has been mixed.
            ASSERT_LE(p, 250.0 + std::floor(1000.0 * static_cast<double>(pulled) / kRate + 1e-7));
            last = p;
        }
        // A seek starts a new play at its own start time, even backwards.
        ch->seek(100.0);
        EXPECT_EQ(ch->position(), 100.0);
        mixer.pull(441);
        EXPECT_EQ(ch->position(), 110.0);
        ch->stop();
        mixer.pump();
    }
}

TEST_F(MixerFixture, InterpolatesBetweenCallbacks) {
    auto snd = load(torvtest::tone(2.0, kRate, 2, 440, 0.3), 2, kRate, SoundLoadMode::Decode);
    auto ch = snd->play();
    mixer.pull(512);  // callback at t=0 covering 0..11.6 ms; clock now at 512
    EXPECT_EQ(ch->position(), 11.0);
    mixer.advanceClock(441);  // 10 ms later with no callback: capped at the mixed frames
    EXPECT_EQ(ch->position(), 11.0);
}

TEST_F(MixerFixture, SeekHearsOnlyNewSamplesAndStartsWithAudio) {
    // Quiet bed so silence is detectable, markers in the part the ring holds
    // when the seek comes, and one after the seek target.
    auto pcm = torvtest::tone(20.0, kRate, 2, 300, 0.05);
    for (double t : {1.2, 1.5}) torvtest::addImpulse(pcm, kRate, 2, t, 0.9);
    torvtest::addImpulse(pcm, kRate, 2, 5.1, 0.9);
    auto snd = load(pcm, 2, kRate, SoundLoadMode::Stream);
    ASSERT_TRUE(snd->streamed());

    mixer.holdDecoder(true);
    auto ch = snd->play();
    auto first = pull(512);
    EXPECT_GT(peakOf(first, 0, 512), 0.02f) << "pre-roll missing at start";
    mixer.holdDecoder(false);
    pull(44100 - 512);  // the ring now reaches past 1.5 s
    EXPECT_EQ(ch->position(), 1000.0);

    ch->seek(5000.0);
    EXPECT_EQ(ch->position(), 5000.0);
    mixer.holdDecoder(true);
    auto after = pull(512);
    EXPECT_GT(peakOf(after, 0, 512), 0.02f) << "pre-roll missing after seek";
    mixer.holdDecoder(false);
    auto rest = pull(30000);
    after.insert(after.end(), rest.begin(), rest.end());
    const auto found = markers(after, 0.5f);
    ASSERT_EQ(found.size(), 1u) << "old-generation samples were heard";
    EXPECT_NEAR(static_cast<double>(found[0]), 0.1 * kRate, 2.0);
    EXPECT_EQ(mixer.missingFrames(), 0u);

    // 10 ms after a seek to 5000: 5010 within one buffer.
    ch->seek(5000.0);
    mixer.pull(441);
    EXPECT_NEAR(ch->position(), 5010.0, 1000.0 * 512 / kRate);
}

TEST_F(MixerFixture, ResampledMonoPlaysOnBothSidesInItsOwnTime) {
    for (SoundLoadMode mode : kModes) {
        auto snd = load(torvtest::tone(2.0, 48000, 1, 1000, 0.5), 1, 48000, mode);
        EXPECT_EQ(snd->sourceRate(), 48000);
        EXPECT_EQ(snd->length(), 2000.0);
        auto ch = snd->play();
        auto out = pull(44100);
        EXPECT_EQ(ch->position(), 1000.0);
        int crossings = 0;
        float maxDiff = 0.0f;
        for (std::size_t i = 1; i < 44100; ++i) {
            if ((out[2 * i - 2] < 0) != (out[2 * i] < 0)) ++crossings;
            maxDiff = std::max(maxDiff, std::fabs(out[2 * i] - out[2 * i + 1]));
        }
        EXPECT_EQ(maxDiff, 0.0f);
        EXPECT_NEAR(crossings, 2000, 2) << "1 kHz at the device rate";
        EXPECT_NEAR(peakOf(out, 1000, 44100), 0.5f, 0.03f);
        // The play ends when the source's own two seconds are used up.
        pull(44100 + 100);
        mixer.pump();
        EXPECT_FALSE(ch->playing());
        EXPECT_EQ(ch->position(), 2000.0);
    }
}

TEST_F(MixerFixture, MoreThanTwoChannelsIsSilentWithOneWarning) {
    const std::string path = ::testing::TempDir() + "/torv_three_channels.ogg";
    ASSERT_TRUE(torvtest::writeFile(path, torvtest::encodeOgg(torvtest::tone(1.0, kRate, 3, 440, 0.5), 3, kRate)));
    auto snd = mixer.loadFile(path);
    EXPECT_TRUE(snd->silent());
    EXPECT_EQ(snd->length(), 0.0);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("3 channels"), std::string::npos);
    int completes = 0;
    auto ch = snd->play();
    ASSERT_TRUE(ch);
    ch->setOnComplete([&] { ++completes; });
    auto out = pull(512);
    mixer.pump();
    EXPECT_EQ(peakOf(out, 0, 512), 0.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(logs.size(), 1u);

    // Unreadable data: silent as well, never a crash.
    auto junk = mixer.loadMemory({1, 2, 3, 4}, SoundLoadMode::Auto, "junk");
    EXPECT_TRUE(junk->silent());
}

// A load in two halves: empty at once, read by the next pump, which raises
// "complete" once; a load asked for from inside "complete" waits a pump.
TEST_F(MixerFixture, LoadFileLaterReadsTheFileAtTheNextPumpAndCompletesOnce) {
    const std::string path = ::testing::TempDir() + "/torv_later.ogg";
    ASSERT_TRUE(torvtest::writeFile(path, torvtest::encodeOgg(torvtest::tone(1.5, kRate, 2, 440, 0.5), 2, kRate)));
    const std::string junk = ::testing::TempDir() + "/torv_later_junk.ogg";
    ASSERT_TRUE(torvtest::writeFile(junk, {1, 2, 3, 4}));

    std::vector<std::string> events;
    Ref<Sound> later;
    Ref<Sound> snd = mixer.loadFileLater(path, SoundLoadMode::Stream, "later");
    EXPECT_FALSE(snd->loaded());
    EXPECT_EQ(snd->length(), 0.0);
    EXPECT_EQ(snd->name(), "later");
    snd->setOnLoad([&] {
        events.push_back("song " + std::to_string(static_cast<int>(snd->length())));
        later = mixer.loadFileLater(path);
        later->setOnLoad([&] { events.push_back("later"); });
    });
    Ref<Sound> bad = mixer.loadFileLater(junk);
    bad->setOnLoad([&] { events.push_back("junk"); });
    Ref<Sound> dropped = mixer.loadFileLater(path);
    dropped->setOnLoad([&] { events.push_back("dropped"); });
    dropped->setOnLoad(nullptr);

    mixer.pump();
    EXPECT_EQ(events, (std::vector<std::string>{"song 1500", "junk"}));
    EXPECT_TRUE(snd->loaded());
    EXPECT_TRUE(snd->streamed());
    EXPECT_TRUE(bad->silent());
    EXPECT_EQ(logs.size(), 1u) << "the unreadable file is named once";
    EXPECT_TRUE(dropped->loaded());
    mixer.pump();
    EXPECT_EQ(events, (std::vector<std::string>{"song 1500", "junk", "later"}));
    EXPECT_FALSE(later->streamed()) << "a short file in the automatic mode decodes";
    mixer.pump();
    EXPECT_EQ(events.size(), 3u);

    // Played once loaded, it sounds.
    auto ch = snd->play();
    ASSERT_TRUE(ch);
    EXPECT_GT(peakOf(pull(4096), 0, 4096), 0.1f);
}

TEST_F(MixerFixture, LongOggsStreamAndShortOnesDecode) {
    struct Case {
        double seconds;
        SoundLoadMode mode;
        bool streamed;
    } cases[] = {
        {9.0, SoundLoadMode::Auto, false},
        {11.0, SoundLoadMode::Auto, true},
        {1.0, SoundLoadMode::Stream, true},  // music assets stream whatever their length
        {11.0, SoundLoadMode::Decode, false},
    };
    for (const Case& c : cases) {
        auto snd = load(torvtest::tone(c.seconds, 22050, 1, 200, 0.1), 1, 22050, c.mode);
        EXPECT_EQ(snd->streamed(), c.streamed) << c.seconds;
        EXPECT_EQ(snd->length(), c.seconds * 1000.0);
    }
}

TEST_F(MixerFixture, StartsInOneStepShareTheStartFrame) {
    auto mk = [&] {
        auto pcm = torvtest::tone(12.0, kRate, 1, 200, 0.02);
        torvtest::addImpulse(pcm, kRate, 1, 0.2, 0.9);
        return load(pcm, 1, kRate, SoundLoadMode::Stream);
    };
    auto instrumental = mk();
    auto vocals = mk();
    struct Case {
        const char* what;
        std::size_t framesBetween;
        bool pumpBetween;
        long long expectedOffset;  // vocals' marker minus instrumental's
    } cases[] = {
        {"same step", 0, false, 0},
        {"a callback in the same step", 512, false, 0},
        {"next step", 512, true, 512},
    };
    for (const Case& c : cases) {
        auto a = instrumental->play(0, 0, {1.0, -1.0});  // left only
        std::vector<float> out;
        if (c.framesBetween) out = pull(c.framesBetween);
        if (c.pumpBetween) mixer.pump();
        auto b = vocals->play(0, 0, {1.0, 1.0});  // right only
        auto rest = pull(20000);
        out.insert(out.end(), rest.begin(), rest.end());
        const auto l = static_cast<long long>(argmaxSide(out, 0));
        const auto r = static_cast<long long>(argmaxSide(out, 1));
        EXPECT_EQ(r - l, c.expectedOffset) << c.what;
        a->stop();
        b->stop();
        mixer.pump();
    }
}

TEST_F(MixerFixture, StarvationIsSilenceCountedLoggedOnceAndKeepsTheClock) {
    auto pcm = torvtest::tone(12.0, kRate, 2, 300, 0.05);
    torvtest::addImpulse(pcm, kRate, 2, 0.5, 0.9);
    torvtest::addImpulse(pcm, kRate, 2, 1.0, 0.9);
    auto snd = load(pcm, 2, kRate, SoundLoadMode::Stream, "song");
    mixer.holdDecoder(true);
    auto ch = snd->play();
    std::vector<float> out = pull(26 * 512);  // 1024 pre-rolled, the rest dry
    EXPECT_EQ(ch->missingFrames(), 26u * 512 - 1024);
    EXPECT_EQ(peakOf(out, 1024, 26 * 512), 0.0f);
    mixer.pump();
    mixer.pull(512 * 4);
    mixer.pump();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("song"), std::string::npos);
    out.resize(out.size() + 2 * 512 * 4, 0.0f);

    mixer.holdDecoder(false);
    auto rest = pull(44100 - 30 * 512);
    out.insert(out.end(), rest.begin(), rest.end());
    mixer.pump();
    EXPECT_EQ(logs.size(), 1u);
    EXPECT_EQ(ch->position(), 1000.0);
    const std::uint64_t missing = ch->missingFrames();
    EXPECT_EQ(missing, 30u * 512 - 1024);
    // The markers come out where the clock says they are.
    const auto found = markers(out, 0.5f);
    ASSERT_EQ(found.size(), 1u);  // the 1.0 s marker is the next buffer
    EXPECT_NEAR(static_cast<double>(found[0]), 0.5 * kRate, 2.0);
    auto more = pull(1024);
    EXPECT_NEAR(static_cast<double>(argmaxSide(more, 0)), 0.0, 2.0);
}

TEST_F(MixerFixture, PeaksArePerChannelAfterGainAndPanBeforeTheSum) {
    auto a = load(torvtest::tone(2.0, kRate, 2, 440, 0.5), 2, kRate, SoundLoadMode::Decode);
    auto b = load(torvtest::tone(2.0, kRate, 2, 550, 0.8), 2, kRate, SoundLoadMode::Decode);
    auto ca = a->play(0, 0, {0.5, 0.0});
    auto cb = b->play(0, 0, {1.0, 0.5});
    auto out = pull(4096);
    EXPECT_NEAR(ca->leftPeak(), 0.25, 0.02);
    EXPECT_NEAR(ca->rightPeak(), 0.25, 0.02);
    EXPECT_NEAR(cb->leftPeak(), 0.4, 0.02);   // pan 0.5: left = 1 - pan
    EXPECT_NEAR(cb->rightPeak(), 0.8, 0.03);
    // The sum (up to 1.05) went through the limiter; the peaks did not.
    EXPECT_LT(mixer.limiterGain(), 1.0);
    EXPECT_LE(peakOf(out, 0, 4096), 1.0f);
}

TEST_F(MixerFixture, GainIsBitExactRampsAcrossOneBufferAndRefusesNonFinite) {
    auto snd = load(torvtest::tone(2.0, kRate, 2, 440, 0.5), 2, kRate, SoundLoadMode::Decode);
    auto ref = snd->play(0, 0, {1.0, 0.0});
    const auto r = pull(2048);
    ref->stop();
    mixer.pump();

    auto ch = snd->play(0, 0, {0.5, 0.0});
    const auto o = pull(1024);
    for (std::size_t i = 0; i < 2 * 1024; ++i) ASSERT_EQ(o[i], r[i] * 0.5f) << i;

    // A NaN or infinite gain is refused and the gain in force stays.
    EXPECT_FALSE(ch->setSoundTransform({std::nan(""), 0.0}));
    EXPECT_FALSE(ch->setSoundTransform({1.0, INFINITY}));
    EXPECT_EQ(ch->soundTransform().volume, 0.5);

    // 0.5 -> 0 ramps over the next buffer instead of jumping.
    EXPECT_TRUE(ch->setSoundTransform({0.0, 0.0}));
    const auto ramp = pull(512);
    for (std::size_t i = 0; i < 512; ++i) {
        const float want = r[2 * (1024 + i)] * (0.5f + (0.0f - 0.5f) / 512.0f * static_cast<float>(i + 1));
        ASSERT_NEAR(ramp[2 * i], want, 1e-6f) << i;
    }
    EXPECT_GT(peakOf(ramp, 0, 64), 0.15f);
    EXPECT_EQ(peakOf(pull(512), 0, 512), 0.0f);
}

TEST_F(MixerFixture, SixteenFullScaleVoicesStayInRangeWithoutJumps) {
    auto snd = load(torvtest::tone(1.0, kRate, 2, 440, 0.5), 2, kRate, SoundLoadMode::Decode);
    auto ref = snd->play();
    const auto r = pull(8192);
    ref->stop();
    mixer.pump();
    std::vector<Ref<SoundChannel>> chs;
    for (int i = 0; i < 16; ++i) chs.push_back(snd->play(0, 0, {2.0, 0.0}));
    const auto o = pull(8192);
    float maxStepClamped = 0.0f, maxStep = 0.0f;
    for (std::size_t i = 2; i < o.size(); ++i) {
        ASSERT_GE(o[i], -1.0f);
        ASSERT_LE(o[i], 1.0f);
        const float a = std::clamp(32.0f * r[i], -1.0f, 1.0f), b = std::clamp(32.0f * r[i - 2], -1.0f, 1.0f);
        maxStepClamped = std::max(maxStepClamped, std::fabs(a - b));
        maxStep = std::max(maxStep, std::fabs(o[i] - o[i - 2]));
    }
    EXPECT_LE(maxStep, maxStepClamped);
}

TEST_F(MixerFixture, CompletionIsRaisedOnPumpAndVoicesAreFreedLater) {
    auto snd = load(torvtest::tone(0.2, kRate, 2, 440, 0.3), 2, kRate, SoundLoadMode::Decode);
    int completes = 0;
    {
        auto ch = snd->play();
        ch->setOnComplete([&] { ++completes; });
    }  // the caller's reference is gone; the play goes on
    EXPECT_EQ(mixer.activeVoices(), 1);
    mixer.pull(44100 / 2);
    EXPECT_EQ(completes, 0) << "raised only on the main thread's pump";
    mixer.pump();
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(mixer.activeVoices(), 0);

    // Loops: two extra passes, one completion at the very end.
    auto looped = snd->play(0, 2);
    looped->setOnComplete([&] { ++completes; });
    mixer.pull(44100 / 2);
    mixer.pump();
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(looped->position(), 500.0);
    mixer.pull(44100 / 5);
    mixer.pump();
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(looped->position(), 600.0);

    // A stopped play never completes, and its slot comes back after the pump.
    auto stopped = snd->play();
    stopped->setOnComplete([&] { ++completes; });
    mixer.pull(512);
    stopped->stop();
    const double at = stopped->position();
    mixer.pull(44100);
    mixer.pump();
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(stopped->position(), at);
    EXPECT_EQ(mixer.activeVoices(), 0);

    // Streams free their decoder through the same deferred path.
    auto streamSnd = load(torvtest::tone(0.2, kRate, 2, 440, 0.3), 2, kRate, SoundLoadMode::Stream);
    auto sc = streamSnd->play();
    sc->setOnComplete([&] { ++completes; });
    mixer.pull(44100 / 2);
    mixer.pump();
    EXPECT_EQ(completes, 3);
    EXPECT_EQ(sc->position(), 200.0);
    EXPECT_EQ(mixer.activeVoices(), 0);
}

namespace {

// The pages of an Ogg file, each with its bytes whole; `serial` renumbers
// the stream (checksums set again).
std::vector<std::vector<std::uint8_t>> oggPages(const std::vector<std::uint8_t>& file, long serial = -1) {
    std::vector<std::vector<std::uint8_t>> pages;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* into = ogg_sync_buffer(&sync, static_cast<long>(file.size()));
    std::copy(file.begin(), file.end(), into);
    ogg_sync_wrote(&sync, static_cast<long>(file.size()));
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        if (serial >= 0) {
            for (int i = 0; i < 4; ++i) page.header[14 + i] = static_cast<unsigned char>(serial >> (8 * i));
            ogg_page_checksum_set(&page);
        }
        std::vector<std::uint8_t> bytes(page.header, page.header + page.header_len);
        bytes.insert(bytes.end(), page.body, page.body + page.body_len);
        pages.push_back(std::move(bytes));
    }
    ogg_sync_clear(&sync);
    return pages;
}

std::vector<std::uint8_t> joined(const std::vector<std::vector<std::uint8_t>>& pages) {
    std::vector<std::uint8_t> out;
    for (const auto& p : pages) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

// A chained file plays its links one after the other. A page that belongs
// to no stream of the link it sits in (one of an ended link, or of a stream
// that never began) once let a seek corrupt the heap: such a file is
// refused before it is opened.
TEST(OggDecoderTest, ChainedLinksOpenAndAPageOutsideItsLinkIsRefused) {
    const int rate = 22050;
    const auto first = oggPages(torvtest::encodeOgg(torvtest::tone(6.0, rate, 1, 440, 0.5), 1, rate));
    const auto second = oggPages(torvtest::encodeOgg(torvtest::tone(6.0, rate, 1, 660, 0.5), 1, rate), 4321);
    ASSERT_GE(first.size(), 4u);
    ASSERT_GE(second.size(), 4u);

    auto chain = first;
    chain.insert(chain.end(), second.begin(), second.end());
    auto endedPageLater = chain;  // a data page of the first link after the second began
    endedPageLater.push_back(first[first.size() - 2]);
    auto strayPage = first;  // a data page of a stream that never began
    strayPage.insert(strayPage.begin() + 3, second.back());

    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool opens;
    } cases[] = {
        {"two links", joined(chain), true},
        {"a page of an ended link", joined(endedPageLater), false},
        {"a page of a stream that never began", joined(strayPage), false},
    };
    for (const auto& c : cases) {
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(c.bytes);
        std::unique_ptr<platform::OggDecoder> dec = platform::OggDecoder::openMemory(bytes);
        ASSERT_EQ(dec != nullptr, c.opens) << c.what;
        if (!dec) continue;
        EXPECT_EQ(dec->totalFrames(), 12 * rate) << c.what;
        std::vector<float> block(2 * 4096);
        std::int64_t frames = 0;
        while (const std::size_t got = dec->readStereo(block.data(), 4096)) frames += static_cast<std::int64_t>(got);
        EXPECT_EQ(frames, 12 * rate) << c.what;
        EXPECT_TRUE(dec->seekFrame(9 * rate)) << c.what;
    }
}
