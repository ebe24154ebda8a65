// The toolkit's default skin table against the generated skin: every image
// it names exists, and the button and tab images fit their nine-slice
// rectangles (the stretchable middle lies inside one frame with a border on
// every side).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/layout/FlxUIAssets.h"
#include "tests/tools/ContentTestSupport.h"

using namespace contenttest;
using flx::FlxUIAssets;

namespace {

// Loads the images named by the FlxUIAssets constants from the generated assets and measures some
// of them against the table's slice strings. The first test covers the ids themselves: their form,
// and that a file stands behind each. The second turns a slice string into numbers with sliceOf
// and holds them against the size of one state frame. A slice item that does not start with a
// number makes std::stoi throw, which fails the test.
std::vector<int> sliceOf(const std::string& text) {
    std::vector<int> v;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) v.push_back(std::stoi(item));
    return v;
}

TEST(ContentSkinTable, EveryImageOfTheTableIsGenerated) {
    for (const std::string* id :
         {&FlxUIAssets::IMG_BUTTON, &FlxUIAssets::IMG_BUTTON_ARROW_DOWN, &FlxUIAssets::IMG_BUTTON_ARROW_LEFT,
          &FlxUIAssets::IMG_BUTTON_ARROW_RIGHT, &FlxUIAssets::IMG_BUTTON_ARROW_UP, &FlxUIAssets::IMG_BUTTON_THIN,
          &FlxUIAssets::IMG_BUTTON_TOGGLE, &FlxUIAssets::IMG_CHECK_MARK, &FlxUIAssets::IMG_CHECK_BOX,
          &FlxUIAssets::IMG_CHROME, &FlxUIAssets::IMG_CHROME_LIGHT, &FlxUIAssets::IMG_CHROME_FLAT,
          &FlxUIAssets::IMG_CHROME_INSET, &FlxUIAssets::IMG_RADIO, &FlxUIAssets::IMG_RADIO_DOT, &FlxUIAssets::IMG_TAB,
          &FlxUIAssets::IMG_TAB_BACK, &FlxUIAssets::IMG_BOX, &FlxUIAssets::IMG_DROPDOWN, &FlxUIAssets::IMG_PLUS,
          &FlxUIAssets::IMG_MINUS, &FlxUIAssets::IMG_HILIGHT, &FlxUIAssets::IMG_INVIS, &FlxUIAssets::IMG_SWATCH,
          &FlxUIAssets::IMG_TOOLTIP_ARROW, &FlxUIAssets::IMG_FINGER_SMALL, &FlxUIAssets::IMG_FINGER_BIG}) {
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the id has this prefix.
        EXPECT_EQ(id->rfind("flx/flx-ui/img/", 0), 0u) << *id;
        EXPECT_EQ(id->substr(id->size() - 4), ".png") << *id;
        EXPECT_TRUE(loadPng("assets/" + *id).ok()) << *id;
    }
    // These ids carry no extension, unlike the image ids, so it is added here.
    for (const std::string* id : {&FlxUIAssets::XML_DEFAULTS_ID, &FlxUIAssets::XML_DEFAULT_POPUP_ID,
                                  &FlxUIAssets::XML_DEFAULT_LOADING_SCREEN_ID})
        EXPECT_TRUE(fs::exists(dataRoot() / ("assets/" + *id + ".xml"))) << *id;
}

TEST(ContentSkinTable, SkinImagesFitTheirNineSliceRectangles) {
    EXPECT_EQ(FlxUIAssets::SLICE9_BUTTON, FlxUIAssets::SLICE9_BUTTON_TOGGLE);
    EXPECT_EQ(FlxUIAssets::SLICE9_BUTTON, FlxUIAssets::SLICE9_TAB);
    EXPECT_NE(FlxUIAssets::SLICE9_BUTTON, FlxUIAssets::SLICE9_BUTTON_THIN);
    const struct {
        const std::string& image;
        const std::string& slice;
        int frames;  // state frames stacked from the top
    } rows[] = {
        {FlxUIAssets::IMG_BUTTON, FlxUIAssets::SLICE9_BUTTON, 3},
        {FlxUIAssets::IMG_BUTTON_THIN, FlxUIAssets::SLICE9_BUTTON_THIN, 3},
        {FlxUIAssets::IMG_BUTTON_TOGGLE, FlxUIAssets::SLICE9_BUTTON_TOGGLE, 6},
        {FlxUIAssets::IMG_TAB, FlxUIAssets::SLICE9_TAB, 1},
        {FlxUIAssets::IMG_TAB_BACK, FlxUIAssets::SLICE9_TAB, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.image);
        const Image img = loadPng("assets/" + r.image);
        ASSERT_TRUE(img.ok());
        // The division below truncates, so a remainder would give a wrong frame height. With 6
        // frames, a height of 120 gives 20 each, while 124 stops here.
        ASSERT_EQ(img.height() % r.frames, 0);
        const int frameW = img.width();
        const int frameH = img.height() / r.frames;
        EXPECT_EQ(frameW, FlxUIAssets::IMG_BUTTON_SIZE);
        const std::vector<int> s = sliceOf(r.slice);
        // Fatal, because the checks below index all four numbers.
        ASSERT_EQ(s.size(), 4u);
        // The numbers are read as left, top, right, bottom. Strict comparisons demand a border on
        // each side and a middle that is not empty: in a frame 20 wide, 6 and 13 pass, but 0 and
        // 13 or 6 and 20 fail.
        EXPECT_LT(0, s[0]);
        EXPECT_LT(s[0], s[2]);
        EXPECT_LT(s[2], frameW);
        EXPECT_LT(0, s[1]);
        EXPECT_LT(s[1], s[3]);
        EXPECT_LT(s[3], frameH);
    }
    EXPECT_TRUE(FlxUIAssets::index_size.empty());
}

}  // namespace
