/*
 * Checks the readers that turn sprite sheet descriptions (Sparrow, TexturePacker JSON and XML,
 * LibGdx, SpriteSheetPacker) into frame collections attached to a graphic. The format tests are
 * tables: each row pairs a text with the frames it must give, and one shared routine reads it onto
 * a new graphic and compares field by field. Further tests cover the rule of one collection per
 * graphic, the typed error for bad input, loading by asset id, and random mutations of valid
 * texts. A graphic keeps its first atlas, so a test that wants a text to be read must start from a
 * graphic without one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/graphics/FlxAssetLoadError.h"
#include "engine/graphics/FlxAtlasFrames.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

namespace {

using flx::FlxAssetLoadError;
using flx::FlxAtlasFrames;
using flx::FlxG;
using flx::FlxGraphic;
using flx::Ref;

// One expected frame, filled by position in the tables, so the order of the fields matters. A name
// of nullopt means the frame has no name, which differs from an empty one. The rectangle is the
// one on the image after clamping, srcW and srcH are the untrimmed size, and the offset is where
// the trimmed part sits inside it.
struct Expect {
    std::optional<std::string> name;
    double x, y, w, h;
    double srcW, srcH;
    double offX, offY;
    int angle = 0;
    bool flipX = false, flipY = false;
};

// One table row; frames are listed in the order the reader must produce them.
struct Case {
    const char* what;
    std::string text;
    std::vector<Expect> frames;
};

using Reader = Ref<FlxAtlasFrames> (*)(const flx::FlxGraphicAsset&, const FlxAtlasFrames::Description&);

class FlxAtlasFramesTest : public gfxtest::GraphicsTest {
protected:
    // Makes a new graphic for each use, since one that already holds an atlas would return it
    // without reading the new text. The default size of 128 by 128 is what the clamping rows count
    // on.
    Ref<FlxGraphic> fresh(int w = 128, int h = 128) { return FlxGraphic::fromBitmapData(bitmap(w, h)); }

    // Reads each row onto its own graphic and compares the frames in order. A failed ASSERT
    // returns from this helper and so skips the remaining rows, while a failed EXPECT goes on to
    // the next field; the scoped traces name the row and the frame in either case.
    void runTable(Reader read, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Ref<FlxAtlasFrames> atlas = read(fresh(), c.text);
            ASSERT_TRUE(atlas);
            // Has to stop here on a mismatch, because the loop below indexes the atlas by the
            // expected count.
            ASSERT_EQ(atlas->get_numFrames(), static_cast<int>(c.frames.size()));
            for (std::size_t i = 0; i < c.frames.size(); ++i) {
                const Expect& e = c.frames[i];
                const flx::FlxFrame* f = atlas->frames[i].get();
                SCOPED_TRACE(testing::Message() << "frame " << i);
                EXPECT_EQ(f->name, e.name);
                EXPECT_EQ(f->frame->x, e.x);
                EXPECT_EQ(f->frame->y, e.y);
                EXPECT_EQ(f->frame->width, e.w);
                EXPECT_EQ(f->frame->height, e.h);
                EXPECT_EQ(f->sourceSize->x, e.srcW);
                EXPECT_EQ(f->sourceSize->y, e.srcH);
                EXPECT_EQ(f->offset->x, e.offX);
                EXPECT_EQ(f->offset->y, e.offY);
                EXPECT_EQ(f->angle, e.angle);
                EXPECT_EQ(f->flipX, e.flipX);
                EXPECT_EQ(f->flipY, e.flipY);
            }
        }
    }
};

// Wraps regions in a root element. The reader is handed its graphic directly, so no x.png has to
// exist.
std::string sparrow(const std::string& body) { return "<TextureAtlas imagePath=\"x.png\">" + body + "</TextureAtlas>"; }

// Turning a region does not change its rectangle here, only the angle and, when untrimmed, the
// source size: 10 by 20 gives a source of 20 by 10, whereas a trimmed region keeps its stated 40
// by 50. Offsets are the negated frameX and frameY.
TEST_F(FlxAtlasFramesTest, SparrowTable) {
    // In the row of number readings, x, y, width and height are real numbers ("2e1" is 20, "2.5px"
    // is 2.5), while the trim values are whole ones: "0x10" is 16 and gives offset -16, "-2.9" is
    // cut to -2 and gives 2, and "zz" is 0. In the clamping row, x 120 with width 20 leaves 8 up
    // to the edge at 128, and y -10 with height 20 leaves 10 from 0; the source size stays 20 by
    // 20.
    runTable(&FlxAtlasFrames::fromSparrow,
             {
                 {"plain", sparrow(R"(<SubTexture name="a" x="1" y="2" width="3" height="4"/>)"),
                  {{"a", 1, 2, 3, 4, 3, 4, 0, 0}}},
                 {"rotated untrimmed swaps the source size",
                  sparrow(R"(<SubTexture name="r" x="0" y="0" width="10" height="20" rotated="true"/>)"),
                  {{"r", 0, 0, 10, 20, 20, 10, 0, 0, -90}}},
                 {"trimmed, also when rotated",
                  sparrow(R"(<SubTexture name="t" x="0" y="0" width="10" height="20" frameX="-3" frameY="-4" frameWidth="40" frameHeight="50"/>)"
                          R"(<SubTexture name="tr" x="0" y="0" width="10" height="20" frameX="-3" frameY="-4" frameWidth="40" frameHeight="50" rotated="true"/>)"),
                  {{"t", 0, 0, 10, 20, 40, 50, 3, 4}, {"tr", 0, 0, 10, 20, 40, 50, 3, 4, -90}}},
                 {"only the exact text true counts",
                  sparrow(R"(<SubTexture name="c" x="0" y="0" width="4" height="2" rotated="TRUE"/>)"
                          R"(<SubTexture name="n" x="0" y="0" width="4" height="2" rotated="1" flipX="true" flipY="yes"/>)"),
                  {{"c", 0, 0, 4, 2, 4, 2, 0, 0}, {"n", 0, 0, 4, 2, 4, 2, 0, 0, 0, true, false}}},
                 {"first of a name wins; other elements and grandchildren are skipped",
                  sparrow(R"(<SubTexture name="d" x="1" y="1" width="2" height="2"/><Other name="o" x="0" y="0" width="1" height="1"/>)"
                          R"(<g><SubTexture name="deep" x="0" y="0" width="1" height="1"/></g><SubTexture name="d" x="9" y="9" width="9" height="9"/>)"),
                  {{"d", 1, 1, 2, 2, 2, 2, 0, 0}}},
                 {"real and integer readings",
                  sparrow(R"(<SubTexture name="f" x=" 1.5" y="2e1" width="2.5px" height="4" frameX="0x10" frameY="-2.9" frameWidth="8" frameHeight="zz"/>)"),
                  {{"f", 1.5, 20, 2.5, 4, 8, 0, -16, 2}}},
                 {"clamped to the image", sparrow(R"(<SubTexture name="big" x="120" y="-10" width="20" height="20"/>)"),
                  {{"big", 120, 0, 8, 10, 20, 20, 0, 0}}},
                 {"root of any name and no regions", "<x/>", {}},
             });
}

// A turned frame has its rectangle swapped, 10 by 20 becoming 20 by 10, while the source size is
// taken as written. A missing sourceSize reads as 0 by 0 and does not fall back to the rectangle.
// For a numeric rotated, 2 turns the frame and 0.5 does not. An array entry without a filename is
// a frame without a name.
TEST_F(FlxAtlasFramesTest, TexturePackerJsonTable) {
    runTable(&FlxAtlasFrames::fromTexturePackerJson,
             {
                 {"array form",
                  R"({"frames":[{"filename":"a","frame":{"x":1,"y":2,"w":3,"h":4},"rotated":false,)"
                  R"("sourceSize":{"w":5,"h":6},"spriteSourceSize":{"x":1,"y":1,"w":3,"h":4}},)"
                  R"({"frame":{"x":0,"y":0,"w":2,"h":2}}]})",
                  {{"a", 1, 2, 3, 4, 5, 6, 1, 1}, {std::nullopt, 0, 0, 2, 2, 0, 0, 0, 0}}},
                 {"object form keeps file order; rotated swaps the rectangle only",
                  R"({"frames":{"z":{"frame":{"x":0,"y":0,"w":10,"h":20},"rotated":true,"sourceSize":{"w":10,"h":20}},)"
                  R"("a":{"frame":{"x":1,"y":1,"w":2,"h":3},"rotated":2},"m":{"frame":{"x":1,"y":1,"w":2,"h":3},"rotated":0.5}}})",
                  {{"z", 0, 0, 20, 10, 10, 20, 0, 0, -90}, {"a", 1, 1, 3, 2, 0, 0, 0, 0, -90}, {"m", 1, 1, 2, 3, 0, 0, 0, 0}}},
                 {"non-numbers read as 0", R"({"frames":{"s":{"frame":{"x":"5","y":null,"w":4,"h":true}}}})",
                  {{"s", 0, 0, 4, 0, 0, 0, 0, 0}}},
                 {"no frames key", R"({"meta":{}})", {}},
             });
    // An already parsed value.
    auto parsed = nlohmann::ordered_json::parse(R"({"frames":{"p":{"frame":{"x":1,"y":2,"w":3,"h":4}}}})");
    // The same reader takes JSON that is already parsed. The ordered type keeps the keys as they
    // stood in the text, where a plain JSON object would sort them.
    Ref<FlxAtlasFrames> atlas = FlxAtlasFrames::fromTexturePackerJson(fresh(), parsed);
    ASSERT_EQ(atlas->get_numFrames(), 1);
    EXPECT_EQ(atlas->frames[0]->name, "p");
}

// The tag name is not looked at, and missing or unreadable numbers become 0. A single oX is enough
// to mark a region as trimmed, so the source size then comes from oW and oH and is 0 by 0 when
// they are absent, not 3 by 4. Only a lower-case y in r turns the frame.
TEST_F(FlxAtlasFramesTest, TexturePackerXmlTable) {
    runTable(&FlxAtlasFrames::fromTexturePackerXml,
             {
                 {"plain, any tag", R"(<TextureAtlas><sprite n="a" x="1" y="2" w="3" h="4"/><q n="b" x="0x10" y="x"/></TextureAtlas>)",
                  {{"a", 1, 2, 3, 4, 3, 4, 0, 0}, {"b", 16, 0, 0, 0, 0, 0, 0, 0}}},
                 {"oX alone marks trimmed", R"(<a><s n="t" x="0" y="0" w="3" h="4" oX="2"/></a>)",
                  {{"t", 0, 0, 3, 4, 0, 0, 2, 0}}},
                 {"full trim, turned, unnamed", R"(<a><s n="t" x="0" y="0" w="3" h="4" oX="1" oY="2" oW="9" oH="8" r="y"/><s x="5" y="5" w="1" h="1" r="Y"/></a>)",
                  {{"t", 0, 0, 3, 4, 9, 8, 1, 2, -90}, {std::nullopt, 5, 5, 1, 1, 1, 1, 0, 0}}},
             });
}

// The file measures the vertical offset from the bottom, so the expected one is original height
// minus height minus offset: 24 - 20 - 2 = 2 for the first region and 24 - 20 - 0 = 4 for the
// second. An index of 0 or more is added to the name, as in walk_3 and run_0; -1 or an unreadable
// index adds nothing. Turned regions get angle 90 here, not -90.
TEST_F(FlxAtlasFramesTest, LibGdxTable) {
    // The two header shapes differ by the size line, and the reader must find the first region
    // after either one.
    const std::string header4 = "\nsheet.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    const std::string header5 = "sheet.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    auto region = [](const std::string& name, const char* rotate, const char* xy, const char* size, const char* orig,
                     const char* offset, const char* index) {
        // A region takes exactly seven lines, the name and six fields. The trailing "c" block in
        // the table has only six and therefore gives no frame.
        return name + "\n  rotate: " + rotate + "\n  xy: " + xy + "\n  size: " + size + "\n  orig: " + orig +
               "\n  offset: " + offset + "\n  index: " + index + "\n";
    };
    runTable(&FlxAtlasFrames::fromLibGdx,
             {
                 {"bottom-up offsets and indices",
                  header4 + region("walk", "false", "2, 4", "30, 20", "32, 24", "1, 2", "3") +
                      region("walk", "true", "0, 0", "30, 20", "32, 24", "1, 0", "-1") +
                      region("run", "false", "0, 0", "1, 1", "1, 1", "0, 0", "0"),
                  {{"walk_3", 2, 4, 30, 20, 32, 24, 1, 2}, {"walk", 0, 0, 30, 20, 32, 24, 1, 4, 90}, {"run_0", 0, 0, 1, 1, 1, 1, 0, 0}}},
                 {"five-line header; incomplete trailing lines ignored",
                  header5 + region("a", "false", "1, 1", "2, 2", "2, 2", "0, 0", "-1") +
                      region("b", "false", "3, 3", "2, 2", "2, 2", "0, 0", "-1") + "c\n  rotate: false\n  xy: 1, 1\n  size: 2, 2\n  orig: 2, 2\n  offset: 0, 0\n",
                  {{"a", 1, 1, 2, 2, 2, 2, 0, 0}, {"b", 3, 3, 2, 2, 2, 2, 0, 0}}},
                 {"carriage returns stay in the name",
                  "sheet.png\r\nformat: x\r\nfilter: x\r\nrepeat: none\r\nn\r\n rotate: false\r\n xy: 1, 2\r\n size: 3, 4\r\n orig: 3, 4\r\n offset: 0, 0\r\n index: -1",
                  {{"n\r", 1, 2, 3, 4, 3, 4, 0, 0}}},
                 {"malformed numbers read as 0",
                  header4 + region("m", "false", "7", "x, y", "3 4", "0, 0", "none"),
                  {{"m", 0, 0, 0, 0, 0, 0, 0, 0}}},
                 {"empty", "", {}},
                 {"header only", header5, {}},
             });
    // With only one number in the pair, even x stays unset.
    EXPECT_EQ(FlxAtlasFrames::getDimensions("xy: 5").x, std::nullopt);
    // Hexadecimal is accepted here: 0x1f is 31.
    EXPECT_EQ(FlxAtlasFrames::getDimensions("size: -3, 0x1f").y, 31);
}

// Numbers are split at every single blank, so "1  2 3 4" yields 1, an empty piece read as 0, 2 and
// 3, and the final 4 is dropped. A newline at the end of the text adds no frame, yet a wholly
// empty text gives one frame with an empty name.
TEST_F(FlxAtlasFramesTest, SpriteSheetPackerTable) {
    runTable(&FlxAtlasFrames::fromSpriteSheetPacker,
             {
                 {"plain lines", "idle = 0 0 32 32\nwalk=32 0 16 8\n",
                  {{"idle", 0, 0, 32, 32, 32, 32, 0, 0}, {"walk", 32, 0, 16, 8, 16, 8, 0, 0}}},
                 {"two blanks shift the numbers", "a = 1  2 3 4", {{"a", 1, 0, 2, 3, 2, 3, 0, 0}}},
                 {"a second = ends the numbers; missing ones are 0", "b = 1 2 = 3", {{"b", 1, 2, 0, 0, 0, 0, 0, 0}}},
                 {"a line without =", "  lonely  ", {{"lonely", 0, 0, 0, 0, 0, 0, 0, 0}}},
                 {"empty text: one frame with an empty name", "", {{"", 0, 0, 0, 0, 0, 0, 0, 0}}},
             });
}

TEST_F(FlxAtlasFramesTest, OneCollectionPerGraphicWhateverTheDescription) {
    Ref<FlxGraphic> g = fresh();
    // Without a description and without an earlier atlas there is nothing to return, and nothing
    // may be registered.
    EXPECT_FALSE(FlxAtlasFrames::fromSparrow(g, std::nullopt));
    EXPECT_TRUE(g->getFramesCollections(flx::FlxFrameCollectionType::ATLAS).empty());
    Ref<FlxAtlasFrames> first = FlxAtlasFrames::fromSparrow(g, sparrow(R"(<SubTexture name="a" x="0" y="0" width="1" height="1"/>)"));
    Ref<FlxAtlasFrames> second = FlxAtlasFrames::fromSparrow(g, sparrow(R"(<SubTexture name="b" x="0" y="0" width="1" height="1"/>)"));
    // The second text is not read at all: the first collection comes back, still holding only "a".
    // The lines below show the same for readers of other formats and for an absent description.
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(second->get_numFrames(), 1);
    EXPECT_EQ(second->frames[0]->name, "a");
    EXPECT_EQ(FlxAtlasFrames::fromSpriteSheetPacker(g, std::string("c = 0 0 1 1")).get(), first.get());
    EXPECT_EQ(FlxAtlasFrames::fromLibGdx(g, std::nullopt).get(), first.get());
    EXPECT_EQ(g->get_atlasFrames(), first.get());
    flx::FlxPoint none(0, 0);
    // A border of zero is no change and returns the same collection; a real border makes a
    // separate one.
    EXPECT_EQ(first->addBorder(&none).get(), first.get());
    flx::FlxPoint one(1, 1);
    EXPECT_NE(first->addBorder(&one).get(), first.get());
    // A lookup without a border still finds the original, not the bordered collection made just
    // before.
    EXPECT_EQ(FlxAtlasFrames::findFrame(g.get(), nullptr), first.get());
}

// The error must be raised before the collection is attached to the graphic. Otherwise a later
// read of the same graphic would return the half-built one instead of trying again.
TEST_F(FlxAtlasFramesTest, BadDescriptionsRaiseAndLeaveNothingRegistered) {
    struct Bad {
        Reader read;
        std::string text;
        const char* reason;  // exact when given
    };
    // The first row has a good region ahead of the bad one, so frames already exist when the error
    // comes. A null reason means that the wording comes from the parser and is not compared. The
    // last row is 5000 nested arrays, which must end in the typed error too.
    const Bad cases[] = {
        {&FlxAtlasFrames::fromSparrow, sparrow(R"(<SubTexture name="ok" x="0" y="0" width="1" height="1"/><SubTexture x="0" y="0" width="1" height="1"/>)"),
         "SubTexture is missing attribute name"},
        {&FlxAtlasFrames::fromSparrow, sparrow(R"(<SubTexture name="t" x="0" y="0" height="1"/>)"),
         "SubTexture is missing attribute width"},
        {&FlxAtlasFrames::fromSparrow, sparrow(R"(<SubTexture name="t" x="0" y="0" width="1" height="1" frameX="0" frameWidth="1" frameHeight="1"/>)"),
         "SubTexture is missing attribute frameY"},
        {&FlxAtlasFrames::fromSparrow, R"(<TextureAtlas><SubTexture name="a" x="0" y="0" width="1" height="1"/>)", nullptr},
        {&FlxAtlasFrames::fromSparrow, "", nullptr},
        {&FlxAtlasFrames::fromTexturePackerXml, "<a><b n='x'", nullptr},
        {&FlxAtlasFrames::fromTexturePackerJson, R"({"frames":{"a":{"frame":{"x":1})", nullptr},
        {&FlxAtlasFrames::fromTexturePackerJson, std::string(5000, '[') + std::string(5000, ']'), nullptr},
    };
    for (const Bad& b : cases) {
        // Cut to 80 characters because the nested row is 10,000 long.
        SCOPED_TRACE(b.text.substr(0, 80));
        Ref<FlxGraphic> g = fresh();
        try {
            b.read(g, b.text);
            // Records the failure without leaving the test, so the checks after the catch still
            // run for this row.
            ADD_FAILURE() << "no error";
        } catch (const FlxAssetLoadError& e) {
            if (b.reason) {
                EXPECT_EQ(e.reason(), b.reason);
            }
            // The message shown to the user has to contain the id of the asset at fault.
            EXPECT_NE(std::string(e.what()).find(e.assetId()), std::string::npos);
        }
        EXPECT_TRUE(g->getFramesCollections(flx::FlxFrameCollectionType::ATLAS).empty());
        EXPECT_EQ(g->get_atlasFrames(), nullptr);
    }
}

TEST_F(FlxAtlasFramesTest, SheetsLoadThroughAssetIds) {
    // A generated character sheet: 4 idle frames of 8 × 8 in a 32 × 8 strip.
    std::vector<std::uint32_t> pixels(32 * 8);
    // Each 8-pixel column group gets its own colour, numbered from 1: x 16 to 23 gives 16 / 8 + 1
    // = 3, so a painted pixel tells which frame it came from.
    for (int i = 0; i < 32 * 8; ++i) pixels[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>((i % 32) / 8 + 1);
    const std::string image = addImage("images/char.png", 32, 8, pixels);
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"char.png\">\n";
    for (int i = 0; i < 4; ++i)
        xml += "  <SubTexture name=\"idle000" + std::to_string(i) + "\" x=\"" + std::to_string(8 * i) +
               "\" y=\"0\" width=\"8\" height=\"8\" frameX=\"-1\" frameY=\"0\" frameWidth=\"10\" frameHeight=\"8\"/>\n";
    xml += "</TextureAtlas>\n";
    const std::string description = addFile("images/char.xml", xml, platform::AssetType::TEXT);
    Ref<FlxAtlasFrames> atlas = FlxAtlasFrames::fromSparrow(image, description);
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->get_numFrames(), 4);
    // The graphic is keyed by the asset id it was loaded from.
    EXPECT_EQ(atlas->parent->assetsKey, image);
    flx::FlxFrame* third = atlas->getByName("idle0002");
    ASSERT_NE(third, nullptr);
    auto painted = third->paint();
    // The frame is painted at its untrimmed width of 10. With frameX -1 the 8 sheet pixels start
    // at column 1, so column 0 stays transparent and (1, 0) shows colour 3, that of the third
    // frame.
    EXPECT_EQ(painted->width(), 10);
    EXPECT_EQ(painted->getPixel32(0, 0), 0u);
    EXPECT_EQ(painted->getPixel32(1, 0), 0xFF000003u);
    // The same asset ids again: the cached collection.
    EXPECT_EQ(FlxAtlasFrames::fromSparrow(image, description).get(), atlas.get());

    const std::string strip = addImage("images/notes.png", 4, 2, std::vector<std::uint32_t>(8, 0xFF00FF00u));
    const std::string packer = addFile("images/notes.txt", "left = 0 0 2 2\nright = 2 0 2 2\n", platform::AssetType::TEXT);
    Ref<FlxAtlasFrames> notes = FlxAtlasFrames::fromSpriteSheetPacker(strip, packer);
    ASSERT_TRUE(notes);
    ASSERT_EQ(notes->get_numFrames(), 2);
    EXPECT_EQ(notes->getByName("right")->frame->x, 2);

    // A broken description asset names that asset.
    const std::string other = addImage("images/other.png", 2, 2, std::vector<std::uint32_t>(4, 0));
    const std::string broken = addFile("images/other.xml", "<TextureAtlas><SubTexture", platform::AssetType::TEXT);
    try {
        FlxAtlasFrames::fromSparrow(other, broken);
        // Reached only if no error was raised.
        FAIL();
    } catch (const FlxAssetLoadError& e) {
        EXPECT_EQ(e.assetId(), broken);
    }
    // No image: nothing at all.
    EXPECT_FALSE(FlxAtlasFrames::fromSparrow(std::string("gfxtest:images/missing.png"), description));
}

// Bounded random mutation of valid descriptions: every reader either reads
// or raises the typed error, never registers a half-read collection, and
// never leaves a frame reaching outside the image.
TEST_F(FlxAtlasFramesTest, MutatedDescriptionsFuzz) {
    const std::string header = "sheet.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    struct Seed {
        Reader read;
        std::string text;
    };
    // The seeds hold regions larger than the image, such as a width of 300 on 128 pixels, so
    // clamping is exercised even where a mutation leaves the numbers alone.
    const Seed seeds[] = {
        {&FlxAtlasFrames::fromSparrow,
         sparrow(R"(<SubTexture name="a0" x="1" y="2" width="30" height="40" frameX="-3" frameY="-4" frameWidth="40" frameHeight="50" rotated="true"/>)"
                 R"(<SubTexture name="a1" x="100" y="90" width="60" height="60" flipX="true"/>)")},
        {&FlxAtlasFrames::fromTexturePackerJson,
         R"({"frames":{"a":{"frame":{"x":1,"y":2,"w":300,"h":4},"rotated":true,"sourceSize":{"w":5,"h":6},"spriteSourceSize":{"x":1,"y":1}}},"meta":[1,2,{"k":"v"}]})"},
        {&FlxAtlasFrames::fromTexturePackerXml, R"(<a><s n="t" x="0" y="0" w="300" h="4" oX="1" oY="2" oW="9" oH="8" r="y"/><s x="-5" y="5" w="1" h="1"/></a>)"},
        {&FlxAtlasFrames::fromLibGdx, header + "walk\n  rotate: true\n  xy: 2, 4\n  size: 300, 20\n  orig: 32, 24\n  offset: 1, 2\n  index: 3\n"},
        {&FlxAtlasFrames::fromSpriteSheetPacker, "idle = 0 0 32 32\nwalk = 100 100 64 64\n"},
    };
    // A fixed seed gives the same mutations on every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    // Mostly the punctuation and digits the formats are built from, so that many insertions hit
    // the structure of a text and not just its names.
    const char alphabet[] = "<>/=\"' \n\r\t:,{}[]0123456789-.xetruaSubTexname";
    // Takes the text by value and applies one to four random edits: replace a byte, insert a
    // character, erase up to 8, cut the tail off, or repeat a stretch of up to 16.
    auto mutate = [&](std::string s) {
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < edits; ++k) {
            // The position may equal the length. That is valid for inserting and cutting but not
            // for indexing, hence the bounds tests in the other cases.
            const std::size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
            switch (rng() % 5) {
                case 0:
                    if (!s.empty() && at < s.size()) s[at] = static_cast<char>(rng() % 256);
                    break;
                // The array size counts the closing zero of the literal, which is left out of the
                // choice.
                case 1: s.insert(at, 1, alphabet[rng() % (sizeof(alphabet) - 1)]); break;
                case 2:
                    if (at < s.size()) s.erase(at, 1 + rng() % 8);
                    break;
                case 3: s.resize(at); break;
                default:
                    if (at < s.size()) s.insert(at, s.substr(at, 1 + rng() % 16));
                    break;
            }
        }
        return s;
    };
    auto image = bitmap(128, 128);
    for (const Seed& seed : seeds) {
        for (int i = 0; i < 2000; ++i) {
            // Every round uses the same bitmap, so the cache is emptied first; a graphic still
            // holding an atlas would return it and the mutated text would never be read.
            FlxG::bitmap->reset();
            Ref<FlxGraphic> g = FlxGraphic::fromBitmapData(image);
            const std::string text = mutate(seed.text);
            try {
                Ref<FlxAtlasFrames> atlas = seed.read(g, text);
                ASSERT_TRUE(atlas);
                for (const auto& f : atlas->frames) {
                    ASSERT_GE(f->frame->x, 0);
                    ASSERT_GE(f->frame->y, 0);
                    // A position exactly on the far edge is allowed; the checks below then leave
                    // no room for a positive size.
                    ASSERT_LE(f->frame->x, 128);
                    ASSERT_LE(f->frame->y, 128);
                    // Negative sizes can come out of a mutated text. They do not reach past the
                    // right or bottom edge, so those edges are checked only for sizes of 0 and
                    // more.
                    if (f->frame->width >= 0) {
                        ASSERT_LE(f->frame->x + f->frame->width, 128);
                    }
                    if (f->frame->height >= 0) {
                        ASSERT_LE(f->frame->y + f->frame->height, 128);
                    }
                }
            } catch (const FlxAssetLoadError&) {
                // The offending text is printed on failure. Any other exception type is not caught
                // here and fails the test.
                ASSERT_TRUE(g->getFramesCollections(flx::FlxFrameCollectionType::ATLAS).empty()) << text;
            }
        }
    }
}

}  // namespace
