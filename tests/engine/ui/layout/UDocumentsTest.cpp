/*
 * Tests U's handling of whole documents: reading XML and JSON assets, copying, detaching and
 * formatting elements, and reading and writing files on disk. The asset tests register their texts
 * with the screen fixture first. The disk tests run in UDiskFiles, which makes a fresh temporary
 * folder the working directory, because the names they pass are relative to it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <unistd.h>

#include "engine/ui/layout/U.h"
#include "engine/ui/layout/UXmlSupport.h"
#include "engine/util/FlxException.h"
#include "tests/engine/ui/UiScreenTestSupport.h"

using namespace flx;
namespace fs = std::filesystem;

namespace {

// The second argument becomes the element's sourceId, which the copy test reads back.
XmlElement el(const std::string& text) { return xmlsupport::parseDocument(text, "test"); }

using UDocumentsTest = uiscreen::UiScreenTest;

TEST_F(UDocumentsTest, GetXmlAndJsonReadAssetsByIdAndFolder) {
    text("assets/xml/menus/popup.xml", "<popup/>");
    text("assets/xml/plain.xml", "<plain/>");
    text("assets/json/cfg.json", R"({"a": [1, 2.5, "x"], "b": null})");
    text("assets/json/empty.json", "");
    text("assets/json/broken.json", "{");
    // A hundred nested arrays are well-formed JSON, so it is the depth that makes this one throw
    // below, not the syntax.
    text("assets/json/deep.json", std::string(100, '[') + std::string(100, ']'));

    XmlElement popup = U::getXML("popup", "menus");
    ASSERT_TRUE(popup);
    EXPECT_STREQ(popup->name(), "popup");
    // The source id joins folder and name, without assets/xml in front or the extension behind.
    EXPECT_EQ(popup.sourceId(), "menus/popup");
    ASSERT_TRUE(U::getXML("plain"));
    // Without its folder the name is looked up directly under assets/xml, and the miss gives an
    // empty element.
    EXPECT_FALSE(U::getXML("popup"));

    const Dynamic cfg = U::json("cfg");
    ASSERT_TRUE(cfg.isMap());
    EXPECT_EQ(cfg.get("a").at(1).asFloat(), 2.5);
    EXPECT_EQ(cfg.get("a").at(2).asString(), "x");
    EXPECT_TRUE(U::json("empty").isNull());  // no text gives null
    EXPECT_TRUE(U::json("missing").isNull());
    // Malformed text throws while empty or missing text gives null, so a caller can tell the two
    // apart.
    EXPECT_THROW(U::json("broken"), FlxException);
    EXPECT_THROW(U::json("deep"), FlxException);
}

TEST(UDocuments, CopyUnparentAndFormat) {
    XmlElement root = el("<a><b k='1'><c/></b><d/></a>");
    // b is a handle into the tree that root holds, not a copy, which is why unparentXML(b) further
    // down changes root.
    XmlElement b = root.at(root->child("b"));
    XmlElement copy = U::copyXml(b);
    EXPECT_EQ(U::printXml(copy), U::printXml(b));
    EXPECT_NE(copy.document(), root.document());
    EXPECT_EQ(copy.sourceId(), "test");
    // A copy is its own: changing it leaves the original alone.
    pugi::xml_node copied = copy.node();
    copied.append_attribute("new") = "x";
    EXPECT_FALSE(root->child("b").attribute("new"));

    XmlElement taken = U::unparentXML(b);
    EXPECT_FALSE(root->child("b"));
    EXPECT_STREQ(taken->name(), "b");
    EXPECT_STREQ(taken->attribute("k").value(), "1");
    // A root stays as it is.
    EXPECT_EQ(U::unparentXML(taken).node(), taken.node());

    // One tab is written per level and one line per tag. The text t is left out, yet its element
    // is still written as an opening and a closing tag and not as an empty one.
    const struct {
        const char* xml;
        const char* want;
    } rows[] = {
        {"<a><b>t</b></a>", "<a>\n\t<b>\n\t</b>\n</a>\n"},
        {"<a><b/><c x='1'/></a>", "<a>\n\t<b/>\n\t<c x=\"1\"/>\n</a>\n"},
                {"<a/>", "<a/>\n"},
    };
    for (const auto& r : rows) EXPECT_EQ(U::formatXml(el(r.xml)), r.want) << r.xml;
    // A comment (layouts are read without them) keeps the level.
    auto doc = std::make_shared<pugi::xml_document>();
    // parse_default drops comments, so parse_comments is added to get one into the tree.
    ASSERT_TRUE(doc->load_string("<a><!--note--><b/></a>", pugi::parse_default | pugi::parse_comments));
    EXPECT_EQ(U::formatXml(XmlElement(doc, doc->document_element())), "<a>\n\t<!--note-->\n\t<b/>\n</a>\n");
}

class UDiskFiles : public ::testing::Test {
protected:
    void SetUp() override {
        _saved = fs::current_path();
        // The process id keeps test programs that run at the same time out of each other's folder;
        // remove_all clears what an earlier run under the same id may have left.
        _dir = fs::temp_directory_path() / ("torv-uxml-" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir / "sub");
        fs::current_path(_dir);
    }
    void TearDown() override {
        // Leave the folder before deleting it, so that the process is not left with a working
        // directory that is gone.
        fs::current_path(_saved);
        fs::remove_all(_dir);
    }
    // Binary mode keeps line ends as they are, so the comparison is of exact bytes.
    static std::string bytes(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    fs::path _saved;
    fs::path _dir;
};

TEST_F(UDiskFiles, WriteThenReadGivesTheSameElementInTheWrittenBytes) {
    const XmlElement e = el("<layout a=\"1\"><button name=\"ok\"/></layout>");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the write. Being longer, it would leave a tail behind if the file were only overwritten from
    // its start.
    std::ofstream("sub/out.xml") << "old content that is longer than the new";
    U::writeXml(e, "sub/out.xml");
    EXPECT_EQ(bytes("sub/out.xml"),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<data>\n<layout a=\"1\"><button name=\"ok\"/></layout>"
              "</data>");
    // The data wrapper is the root when read back, so the written element is its first child.
    XmlElement back = U::readXml("sub/out.xml");
    ASSERT_TRUE(back);
    EXPECT_STREQ(back->name(), "data");
    EXPECT_EQ(U::printXml(back.at(back->first_child())), U::printXml(e));

    // With both flags false neither the declaration nor the data wrapper is written. The leading
    // ./ is accepted and names the same file as the plain path read next.
    U::writeXml(e, "./sub/bare.xml", false, false);
    EXPECT_EQ(bytes("sub/bare.xml"), U::printXml(e));
    XmlElement bare = U::readAccess("sub/bare.xml");
    ASSERT_TRUE(bare);
    EXPECT_EQ(U::printXml(bare), U::printXml(e));
    EXPECT_EQ(bare.sourceId(), "sub/bare.xml");
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& entry : fs::directory_iterator("sub")) files += entry.is_regular_file();
    // The two are out.xml and bare.xml; a third would be a leftover.
    EXPECT_EQ(files, 2);

    EXPECT_FALSE(U::readXml("sub/missing.xml"));
    // A file without an element reads like a missing one, as an empty element, while mismatched
    // tags throw.
    std::ofstream("sub/none.xml") << "<!-- nothing -->";
    EXPECT_FALSE(U::readXml("sub/none.xml"));
    std::ofstream("sub/broken.xml") << "<a><b></a>";
    EXPECT_THROW(U::readXml("sub/broken.xml"), FlxException);
}

TEST_F(UDiskFiles, AWriteThatCannotHappenNamesTheFileAndLeavesTheOldOne) {
    const XmlElement e = el("<x/>");
    std::ofstream("old.xml") << "<keep me=\"1\"/>";
    const std::string before = bytes("old.xml");
    // A plain file stands where the folder should be.
    std::ofstream("blocker") << "not a folder";
    try {
        U::writeXml(e, "blocker/new.xml");
        FAIL() << "no error";
    } catch (const FlxException& x) {
        EXPECT_NE(std::string(x.what()).find("blocker/new.xml"), std::string::npos) << x.what();
    }
    // A folder where the file should be cannot be replaced either.
    fs::create_directories("taken.xml");
    EXPECT_THROW(U::writeXml(e, "taken.xml"), FlxException);
    EXPECT_TRUE(fs::is_directory("taken.xml"));
    EXPECT_EQ(bytes("old.xml"), before);
}

TEST_F(UDiskFiles, NamesOutsideTheDataFolderAreRefusedByBoth) {
    // A real file one level up gives the read something to find and the write something to damage,
    // so a name let through would show.
    std::ofstream("../outside-" + std::to_string(::getpid()) + ".xml") << "<no/>";
    const XmlElement e = el("<x/>");
    const std::string outside = "../outside-" + std::to_string(::getpid()) + ".xml";
    // a/../../x.xml starts inside but ends one level above, and sub/.. names the folder itself.
    // The last name is given its length, 3, because the zero byte would otherwise end it after the
    // a.
    for (const std::string& name : {outside, std::string("../x.xml"), std::string("/tmp/x.xml"),
                                    std::string("a/../../x.xml"), std::string("sub/.."), std::string(""),
                                    std::string("a\0b", 3)}) {
        SCOPED_TRACE(name);
        try {
            U::readXml(name);
            FAIL() << "read was not refused";
        } catch (const FlxException& x) {
            // what() is a C string that ends at the first zero byte, so a name holding one cannot
            // be searched for in it.
            if (name.find('\0') == std::string::npos) {
                EXPECT_NE(std::string(x.what()).find("Refused file name \"" + name + "\""), std::string::npos)
                    << x.what();
            }
        }
        EXPECT_THROW(U::writeXml(e, name), FlxException);
    }
    // This file lies outside the folder that TearDown deletes, so it is checked and then removed
    // here.
    EXPECT_EQ(bytes(outside), "<no/>");
    fs::remove(outside);
    // The path may already exist for other reasons, so the check fails only if it holds exactly
    // what e prints as.
    EXPECT_FALSE(fs::exists("/tmp/x.xml") && bytes("/tmp/x.xml") == U::printXml(e));
}

}  // namespace
