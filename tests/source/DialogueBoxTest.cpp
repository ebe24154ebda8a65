// The school songs' dialogue box as the player meets it: on a screen of a
// real game (fake clock, manual mixer), opened, typed, advanced with window
// key presses and faded out, with its skins, portraits, sounds and the
// faults of an empty list or a missing callback.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxState.h"
#include "engine/graphics/FlxFramesCollection.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/system/AudioService.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "source/DialogueBox.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "tests/source/MenuTestSupport.h"

namespace game {
namespace {

using flx::FlxSprite;
using testing::kKeyEnter;

// Fixture that follows one box at a time on a plain state. A test calls open(), usually
// runUntilTalking(), then drives the box with tap(), frame() and run(). A frame() counts as 10 ms
// of game time, which is what the frame limits and measured times in the tests rest on.
class DialogueBoxTest : public testing::MenuTest {
protected:
    // A fatal failure in here makes gtest skip the test body, so the tests use screen without
    // checking it again.
    void SetUp() override {
        MenuTest::SetUp();
        Paths::setCurrentLevel("week6");
        screen = start<flx::FlxState>(10);
        ASSERT_NE(screen, nullptr);
    }
    // Without this the fixture would hold its reference until its destructor, which runs after the
    // base class has torn down.
    void TearDown() override {
        box = nullptr;
        MenuTest::TearDown();
    }

    // A box made for `song` (as the play screen makes it), on the screen
    // unless `shown` is false.
    DialogueBox* open(const std::string& song, std::vector<std::string> lines, bool shown = true) {
        // The constructor is not given the song, so the chart must be in PlayState::SONG before
        // the box is made; the song name decides its skin, music and colours.
        Song chart;
        chart.song = song;
        PlayState::SONG = chart;
        box = flx::make<DialogueBox>(false, std::move(lines));
        // Starts again at zero so that a test opening several boxes counts the callback for the
        // current one.
        finished = 0;
        box->finishThing = [this] { ++finished; };
        // A box kept off the screen gets no updates from it, which lets a test look at the state
        // the constructor left.
        if (shown) screen->add(box);
        // The pointer is borrowed: the fixture's reference keeps the box alive until the next
        // open() or until box is cleared.
        return box.get();
    }

    // Frames until the first line is being typed (at most 2 s).
    bool runUntilTalking() {
        // Stops in the very frame the flag turns true, so the caller sees the line at its
        // beginning. After 200 frames it gives up and returns false, which callers must assert.
        for (int i = 0; i < 200 && !box->dialogueStarted; ++i) frame();
        return box->dialogueStarted;
    }

    static int playing(const std::string& sound) { return soundsPlaying(Paths::sound(sound)); }
    static bool musicIs(const std::string& key) {
        flx::FlxSound* m = flx::FlxG::sound->music.get();
        // Compares the loaded sounds by identity. The null check matters: without it, music with
        // no sound would match a key whose sound is null as well.
        return m && m->platformSound() && m->platformSound() == flx::AudioService::getSound(Paths::music(key));
    }
    // -1 stands for no music, a volume that none of the expectations accept.
    static double musicVolume() { return flx::FlxG::sound->music ? flx::FlxG::sound->music->get_volume() : -1; }

    // Reads the whole line even while it is still being typed, and turns its line breaks back into
    // spaces so that it can be compared with the line as written in the test.
    static std::string shownLine(const DialogueBox* b) {
        std::string text = b->swagDialogue->finalText();
        for (char& c : text)
            if (c == '\n') c = ' ';
        return text;
    }

    flx::FlxState* screen = nullptr;
    flx::Ref<DialogueBox> box;
    int finished = 0;
};

TEST_F(DialogueBoxTest, EachSchoolSongHasItsSkinMusicAndMembers) {
    struct Row {
        const char* song;
        const char* atlas;
        const char* prefix;
        const char* restFrame;  // the frame "normal" holds
        const char* music;      // null: the music is left alone
        bool face;
    };
    // The last song is in lower case here and "Thorns" in later tests; both spellings have to find
    // the skin.
    const Row rows[] = {
        {"Senpai", "weeb/pixelUI/dialogueBox-pixel", "Text Box Appear", "Text Box Appear0004", "Vuvizore", false},
        {"Roses", "weeb/pixelUI/dialogueBox-senpaiMad", "SENPAI ANGRY IMPACT SPEECH",
         "SENPAI ANGRY IMPACT SPEECH0004", nullptr, false},
        {"thorns", "weeb/pixelUI/dialogueBox-evil", "Spirit Textbox spawn", "Spirit Textbox spawn0011",
         "VuvizoreScary", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.song);
        // A known track at a known volume, so that the row with null music can prove that neither
        // was touched.
        flx::FlxG::sound->playMusic(Paths::music("freakyMenu"), 0.5);
        // The sound started by the Roses row may still be playing in the next row, so the count is
        // compared with this baseline and not with zero.
        const int angryBefore = playing("ANGRY_TEXT_BOX");
        DialogueBox* b = open(r.song, {":dad:hi"}, false);

        ASSERT_TRUE(b->box->graphic && b->box->graphic->key);
        EXPECT_TRUE(b->box->graphic->key->ends_with(std::string(r.atlas) + ".png")) << *b->box->graphic->key;
        const flx::FlxAnimation* opening = b->box->animation->getByName("normalOpen");
        ASSERT_NE(opening, nullptr);
        EXPECT_FALSE(opening->looped);
        EXPECT_EQ(opening->frameRate, 24);
        const flx::FlxAnimation* rest = b->box->animation->getByName("normal");
        ASSERT_NE(rest, nullptr);
        ASSERT_EQ(rest->frames->size(), 1u);
        // The animation stores indices into the sprite's frame collection; the name is reached
        // through that index.
        EXPECT_EQ(*b->box->frames->frames[static_cast<std::size_t>(rest->frames->at(0))]->name, r.restFrame);
        // The opening animation is already current after construction, before any update.
        EXPECT_EQ(b->box->animation->get_curAnim(), opening);

        if (r.music) {
            EXPECT_TRUE(musicIs(r.music));
            // The fade-in starts from silence; the end of the fade is checked at the bottom of the
            // loop.
            EXPECT_DOUBLE_EQ(musicVolume(), 0);
            EXPECT_EQ(playing("ANGRY_TEXT_BOX"), angryBefore);
        } else {
            EXPECT_TRUE(musicIs("freakyMenu"));
            EXPECT_DOUBLE_EQ(musicVolume(), 0.5);
            EXPECT_EQ(playing("ANGRY_TEXT_BOX"), angryBefore + 1);
        }

        // Drawing order, back to front.
        std::vector<FlxSprite*> expected{b->bgFade.get()};
        // The face lies between the wash and the portraits, so where it exists all later members
        // move up by one.
        if (r.face) expected.push_back(b->face());
        for (FlxSprite* s : {b->portraitLeft.get(), b->portraitRight.get(), b->box.get(), b->handSelect.get(),
                             static_cast<FlxSprite*>(b->dropText.get()), static_cast<FlxSprite*>(b->swagDialogue.get())})
            expected.push_back(s);
        std::vector<FlxSprite*> members;
        for (int i = 0; i < b->get_length(); ++i) members.push_back(b->member(i));
        EXPECT_EQ(members, expected);
        // The comparison above would also pass if a member and its expected pointer were both
        // null.
        for (FlxSprite* s : members) EXPECT_NE(s, nullptr);

        ASSERT_EQ(b->face() != nullptr, r.face);
        if (r.face) {
            EXPECT_DOUBLE_EQ(b->face()->x, 320);
            EXPECT_DOUBLE_EQ(b->face()->y, 170);
            EXPECT_DOUBLE_EQ(b->face()->scale->x, 6);
            EXPECT_DOUBLE_EQ(b->face()->scale->y, 6);
        }

        // Places and scales: the portraits and the box at x5.4 of their
        // frames, the box and the left portrait centred across the screen.
        for (FlxSprite* s : {b->portraitLeft.get(), b->portraitRight.get(), b->box.get()}) {
            // The factor is 6 * 0.9 = 5.4 and the fraction is cut off: a frame 101 wide would give
            // 545.4 and so a width of 545.
            EXPECT_EQ(s->width, static_cast<int>(s->frameWidth * 6 * 0.9));
            EXPECT_NEAR(s->scale->y, s->scale->x, 1e-12);
        }
        EXPECT_FALSE(b->portraitLeft->visible);
        EXPECT_FALSE(b->portraitRight->visible);
        // 640 is the middle of the 1280 wide screen; half a pixel is allowed for rounding.
        EXPECT_NEAR(b->box->x + b->box->width / 2, 640, 0.5);
        EXPECT_NEAR(b->portraitLeft->x + b->portraitLeft->width / 2, 640, 0.5);
        EXPECT_DOUBLE_EQ(b->box->y, 45);
        EXPECT_DOUBLE_EQ(b->portraitLeft->y, 40);
        EXPECT_DOUBLE_EQ(b->portraitRight->x, 0);
        EXPECT_DOUBLE_EQ(b->handSelect->x, 1280 * 0.9);
        EXPECT_DOUBLE_EQ(b->handSelect->y, 720 * 0.9);
        // The shadow text sits two pixels right of and below the typed text at 240, 500.
        EXPECT_DOUBLE_EQ(b->dropText->x, 242);
        EXPECT_DOUBLE_EQ(b->dropText->y, 502);
        EXPECT_DOUBLE_EQ(b->swagDialogue->x, 240);
        EXPECT_DOUBLE_EQ(b->swagDialogue->y, 500);
        EXPECT_EQ(b->swagDialogue->get_size(), 32);
        EXPECT_EQ(b->swagDialogue->sounds.size(), 1u);
        EXPECT_EQ(b->bgFade->width, static_cast<int>(1280 * 1.3));
        EXPECT_EQ(b->bgFade->height, static_cast<int>(720 * 1.3));

        // The music fades in to 0.8 over a second.
        run(1.05);
        // The box was never added to the screen, so the fade has to run without the box being
        // updated. Roses stays at the 0.5 set at the top of the loop.
        EXPECT_NEAR(musicVolume(), r.music ? 0.8 : 0.5, 1e-9);
        box->destroy();
        box = nullptr;
    }
}

// The box sprite itself still exists but has no frames and is not a member, and the list keeps its
// raw line because no dialogue starts.
TEST_F(DialogueBoxTest, ASongWithoutASkinHasOnlyTheWash) {
    DialogueBox* b = open("Bopeebo", {":dad:never shown"});
    EXPECT_EQ(b->get_length(), 1);
    EXPECT_EQ(b->member(0), b->bgFade.get());
    EXPECT_FALSE(b->portraitLeft || b->portraitRight || b->handSelect || b->dropText || b->swagDialogue);
    EXPECT_EQ(b->box->frames, nullptr);
    EXPECT_EQ(b->dialogueList, (std::vector<std::string>{":dad:never shown"}));
    // Updated anyway, it never opens and nothing breaks.
    tap(kKeyEnter);
    run(1);
    EXPECT_FALSE(b->dialogueOpened);
    EXPECT_EQ(finished, 0);
}

TEST_F(DialogueBoxTest, TheWashBrightensFiveTimes) {
    DialogueBox* b = open("Senpai", {":dad:a", ":dad:b"});
    std::vector<double> alphas;
    std::vector<double> times;
    double t = 0, last = b->bgFade->alpha;
    EXPECT_DOUBLE_EQ(last, 0);
    // Five steps of 0.83 s end at 4.15 s. Watching for 6 s would also catch a sixth step, due at
    // 4.98 s.
    while (t < 6) {
        frame();
        t += 0.01;
        if (b->bgFade->alpha != last) {
            last = b->bgFade->alpha;
            alphas.push_back(last);
            times.push_back(t);
        }
    }
    ASSERT_EQ(alphas.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(alphas[k], 0.14 * (k + 1), 1e-9);
        // The tolerance is two and a half frames, as a step can only be seen at the end of a
        // frame.
        EXPECT_NEAR(times[k], 0.83 * (k + 1), 0.025);
    }
}

TEST_F(DialogueBoxTest, CleanDialogSplitsSpeakerAndText) {
    struct Row {
        const char* line;
        const char* speaker;
        const char* text;
    };
    // All rows fit one rule: the text starts after the speaker's length plus two characters and is
    // then trimmed. ":bf:Beep bop!" drops 2 + 2 = 4 characters. "no colon here" has no speaker, so
    // it loses its first two, "no", and then the space.
    const Row rows[] = {
        {":dad:Hello: there ", "dad", "Hello: there"},
        {":bf:Beep bop!", "bf", "Beep bop!"},
        {":bf:", "bf", ""},
        {"no colon here", "", "colon here"},
        {"x", "", ""},
        {"", "", ""},
        {":dad", "dad", ""},
        {"::only text", "", "only text"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        // The second entry shows that only the front of the list is rewritten. The box stays off
        // the screen so that no update cleans the line first.
        DialogueBox* b = open("Senpai", {r.line, "next"}, false);
        // A marker value, so that rows expecting an empty speaker prove that the old one was
        // overwritten.
        b->curCharacter = "before";
        b->cleanDialog();
        EXPECT_EQ(b->curCharacter, r.speaker);
        EXPECT_EQ(b->dialogueList, (std::vector<std::string>{r.text, "next"}));
    }
}

TEST_F(DialogueBoxTest, SpeakersShowTheirPortraitAndEnterOnce) {
    DialogueBox* b = open("Senpai", {":dad:one", ":dad:two", ":bf:three", ":gf:four", ":dad:five"});
    ASSERT_TRUE(runUntilTalking());
    FlxSprite* left = b->portraitLeft.get();
    FlxSprite* right = b->portraitRight.get();
    EXPECT_EQ(b->curCharacter, "dad");
    EXPECT_TRUE(left->visible);
    EXPECT_FALSE(right->visible);
    run(0.3);  // the entrance plays out
    ASSERT_NE(left->animation->get_curAnim(), nullptr);
    EXPECT_EQ(left->animation->get_curAnim()->nameView(), "enter");
    EXPECT_TRUE(left->animation->get_curAnim()->finished);

    tap(kKeyEnter);  // "two": the same speaker, no new entrance
    EXPECT_EQ(shownLine(b), "two");
    EXPECT_TRUE(left->visible);
    // Still finished right after the press: a replayed entrance would have reset this flag, as it
    // does for the right portrait below.
    EXPECT_TRUE(left->animation->get_curAnim()->finished);

    tap(kKeyEnter);  // "three"
    EXPECT_EQ(b->curCharacter, "bf");
    EXPECT_FALSE(left->visible);
    EXPECT_TRUE(right->visible);
    EXPECT_FALSE(right->animation->get_curAnim()->finished);

    tap(kKeyEnter);  // "four": a speaker without a portrait changes nothing
    EXPECT_EQ(b->curCharacter, "gf");
    EXPECT_FALSE(left->visible);
    EXPECT_TRUE(right->visible);

    tap(kKeyEnter);  // "five"
    EXPECT_TRUE(left->visible);
    EXPECT_FALSE(right->visible);
}

TEST_F(DialogueBoxTest, RosesKeepsTheLeftPortraitHiddenAndThornsRecolours) {
    DialogueBox* roses = open("Roses", {":dad:one", ":dad:two"});
    ASSERT_TRUE(runUntilTalking());
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_FALSE(roses->portraitLeft->visible);
    }
    tap(kKeyEnter);  // a new "dad" line shows it, the next update hides it
    frame();
    EXPECT_FALSE(roses->portraitLeft->visible);
    // The mask drops the top byte, leaving red, green and blue to compare.
    EXPECT_EQ(roses->swagDialogue->color & 0xFFFFFFu, 0x3F2021u);
    EXPECT_EQ(roses->dropText->color & 0xFFFFFFu, 0xD89494u);
    roses->destroy();

    DialogueBox* thorns = open("Thorns", {":dad:one"});
    // One update is enough for the colours; the box need not have opened.
    frame();
    EXPECT_EQ(thorns->portraitLeft->color & 0xFFFFFFu, 0x000000u);
    EXPECT_EQ(thorns->swagDialogue->color & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(thorns->dropText->color & 0xFFFFFFu, 0x000000u);
    EXPECT_EQ(thorns->portraitRight->color & 0xFFFFFFu, 0xFFFFFFu);
}

TEST_F(DialogueBoxTest, TheShadowFollowsTheTypedText) {
    DialogueBox* b = open("Senpai", {":dad:Ah, a new face"});
    ASSERT_TRUE(runUntilTalking());
    run(0.2);
    const std::string partial = b->swagDialogue->text;
    EXPECT_FALSE(partial.empty());
    // Guards the premise: if the line were already complete, the shadow would not be tested
    // against growing text.
    EXPECT_LT(partial.size(), std::string("Ah, a new face").size());
    frame();
    // Only the beginning is compared, because the text may have gained a letter during the frame
    // just run.
    EXPECT_EQ(b->dropText->text.substr(0, partial.size()), partial);
    run(1);
    // One more frame gives the shadow time to copy the last letter.
    frame();
    EXPECT_EQ(b->swagDialogue->text, "Ah, a new face");
    EXPECT_EQ(b->dropText->text, "Ah, a new face");
}

TEST_F(DialogueBoxTest, KeysAdvanceOnlyOnceTheBoxHasOpened) {
    DialogueBox* b = open("Senpai", {":dad:first line, long enough to be typing", ":bf:second"});
    // During the opening a press does nothing.
    frame();
    ASSERT_FALSE(b->dialogueOpened);
    tap(kKeyEnter);
    EXPECT_FALSE(b->dialogueStarted);
    EXPECT_EQ(playing("clickText"), 0);
    EXPECT_EQ(b->dialogueList.size(), 2u);

    ASSERT_TRUE(runUntilTalking());
    EXPECT_EQ(shownLine(b), "first line, long enough to be typing");
    frames(3);
    ASSERT_TRUE(b->swagDialogue->typing());
    // A press while the line is typed goes to the next line at once.
    tap(kKeyEnter);
    EXPECT_EQ(playing("clickText"), 1);
    // The line on show stays at the front of the list, so two lines become one when the second
    // appears. A press with one entry left therefore means the end.
    EXPECT_EQ(b->dialogueList.size(), 1u);
    EXPECT_EQ(shownLine(b), "second");
    // At most one letter is out, so the new line is typed from its start and takes over nothing
    // from the interrupted one.
    EXPECT_LE(b->swagDialogue->length(), 1);
    EXPECT_FALSE(b->isEnding);

    // The last line ends on the next press, typed out or not.
    tap(kKeyEnter);
    EXPECT_TRUE(b->isEnding);
    EXPECT_EQ(b->dialogueList.size(), 1u);

    // Later presses click again and change nothing else.
    run(0.15);
    // The earlier click has to be over first, or the next count could not tell a new click from
    // the old one.
    EXPECT_EQ(playing("clickText"), 0);
    tap(kKeyEnter);
    EXPECT_EQ(playing("clickText"), 1);
    EXPECT_EQ(b->dialogueList, (std::vector<std::string>{"second"}));
    run(1.3);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(b->exists);
}

TEST_F(DialogueBoxTest, OneLineEndsOnTheFirstPressAfterItStarted) {
    DialogueBox* b = open("Thorns", {":bf:Bee...?"});
    ASSERT_TRUE(runUntilTalking());
    EXPECT_FALSE(b->isEnding);
    tap(kKeyEnter);
    EXPECT_TRUE(b->isEnding);
}

TEST_F(DialogueBoxTest, TheEndingFadesInFiveStepsThenFinishesOnce) {
    struct Row {
        const char* song;
        bool musicFades;
    };
    for (const Row& r : {Row{"Senpai", true}, Row{"Roses", false}, Row{"Thorns", true}}) {
        SCOPED_TRACE(r.song);
        // Roses starts no music of its own, so the test supplies some at 0.8 and the same volume
        // check holds for all three songs.
        if (!r.musicFades) flx::FlxG::sound->playMusic(Paths::music("freakyMenu"), 0.8);
        DialogueBox* b = open(r.song, {":dad:one"});
        ASSERT_TRUE(runUntilTalking());
        run(4.5);  // the wash has reached 0.7 and the music 0.8
        ASSERT_NEAR(b->bgFade->alpha, 0.7, 1e-9);
        ASSERT_NEAR(musicVolume(), 0.8, 1e-9);

        tap(kKeyEnter);
        ASSERT_TRUE(b->isEnding);
        std::vector<double> boxAlphas;
        double lastBox = b->box->alpha;
        // Stops short of the finish, so the checks after the loop can show that the fade is
        // complete while the callback has not yet run.
        for (int i = 0; i < 115; ++i) {  // 1.15 s: every step, not yet the end
            frame();
            if (b->box->alpha != lastBox) {
                lastBox = b->box->alpha;
                boxAlphas.push_back(lastBox);
                const int step = static_cast<int>(boxAlphas.size());
                // Step 1 leaves the wash at 0.56 and the text at 0.8; step 5 brings both to 0.
                // max() absorbs a rounding error below zero.
                EXPECT_NEAR(b->bgFade->alpha, std::max(0.0, 0.7 - 0.14 * step), 1e-9);
                EXPECT_NEAR(b->swagDialogue->alpha, std::max(0.0, 1 - 0.2 * step), 1e-9);
                EXPECT_DOUBLE_EQ(b->dropText->alpha, b->swagDialogue->alpha);
                EXPECT_FALSE(b->portraitLeft->visible);
                EXPECT_FALSE(b->portraitRight->visible);
            }
        }
        ASSERT_EQ(boxAlphas.size(), 5u);
        for (int k = 0; k < 5; ++k) EXPECT_NEAR(boxAlphas[k], std::max(0.0, 0.8 - 0.2 * k), 1e-9);
        EXPECT_EQ(finished, 0);
        EXPECT_TRUE(b->exists);

        run(0.1);
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(b->exists);
        EXPECT_FALSE(b->alive);

        run(1.2);  // 2.4 s after the ending began
        // Still 1 after a further wait: the finish does not repeat.
        EXPECT_EQ(finished, 1);
        EXPECT_NEAR(musicVolume(), r.musicFades ? 0 : 0.8, 1e-9);
        // Taken off the screen before it is destroyed, so the next row's frames do not update a
        // dead box. The fixture's reference keeps it alive between the two calls.
        screen->remove(b, true);
        b->destroy();
    }
}

// With no line to show, dialogueStarted still turns true and the ending begins in the same step,
// without a key press.
TEST_F(DialogueBoxTest, AnEmptyListEndsAsSoonAsTheBoxHasOpened) {
    DialogueBox* b = open("Senpai", {});
    ASSERT_TRUE(runUntilTalking());
    EXPECT_TRUE(b->isEnding);
    EXPECT_TRUE(b->swagDialogue->text.empty());
    tap(kKeyEnter);  // clicks, reads nothing
    EXPECT_TRUE(b->dialogueList.empty());
    run(1.3);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(b->exists);
}

TEST_F(DialogueBoxTest, AMissingCallbackIsLoggedAndTheBoxStillGoes) {
    DialogueBox* b = open("Roses", {":dad:one"});
    // open() has installed the counting callback, so it must be cleared afterwards.
    b->finishThing = nullptr;
    ASSERT_TRUE(runUntilTalking());
    tap(kKeyEnter);
    ::testing::internal::CaptureStderr();
    run(1.3);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[WARNING] dialogue box finished with no callback"), std::string::npos) << err;
    EXPECT_FALSE(b->exists);
}

TEST_F(DialogueBoxTest, ADestroyedBoxFiresNothing) {
    // Destroyed during the opening (the wash timer) and during the ending
    // (the fade and finish timers).
    for (bool ending : {false, true}) {
        SCOPED_TRACE(ending ? "ending" : "opening");
        DialogueBox* b = open("Senpai", {":dad:one"});
        if (ending) {
            ASSERT_TRUE(runUntilTalking());
            tap(kKeyEnter);
            run(0.3);
        } else {
            // The first wash step at 0.83 s has fired and four are still to come when the box is
            // destroyed.
            run(0.9);
        }
        screen->remove(b, true);
        b->destroy();
        // Longer than the whole wash (4.15 s) and the whole ending, so a timer left running would
        // fire within this wait.
        run(5);
        EXPECT_EQ(finished, 0);
    }
}

}  // namespace
}  // namespace game
