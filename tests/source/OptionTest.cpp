// The options model: an entry's label comes from its own updateDisplay once
// it is made, the base operations refuse, and a category owns its entries.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/util/FlxException.h"
#include "source/Option.h"
#include "source/OptionCatagory.h"
#include "source/Options.h"
#include "tests/source/MenuTestSupport.h"

namespace game::testing {
namespace {

class OptionTest : public MenuTest {};

// An entry that overrides nothing.
class BareOption : public Option {};

void expectStub(const std::function<void()>& call, const char* what) {
    try {
        call();
        ADD_FAILURE() << what << " did not throw";
    } catch (const flx::FlxException& e) {
        EXPECT_STREQ(e.what(), "stub!") << what;
    }
}

TEST_F(OptionTest, TheBaseRefusesAndMakeGivesTheConcreteLabel) {
    BareOption bare;
    expectStub([&] { bare.press(); }, "press");
    expectStub([&] { bare.updateDisplay(); }, "updateDisplay");
    expectStub([&] { bare.left(); }, "left");
    expectStub([&] { bare.right(); }, "right");
    EXPECT_EQ(bare.getDescription(), "");
    EXPECT_FALSE(bare.getAccept());

    // A toggle keeps the base's left and right: the screen never sends them.
    auto down = Option::make<DownscrollOption>("Change the layout of the strumline.");
    EXPECT_EQ(down->getDisplay(), "Upscroll");
    EXPECT_EQ(down->getDescription(), "Change the layout of the strumline.");
    EXPECT_FALSE(down->getAccept());
    expectStub([&] { down->left(); }, "toggle left");
    expectStub([&] { down->right(); }, "toggle right");
    EXPECT_TRUE(down->press());
    EXPECT_EQ(down->getDisplay(), "Downscroll");

    // Value entries take LEFT and RIGHT; their label is fixed.
    auto fps = Option::make<FPSCapOption>("cap");
    EXPECT_TRUE(fps->getAccept());
    EXPECT_EQ(fps->getDisplay(), "FPS Cap");
    EXPECT_TRUE(fps->left());
    EXPECT_EQ(fps->getDisplay(), "FPS Cap");
    EXPECT_FALSE(fps->press());

    auto dfjk = Option::make<DFJKOption>(nullptr);
    EXPECT_EQ(dfjk->getDescription(), "");
    EXPECT_EQ(dfjk->getDisplay(), "WASD");
}

TEST_F(OptionTest, ACategoryOwnsItsEntriesInOrder) {
    OptionCatagory::Options entries;
    entries.push_back(Option::make<AccuracyOption>("a"));
    entries.push_back(Option::make<NPSDisplayOption>("n"));
    OptionCatagory cat("Appearence", std::move(entries));
    EXPECT_EQ(cat.getName(), "Appearence");
    ASSERT_EQ(cat.getOptions().size(), 2u);
    const Option* first = cat.getOptions()[0].get();
    EXPECT_EQ(first->getDescription(), "a");

    cat.addOption(Option::make<FPSOption>("f"));
    ASSERT_EQ(cat.getOptions().size(), 3u);
    EXPECT_EQ(cat.getOptions()[2]->getDescription(), "f");

    // An entry of another category is not one of these.
    auto stranger = Option::make<FPSOption>("f");
    cat.removeOption(stranger.get());
    cat.removeOption(nullptr);
    ASSERT_EQ(cat.getOptions().size(), 3u);

    cat.removeOption(first);
    ASSERT_EQ(cat.getOptions().size(), 2u);
    EXPECT_EQ(cat.getOptions()[0]->getDescription(), "n");
    EXPECT_EQ(cat.getOptions()[1]->getDescription(), "f");
}

}  // namespace
}  // namespace game::testing
