/*
 * Tests U's XML asset lookup by id, its helpers for clearing and copying lists, and xyFromName.
 * The lookup tests register texts as assets and read them back through U::xml. In the clearing
 * tests, Counted objects raise a counter owned by the test when they are destroyed, which tells
 * destroying a list's objects apart from merely letting go of them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/FlxBasic.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/XY.h"
#include "engine/util/FlxException.h"
#include "tests/engine/ui/UiScreenTestSupport.h"

using namespace flx;

namespace {

using UXmlTest = uiscreen::UiScreenTest;

struct XmlCase {
    const char* name;
    const char* id;
    const char* extension;
    const char* folder;
    const char* root;  // expected root element name; null: nothing read
};

// The key is built as folder, id, dot and extension, and raw: or RAW: drops the folder. So
// main_menu becomes assets/xml/main_menu.xml, and raw:data/ui/box becomes data/ui/box.xml. Raw: is
// no prefix and stays in the key, which then matches nothing. A failed lookup gives an empty
// element and not an exception.
TEST_F(UXmlTest, ReadsTheFirstElementOfTheNamedTextAsset) {
    text("assets/xml/main_menu.xml", "<?xml version=\"1.0\"?><!-- c --><data><a/></data>");
    text("data/ui/box.xml", "<box/>");
    text("x.txt", "<plain/>");
    text("assets/xml/empty.xml", "");
    text("assets/xml/comment.xml", "<!-- only a comment -->");
    const XmlCase cases[] = {
        {"folder + id + extension", "main_menu", "xml", "assets/xml/", "data"},
        {"raw: drops the folder", "raw:data/ui/box", "xml", "assets/xml/", "box"},
        {"RAW: too, with another extension", "RAW:x", "txt", "assets/xml/", "plain"},
        {"an explicit empty folder", "data/ui/box", "xml", "", "box"},
        {"a missing asset", "nothing_here", "xml", "assets/xml/", nullptr},
        {"a prefix in another case is kept", "Raw:data/ui/box", "xml", "", nullptr},
        {"an empty text", "empty", "xml", "assets/xml/", nullptr},
        {"a document without an element", "comment", "xml", "assets/xml/", nullptr},
        // Ids are keys of the asset libraries, never file paths.
        {"a path leaving the folders", "../../etc/passwd", "xml", "assets/xml/", nullptr},
        {"an absolute path", "raw:/etc/hosts", "xml", "", nullptr},
    };
    for (const XmlCase& c : cases) {
        SCOPED_TRACE(c.name);
        XmlElement e = U::xml(c.id, c.extension, true, c.folder);
        if (c.root) {
            ASSERT_TRUE(e);
            EXPECT_STREQ(e->name(), c.root);
        } else {
            EXPECT_FALSE(e);
        }
    }
}

TEST_F(UXmlTest, TextThatIsNoXmlThrowsTheReadersMessage) {
    text("assets/xml/broken.xml", "<data><a></data>");
    try {
        U::xml("broken");
        FAIL() << "no error";
    } catch (const FlxException& e) {
        // Only the fixed part of the message is searched for, so the test does not depend on the
        // details the reader adds.
        EXPECT_NE(std::string(e.what()).find("XML error"), std::string::npos) << e.what();
    }
}

TEST_F(UXmlTest, AnElementKeepsItsDocumentAlive) {
    text("assets/xml/keep.xml", "<data><child name=\"c\"/></data>");
    XmlElement child;
    {
        XmlElement root = U::xml("keep");
        ASSERT_TRUE(root);
        child = root.at(root->child("child"));
    }
    // root has gone out of scope, so child must keep the tree alive by itself.
    ASSERT_TRUE(child);
    EXPECT_STREQ(child->attribute("name").value(), "c");
}

class Counted : public FlxBasic {
public:
    // The counter is borrowed, so it has to outlive each object that points to it.
    explicit Counted(int* destroyed) : _destroyed(destroyed) {}
    void destroy() override {
        ++*_destroyed;
        // The base call must stay: the list test reads exists to see whether the object was really
        // destroyed.
        FlxBasic::destroy();
    }

private:
    int* _destroyed;
};

TEST(UArrays, ClearArrayDestroysAndClearArraySoftOnlyEmpties) {
    struct Case {
        const char* name;
        bool destroy;
    };
    for (const Case c : {Case{"clearArray", true}, Case{"clearArraySoft", false}}) {
        SCOPED_TRACE(c.name);
        int destroyed = 0;
        std::vector<Ref<FlxBasic>> list;
        for (int i = 0; i < 3; ++i) list.push_back(make<Counted>(&destroyed));
        list.push_back(nullptr);  // a gap is passed over
        // This extra reference keeps the first object alive once the list is empty, so its exists
        // flag can still be read.
        Ref<FlxBasic> kept = list[0];
        std::vector<Ref<FlxBasic>>& shared = list;  // another holder of the same list
        if (c.destroy)
            U::clearArray(list);
        else
            U::clearArraySoft(list);
        EXPECT_TRUE(shared.empty());
        // Three objects and one null give a count of 3; the soft version leaves it at 0.
        EXPECT_EQ(destroyed, c.destroy ? 3 : 0);
        EXPECT_EQ(kept->exists, !c.destroy);
    }
    // Both helpers also take a pointer to a list, and a null one is passed over without an error.
    std::vector<Ref<FlxBasic>>* none = nullptr;
    U::clearArray(none);
    U::clearArraySoft(none);
}

TEST(UArrays, DestroyThingEmptiesNestedLists) {
    int destroyed = 0;
    std::vector<std::vector<Ref<FlxBasic>>> nested(2);
    nested[0].push_back(make<Counted>(&destroyed));
    nested[1].push_back(make<Counted>(&destroyed));
    nested[1].push_back(make<Counted>(&destroyed));
    std::vector<Ref<FlxBasic>>& inner = nested[1];
    // This destroys the two objects of the inner list and leaves that list in place, empty.
    // Clearing the outer list then finds just the one object in nested[0], so the count goes from
    // 2 to 3.
    U::destroyThing(inner);
    EXPECT_TRUE(inner.empty());
    EXPECT_EQ(destroyed, 2);
    U::clearArray(nested);
    EXPECT_TRUE(nested.empty());
    EXPECT_EQ(destroyed, 3);
    int plain = 5;
    U::destroyThing(plain);  // anything else is left alone
    EXPECT_EQ(plain, 5);
}

TEST(UArrays, ShallowCopiesAreIndependentAndNoneStaysNone) {
    std::optional<std::vector<int>> ints = std::vector<int>{3, 1, 2};
    // The copy has its own storage, so changing its first entry and appending to it leave the
    // source at 3, 1, 2.
    std::optional<std::vector<int>> copy = U::copy_shallow_arr_i(ints);
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, *ints);
    (*copy)[0] = 9;
    copy->push_back(4);
    EXPECT_EQ(*ints, (std::vector<int>{3, 1, 2}));
    // No list and an empty list stay distinct after copying.
    EXPECT_EQ(U::copy_shallow_arr_i(std::nullopt), std::nullopt);
    EXPECT_EQ(U::copy_shallow_arr_i(std::vector<int>{}), std::optional<std::vector<int>>(std::vector<int>{}));
    // The shallow copy of engine objects shares the objects themselves.
    Ref<FlxBasic> shared = make<FlxBasic>();
    std::optional<std::vector<Ref<FlxBasic>>> objects = std::vector<Ref<FlxBasic>>{shared};
    // The new list holds references to the same objects, so emptying it drops the copy's
    // references and leaves the original with its one entry.
    std::optional<std::vector<Ref<FlxBasic>>> objectsCopy = U::copy_shallow_arr(objects);
    EXPECT_EQ((*objectsCopy)[0].get(), shared.get());
    objectsCopy->clear();
    EXPECT_EQ(objects->size(), 1u);
}

// Names are matched exactly, so a lower-case x throws just as Z and an empty name do.
TEST(UTypes, XYFromItsConstructorNamesOnly) {
    EXPECT_EQ(xyFromName("X"), XY::X);
    EXPECT_EQ(xyFromName("Y"), XY::Y);
    EXPECT_EQ(static_cast<int>(XY::Y), 1);
    for (const char* bad : {"x", "Z", ""}) EXPECT_THROW(xyFromName(bad), FlxException) << bad;
}

}  // namespace
