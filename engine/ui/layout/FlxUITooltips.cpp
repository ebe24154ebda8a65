// Tooltips, anchors and keyboard-cursor lists read from layout elements.
#include <memory>

#include "engine/math/FlxPoint.h"
#include "engine/ui/TooltipData.h"
#include "engine/ui/TooltipStyle.h"
#include "engine/ui/interfaces/IFlxUIState.h"
#include "engine/ui/interfaces/IFlxUIWidget.h"
#include "engine/ui/layout/Anchor.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/layout/UXmlSupport.h"
#include "engine/ui/widgets/FlxUICheckBox.h"
#include "engine/ui/widgets/FlxUITooltipManager.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

namespace {

// What a widget's tooltip hovers on: a check box's button, else the widget.
FlxObject* tooltipTarget(FlxSprite* thing) {
    // A check box without a button falls through to the box itself, and a null widget would come
    // back as null. The pointer returned does not own anything.
    if (auto* cb = dynamic_cast<FlxUICheckBox*>(thing); cb && cb->button) return cb->button.get();
    return thing;
}

}  // namespace

// Splits its reading over two elements: the offsets come from the "x" and "y" of the element
// passed in, the sides from its "anchor" child. A child with just x="left" gives the sides "left",
// "top" and the flush sides "left", "top". Without the child the result is null, even if offsets
// were given.
Ref<Anchor> FlxUI::_loadAnchor(const XmlElement& data) const {
    const double xOff = _loadWidth(data, 0, "x");
    const double yOff = _loadHeight(data, 0, "y");
    const pugi::xml_node a = data ? xmlsupport::child(data.node(), "anchor") : pugi::xml_node();
    if (!a) return nullptr;
    const XmlElement anchor = data.at(a);
    return make<Anchor>(xOff, yOff, U::xml_str(anchor, "x", true, "right"), U::xml_str(anchor, "y", true, "top"),
                        U::xml_str(anchor, "x-flush", true, "left"), U::xml_str(anchor, "y-flush", true, "top"));
}

// Reads the first "tooltip" child of the widget's element and registers it with the screen's
// manager. A null widget, an empty element or a missing child leaves the widget without a tooltip.
void FlxUI::_loadTooltip(FlxSprite* thing, const XmlElement& data) {
    if (!thing || !data) return;
    const pugi::xml_node t = xmlsupport::child(data.node(), "tooltip");
    if (!t) return;
    const Ref<TooltipData> tt = _loadTooltipData(data.at(t));
    // A screen that is no toolkit screen has no tooltip manager: the
    // tooltip is read and dropped.
    IFlxUIState* state = getLeafUIState();
    FlxUITooltipManager* manager = state ? state->get_tooltips() : nullptr;
    if (!manager) return;
    manager->add(tooltipTarget(thing), tt);
}

// Builds the tooltip in layers: the element, then "default:tooltip", then the definition named by
// "use_def", and reads the parts from the merged result. The style is made first because both
// helpers dereference it without a check.
Ref<TooltipData> FlxUI::_loadTooltipData(const XmlElement& element) const {
    Ref<TooltipData> tt = make<TooltipData>();
    tt->style = make<TooltipStyle>();
    XmlElement data = element;
    // With no element of its own, the tooltip is read straight from the default definition.
    if (const XmlElement def = getDefinition("default:tooltip", true))
        data = data ? consolidateData(data, def, true) : def;
    if (data && U::hasAttribute(data, "use_def")) {
        if (const XmlElement def = getDefinition(U::xml_str(data, "use_def", true), true))
            data = consolidateData(data, def, true);
    }
    // Neither element nor default: the caller still gets a usable object with an untouched style,
    // not null.
    if (!data) return tt;
    // The order matters, as later text replaces earlier: text="A" on the tooltip together with a
    // "title" child of text "B" ends as title "B". The child also replaces the title's offset,
    // format, width and border.
    if (U::hasAttribute(data, "text")) _loadTooltipText(data, "text", *tt);
    if (const pugi::xml_node title = xmlsupport::child(data.node(), "title"))
        _loadTooltipText(data.at(title), "text", *tt);
    if (const pugi::xml_node body = xmlsupport::child(data.node(), "body"))
        _loadTooltipText(data.at(body), "text", *tt);
    tt->anchor = _loadAnchor(data);
    _loadTooltipStyle(data, *tt);
    return tt;
}

// Fills either the title or the body half of the style, chosen by the element's tag name;
// "tooltip" counts as title and an unknown tag stores nothing. Text and offset come from the
// element before "use_def" is merged in, while border, font, colour and width come from the merged
// data.
void FlxUI::_loadTooltipText(const XmlElement& element, std::string_view att, TooltipData& tt) const {
    if (!element) return;
    const std::string text = _loadString(element, att);
    auto offset = std::make_shared<FlxPoint>(_loadWidth(element, 0, "x"), _loadHeight(element, 0, "y"));
    XmlElement data = element;
    if (U::hasAttribute(data, "use_def")) {
        if (const XmlElement def = getDefinition(U::xml_str(data, "use_def", true), true))
            data = consolidateData(data, def, false);
    }
    const Ref<BorderDef> border = _loadBorder(data);
    const Ref<FontDef> fontDef = _loadFontDef(data);
    const std::optional<FlxColor> color = U::xml_color(data, "color", true, FlxColor(0xFF000000));
    // Written unconditionally, so it replaces a colour the font definition brought along; without
    // a readable colour the text is opaque black.
    fontDef->format.color = color ? color->value : 0xFF000000u;
    const int width = saturatingToInt32(_loadWidth(data, -1, "width"));
    TooltipStyle& style = *tt.style;
    if (xmlsupport::equalsLower(element->name(), "body")) {
        // An empty text keeps what an earlier call stored, but the style fields below are
        // overwritten all the same.
        if (!text.empty()) tt.body = text;
        style.bodyOffset = offset;
        style.bodyFormat = fontDef;
        style.bodyWidth = width;
        style.bodyBorder = border;
    } else if (xmlsupport::equalsLower(element->name(), "title") ||
               xmlsupport::equalsLower(element->name(), "tooltip")) {
        if (!text.empty()) tt.title = text;
        style.titleOffset = offset;
        style.titleFormat = fontDef;
        style.titleWidth = width;
        style.titleBorder = border;
    }
}

// Background, border colour and arrow are assigned just when given, so the style's own defaults
// survive. Border size, auto-size flags and paddings are written on each call, with -1 for a
// border size not given.
void FlxUI::_loadTooltipStyle(const XmlElement& data, TooltipData& tt) const {
    TooltipStyle& style = *tt.style;
    if (const std::optional<FlxColor> c = U::xml_color(data, "background")) style.background = c->value;
    style.borderSize = U::xml_i(data, "border", -1);
    if (const std::optional<FlxColor> c = U::xml_color(data, "border_color")) style.borderColor = c->value;
    if (U::hasAttribute(data, "arrow")) style.arrow = FlxGraphicAsset(U::xml_gfx(data, "arrow"));
    style.autoSizeHorizontal = U::xml_bool(data, "auto_size_horizontal", true);
    style.autoSizeVertical = U::xml_bool(data, "auto_size_vertical", true);
    // One value for all four sides beats the single paddings: pad_all of 4 gives 4 everywhere and
    // pad_left is not read. -1 marks it as absent. It is measured as a height, for the left and
    // right sides too.
    const int all = saturatingToInt32(_loadHeight(data, -1, "pad_all"));
    if (all != -1) {
        style.leftPadding = style.rightPadding = style.topPadding = style.bottomPadding = all;
    } else {
        style.leftPadding = saturatingToInt32(_loadWidth(data, 0, "pad_left"));
        style.rightPadding = saturatingToInt32(_loadWidth(data, 0, "pad_right"));
        style.topPadding = saturatingToInt32(_loadHeight(data, 0, "pad_top"));
        style.bottomPadding = saturatingToInt32(_loadHeight(data, 0, "pad_bottom"));
    }
}

// Appends one cursor list per "list" child, so a second call adds to the lists already there.
// Without such a child cursorLists stays unset.
void FlxUI::_loadCursor(const XmlElement& data) {
    if (!data || !xmlsupport::child(data.node(), "list")) return;
    if (!cursorLists) cursorLists.emplace();
    for (pugi::xml_node l = data->first_child(); l; l = l.next_sibling()) {
        if (!xmlsupport::tagIs(l, "list")) continue;
        const std::string ids = U::xml_str(data.at(l), "ids");
        std::vector<Ref<FlxSprite>> list;
        std::string::size_type start = 0;
        while (true) {
            // Splits at commas without trimming: "a,b" yields "a" from 0 to 1, then "b" from 2 to
            // the end, whereas "a, b" would look up " b".
            const auto end = ids.find(',', start);
            const std::string id = ids.substr(start, end == std::string::npos ? std::string::npos : end - start);
            IFlxUIWidget* w = getAsset(id, false);
            if (!w && _superIndexUI) w = _superIndexUI->getAsset(id, true);
            // An id found neither here nor in the super index is skipped and the later widgets
            // move up one place.
            if (w) list.emplace_back(w->widgetSprite());
            if (end == std::string::npos) break;
            start = end + 1;
        }
        // Pushed even when empty, so the position of a list matches that of its element.
        cursorLists->push_back(std::move(list));
    }
}

}  // namespace flx
