// Composite and shape elements: check boxes, radio groups, numeric
// steppers, drop-down menus, tab menus, regions, lines, fill bars and tile
// tests.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/debug/EngineWarning.h"
#include "engine/math/FlxPoint.h"
#include "engine/ui/StrNameLabel.h"
#include "engine/ui/layout/BuildGuard.h"
#include "engine/ui/layout/CheckStyle.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/layout/UXmlSupport.h"
#include "engine/ui/widgets/FlxUIBar.h"
#include "engine/ui/widgets/FlxUICheckBox.h"
#include "engine/ui/widgets/FlxUIDropDownMenu.h"
#include "engine/ui/widgets/FlxUILine.h"
#include "engine/ui/widgets/FlxUINumericStepper.h"
#include "engine/ui/widgets/FlxUIRadioGroup.h"
#include "engine/ui/widgets/FlxUIRegion.h"
#include "engine/ui/widgets/FlxUISpriteButton.h"
#include "engine/ui/widgets/FlxUITabMenu.h"
#include "engine/ui/widgets/FlxUIText.h"
#include "engine/ui/widgets/FlxUITileTest.h"
#include "engine/util/FlxException.h"
#include "engine/util/Reflect.h"
#include "engine/util/SaturatingCast.h"
#include "platform/geom/Point.h"

namespace flx {

namespace {

using xmlsupport::tagIs;

// A number attribute; an unreadable one counts as absent.
double numberAt(const XmlElement& data, std::string_view att, double default_) {
    const double v = U::xml_f(data, att, default_);
    return std::isnan(v) ? default_ : v;
}

// An empty text gives colour 0 without reaching the parser.
FlxColor hexColour(const std::string& text) { return text.empty() ? FlxColor(0) : U::parseHex(text); }

// A colour list without its empty items; none for none.
std::optional<std::vector<FlxColor>> colourList(const XmlElement& data, std::string_view att) {
    // A missing attribute gives no list, while a list whose items are all unreadable gives an
    // empty one. Callers that test for presence see the empty list as given.
    const auto list = U::xml_colorArray(data, att);
    if (!list) return std::nullopt;
    std::vector<FlxColor> out;
    for (const std::optional<FlxColor>& c : *list)
        if (c) out.push_back(*c);
    return out;
}

// The box or mark of a check box or radio: the image a source attribute
// names, else the child element built as a nine-slice panel (with
// "slice9") or a sprite, else none.
FlxUICheckBox::Art boxArt(FlxUI& ui, const XmlElement& data, const std::string& source, std::string_view child) {
    // The source attribute wins: when it is set, the child element is not looked at.
    if (!source.empty()) return FlxUICheckBox::Art(U::gfx(source));
    const pugi::xml_node c = xmlsupport::child(data.node(), child);
    if (!c) return {};
    const XmlElement e = data.at(c);
    const Ref<FlxSprite> sprite = U::xml_str(e, "slice9").empty() ? ui._loadSprite(e) : ui._load9SliceSprite(e);
    // A builder that returns null leads to empty art, the same as no child at all.
    return sprite ? FlxUICheckBox::Art(sprite) : FlxUICheckBox::Art();
}

}  // namespace

// Gathers label, art and parameters first, then makes the check box and styles it through
// formatButtonText. The label width falls back to 100.
Ref<FlxSprite> FlxUI::_loadCheckBox(const XmlElement& data) {
    const std::string label = _loadString(data, "label");
    const bool checked = U::xml_bool(data, "checked");
    const int labelW = saturatingToInt32(_loadWidth(data, 100, "label_width"));
    const std::string checkSrc = U::xml_str(data, "check_src", true);
    const std::string boxSrc = U::xml_str(data, "box_src", true);
    const Dynamic params = getParams(data);
    const FlxUICheckBox::Art box = boxArt(*this, data, boxSrc, "box");
    const FlxUICheckBox::Art mark = boxArt(*this, data, checkSrc, "check");
    auto cb = make<FlxUICheckBox>(0, 0, box, mark, label, labelW, params);
    // Declared after cb, so it goes out of scope before cb does and its raw pointer still refers
    // to a live widget.
    const BuildGuard guard(cb.get());
    formatButtonText(data, cb.get());
    cb->set_textX(saturatingToInt32(_loadWidth(data, 0, "text_x")));
    cb->set_textY(saturatingToInt32(_loadHeight(data, 0, "text_y")));
    // The label went into the constructor already; it is set once more now that font and offsets
    // are in place.
    cb->set_text(label);
    cb->set_checked(checked);
    return cb;
}

// Builds the group from two parallel lists, ids and labels, and then walks the finished radios to
// style them and attach tooltips. The elements are kept in document order in radios, while ids and
// labels are reversed, so the two orders have to be matched up again later.
Ref<FlxSprite> FlxUI::_loadRadioGroup(const XmlElement& data) {
    const std::string dotSrc = U::xml_str(data, "dot_src", true);
    const std::string radioSrc = U::xml_str(data, "radio_src", true);
    const int radioW = saturatingToInt32(_loadWidth(data, 11, "radio_width"));
    const int radioH = saturatingToInt32(_loadHeight(data, 11, "radio_height"));
    const int H = saturatingToInt32(_loadHeight(data, 0, "height"));
    const int W = saturatingToInt32(_loadWidth(data, 0, "width"));
    const int labelW = saturatingToInt32(_loadWidth(data, 100, "label_width"));
    std::vector<std::string> ids, labels;
    std::vector<XmlElement> radios;
    for (pugi::xml_node c = data->first_child(); c; c = c.next_sibling()) {
        if (!tagIs(c, "radio")) continue;
        const XmlElement r = data.at(c);
        radios.push_back(r);
        ids.push_back(U::xml_name(r));
        labels.push_back(_loadString(r, "label"));
    }
    // Both lists must be turned round together, or an id would be paired with another radio's
    // label.
    std::reverse(ids.begin(), ids.end());
    std::reverse(labels.begin(), labels.end());
    const double ySpace = _loadHeight(data, 25, "y_space");
    const Dynamic params = getParams(data);
    const FlxUICheckBox::Art box = boxArt(*this, data, radioSrc, "box");
    const FlxUICheckBox::Art dot = boxArt(*this, data, dotSrc, "dot");
    FlxPoint* prev = nullptr;
    FlxPoint* next = nullptr;
    for (pugi::xml_node c = data->first_child(); c; c = c.next_sibling()) {
        if (!tagIs(c, "button")) continue;
        const XmlElement b = data.at(c);
        const std::string name = U::xml_name(b);
        // "previous" and "prev" fill the same slot, "next" the other; a button with another name
        // is ignored.
        FlxPoint** slot = name == "previous" || name == "prev" ? &prev : name == "next" ? &next : nullptr;
        if (!slot) continue;
        // A second button for the same slot replaces the first, whose point has to go back to the
        // pool before the pointer is overwritten.
        if (*slot) (*slot)->put();
        *slot = FlxPoint::get(numberAt(b, "x", 0), numberAt(b, "y", 0));
    }
    auto group = make<FlxUIRadioGroup>(0, 0, ids, labels, nullptr, ySpace, radioW, radioH, labelW,
                                       FlxUIList::DEFAULT_MORE_STRING, prev, next);
    // The points return to the pool right after construction, so the group may rely on these
    // pointers just while its constructor runs.
    if (prev) prev->put();
    if (next) next->put();
    const BuildGuard guard(group.get());
    group->set_params(params);
    // Art is loaded when a box was found, either as a sprite or as an image; a dot is passed along
    // with it and not by itself.
    if (box.sprite || box.asset.kind() != FlxGraphicAsset::Kind::NONE) group->loadGraphics(box, dot);
    const int textX = saturatingToInt32(_loadWidth(data, 0, "text_x"));
    const int textY = saturatingToInt32(_loadHeight(data, 0, "text_y"));
    // The radios stand in reverse document order: the last radio is the
    // first element's.
    const std::vector<Ref<FlxUICheckBox>> choices = group->getRadios();
    bool styled = false;
    for (std::size_t k = 0; k < choices.size(); ++k) {
        // Undoes the reversal: for elements a, b, c the choices are c, b, a, so k = 0 picks index
        // 2, which is a, and radios[k] is the element of the same radio.
        FlxUICheckBox* choice = choices[choices.size() - 1 - k].get();
        if (!choice) continue;
        FlxText* label = formatButtonText(data, choice);
        // The first radio in document order that has a label supplies font, alignment, colour and
        // border for the whole group's active style; later labels do not change it.
        if (label && !styled) {
            styled = true;
            Ref<BorderDef> border =
                make<BorderDef>(label->borderStyle, label->borderColor, label->borderSize, label->borderQuality);
            group->set_activeStyle(make<CheckStyle>(FlxColor(0xFFFFFF), FontDef::copyFromFlxText(label),
                                                    label->get_alignment(), label->color, border));
        }
        choice->set_textX(textX);
        choice->set_textY(textY);
        // The size check covers a group that holds more radios than there were elements.
        if (k < radios.size()) _loadTooltip(choice, radios[k]);
    }
    // 0 stands for a size not given and leaves the group to its own layout. Either side alone is
    // enough to mark the group as fixed.
    if (W != 0) {
        group->fixedSize = true;
        group->set_width(W);
    }
    if (H != 0) {
        group->fixedSize = true;
        group->set_height(H);
    }
    return group;
}

// Reads the range, then builds the optional text and buttons through the general element builder
// and hands them to the stepper; a part that is absent goes in as null. Unreadable numbers fall
// back to step 1, value 0, min 0 and max 10.
Ref<FlxSprite> FlxUI::_loadNumericStepper(const XmlElement& data, bool setCallback) {
    const double step = numberAt(data, "step", 1);
    const double value = numberAt(data, "value", 0);
    const double min = numberAt(data, "min", 0);
    const double max = numberAt(data, "max", 10);
    const int decimals = U::xml_i(data, "decimals", 0);
    const bool percent = U::xml_bool(data, "percent");
    std::string stackText = U::xml_str(data, "stack", true);
    // "stacking" is a second spelling, consulted when "stack" is empty. A word other than the
    // three vertical ones means horizontal.
    if (stackText.empty()) stackText = U::xml_str(data, "stacking", true);
    const int stack = stackText == "v" || stackText == "vert" || stackText == "vertical"
                          ? FlxUINumericStepper::STACK_VERTICAL
                          : FlxUINumericStepper::STACK_HORIZONTAL;
    Ref<FlxText> text;
    if (const pugi::xml_node t = xmlsupport::child(data.node(), "text")) {
        Ref<FlxSprite> made = _loadThing("text", data.at(t));
        // The builder returns a general sprite, so its real type is checked; something that is no
        // text is dropped and the stepper gets null. The made reference keeps the object alive
        // until the typed one has been taken.
        if (auto* ft = dynamic_cast<FlxText*>(made.get())) text = Ref<FlxText>(ft);
    }
    // Null both for a missing child and for one that does not build into a typed button.
    auto buttonOf = [&](std::string_view child) -> Ref<FlxUITypedButton> {
        const pugi::xml_node b = xmlsupport::child(data.node(), child);
        if (!b) return nullptr;
        Ref<FlxSprite> made = _loadThing("button", data.at(b));
        auto* tb = dynamic_cast<FlxUITypedButton*>(made.get());
        return tb ? Ref<FlxUITypedButton>(tb) : nullptr;
    };
    const Ref<FlxUITypedButton> plus = buttonOf("plus");
    const Ref<FlxUITypedButton> minus = buttonOf("minus");
    auto stepper =
        make<FlxUINumericStepper>(0, 0, step, value, min, max, decimals, stack, text, plus, minus, percent);
    // Parameters are attached on request of the caller; without setCallback the stepper carries
    // none from here.
    if (setCallback) stepper->set_params(getParams(data));
    return stepper;
}

// Assembles the menu from named definitions: back, button and text form the header, the panel
// holds the list, and the entries come either from "data" or from "asset" children. Parts without
// a definition name are passed on as null.
Ref<FlxSprite> FlxUI::_loadDropDownMenu(const XmlElement& data) {
    const std::string label = _loadString(data, "label");
    const std::string backDef = U::xml_str(data, "back_def", true);
    const std::string panelDef = U::xml_str(data, "panel_def", true);
    const std::string buttonDef = U::xml_str(data, "button_def", true);
    const std::string labelDef = U::xml_str(data, "label_def", true);
    // A definition named here that does not exist builds the part from
    // nothing: the builder's defaults.
    Ref<FlxSprite> back = backDef.empty() ? nullptr : _loadSprite(getDefinition(backDef));
    Ref<FlxUI9SliceSprite> panel;
    if (!panelDef.empty()) {
        Ref<FlxSprite> made = _load9SliceSprite(getDefinition(panelDef));
        if (auto* p = dynamic_cast<FlxUI9SliceSprite*>(made.get())) panel = Ref<FlxUI9SliceSprite>(p);
    }
    Ref<FlxUISpriteButton> button;
    if (!buttonDef.empty()) {
        // A definition that fails with a FlxException costs just this part: button stays null and
        // the menu is still built. Exceptions of other types go through to the caller.
        try {
            Ref<FlxSprite> made = _loadButton(getDefinition(buttonDef), false, false);
            if (auto* b = dynamic_cast<FlxUISpriteButton*>(made.get())) button = Ref<FlxUISpriteButton>(b);
        } catch (const FlxException&) {
        }
    }
    Ref<FlxUIText> text;
    if (!labelDef.empty()) {
        try {
            Ref<FlxSprite> made = _loadText(getDefinition(labelDef));
            if (auto* t = dynamic_cast<FlxUIText*>(made.get())) text = Ref<FlxUIText>(t);
        } catch (const FlxException&) {
        }
        // Applied after building, so the menu's own label replaces the text the definition
        // supplied.
        if (text && !label.empty()) text->set_text(label);
    }
    std::optional<std::vector<StrNameLabel>> dataList;
    std::optional<std::vector<Ref<FlxUIButton>>> buttonList;
    // Plain data entries take precedence: one "data" child is enough for the "asset" children to
    // be ignored. With neither kind both lists stay unset, which differs from being present and
    // empty.
    if (xmlsupport::child(data.node(), "data")) {
        dataList.emplace();
        for (pugi::xml_node c = data->first_child(); c; c = c.next_sibling()) {
            if (!tagIs(c, "data")) continue;
            const XmlElement d = data.at(c);
            dataList->emplace_back(U::xml_str(d, "name", true), U::xml_str(d, "label"));
        }
    } else if (xmlsupport::child(data.node(), "asset")) {
        buttonList.emplace();
        for (pugi::xml_node c = data->first_child(); c; c = c.next_sibling()) {
            if (!tagIs(c, "asset")) continue;
            const XmlElement a = data.at(c);
            try {
                // The try block sits inside the loop, so an entry whose definition fails is left
                // out and the following ones are still built.
                Ref<FlxSprite> made = _loadButton(getDefinition(U::xml_str(a, "def", true)), false, false);
                auto* b = dynamic_cast<FlxUIButton*>(made.get());
                if (!b) continue;
                // Named after the "asset" element and not after the definition, which lets several
                // entries share one definition and still be told apart.
                b->set_name(U::xml_name(a));
                buttonList->emplace_back(b);
            } catch (const FlxException&) {
            }
        }
    }
    auto header = make<FlxUIDropDownHeader>(120, back, text, button);
    return make<FlxUIDropDownMenu>(0, 0, dataList, nullptr, header, panel, buttonList, nullptr);
}

// Works in a fixed order: the background, a definition shared by the tabs, the tab buttons, the
// menu that receives them, and last the content groups, which need the finished menu as their
// owner. Until the menu exists, this function itself has to clean up tabs and background when
// something throws.
Ref<FlxSprite> FlxUI::_loadTabMenu(const XmlElement& data) {
    // A "back_def" that is empty or finds no definition falls back to the menu's own element.
    const XmlElement chosen = [&] {
        const std::string backDef = U::xml_str(data, "back_def");
        const XmlElement d = backDef.empty() ? XmlElement() : getDefinition(backDef);
        return d ? d : data;
    }();
    const XmlElement backData = consolidateData(chosen, data);
    // "region" gives a bare area and "sprite" an image; other words, and a missing attribute, give
    // the nine-slice panel.
    const std::string backType = U::xml_str(data, "back_type", true, "chrome");
    Ref<FlxSprite> back;
    if (backType == "region")
        back = make<FlxUIRegion>();
    else if (backType == "sprite")
        back = _loadSprite(backData);
    else
        back = _load9SliceSprite(backData, "tab_menu");
    bool stretch = U::xml_bool(data, "stretch_tabs");
    std::string front = FlxUITabMenu::STACK_FRONT, behind = FlxUITabMenu::STACK_BACK;
    if (const pugi::xml_node s = xmlsupport::child(data.node(), "stacking")) {
        front = U::xml_str(data.at(s), "toggled", true, FlxUITabMenu::STACK_FRONT);
        behind = U::xml_str(data.at(s), "untoggled", true, FlxUITabMenu::STACK_BACK);
    }
    // Left unset when the attribute is missing, so that the menu can tell an explicit spacing of 0
    // from none.
    std::optional<double> spacing;
    if (!U::xml_str(data, "spacing", true).empty()) spacing = _loadWidth(data, 0, "spacing");

    XmlElement tabDef;
    bool anyTab = false;
    std::string useDef;
    // Finds the one definition merged into the tabs. By default it is the first tab's element, so
    // the first tab acts as template for the rest. Where tabs name definitions, the last name wins
    // for all of them: tabs with use_def "x", none and "y" all build on "y".
    for (pugi::xml_node c = data->first_child(); c; c = c.next_sibling()) {
        if (!tagIs(c, "tab")) continue;
        if (!anyTab) tabDef = data.at(c);
        anyTab = true;
        const std::string u = U::xml_str(data.at(c), "use_def");
        if (!u.empty()) useDef = u;
    }
    if (!useDef.empty()) tabDef = getDefinition(useDef);

    FlxUITabMenu::Tabs tabs;
    try {
        for (pugi::xml_node c = data->first_child(); c; c = c.next_sibling()) {
            if (!tagIs(c, "tab")) continue;
            const XmlElement t = data.at(c);
            const std::string id = U::xml_name(t);
            // A tab without a name is skipped, as is one that does not build into a typed button.
            if (id.empty()) continue;
            const XmlElement tabData = consolidateData(t, tabDef);
            Ref<FlxSprite> made = _loadButton(tabData, true, true, "tab_menu");
            auto* b = dynamic_cast<FlxUITypedButton*>(made.get());
            if (!b) continue;
            b->set_name(id);
            tabs.emplace_back(b);
            // Read from the merged data, not from the bare tab element.
            _loadTooltip(b, tabData);
        }
    } catch (...) {
        // The menu that would have owned them is never made.
        for (const Ref<FlxUITypedButton>& tab : tabs) tab->destroy();
        if (back) back->destroy();
        // Passes the original exception on unchanged once the parts are destroyed.
        throw;
    }
    if (!tabs.empty()) {
        // When the shared definition has no "text" child, the labels get a fallback look: white,
        // with a black outline of size 1. Labels that are no FlxUIText take just the colour.
        if (!tabDef || !xmlsupport::child(tabDef.node(), "text")) {
            for (const Ref<FlxUITypedButton>& tab : tabs) {
                FlxSprite* label = tab->get_label();
                if (!label) continue;
                label->set_color(0xFFFFFF);
                if (auto* text = dynamic_cast<FlxUIText*>(label)) {
                    text->set_borderStyle(FlxTextBorderStyle::OUTLINE);
                    text->set_borderColor(0);
                    text->set_borderSize(1);
                    text->set_borderQuality(1);
                }
            }
        }
        // Without a width in the shared definition the tabs are stretched, even if the menu asked
        // for stretch_tabs="false".
        if (!tabDef || !U::hasAttribute(tabDef, "width")) stretch = true;
    }
    FlxPoint* offset = FlxPoint::get(_loadWidth(data, 0, "tab_x"), _loadHeight(data, 0, "tab_y"));
    auto menu = make<FlxUITabMenu>(back, tabs, std::nullopt, offset, stretch, spacing,
                                   std::vector<std::string>{front, behind});
    // The point is pooled and goes back as soon as the menu has been constructed.
    offset->put();
    const BuildGuard guard(menu.get());
    for (pugi::xml_node c = data->first_child(); c; c = c.next_sibling()) {
        if (!tagIs(c, "group")) continue;
        const XmlElement g = data.at(c);
        Ref<FlxUI> content = nestedUI(g, menu.get());
        // Moves the content below the tab row, using the height of the first tab: a content at y 0
        // under tabs 20 high ends at 20. With no tabs it stays where it is.
        if (!tabs.empty()) content->set_y(content->y + tabs.front()->get_height());
        content->set_name(U::xml_name(g));
        menu->addGroup(Ref<FlxUIGroup>(content.get()));
    }
    return menu;
}

// Makes an area of the given size, 10 by 10 by default, after fitting it to the bounds.
Ref<FlxSprite> FlxUI::_loadRegion(const XmlElement& data) {
    platform::Point size(saturatingToInt32(_loadWidth(data, 10)), saturatingToInt32(_loadHeight(data, 10)));
    const std::optional<MaxMinSize> bounds = calcMaxMinSize(data);
    // Changes size in place, and a null pointer stands for no bounds. The sides are converted to
    // integers again below because a bound may have been written into them.
    U::conformToBounds(size, bounds ? &*bounds : nullptr);
    auto region = make<FlxUIRegion>(0, 0, saturatingToInt32(size.x), saturatingToInt32(size.y));
    region->set_visible(U::xml_bool(data, "visible", true));
    return region;
}

// Derives length and thickness from width and height, which trade places with the axis. A
// horizontal line of width 200 and thickness 3 has length 200; without the thickness it would be
// as thick as its height, 10 by default.
Ref<FlxSprite> FlxUI::_loadLine(const XmlElement& data) {
    const std::string axisText = U::xml_str(data, "axis", true, "horizontal");
    const bool horizontal = axisText == "h" || axisText == "horizontal" || axisText == "horz";
    // A word that is on neither list leaves both flags false: the line is then drawn vertically,
    // but its thickness does not narrow the bounds.
    const bool vertical = axisText == "v" || axisText == "vert" || axisText == "vertical";
    const int thickness = saturatingToInt32(_loadWidth(data, -1, "thickness"));
    std::optional<MaxMinSize> bounds = calcMaxMinSize(data);
    // A thickness not given (-1) is no size to hold the line to: the line
    // is then as thick as its height (width when vertical).
    if (thickness >= 0 && (horizontal || vertical)) {
        // Minimum and maximum are set to the same value, which pins that side to the thickness and
        // replaces a bound the element gave for it.
        if (!bounds) bounds.emplace();
        if (horizontal)
            bounds->max_height = bounds->min_height = thickness;
        else
            bounds->max_width = bounds->min_width = thickness;
    }
    int w = saturatingToInt32(_loadWidth(data, 10));
    int h = saturatingToInt32(_loadHeight(data, 10));
    // Adjusts w and h in place, so it has to come before length and thickness are taken from them.
    boundClamp(bounds, w, h);
    const FlxColor color = hexColour(U::xml_str(data, "color", true, "0xff000000"));
    const LineAxis axis = horizontal ? LineAxis::HORIZONTAL : LineAxis::VERTICAL;
    const double length = axis == LineAxis::HORIZONTAL ? w : h;
    const double thick = thickness >= 0 ? thickness : (axis == LineAxis::HORIZONTAL ? h : w);
    return make<FlxUILine>(0, 0, axis, length, thick, color);
}

// Resolves direction, a property to follow, the range and the style before the bar is made. -1
// marks a width or height not given.
Ref<FlxSprite> FlxUI::_loadBar(const XmlElement& data) {
    int w = saturatingToInt32(_loadWidth(data, -1));
    int h = saturatingToInt32(_loadHeight(data, -1));
    const std::string dirText = U::xml_str(data, "fill_direction", true);
    // Stays in force when the text matches none of the names in the table below.
    FlxBarFillDirection direction = FlxBarFillDirection::LEFT_TO_RIGHT;
    struct Dir {
        const char* text;
        FlxBarFillDirection dir;
    };
    for (const Dir& d : {Dir{"bottom_to_top", FlxBarFillDirection::BOTTOM_TO_TOP},
                         Dir{"horizontal_inside_out", FlxBarFillDirection::HORIZONTAL_INSIDE_OUT},
                         Dir{"horizontal_outside_in", FlxBarFillDirection::HORIZONTAL_OUTSIDE_IN},
                         Dir{"left_to_right", FlxBarFillDirection::LEFT_TO_RIGHT},
                         Dir{"right_to_left", FlxBarFillDirection::RIGHT_TO_LEFT},
                         Dir{"top_to_bottom", FlxBarFillDirection::TOP_TO_BOTTOM},
                         Dir{"vertical_inside_out", FlxBarFillDirection::VERTICAL_INSIDE_OUT},
                         Dir{"vertical_outside_in", FlxBarFillDirection::VERTICAL_OUTSIDE_IN}})
        if (dirText == d.text) direction = d.dir;

    const std::string parentName = U::xml_str(data, "parent_ref", true);
    IFlxUIWidget* parent = nullptr;
    if (!parentName.empty()) {
        // This layout is searched first and the super index second, so a local widget hides one of
        // the same name there.
        parent = getAsset(parentName, false);
        if (!parent && _superIndexUI) parent = _superIndexUI->getAsset(parentName, true);
    }
    const std::string variable = U::xml_str(data, "variable");
    // The parent's field is read through its property table only: a name
    // the table does not list binds nothing, and the bar shows its value.
    ObjectRef parentRef;
    if (parent) {
        parentRef = ObjectRef(parent->widgetSprite());
        // The table is tested before its lookup, since a widget may have none. A failed lookup
        // resets the reference, so the bar is built as if no parent had been named.
        if (!parentRef.table || !parentRef.table->find(variable)) {
            engineWarning("layout bar \"" + U::xml_name(data) + "\": \"" + parentName + "\" has no property \"" +
                          variable + "\" to follow; the bar keeps its own value");
            parentRef = ObjectRef();
        }
    }
    double value = numberAt(data, "value", -1);
    const double min = numberAt(data, "min", 0);
    const double max = numberAt(data, "max", 100);
    // -1 means that no value was given, so the bar starts full; a value written as -1 has the same
    // effect.
    if (value == -1) value = max;

    auto style = make<UIBarStyle>();
    style->borderColor = U::xml_color(data, "border_color");
    style->filledColor = U::xml_color(data, "filled_color");
    // The specific attribute comes before the general one. The same holds below for
    // "filled_colors" over "colors" and "src_filled" over "src".
    if (!style->filledColor) style->filledColor = U::xml_color(data, "color");
    style->emptyColor = U::xml_color(data, "empty_color");
    style->filledColors = colourList(data, "filled_colors");
    style->emptyColors = colourList(data, "empty_colors");
    if (!style->filledColors) style->filledColors = colourList(data, "colors");
    std::string filledSrc = loadScaledSrc(data, "src_filled");
    const std::string emptySrc = loadScaledSrc(data, "src_empty");
    if (filledSrc.empty()) filledSrc = loadScaledSrc(data, "src");
    if (!filledSrc.empty()) style->filledImgSrc = FlxGraphicAsset(filledSrc);
    if (!emptySrc.empty()) style->emptyImgSrc = FlxGraphicAsset(emptySrc);
    style->chunkSize = U::xml_i(data, "chunk_size", 1);
    style->gradRotation = U::xml_i(data, "rotation", 90);
    // Opaque red is the last resort, used when neither an image nor a colour nor a colour list
    // fills the bar.
    if (filledSrc.empty() && !style->filledColor && !style->filledColors) style->filledColor = FlxColor(0xFFFF0000);

    // Without a size a bar is 100 x 10; a side not given takes its part of that.
    if (w < 0) w = 100;
    if (h < 0) h = 10;
    // The final argument switches the border on exactly when a border colour was read.
    auto bar = make<FlxUIBar>(0, 0, direction, w, h, parentRef, variable, min, max,
                              style->borderColor.has_value());
    bar->set_style(style);
    bar->resize(bar->barWidth, bar->barHeight);
    // Set last, when range, style and size are in place.
    bar->set_value(value);
    return bar;
}

// Finds one square tile size that fits the area and the bounds. With 100 x 60 for 4 by 3 tiles the
// sides are 25 and 20, so the tile is 20. A maximum width of 60 is exceeded by 4 * 20 = 80 and
// cuts it to 60 / 4 = 15.
Ref<FlxSprite> FlxUI::_loadTileTest(const XmlElement& data) {
    // A count below 1 counts as 1: no division by nothing, no negative tiles.
    const int across = std::max(1, U::xml_i(data, "tiles_w", 2));
    const int down = std::max(1, U::xml_i(data, "tiles_h", 2));
    double W = _loadWidth(data, 10);
    double H = _loadHeight(data, 10);
    const std::optional<MaxMinSize> bounds = calcMaxMinSize(data);
    // Minimums enlarge the area before it is divided; maximums are applied to the tiles
    // afterwards.
    if (bounds && bounds->min_width && W < *bounds->min_width) W = *bounds->min_width;
    if (bounds && bounds->min_height && H < *bounds->min_height) H = *bounds->min_height;
    int tileW = saturatingToInt32(W / across);
    int tileH = saturatingToInt32(H / down);
    tileW = tileH = std::min(tileW, tileH);
    // The product is formed in double, as two large integers could overflow.
    if (bounds && bounds->max_width && static_cast<double>(tileW) * across > *bounds->max_width)
        tileW = saturatingToInt32(*bounds->max_width / across);
    if (bounds && bounds->max_height && static_cast<double>(tileH) * down > *bounds->max_height)
        tileH = saturatingToInt32(*bounds->max_height / down);
    // The maximums may have shrunk one side alone, so the smaller one is taken again to keep the
    // tile square.
    tileW = tileH = std::min(tileW, tileH);
    // A missing colour gets the default text, but one that is present and unreadable becomes 0.
    const FlxColor c1 = FlxColor::fromString(U::xml_str(data, "color1", true, "0x808080")).value_or(FlxColor(0));
    const FlxColor c2 = FlxColor::fromString(U::xml_str(data, "color2", true, "0xc4c4c4")).value_or(FlxColor(0));
    const int baseTileSize = U::xml_i(data, "base_tile_size", -1);
    const bool floorToEven = U::xml_bool(data, "floor_to_even");
    // A tile is at least 2 on each side, and this limit comes after the bounds: a maximum width of
    // 2 for two tiles gives 1, which is raised to 2.
    auto tiles = make<FlxUITileTest>(0, 0, std::max(2, tileW), std::max(2, tileH), across, down, c1, c2, floorToEven);
    tiles->baseTileSize = baseTileSize;
    return tiles;
}

}  // namespace flx
