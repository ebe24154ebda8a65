/*
 * Loads small XML layouts into a test FlxUI and checks the result: the calls made to the layout's
 * owner, and the definitions, groups and widgets held afterwards. Layout text is put in place
 * first, through document() or text() or as a string given to loadText, and then the load runs.
 * The owner records requests and events in owner.calls, so the order of that list is the order of
 * the load. The list keeps growing, so a test that reads it again after a later load clears it
 * first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/interfaces/IHasParams.h"
#include "engine/ui/widgets/FlxUIRegion.h"
#include "engine/util/FlxException.h"
#include "tests/engine/ui/layout/LayoutTestSupport.h"

using namespace flx;
using layouttest::LayoutTest;

namespace {

using Names = std::vector<std::string>;

XmlElement el(const std::string& text) { return xmlsupport::parseDocument(text, ""); }

TEST_F(LayoutTest, DeclarationsRunInTheirOrderAndElementsLoadInDocumentOrder) {
    for (const char* id : {"order", "order_injected", "order_included"}) document(id);
    // Must be set before the load, because the owner's answers become the widgets checked further
    // down. Without it the requests are still recorded, which other tests here rely on.
    owner.answer = true;
    Ref<layouttest::TestUI> ui = loadLayout("order");

    // The injected elements stand at the inject's place; declarations that
    // stay in the document (a point size, a definition it refused, a
    // variable) reach the owner like any tag it does not know.
    EXPECT_EQ(owner.names(), (Names{"request ui_get:note", "request ui_get:crate", "request ui_get:crate",
                                    "request ui_get:point_size", "request ui_get:definition",
                                    "request ui_get:variable", "request ui_get:knob", "request ui_get:note",
                                    "request ui_get:knob", "request ui_get:pic", "event finish_load"}));
    EXPECT_EQ(owner.calls.back().sender, ui.get());

    // Definitions: the document's, the injected document's, the included
    // one's under "include:", and the per-tag defaults. "default:x" as a
    // definition's own name is refused and stays in the document.
    EXPECT_EQ(ui->definitionKeys(), (Names{"big", "default:knob", "default:note", "from_inject", "include:shared"}));
    ASSERT_TRUE(ui->getDefinition("shared"));  // through the "include:" fallback
    EXPECT_TRUE(ui->getMode("edit"));
    EXPECT_EQ(ui->modeOrder(), Names{"edit"});
    EXPECT_EQ(ui->groupKeys(), Names{"panel"});
    EXPECT_EQ(ui->getVariable("score"), std::optional<std::string>("12"));
    // The included point size came first; the document's own wins.
    EXPECT_EQ(ui->_pointX, 2);
    EXPECT_EQ(ui->_pointY, 3);

    // Templates under the elements: the default first, then the definition;
    // the element's name, never the template's.
    const auto texts = owner.requested("ui_get:note");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(U::xml_str(texts[0], "size"), "12");
    EXPECT_EQ(U::xml_str(texts[1], "size"), "20");  // the element wins over its default
    const auto buttons = owner.requested("ui_get:knob");
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(U::xml_name(buttons[0]), "ok");
    // The knob as written has neither width nor height, so both values here come from its
    // templates.
    EXPECT_EQ(U::xml_str(buttons[0], "width"), "100");
    EXPECT_EQ(U::xml_str(buttons[0], "height"), "20");
    EXPECT_EQ(U::xml_str(buttons[1], "label"), "Shared");
    // The element as written travels along.
    EXPECT_EQ(owner.calls[6].params.at(0).asString(), "<knob name=\"ok\" use_def=\"big\" group=\"panel\"/>");

    // The answered widgets are placed: named, tagged, grouped, offset.
    for (const char* name : {"screen", "first", "inj1", "inj2", "ok", "second", "inc", "shown"})
        EXPECT_TRUE(ui->hasAsset(name)) << name;
    EXPECT_FALSE(ui->hasAsset("hidden"));
    EXPECT_FALSE(ui->hasAsset("never"));
    EXPECT_EQ(ui->getAsset("first")->widgetSprite()->x, 1);
    EXPECT_EQ(ui->getAsset("first")->get_name(), "first");
    EXPECT_EQ(ui->tagNames("a"), Names{"first"});
    EXPECT_EQ(ui->tagNames("b"), Names{"first"});
    EXPECT_EQ(ui->getAssetGroup(std::string("ok")), ui->getGroup("panel"));
}

TEST_F(LayoutTest, TheScreenRegionBelongsToRootLayoutsOnly) {
    Ref<layouttest::TestUI> ui =
        loadText("only_declarations",
                 "<data><screen_override x='5' width='100' height='50'/><definition name='d'/>"
                 "<default name='text'/><mode name='m'/></data>");
    IFlxUIWidget* screen = ui->getAsset("screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->get_width(), 100);
    EXPECT_EQ(screen->get_height(), 50);
    EXPECT_EQ(screen->widgetSprite()->x, 5);
    EXPECT_NE(dynamic_cast<FlxUIRegion*>(screen), nullptr) << "an invisible region";
    EXPECT_EQ(ui->definitionKeys(), (Names{"d", "default:text"}));
    EXPECT_TRUE(ui->getMode("m"));
    // Only the override stayed; it is not a widget tag of the layout's own.
    EXPECT_EQ(owner.names(), (Names{"request ui_get:screen_override", "event finish_load"}));

    Ref<layouttest::TestUI> plain = loadText("plain", "<data/>");
    ASSERT_NE(plain->getAsset("screen"), nullptr);
    EXPECT_EQ(plain->getAsset("screen")->get_width(), 1280);
    EXPECT_EQ(plain->getAsset("screen")->get_height(), 720);
    Ref<FlxUI> nested = plain->createUI(el("<data/>"));
    // False keeps the lookup inside the nested layout. The parent does have a "screen", so a
    // lookup that went on to the parent could return that one.
    EXPECT_EQ(nested->getAsset("screen", false), nullptr);
    nested->destroy();
}

TEST_F(LayoutTest, ConsolidateDataMergesTheElementOntoItsTemplate) {
    // The child rows follow from inserting at the front, one child at a time: a and b go into a
    // template holding c, giving first a, c and then b, a, c. With unique set, an "a" found once
    // on both sides is merged instead, with x 1 from the element and y 2 from the template. Two of
    // them on one side bring back the inserting.
    const struct {
        const char* what;
        const char* data;
        const char* definition;
        bool unique;
        const char* want;
    } rows[] = {
        {"the element wins and keeps its name", "<button name='ok' w='1'/>", "<definition name='big' w='9' h='5'/>",
         false, "<button name=\"ok\" w=\"1\" h=\"5\"/>"},
        {"an id is a name", "<button id='Ok'/>", "<definition name='big'/>", false, "<button name=\"ok\" id=\"Ok\"/>"},
        {"a template never lends its name", "<button/>", "<definition name='big'/>", false,
         "<button name=\"\"/>"},
        {"children go first, in reverse order", "<t><a/><b/></t>", "<d><c/></d>", false,
         "<t name=\"\"><b/><a/><c/></t>"},
        {"a unique child lends its attributes", "<t><a x='1'/></t>", "<d><a x='0' y='2'/></d>", true,
         "<t name=\"\"><a x=\"1\" y=\"2\"/></t>"},
        {"not unique on one side: inserted", "<t><a x='1'/><a/></t>", "<d><a y='2'/></d>", true,
         "<t name=\"\"><a/><a x=\"1\"/><a y=\"2\"/></t>"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(U::printXml(FlxUI::consolidateData(el(r.data), el(r.definition), r.unique)), r.want) << r.what;
    // With one side null, the other comes back as the very same node and not as a copy, so
    // changing the result would change the source too.
    const XmlElement alone = el("<a/>");
    EXPECT_EQ(FlxUI::consolidateData(alone, XmlElement()).node(), alone.node());
    EXPECT_EQ(FlxUI::consolidateData(XmlElement(), alone).node(), alone.node());
    EXPECT_FALSE(FlxUI::consolidateData(XmlElement(), XmlElement()));
}

TEST_F(LayoutTest, ParamsAreTypedAndSortedStably) {
    const Dynamic p = FlxUI::getParams(el(
        "<e><param type='string' value='b' sort='2'/><param type='Int' value='7' sort='1'/>"
        "<param type='bool' value='TRUE'/><param type='float' value='x'/><param type='hex' value='#FF0000'/>"
        "<param value='no type'/><param type='int' value='none' sort='2'/></e>"));
    ASSERT_TRUE(p.isArray());
    ASSERT_EQ(p.size(), 6u);
    // Unsorted (-1) first in document order, then sort 1, then sort 2 in order.
    EXPECT_EQ(p.at(0).asBool(), true);
    // Unreadable numbers keep their place instead of shifting the later ones: the float becomes
    // NaN, the int null. NaN does not compare equal even to itself, hence isnan. Only the param
    // without a type is dropped, so seven become six.
    EXPECT_TRUE(std::isnan(p.at(1).asFloat()));
    // Six hex digits get full alpha in front. The LL keeps the expected value 64 bits wide, as
    // 0xFFFF0000 does not fit a signed 32-bit int.
    EXPECT_EQ(p.at(2).asInt(), 0xFFFF0000LL);
    EXPECT_EQ(p.at(3).asInt(), 7);
    EXPECT_EQ(p.at(4).asString(), "b");
    EXPECT_TRUE(p.at(5).isNull());  // an int that reads none
    // No params at all gives null and not an empty array, so a caller has to check before
    // indexing.
    EXPECT_TRUE(FlxUI::getParams(el("<e/>")).isNull());
    try {
        FlxUI::getParams(el("<e><param type='color' value='nonsense'/></e>"));
        FAIL() << "no error";
    } catch (const FlxException& e) {
        EXPECT_STREQ(e.what(), "U.parseHex() unable to parse hex String nonsense");
    }
}

TEST_F(LayoutTest, InjectionsAndIncludesThatWouldNotEndAreSkippedAndLogged) {
    for (const char* id : {"self_inject", "bad_inject", "broken", "include_a", "include_b", "include_self", "nested"})
        document(id);
    // Deep chains and wide fans made here: deep_0 injects deep_1 ... deep_19;
    // each fan_k injects fan_k+1 twice, twelve levels down.
    for (int i = 0; i < 20; ++i)
        text("assets/xml/deep_" + std::to_string(i) + ".xml",
             "<data><note name='d" + std::to_string(i) + "'/><inject name='deep_" + std::to_string(i + 1) + "'/></data>");
    for (int i = 0; i < 12; ++i)
        text("assets/xml/fan_" + std::to_string(i) + ".xml",
             "<data><inject name='fan_" + std::to_string(i + 1) + "'/><inject name='fan_" + std::to_string(i + 1) +
                 "'/></data>");
    text("assets/xml/fan_12.xml", "<data><note/></data>");

    // The requests show that a skipped document costs only itself: the elements around it still
    // load. The depth limit counts deep_0 as the first of its 16 documents, so deep_15 is the last
    // to load and the refusal of deep_16 is logged under its name.
    const struct {
        const char* id;
        Names requests;  // the texts' names, in order
        std::vector<const char*> logged;
    } rows[] = {
        {"self_inject", {"a", "b"},
         {"[WARNING] layout 'self_inject' skipped: inject 'self_inject' is already being loaded (a cycle)"}},
        {"bad_inject", {"a", "b"},
         {"[WARNING] layout 'bad_inject' skipped: inject 'no_such_document' cannot be read\n",
          "[WARNING] layout 'bad_inject' skipped: inject 'broken' cannot be read: XML error"}},
        // Includes take only definitions, defaults and point sizes: a pair
        // including each other reads each other once, nothing is skipped.
        {"include_a", {"a"}, {}},
        {"include_b", {"b"}, {}},
        {"include_self", {"s"},
         {"[WARNING] layout 'include_self' skipped: include 'include_self' is already being loaded (a cycle)"}},
        {"deep_0", {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "d8", "d9", "d10", "d11", "d12", "d13", "d14", "d15"},
         {"[WARNING] layout 'deep_15' skipped: inject 'deep_16' nests deeper than 16 documents"}},
        {"nested", {"before", "in_text", "deep_text", "after"},
         {"[WARNING] layout 'nested' skipped: inject 'nested' is already being loaded (a cycle)"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        owner.calls.clear();
        testing::internal::CaptureStderr();
        {
            // Guards against a load that does not end. The inner block ends the watchdog's life
            // right after the load, so the checks below do not run under it.
            layouttest::Watchdog limit(60);
            loadLayout(r.id);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        Names names;
        for (const XmlElement& e : owner.requested("ui_get:note")) names.push_back(U::xml_name(e));
        EXPECT_EQ(names, r.requests);
        ASSERT_FALSE(owner.calls.empty());
        EXPECT_EQ(owner.calls.back().name, "event finish_load");
        for (const char* line : r.logged) EXPECT_NE(err.find(line), std::string::npos) << err;
        if (r.logged.empty()) {
            EXPECT_EQ(err.find("skipped"), std::string::npos) << err;
        }
        // Each skip is logged once.
        if (!r.logged.empty()) {
            // The second search starts one character past the first hit. If the line is missing,
            // npos + 1 wraps to 0 and the search finds nothing again, but the loop above has
            // reported the failure by then.
            EXPECT_EQ(err.find(r.logged[0], err.find(r.logged[0]) + 1), std::string::npos) << err;
        }
    }
    // The included definitions reached the elements.
    owner.calls.clear();
    loadLayout("include_a");
    ASSERT_EQ(owner.requested("ui_get:note").size(), 1u);
    EXPECT_EQ(U::xml_str(owner.requested("ui_get:note")[0], "y"), "2");

    // 2^12 injections are cut off at 256; the load ends.
    owner.calls.clear();
    testing::internal::CaptureStderr();
    {
        layouttest::Watchdog limit(60);
        loadLayout("fan_0");
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("goes past 256 injected documents"), std::string::npos) << err;
    // Depth first: the first 256 injections reach 126 of the 4096 leaves.
    EXPECT_EQ(owner.requested("ui_get:note").size(), 126u);
}

TEST_F(LayoutTest, NestedLayoutsFinishBeforeTheirParentAndPostLoadReachesEachOnce) {
    document("nested");
    testing::internal::CaptureStderr();
    Ref<layouttest::TestUI> ui = loadLayout("nested");
    testing::internal::GetCapturedStderr();
    // In order: the root's first note, the inner layout's, the deepest one's, two ends from the
    // inside out, then the root's last note and its end. A nested layout is thus loaded whole at
    // its place in the document.
    const Names want{"request ui_get:note", "request ui_get:note", "request ui_get:note", "event finish_load",
                     "event finish_load", "request ui_get:note", "event finish_load"};
    EXPECT_EQ(owner.names(), want);
    // The first end is the deepest layout's, the last the root's.
    auto* inner = dynamic_cast<FlxUI*>(ui->getAsset("inner"));
    ASSERT_NE(inner, nullptr);
    auto* deeper = dynamic_cast<FlxUI*>(inner->getAsset("deeper", false));
    ASSERT_NE(deeper, nullptr);
    EXPECT_EQ(owner.calls[3].sender, deeper);
    EXPECT_EQ(owner.calls[4].sender, inner);
    EXPECT_EQ(owner.calls[6].sender, ui.get());
    EXPECT_TRUE(inner->_postLoaded);
    EXPECT_TRUE(ui->hasThis(inner));
    // The nested layout saw the parent's definition.
    EXPECT_EQ(U::xml_str(owner.requested("ui_get:note")[1], "x"), "7");
    // Definitions are seen from the parent downwards: the nested layout keeps its own, and it is
    // not added to the parent's.
    EXPECT_TRUE(inner->getDefinition("inner_def", false));
    EXPECT_FALSE(ui->getDefinition("inner_def", false));

    owner.calls.clear();
    // Sends post_load once more by hand. The owner hears of it once, although two nested layouts
    // hang below the root, and neither a widget request nor a finish_load is repeated.
    ui->getEvent("post_load", nullptr, Dynamic(), Dynamic());
    EXPECT_EQ(owner.names(), Names{"event post_load"});
}

TEST_F(LayoutTest, ElementsNestedTooDeepAreSkippedAndTheLoadEnds) {
    std::string xml = "<data>";
    // Forty levels go past the limit of 32, so the inner note is not reached. The note behind the
    // closing tags is a child of the root and is the one request made.
    for (int i = 0; i < 40; ++i) xml += "<load_if>";
    xml += "<note name='deep'/>";
    for (int i = 0; i < 40; ++i) xml += "</load_if>";
    xml += "<note name='after'/></data>";
    testing::internal::CaptureStderr();
    loadText("too_deep", xml);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("layout 'too_deep' skipped: 'load_if' nests deeper than 32 levels"), std::string::npos) << err;
    EXPECT_EQ(owner.names(), (Names{"request ui_get:note", "event finish_load"}));
}

TEST_F(LayoutTest, FailureElementsAreKeptAndGlobalsApplyToAnsweredWidgets) {
    owner.answer = true;
    // The failure element stands before the widget it measures, which does not exist yet at that
    // point, so the check has to wait until the elements are loaded. XML needs < written as &lt;
    // in an attribute value.
    Ref<layouttest::TestUI> ui = loadText(
        "globals", "<data><failure target='a' property='w' compare='&lt;' value='50%'/>"
                   "<pic name='a' visible='false' active='0' num_id='7' alpha='0.25'/>"
                   "<pic name='b' alpha=''/><position name='a' x='3' y='4'/></data>");
    // The failure element was kept for the post-load pass, which checked
    // it (the 10-wide widget is narrower than half the screen) and let go
    // of the list.
    EXPECT_FALSE(ui->_failure_checks);
    EXPECT_TRUE(ui->failed);
    // 50% of the 1280 wide screen is 640, and the widget is 10 wide: 640 - 10 = 630.
    EXPECT_DOUBLE_EQ(ui->failed_by, 630);
    FlxSprite* a = ui->getAsset("a")->widgetSprite();
    EXPECT_FALSE(a->visible);
    EXPECT_FALSE(a->active);
    EXPECT_EQ(a->ID, 7);
    EXPECT_DOUBLE_EQ(a->alpha, 0.25);
    EXPECT_EQ(a->x, 3);  // the "position" element moved it
    EXPECT_EQ(a->y, 4);
    EXPECT_DOUBLE_EQ(ui->getAsset("b")->widgetSprite()->alpha, 1);  // an unreadable alpha keeps 1
    EXPECT_EQ(owner.names(), (Names{"request ui_get:pic", "request ui_get:pic", "event finish_load"}));
}

TEST_F(LayoutTest, GroupsMayComeFromTheOwner) {
    class GroupOwner : public layouttest::Owner {
    public:
        Ref<FlxUIGroup> mine = make<FlxUIGroup>();
        Ref<FlxBasic> getRequest(std::string_view name, FlxBasic* sender, const Dynamic& data,
                                 const Dynamic& params) override {
            // The base call records the request as usual. After that only the data "special" gets
            // the owner's group; null for other data leaves the layout to make a group itself.
            Owner::getRequest(name, sender, data, params);
            return name == "ui_get_group:" && data.asString() == "special" ? Ref<FlxBasic>(mine.get()) : nullptr;
        }
    } groupOwner;
    // Made directly so that groupOwner can be its owner. It is declared after groupOwner and
    // destroyed at the end of the test, so the owner is still there when the layout goes.
    auto ui = make<layouttest::TestUI>(XmlElement(), &groupOwner);
    text("assets/xml/groups.xml", "<data><group name='A' custom='special'/><group name='b' custom='other'/>"
                                  "<group name='c'/></data>");
    ui->load(U::xml("groups"));
    // Group names are lower-cased: written as 'A', found as "a", and the owner's group is given
    // that name.
    EXPECT_EQ(ui->getGroup("a"), groupOwner.mine.get());
    EXPECT_EQ(groupOwner.mine->name, "a");
    ASSERT_NE(ui->getGroup("b"), nullptr);
    EXPECT_NE(ui->getGroup("b"), groupOwner.mine.get());
    // Two requests for three groups: "c" has no custom attribute, so the owner is not asked.
    EXPECT_EQ(groupOwner.names(),
              (Names{"request ui_get_group:", "request ui_get_group:", "event finish_load"}));
    ui->destroy();
}

}  // namespace
