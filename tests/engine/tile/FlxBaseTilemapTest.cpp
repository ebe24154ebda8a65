#include <gtest/gtest.h>

#include "engine/core/FlxG.h"
#include "engine/tile/FlxBaseTilemap.h"
#include "engine/util/FlxException.h"

using namespace flx;

namespace {

TEST(FlxBaseTilemapTest, IsAnImmovableObjectOfKindThreeWhoseHookIsAbstract) {
    FlxG::boot();
    auto map = make<FlxBaseTilemap>();
    EXPECT_EQ(map->flxType, 3);
    EXPECT_TRUE(map->immovable);
    EXPECT_FALSE(map->moves);
    EXPECT_EQ(map->x, 0);
    EXPECT_EQ(map->get_width(), 0);
    // A derived map that runs initVars again stays a map.
    map->initVars();
    EXPECT_EQ(map->flxType, 3);

    auto object = make<FlxObject>(0, 0, 10, 10);
    try {
        map->overlapsWithCallback(object.get());
        ADD_FAILURE() << "returned";
    } catch (const FlxException& e) {
        EXPECT_STREQ(e.what(), "overlapsWithCallback must be implemented");
    }
}

}  // namespace
