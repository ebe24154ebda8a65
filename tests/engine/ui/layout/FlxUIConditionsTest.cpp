/*
 * Checks how an XML layout reacts to its surroundings and how it alters widgets that already
 * exist. The first tests feed condition strings, variable comparisons and elements with window,
 * flag and locale children to single layout methods and compare the answers. The later ones load
 * modes or add a widget by hand, then apply changes and read the widgets back. The game size in
 * FlxG is global state that the conditions read, so it has to be set before a condition is tested.
 * Expected values take 1280 x 720 as the normal size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/ui/interfaces/IFireTongue.h"
#include "engine/ui/interfaces/IHasParams.h"
#include "engine/ui/interfaces/IResizable.h"
#include "engine/ui/widgets/FlxUIButton.h"
#include "tests/engine/ui/layout/LayoutTestSupport.h"

using namespace flx;
using layouttest::LayoutTest;

namespace {

using Names = std::vector<std::string>;

XmlElement el(const std::string& text) { return xmlsupport::parseDocument(text, ""); }

// The layout is built from an empty element, so a row's result depends on the two variables set
// here, the global game size and the build flags. Each row is tested in two shapes, because a
// condition may be the element itself or a child of the element it guards.
TEST_F(LayoutTest, LoadIfConditionsOnTheGameArea) {
    auto ui = make<layouttest::TestUI>(XmlElement(), &owner);
    ui->setVariable("score", "12");
    ui->setVariable("name", "bf");
    // The ratio rows work on differences: 1280 / 720 is about 1.777, which is 0.447 above 1.33.
    // That is outside a tolerance of 0.1 but inside a tolerance_plus of 0.5. Against 2 the screen
    // is 0.222 too narrow, more than a tolerance_minus of 0.01. The resolution rows allow each
    // side its own tolerance: with '2,0' a width of 1281 passes, while a height of 722 fails.
    const struct {
        int w, h;
        const char* condition;
        bool pass;
    } rows[] = {
        // 1280 x 720 is 1.777...
        {1280, 720, "aspect_ratio='1.33'", true},  // no tolerance attribute: no limit
        {1280, 720, "aspect_ratio='1.33' tolerance='0.1'", false},
        {1280, 720, "aspect_ratio='1.33' tolerance_plus='0.5'", true},
        {1280, 720, "aspect_ratio='1.33' tolerance_minus='0.01'", true},  // the screen is wider
        {1280, 720, "aspect_ratio='2' tolerance_minus='0.01'", false},
        {1280, 720, "aspect_ratio='1.7777' tolerance='0.001'", true},
        {1280, 720, "resolution='1280,720'", true},
        {1281, 720, "resolution='1280,720'", false},
        {1281, 720, "resolution='1280,720' tolerance='2,0'", true},
        {1280, 722, "resolution='1280x720' tolerance='2,0'", false},
        {1280, 720, "resolution='1280,720' is='false'", false},
        {1280, 720, "resolution='640,480' is='false'", true},
        {1280, 720, "flagdef='Windows'", true},
        {1280, 720, "flagdef='html5'", false},
        {1280, 720, "flagdef='html5' value='false'", true},
        {1280, 720, "variable='score&gt;=10' type='int'", true},
        {1280, 720, "variable='score&gt;=10'", false},  // compared as strings: only equality
        {1280, 720, "variable='score==12'", true},
        {1280, 720, "variable='score=12' type='float'", true},
        {1280, 720, "variable='name!=bf'", false},
        {1280, 720, "variable='missing=='", true},  // a missing variable compares as empty
        {1280, 720, "variable='a=b=c'", true},      // unreadable: counts as true
        {1280, 720, "variable='a=b=c' is='false'", false},
        {1280, 720, "", true},
    };
    for (const auto& r : rows) {
        // Both expectations print just two booleans when they fail, so the trace names the
        // condition of the row.
        SCOPED_TRACE(r.condition);
        FlxG::width = r.w;
        FlxG::height = r.h;
        // The same condition as the element itself and as its childless child.
        EXPECT_EQ(ui->_loadTest(el(std::string("<load_if ") + r.condition + "/>")), r.pass);
        EXPECT_EQ(ui->_loadTest(el(std::string("<text><load_if ") + r.condition + "/></text>")), r.pass);
    }
    // The loop leaves the last row's size in the globals; the normal size is written back
    // explicitly, so that the result does not hang on which row comes last.
    FlxG::width = 1280;
    FlxG::height = 720;
    // Every childless condition must hold; one with content is a block, not a condition.
    EXPECT_FALSE(ui->_loadTest(el("<t><load_if flagdef='cpp'/><load_if flagdef='html5'/></t>")));
    EXPECT_TRUE(ui->_loadTest(el("<t><load_if flagdef='html5'><x/></load_if></t>")));
    ui->destroy();
}

// The order in which operators are tried matters. Cutting "a!==b" at "==" would also give two
// pieces, but the variable would be "a!", so "!==" has to come first; likewise ">=" before "=".
// "a=b=c" gives three pieces at "=" and is refused. Spaces stay part of the pieces, and an empty
// variable as in "==5" is still accepted.
TEST_F(LayoutTest, VariableTestsSplitAtTheFirstOperatorThatGivesTwoPieces) {
    const struct {
        const char* text;
        bool parsed;
        const char* variable;
        const char* op;
        const char* value;
    } rows[] = {
        {"score>=10", true, "score", ">=", "10"}, {"a==b", true, "a", "==", "b"},  {"a!==b", true, "a", "!==", "b"},
        {"a!=b", true, "a", "!=", "b"},           {"a<b", true, "a", "<", "b"},     {"a = b", true, "a ", "=", " b"},
        {"a=b=c", false, "", "", ""},             {"plain", false, "", "", ""},    {"==5", true, "", "==", "5"},
    };
    for (const auto& r : rows) {
        const auto v = FlxUI::parseVarValue(r.text);
        // A fatal check, because the lines below read through the optional. Rows that expect no
        // result have nothing more to compare and are skipped.
        ASSERT_EQ(v.has_value(), r.parsed) << r.text;
        if (!v) continue;
        EXPECT_EQ(v->variable, r.variable) << r.text;
        EXPECT_EQ(v->op, r.op) << r.text;
        EXPECT_EQ(v->value, r.value) << r.text;
    }
}

class Tongue : public IFireTongue {
public:
    std::string get(const std::string& flag, const std::string&, bool) override { return "[" + flag + "]"; }
    std::string getFont(const std::string& font) override { return font; }
    int getFontSize(const std::string&, int size) override { return size; }
    std::string get_locale() const override { return "nl-NL"; }
};

TEST_F(LayoutTest, NodeConditionalsChangeACopyOfTheElement) {
    Tongue tongue;
    auto ui = make<layouttest::TestUI>(XmlElement(), &owner, nullptr, &tongue);
    auto bare = make<layouttest::TestUI>(XmlElement(), &owner);
    const XmlElement plain = el("<text width='5'/>");
    // Comparing node pointers shows that no copy was made: an element without conditional children
    // comes back as the same node.
    EXPECT_EQ(ui->applyNodeConditionals(plain).node(), plain.node());  // nothing to apply: itself

    // With a game size of 1280 x 720 the first window child turns width 5 into 10 and the 640,480
    // one is passed over. The desktop flag holds and html5 does not, so height 6 becomes 2 and a
    // font attribute is added. The locale name 'NL-nl' matches "nl-NL", so letter case does not
    // count there.
    const XmlElement e = el(
        "<text width='5' height='6'>"
        "<window name='1280,720'><change width='10'/></window>"
        "<window name='640,480'><change width='99'/></window>"
        "<flagdef name='html5'><change height='1'/></flagdef>"
        "<flagdef name='desktop'><change height='2' font='x'/></flagdef>"
        "<locale name='NL-nl'><change text='hallo'/></locale>"
        "<locale name='en-US'><change text='hello'/></locale>"
        "</text>");
    const XmlElement changed = ui->applyNodeConditionals(e);
    EXPECT_NE(changed.node(), e.node());
    EXPECT_EQ(U::xml_str(changed, "width"), "10");
    EXPECT_EQ(U::xml_str(changed, "height"), "2");
    EXPECT_EQ(U::xml_str(changed, "font"), "x");
    EXPECT_EQ(U::xml_str(changed, "text"), "hallo");
    EXPECT_EQ(U::xml_str(e, "width"), "5");  // the original is left alone
    // Without a localisation object the locale changes nothing.
    EXPECT_FALSE(U::hasAttribute(bare->applyNodeConditionals(e), "text"));
    // A window child alone is enough.
    EXPECT_EQ(U::xml_str(bare->applyNodeConditionals(el("<t><window name='1280,720'><change width='10'/></window></t>")),
                         "width"),
              "10");
    ui->destroy();
    bare->destroy();
}

// A widget that takes sizes, labels and parameters.
class Box : public FlxUIButton {
public:
    Box() : FlxUIButton(0, 0, std::string("Label"), nullptr, false, true) {}
};

// The modes stand before the sprites they name, yet their actions reach them, because the default
// mode runs after the whole document is loaded. Two modes are marked as default; 'later' would
// hide c, so c staying visible shows that just the first one ran.
TEST_F(LayoutTest, ModesRunTheirActionsOnceAndChangeElementsAlterWidgets) {
    owner.answer = true;
    Ref<layouttest::TestUI> ui = loadText(
        "modes",
        "<data>"
        "<mode name='view'><show name='a,b'/></mode>"
        "<mode name='edit' is_default='true'>"
        "  <hide name='a'/><hide name='b' active='false'/><position name='c' x='5'/>"
        "  <change name='c' width='50'/><show name='d'><load_if flagdef='html5'/></show>"
        "</mode>"
        "<mode name='later' is_default='true'><hide name='c'/></mode>"
        "<sprite name='a'/><sprite name='b'/><sprite name='c'/><sprite name='d' visible='false'/>"
        "</data>");
    EXPECT_EQ(ui->modeOrder(), (Names{"view", "edit", "later"}));
    // The first default mode in document order ran when the load ended.
    EXPECT_EQ(ui->get_currMode(), "edit");
    FlxSprite* a = ui->getAsset("a")->widgetSprite();
    FlxSprite* b = ui->getAsset("b")->widgetSprite();
    FlxSprite* c = ui->getAsset("c")->widgetSprite();
    FlxSprite* d = ui->getAsset("d")->widgetSprite();
    EXPECT_FALSE(a->visible);
    EXPECT_TRUE(a->active);  // no "active": only the visibility changes
    EXPECT_FALSE(b->visible);
    EXPECT_FALSE(b->active);
    EXPECT_EQ(c->x, 5);
    EXPECT_TRUE(c->visible);
    EXPECT_FALSE(d->visible);  // its condition failed

    // Setting the current mode again does nothing, even after changes.
    a->set_visible(true);
    // Both values are moved away from what "edit" sets, so a second run of its actions would show
    // up as a hidden again and c->x back at 5.
    c->set_x(0);
    ui->setMode("edit");
    EXPECT_TRUE(a->visible);
    EXPECT_EQ(c->x, 0);
    ui->set_currMode("view");
    EXPECT_TRUE(b->visible);
    // The current mode is "view" by now, so this is a real switch and the actions of "edit" run
    // again.
    ui->setMode("edit");
    EXPECT_FALSE(a->visible);
    EXPECT_EQ(c->x, 5);
    // An unknown mode still becomes the current one.
    ui->setMode("nothing");
    EXPECT_EQ(ui->get_currMode(), "nothing");
}

TEST_F(LayoutTest, ChangeElementsResizeRelabelAndReparameterise) {
    auto ui = make<layouttest::TestUI>(XmlElement(), &owner);
    // The fallback joins the flag and the context, so the label checked below proves that both
    // reached it.
    ui->getTextFallback = [](const std::string& flag, const std::string& context, bool) {
        return flag + "@" + context;
    };
    ui->load(XmlElement());
    auto box = make<Box>();
    box->resize(80, 20);
    ui->addAsset(box.get(), "box");
    // The widget was added as "box" and is found as 'BOX', so names are matched without regard to
    // case.
    ui->_changeThing(el("<change name='BOX' width='50'/>"));
    EXPECT_EQ(box->get_width(), 50);
    EXPECT_EQ(box->get_height(), 20);  // the other side kept
    ui->_changeThing(el("<change name='box' height='30' label='Go' context='Menu' code='u'/>"));
    EXPECT_EQ(box->get_height(), 30);
    // 'Go' with the context 'Menu' becomes "Go@Menu", and the code 'u' then turns the whole string
    // into capitals. Applying the code before the lookup would leave the context in mixed case.
    EXPECT_EQ(box->getLabel()->text, "GO@MENU");  // the fallback, then the case code
    ui->_changeThing(el("<change name='box'><param type='int' value='3'/></change>"));
    ASSERT_TRUE(box->get_params().isArray());
    EXPECT_EQ(box->get_params().at(0).asInt(), 3);
    // Called directly on an element without param children, this clears the array set above
    // instead of keeping it.
    ui->_changeParamsThing(el("<change name='box'/>"));
    EXPECT_TRUE(box->get_params().isNull());
    ui->_changeThing(el("<change name='nobody' width='5'/>"));  // nothing happens
    ui->destroy();
}

}  // namespace
