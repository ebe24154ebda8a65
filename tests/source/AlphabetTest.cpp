/*
 * Builds a synthetic letter atlas and checks where text objects put their letters, in two modes:
 * laid out at once in the constructor, or typed out one timer tick per character. The fixture
 * swaps in its own timer manager, screen height and blip callback, so typing moves only when a
 * test steps `timers`, and sounds end up in a list. Layout tests then compare letter positions
 * with hand-worked numbers. Others cover teardown while typing, seeded blips, menu-row motion and
 * text without an atlas. The replaced globals are shared by the whole program, so the fixture has
 * to restore them.
 */
#include "source/Alphabet.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/math/FlxRandom.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/util/FlxTimerManager.h"
#include "platform/display/BitmapData.h"
#include "source/Paths.h"
#include "tests/source/RulesTestSupport.h"

namespace {

using game::AlphaCharacter;
using game::Alphabet;

// Glyph sizes of the test atlas, chosen so every gap can be checked by
// hand: bold 30 x 40, lower case 20 x 50, capitals 25 x 70, digits 22 x 60,
// "!" 10 x 60, "." 8 x 10; the neutral first frame is 12 x 12.
struct Glyph {
    // Frame name without its four-digit number; SetUp appends "0000" and "0001" to give each glyph
    // two frames.
    std::string prefix;
    int w, h;
};

class AlphabetTest : public game::testing::RulesTest {
protected:
    // The base fixture is set up first, and each global is saved before it is replaced so that
    // TearDown can put it back.
    void SetUp() override {
        RulesTest::SetUp();
        game::Paths::currentLevel.reset();
        // The key has to match the picture path the letters look up, because the graphic is found
        // in the cache under it. The pixels stay blank: the tests read sizes and frame names,
        // never colours.
        bitmap = flx::FlxGraphic::fromBitmapData(flx::make<platform::BitmapData>(200, 200), false,
                                                 std::string("assets/images/alphabet.png"));
        // Keeps the graphic in the cache while no sprite uses it, as happens between two texts of
        // one test.
        bitmap->persist = true;
        // "dash" has to stay first: a letter without an animation shows the sheet's first frame,
        // and the typed "a-b" row counts on its width of 12.
        std::vector<Glyph> glyphs{{"dash", 12, 12}};
        for (char c = 'a'; c <= 'z'; ++c) {
            const char upper = static_cast<char>(c - 'a' + 'A');
            glyphs.push_back({std::string(1, upper) + " bold", 30, 40});
            glyphs.push_back({std::string(1, c) + " lowercase", 20, 50});
            glyphs.push_back({std::string(1, upper) + " capital", 25, 70});
        }
        for (char c = '0'; c <= '9'; ++c) glyphs.push_back({std::string(1, c), 22, 60});
        glyphs.push_back({"exclamation point", 10, 60});
        glyphs.push_back({"period", 8, 10});
        // All frames sit at 0,0 and overlap, which is harmless since only their width and height
        // matter. The tallest, 70, fits the 200 x 200 bitmap.
        std::string xml = "<TextureAtlas imagePath=\"alphabet.png\">\n";
        for (const Glyph& g : glyphs)
            for (int f = 0; f < 2; ++f)
                xml += "  <SubTexture name=\"" + g.prefix + "000" + std::to_string(f) + "\" x=\"0\" y=\"0\" width=\"" +
                       std::to_string(g.w) + "\" height=\"" + std::to_string(g.h) + "\"/>\n";
        xml += "</TextureAtlas>\n";
        addAsset("default", "assets/images/alphabet.xml", xml);

        timers = flx::make<flx::FlxTimerManager>();
        previousTimers = flx::FlxTimer::globalManager;
        // Typing timers register with the global manager, so from here on they advance only
        // through `timers->update`.
        flx::FlxTimer::globalManager = timers.get();
        previousHeight = flx::FlxG::height;
        // Menu rows take their vertical slot from the screen height; the expected 345.6 for row 0
        // is 0.48 x 720.
        flx::FlxG::height = 720;
        previousBlip = Alphabet::playBlip;
        blips().clear();
        // `playBlip` is a plain function pointer, so the lambda cannot capture the fixture; that
        // is why the list lives in a static function.
        Alphabet::playBlip = [](const std::string& id) { blips().push_back(id); };
    }

    void TearDown() override {
        Alphabet::playBlip = previousBlip;
        flx::FlxG::height = previousHeight;
        // Timers still pending are dropped before the previous manager comes back, so none
        // outlives its test.
        timers->clear();
        flx::FlxTimer::globalManager = previousTimers;
        // The fixture's own reference goes before the cache is emptied, leaving no handle to a
        // graphic the reset disposes of.
        bitmap = nullptr;
        flx::FlxG::bitmap->reset();
        RulesTest::TearDown();
    }

    // Steps shorter than the shortest tick, so each step ends at most one.
    void typeOut(Alphabet& text, int maxSteps = 2000) {
        // Ends when the timer is gone or finished. The step cap, 2000 x 0.039 = 78 simulated
        // seconds, keeps a timer that never finishes from hanging the run.
        for (int i = 0; i < maxSteps && text.typingTimer() && !text.typingTimer()->finished; ++i) timers->update(0.039);
    }

    int timerCount() {
        int n = 0;
        timers->forEach([&n](flx::FlxTimer*) { ++n; });
        return n;
    }

    // Ids of the blips played, in order. The list outlives each test, so SetUp clears it.
    static std::vector<std::string>& blips() {
        static std::vector<std::string> list;
        return list;
    }

    flx::Ref<flx::FlxGraphic> bitmap;
    flx::Ref<flx::FlxTimerManager> timers;
    flx::FlxTimerManager* previousTimers = nullptr;
    int previousHeight = 0;
    void (*previousBlip)(const std::string&) = nullptr;
};

struct Placed {
    double x, y;
};

// Letter positions relative to the text's own origin, in creation order. Characters that create no
// letter have no entry, so an index here is not an index into the string.
std::vector<Placed> placement(Alphabet& text) {
    std::vector<Placed> out;
    for (int i = 0; i < text.get_length(); ++i) out.push_back({text.member(i)->x - text.x, text.member(i)->y - text.y});
    return out;
}

TEST_F(AlphabetTest, ImmediateLayoutGapsBaselineAndSkippedCharacters) {
    struct Row {
        const char* text;
        bool bold;
        std::vector<Placed> letters;
    };
    // Immediate letters touch: the next x is the last x plus its width. A blank or "-" adds 40, so
    // bold "a b" puts b at 30 + 40 = 70, and a run of them still adds 40 only once. In plain "a b"
    // the second letter lands at 20 + 40 = 60.
    const Row rows[] = {
        {"ab", true, {{0, 0}, {30, 0}}},
        {" a", true, {{40, 0}}},
        {"a b", true, {{0, 0}, {70, 0}}},
        {"a-b", true, {{0, 0}, {70, 0}}},
        {"a  b", true, {{0, 0}, {70, 0}}},
        {"a - b", true, {{0, 0}, {70, 0}}},
        // Digits, symbols and line feeds draw nothing and leave no gap.
        {"a1b", true, {{0, 0}, {30, 0}}},
        {"a!b", true, {{0, 0}, {30, 0}}},
        {"a\nb", true, {{0, 0}, {30, 0}}},
        // Plain letters stand on the 110 line: 110 - 50 and 110 - 70.
        {"aB", false, {{0, 60}, {20, 40}}},
        {"a b", false, {{0, 60}, {60, 60}}},
        {"12.!", false, {}},
    };
    for (const Row& r : rows) {
        auto text = flx::make<Alphabet>(0, 0, r.text, r.bold);
        const std::vector<Placed> got = placement(*text);
        // Fatal on purpose: the loop below indexes both lists with the same i.
        ASSERT_EQ(got.size(), r.letters.size()) << r.text;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_DOUBLE_EQ(got[i].x, r.letters[i].x) << r.text << " letter " << i;
            EXPECT_DOUBLE_EQ(got[i].y, r.letters[i].y) << r.text << " letter " << i;
        }
        EXPECT_EQ(text->typingTimer(), nullptr) << r.text;
        text->destroy();
    }
}

TEST_F(AlphabetTest, LettersShareOneFrameCollectionAndPlayTheirGlyph) {
    auto text = flx::make<Alphabet>(0, 0, "aA", false);
    auto bold = flx::make<Alphabet>(0, 0, "q", true);
    ASSERT_EQ(text->get_length(), 2);
    ASSERT_EQ(bold->get_length(), 1);
    // Compares pointers, not contents: every letter, plain or bold, has to use the same collection
    // object rather than parse the atlas again.
    EXPECT_EQ(text->member(0)->frames.get(), text->member(1)->frames.get());
    EXPECT_EQ(text->member(0)->frames.get(), bold->member(0)->frames.get());
    const struct {
        AlphaCharacter* letter;
        const char* anim;
        const char* frame;
    } rows[] = {
        {text->member(0), "a", "a lowercase0000"},
        {text->member(1), "A", "A capital0000"},
        {bold->member(0), "q", "Q bold0000"},
    };
    // The animation is named after the character as written, while the frame prefix depends on
    // style: bold "q" plays as "q" but shows "Q bold0000".
    for (const auto& r : rows) {
        ASSERT_NE(r.letter->animation->get_curAnim(), nullptr) << r.anim;
        EXPECT_EQ(r.letter->animation->get_curAnim()->name.value_or(""), r.anim);
        EXPECT_DOUBLE_EQ(r.letter->animation->get_curAnim()->frameRate, 24) << r.anim;
        EXPECT_TRUE(r.letter->animation->get_curAnim()->looped) << r.anim;
        EXPECT_EQ(r.letter->frame->name.value_or(""), r.frame);
        EXPECT_TRUE(r.letter->antialiasing);
    }
}

TEST_F(AlphabetTest, TypedLayoutSpacingRowsAndSymbols) {
    struct Letter {
        double x, y;
        int row;
        bool animated;
    };
    struct Row {
        const char* text;
        bool bold;
        std::vector<Letter> letters;
    };
    // Worked x values: plain "ab" gives 90 + 20 + 3 = 113, and a blank makes it 133. In "a-b" the
    // 12-wide symbol ends the b at 113 + 12 + 3 = 128. "1.!" gives 90 + 22 + 3 = 115, then 115 + 8
    // + 3 = 126. Bold letters have no indent.
    const Row rows[] = {
        // Plain typed letters are indented by 90; each next one starts 3
        // after the last one's end, a blank adds 20.
        {"ab", false, {{90, 60, 0, true}, {113, 60, 0, true}}},
        {"a b", false, {{90, 60, 0, true}, {133, 60, 0, true}}},
        {"ab", true, {{0, 55, 0, true}, {33, 55, 0, true}}},
        // A line feed starts the next row at pen x 0: bold 55 lower,
        // plain 60 lower.
        {"ab\ncd", true, {{0, 55, 0, true}, {33, 55, 0, true}, {0, 110, 1, true}, {33, 110, 1, true}}},
        {"ab\ncd", false, {{90, 60, 0, true}, {113, 60, 0, true}, {90, 120, 1, true}, {113, 120, 1, true}}},
        // "-" is a symbol without a glyph here: drawn, unanimated, neutral
        // frame (12 wide), and not a gap.
        {"a-b", false, {{90, 60, 0, true}, {113, 55, 0, false}, {128, 60, 0, true}}},
        // Digits and symbols keep 55 x line; "." goes 50 lower.
        {"1.!", false, {{90, 55, 0, true}, {115, 105, 0, true}, {126, 55, 0, true}}},
    };
    for (const Row& r : rows) {
        auto text = flx::make<Alphabet>(0, 0, r.text, r.bold, true);
        ASSERT_NE(text->typingTimer(), nullptr) << r.text;
        EXPECT_EQ(text->get_length(), 0) << r.text << ": nothing before the first tick";
        // One tick per character, the line feed included.
        EXPECT_EQ(text->typingTimer()->loops, static_cast<int>(std::string(r.text).size())) << r.text;
        typeOut(*text);
        ASSERT_EQ(text->get_length(), static_cast<int>(r.letters.size())) << r.text;
        for (std::size_t i = 0; i < r.letters.size(); ++i) {
            AlphaCharacter* c = text->member(static_cast<int>(i));
            EXPECT_DOUBLE_EQ(c->x, r.letters[i].x) << r.text << " letter " << i;
            EXPECT_DOUBLE_EQ(c->y, r.letters[i].y) << r.text << " letter " << i;
            EXPECT_EQ(c->row, r.letters[i].row) << r.text << " letter " << i;
            EXPECT_EQ(c->animation->get_curAnim() != nullptr, r.letters[i].animated) << r.text << " letter " << i;
        }
        text->destroy();
    }
}

TEST_F(AlphabetTest, EmptyTextStartsNothingEvenTyped) {
    // With no characters there is no tick to wait for, so the typed form must not register a timer
    // either.
    for (bool typed : {false, true}) {
        auto text = flx::make<Alphabet>(10, 20, "", false, typed);
        EXPECT_EQ(text->get_length(), 0);
        EXPECT_EQ(text->typingTimer(), nullptr);
        EXPECT_EQ(timerCount(), 0);
        text->destroy();
    }
}

TEST_F(AlphabetTest, DestroyingATypingTextStopsItsTicks) {
    auto text = flx::make<Alphabet>(0, 0, "abcdef", true, true);
    // One step of 0.05 is enough for exactly one tick, so the text is destroyed with five
    // characters still to come.
    timers->update(0.05);
    ASSERT_EQ(text->get_length(), 1);
    text->destroy();
    EXPECT_EQ(timerCount(), 0);
    // Further steps must not reach the destroyed group.
    for (int i = 0; i < 20; ++i) timers->update(0.039);
    EXPECT_EQ(text->group, nullptr);
    // Dropping the last reference while typing is just as safe.
    {
        // No explicit destroy here: the reference ends with the scope, and the timer left behind
        // must not call into the freed text.
        auto other = flx::make<Alphabet>(0, 0, "abc", true, true);
    }
    for (int i = 0; i < 20; ++i) timers->update(0.039);
    EXPECT_EQ(timerCount(), 0);
}

TEST_F(AlphabetTest, TypedLettersBlipAboutFortyPercentWithSeededGenerator) {
    flx::FlxG::random->set_initialSeed(4242);
    std::string long_text(200, 'a');
    auto text = flx::make<Alphabet>(0, 0, long_text, true, true);
    typeOut(*text);
    ASSERT_EQ(text->get_length(), 200);
    const int n = static_cast<int>(blips().size());
    // At 40 % of 200 letters about 80 blips are expected, with a standard deviation near 7. The
    // bounds lie roughly 3.5 deviations either side, and the fixed seed makes the count
    // repeatable.
    EXPECT_GT(n, 55);
    EXPECT_LT(n, 105);
    std::map<std::string, int> ids;
    for (const std::string& id : blips()) ++ids[id];
    EXPECT_EQ(ids.size(), 4u);
    for (const auto& [id, count] : ids) {
        EXPECT_TRUE(id == "assets/sounds/GF_1.ogg" || id == "assets/sounds/GF_2.ogg" || id == "assets/sounds/GF_3.ogg" ||
                    id == "assets/sounds/GF_4.ogg")
            << id;
    }
    // The same seed gives the same voice.
    const std::vector<std::string> first = blips();
    text->destroy();
    blips().clear();
    flx::FlxG::random->set_initialSeed(4242);
    auto again = flx::make<Alphabet>(0, 0, long_text, true, true);
    typeOut(*again);
    EXPECT_EQ(blips(), first);
    again->destroy();
    // Characters without a letter draw no blip.
    blips().clear();
    auto blank = flx::make<Alphabet>(0, 0, std::string(50, ' '), true, true);
    typeOut(*blank);
    EXPECT_TRUE(blips().empty());
    blank->destroy();
}

TEST_F(AlphabetTest, MenuRowsGlideGeometricallyToTheirSlot) {
    struct Row {
        double targetY;
        double slotX, slotY;
    };
    // Slots follow x = 90 + 20 x targetY and y = 345.6 + 156 x targetY; for row 2 that is 130 and
    // 657.6. Negative rows lie above and to the left.
    const Row rows[] = {{0, 90, 345.6}, {1, 110, 501.6}, {-1, 70, 189.6}, {2, 130, 657.6}};
    for (const Row& r : rows) {
        auto text = flx::make<Alphabet>(0, 0, "row", true);
        text->isMenuItem = true;
        text->targetY = r.targetY;
        const double firstLetterOffset = text->member(0)->x - text->x;
        text->update(1.0 / 60);
        // 30 % of the way in one frame, whatever the elapsed time.
        EXPECT_NEAR(text->x, r.slotX * 0.3, 1e-9) << r.targetY;
        EXPECT_NEAR(text->y, r.slotY * 0.3, 1e-9) << r.targetY;
        // The long step shows that elapsed time is ignored: two frames cover 1 - 0.7 x 0.7 = 0.51
        // of the way, whether they last 1/60 or half a second.
        text->update(0.5);
        EXPECT_NEAR(text->x, r.slotX * 0.51, 1e-9) << r.targetY;
        for (int i = 0; i < 200; ++i) text->update(1.0 / 144);
        EXPECT_NEAR(text->x, r.slotX, 1e-6) << r.targetY;
        EXPECT_NEAR(text->y, r.slotY, 1e-6) << r.targetY;
        // The letters move with the row.
        EXPECT_NEAR(text->member(0)->x - text->x, firstLetterOffset, 1e-9);
        text->destroy();
    }
    // Outside menu-row mode nothing moves.
    auto still = flx::make<Alphabet>(5, 7, "row", true);
    still->update(0.1);
    EXPECT_EQ(still->x, 5);
    EXPECT_EQ(still->y, 7);
    still->destroy();
}

}  // namespace

namespace {

using AlphabetNoAtlas = game::testing::RulesTest;

// Without the atlas the letters still come and go; they just show nothing.
TEST_F(AlphabetNoAtlas, StillLaysOut) {
    // Empties the graphic cache, so no alphabet picture cached by an earlier test can be picked
    // up.
    flx::FlxG::bitmap->reset();
    auto text = flx::make<Alphabet>(0, 0, "ab", true);
    EXPECT_EQ(text->get_length(), 2);
    text->destroy();
}

}  // namespace
