// The typewriter text driven frame by frame, as the dialogue box drives it:
// typing rate and carry, typing sounds per frame, skipping, the cursor,
// line breaks, prefix, erasing and the automatic erase.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/addons/text/FlxTypeText.h"
#include "engine/core/FlxG.h"
#include "engine/graphics/text/FlxTextFormat.h"
#include "engine/graphics/text/FlxTextFormatMarkerPair.h"
#include "engine/input/FlxKey.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/system/AudioService.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "platform/Assets.h"
#include "platform/Fonts.h"
#include "platform/audio/Mixer.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"
#include "tests/platform/audio/OggWriter.h"
#include "tests/support/AllocCounter.h"

using namespace flx;

namespace {

constexpr int kRate = 44100;
const std::string kFonts = std::string(TORV_DATA_ROOT) + "/assets/fonts/";
const std::string kLine = "Beep bop skidda boo, think you can sing it as well as me?";

// The manual backend produces sound only when the test pulls it, so no audio device is needed.
platform::MixerConfig manualConfig() {
    platform::MixerConfig c;
    c.backend = platform::AudioBackend::Manual;
    return c;
}

class FlxTypeTextTest : public gfxtest::GraphicsTest {
protected:
    void SetUp() override {
        gfxtest::GraphicsTest::SetUp();
        platform::FontRegistry& r = platform::FontRegistry::instance();
        // Starts from an empty registry, so the font registered here is the only one there.
        r.clear();
        r.registerFont("Nokia Cellphone FC Small", kFonts + "nokiafc22.ttf");

        // The service gets the test's mixer before any sound is loaded or played.
        AudioService::useMixer(&mixer);
        // In the test's own folder: other processes run these tests too.
        const std::string file = (dir() / "tick.ogg").string();
        ASSERT_TRUE(torvtest::writeFile(file, torvtest::encodeOgg(torvtest::tone(0.5, kRate, 2, 880, 0.3), 2, kRate)));
        platform::AssetManifest m;
        // Both ids lead to the one file written above: the first for the dialogue's sound, the
        // second for the sound the text loads by itself.
        for (const char* id : {"tick.ogg", "flx/sounds/type.ogg"}) {
            platform::AssetRecord rec;
            rec.id = id;
            rec.path = "tick.ogg";
            rec.type = platform::AssetType::SOUND;
            rec.resolvedPath = file;
            m.assets.push_back(rec);
        }
        platform::Assets::registerLibrary("default", Ref<platform::AssetLibrary>(new platform::AssetLibrary(m)));

        // The global sound front and keyboard are replaced for the test; the old pointers are kept
        // for TearDown.
        previousFront = FlxG::sound;
        front = new SoundFrontEnd();
        FlxG::sound = front;
        keys = make<FlxKeyboard>(nullptr);
        previousKeys = FlxG::keys;
        FlxG::keys = keys.get();
    }
    void TearDown() override {
        // Order matters: the globals are put back before the front is deleted, so none is left
        // pointing at it. The front is destroyed and the mixer pulled and pumped while the service
        // still uses that mixer, which is detached only afterwards.
        FlxG::keys = previousKeys;
        front->destroy(true);
        FlxG::sound = previousFront;
        delete front;
        mixer.pull(512);
        mixer.pump();
        AudioService::useMixer(nullptr);
        platform::Assets::registerLibrary("default", nullptr);
        platform::FontRegistry::instance().clear();
        gfxtest::GraphicsTest::TearDown();
    }

    // As the dialogue box sets one up: one loaded typing sound.
    Ref<FlxTypeText> dialogueText() {
        auto t = make<FlxTypeText>(240, 500, 1280 * 0.6, "", 32);
        // The list holds just this sound, and the fixture keeps a reference, so a test can watch
        // when it plays.
        tick = front->load(FlxSoundAsset("tick.ogg"));
        t->sounds = {tick};
        return t;
    }

    void press(int code) {
        // Nothing else drives the keyboard in these tests, so each change of a key is followed by
        // the keyboard's own update here.
        keys->updateKeyStates(code, true);
        keys->update();
    }
    void release(int code) {
        keys->updateKeyStates(code, false);
        keys->update();
    }

    // Declared before the sound and keyboard references, so it is destroyed after them.
    platform::Mixer mixer{manualConfig()};
    SoundFrontEnd* front = nullptr;
    SoundFrontEnd* previousFront = nullptr;
    Ref<FlxKeyboard> keys;
    FlxKeyboard* previousKeys = nullptr;
    Ref<FlxSound> tick;
};

TEST_F(FlxTypeTextTest, DialogueLineTypesAtItsRateWithOneSoundPerTypingFrame) {
    Ref<FlxTypeText> t = dialogueText();
    int completions = 0;
    t->resetText(kLine);
    // The arguments are the delay, a forced restart, no automatic erase, no skip keys and the
    // callback for completion.
    t->start(0.04, true, false, std::nullopt, [&] { ++completions; });
    // Read after start, which may turn spaces into line feeds; the number of characters stays the
    // same.
    const int total = t->finalLength();

    int frames = 0;
    int typingFrames = 0;
    // The cap ends the loop should typing not finish; the line's 57 characters need only about 328
    // frames.
    while (t->typing() && frames < 2000) {
        // Silenced before each update, so a playing sound afterwards was started by that very
        // update.
        tick->stop();
        const int before = t->length();
        t->update(1.0 / 144);
        ++frames;
        const bool typed = t->length() != before;
        typingFrames += typed ? 1 : 0;
        // A sound exactly in the frames in which characters appear (the
        // completing frame stops it again).
        if (t->typing()) {
            ASSERT_EQ(tick->get_playing(), typed) << "frame " << frames;
        }
        EXPECT_LE(t->length() - before, 1) << "at 144 fps a 0.04 s delay types at most one per frame";
    }
    EXPECT_EQ(completions, 1);
    // One character for each typing frame, so the frames add up to the length of the text.
    EXPECT_EQ(typingFrames, total);
    EXPECT_EQ(t->text, t->finalText());
    // 0.04 s a character, at 1/144 s a frame: about 5.76 frames each.
    EXPECT_NEAR(frames, total * 0.04 * 144, 6);
}

TEST_F(FlxTypeTextTest, LongFramesTypeSeveralCharactersAndCarryTheRest) {
    Ref<FlxTypeText> t = make<FlxTypeText>(0, 0, 0, "abcdefgh");
    t->start(0.05);
    // 0.125 / 0.05 is 2.5: two characters now, and half a delay, 0.025, is carried over.
    t->update(0.125);
    EXPECT_EQ(t->length(), 2);
    EXPECT_NEAR(t->timer(), 0.025, 1e-12);
    EXPECT_EQ(t->text, "ab");
    t->update(0.125);
    // 0.15 s gathered, which divided by 0.05 falls just short of 3 in
    // doubles: two more, and the rest carried again.
    EXPECT_EQ(t->length(), 4);
    EXPECT_EQ(t->text, "abcd");
    EXPECT_NEAR(t->timer(), 0.05, 1e-12);
}

TEST_F(FlxTypeTextTest, SkipShowsTheWholeTextAndCompletesInTheSameFrame) {
    Ref<FlxTypeText> t = make<FlxTypeText>(0, 0, 0, "skip me");
    int completions = 0;
    t->start(0.5, false, false, std::vector<int>{FlxKey::SPACE}, [&] { ++completions; });
    // One delay of 0.5 passes, which types the "s" and carries 0.1.
    t->update(0.6);
    ASSERT_EQ(t->text, "s");
    press(FlxKey::SPACE);
    // 0.1 + 0.01 is far below the delay, so the rest of the text can only come from the skip.
    t->update(0.01);
    // Let go before the second part, so that SPACE cannot pass for the key that ANY has to match.
    release(FlxKey::SPACE);
    EXPECT_EQ(t->text, "skip me");
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t->typing());
    // ANY matches whatever key was pressed.
    t->resetText("again");
    t->start(0.5, true, false, std::vector<int>{FlxKey::ANY});
    press(FlxKey::A);
    t->update(0.01);
    release(FlxKey::A);
    EXPECT_EQ(t->text, "again");
}

TEST_F(FlxTypeTextTest, CursorBlinksButNeverStandsBeforeALineFeed) {
    Ref<FlxTypeText> t = make<FlxTypeText>(0, 0, 0, "ab\ncd");
    t->showCursor = true;
    t->cursorBlinkSpeed = 0.5;
    t->start(0.3);
    // Each update lasts exactly one delay, so it types one character.
    t->update(0.3);
    EXPECT_EQ(t->text, "a|");  // blink timer 0.3 > 0.25: visible
    t->update(0.3);
    EXPECT_EQ(t->text, "ab");  // the next character is the line feed
    t->update(0.3);            // blink restarted at 0 last frame: 0.3 again
    // The line feed has been typed by now, so the cursor may stand at the start of the new line.
    EXPECT_EQ(t->text, "ab\n|");
}

TEST_F(FlxTypeTextTest, BreakLinesMakeEveryWrapAHardBreak) {
    Ref<FlxTypeText> t = make<FlxTypeText>(0, 0, 120, kLine, 8);
    // Set before start, because the prefix takes up room on the first line and so decides where
    // the text wraps.
    t->prefix = "Dad: ";
    t->start(0.01);
    const std::string& fin = t->finalText();
    ASSERT_NE(fin.find('\n'), std::string::npos) << "a 120 px field wraps this line";
    // Turning the line feeds back into spaces has to give the original line; a break put in beside
    // a space, or inside a word, would show here.
    std::string back = fin;
    std::replace(back.begin(), back.end(), '\n', ' ');
    EXPECT_EQ(back, kLine) << "only spaces become line feeds";
    EXPECT_EQ(t->prefix, "Dad: ");
    // With every wrap written in, the full text lays out on exactly its hard
    // lines, so no prefix of it can wrap anywhere else.
    t->textField->setText(t->prefix + fin);
    EXPECT_EQ(t->textField->numLines(), 1 + std::count(fin.begin(), fin.end(), '\n'));
    // And every partly typed text breaks only at those line feeds.
    for (std::size_t k = 0; k <= fin.size(); ++k) {
        // The prefix counts towards the width but holds no line feed, so the hard breaks within
        // the first k characters fix the number of lines. Just after a line feed, the empty line
        // it opens counts as well.
        t->textField->setText(t->prefix + fin.substr(0, k));
        ASSERT_EQ(t->textField->numLines(), 1 + std::count(fin.begin(), fin.begin() + static_cast<long>(k), '\n'))
            << "typed up to " << k << ": " << fin.substr(0, k);
    }
    t->textField->setText("");
    EXPECT_EQ(t->text, "") << "the shown text is put back";

    // There is no space to turn into a line feed, so an overlong word has to stay whole.
    Ref<FlxTypeText> solid = make<FlxTypeText>(0, 0, 40, "Unbreakablewordthatoverflows", 8);
    solid->start();
    EXPECT_EQ(solid->finalText(), "Unbreakablewordthatoverflows");
}

TEST_F(FlxTypeTextTest, PrefixSurvivesTypingAndErasing) {
    Ref<FlxTypeText> t = make<FlxTypeText>(0, 0, 0, "hi");
    t->prefix = "> ";
    int erased = 0;
    t->start(0.1);
    t->update(0.1);
    EXPECT_EQ(t->text, "> h");
    t->update(0.1);
    EXPECT_EQ(t->text, "> hi");
    // Erases one character per 0.1 s, without force or skip keys, and calls back at the end.
    t->erase(0.1, false, std::nullopt, [&] { ++erased; });
    t->update(0.1);
    EXPECT_EQ(t->text, "> h");
    // Erasing stops at the prefix, which stays on show, and the callback comes in the update that
    // removes the last character.
    t->update(0.1);
    EXPECT_EQ(t->text, "> ");
    EXPECT_EQ(erased, 1);
    EXPECT_FALSE(t->erasing());
}

TEST_F(FlxTypeTextTest, AutoEraseWaitsThenErasesAndSkipDecidesTheCallback) {
    struct Case {
        double waitTime;
        bool erasingAtCompletion;
    };
    // Only a positive wait leaves the text standing; with zero or less, erasing begins in the
    // update that completes the typing.
    for (const Case c : {Case{1.0, false}, Case{0.0, true}, Case{-1.0, true}}) {
        Ref<FlxTypeText> t = make<FlxTypeText>(0, 0, 0, "ok");
        t->waitTime = c.waitTime;
        t->start(0.1, false, true);
        // 0.2 s covers both characters of "ok", so a single update types and completes it.
        t->update(0.2);
        ASSERT_EQ(t->text, "ok");
        EXPECT_EQ(t->erasing(), c.erasingAtCompletion) << c.waitTime;
        EXPECT_EQ(t->waiting(), !c.erasingAtCompletion) << c.waitTime;
    }

    // The wait counts down (frozen while paused), then erasing begins.
    Ref<FlxTypeText> t = make<FlxTypeText>(0, 0, 0, "ok");
    t->waitTime = 0.5;
    int erased = 0;
    // The callback is set through the member because the automatic erase is not started by a call
    // that could pass one.
    t->eraseCallback = [&] { ++erased; };
    t->start(0.1, false, true);
    t->update(0.2);
    t->paused = true;
    // Twice the wait passes while paused and must not be counted.
    t->update(1.0);
    EXPECT_TRUE(t->waiting());
    t->paused = false;
    // 0.4 of the 0.5 is used up; the 0.2 that follows ends the wait.
    t->update(0.4);
    EXPECT_TRUE(t->waiting());
    t->update(0.2);
    EXPECT_FALSE(t->waiting());
    EXPECT_EQ(t->text, "") << "the erase starts in the frame the wait ends";
    EXPECT_EQ(erased, 1);
    erased = 0;

    // Skip during the wait clears the text without the erase callback.
    t->resetText("ok");
    t->start(0.1, true, true);
    t->update(0.2);
    ASSERT_TRUE(t->waiting());
    // The call only asks for the skip; the next update carries it out, and 0.01 s is too short to
    // end the wait by itself.
    t->skip();
    t->update(0.01);
    EXPECT_EQ(t->text, "");
    EXPECT_FALSE(t->waiting());
    // The callback set above is still in place, so the zero shows that this way out passes it
    // over.
    EXPECT_EQ(erased, 0);

    // Skip while erasing clears it and calls the callback.
    t->resetText("ok");
    t->start(0.1, true);
    t->update(0.2);
    // At a second per character the short update below could not erase anything, so the empty text
    // comes from the skip.
    t->erase(1.0, false, std::nullopt, [&] { ++erased; });
    t->skip();
    t->update(0.01);
    EXPECT_EQ(t->text, "");
    EXPECT_EQ(erased, 1);
}

TEST_F(FlxTypeTextTest, StartWithoutForceResumesAfterAnInterruptedErase) {
    Ref<FlxTypeText> t = make<FlxTypeText>(0, 0, 0, "abcd");
    t->start(0.1);
    t->update(0.4);
    ASSERT_EQ(t->text, "abcd");
    t->erase(0.1);
    // One character goes and the erase is left unfinished at "abc".
    t->update(0.1);
    ASSERT_EQ(t->text, "abc");
    // Without force, typing goes on from the three characters still there; with force, further
    // down, it begins again from nothing.
    t->start(0.1);
    EXPECT_EQ(t->length(), 3);
    t->update(0.1);
    EXPECT_EQ(t->text, "abcd");
    t->start(0.1, true);
    EXPECT_EQ(t->length(), 0);
    EXPECT_EQ(t->text, "");
}

TEST_F(FlxTypeTextTest, TypingVariationClampsItsFraction) {
    struct Case {
        double given;
        double stored;
    };
    Ref<FlxTypeText> t = make<FlxTypeText>(0, 0, 0, "x");
    // One fraction above the range, one below and one inside: the first two are held at 1 and 0.
    // Setting any of them also switches the variation on.
    for (const Case c : {Case{1.5, 1.0}, Case{-1.0, 0.0}, Case{0.25, 0.25}}) {
        t->setTypingVariation(c.given);
        EXPECT_EQ(t->typeVarPercent(), c.stored) << c.given;
        EXPECT_TRUE(t->typingVariation());
    }
    // The second argument switches the variation off again, even with a valid fraction.
    t->setTypingVariation(0.5, false);
    EXPECT_FALSE(t->typingVariation());
}

TEST_F(FlxTypeTextTest, MarkupIsTypedWithoutItsMarkersAndCharactersAreCodePoints) {
    Ref<FlxTypeText> t = make<FlxTypeText>(0, 0, 0, "");
    t->applyMarkup("say $hey$ now", {FlxTextFormatMarkerPair(make<FlxTextFormat>(0xFFFF0000u), "$")});
    EXPECT_EQ(t->finalText(), "say hey now");
    EXPECT_EQ(t->text, "");
    t->start(0.1);
    // Five delays type five characters, and the space counts as one: "say h". The markers are
    // already gone and take no time.
    t->update(0.5);
    EXPECT_EQ(t->text, "say h");

    Ref<FlxTypeText> u = make<FlxTypeText>(0, 0, 0, "\xC3\xA9t\xC3\xA9");  // "été"
    // Five bytes but three characters, as each accented letter takes two bytes in UTF-8. Typing by
    // bytes would show half a letter after the first delay.
    EXPECT_EQ(u->finalLength(), 3);
    u->start(0.1);
    u->update(0.1);
    EXPECT_EQ(u->text, "\xC3\xA9");
}

TEST_F(FlxTypeTextTest, DefaultSoundLoadsOnStartAndIsSilentUntilThen) {
    Ref<FlxTypeText> t = make<FlxTypeText>(0, 0, 0, "abc");
    t->start(0.1);
    t->useDefaultSound = true;  // switched on after start: nothing loaded
    t->update(0.1);
    EXPECT_EQ(t->text, "a");
    EXPECT_EQ(t->defaultSound(), nullptr);
    // A second start loads the sound. It is not forced, so the "a" stays and two more updates
    // complete the text.
    t->start(0.1);
    ASSERT_NE(t->defaultSound(), nullptr);
    t->update(0.1);
    EXPECT_TRUE(t->defaultSound()->get_playing());
    t->update(0.1);  // completes: the sound is stopped
    EXPECT_EQ(t->text, "abc");
    EXPECT_FALSE(t->defaultSound()->get_playing());
}

TEST_F(FlxTypeTextTest, AFrameThatChangesNothingAllocatesNothing) {
    Ref<FlxTypeText> t = dialogueText();
    t->resetText(kLine);
    t->start(0.04, true);
    for (int i = 0; i < 10; ++i) t->update(1.0 / 144);  // warm: buffers grown
    // The ten frames add up to about 0.069 s, one character and 0.029 carried. Adding 0.039 types
    // another and leaves about 0.028, so the 0.0001 that follows stays below the delay of 0.04.
    t->update(0.039);  // types one; the next frame types none
    testsupport::AllocCounter counter;
    t->update(0.0001);
    EXPECT_EQ(counter.allocations(), 0u);
}

}  // namespace
