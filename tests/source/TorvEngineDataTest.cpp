/*
 * Runs TorvEngineData::initSave on saves in different states, then checks the keys it leaves in
 * data() and the values it copies into the statics of Main and Conductor. A test seeds or removes
 * keys first, calls initSave, and reads the results back; some tests call it again on the same
 * save to see how a second pass treats existing values. Main::watermarks is a static that outlives
 * a test, so tests set it themselves where its value matters. The last test puts a Main on a real
 * stage to see the frame rate follow fpsCap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/debug/Trace.h"
#include "engine/util/Dynamic.h"
#include "platform/Application.h"
#include "platform/display/Stage.h"
#include "source/Conductor.h"
#include "source/Main.h"
#include "source/TorvEngineData.h"
#include "tests/source/RulesTestSupport.h"

using namespace game;
namespace fs = std::filesystem;
using flx::Dynamic;

namespace {

class TorvEngineDataTest : public game::testing::RulesTest {};

TEST_F(TorvEngineDataTest, FreshSaveGetsTheSeventeenDefaultsWithTheirKinds) {
    // Set to the opposite of the expected result, so the later check passes only if initSave
    // really writes the flag.
    Main::watermarks = false;
    TorvEngineData::initSave();
    struct Row {
        const char* key;
        Dynamic value;
    };
    const Row rows[] = {
        {"newInput", true},      {"downscroll", false},  {"dfjk", false},        {"accuracyDisplay", true},
        {"offset", 0},           {"songPosition", false}, {"fps", false},        {"changedHitX", -1},
        {"changedHitY", -1},     {"changedHit", false},  {"fpsRain", false},     {"fpsCap", 120},
        {"scrollSpeed", 1},      {"npsDisplay", false},  {"frames", 10},         {"accuracyMod", 1},
        {"watermark", true},
    };
    // The loop below looks up listed keys only; comparing the sizes is what catches an extra key.
    EXPECT_EQ(data().size(), std::size(rows));
    for (const Row& r : rows) {
        // Dynamic equality compares the kind too: the integers stay integers.
        EXPECT_EQ(data().get(r.key), r.value) << r.key;
    }
    EXPECT_FALSE(data().has("etternaMode"));
    EXPECT_TRUE(Main::watermarks);
    EXPECT_EQ(Conductor::safeFrames, 10);
    // 10 frames at 60 per second last 166.67 ms, and the expected value drops the fraction.
    EXPECT_EQ(Conductor::safeZoneOffset, 166);
    EXPECT_EQ(Conductor::timeScale, 1);
}

TEST_F(TorvEngineDataTest, FpsCapKeepsOnlyTheStartUpRange) {
    struct Row {
        std::optional<Dynamic> before;
        Dynamic after;
    };
    // Both ends are inclusive: 60 and 285 stay, while 59 and 286 fall back to 120. The 285.5 row
    // shows that a fraction above the limit counts as outside and is not cut down to 285.
    const Row rows[] = {
        {Dynamic(285), 285}, {Dynamic(286), 120}, {Dynamic(60), 60},     {Dynamic(59), 120},
        {Dynamic(1000), 120}, {Dynamic(50), 120}, {std::nullopt, 120},   {Dynamic(285.5), 120},
        {Dynamic(60.0), 60.0},  // a float the options wrote keeps its kind
        {Dynamic("fast"), "fast"},  // another type is left alone
    };
    for (const Row& r : rows) {
        // The rows share one save, so without this the missing-key row would find the 120 left by
        // the row before it.
        data().remove("fpsCap");
        if (r.before) data().set("fpsCap", *r.before);
        TorvEngineData::initSave();
        EXPECT_EQ(data().get("fpsCap"), r.after) << (r.before ? flx::traceText(*r.before) : "missing");
    }
}

TEST_F(TorvEngineDataTest, ChangedHitPairFollowsTheFlagOnly) {
    // Flag missing: present positions are overwritten.
    data().set("changedHitX", 300);
    data().set("changedHitY", 200);
    TorvEngineData::initSave();
    EXPECT_EQ(data().get("changedHitX"), Dynamic(-1));
    EXPECT_EQ(data().get("changedHitY"), Dynamic(-1));
    EXPECT_EQ(data().get("changedHit"), Dynamic(false));

    // Flag present: a missing X stays missing (and reads as 0).
    data().remove("changedHitX");
    data().set("changedHit", true);
    data().set("changedHitY", 200);
    TorvEngineData::initSave();
    // Reading a missing key as an integer gives 0, so only has() can tell an absent position from
    // a stored 0.
    EXPECT_FALSE(data().has("changedHitX"));
    EXPECT_EQ(data().get("changedHitX").asInt(), 0);
    EXPECT_EQ(data().get("changedHitY"), Dynamic(200));
}

TEST_F(TorvEngineDataTest, PresentValuesAreNotRewritten) {
    data().set("offset", 12.3);
    data().set("scrollSpeed", 2.5);
    data().set("downscroll", true);
    data().set("dfjk", false);
    data().set("frames", 5);
    data().set("watermark", false);
    TorvEngineData::initSave();
    EXPECT_EQ(data().get("offset"), Dynamic(12.3));
    EXPECT_EQ(data().get("scrollSpeed"), Dynamic(2.5));
    EXPECT_EQ(data().get("downscroll"), Dynamic(true));
    EXPECT_EQ(data().get("dfjk"), Dynamic(false));
    // The 5 stored under frames gives 5 / 60 * 1000 = 83.33, cut to 83, so the saved value reaches
    // Conductor and not the default 10.
    EXPECT_EQ(Conductor::safeZoneOffset, 83);
    EXPECT_FALSE(Main::watermarks);
    // The saved false switched this static off; it is put back for tests that run later in the
    // same process.
    Main::watermarks = true;
}

TEST_F(TorvEngineDataTest, DefaultsAreNotFlushed) {
    TorvEngineData::initSave();
    // Filling in defaults changes the save in memory only; the slot's file must not appear from
    // initSave alone.
    EXPECT_FALSE(fs::exists(slotFile()));
}

TEST_F(TorvEngineDataTest, StageRunsAtTheCapFromTheSave) {
    platform::Application app;
    try {
        app.createWindow(platform::WindowAttributes{});
    } catch (const std::exception& e) {
        // Creating a window can throw where there is no display, and the test is then skipped, not
        // failed.
        GTEST_SKIP() << "no window: " << e.what();
    }
    platform::Stage* stage = app.stage();
    auto main = flx::make<Main>();
    stage->addChild(main);
    // The game's own create bound its slot; start again from a fresh one.
    ASSERT_TRUE(flx::FlxG::save->bind(slotName + "-stage", "rulestest"));
    TorvEngineData::initSave();
    // The fresh save has no fpsCap, so this 120 is the default travelling through to the stage.
    EXPECT_DOUBLE_EQ(stage->frameRate(), 120);
    data().set("fpsCap", 240);
    TorvEngineData::initSave();
    EXPECT_DOUBLE_EQ(stage->frameRate(), 240);
    stage->removeChild(main.get());
}

}  // namespace
