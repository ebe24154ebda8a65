/*
 * Drives a FlxAnimationController against a fake sprite and checks what reaches that sprite: tests
 * store animations over a small frame collection, play them, advance time with update and compare
 * the shown frame, the current animation and the callbacks. The sprite needs its frames before
 * animations are defined, because definitions are filtered against its frame count. Controller and
 * sprite live for a whole test, so loops over case tables clear or reset what the previous case
 * left. Many animations run at rate 4, a delay of 0.25 s, so update(0.3) makes one step and
 * update(0.6) two.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "tests/engine/graphics/animation/AnimationTestSupport.h"
#include "tests/support/AllocCounter.h"

namespace {

using flx::FlxAnimation;
using flx::FlxAnimationController;
using Names = std::vector<std::optional<std::string>>;

// Adds two readers to the shared fixture: frameNames turns an animation's frame indices back into
// names, and recordCallbacks logs what the controller reports, so that tests can compare whole
// sequences at once.
class FlxAnimationControllerTest : public animtest::AnimationTest {
protected:
    // The names of the frames an animation plays, in order.
    std::vector<std::string> frameNames(const FlxAnimation* anim) const {
        std::vector<std::string> out;
        // The entries are positions in the sprite's collection, not in the animation. A negative
        // entry, which add does keep, would become a huge index after the cast, so call this only
        // for animations whose entries all lie in the collection.
        for (int i : *anim->frames) {
            const auto& name = sprite.frames->frames[static_cast<std::size_t>(i)]->name;
            // An unnamed frame gets a visible marker, so it shows up in a failed comparison and
            // does not shorten the list.
            out.push_back(name.value_or("<none>"));
        }
        return out;
    }

    // One report of the frame callback. The name is an owned copy because the callback receives a
    // string_view, which need not outlive the call.
    struct CallbackCall {
        std::optional<std::string> name;
        int frameNumber;
        int frameIndex;
        // Compares all three fields, which lets EXPECT_EQ work on single calls and on whole
        // vectors of them.
        bool operator==(const CallbackCall&) const = default;
    };
    std::vector<CallbackCall> calls;
    void recordCallbacks() {
        // Takes over the controller's single callback slot. A missing name stays nullopt and is
        // not turned into an empty string, so "no animation" remains distinct from an animation
        // named "".
        controller->callback = [this](std::optional<std::string_view> name, int frameNumber, int frameIndex) {
            calls.push_back({name ? std::optional<std::string>(std::string(*name)) : std::nullopt, frameNumber,
                             frameIndex});
        };
    }
};

// add tests entries against the upper bound only: with 10 frames, {9, 10, 11} becomes {9}, while
// {-1, 3} passes untouched. When an entry has to go, a filtered copy is stored; when none does,
// the caller's own array is stored and stays shared.
TEST_F(FlxAnimationControllerTest, AddLeavesOutFramesPastTheSpritesAndKeepsTheCallersArray) {
    struct Case {
        const char* what;
        int numFrames;
        std::vector<int> given;
        std::optional<std::vector<int>> stored;  // none: nothing stored
        bool sharesCallersArray;
    } cases[] = {
        {"entries past the frames are dropped", 10, {0, 5, 99}, std::vector<int>{0, 5}, false},
        {"every entry valid: the caller's array itself", 10, {0, 1, 2}, std::vector<int>{0, 1, 2}, true},
        {"the bound is numFrames itself", 10, {9, 10, 11}, std::vector<int>{9}, false},
        {"nothing left: nothing stored", 10, {20, 30}, std::nullopt, false},
        {"no frames at all: nothing stored", 0, {0, 1}, std::nullopt, false},
        {"negative entries are kept", 10, {-1, 3}, std::vector<int>{-1, 3}, true},
        {"empty array: nothing stored", 10, {}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // For zero frames only the count is set, and the collection of the case before stays in
        // place. The expected empty result thus shows that the limit is numFrames and not the size
        // of the collection.
        if (c.numFrames > 0)
            useFrames(c.numFrames);
        else
            sprite.numFrames = 0;
        // Without this, a case that expects nothing stored would find the "a" of the case before
        // it.
        controller->clearAnimations();
        auto given = std::make_shared<std::vector<int>>(c.given);
        controller->add("a", given, 12);
        // Catches filtering done in place: {0, 5, 99} must still hold 99 after the call.
        EXPECT_EQ(*given, c.given) << "the caller's array changed";
        FlxAnimation* anim = controller->getByName("a");
        if (!c.stored) {
            EXPECT_EQ(anim, nullptr);
            continue;
        }
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(*anim->frames, *c.stored);
        // Compares the shared pointers, not the contents: equal contents in a separate array would
        // count as not shared.
        EXPECT_EQ(anim->frames == given, c.sharesCallersArray);
        EXPECT_EQ(anim->frameRate, 12);
    }
}

// Redefining a name swaps the stored entry but leaves the current animation alone, so the stored
// and the current "a" can be two different objects until the next play.
TEST_F(FlxAnimationControllerTest, AddUnderAnExistingName) {
    useFrames(10);
    controller->add("a", std::vector<int>{0, 1}, 4);
    controller->play("a");
    // Holds a reference of its own, so the object can still be inspected after the controller has
    // replaced it.
    flx::Ref<FlxAnimation> first = controller->getByName("a");

    // Nothing valid: the stored animation stays.
    controller->add("a", std::vector<int>{20, 30}, 4);
    // Both entries lie past the 10 frames, and an add that ends up with no frames must not replace
    // what is there.
    EXPECT_EQ(controller->getByName("a"), first.get());

    // Replaced, not destroyed: the old one goes on as the current one until
    // the next play.
    controller->add("a", std::vector<int>{5, 6}, 4);
    FlxAnimation* second = controller->getByName("a");
    EXPECT_NE(second, first.get());
    EXPECT_EQ(controller->get_curAnim(), first.get());
    // destroy clears the name, so a name that is still set shows that the replaced animation was
    // not destroyed.
    ASSERT_TRUE(first->name.has_value());
    // One step at a delay of 0.25 s: the old animation moves from position 0 to 1 and shows frame
    // 1. The replacement would have shown frame 6.
    controller->update(0.3);
    EXPECT_EQ(sprite.shown(), 1);
    // play looks the name up again and finds the replacement. As that is not the current
    // animation, it starts at its first frame, 5, even without force.
    controller->play("a");
    EXPECT_EQ(controller->get_curAnim(), second);
    EXPECT_EQ(sprite.shown(), 5);
}

TEST_F(FlxAnimationControllerTest, AddByPrefixOrdersByTheNumberInTheName) {
    // Played order is by number, so idle9 precedes idle10, which plain text order would reverse.
    // Equal numbers such as a001, a1 and a01 keep their collection order, so the sort has to be
    // stable.
    struct Case {
        const char* what;
        Names collection;
        const char* prefix;
        std::vector<std::string> played;  // empty: nothing stored
    } cases[] = {
        {"number order, idle9 before idle10",
         {"idle10", "idle9", "idle0000", "idle1", "other3"},
         "idle",
         {"idle0000", "idle1", "idle9", "idle10"}},
        {"twelve frames in any order",
         {"idle0011", "idle0003", "idle0000", "idle0007", "idle0001", "idle0010", "idle0002", "idle0009", "idle0004",
          "idle0006", "idle0005", "idle0008"},
         "idle",
         {"idle0000", "idle0001", "idle0002", "idle0003", "idle0004", "idle0005", "idle0006", "idle0007", "idle0008",
          "idle0009", "idle0010", "idle0011"}},
        {"a .png postfix", {"idle10.png", "idle9.png", "idle0.png"}, "idle", {"idle0.png", "idle9.png", "idle10.png"}},
        // The first frame's postfix length cuts every name: idle12345 reads as 1.
        {"the first frame's postfix applies to all",
         {"idle3.png", "idle12345", "idle2.png"},
         "idle",
         {"idle12345", "idle2.png", "idle3.png"}},
        {"other words after the prefix sort first", {"run2", "run-fast0001", "run1"}, "run",
         {"run-fast0001", "run1", "run2"}},
        {"equal numbers keep collection order", {"a001", "a1", "a01"}, "a", {"a001", "a1", "a01"}},
        {"unnamed frames are not matched", {std::nullopt, "b1", std::nullopt, "b0"}, "b", {"b0", "b1"}},
        {"no match: nothing stored", {"idle0", "idle1"}, "sing", {}},
        {"the empty prefix matches every named frame", {"x2", "y1"}, "", {"x2", "y1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds a fresh collection for each case, so the indices stored by the case before no
        // longer fit; its animation is cleared before the new one is defined.
        useFrames(c.collection);
        controller->clearAnimations();
        controller->addByPrefix("a", c.prefix, 24, false);
        FlxAnimation* anim = controller->getByName("a");
        if (c.played.empty()) {
            EXPECT_EQ(anim, nullptr);
            continue;
        }
        ASSERT_NE(anim, nullptr);
        // Compares names and not indices, so the expected order can be read without knowing where
        // each frame sits in the shuffled collection.
        EXPECT_EQ(frameNames(anim), c.played);
        // 24 and false differ from the defaults of 30 and looped, so these checks fail if
        // addByPrefix does not pass its arguments on.
        EXPECT_EQ(anim->frameRate, 24);
        EXPECT_FALSE(anim->looped);
    }
}

// Index lookups compare numbers, so 1 finds "pre0001"; string lookups join prefix, text and
// postfix and need that exact name. In both, as with plain names, the caller's order is the played
// order and misses are skipped.
TEST_F(FlxAnimationControllerTest, DefinitionsByIndicesAndNames) {
    // Three names carry the number 1 with different padding or postfix, which separates number
    // matching from exact matching. "x0x1A" reads as 0x1A, which is 16 + 10 = 26. The unnamed last
    // frame must not disturb any lookup.
    useFrames(Names{"pre0000", "pre0001", "pre0001.png", "pre1.png", "pre0002", "x0x1A", std::nullopt});
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers; each gets the
        // controller as its argument.
        void (*define)(FlxAnimationController&);
        std::vector<std::string> played;  // empty: nothing stored
    } cases[] = {
        {"indices in the order given, unmatched skipped",
         [](FlxAnimationController& c) { c.addByIndices("a", "pre", {1, 0, 7}, ""); },
         {"pre0001", "pre0000"}},
        {"indices with a postfix",
         [](FlxAnimationController& c) { c.addByIndices("a", "pre", {1}, ".png"); },
         {"pre0001.png"}},
        {"hexadecimal middle parts read as numbers",
         [](FlxAnimationController& c) { c.addByIndices("a", "x", {26}, ""); },
         {"x0x1A"}},
        {"indices that match nothing store nothing",
         [](FlxAnimationController& c) { c.addByIndices("a", "pre", {5, 6}, ""); },
         {}},
        {"string indices match the exact name only",
         [](FlxAnimationController& c) { c.addByStringIndices("a", "pre", {"0001", "1", "0009"}, ".png"); },
         {"pre0001.png", "pre1.png"}},
        {"string indices without a postfix",
         [](FlxAnimationController& c) { c.addByStringIndices("a", "pre", {"0002", "0001"}, ""); },
         {"pre0002", "pre0001"}},
        {"names in the order given, unknown skipped",
         [](FlxAnimationController& c) { c.addByNames("a", {"pre0002", "nope", "pre0000"}); },
         {"pre0002", "pre0000"}},
        {"only unknown names store nothing", [](FlxAnimationController& c) { c.addByNames("a", {"nope"}); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller->clearAnimations();
        c.define(*controller);
        FlxAnimation* anim = controller->getByName("a");
        if (c.played.empty()) {
            EXPECT_EQ(anim, nullptr);
            continue;
        }
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(frameNames(anim), c.played);
        // No case passes a rate or a loop flag, so this pins the defaults shared by the three
        // kinds of definition: 30 frames per second, looped.
        EXPECT_EQ(anim->frameRate, 30);
        EXPECT_TRUE(anim->looped);
    }
}

TEST_F(FlxAnimationControllerTest, AppendExtendsTheStoredAnimationOnly) {
    useFrames(Names{"a0", "a1", "b0", "b1", "c"});
    controller->add("a", std::vector<int>{0});
    // With five frames the 9 is dropped, while the repeated 1 stays: appending filters by range
    // but does not remove duplicates.
    controller->append("a", {1, 9, 1});
    controller->appendByNames("a", {"c", "zz"});
    // The number 1 after "b" finds "b1", and the string "0" on the next line finds "b0". They land
    // in call order, which is why b1 stands before b0 in the result.
    controller->appendByIndices("a", "b", {1}, "");
    controller->appendByStringIndices("a", "b", {"0"}, "");
    // Adds a0 and a1 a second time, although both are already in the animation.
    controller->appendByPrefix("a", "a");
    EXPECT_EQ(frameNames(controller->getByName("a")),
              (std::vector<std::string>{"a0", "a1", "a1", "c", "b1", "b0", "a0", "a1"}));
    // Appending to an unknown name must not create it, for the plain and the prefix variant alike.
    controller->append("missing", {0});
    controller->appendByPrefix("missing", "a");
    EXPECT_EQ(controller->getByName("missing"), nullptr);
}

// The fake sprite starts without a collection, and useFrames is deliberately not called, so every
// lookup by name meets a null collection. Each way of defining has to cope with that and store
// nothing.
TEST_F(FlxAnimationControllerTest, NoFrameCollectionDefinesNothing) {
    sprite.numFrames = 0;
    controller->addByPrefix("p", "idle");
    controller->addByIndices("i", "idle", {0}, "");
    controller->addByStringIndices("s", "idle", {"0"}, "");
    controller->addByNames("n", {"idle0"});
    controller->add("a", std::vector<int>{0});
    for (const char* name : {"p", "i", "s", "n", "a"}) {
        EXPECT_EQ(controller->getByName(name), nullptr) << name;
        controller->play(name);
        EXPECT_EQ(controller->get_curAnim(), nullptr) << name;
    }
    // Counts calls of set_frame, so zero means that the failed plays did not even write the same
    // frame again.
    EXPECT_EQ(sprite.frameSets, 0);
}

// Each case starts with "idle" running at position 2, then plays one name. Only a defined name or
// no name at all can change the current animation; a misspelt one leaves it running.
TEST_F(FlxAnimationControllerTest, PlayByName) {
    useFrames(10);
    struct Case {
        const char* what;
        std::optional<std::string> name;
        bool force;
        std::optional<std::string> current;  // name of the current animation after
        int curFrame;                        // of the current one, -1 when none
        bool idleRunning;                    // "idle" neither stopped nor restarted
    } cases[] = {
        {"an undefined name changes nothing", "nope", false, "idle", 2, true},
        {"the empty string is just an undefined name", "", false, "idle", 2, true},
        {"no name stops the current animation", std::nullopt, false, std::nullopt, -1, false},
        {"the running name does not restart", "idle", false, "idle", 2, true},
        {"force restarts it", "idle", true, "idle", 0, true},
        {"another name stops it and starts from the first frame", "sing", false, "sing", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller->clearAnimations();
        controller->add("idle", std::vector<int>{0, 1, 2, 3}, 4);
        controller->add("sing", std::vector<int>{6, 7, 8}, 4);
        controller->play("idle");
        // 0.6 s holds two delays of 0.25 s and leaves 0.1 s, so "idle" moves from position 0 to 2.
        // Being away from 0 makes a restart visible.
        controller->update(0.6);  // two steps
        FlxAnimation* idle = controller->getByName("idle");
        ASSERT_EQ(idle->curFrame, 2);
        const int shownBefore = sprite.shown();

        // No name is a different request from an empty one: nullopt stops the current animation,
        // while "" is looked up like any other name and not found.
        if (c.name)
            controller->play(std::string_view(*c.name), c.force);
        else
            controller->play(std::nullopt);

        FlxAnimation* cur = controller->get_curAnim();
        if (c.current) {
            ASSERT_NE(cur, nullptr);
            EXPECT_EQ(*cur->name, *c.current);
            EXPECT_EQ(cur->curFrame, c.curFrame);
            EXPECT_FALSE(cur->finished);
            // Ties position and sprite together: "sing" at position 0 must show frame 6, its first
            // entry.
            EXPECT_EQ(sprite.shown(), (*cur->frames)[static_cast<std::size_t>(cur->curFrame)]);
        } else {
            EXPECT_EQ(cur, nullptr);
            EXPECT_EQ(sprite.shown(), shownBefore) << "the sprite keeps its frame";
        }
        // "idle" is still stored, so the pointer stays valid after another animation took over,
        // and its finished flag tells whether it was stopped.
        EXPECT_EQ(!idle->finished, c.idleRunning);
    }
}

// The sprite is marked dirty when the flip differs between the old and the new animation.
// Replaying a flipped animation marks it too, although nothing differs, whereas going from one
// flipped animation to another does not.
TEST_F(FlxAnimationControllerTest, FlipChangesMarkTheSpriteDirty) {
    useFrames(4);
    struct Case {
        const char* what;
        bool fromFlip;
        bool toFlip;
        bool sameName;
        bool dirty;
    } cases[] = {
        {"flipped to unflipped", true, false, false, true},
        {"unflipped to flipped", false, true, false, true},
        {"unflipped to unflipped", false, false, false, false},
        {"flipped to flipped", true, true, false, false},
        {"replaying a flipped animation", true, true, true, true},
        {"replaying an unflipped animation", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller->clearAnimations();
        controller->add("from", std::vector<int>{0, 1}, 4, true, c.fromFlip);
        controller->add("to", std::vector<int>{2, 3}, 4, true, c.toFlip);
        controller->play("from");
        // The fake sprite's flag stays set once raised, and starting "from" may raise it, so it is
        // reset to see only the effect of the second play.
        sprite.dirty = false;
        controller->play(c.sameName ? "from" : "to");
        EXPECT_EQ(sprite.dirty, c.dirty);
    }
    // Vertical flips count too.
    controller->add("v", std::vector<int>{0}, 4, true, false, true);
    // Here "to" is the unflipped one of the last case, so the vertical flip of "v" is the only
    // difference between the two.
    controller->play("to");
    sprite.dirty = false;
    controller->play("v");
    EXPECT_TRUE(sprite.dirty);
}

// set_curAnim and play differ in when the sprite changes: the setter swaps the current animation
// but leaves the picture, while play also shows the first frame.
TEST_F(FlxAnimationControllerTest, SettingCurAnimShowsTheFrameOnlyAtItsFirstStep) {
    useFrames(10);
    controller->add("a", std::vector<int>{0, 1}, 4);
    controller->add("b", std::vector<int>{5, 6, 7}, 4);
    controller->play("a");
    ASSERT_EQ(sprite.shown(), 0);

    controller->set_curAnim(controller->getByName("b"));
    EXPECT_EQ(controller->get_curAnim(), controller->getByName("b"));
    EXPECT_TRUE(controller->getByName("a")->finished) << "the old one is stopped";
    EXPECT_EQ(sprite.shown(), 0) << "the sprite keeps its frame until the first step";
    // "b" begins at position 0 and this single step takes it to position 1, so the sprite goes
    // straight from frame 0 to 6 and its first frame, 5, does not appear.
    controller->update(0.3);
    EXPECT_EQ(sprite.shown(), 6);

    controller->play("a");
    EXPECT_EQ(sprite.shown(), 0) << "play by name shows the first frame at once";
}

// Without a current animation the callback gets no name and the frame index twice; with one it
// gets the animation's name and its position. The index follows the C++ remainder: 13 % 10 is 3,
// and -13 % 10 is -3, not 7.
TEST_F(FlxAnimationControllerTest, FrameIndexWrapsAndFiresTheCallback) {
    useFrames(10);
    recordCallbacks();
    struct Case {
        const char* what;
        bool withAnimation;
        int value;
        int frameIndex;
        int shown;
        CallbackCall call;
    } cases[] = {
        {"12 on 10 frames is 2", false, 12, 2, 2, {std::nullopt, 2, 2}},
        {"the same index fires again", false, 2, 2, 2, {std::nullopt, 2, 2}},
        {"with a current animation its name and position", true, 13, 3, 3, {"walk", 1, 3}},
        {"a negative index keeps its sign and shows the first frame", false, -13, -3, 0, {std::nullopt, -3, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the animation of the previous case, but leaves frameIndex, so the second case
        // really writes the same index again.
        controller->play(std::nullopt);
        if (c.withAnimation) {
            controller->add("walk", std::vector<int>{4, 5, 6}, 4);
            controller->play("walk");
            controller->update(0.3);  // position 1
        }
        // Playing and stepping "walk" already fired the callback; only the report of the write
        // below should count.
        calls.clear();
        EXPECT_EQ(controller->set_frameIndex(c.value), c.frameIndex);
        EXPECT_EQ(controller->frameIndex, c.frameIndex);
        EXPECT_EQ(sprite.shown(), c.shown);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], c.call);
    }

    // No frames: nothing changes and nothing fires.
    calls.clear();
    sprite.numFrames = 0;
    // Without frames the setter returns the index it already had. That is -3 from the last case,
    // so reordering the table changes this number.
    EXPECT_EQ(controller->set_frameIndex(5), -3);
    EXPECT_TRUE(calls.empty());
}

TEST_F(FlxAnimationControllerTest, EveryAnimationStepReachesTheCallback) {
    useFrames(10);
    recordCallbacks();
    controller->add("walk", std::vector<int>{4, 5, 6}, 4, false);
    controller->play("walk");
    controller->update(0.8);  // three steps: the last one ends the animation
    // play reports position 0, and two steps report 1 and 2. The third step finds no next frame
    // and ends the animation by setting position 2 again, hence the repeated last entry.
    EXPECT_EQ(calls, (std::vector<CallbackCall>{{"walk", 0, 4}, {"walk", 1, 5}, {"walk", 2, 6}, {"walk", 2, 6}}));
}

// Choosing a frame by name is a switch away from animation: a name that is found stops the current
// animation, an unknown one leaves it running.
TEST_F(FlxAnimationControllerTest, FrameNameChoosesAFrameAndDropsTheAnimation) {
    useFrames(Names{"idle0", "idle1", std::nullopt, "hit"});
    controller->add("idle", std::vector<int>{0, 1}, 4);
    controller->play("idle");
    EXPECT_EQ(controller->get_frameName(), std::optional<std::string_view>("idle0"));

    controller->set_frameName("missing");
    EXPECT_NE(controller->get_curAnim(), nullptr) << "an unknown name changes nothing";
    EXPECT_EQ(sprite.shown(), 0);

    controller->set_frameName("hit");
    EXPECT_EQ(controller->get_curAnim(), nullptr);
    EXPECT_TRUE(controller->getByName("idle")->finished);
    // "hit" is the fourth frame, and the unnamed frame before it counts, so its index is 3.
    EXPECT_EQ(controller->frameIndex, 3);
    EXPECT_EQ(controller->get_frameName(), std::optional<std::string_view>("hit"));

    // Position 2 is the unnamed frame.
    controller->set_frameIndex(2);
    EXPECT_EQ(controller->get_frameName(), std::nullopt) << "an unnamed frame has no name";
}

TEST_F(FlxAnimationControllerTest, RandomFrameAndDirectFrameIndex) {
    useFrames(5);
    controller->add("a", std::vector<int>{0, 1}, 4);
    controller->play("a");
    std::vector<bool> seen(5, false);
    // With five equally likely frames, the chance that one is missing after 200 draws is below 1
    // in 10^18, so the check on all five does not fail by bad luck.
    for (int i = 0; i < 200; ++i) {
        controller->randomFrame();
        ASSERT_EQ(controller->get_curAnim(), nullptr);
        ASSERT_GE(controller->frameIndex, 0);
        ASSERT_LE(controller->frameIndex, 4);
        seen[static_cast<std::size_t>(controller->frameIndex)] = true;
    }
    EXPECT_EQ(seen, std::vector<bool>(5, true)) << "both bounds are drawn";

    // A direct write keeps the running animation, which replaces the frame
    // at its next step.
    controller->play("a");
    controller->set_frameIndex(3);
    EXPECT_EQ(sprite.shown(), 3);
    EXPECT_NE(controller->get_curAnim(), nullptr);
    // The step goes from the animation's own position 0 to 1 and shows frame 1. The frame 3
    // written directly does not move that position.
    controller->update(0.3);
    EXPECT_EQ(sprite.shown(), 1);
}

TEST_F(FlxAnimationControllerTest, PropertiesFollowTheCurrentAnimation) {
    useFrames(4);
    // With no current animation the controller counts as finished and not paused, and has no name;
    // get_frames still reports the sprite's four frames.
    EXPECT_TRUE(controller->get_finished());
    EXPECT_FALSE(controller->get_paused());
    EXPECT_EQ(controller->get_name(), std::nullopt);
    EXPECT_EQ(controller->get_frames(), 4);
    controller->set_paused(true);  // no animation: nothing to do
    controller->set_finished(true);

    controller->add("a", std::vector<int>{0, 1, 2, 3}, 4);
    // Setting the name plays that animation, as the following checks show; it is not a rename.
    controller->set_name("a");
    EXPECT_EQ(controller->get_name(), std::optional<std::string_view>("a"));
    EXPECT_FALSE(controller->get_finished());
    controller->set_paused(true);
    EXPECT_TRUE(controller->get_paused());
    controller->update(1.0);
    EXPECT_EQ(controller->get_curAnim()->curFrame, 0) << "paused: time does not advance";
    controller->set_paused(false);
    controller->update(0.3);
    EXPECT_EQ(controller->get_curAnim()->curFrame, 1);
    // The setter acts on true alone, so false can neither restart an animation nor clear the flag
    // of a finished one.
    controller->set_finished(false);
    EXPECT_FALSE(controller->get_finished()) << "false does nothing";
    controller->set_finished(true);
    EXPECT_TRUE(controller->get_finished());
    EXPECT_EQ(sprite.shown(), 3) << "finish goes to the last frame";
}

TEST_F(FlxAnimationControllerTest, RemoveAndClear) {
    useFrames(4);
    controller->add("a", std::vector<int>{0, 1}, 4);
    controller->add("b", std::vector<int>{2, 3}, 4);
    controller->play("a");
    // Keeps the object alive past its removal, so the test can see that remove destroyed it and
    // did not merely drop it from the list.
    flx::Ref<FlxAnimation> a = controller->getByName("a");
    controller->remove("a");
    EXPECT_EQ(controller->get_curAnim(), nullptr);
    EXPECT_EQ(controller->getByName("a"), nullptr);
    EXPECT_FALSE(a->name.has_value()) << "destroyed";
    controller->remove("nope");

    // Sets up what clearAnimations has to leave alone: the callback and the frame index. destroy,
    // further down, does drop this callback.
    controller->callback = [](std::optional<std::string_view>, int, int) {};
    controller->set_frameIndex(2);
    flx::Ref<FlxAnimation> b = controller->getByName("b");
    controller->play("b");
    controller->clearAnimations();
    EXPECT_EQ(controller->get_curAnim(), nullptr);
    EXPECT_EQ(controller->getByName("b"), nullptr);
    EXPECT_EQ(b->frames, nullptr) << "destroyed";
    EXPECT_EQ(controller->frameIndex, 2);
    EXPECT_TRUE(static_cast<bool>(controller->callback));

    controller->finishCallback = [](std::string_view) {};
    // TearDown destroys the controller again, so destroy has to bear a second call.
    controller->destroy();
    EXPECT_FALSE(static_cast<bool>(controller->callback));
    EXPECT_TRUE(static_cast<bool>(controller->finishCallback)) << "destroy keeps the finish callback";
    EXPECT_EQ(controller->_sprite, nullptr);
    // The sprite pointer is null by now, so neither of these calls may reach for it.
    controller->play("b");  // after destroy: nothing happens
    controller->update(1);
}

TEST_F(FlxAnimationControllerTest, CopyFrom) {
    useFrames(6);
    animtest::FakeSprite otherSprite;
    otherSprite.frames = sprite.frames;
    // The count is raised above the six frames of the shared collection so that "wide" can store
    // entry 8. That animation is not played on this sprite, since frame 8 does not exist.
    otherSprite.numFrames = 10;  // more frames than this sprite has
    auto other = flx::make<FlxAnimationController>(&otherSprite);
    other->add("a", std::vector<int>{0, 1}, 8, false, true);
    other->add("b", std::vector<int>{2, 3, 4}, 4);
    other->add("wide", std::vector<int>{4, 5, 8}, 4);
    other->play("b");
    other->update(0.3);
    // Moves the index to 5, a frame "b" does not contain, while "b" stays current. The copied
    // index can thus be told from one that playing "b" would set.
    other->set_frameIndex(5);

    controller->add("old", std::vector<int>{0}, 4);
    controller->copyFrom(other.get());
    EXPECT_EQ(controller->getByName("old"), nullptr);
    FlxAnimation* a = controller->getByName("a");
    FlxAnimation* b = controller->getByName("b");
    FlxAnimation* wide = controller->getByName("wide");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(wide, nullptr);
    // Nothing had to be dropped, so the copy refers to the same array. "wide" loses entry 8 to
    // this sprite's limit of six, which leaves {4, 5}.
    EXPECT_EQ(a->frames, other->getByName("a")->frames) << "frames are shared";
    EXPECT_EQ(a->frameRate, 8);
    EXPECT_FALSE(a->looped);
    EXPECT_TRUE(a->flipX);
    EXPECT_EQ(*wide->frames, (std::vector<int>{4, 5})) << "frames past this sprite's are dropped";
    EXPECT_EQ(controller->get_curAnim(), b);
    EXPECT_EQ(b->curFrame, 0) << "played from its start";
    // Starting "b" sets the index to its first frame, 2, so ending at 5 requires the index to be
    // taken over after the play.
    EXPECT_EQ(controller->frameIndex, 5);
    // TearDown handles only the fixture's own controller and sprite, so this second controller is
    // ended here.
    other->destroy();
}

// The finish callback runs inside update, so it may replace, remove or clear the very animation
// that is being stepped. The controller must come out with the state the callback chose.
TEST_F(FlxAnimationControllerTest, CallbacksMayReenterTheController) {
    useFrames(8);
    controller->add("once", std::vector<int>{0, 1}, 4, false);
    controller->add("next", std::vector<int>{5, 6}, 4);
    struct Case {
        const char* what;
        void (*onFinish)(FlxAnimationController&);
        const char* current;  // null: none
    } cases[] = {
        {"play another from the finish callback", [](FlxAnimationController& c) { c.play("next"); }, "next"},
        {"remove the finished one", [](FlxAnimationController& c) { c.remove("once"); }, nullptr},
        {"clear everything", [](FlxAnimationController& c) { c.clearAnimations(); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cases remove "once" or clear everything, so whatever is missing is defined
        // again.
        if (!controller->getByName("once")) controller->add("once", std::vector<int>{0, 1}, 4, false);
        if (!controller->getByName("next")) controller->add("next", std::vector<int>{5, 6}, 4);
        // The function pointer is captured by value, because the callback stays on the controller
        // after the loop and its table are gone.
        auto act = c.onFinish;
        controller->finishCallback = [this, act](std::string_view name) {
            if (name == "once") act(*controller);
        };
        controller->play("once");
        // 10 s is 40 delays for an animation of two frames, so the end comes with plenty of time
        // left over, and the callback fires in the middle of the catch-up.
        controller->update(10.0);  // runs past the end in one call
        FlxAnimation* cur = controller->get_curAnim();
        if (c.current) {
            ASSERT_NE(cur, nullptr);
            EXPECT_EQ(*cur->name, c.current);
        } else {
            EXPECT_EQ(cur, nullptr);
        }
        // A second update checks that the controller can carry on from what the callback left,
        // including no current animation at all.
        controller->update(10.0);
    }
}

// Defining may allocate; stepping and replaying may not. All definitions, callbacks and first
// plays therefore come before the counter is created.
TEST_F(FlxAnimationControllerTest, UpdateAndPlayOfAPlayedAnimationAllocateNothing) {
    useFrames(Names{"idle0", "idle1", "idle2", "idle3", "sing0", "sing1"});
    controller->addByPrefix("idle", "idle", 24);
    controller->addByPrefix("singLEFT", "sing", 24, false);
    controller->callback = [](std::optional<std::string_view>, int, int) {};
    controller->finishCallback = [](std::string_view) {};
    controller->play("idle");
    controller->play("singLEFT");

    const std::string idle = "idle";
    testsupport::AllocCounter counter;
    for (int i = 0; i < 1000; ++i) {
        controller->update(1.0 / 60);
        // Every tenth pass forces a restart, alternating between the two animations; the unforced
        // play below then returns to "idle" or leaves it running. Together they cover switching,
        // restarting and the call that changes nothing.
        if (i % 10 == 0) controller->play(i % 20 == 0 ? std::string_view("singLEFT") : std::string_view(idle), true);
        controller->play(idle);
    }
    EXPECT_EQ(counter.allocations(), 0u);
    // A zero count would also come from a loop that did nothing, so this makes sure that frames
    // were really set.
    EXPECT_GT(sprite.frameSets, 100) << "frames were really stepped";
}

}  // namespace
