/*
 * Checks which widget interfaces the toolkit's group, sprite and text classes answer to at run
 * time, and that calls made through those interfaces reach the widget's own state. The first test
 * builds one object per table row, casts it to each interface and compares the answers with the
 * row. The second drives a sprite, a text and a group through the interfaces, reads the results
 * back from the concrete objects, and then writes and reads some members by property name.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "engine/core/FlxSpriteGroup.h"
#include "engine/graphics/text/FlxText.h"
#include "engine/ui/FlxUIGroup.h"
#include "engine/ui/widgets/FlxUISprite.h"
#include "engine/ui/widgets/FlxUIText.h"
#include "engine/ui/interfaces/ICursorPointable.h"
#include "engine/ui/interfaces/IEventGetter.h"
#include "engine/ui/interfaces/IFlxUIButton.h"
#include "engine/ui/interfaces/IFlxUIClickable.h"
#include "engine/ui/interfaces/IFlxUIWidget.h"
#include "engine/ui/interfaces/IHasParams.h"
#include "engine/ui/interfaces/ILabeled.h"
#include "engine/ui/interfaces/IResizable.h"
#include "tests/engine/ui/WidgetBaseTestSupport.h"

using namespace flx;

namespace {

// A composite widget of a later kind: it inherits the group's answers.
class DerivedGroup : public FlxUIGroup {};

// The order is shared by position with the casts in answers, the expected columns and the names
// array, so a new entry must go into all of them at the same place. IFACE_COUNT stays last because
// it sizes the arrays.
enum Iface { WIDGET, RESIZABLE, PARAMS, CLICKABLE, LABELED, BUTTON, POINTABLE, EVENTS, IFACE_COUNT };

// A pointer dynamic_cast gives null when the object's run-time class lacks the interface, so each
// slot is a plain yes or no and nothing is thrown. A null o would answer false throughout.
std::array<bool, IFACE_COUNT> answers(FlxBasic* o) {
    return {dynamic_cast<IFlxUIWidget*>(o) != nullptr,    dynamic_cast<IResizable*>(o) != nullptr,
            dynamic_cast<IHasParams*>(o) != nullptr,      dynamic_cast<IFlxUIClickable*>(o) != nullptr,
            dynamic_cast<ILabeled*>(o) != nullptr,        dynamic_cast<IFlxUIButton*>(o) != nullptr,
            dynamic_cast<ICursorPointable*>(o) != nullptr, dynamic_cast<IEventGetter*>(o) != nullptr};
}

class FlxUIWidgetContractTest : public uitest::WidgetBaseTest {};

TEST_F(FlxUIWidgetContractTest, RunTimeInterfaceTestAnswersTheClassTable) {
    struct Row {
        const char* cls;
        std::function<Ref<FlxBasic>()> make;
        // Indexed by Iface. An empty {} value-initialises the array to all false, which is how the
        // rows for the engine bases expect no interface.
        std::array<bool, IFACE_COUNT> expected;
    };
    const Row rows[] = {
        {"FlxUIGroup", [] { return Ref<FlxBasic>(make<FlxUIGroup>()); },
         {true, false, false, false, false, false, false, false}},
        {"FlxUISprite", [] { return Ref<FlxBasic>(make<FlxUISprite>()); },
         {true, true, false, false, false, false, false, false}},
        {"FlxUIText", [] { return Ref<FlxBasic>(make<FlxUIText>()); },
         {true, true, true, false, false, false, false, false}},
        {"subclass of FlxUIGroup", [] { return Ref<FlxBasic>(make<DerivedGroup>()); },
         {true, false, false, false, false, false, false, false}},
        // The engine bases are no widgets.
        {"FlxSprite", [] { return Ref<FlxBasic>(make<FlxSprite>()); }, {}},
        {"FlxText", [] { return Ref<FlxBasic>(make<FlxText>()); }, {}},
        {"FlxSpriteGroup", [] { return Ref<FlxBasic>(make<FlxSpriteGroup>()); }, {}},
    };
    const char* names[IFACE_COUNT] = {"IFlxUIWidget",    "IResizable",   "IHasParams",       "IFlxUIClickable",
                                      "ILabeled",        "IFlxUIButton", "ICursorPointable", "IEventGetter"};
    for (const Row& row : rows) {
        // The factory runs only when its row is reached, and the object is destroyed before the
        // next one is built.
        Ref<FlxBasic> o = row.make();
        const auto got = answers(o.get());
        for (int i = 0; i < IFACE_COUNT; ++i) EXPECT_EQ(got[i], row.expected[i]) << row.cls << " / " << names[i];
        o->destroy();
    }
}

TEST_F(FlxUIWidgetContractTest, MembersReachedThroughTheInterfacesActOnTheWidget) {
    Ref<FlxUISprite> sprite = make<FlxUISprite>(5, 6);
    sprite->makeGraphic(30, 20);
    Ref<FlxUIText> text = make<FlxUIText>(0, 0, 80, std::string("Hi"));
    Ref<FlxUIGroup> group = make<FlxUIGroup>();
    group->add(sprite);

    FlxBasic* widgets[] = {sprite.get(), text.get(), group.get()};
    for (FlxBasic* o : widgets) {
        auto* w = dynamic_cast<IFlxUIWidget*>(o);
        // Ends the test on a failed cast, since the lines below dereference w.
        ASSERT_NE(w, nullptr);
        // Every new widget of these classes reports its actions.
        EXPECT_TRUE(w->get_broadcastToFlxUI());
        EXPECT_EQ(w->get_name(), "");
        w->set_name("w1");
        w->set_broadcastToFlxUI(false);
        // Compares identity: widgetSprite must hand back this very object, not a child or a
        // wrapper.
        EXPECT_EQ(w->widgetSprite(), static_cast<FlxSprite*>(o));
        EXPECT_EQ(w->get_width(), w->widgetSprite()->get_width());
        EXPECT_EQ(w->get_height(), w->widgetSprite()->get_height());
    }
    EXPECT_EQ(sprite->name, "w1");
    EXPECT_FALSE(text->broadcastToFlxUI);
    EXPECT_EQ(group->name, "w1");
    // Stored, not the span recomputed at each read as for a plain sprite group.
    EXPECT_EQ(group->get_width(), 30);

    IHasParams* hp = text.get();
    Dynamic list = Dynamic::array();
    list.push(1);
    list.push("two");
    EXPECT_EQ(hp->set_params(list), list);
    EXPECT_EQ(text->params, list);

    IResizable* r = text.get();
    r->resize(120, 40);
    EXPECT_EQ(text->get_width(), 120);
    EXPECT_EQ(text->get_height(), 40);

    // By name only what the tables register.
    PropertyTable const& t = FlxUIText::propertyTable();
    t.set(text.get(), "name", std::string("byName"));
    EXPECT_EQ(text->name, "byName");
    t.set(text.get(), "minimumHeight", 0.25);
    // The value written by name is not stored raw: 0.25 reads back as 1.
    EXPECT_EQ(text->minimumHeight, 1);
    EXPECT_THROW(t.set(text.get(), "textField", 1.0), FlxException);
    EXPECT_THROW(FlxUISprite::propertyTable().set(sprite.get(), "recycled", true), FlxException);
    // std::get<double> throws if the table hands back another type, so this checks the type as
    // well as the value.
    EXPECT_EQ(std::get<double>(FlxUIGroup::propertyTable().get(group.get(), "alpha")), 1);

    group->destroy();
    text->destroy();
}

}  // namespace
