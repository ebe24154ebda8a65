// Layout conditions, node conditionals, variables, modes and "change"
// elements.
#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/math/FlxPoint.h"
#include "engine/ui/interfaces/IFireTongue.h"
#include "engine/ui/interfaces/IHasParams.h"
#include "engine/ui/interfaces/ILabeled.h"
#include "engine/ui/interfaces/IFlxUIWidget.h"
#include "engine/ui/interfaces/IResizable.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/layout/UXmlSupport.h"
#include "engine/ui/widgets/FlxUIText.h"

namespace flx {

namespace {

using xmlsupport::tagIs;

// Text and other non-element nodes count too, so a load_if holding nothing but text is a block,
// not a bare condition.
bool hasChildNodes(const pugi::xml_node& node) { return static_cast<bool>(node.first_child()); }

}  // namespace

// Null data fails. Otherwise the element's own load_if test and each childless load_if directly
// under it must pass, and the first that fails settles it. A load_if with content is left out here
// because it guards only that content: _loadSub tests it when it reaches the block.
bool FlxUI::_loadTest(const XmlElement& data) const {
    if (!data) return false;
    if (tagIs(data.node(), "load_if") && !_loadTestSub(data)) return false;
    for (pugi::xml_node c = data->first_child(); c; c = c.next_sibling())
        if (tagIs(c, "load_if") && !hasChildNodes(c) && !_loadTestSub(data.at(c))) return false;
    return true;
}

// Runs the aspect, resolution, build flag and variable tests in that order, and a test whose
// attribute is absent is passed over. Each result is compared with "is" on its own, so is="false"
// on an element with two tests needs both of them to be false, not just one.
bool FlxUI::_loadTestSub(const XmlElement& data) const {
    const bool match = U::xml_bool(data, "is", true);
    const double screenW = FlxG::width;
    const double screenH = FlxG::height;

    const double aspect = U::xml_f(data, "aspect_ratio", -1);
    if (aspect != -1) {
        const double screen = screenW / screenH;
        const double diff = std::fabs(screen - aspect);
        bool result = true;
        if (U::hasAttribute(data, "tolerance")) {
            if (diff > U::xml_f(data, "tolerance", 0.1)) result = false;
        } else if (U::hasAttribute(data, "tolerance_plus") || U::hasAttribute(data, "tolerance_minus")) {
            // A side left at -1 has no limit. With aspect_ratio 1.5 and tolerance_plus 0.1 only, a
            // 1280x720 screen (1.778) is 0.278 over and gives false, while an 800x600 screen
            // (1.333) lies on the unlimited side and stays true.
            const double plus = U::xml_f(data, "tolerance_plus", -1);
            const double minus = U::xml_f(data, "tolerance_minus", -1);
            if (screen > aspect && plus != -1 && diff > plus) result = false;
            if (aspect > screen && minus != -1 && diff > minus) result = false;
        }
        if (result != match) return false;
    }

    if (FlxPoint* resolution = U::xml_pt(data, "resolution")) {
        // With no tolerance the size must be equal on both axes. Both points are given back with
        // put() before the early return below, so neither return path keeps one.
        FlxPoint* tolerance = U::xml_pt(data, "tolerance");
        const double tx = tolerance ? tolerance->x : 0;
        const double ty = tolerance ? tolerance->y : 0;
        const bool result = !(std::fabs(resolution->x - screenW) > tx || std::fabs(resolution->y - screenH) > ty);
        resolution->put();
        if (tolerance) tolerance->put();
        if (result != match) return false;
    }

    const std::string flag = U::xml_str(data, "flagdef", true);
    if (!flag.empty()) {
        // True when the flag's state equals "value", so value="false" holds for a flag that is not
        // set.
        const bool result = U::xml_bool(data, "value", true) == U::checkBuildFlag(flag);
        if (result != match) return false;
    }

    const std::string variable = U::xml_str(data, "variable");
    // With no variable to test, the tests above have already decided, and "is" has no further say.
    if (variable.empty()) return true;
    const std::string type = U::xml_str(data, "type", true, "string");
    const std::optional<VarValue> parts = parseVarValue(variable);
    // Text that holds no usable operator counts as a true result, so it passes by default and
    // fails under is="false".
    const bool result = parts ? checkVariable(parts->variable, parts->value, type, parts->op) : true;
    return result == match;
}

// Splits text such as "hp>=10" into variable, operator and value. The order of the list matters:
// longer operators come before the shorter ones they contain. Here ">=" is found at 2 and gives
// "hp" and "10"; were "=" tried first, the variable would come out as "hp>". Spaces are kept in
// both pieces. "a=b=c" gives nothing, since "=" occurs twice and no other operator fits.
std::optional<FlxUI::VarValue> FlxUI::parseVarValue(std::string_view text) {
    for (std::string_view op : {"!==", "==", "!=", "<=", ">=", "=", "<", ">"}) {
        const std::size_t at = text.find(op);
        if (at == std::string_view::npos) continue;
        // Exactly two pieces: the operator occurs once.
        if (text.find(op, at + op.size()) != std::string_view::npos) continue;
        return VarValue{std::string(text.substr(0, at)), std::string(op), std::string(text.substr(at + op.size()))};
    }
    return std::nullopt;
}

bool FlxUI::checkVariable(const std::string& variable, const std::string& value, const std::string& type,
                          const std::string& op, bool recursive) const {
    // A variable that is not set compares as empty text instead of failing the test.
    const std::string current = getVariable(variable, recursive).value_or("");
    return U::compareStringVars(current, value, type, op);
}

// Returns the very same element when it has no locale, flagdef or window child, and an edited copy
// otherwise. The load of modes compares the two nodes to tell these cases apart, so a copy must
// not be made needlessly.
XmlElement FlxUI::applyNodeConditionals(const XmlElement& data) const {
    if (!data) return data;
    bool any = false;
    for (pugi::xml_node c = data->first_child(); c && !any; c = c.next_sibling())
        any = tagIs(c, "locale") || tagIs(c, "flagdef") || tagIs(c, "window");
    if (!any) return data;
    XmlElement copy = U::copyXml(data);
    // The order is also a precedence: each kind writes onto the same attributes, so a window
    // change overrides a flagdef change, which overrides a locale change.
    for (std::string_view kind : {"locale", "flagdef", "window"})
        if (xmlsupport::child(copy.node(), kind)) applyNodeChanges(copy, kind);
    return copy;
}

// Writes the attributes of the matching blocks' "change" children onto the element itself, adding
// those it lacks. It edits in place, which is why applyNodeConditionals hands it a copy.
void FlxUI::applyNodeChanges(const XmlElement& data, std::string_view kind) const {
    std::string value;
    if (kind == "locale") {
        if (!_ptr_tongue) return;
        value = _ptr_tongue->get_locale();
        xmlsupport::lowerInPlace(value);
    } else if (kind == "window") {
        // A window block is matched by exact text, such as "1280,720" with no space.
        value = std::to_string(FlxG::width) + "," + std::to_string(FlxG::height);
    }
    pugi::xml_node target = data.node();
    for (pugi::xml_node c = target.first_child(); c; c = c.next_sibling()) {
        if (!tagIs(c, kind)) continue;
        const std::string name = U::xml_name(data.at(c));
        const bool matches = kind == "flagdef" ? U::checkBuildFlag(name) : name == value;
        if (!matches) continue;
        for (pugi::xml_node change = c.first_child(); change; change = change.next_sibling()) {
            if (!tagIs(change, "change")) continue;
            for (pugi::xml_attribute a = change.first_attribute(); a; a = a.next_attribute()) {
                pugi::xml_attribute t = xmlsupport::attribute(target, a.name());
                if (!t) t = target.append_attribute(a.name());
                t.set_value(a.value());
            }
        }
    }
}

// Switches to a mode by running its child elements as actions in document order, or passes the id
// on to the nested layout named by target. Asking for the current mode again does nothing.
void FlxUI::setMode(const std::string& id, const std::string& target) {
    if (_curr_mode == id) return;
    const XmlElement mode = getMode(id);
    _curr_mode = id;
    if (!target.empty()) {
        if (auto* ui = dynamic_cast<FlxUI*>(getAsset(target))) ui->setMode(id);
        return;
    }
    if (!mode) return;
    for (pugi::xml_node c = mode->first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        // Conditionals and load tests are evaluated at each switch, so an action follows the
        // locale, window size and variables of that moment.
        const XmlElement action = applyNodeConditionals(mode.at(c));
        if (!_loadTest(action)) continue;
        std::string tag = action->name();
        xmlsupport::lowerInPlace(tag);
        // Stays unset when the action has no "active" text, so showThing can tell "not given" from
        // an explicit false.
        std::optional<bool> active;
        if (!U::xml_str(action, "active").empty()) active = U::xml_bool(action, "active");
        if (tag == "show") {
            showThing(U::xml_name(action), true, active);
        } else if (tag == "hide") {
            showThing(U::xml_name(action), false, active);
        } else if (tag == "align") {
            _alignThing(action);
        } else if (tag == "change") {
            _changeThing(action);
        } else if (tag == "position") {
            if (IFlxUIWidget* w = getAsset(U::xml_name(action))) _loadPosition(action, w->widgetSprite());
        }
    }
}

// Applies a change element's attributes to the widget it names; an unknown name is ignored. Sizes
// are only collected in the loop and applied by one resize after it, so the order of width and
// height in the element does not matter.
void FlxUI::_changeThing(const XmlElement& data) {
    IFlxUIWidget* widget = getAsset(U::xml_name(data));
    if (!widget) return;
    FlxSprite* sprite = widget->widgetSprite();
    bool sized = false;
    double w = -1, h = -1;
    for (pugi::xml_attribute a = data->first_attribute(); a; a = a.next_attribute()) {
        const std::string_view att = a.name();
        if (att == "width") {
            w = _loadWidth(data);
            sized = true;
        } else if (att == "height") {
            h = _loadHeight(data);
            sized = true;
        } else if (att == "label" || att == "text") {
            const std::string text = _loadString(data, att);
            // A "label" goes to the text inside a labeled widget, whereas "text" is for a widget
            // that is itself a text.
            if (att == "label") {
                if (auto* labeled = dynamic_cast<ILabeled*>(sprite))
                    if (FlxUIText* label = labeled->getLabel()) label->set_text(text);
            } else if (auto* uiText = dynamic_cast<FlxUIText*>(sprite)) {
                uiText->set_text(text);
            }
        }
    }
    if (auto* resizable = dynamic_cast<IResizable*>(sprite); resizable && sized) {
        // The side not given keeps its present size: width="200" on a widget 30 high ends as
        // resize(200, 30).
        if (w == -1) w = resizable->get_width();
        if (h == -1) h = resizable->get_height();
        resizable->resize(w, h);
    }
    // Without this check a change that names no params would overwrite the widget's params with
    // null.
    if (xmlsupport::child(data.node(), "param"))
        if (auto* hasParams = dynamic_cast<IHasParams*>(sprite)) hasParams->set_params(getParams(data));
}

// Unlike _changeThing, this sets the params even when the element has no param child; getParams
// then gives null and the widget receives that.
void FlxUI::_changeParamsThing(const XmlElement& data) {
    IFlxUIWidget* widget = getAsset(U::xml_name(data));
    if (!widget) return;
    if (auto* hasParams = dynamic_cast<IHasParams*>(widget->widgetSprite())) hasParams->set_params(getParams(data));
}

}  // namespace flx
